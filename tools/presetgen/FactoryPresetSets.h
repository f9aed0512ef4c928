#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The factory presets compiled into the program: 128 Lumo, 128 K.V.D. and 51
// Zendra files, written by the program's own preset writers from a few sound
// families over the parameter defaults.
struct FactoryPresetFile
{
    juce::String fileName; // e.g. "LUMO_01_CLEAN_BALLADE.brp"
    juce::String text;     // the complete file
};

// In embedding order: Lumo 1..128, K.V.D. 1..128, Zendra 0..50.
std::vector<FactoryPresetFile> generateFactoryPresets();
