#pragma once

#include <juce_core/juce_core.h>

// Firmware files on the computer: RX-family ".bfa" files named with the
// model prefix, major, "_" and minor, each with a ".bfb" companion; Lumo-family
// ".bfu" files whose header names the device type and version.
namespace FirmwareFiles
{
// Key that the type and version bytes of a ".bfu" header are combined with.
constexpr juce::uint8 headerKey = 0xA7;

struct Version
{
    int major = 0, minor = 0;
    bool found = false;
};

bool isNewer (int major, int minor, int thanMajor, int thanMinor);

// The newest firmware file for the device type directly in folder; not found
// for a type without firmware files. Unreadable and short ".bfu" files are skipped.
Version findNewest (const juce::File& folder, int deviceType);
} // namespace FirmwareFiles
