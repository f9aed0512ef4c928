// The user store file's decoder and readers over arbitrary input: the bytes
// once as the file's text, once as the document the file spells (scrambled
// with the machine key, so the XML readers see them).
#include "FuzzSupport.h"
#include "online/account/FilterThread.h"
#include "online/account/MachineKey.h"
#include "online/account/UserStore.h"
#include "online/account/UserStoreFile.h"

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
    static const auto folder = []
    {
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

    const juce::MemoryBlock document (data, size);
    userstorefile::decodeDocument (document, key);
    const auto hexPairs = juce::String::toHexString (data, (int) juce::jmin (size, (size_t) 256), 0);
    userstorefile::decodePassword (hexPairs, "K3strun3x!Rx");

    // The same bytes as the document a store file spells.
    auto scrambled = document;
    userstorefile::applyKey (scrambled, key);
    const auto file = storeFile();
    file.replaceWithText (juce::String::toHexString (scrambled.getData(), (int) scrambled.getSize(), 0));

    UserStore store (file, std::make_unique<InMemoryCredentialStore>(), filter);
    store.openXfgs();
    store.selectUser ("anna@example.com", "pass", false);
    UserInfos user;
    store.getCurrentUser (user);
    file.getParentDirectory().deleteRecursively();
    file.getParentDirectory().createDirectory();
    return 0;
}
