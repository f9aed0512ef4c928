/*
 * Derives the hexadecimal key that the user store file is encoded with from texts describing this
 * computer. Each request goes through machineIdentity, which prefers an installed replacement over
 * the built-in Linux source, then joins a first text, the processor vendor and the system name,
 * and hashes the bytes with MD5. A change in one of these texts gives another key, so the order
 * and form of the joined text must stay as they are for existing files to open.
 */
#include "online/account/MachineKey.h"

#include "base/DebugLog.h"

#include <juce_cryptography/juce_cryptography.h>

#include <atomic>
#include <unistd.h>

const char* const kFallbackMachineSerial = "C02KX7RQF3J8";

namespace
{
class SystemIdentity final : public MachineIdentity
{
public:
    juce::String platformSerial() const override { return juce::File ("/etc/machine-id").loadFileAsString().trim(); }

    juce::String cpuVendor() const override
    {
        juce::StringArray lines;
        lines.addLines (juce::File ("/proc/cpuinfo").loadFileAsString());
        for (const auto& line : lines)
            if (line.startsWith ("vendor_id"))
                return line.fromFirstOccurrenceOf (":", false, false).trim();
        return {};
    }

    juce::String systemName() const override { return juce::SystemStats::getOperatingSystemName(); }

    juce::String computerName() const override
    {
        // The zeroed buffer and the size less one leave a terminating zero even when the host name
        // fills the rest.
        char name[256] = {};
        if (gethostname (name, sizeof (name) - 1) != 0)
            return {};
        return cutLocalSuffix (juce::String::fromUTF8 (name));
    }
};

std::atomic<const MachineIdentity*> installedIdentity { nullptr };
} // namespace

const MachineIdentity& machineIdentity()
{
    static const SystemIdentity systemIdentity;
    if (auto* identity = installedIdentity.load())
        return *identity;
    return systemIdentity;
}

void setMachineIdentity (const MachineIdentity* identity)
{
    installedIdentity = identity;
}

juce::String cutLocalSuffix (const juce::String& hostName)
{
    const int at = hostName.lastIndexOfIgnoreCase (".local");
    // Example: "studio.local.lan" gives "studio", and "a.local.b.local" gives "a.local.b".
    return at >= 0 ? hostName.substring (0, at) : hostName;
}

juce::String getMachineSerial()
{
    const auto serial = machineIdentity().platformSerial();
    return serial.isNotEmpty() ? serial : juce::String (kFallbackMachineSerial);
}

juce::String buildUserStoreKey (int variant)
{
    const auto& identity = machineIdentity();
    juce::String first;
    switch (variant)
    {
    case 0: first = getMachineSerial(); break;
    case 1: first = identity.computerName(); break;
    // Example: "Studio's PC" becomes "Studio-s-PC".
    case 2: first = identity.computerName().replace (" ", "-").replace ("'", "-"); break;
    default: gDebugLog.logMessage ("Err 1001"); return {};
    }
    const auto text = first + identity.cpuVendor() + identity.systemName();

    // One byte per UTF-16 unit: the low eight bits of the character there (a
    // surrogate pair gives two bytes of its code point).
    juce::MemoryBlock bytes;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = (juce::uint32) p.getAndAdvance();
        const auto low = (juce::uint8) (c & 0xff);
        bytes.append (&low, 1);
        // Example: U+20AC adds the one byte AC, while U+1F600 adds 00 twice.
        if (c >= 0x10000)
            bytes.append (&low, 1);
    }
    return juce::MD5 (bytes).toHexString();
}

juce::String getUserStoreKey()
{
    return buildUserStoreKey (0);
}
