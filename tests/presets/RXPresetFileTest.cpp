/*
 * Checks the conversion between parameter blocks and the XML form of RX presets without any
 * device. Writing is compared byte for byte with a stored golden file, and the same file is read
 * back against the same two channel arrays, so both directions are tied to one set of numbers.
 * Small composed documents then cover conversions that depend on device type, format version,
 * software version or product, as well as absent instances and elements. The last tests cover
 * values outside the code tables and the choice of the cabinet name.
 */
#include <gtest/gtest.h>

#include "presets/PresetFormat.h"
#include "presets/RXPresetFile.h"
#include "PresetTestSupport.h"

#include <array>

using namespace presettest;

namespace
{
// Device types, which are not the product numbers in a file: the Zendra is device 6 but writes
// product 7, while the RX-310 has 1 for both.
constexpr int kRX = 1, kZendra = 6;

// The two channels of the hand-written golden file (parameters 8 and 9 name
// slots and do not travel in files).
const std::array<int, 39> kChannelA = { 1, 1,  5,  12, 70, 58, 0, 2,  3,  4, 2,  20, 30, 1,  5, 6,  127, 1,  1, 66,
                                        3, 20, 22, 24, 18, 16, 1, 13, 10, 1, 43, 10, 37, 73, 3, 15, 95,  64, 0 };
const std::array<int, 39> kChannelB = { 0, 0, 0,  0, 0,  127, 1, 0, 0, 0, 7, 127, 0, 0, 0, 0, 0, 0,   0, 0,
                                        0, 0, 40, 0, 40, 0,   0, 0, 0, 0, 0, 0,   0, 0, 0, 5, 0, 127, 1 };

std::array<int, 256> goldenBlock()
{
    std::array<int, 256> block {};
    // Channel B starts at 128, not directly after the 39 values of channel A; the positions
    // between stay 0.
    for (int n = 0; n < 39; ++n)
    {
        block[(size_t) n] = kChannelA[(size_t) n];
        block[(size_t) (128 + n)] = kChannelB[(size_t) n];
    }
    return block;
}

// Reads into a fresh image, so nothing carries over between calls. The reader's result is checked
// here rather than returned: false is expected where the document has no instances element.
RXPresetImage read (const juce::String& text, int deviceType, bool expectInstances = true)
{
    auto root = juce::XmlDocument::parse (text);
    EXPECT_NE (root, nullptr);
    RXPresetImage image;
    EXPECT_EQ (readRXPresetDocument (*root, image, deviceType), expectInstances);
    return image;
}
} // namespace

TEST (RXPresetFile, WritesTheGoldenZendraFileByteForByte)
{
    const auto block = goldenBlock();
    const juce::String names[2] = { "Ardent 412", "My IR \"1\"" };
    auto document = buildRXPresetDocument (block.data(), names, context (kZendra, 3, 18, 3, 2, 0));
    // Comparing bytes makes element order, white space and line ends part of the format. The
    // quotes in the second name also pin down how attribute text is escaped.
    EXPECT_EQ (bytesOf (presetDocumentText (*document)), bytesOf (dataFile ("zendra_golden.brp")));

    // The RX-310 writes product 1 and no boost element; the input volume goes out as it is.
    auto rx = buildRXPresetDocument (block.data(), names, context (kRX, 3, 18, 3, 2, 0));
    EXPECT_EQ (readValueAttribute (*rx, "BRP_PRODUCT"), 1);
    auto* a = rx->getChildByName ("INSTANCES")->getChildElement (0);
    EXPECT_EQ (a->getChildByName ("BRP_BOOST_IN"), nullptr);
    EXPECT_EQ (readValueAttribute (*a, "BRP_GAIN_VOL"), 15);
    // Counts the elements, so that one added or dropped by accident is noticed even if no other
    // check asks for it.
    EXPECT_EQ (a->getNumChildElements(), 44);

    // Other device types leave the product out.
    auto none = buildRXPresetDocument (block.data(), names, context (3, 3, 18, 3, 2, 0));
    EXPECT_EQ (none->getChildByName ("BRP_PRODUCT"), nullptr);
}

TEST (RXPresetFile, ReadsTheGoldenFileBack)
{
    juce::String text;
    ASSERT_TRUE (loadPresetText (dataFile ("zendra_golden.brp"), text));
    auto image = read (text, kZendra);
    for (int n = 0; n < 39; ++n)
    {
        // Channel A has 3 and 4 at these two positions in the block that the golden file was
        // written from, and they must come back as 0.
        const bool slot = n == 8 || n == 9;
        EXPECT_EQ (image.values[0][n], slot ? 0 : kChannelA[(size_t) n]) << "A " << n;
        EXPECT_EQ (image.values[1][n], slot ? 0 : kChannelB[(size_t) n]) << "B " << n;
    }
    EXPECT_EQ (image.cabinetNames[0], "Ardent 412");
    EXPECT_EQ (image.cabinetNames[1], "My IR \"1\"");
    EXPECT_EQ (image.header.product, 7);
    EXPECT_EQ (image.header.hardMinor, 18);
}

TEST (RXPresetFile, ReadingConvertsPerParameter)
{
    struct Case
    {
        int deviceType;
        // Format version of the file. It decides whether the output level goes through a table (4
        // leaves 90 alone, 5 turns it into 95) and whether microphone 0 is renumbered to 7 (4
        // does, 7 does not).
        const char* version;
        // Last part of the software version, after a fixed 3 and 0. With product 1, BRP_FRONTBACK
        // 0 stays 0 for 3.0.4 and becomes 1 for 3.0.6; with product 7 it becomes 1 for 3.0.4 as
        // well.
        const char* soft;
        const char* product;
        // Refers to an array it does not own. The braces in the table below keep those arrays
        // alive as long as cases itself; a list assigned later from a temporary would point to
        // nothing.
        std::initializer_list<std::pair<const char*, const char*>> elements;
        int parameter;
        int expected;
    };
    // Several rows differ from a neighbour in one input only, to isolate a rule. The EQ needs both
    // elements: bypass 1 with mode 2 gives 3, with mode 0 gives 1, and bypass 1 alone gives 0. An
    // unknown microphone such as 12 reads like a missing one, as 1. On the Zendra a boost element
    // replaces the converted volume, 7 instead of 15, but counts for nothing without BRP_GAIN_VOL;
    // the RX-310 ignores it and keeps 110.
    const Case cases[] = {
        { kRX, "4", "8", "1", { { "BRP_LEVEL_OUT_L", "90" } }, 36, 90 }, // below version 5: unchanged
        { kRX, "5", "8", "1", { { "BRP_LEVEL_OUT_L", "90" } }, 36, 95 },
        { kRX, "5", "8", "1", { { "BRP_LEVEL_OUT_L", "127" } }, 36, 107 },
        { kRX, "5", "8", "1", { { "BRP_LEVEL_OUT_L", "0" } }, 36, 0 },
        { kRX, "5", "8", "1", { { "BRP_LEVEL_OUT_L", "94" } }, 36, 96 },
        { kRX, "5", "8", "1", { { "BRP_LEVEL_OUT_L", "900" } }, 36, 107 }, // past the table: its end
        { kRX, "4", "8", "1", { { "BRP_MODESIMU", "7" } }, 7, 0 },
        { kRX, "4", "8", "1", { { "BRP_MODESIMU", "0" } }, 7, 1 },
        { kRX, "4", "8", "1", { { "BRP_MODESIMU", "3" } }, 7, 2 },
        { kRX, "4", "8", "1", { { "BRP_MODESIMU", "5" } }, 7, 3 },
        { kRX, "4", "8", "1", { { "BRP_MODESIMU", "6" } }, 7, 0 },
        { kRX, "4", "8", "1", { { "BRP_EQ_BYPASS", "1" } }, 20, 0 },
        { kRX, "4", "8", "1", { { "BRP_EQ_BYPASS", "1" }, { "BRP_EQ_MODE", "2" } }, 20, 3 },
        { kRX, "4", "8", "1", { { "BRP_EQ_BYPASS", "1" }, { "BRP_EQ_MODE", "0" } }, 20, 1 },
        { kRX, "4", "8", "1", { { "BRP_EQ_BYPASS", "0" }, { "BRP_EQ_MODE", "2" } }, 20, 0 },
        { kRX, "4", "8", "1", { { "BRP_MIC", "0" } }, 10, 7 },
        { kRX, "7", "8", "1", { { "BRP_MIC", "0" } }, 10, 0 },
        { kRX, "4", "8", "1", { { "BRP_MIC", "12" } }, 10, 1 },
        { kRX, "4", "8", "1", {}, 10, 1 },
        { kRX, "4", "8", "1", { { "BRP_DRYWET", "-1" } }, 16, 127 },
        { kRX, "4", "4", "1", { { "BRP_FRONTBACK", "0" } }, 13, 0 },
        { kRX, "4", "6", "1", { { "BRP_FRONTBACK", "0" } }, 13, 1 },
        { kRX, "4", "4", "7", { { "BRP_FRONTBACK", "0" } }, 13, 1 },
        { kZendra, "4", "8", "1", { { "BRP_GAIN_VOL", "110" } }, 35, 15 },
        { kZendra, "4", "8", "1", { { "BRP_GAIN_VOL", "90" } }, 35, 0 },
        { kZendra, "4", "8", "1", { { "BRP_GAIN_VOL", "120" } }, 35, 20 },
        { kZendra, "4", "8", "1", { { "BRP_GAIN_VOL", "110" }, { "BRP_BOOST_IN", "7" } }, 35, 7 },
        { kZendra, "4", "8", "1", { { "BRP_BOOST_IN", "7" } }, 35, 0 },
        { kRX, "4", "8", "1", {}, 35, 95 },
        { kRX, "4", "8", "1", { { "BRP_GAIN_VOL", "110" }, { "BRP_BOOST_IN", "7" } }, 35, 110 },
    };
    for (const auto& c : cases)
    {
        // Two instances are announced though one is present, which keeps the copying of channel A
        // to B out of these cases.
        auto image = read (document ({ { "BRP_PRODUCT", c.product },
                                       { "BRP_VERSION", c.version },
                                       { "BRP_NB_INST", "2" },
                                       { "BRP_VER_SOFT_MAJ", "3" },
                                       { "BRP_VER_SOFT_INT", "0" },
                                       { "BRP_VER_SOFT_MIN", c.soft } },
                                     c.elements),
                           c.deviceType);
        EXPECT_EQ (image.values[0][c.parameter], c.expected) << "parameter " << c.parameter << " version " << c.version;
    }
}

TEST (RXPresetFile, InstancesAndMissingPartsOfADocument)
{
    // One instance copies channel A to B.
    auto single = read (
        document ({ { "BRP_NB_INST", "1" } }, { { "BRP_AMP_GAIN", "17" }, { "BRP_NOM_MESURE", "Oak 212" } }), kRX);
    EXPECT_EQ (single.values[1][3], 17);
    EXPECT_EQ (single.cabinetNames[1], "Oak 212");

    // A single instance for channel B is overwritten by the empty channel A.
    auto onlyB = read (document ({ { "BRP_NB_INST", "1" } }, { { "BRP_AMP_GAIN", "17" } }, "1"), kRX);
    EXPECT_EQ (onlyB.values[1][3], 0);
    EXPECT_EQ (onlyB.values[0][3], 0);

    // Instances other than 0 and 1 are skipped; a channel no instance fills stays 0.
    auto skipped = read (document ({ { "BRP_NB_INST", "2" } }, { { "BRP_AMP_GAIN", "17" } }, "5"), kRX);
    EXPECT_EQ (skipped.values[0][3], 0);
    // A missing BRP_DRYWET reads as 127 in an instance that is used. The 0 here shows that
    // defaults are filled in per instance read, not across the whole image.
    EXPECT_EQ (skipped.values[0][16], 0);

    // Without an instances element the reader returns false, which the last argument expects.
    read ("<BRP><BRP_VERSION value=\"4\"/></BRP>", kRX, false);

    // An instances element without children still counts as found, even in lower case, so the
    // result is true although no channel is filled.
    auto empty = read ("<BRP><instances/></BRP>", kRX);
    EXPECT_EQ (empty.values[0][16], 0);

    // Unknown elements are ignored, names match ignoring case, the first counts.
    auto lenient = read (document ({ { "BRP_NB_INST", "2" } },
                                   { { "brp_amp_gain", "21" }, { "BRP_AMP_GAIN", "2" }, { "BRP_WHATEVER", "9" } }),
                         kRX);
    EXPECT_EQ (lenient.values[0][3], 21);
}

TEST (RXPresetFile, ReadsALumoDialectFileIntoBothChannels)
{
    juce::String text;
    ASSERT_TRUE (loadPresetText (dataFile ("lumo_kvd_golden.brp"), text));
    auto image = read (text, kRX);
    EXPECT_EQ (image.values[0][10], 4);   // microphone unchanged from version 7 on
    EXPECT_EQ (image.values[0][36], 92);  // level index 82 through the table
    EXPECT_EQ (image.values[0][16], 127); // missing in that dialect: defaults
    EXPECT_EQ (image.values[0][19], 66);
    EXPECT_EQ (image.values[0][35], 95);
    EXPECT_EQ (image.values[0][37], 64);
    // Defaults must reach channel B too, so all 39 parameters are compared and not just those the
    // file names.
    for (int n = 0; n < 39; ++n)
        EXPECT_EQ (image.values[1][n], image.values[0][n]) << n;
    EXPECT_EQ (image.cabinetNames[1], "Ardent 412 & <Co>");
}

TEST (RXPresetFile, WrittenValuesOutsideTheTables)
{
    auto block = goldenBlock();
    // These indices are in channel A's half of the block; channel B keeps its golden values.
    block[7] = 4;   // no file code: 0, read back as Simu Mode 1
    block[20] = 9;  // no codes: both 0
    block[10] = 40; // no code: the default microphone's
    block[35] = 1000;
    const juce::String names[2];
    auto document = buildRXPresetDocument (block.data(), names, context (kZendra, 3, 18, 3, 2, 0));
    auto* a = document->getChildByName ("INSTANCES")->getChildElement (0);
    EXPECT_EQ (readValueAttribute (*a, "BRP_MODESIMU"), 0);
    EXPECT_EQ (readValueAttribute (*a, "BRP_EQ_BYPASS"), 0);
    EXPECT_EQ (readValueAttribute (*a, "BRP_EQ_MODE"), 0);
    EXPECT_EQ (readValueAttribute (*a, "BRP_MIC"), 7);
    // A volume far past the range goes out as 107 instead of being used as it stands.
    EXPECT_EQ (readValueAttribute (*a, "BRP_GAIN_VOL"), 107);
}

TEST (RXPresetFile, CabinetNameComesFromTheSlotTheModeNames)
{
    // Raw tables as one run of bytes: 50 cabinet slots of 217 bytes and 128 impulse slots of 96,
    // with the name at offset 3 of a slot.
    std::vector<uint8_t> cabinets (50 * 217, 0), impulses (128 * 96, 0);
    // Copies no terminator; the zeros already in the table end the name. The 60 letters below run
    // past the 58 that are read but stay inside their slot.
    auto putName = [] (uint8_t* slot, const std::string& name) { std::copy (name.begin(), name.end(), slot + 3); };
    putName (&cabinets[4 * 217], "Cedar 215");
    putName (&impulses[9 * 96], "Room \xE9"); // 8-bit text
    std::string longName (60, 'L');
    putName (&cabinets[49 * 217], longName);

    int p[39] = {};
    // Both slots point to a named entry, so the mode alone decides: 1 takes the cabinet and 2 the
    // impulse. Mode 0, tried further down, takes the cabinet as well.
    p[7] = 1, p[8] = 4, p[9] = 9;
    EXPECT_EQ (dualPresetCabinetName (p, cabinets.data(), impulses.data()), "Cedar 215");
    p[7] = 2;
    EXPECT_EQ (dualPresetCabinetName (p, cabinets.data(), impulses.data()), juce::String::fromUTF8 ("Room \xC3\xA9"));
    p[7] = 0, p[8] = 49;
    EXPECT_EQ (dualPresetCabinetName (p, cabinets.data(), impulses.data()).length(), 58);

    // Slots outside the tables (a mirror value of -1, say) give no name.
    for (auto [mode, cabinet, impulse] :
         { std::tuple { 1, -1, 0 }, std::tuple { 1, 50, 0 }, std::tuple { 2, 0, -1 }, std::tuple { 2, 0, 128 } })
    {
        // The cases are -1 for either table and the first index past the end, 50 or 128, while the
        // slot not in use stays at a valid 0. A lookup without a range check would read outside
        // the vectors.
        p[7] = mode, p[8] = cabinet, p[9] = impulse;
        EXPECT_EQ (dualPresetCabinetName (p, cabinets.data(), impulses.data()), "");
    }
}
