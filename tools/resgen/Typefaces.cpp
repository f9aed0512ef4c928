/*
 * Turns a font file into a compressed typeface block and reads such a block back. Conversion loads
 * the file into memory, has the system build a typeface from it, copies the wanted glyphs as
 * outlines with their advance widths into a custom typeface, and serialises that to disk. Each
 * failing step returns its own error text at once.
 */
#include "Typefaces.h"

namespace resgen
{
namespace
{
// A copy that keeps only glyphs the source font really has: the
// missing-glyph box would otherwise stand in for absent characters.
struct GlyphCopier : juce::CustomTypeface
{
    void copyRange (juce::Typeface& source, juce::juce_wchar first, juce::juce_wchar last)
    {
        for (auto c = first; c <= last; ++c)
        {
            juce::Array<int> numbers;
            juce::Array<float> offsets;
            source.getGlyphPositions (juce::String::charToString (c), numbers, offsets);
            // Glyph number 0 is the missing-glyph box. The second offset is where a next glyph
            // would start, so it serves below as the advance width.
            if (numbers.isEmpty() || numbers.getFirst() <= 0 || offsets.size() < 2)
                continue;
            juce::Path outline;
            source.getOutlineForGlyph (numbers.getFirst(), outline);
            // Blanks have no outline but must keep their width, or words would run together.
            if (outline.isEmpty() && c != ' ' && c != 0xA0)
                continue;
            addGlyph (c, outline, offsets[1]);
        }
    }
};
} // namespace

juce::String convertTypeface (const juce::File& fontFile, const juce::String& familyName, bool bold, bool italic,
                              const juce::File& outFile)
{
    juce::MemoryBlock data;
    if (! fontFile.loadFileAsData (data))
        return "cannot read " + fontFile.getFullPathName();
    auto source = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    if (source == nullptr)
        return "not a font: " + fontFile.getFullPathName();

    GlyphCopier copy;
    copy.setCharacteristics (familyName, source->getAscent(), bold, italic, ' ');
    copy.copyRange (*source, 0x20, 0x7E);
    copy.copyRange (*source, 0xA0, 0xFF);

    juce::MemoryOutputStream out;
    if (! copy.writeToStream (out))
        return "cannot serialise " + familyName;
    out.flush();
    if (! outFile.replaceWithData (out.getData(), out.getDataSize()))
        return "cannot write " + outFile.getFullPathName();
    return {};
}

juce::Typeface::Ptr loadTypefaceBlock (const juce::File& blockFile)
{
    juce::MemoryBlock data;
    if (! blockFile.loadFileAsData (data))
        return nullptr;
    // The stream only refers to data, which is enough because the constructor reads it all before
    // returning.
    juce::MemoryInputStream in (data, false);
    return new juce::CustomTypeface (in);
}
} // namespace resgen
