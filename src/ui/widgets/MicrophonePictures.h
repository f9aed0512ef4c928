#pragma once

#include <juce_graphics/juce_graphics.h>

// Pictures of the microphone types 0..3 (column 0 large, column 1 small), by
// resource name: the positioner's stand carries the small one, the editors
// show the large one.
extern const char* const gMicrophonePictures[4][2];

// The picture of a table entry; null outside the table.
juce::Image microphonePicture (int type, int column);
