#pragma once

#include <juce_core/juce_core.h>

// One factory preset of the selected model.
struct FactoryPreset
{
    juce::String name;
    juce::String xmlText;
    int number = 0;
};
