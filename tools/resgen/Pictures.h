#pragma once

#include "Manifest.h"

#include <juce_graphics/juce_graphics.h>

namespace resgen
{
// The typefaces the pictures' captions are set in.
struct PictureFonts
{
    juce::Typeface::Ptr regular, bold;
};

// Draws one picture of the manifest at its exact size.
juce::Image drawPicture (const PictureEntry& entry, const PictureFonts& fonts);
} // namespace resgen
