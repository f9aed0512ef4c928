/*
 * Imports older preset files and checks what comes out. Each test composes a file image in memory,
 * writes it into a temporary folder under a name whose extension picks the format, and has one
 * PresetImport read it; parameters and cabinet name are then queried from that same object.
 * Messages for the user go to a handler that the fixture installs, which collects them in a list.
 * Importer and list live as long as the test, so alerts of several imports add up unless cleared,
 * and a later file meets whatever an earlier one left behind.
 */
#include <gtest/gtest.h>

#include "presets/PresetImport.h"
#include "PresetTestSupport.h"

#include <map>
#include <vector>

using namespace presettest;

namespace
{
// Builds older preset files byte by byte.
struct LegacyFile
{
    std::vector<uint8_t> bytes;

    // Returns the object itself so that calls can be chained. Just the low eight bits are kept, so
    // 200 is stored as the byte a signed read sees as -56.
    LegacyFile& byte (int b)
    {
        bytes.push_back ((uint8_t) b);
        return *this;
    }
    LegacyFile& int32 (int v)
    {
        // Least significant byte first, whatever the host's own order: 300 becomes 2C 01 00 00.
        // The cast to unsigned comes before the shift so that a negative value gives its two's
        // complement bytes.
        for (int i = 0; i < 4; ++i)
            bytes.push_back ((uint8_t) ((uint32_t) v >> (8 * i)));
        return *this;
    }
    LegacyFile& name10 (const char* text)
    {
        // A field of fixed width: a shorter text is filled up with zeros, a longer one is cut, and
        // ten characters leave no room for a terminator.
        for (int i = 0; i < 10; ++i)
            byte (i < (int) strlen (text) ? text[i] : 0);
        return *this;
    }
    // Works in both directions: a file already longer than size is cut to it, which is how the
    // tests make truncated files. The value fills added bytes only.
    LegacyFile& padTo (size_t size, int value = 0)
    {
        bytes.resize (size, (uint8_t) value);
        return *this;
    }
    LegacyFile& at (size_t offset, int value)
    {
        // Grows the file with zeros when the offset lies past its end, so bytes can be set in any
        // order.
        if (bytes.size() <= offset)
            bytes.resize (offset + 1, 0);
        bytes[offset] = (uint8_t) value;
        return *this;
    }
};

// ".preset": 10 name bytes, then ints P0..P33 (unset ones 0).
LegacyFile presetFile (const char* name, std::map<int, int> p, int count = 34)
{
    LegacyFile f;
    f.name10 (name);
    // Int k starts at byte 10 + 4 * k, so the usual 34 ints make a file of 146 bytes. The map is
    // taken by value because its operator[] is not available on a const map.
    for (int k = 0; k < count; ++k)
        f.int32 (p.count (k) ? p[k] : 0);
    return f;
}

// ".ppx": a 20-byte header, then two instances of a name, two ints and R0..R36.
LegacyFile rackFile (std::map<int, int> first, std::map<int, int> second)
{
    LegacyFile f;
    f.int32 (1).int32 (0).int32 (0).int32 (0).int32 (0);
    // Walks pointers rather than copies, so that comparing with &first tells which name to write.
    // An instance takes 10 + 8 + 37 * 4 = 166 bytes, which puts the second one at offset 186.
    for (auto* r : { &first, &second })
    {
        f.name10 (r == &first ? "First" : "Second");
        f.int32 (0).int32 (0);
        for (int j = 0; j < 37; ++j)
            f.int32 (r->count (j) ? (*r)[j] : 0);
    }
    return f;
}

struct Import : ::testing::Test
{
    struct Alert
    {
        juce::String title, message;
        bool blocking;
    };

    void SetUp() override
    {
        // The lambda holds a pointer to this fixture, so it must be replaced before the fixture is
        // destroyed; TearDown does that.
        setPresetAlertHandler (
            [this] (const juce::String& t, const juce::String& m, bool blocking) {
                alerts.push_back ({ t, m, blocking });
            });
    }
    void TearDown() override { setPresetAlertHandler ({}); }

    // Replaces any file of the same name, so a loop can import under one name again and again. The
    // result is the importer's own verdict on the file.
    bool import (const LegacyFile& f, const char* fileName)
    {
        auto file = temp.file (fileName);
        file.replaceWithData (f.bytes.data(), f.bytes.size());
        return importer.readFile (file);
    }

    // Members are destroyed in reverse order, so the folder is removed last, after the importer
    // has gone.
    TempFolder temp;
    PresetImport importer;
    std::vector<Alert> alerts;
};
} // namespace

// Most ints carry values of their own so that a swapped pair shows: int 2 arrives as parameter 7,
// int 3 as 13, ints 27 to 31 as 19 to 23, int 21 as 24. The values 63 and 89 expected for 27 and
// 33 are not among the ints given.
TEST_F (Import, PresetFileParametersAndName)
{
    ASSERT_TRUE (import (presetFile ("Abcdefghij", { { 2, 3 },
                                                     { 3, 5 },
                                                     { 4, 40 },
                                                     { 5, 50 },
                                                     { 6, 0 },
                                                     { 18, 0 },
                                                     { 21, 80 },
                                                     { 24, 3 },
                                                     { 27, 21 },
                                                     { 28, 22 },
                                                     { 29, 23 },
                                                     { 30, 24 },
                                                     { 31, 25 } }),
                         "Old.preset"));
    const std::map<int, int> expected = { { 0, 0 },   { 1, 0 },   { 6, 1 },   { 7, 3 },   { 13, 5 },  { 14, 40 },
                                          { 15, 50 }, { 16, 1 },  { 17, 1 },  { 18, 1 },  { 19, 21 }, { 20, 22 },
                                          { 21, 23 }, { 22, 24 }, { 23, 25 }, { 24, 80 }, { 8, 0 },   { 25, 0 },
                                          { 27, 63 }, { 33, 89 }, { 34, 0 } };
    for (auto [index, value] : expected)
        EXPECT_EQ (importer.getParameter (index), value) << index;
    EXPECT_EQ (importer.getCabinetName(), "Abcdefghij");
    EXPECT_EQ (importer.getParameter (35), 0);
    EXPECT_TRUE (alerts.empty());
}

TEST_F (Import, SplitAndOutputLevelRules)
{
    // The split gives 17 and 18 the values 1 and b - 1; 18 reads back within its range 0..1.
    struct Case
    {
        int split, level;
        int p17, p18, p24;
    };
    // Split 3 gives 17 the value 1 and 18 the value 2, which reads back as 1; split 1 gives 1 and
    // 0; 0, -1 and 200 leave both at 0. The level is held to 0..95: 120 becomes 95, -5 becomes 0
    // and 20 passes unchanged.
    for (auto c : { Case { 3, 95, 1, 1, 95 }, Case { 0, 0, 0, 0, 0 }, Case { -1, -5, 0, 0, 0 },
                    Case { 1, 120, 1, 0, 95 }, Case { 200, 20, 0, 0, 20 } })
    {
        ASSERT_TRUE (import (presetFile ("x", { { 24, c.split }, { 21, c.level } }), "Split.preset"));
        EXPECT_EQ (importer.getParameter (17), c.p17) << c.split;
        EXPECT_EQ (importer.getParameter (18), c.p18) << c.split;
        EXPECT_EQ (importer.getParameter (24), c.p24) << c.level;
    }
}

TEST_F (Import, LengthsAndExtensions)
{
    // The builder makes 146 bytes and padTo cuts them to 49, one fewer than the shortest file
    // accepted below.
    auto short49 = presetFile ("Short", { { 2, 3 } }).padTo (49);
    EXPECT_FALSE (import (short49, "Short.preset"));
    ASSERT_EQ (alerts.size(), 1u);
    EXPECT_EQ (alerts[0].title, "Preset");
    EXPECT_EQ (alerts[0].message, "Cannot read file: " + temp.file ("Short.preset").getFullPathName());
    EXPECT_FALSE (alerts[0].blocking);

    // 50 bytes: ints from k = 10 on read as 0.
    auto just50 = presetFile ("Ok", { { 2, 3 }, { 12, 9 } }).padTo (50);
    // Fifty bytes hold the name and ints 0 to 9: int 2 at byte 18 survives, int 12 at byte 58 does
    // not.
    EXPECT_TRUE (import (just50, "Ok.preset"));
    EXPECT_EQ (importer.getParameter (7), 3);
    EXPECT_EQ (importer.getParameter (13), 0);

    // Each kind by its extension in any case.
    EXPECT_TRUE (import (presetFile ("Caps", { { 2, 2 } }).padTo (50), "Caps.PRESET"));
    EXPECT_EQ (importer.getParameter (7), 2);
    // Drops the alert of the 49-byte file, so that the empty list below proves that an unknown
    // extension and the version bytes 4 and 0 are refused without a message.
    alerts.clear();
    EXPECT_FALSE (import (presetFile ("x", {}), "Other.txt"));
    EXPECT_FALSE (import (LegacyFile().byte (1).byte (4).padTo (200), "Four.brp"));
    EXPECT_FALSE (import (LegacyFile().byte (1).byte (0).padTo (200), "Zero.brp"));
    EXPECT_TRUE (alerts.empty());

    // One byte off the lengths that later tests import: 1616 against 1617 for version 2, 146
    // against 145 for version 1.
    EXPECT_FALSE (import (LegacyFile().byte (1).byte (2).padTo (1616), "V2.brp"));
    EXPECT_FALSE (import (LegacyFile().byte (1).byte (1).padTo (146), "V1.brp"));
    EXPECT_FALSE (importer.readFile (temp.file ("Missing.preset")));
    EXPECT_FALSE (importer.readFile (temp.file ("Missing.brp")));
    // One alert for each of the four failures, in the order of the calls. Those for ".brp" files
    // block, the one for a ".preset" file does not.
    ASSERT_EQ (alerts.size(), 4u);
    EXPECT_TRUE (alerts[0].blocking);
    EXPECT_TRUE (alerts[1].blocking);
    EXPECT_FALSE (alerts[2].blocking);
    EXPECT_TRUE (alerts[3].blocking);
}

TEST_F (Import, RackFileTakesTheFirstInstanceOnly)
{
    const std::map<int, int> first = { { 29, 0 }, { 30, 6 }, { 31, 15 }, { 26, 1 },
                                       { 0, 2 },  { 4, 1 },  { 8, 4 },   { 24, 90 } };
    // Differs from the first map at each index it sets, so a value taken from the second instance
    // would show up below.
    const std::map<int, int> second = { { 29, 1 }, { 30, 2 }, { 31, 3 }, { 26, 0 }, { 0, 4 }, { 24, 10 } };
    ASSERT_TRUE (import (rackFile (first, second), "Rack.ppx"));
    const std::map<int, int> expected = { { 0, 1 },  { 1, 6 },  { 2, 15 }, { 6, 0 },  { 7, 2 },
                                          { 16, 0 }, { 17, 1 }, { 18, 1 }, { 24, 90 } };
    for (auto [index, value] : expected)
        EXPECT_EQ (importer.getParameter (index), value) << index;
    EXPECT_EQ (importer.getCabinetName(), "First");
}

TEST_F (Import, BinaryVersion2TranslatesPowerAmpAndMicrophone)
{
    // The stored model number is translated, not copied: byte 4 of the file holds 0, 3, 1 or 9 and
    // parameter 1 must read 1, 2, 0 or 7.
    for (auto [stored, model] : { std::pair { 0, 1 }, { 3, 2 }, { 1, 0 }, { 9, 7 } })
    {
        // The chain returns a reference to a temporary that ends with this statement. Plain auto
        // copies the builder in time; a reference would dangle.
        auto f = LegacyFile().byte (1).byte (2).padTo (1617);
        f.at (3, 1).at (4, stored).at (266, 200).at (265, 4).at (293, 50).at (275, 1).at (276, 2);
        for (int i = 0; i < 10; ++i)
            f.at (12 + (size_t) i, "Vintage 12"[i]);
        ASSERT_TRUE (import (f, "V2.brp"));
        EXPECT_EQ (importer.getParameter (1), model) << stored;
        EXPECT_EQ (importer.getParameter (0), 1);
        EXPECT_EQ (importer.getParameter (13), 5); // a negative byte gives the default
        EXPECT_EQ (importer.getParameter (7), 4);
        EXPECT_EQ (importer.getParameter (24), 50);
        EXPECT_EQ (importer.getParameter (17), 1);
        EXPECT_EQ (importer.getParameter (18), 1);
        EXPECT_EQ (importer.getCabinetName(), "Vintage 12");
    }
}

TEST_F (Import, BinaryVersion3AndVersion1)
{
    // Version 3: the file from offset 2 is an image; its byte 1 moves the offsets.
    auto v3 = [] (int imageVersion, int count)
    {
        auto f = LegacyFile().byte (1).byte (3).padTo (2 + 1322);
        // Offset 3 is byte 1 of the image and offset 5 the instance count. Offsets 12 and 13 hold
        // 1 and 5, offsets 14 and 15 hold 0 and 7, so the results tell which pair was read.
        f.at (3, imageVersion).at (5, count).at (12, 1).at (14, 0).at (13, 5).at (15, 7);
        return f;
    };
    ASSERT_TRUE (import (v3 (4, 1), "V3.brp"));
    EXPECT_EQ (importer.getParameter (0), 0); // file offset 14
    EXPECT_EQ (importer.getParameter (1), 7); // file offset 15
    ASSERT_TRUE (import (v3 (3, 1), "V3.brp"));
    EXPECT_EQ (importer.getParameter (0), 1); // file offset 12
    EXPECT_EQ (importer.getParameter (1), 5);
    ASSERT_TRUE (import (v3 (3, 0), "V3.brp")); // no instance: nothing past the header is read
    // The same bytes gave 1 with a count of one, so 0 shows that offset 12 was left alone.
    EXPECT_EQ (importer.getParameter (0), 0);

    // Version 1: 145 bytes, model byte at file offset 4, Simu Mode at 41.
    auto v1 = LegacyFile().byte (1).byte (1).padTo (145);
    v1.at (3, 1).at (4, 6).at (41, 3).at (12, 'A').at (13, 'b');
    ASSERT_TRUE (import (v1, "V1.brp"));
    EXPECT_EQ (importer.getParameter (0), 1);
    // The stored 6 comes out as 7, so version 1 translates its model byte too.
    EXPECT_EQ (importer.getParameter (1), 7);
    EXPECT_EQ (importer.getParameter (7), 3);
    EXPECT_EQ (importer.getCabinetName(), "Ab");
}

TEST_F (Import, NothingOfAnEarlierImportShowsThrough)
{
    ASSERT_TRUE (import (presetFile ("Full", { { 2, 3 }, { 3, 6 } }), "A.preset"));
    // Twelve bytes are enough for a version 3 file to be accepted, yet it brings none of these
    // values. Had the importer kept its state, 3, 6 and "Full" from the first file would still be
    // there.
    ASSERT_TRUE (import (LegacyFile().byte (1).byte (3).padTo (12), "B.brp"));
    EXPECT_EQ (importer.getParameter (7), 0);
    EXPECT_EQ (importer.getParameter (13), 0);
    EXPECT_EQ (importer.getCabinetName(), "");
}
