#pragma once

#include <juce_core/juce_core.h>

// One microphone of a cabinet, as the views share it.
struct MicrophoneInfo
{
    int id = 0;
    juce::String name;
    juce::String secondName;
    juce::String extra;
    int type = 0; // picture 0..3
};
