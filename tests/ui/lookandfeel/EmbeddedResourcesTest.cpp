/*
 * Checks the embedded data blocks against their name table, their hash lookup and the picture
 * manifest. Most tests take a name, pass it to findResourceByName, and examine the returned
 * pointer and size, decoding pictures where the pixels matter. The lookup goes by hash alone, so
 * the tests also make sure that no two table names reach the same block. Two tests look at the
 * names only for their order and form.
 */
#include <gtest/gtest.h>

#include "resources/EmbeddedResources.h"
#include "resources/ResourceHash.h"
#include "support/PictureManifest.h"
#include "ui/lookandfeel/EmbeddedAssets.h"

#include <juce_graphics/juce_graphics.h>

#include <cstring>
#include <set>

namespace
{
// Block names carry the file type after an underscore instead of a dot, so a preset is known by
// its ending.
bool isPreset (const juce::String& name)
{
    return name.endsWith ("_brp");
}
} // namespace

TEST (EmbeddedResources, HashFollowsTheWorkedValues)
{
    using EmbeddedResources::hashResourceName;
    // Each step multiplies by 31 and adds the character: (97 x 31 + 98) x 31 + 99 = 96354. By the
    // same rule "Aa" gives 65 x 31 + 97 = 2112 and "BB" gives 66 x 31 + 66 = 2112.
    EXPECT_EQ (hashResourceName ("abc"), 96354u);
    // Characters count as signed, so the byte E9 is -23 and wraps to this value. An unsigned
    // reading would give 0xE9.
    EXPECT_EQ (hashResourceName ("\xE9"), 0xFFFFFFE9u);
    EXPECT_EQ (hashResourceName (""), 0u);
    // "Aa" and "BB" always collide.
    EXPECT_EQ (hashResourceName ("xAay"), hashResourceName ("xBBy"));
}

TEST (EmbeddedResources, NullEmptyAndUnknownNamesGiveNothing)
{
    // A value that is not 0 beforehand shows that a failed lookup clears the size; it is set again
    // before each call.
    int size = 99;
    EXPECT_EQ (EmbeddedResources::findResourceByName (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);
    size = 99;
    EXPECT_EQ (EmbeddedResources::findResourceByName ("", size), nullptr);
    EXPECT_EQ (size, 0);
    size = 99;
    EXPECT_EQ (EmbeddedResources::findResourceByName ("no_such_block_png", size), nullptr);
    EXPECT_EQ (size, 0);
}

TEST (EmbeddedResources, IdentifiersAndNamesReachTheSameBlocks)
{
    using namespace EmbeddedResources;
    struct Case
    {
        const char* name;
        const char* data;
        int size;
    };
    const Case cases[] = { { "button_ok_png", button_ok_png, button_ok_pngSize },
                           { "vu_png", vu_png, vu_pngSize },
                           { "whitepixel_png", whitepixel_png, whitepixel_pngSize },
                           { "futura_std_medium_2", futura_std_medium_2, futura_std_medium_2Size },
                           { "ericssontf", ericssontf, ericssontfSize } };
    for (auto& c : cases)
    {
        int size = 0;
        // Compares addresses, not text: the lookup must return the very block that the identifier
        // names.
        EXPECT_EQ (findResourceByName (c.name, size), c.data) << c.name;
        EXPECT_EQ (size, c.size) << c.name;
    }
    auto white = BrevionAssets::image (whitepixel_png, whitepixel_pngSize);
    // A pixel outside an image reads as transparent, so this also requires the picture to be more
    // than 500 pixels each way.
    EXPECT_EQ (white.getPixelAt (500, 500), juce::Colours::white);
}

TEST (EmbeddedResources, ANameThatHashesLikeABlockFindsIt)
{
    int size = 0;
    // The last two letters differ but hash alike: n, g gives 110 x 31 + 103 = 3513 and o, H gives
    // 111 x 31 + 72 = 3513. The lookup does not compare the names themselves.
    auto* data = EmbeddedResources::findResourceByName ("btnyes_up_poH", size);
    EXPECT_EQ (data, EmbeddedResources::btnyes_up_png);
    EXPECT_EQ (size, EmbeddedResources::btnyes_up_pngSize);
}

TEST (EmbeddedResources, EveryTableNameFindsItsOwnBlockWithATrailingZero)
{
    // Holds addresses, so a second name that leads to a block already seen, as a hash collision
    // would, fails the insert.
    std::set<const char*> seen;
    for (int i = 0; i < EmbeddedResources::embeddedResourceNamesCount; ++i)
    {
        const char* name = EmbeddedResources::embeddedResourceNames[i];
        int size = 0;
        auto* data = EmbeddedResources::findResourceByName (name, size);
        ASSERT_NE (data, nullptr) << name;
        EXPECT_GT (size, 0) << name;
        // The byte just past the counted size must be zero, which lets text blocks be read as C
        // strings.
        EXPECT_EQ (data[size], 0) << name;
        EXPECT_TRUE (seen.insert (data).second) << name;
    }
}

TEST (EmbeddedResources, EveryManifestPictureDecodesAtItsSize)
{
    auto manifest = rx310test::readPictureManifest();
    // A fixed count keeps a short or empty manifest from passing, since the loop would then check
    // little or nothing.
    ASSERT_EQ (manifest.size(), 427);
    for (auto& m : manifest)
    {
        int size = 0;
        auto* data = EmbeddedResources::findResourceByName (m.name.toRawUTF8(), size);
        ASSERT_NE (data, nullptr) << m.name;
        // Makes sure there are enough bytes for the 8-byte PNG signature compared next.
        ASSERT_GT (size, 8);
        EXPECT_EQ (std::memcmp (data, "\x89PNG\r\n\x1a\n", 8), 0) << m.name;
        auto image = BrevionAssets::image (data, size);
        ASSERT_TRUE (image.isValid()) << m.name;
        EXPECT_EQ (image.getWidth(), m.width) << m.name;
        EXPECT_EQ (image.getHeight(), m.height) << m.name;
        // Frames are stacked downwards, so the height must divide evenly among them.
        EXPECT_EQ (m.height % m.frames, 0) << m.name;
    }
}

TEST (EmbeddedResources, BlocksStandInTheProgramOrder)
{
    const int count = EmbeddedResources::embeddedResourceNamesCount;
    ASSERT_GT (count, 2);
    juce::StringArray names;
    for (int i = 0; i < count; ++i)
        names.add (EmbeddedResources::embeddedResourceNames[i]);

    // One picture first, then the presets of each model in slot order, then
    // every other block by name.
    EXPECT_TRUE (names[0].endsWith ("_png"));
    int i = 1;
    const char* sets[] = { "LUMO_", "KVD_", "ZENDRA_" };
    // Starting at -1 lets the first set begin with slot 0.
    int lastSet = 0, lastNumber = -1;
    for (; i < count && isPreset (names[i]); ++i)
    {
        int set = 0;
        while (set < 3 && ! names[i].startsWith (sets[set]))
            ++set;
        ASSERT_LT (set, 3) << names[i];
        int number = names[i].substring ((int) std::strlen (sets[set])).getIntValue();
        // Numbers must rise within a set, so a repeated slot fails, and may start again only when
        // the next set begins.
        ASSERT_TRUE (set > lastSet || (set == lastSet && number > lastNumber)) << names[i];
        lastSet = set;
        lastNumber = number;
    }
    // Here i is the first block after the presets. From there each name must sort strictly after
    // the one before it, which also rules out duplicates.
    for (int j = i + 1; j < count; ++j)
    {
        EXPECT_FALSE (isPreset (names[j])) << names[j];
        EXPECT_LT (names[j - 1].compare (names[j]), 0) << names[j];
    }
    EXPECT_LT (names[0].compare (names[i]), 0);
}

TEST (EmbeddedResources, FactoryPresetBlocksAreWholePresetFiles)
{
    // Holds for whatever presets are in the set (none until they are written).
    for (int i = 0; i < EmbeddedResources::embeddedResourceNamesCount; ++i)
    {
        juce::String name (EmbeddedResources::embeddedResourceNames[i]);
        if (! isPreset (name))
            continue;
        auto rest = name.fromFirstOccurrenceOf ("_", false, false);
        auto digits = rest.initialSectionContainingOnly ("0123456789");
        // Slot numbers are padded to two digits and take three from 100 on, as in "07" and "100".
        EXPECT_EQ (digits.length(), digits.getIntValue() < 100 ? 2 : 3) << name;
        EXPECT_EQ (rest[digits.length()], '_') << name;
        int size = 0;
        auto* data = EmbeddedResources::findResourceByName (name.toRawUTF8(), size);
        ASSERT_NE (data, nullptr);
        EXPECT_TRUE (juce::String (data).startsWith ("<?xml")) << name;
        // The first zero byte must come exactly at the counted size, so the text has no zero
        // inside it and is not cut short.
        EXPECT_EQ ((int) std::strlen (data), size) << name;
    }
}

TEST (EmbeddedResources, StripFramesReallyStep)
{
    for (auto& m : rx310test::readPictureManifest())
    {
        if (m.frames < 2)
            continue;
        int size = 0;
        auto* data = EmbeddedResources::findResourceByName (m.name.toRawUTF8(), size);
        auto image = BrevionAssets::image (data, size);
        ASSERT_TRUE (image.isValid()) << m.name;
        const int fh = m.height / m.frames;
        juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
        // Compares two frames pixel by pixel, frame a starting at row a x fh, and stops at the
        // first difference.
        auto frameDiffers = [&] (int a, int b)
        {
            for (int y = 0; y < fh; ++y)
                for (int x = 0; x < m.width; ++x)
                    if (pixels.getPixelColour (x, a * fh + y) != pixels.getPixelColour (x, b * fh + y))
                        return true;
            return false;
        };
        // Only neighbouring frames are compared, so a strip may return to an earlier picture but
        // not stand still for a step.
        for (int f = 1; f < m.frames; ++f)
            EXPECT_TRUE (frameDiffers (f - 1, f)) << m.name << " frame " << f;
    }
}
