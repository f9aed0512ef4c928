#include "controller/FirmwareFiles.h"

#include "controller/MainTraitement.h"

namespace FirmwareFiles
{
bool isNewer (int major, int minor, int thanMajor, int thanMinor)
{
    return major > thanMajor || (major == thanMajor && minor > thanMinor);
}

namespace
{
void consider (Version& best, int major, int minor)
{
    if (! best.found || isNewer (major, minor, best.major, best.minor))
        best = { major, minor, true };
}

void scanRX (const juce::File& folder, const juce::String& prefix, Version& best)
{
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*.bfa", juce::File::findFiles))
    {
        const auto file = entry.getFile();
        const auto name = file.getFileNameWithoutExtension();
        if (! name.startsWith (prefix) || ! file.withFileExtension ("bfb").existsAsFile())
            continue;
        const int lastSeparator = name.lastIndexOfChar ('_');
        if (lastSeparator < prefix.length())
            continue;
        consider (best, name.substring (prefix.length(), lastSeparator).getIntValue(),
                  name.substring (lastSeparator + 1).getIntValue());
    }
}

void scanLumo (const juce::File& folder, int deviceType, Version& best)
{
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*.bfu", juce::File::findFiles))
    {
        juce::FileInputStream in (entry.getFile());
        juce::uint8 header[6] {};
        if (! in.openedOk() || in.read (header, 6) != 6)
            continue;
        if ((header[1] ^ headerKey) != deviceType)
            continue;
        consider (best, header[4] ^ headerKey, header[5] ^ headerKey);
    }
}
} // namespace

Version findNewest (const juce::File& folder, int deviceType)
{
    Version best;
    if (! folder.isDirectory())
        return best;
    if (deviceType == DeviceTypeRX310)
        scanRX (folder, "Brevion_RX310_v", best);
    else if (deviceType == DeviceTypeZendra)
        scanRX (folder, "Brevion_Zendra_v", best);
    else if (isLumoFamily (deviceType))
        scanLumo (folder, deviceType, best);
    return best;
}
} // namespace FirmwareFiles
