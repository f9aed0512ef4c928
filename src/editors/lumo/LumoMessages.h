#pragma once

#include "presets/SlotSave.h"

#include <juce_core/juce_core.h>

#include <optional>

// Texts of the windows a Lumo page opens.
namespace lumo
{
struct PageMessage
{
    juce::String windowTitle, title, message;
};

// Saving is refused while the cabinet in use is not held in the device
// (location 1: on the computer, 2: a catalogue preview); nothing otherwise.
std::optional<PageMessage> saveRefusal (int cabinetLocation, const juce::String& modelName, bool arcadeView);

// The question asked before converting to the arcade (or simulation) mode.
PageMessage conversionQuestion (bool toArcade);

PageMessage presetReadError (const juce::File& file);
// A preset file that could not be written; nothing changed.
PageMessage presetFileNotSaved (const juce::File& file);
PageMessage previewCabinetNotice (const juce::String& cabinetName, const juce::String& modelName, bool arcadeView);
} // namespace lumo
