/*
 * Checks how LumoPresetRecord holds a preset and how it moves between memory and XML. A record is
 * filled by init and setParameter or by reading text or a file, and then looked at through its
 * getters, toXml or writeFile. Parameters are stored as given and limited when they are read, so
 * several tests look at both the raw array and the getter. A hand-written golden file pins the
 * format in both directions. The remaining tests cover conversion from older versions, lenient
 * reading, and failures that must leave the record or the disk as it was.
 */
#include <gtest/gtest.h>

#include "presets/LumoPresetRecord.h"
#include "presets/PresetFormat.h"
#include "PresetTestSupport.h"

using namespace presettest;

namespace
{
// The sound of the hand-written golden file.
LumoPresetRecord goldenRecord()
{
    LumoPresetRecord r;
    r.init (1, context (4, 3, 16, 3, 1, 13));
    // Parameters 0 to 33. Number 34 is left out because it is derived from the arcade flag, which
    // init sets here. Numbers 8 to 12 are 0, the one value they can read back as.
    const int values[34] = { 1, 3, 12, 70, 60, 0,  1,  2,  0, 0, 0,  0, 0,  4,  30, 45, 0,
                             1, 1, 22, 18, 20, 25, 15, 92, 1, 3, 40, 1, 11, 20, 24, 21, 89 };
    for (int i = 0; i < 34; ++i)
        r.setParameter (i, values[i]);
    // The characters & < > make the golden file cover XML escaping as well.
    r.setCabinetName ("Ardent 412 & <Co>");
    return r;
}

LumoPresetRecord readText (const juce::String& text)
{
    LumoPresetRecord r;
    r.init (0, PresetContext {});
    EXPECT_EQ (r.readFromText (text), 0);
    return r;
}
} // namespace

TEST (LumoPresetRecord, ParametersClampOnReadAndArcadeComesFromTheHeader)
{
    LumoPresetRecord r;
    r.init (0, PresetContext {});
    // These five parameters have a range that allows nothing but 0.
    for (int i = 8; i <= 12; ++i)
    {
        r.setParameter (i, 77);
        EXPECT_EQ (r.getParameter (i), 0) << i;
    }
    r.setParameter (24, 107);
    EXPECT_EQ (r.getParameter (24), 95);
    EXPECT_EQ (r.mParameters[24], 107); // stored unclamped
    r.setParameter (24, -3);
    EXPECT_EQ (r.getParameter (24), 0);

    // A nonzero flag reads as 1, whatever its size. Setting parameter 34 directly has no effect on
    // what is read: with the flag at 0 it stays 0.
    r.mArcadeFlag = 5;
    EXPECT_EQ (r.getParameter (34), 1);
    r.mArcadeFlag = 0;
    r.setParameter (34, 1);
    EXPECT_EQ (r.getParameter (34), 0);

    // The first index on either side of 0 to 34: the write is ignored and the read gives 0.
    for (int index : { -1, 35 })
    {
        r.setParameter (index, 9);
        EXPECT_EQ (r.getParameter (index), 0);
    }
}

TEST (LumoPresetRecord, InitWritesTheHeaderOfTheConnectedDevice)
{
    LumoPresetRecord r;
    r.init (1, context (4, 3, 16, 3, 1, 13));
    // Product 4 in the context becomes 5 in byte 0. Bytes 7 to 9 hold the software version 3, 1,
    // 13, bytes 10 and 11 the hardware version 3, 16, and byte 12 the arcade flag.
    const int expected[13] = { 5, 9, 255, 255, 255, 1, 255, 3, 1, 13, 3, 16, 1 };
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ (r.getHeaderByte (i), expected[i]) << i;

    // With product 0 in the context the product byte is 255.
    r.init (0, context (0, 255, 255, 3, 1, 13));
    EXPECT_EQ (r.getHeaderByte (0), 255);

    // Header fields keep the low 8 bits of what a file holds.
    auto read = readText ("<BRP><BRP_VERSION value=\"300\"/><BRP_ROUTING value=\"-1\"/></BRP>");
    // 300 - 256 = 44, and -1 becomes 255.
    EXPECT_EQ (read.getHeaderByte (1), 44);
    EXPECT_EQ (read.getHeaderByte (2), 255);
}

TEST (LumoPresetRecord, WritesTheGoldenFileByteForByte)
{
    EXPECT_EQ (bytesOf (presetDocumentText (*goldenRecord().toXml())), bytesOf (dataFile ("lumo_kvd_golden.brp")));

    TempFolder temp;
    auto target = temp.file ("Golden.brp");
    // The old content is longer on purpose: a write that did not shorten the file would leave x
    // characters behind the new document.
    target.replaceWithText ("an older and longer file that must not shine through "
                            + juce::String::repeatedString ("x", 4000));
    ASSERT_TRUE (goldenRecord().writeFile (target));
    EXPECT_EQ (bytesOf (target), bytesOf (dataFile ("lumo_kvd_golden.brp")));
}

TEST (LumoPresetRecord, ReadsTheGoldenFileBack)
{
    LumoPresetRecord r;
    r.init (0, PresetContext {});
    ASSERT_EQ (r.readFile (dataFile ("lumo_kvd_golden.brp")), 0);
    const auto expected = goldenRecord();
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ (r.getHeaderByte (i), expected.getHeaderByte (i)) << i;
    // Runs to 34, so the arcade flag is compared through its parameter as well.
    for (int i = 0; i < 35; ++i)
        EXPECT_EQ (r.getParameter (i), expected.getParameter (i)) << i;
    EXPECT_EQ (r.getCabinetName(), "Ardent 412 & <Co>");
}

TEST (LumoPresetRecord, ReadFileSortsOutWhatIsNotALumoDocument)
{
    TempFolder temp;
    const auto golden = dataFile ("lumo_kvd_golden.brp");
    auto capitals = temp.file ("Preset.BRP");
    golden.copyFileTo (capitals);
    auto otherKind = temp.file ("Preset.txt");
    golden.copyFileTo (otherKind);
    auto text = temp.file ("Text.brp");
    text.replaceWithText ("just some words");
    auto otherRoot = temp.file ("Other.brp");
    otherRoot.replaceWithText ("<?xml version=\"1.0\"?><SOMETHING><BRP_AMP_GAIN value=\"3\"/></SOMETHING>");

    LumoPresetRecord r;
    r.init (1, PresetContext {});
    // 25 differs from the default of 10, so a record left alone can be told from one that was
    // reset.
    r.setParameter (2, 25);
    // The extension is judged before the content: a valid document under another extension gives
    // 1, while an unparsable or missing .brp file gives 2.
    EXPECT_EQ (r.readFile (otherKind), 1);
    EXPECT_EQ (r.readFile (text), 2);
    EXPECT_EQ (r.readFile (temp.file ("Missing.brp")), 2);
    // Control characters and document types are refused before the XML parser
    // sees them: it loops on the first and expands the entities of the second.
    EXPECT_EQ (r.readFromText ("<BRP><BRP\x01<?xml?>"), 2);
    EXPECT_EQ (r.readFromText ("<!DOCTYPE BRP [<!ENTITY a \"&a;&a;\">]><BRP><BRP_AMP_GAIN value=\"&a;\"/></BRP>"), 2);
    EXPECT_EQ (r.getParameter (2), 25); // untouched by the failures

    // A well-formed document with a foreign root counts as read, but nothing is taken from it. The
    // gain is neither the earlier 25 nor the 3 in the file but the default 10, and the arcade flag
    // set by init is gone.
    EXPECT_EQ (r.readFile (otherRoot), 0);
    EXPECT_EQ (r.getParameter (2), 10);
    EXPECT_EQ (r.getHeaderByte (12), 0);

    // Made on a system whose names ignore case: read as its twin.
    LumoPresetRecord fromCapitals, fromGolden;
    EXPECT_EQ (fromCapitals.readFile (capitals), 0);
    EXPECT_EQ (fromGolden.readFile (golden), 0);
    for (int i = 0; i < kLumoPresetParameterCount; ++i)
        EXPECT_EQ (fromCapitals.getParameter (i), fromGolden.getParameter (i)) << i;
}

TEST (LumoPresetRecord, ReadingConvertsOlderVersionsAndOtherProducts)
{
    struct Case
    {
        const char* version;
        const char* product;
        const char* soft;
        std::pair<const char*, const char*> element;
        int parameter;
        int expected;
    };
    // For parameter 24 the decibel value is added to 95, a half going to the even decibel: -2.5
    // counts as -2 and gives 93, -3.5 counts as -4 and gives 91. Versions from 8 on use the
    // decibel element. At version 6 the other element is an index to be converted, 87 giving 94,
    // while at version 4 it is taken as it stands. An ignored element leaves the default, 89.
    const Case cases[] = {
        { "6", "4", "1", { "BRP_MIC", "0" }, 13, 7 },
        { "7", "4", "1", { "BRP_MIC", "0" }, 13, 0 },
        { "6", "4", "1", { "BRP_MIC", "9" }, 13, 5 }, // outside the table: the default
        { "4", "1", "4", { "BRP_FRONTBACK", "1" }, 16, 1 },
        { "4", "1", "6", { "BRP_FRONTBACK", "1" }, 16, 0 },
        { "9", "4", "4", { "BRP_FRONTBACK", "1" }, 16, 0 },
        { "9", "4", "1", { "BRP_LEVEL_OUT_L_DB", "-3" }, 24, 92 },
        { "9", "4", "1", { "BRP_LEVEL_OUT_L_DB", "-2.5" }, 24, 93 },
        { "9", "4", "1", { "BRP_LEVEL_OUT_L_DB", "-3.5" }, 24, 91 },
        { "9", "4", "1", { "BRP_LEVEL_OUT_L", "90" }, 24, 89 }, // ignored from version 8 on
        { "6", "4", "1", { "BRP_LEVEL_OUT_L", "87" }, 24, 94 },
        { "6", "4", "1", { "BRP_LEVEL_OUT_L_DB", "-3" }, 24, 89 }, // ignored below version 8
        { "4", "4", "1", { "BRP_LEVEL_OUT_L", "60" }, 24, 60 },
    };
    for (const auto& c : cases)
    {
        auto r = readText (document ({ { "BRP_PRODUCT", c.product },
                                       { "BRP_VERSION", c.version },
                                       { "BRP_VER_SOFT_MAJ", "3" },
                                       { "BRP_VER_SOFT_INT", "0" },
                                       { "BRP_VER_SOFT_MIN", c.soft } },
                                     { c.element }));
        EXPECT_EQ (r.getParameter (c.parameter), c.expected)
            << c.element.first << "=" << c.element.second << " version " << c.version;
    }

    // Huge decibel values are limited in the record, then by the range.
    auto loud = readText (document ({ { "BRP_VERSION", "9" } }, { { "BRP_LEVEL_OUT_L_DB", "40" } }));
    // 95 + 40 = 135 is cut to 127 when stored, and the getter then limits that to 95.
    EXPECT_EQ (loud.mParameters[24], 127);
    EXPECT_EQ (loud.getParameter (24), 95);
}

TEST (LumoPresetRecord, ReadingIsLenientAboutNamesValuesAndUnknownElements)
{
    // Element names match in either case, and "+7dB" is read up to its last digit. The instance
    // with ID 2 holds a depth of 1, which would replace the 99 if reading went on.
    auto r = readText ("<BRP><brp_version value=\"9\"/><BRP_IS_ARCADE_PRESET VALUE=\"1\"/>"
                       "<INSTANCES><INSTANCE ID=\"0\"><brp_amp_gain value=\" +7dB\"/><BRP_AMP_GAIN value=\"3\"/>"
                       "<BRP_UNKNOWN value=\"5\"/><BRP_AMP_MODEL/><BRP_NOM_MESURE/></INSTANCE>"
                       "<INSTANCE><BRP_AMP_DEPTH value=\"99\"/></INSTANCE>"
                       "<INSTANCE ID=\"2\"><BRP_AMP_DEPTH value=\"1\"/></INSTANCE></INSTANCES></BRP>");
    EXPECT_EQ (r.getHeaderByte (1), 9);
    EXPECT_EQ (r.getHeaderByte (12), 0); // attribute names keep their case
    EXPECT_EQ (r.getParameter (2), 7);   // the first of two, lower case, leading blank and sign
    EXPECT_EQ (r.getParameter (1), 0);   // no "value" reads as 0
    EXPECT_EQ (r.getParameter (4), 99);  // an instance without ID is read, ID 2 ends the reading
    EXPECT_EQ (r.getCabinetName(), "");

    // ID 1 before ID 0 ends the reading at once: defaults everywhere.
    auto swapped = readText (document ({}, { { "BRP_AMP_GAIN", "3" } }, "1"));
    EXPECT_EQ (swapped.getParameter (2), 10);
}

TEST (LumoPresetRecord, WritingCarriesLevelsAndInstances)
{
    // Pairs of stored level and written index. The decibel element is the level minus 95, so 89
    // gives index 76 and -6 dB. Writing uses the raw value, not the limited one: 107 goes out as
    // index 127 and +12 dB, although the getter would return 95.
    const std::pair<int, int> levels[] = { { 95, 90 }, { 92, 82 }, { 89, 76 }, { 0, 1 }, { 107, 127 }, { 79, 56 } };
    for (auto [level, index] : levels)
    {
        LumoPresetRecord r;
        r.init (0, PresetContext {});
        r.setParameter (24, level);
        auto xml = r.toXml();
        auto* instance = xml->getChildByName ("INSTANCES")->getChildElement (0);
        EXPECT_EQ (readValueAttribute (*instance, "BRP_LEVEL_OUT_L"), index) << level;
        EXPECT_EQ (readValueAttribute (*instance, "BRP_LEVEL_OUT_L_DB"), level - 95) << level;
    }

    // The instance count comes from the header: the text holds one instance, but two are written,
    // with IDs 0 and 1 and the same values.
    auto rx = readText (document ({ { "BRP_NB_INST", "2" } }, { { "BRP_AMP_GAIN", "4" } }));
    auto rxXml = rx.toXml();
    auto* two = rxXml->getChildByName ("INSTANCES");
    ASSERT_EQ (two->getNumChildElements(), 2);
    EXPECT_EQ (two->getChildElement (1)->getIntAttribute ("ID"), 1);
    EXPECT_EQ (readValueAttribute (*two->getChildElement (1), "BRP_AMP_GAIN"), 4);

    LumoPresetRecord none;
    none.init (0, PresetContext {});
    // With no instances the INSTANCES element is still written, just empty.
    none.mNumInstances = 0;
    auto noneXml = none.toXml();
    EXPECT_EQ (noneXml->getChildByName ("INSTANCES")->getNumChildElements(), 0);
}

TEST (LumoPresetRecord, AFailedWriteKeepsWhatWasThereAndSaysSo)
{
    TempFolder temp;
    // A folder in the way cannot be replaced by a file, whoever runs the test.
    auto inTheWay = temp.file ("Keep.brp");
    // Creating the inner file also creates its parent, which makes Keep.brp a folder.
    inTheWay.getChildFile ("inside.txt").create();

    EXPECT_FALSE (goldenRecord().writeFile (inTheWay));
    EXPECT_TRUE (inTheWay.getChildFile ("inside.txt").existsAsFile());
    EXPECT_FALSE (goldenRecord().writeFile (temp.file ("no/such/folder/x.brp")));
    // Counts files directly in the folder. Keep.brp is a folder and does not count, so a temporary
    // file left beside either target would show here.
    EXPECT_EQ (temp.folder.getNumberOfChildFiles (juce::File::findFiles), 0); // no temporary file left
}
