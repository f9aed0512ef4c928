#pragma once

#include <juce_graphics/juce_graphics.h>

// Pictures and typefaces compiled into the program (resources/EmbeddedResources.h).
namespace BrevionAssets
{
// A picture block decoded through the image cache, so that every user of one
// block shares one decoded image while the cache holds it.
juce::Image image (const char* data, int size);
// The picture compiled in under this resource name; null for another name.
juce::Image picture (const char* name);

// The five typeface blocks.
enum class Face
{
    sans,           // futura_std_medium_0
    sansBold,       // futura_std_medium_1
    sansItalic,     // futura_std_medium_2
    sansBoldItalic, // futura_std_medium_3
    display         // ericssontf
};

// A typeface block parsed once and kept for the run (parsing decompresses
// the block, too slow for every paint). Null for data that is no typeface.
// The blocks hold Latin-1; the typeface draws any other character from the
// system's faces (ui/lookandfeel/SystemFaces.h).
juce::Typeface::Ptr typeface (const char* data, int size);
juce::Typeface::Ptr typeface (Face face);

// A font of the face at the given height.
juce::Font font (Face face, float height);

// The height nearest below `wanted` (or `wanted` itself) at which every digit
// of the sans face keeps its openings wherever it lands on the pixel grid:
// drawn at 8.5 to 9.6 or 10.6 to 11.4 pixels a 5 closes into a 6 and a 3
// into an 8. Below 8.5 it gives `wanted`.
float openDigitsHeight (float wanted);
} // namespace BrevionAssets
