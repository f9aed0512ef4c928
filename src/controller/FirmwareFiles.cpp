/*
 * Finds the newest firmware file in one folder for a device type. findNewest picks a scan by type;
 * the scan takes a version from each candidate, from the file name for the RX family or from the
 * header for the Lumo family, and hands it to consider. That applies the optional admit filter and
 * keeps the best version so far in the Version passed along by reference. A type with no scan, or
 * a path that is not a folder, gives a result whose found is false.
 */
#include "controller/FirmwareFiles.h"

#include "controller/MainTraitement.h"

namespace FirmwareFiles
{
bool isNewer (int major, int minor, int thanMajor, int thanMinor)
{
    return major > thanMajor || (major == thanMajor && minor > thanMinor);
}

bool isOfferedVersion (int deviceType, int major, int minor)
{
    if (isRXFamily (deviceType))
        return major >= 3;
    return major >= 3 || (major == 2 && minor >= 7);
}

namespace
{
using Admit = std::function<bool (int, int)>;

void consider (Version& best, const Admit& admit, int major, int minor, const juce::File& file,
               const juce::File& second)
{
    if (admit && ! admit (major, minor))
        return;
    // Compares the other way round, so an equal version also replaces the best. With 3.10 held,
    // 3.9 is dropped because minor numbers compare as integers, not as decimals.
    if (! best.found || ! isNewer (best.major, best.minor, major, minor))
        best = { major, minor, true, file, second };
}

// The folder's files with this extension (".bfa"), whatever its letter case:
// files copied from other systems often come in capitals.
juce::Array<juce::File> filesWithExtension (const juce::File& folder, const juce::String& extension)
{
    juce::Array<juce::File> files;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
        if (entry.getFile().getFileExtension().equalsIgnoreCase (extension))
            files.add (entry.getFile());
    return files;
}

// The second part beside a first part: the same name with ".bfb" in any letter
// case, the lower-case one first; a non-existent file when there is none.
juce::File companionOf (const juce::File& firstPart, const juce::Array<juce::File>& secondParts)
{
    const auto exact = firstPart.withFileExtension ("bfb");
    if (exact.existsAsFile())
        return exact;
    // The extension was already matched in any letter case; the rest of the name must match
    // exactly, capitals included.
    for (const auto& second : secondParts)
        if (second.getFileNameWithoutExtension() == firstPart.getFileNameWithoutExtension())
            return second;
    return exact;
}

void scanRX (const juce::File& folder, const juce::String& prefix, const Admit& admit, Version& best)
{
    const auto secondParts = filesWithExtension (folder, ".bfb");
    for (const auto& file : filesWithExtension (folder, ".bfa"))
    {
        const auto name = file.getFileNameWithoutExtension();
        const auto companion = companionOf (file, secondParts);
        if (! name.startsWith (prefix) || ! companion.existsAsFile())
            continue;
        // "Brevion_RX310_v3_30" has a 15-character prefix and its last "_" at index 16, so it
        // reads as major 3, minor 30. In "Brevion_RX310_v3" the last "_" is inside the prefix, and
        // the version counts as 0.0.
        const int lastSeparator = name.lastIndexOfChar ('_');
        const int major =
            lastSeparator < prefix.length() ? 0 : name.substring (prefix.length(), lastSeparator).getIntValue();
        const int minor = lastSeparator < prefix.length() ? 0 : name.substring (lastSeparator + 1).getIntValue();
        consider (best, admit, major, minor, file, companion);
    }
}

void scanLumo (const juce::File& folder, int deviceType, const Admit& admit, Version& best)
{
    for (const auto& file : filesWithExtension (folder, ".bfu"))
    {
        juce::FileInputStream in (file);
        juce::uint8 header[bfuHeaderBytes] {};
        if (! in.openedOk() || in.read (header, bfuHeaderBytes) != bfuHeaderBytes)
            continue;
        // XOR with the key undoes itself, so a stored 0xA4 reads as 3. Byte 1 is the device type,
        // bytes 4 and 5 the version.
        if ((header[1] ^ headerKey) != deviceType)
            continue;
        consider (best, admit, header[4] ^ headerKey, header[5] ^ headerKey, file, {});
    }
}
} // namespace

Version findNewest (const juce::File& folder, int deviceType, const Admit& admit)
{
    Version best;
    if (! folder.isDirectory())
        return best;
    if (deviceType == DeviceTypeRX310)
        scanRX (folder, "Brevion_RX310_v", admit, best);
    else if (deviceType == DeviceTypeZendra)
        scanRX (folder, "Brevion_Zendra_v", admit, best);
    else if (isLumoFamily (deviceType))
        scanLumo (folder, deviceType, admit, best);
    return best;
}
} // namespace FirmwareFiles
