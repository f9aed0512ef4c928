#pragma once

#include <juce_graphics/juce_graphics.h>

// Characters the program's own faces lack (they hold Latin-1 only), drawn
// from the system's faces as fontconfig ranks them for the style: "DejaVu
// Sans" first (tools/setup.sh installs it), then whatever face the system
// offers that holds the character. Upright faces only: a fresh machine has
// no slanted one, and the program's italic faces slant what they are given.
namespace systemfaces
{
struct Glyph
{
    // Outline and advance in the source face's units: font height 1, the
    // baseline at 0, as juce::Typeface gives them.
    juce::Path outline;
    float advance = 0.0f;
    // Height of the source face's capital "H" in the same units; 0 when the
    // face has none.
    float capHeight = 0.0f;
};

// False when no face of the system holds c. Safe from any thread.
bool find (juce::juce_wchar c, bool bold, Glyph& glyph);

// The file of the face that would draw c, for tests and logs; empty when none.
juce::String fileFor (juce::juce_wchar c, bool bold);
} // namespace systemfaces
