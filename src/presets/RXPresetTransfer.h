#pragma once

#include "presets/SlotSave.h"

#include <juce_core/juce_core.h>

// Loads an RX-310 dialect file into preset slot 0..99 or 100 (the working
// preset) of a dual-channel device; it becomes the current preset file when
// the slot is the working preset or the stored preset the device plays.
// Not read: nothing was sent (no such file, or not a preset document); a
// write that did not complete says what the slot holds (SlotSave.h).
// The slot is named after the file, or by slotName when given; either goes
// out in the slot's characters (slotname::heldForm).
SlotLoadResult readRXPresetFile (const juce::File& file, int slot);
SlotLoadResult readRXPresetFile (const juce::File& file, int slot, const juce::String& slotName);

// Writes the document for a 2 x 128 block; the cabinet names come with the
// device's dump (fromDevice) or from the slots the values name. False when
// the file could not be written (the old file then stays).
bool writeRXPresetFile (const juce::File& file, const int* block, bool fromDevice);

// Saves the last preset dump (fromDevice) or the sound being edited.
bool saveRXPresetFile (const juce::File& file, bool fromDevice);

// The name a channel of a dual preset names its cabinet by, from the
// controller's slot tables (empty for a slot outside them).
juce::String getDualPresetCabinetName (const int* channelValues);
