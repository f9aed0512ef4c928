#pragma once

#include <juce_graphics/juce_graphics.h>

// Pictures of the amplifier models (id 1..8 at index id - 1) and of the
// microphone types 0..3 (column 0 large, column 1 small), by resource name.
extern const char* const gAmpModelPictures[8];
extern const char* const gMicrophonePictures[4][2];

// The picture of a table entry; null outside the tables.
juce::Image ampModelPicture (int modelId);
juce::Image microphonePicture (int type, int column);

// An embedded picture of the editor by its resource name; null for another name.
juce::Image rxPicture (const char* name);
