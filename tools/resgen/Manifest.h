#pragma once

#include <juce_core/juce_core.h>

namespace resgen
{
struct PictureEntry
{
    juce::String name; // block name, ends in "_png"
    int width = 0, height = 0;
    juce::String kind; // how the generator draws it
    int frames = 1;    // vertical strip of frames when above 1
    bool reversed = false;
    juce::String caption;
};

// Reads the picture manifest; on a malformed line sets error and returns {}.
juce::Array<PictureEntry> readManifest (const juce::File& file, juce::String& error);
} // namespace resgen
