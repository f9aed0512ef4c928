#pragma once

#include "ui/widgets/MicrophonePictures.h"

#include <juce_graphics/juce_graphics.h>

// Pictures of the amplifier models (id 1..8 at index id - 1), by resource name.
extern const char* const gAmpModelPictures[8];

// The picture of a table entry; null outside the table.
juce::Image ampModelPicture (int modelId);

// An embedded picture of the editor by its resource name; null for another name.
juce::Image rxPicture (const char* name);
