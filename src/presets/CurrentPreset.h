#pragma once

#include "model/LumoParameters.h"
#include "presets/SlotSave.h"

#include <juce_core/juce_core.h>

// The last Lumo-family preset loaded from a file or from a factory preset
// text, on its way into a device slot. Touched on the message thread only.
struct CurrentPreset
{
    bool mIsArcade = false;
    juce::String mName;
    juce::String mCabinetName;
    int mCabinetNameLength = 0; // cabinet-name bytes sent: 58 after a load
    int mValues[lumoparam::numPresetParameters] {};
};

// Lumo ".brp", or an older file the importer reads, into preset; false leaves it as it was.
bool loadLumoPresetFile (const juce::File& file, CurrentPreset& preset);
bool loadLumoPresetFromXml (const juce::String& name, const juce::String& xmlText, CurrentPreset& preset);

// Puts the preset into preset slot 0..127, or 128 (the working preset): a
// write that completes or says what the slot holds (SlotSave.h).
SlotSaveResult sendCurrentPresetToDevice (const CurrentPreset& preset, int slot);

// Writes the last preset dump (fromDevice) or the sound being edited as a Lumo
// ".brp"; false when the file could not be written.
bool saveLumoPresetFile (const juce::File& file, bool fromDevice);
