#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <optional>

// The arcade page's save dialog as plain values: what it offers, what its OK
// sends and which file "Save to computer" proposes.
namespace lumo
{
struct ArcadeSaveOffer
{
    juce::StringArray slotTexts; // item id n = index + 1
    int selectedId = 0;          // 0: no slot preselected
    juce::String proposedName;
    int deviceType = 0; // whose name rule OK keeps to
};

struct ArcadeSaveAnswer
{
    enum Result
    {
        cancel = 0,
        device = 1,
        computer = 2
    };
    int result = cancel;
    int selectedId = 0;
    juce::String name; // as typed
};

// Slot texts "01 NAME"..; the slot the device plays (or the edited preset's
// source slot) preselected with its name; a file's name when the sound came
// from a file. Values outside the slots preselect nothing.
ArcadeSaveOffer arcadeSaveOffer (int presetParameter, int sourceParameter, const std::array<juce::String, 128>& names,
                                 bool fromDevice, const juce::File& currentPresetFile);

// OK stores only into a slot that exists.
bool arcadeSaveSlotValid (int selectedId);

// What OK stores: the slot and the name as the device stores it (upper
// case), or, for a name the save panel would not take either, why nothing
// is stored.
struct DeviceSave
{
    int slot = -1;
    juce::String name;
    juce::String refusal; // not empty: nothing is sent
};
std::optional<DeviceSave> arcadeDeviceSave (const ArcadeSaveAnswer& answer, int deviceType);
// The refusal of an answer as the save window shows it, which stays open for
// another (empty: the answer stands), and as a message once the window has
// closed.
juce::String arcadeSaveRefusal (const ArcadeSaveAnswer& answer, int deviceType);
juce::String arcadeSaveRefusalMessage (const juce::String& refusal);

// Stores the sound being edited into the save's slot: the save panel's slot
// save, whose failure leaves a window that outlives a page change. True when saved.
bool storeArcadeSave (const DeviceSave& save);

// The file "Save to computer" proposes.
juce::File arcadeSaveFile (bool fromDevice, const juce::String& typedName, const juce::File& currentPresetFile,
                           const juce::File& currentPresetFolder);
} // namespace lumo
