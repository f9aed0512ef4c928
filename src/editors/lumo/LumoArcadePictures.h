#pragma once

#include "editors/lumo/CabinetMenu.h"

#include <juce_graphics/juce_graphics.h>

// Pictures the arcade page picks by value, by resource name: the room behind
// the rack (1233 x 980, by room 0..7), the microphone on its stand (by type
// 0..3; types 1 and 3 share one) and the small microphone of a carousel row.
extern const char* const gArcadeRoomPictures[8];
extern const char* const gMicrophoneTypePictures[4];

// Null outside the table, so the caller keeps what it shows.
juce::Image arcadeRoomPicture (int room);
// Types are clamped to 0..3 first: every type has a picture.
juce::Image arcadeMicrophoneTypePicture (int type);
juce::Image arcadeRowMicrophonePicture (int type);
// The icon of an item of the arcade's cabinet menu: catalogue and computer
// cabinets of the browser list (ids up to numFiltered) take the negative
// pictures, the favourites after them the plain ones; device cabinets none.
juce::Image arcadeMenuIcon (const lumo::cabinet::MenuNode& item, int numFiltered);
// The simulation page's cabinet menu: the plain pictures throughout.
juce::Image simulationMenuIcon (const lumo::cabinet::MenuNode& item);
