/*
 * Checks the typefaces built into the program: that their compressed blocks parse with the
 * expected style and glyphs, that links keep them, and that small digits stay legible. Blocks are
 * parsed here directly and also fetched through BrevionAssets, whose shared typefaces are compared
 * by address. The digit test first records how many counters a digit has, then compares that with
 * what is drawn at small heights and fractional positions.
 */
#include <gtest/gtest.h>

#include "resources/EmbeddedResources.h"
#include "support/TextLines.h"
#include "ui/lookandfeel/BrevionHyperlink.h"
#include "ui/lookandfeel/EmbeddedAssets.h"

#include <array>

namespace
{
// Tries the characters from 0x20 to 0xFF, without the control codes, and counts those with a
// glyph. There are 95 up to 0x7E and 96 from 0xA0, so 191 is the highest possible result.
int glyphCount (juce::Typeface& typeface)
{
    int n = 0;
    for (juce::juce_wchar c = 0x20; c <= 0xFF; ++c)
    {
        if (c > 0x7E && c < 0xA0)
            continue;
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        typeface.getGlyphPositions (juce::String::charToString (c), glyphs, offsets);
        // A character without a glyph shows up as an empty list or a negative index.
        n += (! glyphs.isEmpty() && glyphs.getFirst() >= 0) ? 1 : 0;
    }
    return n;
}
} // namespace

TEST (EmbeddedTypefaces, EachBlockParsesWithItsStyleAndGlyphs)
{
    using namespace EmbeddedResources;
    struct Case
    {
        const char* data;
        int size;
        bool bold, italic;
        // A minimum of 191 asks for the whole range glyphCount tries; 189 lets two characters be
        // missing.
        int minGlyphs;
        BrevionAssets::Face face;
    };
    const Case cases[] = {
        { futura_std_medium_0, futura_std_medium_0Size, false, false, 191, BrevionAssets::Face::sans },
        { futura_std_medium_1, futura_std_medium_1Size, true, false, 191, BrevionAssets::Face::sansBold },
        { futura_std_medium_2, futura_std_medium_2Size, false, true, 191, BrevionAssets::Face::sansItalic },
        { futura_std_medium_3, futura_std_medium_3Size, true, true, 191, BrevionAssets::Face::sansBoldItalic },
        { ericssontf, ericssontfSize, false, false, 189, BrevionAssets::Face::display },
    };
    for (auto& c : cases)
    {
        // Stops the test on failure, since the next checks read the first two bytes.
        ASSERT_GT (c.size, 2);
        // zlib stream header
        EXPECT_EQ ((unsigned char) c.data[0], 0x78);
        EXPECT_EQ ((unsigned char) c.data[1], 0x9C);

        // The false makes the stream read the block in place instead of copying it, so the block
        // must outlive the stream.
        juce::MemoryInputStream in (c.data, (size_t) c.size, false);
        juce::Typeface::Ptr typeface = new juce::CustomTypeface (in);
        auto& parsed = *typeface;
        EXPECT_TRUE (parsed.getName().startsWith ("Brevion"));
        juce::Font font (typeface);
        EXPECT_EQ (font.isBold(), c.bold);
        EXPECT_EQ (font.isItalic(), c.italic);
        EXPECT_GE (glyphCount (parsed), c.minGlyphs);

        // The shared helper parses each block once.
        auto first = BrevionAssets::typeface (c.face);
        // Equal addresses show that looking up by face and by block reaches one shared object. The
        // typeface parsed above is a separate object, so only its style is compared.
        EXPECT_EQ (first.get(), BrevionAssets::typeface (c.data, c.size).get());
        EXPECT_EQ (first->getStyle(), parsed.getStyle());
    }
}

// A link keeps the face it is given: its underline must not send it to a
// system font.
TEST (EmbeddedTypefaces, LinksKeepTheProgramsFace)
{
    for (auto face : { BrevionAssets::Face::sans, BrevionAssets::Face::sansBold })
    {
        const auto link = hyperlinkFont (BrevionAssets::font (face, 18.0f));
        EXPECT_TRUE (link.isUnderlined());
        EXPECT_EQ (link.getHeight(), 18.0f);
        EXPECT_EQ (link.getTypefacePtr().get(), BrevionAssets::typeface (face).get());
    }
}

// Every digit of the sans face, at the height openDigitsHeight gives for any
// wanted height from 8.5 pixels up, shows the counters it has drawn large, at
// sixteen fractions of a pixel: a 5 never closes into a 6 nor a 3 into an 8.
TEST (EmbeddedTypefaces, DigitsStayOpenAtTheHeightsGiven)
{
    const auto sans = BrevionAssets::font (BrevionAssets::Face::sans, 10.0f);
    std::array<int, 10> counters {};
    for (int d = 0; d < 10; ++d)
        counters[(size_t) d] = rx310test::countersOf (sans, (juce::juce_wchar) ('0' + d));
    // Counting in whole tenths keeps rounding errors from building up: 85 to 160 gives 76 heights
    // from 8.5 to 16.0.
    for (int tenths = 85; tenths <= 160; ++tenths)
    {
        const float wanted = (float) tenths / 10.0f;
        const float height = BrevionAssets::openDigitsHeight (wanted);
        // The height may shrink by at most 1.25 and never grow: 10.0 may become anything from 8.75
        // to 10.0.
        EXPECT_LE (height, wanted);
        EXPECT_GE (height, wanted - 1.25f);
        for (juce::juce_wchar digit = '0'; digit <= '9'; ++digit)
            for (int k = 0; k < 16; ++k)
                EXPECT_EQ (rx310test::countersDrawn (sans.withHeight (height), digit, (float) k / 16.0f),
                           counters[(size_t) (digit - '0')])
                    << juce::String::charToString (digit) << " at " << height << " + " << k << "/16";
    }
}
