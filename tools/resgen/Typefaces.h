#pragma once

#include <juce_graphics/juce_graphics.h>

namespace resgen
{
// Converts a TrueType/OpenType file into the program's serialised typeface
// block (zlib-compressed) with the printable ASCII and Latin-1 glyphs, under
// our own family name. Error text, empty on success.
juce::String convertTypeface (const juce::File& fontFile, const juce::String& familyName, bool bold, bool italic,
                              const juce::File& outFile);

// Reads a typeface block back, as the program does.
juce::Typeface::Ptr loadTypefaceBlock (const juce::File& blockFile);
} // namespace resgen
