#include <gtest/gtest.h>

#include "resources/EmbeddedResources.h"
#include "resources/ResourceHash.h"
#include "ui/lookandfeel/EmbeddedAssets.h"

#include <juce_graphics/juce_graphics.h>

#include <cstring>
#include <set>

namespace
{
struct ManifestLine
{
    juce::String name;
    int width = 0, height = 0, frames = 1;
};

juce::Array<ManifestLine> readManifest()
{
    juce::Array<ManifestLine> lines;
    juce::StringArray text;
    juce::File (RX310_SOURCE_DIR).getChildFile ("src/resources/pictures.manifest").readLines (text);
    for (auto& l : text)
    {
        if (l.trim().isEmpty() || l.startsWithChar ('#'))
            continue;
        auto t = juce::StringArray::fromTokens (l.upToFirstOccurrenceOf ("\"", false, false), " ", {});
        t.removeEmptyStrings();
        ManifestLine m { t[0], t[1].getIntValue(), t[2].getIntValue(), 1 };
        for (auto& f : t)
            if (f.startsWith ("frames="))
                m.frames = f.fromFirstOccurrenceOf ("=", false, false).getIntValue();
        lines.add (m);
    }
    return lines;
}

bool isPreset (const juce::String& name) { return name.endsWith ("_brp"); }
} // namespace

TEST (EmbeddedResources, HashFollowsTheWorkedValues)
{
    using EmbeddedResources::hashResourceName;
    EXPECT_EQ (hashResourceName ("abc"), 96354u);
    EXPECT_EQ (hashResourceName ("\xE9"), 0xFFFFFFE9u);
    EXPECT_EQ (hashResourceName (""), 0u);
    // "Aa" and "BB" always collide.
    EXPECT_EQ (hashResourceName ("xAay"), hashResourceName ("xBBy"));
}

TEST (EmbeddedResources, NullEmptyAndUnknownNamesGiveNothing)
{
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

TEST (EmbeddedResources, ANameThatHashesLikeABlockFindsIt)
{
    int size = 0;
    auto* data = EmbeddedResources::findResourceByName ("btnyes_up_poH", size);
    EXPECT_EQ (data, EmbeddedResources::btnyes_up_png);
    EXPECT_EQ (size, EmbeddedResources::btnyes_up_pngSize);
}

TEST (EmbeddedResources, EveryTableNameFindsItsOwnBlockWithATrailingZero)
{
    std::set<const char*> seen;
    for (int i = 0; i < EmbeddedResources::embeddedResourceNamesCount; ++i)
    {
        const char* name = EmbeddedResources::embeddedResourceNames[i];
        int size = 0;
        auto* data = EmbeddedResources::findResourceByName (name, size);
        ASSERT_NE (data, nullptr) << name;
        EXPECT_GT (size, 0) << name;
        EXPECT_EQ (data[size], 0) << name;
        EXPECT_TRUE (seen.insert (data).second) << name;
    }
}

TEST (EmbeddedResources, EveryManifestPictureDecodesAtItsSize)
{
    auto manifest = readManifest();
    ASSERT_EQ (manifest.size(), 425);
    for (auto& m : manifest)
    {
        int size = 0;
        auto* data = EmbeddedResources::findResourceByName (m.name.toRawUTF8(), size);
        ASSERT_NE (data, nullptr) << m.name;
        ASSERT_GT (size, 8);
        EXPECT_EQ (std::memcmp (data, "\x89PNG\r\n\x1a\n", 8), 0) << m.name;
        auto image = BrevionAssets::image (data, size);
        ASSERT_TRUE (image.isValid()) << m.name;
        EXPECT_EQ (image.getWidth(), m.width) << m.name;
        EXPECT_EQ (image.getHeight(), m.height) << m.name;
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
    int lastSet = 0, lastNumber = -1;
    for (; i < count && isPreset (names[i]); ++i)
    {
        int set = 0;
        while (set < 3 && ! names[i].startsWith (sets[set]))
            ++set;
        ASSERT_LT (set, 3) << names[i];
        int number = names[i].substring ((int) std::strlen (sets[set])).getIntValue();
        ASSERT_TRUE (set > lastSet || (set == lastSet && number > lastNumber)) << names[i];
        lastSet = set;
        lastNumber = number;
    }
    for (int j = i + 1; j < count; ++j)
    {
        EXPECT_FALSE (isPreset (names[j])) << names[j];
        EXPECT_LT (names[j - 1].compare (names[j]), 0) << names[j];
    }
    EXPECT_LT (names[0].compare (names[i]), 0);
}
