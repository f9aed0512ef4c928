#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

// The device half of a Lumo page's preset box, built from plain values so
// both pages and the tests read the same rows.
namespace lumo
{
// Slot number with at least two digits: 1 -> "01", 128 -> "128".
juce::String formatPresetNumber (int number);

struct PresetBoxState
{
    int slot = -1;          // parameter 38
    int sourceSlot = -1;    // parameter 39
    int modified = 0;       // parameter 40
    bool fromDevice = true; // the sound was chosen from the device
    std::array<juce::String, 128> names;
    std::array<bool, 128> slotArcade {};
    bool editedArcade = false;
};

struct PresetBoxItem
{
    int id = 0;
    juce::String text;
    bool ticked = false;
};

struct PresetBoxRows
{
    std::vector<PresetBoxItem> items; // in menu order
    int selectedId = -1;              // -1: a file is playing, nothing selected
};

PresetBoxRows buildPresetBoxRows (const PresetBoxState& state);

// The slot whose arcade flag a chosen item takes: the edited item takes
// parameter 39's slot.
int slotOfPresetItem (int id, int sourceSlot);
} // namespace lumo
