#pragma once

#include <juce_core/juce_core.h>

// One device of the family found on USB; the serial is its identity.
struct USBDeviceInfo
{
    int type = 0;         // DeviceType; enumeration gives 1
    juce::String serial;  // string descriptor 3
    juce::String name;    // string descriptor 4, or the serial when that is empty
    juce::String extraId; // second identification text, kept across scans
    bool present = false; // scan mark, cleared again after every scan
};
