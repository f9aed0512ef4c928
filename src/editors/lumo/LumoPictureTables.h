#pragma once

#include <juce_graphics/juce_graphics.h>

// Pictures the simulation page picks by parameter value, by resource name:
// power-amp model 0..7 (140 x 140) and reverb room 0..7 (524 x 405).
extern const char* const gPowerAmpPictures[8];
extern const char* const gRoomPictures[8];

// The picture of an entry; null outside 0..7, so the caller keeps what it shows.
juce::Image powerAmpPicture (int model);
juce::Image roomPicture (int room);

// Any embedded picture by its resource name; null for an unknown name.
juce::Image lumoPicture (const char* name);

// A copy at 80 % alpha: the "over" picture of the pages' buttons.
juce::Image eightyPercent (const juce::Image& image);
