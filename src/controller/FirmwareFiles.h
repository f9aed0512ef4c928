#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Firmware files on the computer: RX-family ".bfa" files named with the
// model prefix, major, "_" and minor, each with a ".bfb" companion; Lumo-family
// ".bfu" files whose header names the device type and version.
namespace FirmwareFiles
{
// Key that the type and version bytes of a ".bfu" header are combined with.
constexpr juce::uint8 headerKey = 0xA7;
// Bytes of a ".bfu" header read to classify it; a shorter file is no firmware.
constexpr int bfuHeaderBytes = 6;

struct Version
{
    int major = 0, minor = 0;
    bool found = false;
    juce::File file;       // the ".bfu", or the ".bfa" of a pair
    juce::File secondPart; // the ".bfb" of a pair
};

bool isNewer (int major, int minor, int thanMajor, int thanMinor);

// The newest firmware file for the device type directly in folder; not found
// for a type without firmware files. Unreadable and short ".bfu" files are
// skipped; of two equal versions the one listed later wins. Only versions that
// admit accepts count, when it is given.
Version findNewest (const juce::File& folder, int deviceType,
                    const std::function<bool (int major, int minor)>& admit = {});

// The versions the manual update page offers: never below major 3 on the RX
// family; on the Lumo family major 3 and above, and 2.07 and above.
bool isOfferedVersion (int deviceType, int major, int minor);
} // namespace FirmwareFiles
