// The user store file's decoder and readers over arbitrary input: the bytes
// once as the file's text, once as the document the file spells (scrambled
// with the machine key, so the XML readers see them).
#include "online/account/FilterThread.h"
#include "online/account/MachineKey.h"
#include "online/account/UserStore.h"
#include "online/account/UserStoreFile.h"
#include "FuzzSupport.h"

#include <cstddef>
#include <cstdint>

namespace
{
struct FixedMachine : MachineIdentity
{
    juce::String platformSerial() const override { return "C02TEST12345"; }
    juce::String cpuVendor() const override { return "GenuineIntel"; }
    juce::String systemName() const override { return "Linux"; }
    juce::String computerName() const override { return "fuzz"; }
};

juce::File storeFile()
{
    static const auto folder = [] {
        auto f = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getNonexistentChildFile ("rx310-fuzz-store", "", false);
        f.createDirectory();
        return f;
    }();
    return folder.getChildFile ("Activation Infos.xfg");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    silenceLog();
    static FixedMachine machine;
    setMachineIdentity (&machine);
    static FilterThread filter;
    static const auto key = getUserStoreKey();

    const juce::String asText (juce::CharPointer_UTF8 (reinterpret_cast<const char*> (data)),
                               juce::CharPointer_UTF8 (reinterpret_cast<const char*> (data + size)));
    userstorefile::decodeDocument (asText, key);
    userstorefile::decodePassword (asText, "K3strun3x!Rx");

    juce::MemoryBlock document (data, size);
    userstorefile::applyKey (document, key);
    const auto file = storeFile();
    file.replaceWithText (juce::String::toHexString (document.getData(), (int) document.getSize(), 0));

    UserStore store (file, std::make_unique<InMemoryCredentialStore>(), filter);
    store.openXfgs();
    store.selectUser ("anna@example.com", "pass", false);
    UserInfos user;
    store.getCurrentUser (user);
    file.getParentDirectory().deleteRecursively();
    file.getParentDirectory().createDirectory();
    return 0;
}
