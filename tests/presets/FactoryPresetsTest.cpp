/*
 * Generates the factory presets in memory and holds them against the committed files, the naming
 * and marker rules of their sets, and the resources embedded in the program. The Lumo and KVD
 * presets are read through LumoPresetRecord, the Zendra ones through the RX document functions,
 * and both kinds are written again and compared byte for byte. Each test generates its own list
 * and shares just the committed folder's path. The position in that list is the reference order
 * for the file names and for the embedded resources.
 */
#include <gtest/gtest.h>

#include "base/BrevionTables.h"
#include "FactoryPresetSets.h"
#include "presets/CurrentPreset.h"
#include "presets/LumoPresetRecord.h"
#include "presets/PresetFormat.h"
#include "presets/RXPresetFile.h"
#include "PresetTestSupport.h"
#include "resources/EmbeddedResources.h"

#include <set>

using namespace presettest;

namespace
{
// Points into the source tree, so that tree has to be present where the test runs.
const juce::File kCommittedFolder = juce::File (RX310_SOURCE_DIR).getChildFile ("src/resources/presets");

// Linear search; count must not exceed the length of the table, and a count of 0 finds nothing.
bool holdsName (const juce::String* table, int count, const juce::String& name)
{
    return std::find (table, table + count, name) != table + count;
}

struct Parsed
{
    juce::String set;
    int number;
};

// "LUMO_01_CLEAN_BALLADE.brp" -> LUMO, 1.
Parsed parseName (const juce::String& fileName)
{
    const auto set = fileName.upToFirstOccurrenceOf ("_", false, false);
    // The number is the part between the first and the second underscore. Numbers below 100 need
    // two digits and larger ones three, so "LUMO_01_..." and "LUMO_100_..." pass while
    // "LUMO_1_..." fails.
    const auto digits = fileName.fromFirstOccurrenceOf ("_", false, false).upToFirstOccurrenceOf ("_", false, false);
    EXPECT_TRUE (digits.containsOnly ("0123456789")) << fileName;
    EXPECT_EQ (digits.length(), digits.getIntValue() < 100 ? 2 : 3) << fileName;
    return { set, digits.getIntValue() };
}
} // namespace

TEST (FactoryPresets, RegeneratingGivesTheCommittedFiles)
{
    const auto presets = generateFactoryPresets();
    std::set<juce::String> names;
    for (const auto& preset : presets)
    {
        names.insert (preset.fileName);
        EXPECT_EQ (bytesOf (kCommittedFolder.getChildFile (preset.fileName)), bytesOf (preset.text))
            << preset.fileName << ": run rx310presetgen src/resources/presets";
    }
    // The opposite direction: a committed preset that the generator no longer produces is reported
    // too. Subfolders are not searched.
    for (const auto& file : kCommittedFolder.findChildFiles (juce::File::findFiles, false, "*.brp"))
        EXPECT_EQ (names.count (file.getFileName()), 1u) << "not generated: " << file.getFileName();
}

TEST (FactoryPresets, SetsAreCompleteAndInOrder)
{
    const auto presets = generateFactoryPresets();
    // 128 Lumo, 128 KVD and 51 Zendra presets. Fatal, because the fixed indices below rely on it.
    ASSERT_EQ (presets.size(), 307u);
    for (size_t i = 0; i < presets.size(); ++i)
    {
        const auto parsed = parseName (presets[i].fileName);
        // Lumo and KVD numbers start at 1, Zendra numbers at 0: index 127 is LUMO 128, index 128
        // is KVD 1, index 256 is ZENDRA 0 and index 306 is ZENDRA 50.
        if (i < 128)
            EXPECT_EQ (parsed.set + juce::String (parsed.number), "LUMO" + juce::String (i + 1));
        else if (i < 256)
            EXPECT_EQ (parsed.set + juce::String (parsed.number), "KVD" + juce::String (i - 127));
        else
            EXPECT_EQ (parsed.set + juce::String (parsed.number), "ZENDRA" + juce::String (i - 256));
    }
    EXPECT_EQ (presets[0].fileName, "LUMO_01_CLEAN_BALLADE.brp");
    EXPECT_EQ (presets[99].fileName, "LUMO_100_METAL_3.brp");
    // Same title as index 0; the number is what keeps the two file names apart.
    EXPECT_EQ (presets[64].fileName, "LUMO_65_CLEAN_BALLADE.brp");
    EXPECT_EQ (presets[255].fileName, "KVD_128_SMOOTH_5.brp");
    EXPECT_EQ (presets[256].fileName, "ZENDRA_00_WELCOME.brp");
}

TEST (FactoryPresets, LumoAndKvdPresetsCarryTheirMarkersAndRoundTrip)
{
    for (const auto& preset : generateFactoryPresets())
    {
        const auto parsed = parseName (preset.fileName);
        if (parsed.set == "ZENDRA")
            continue;
        SCOPED_TRACE (preset.fileName.toStdString());

        auto root = juce::XmlDocument::parse (preset.text);
        ASSERT_NE (root, nullptr);
        EXPECT_EQ (root->getNumChildElements(), 14);
        EXPECT_EQ (root->getChildByName ("INSTANCES")->getChildElement (0)->getNumChildElements(), 31);
        // The CRLF line ends and the blank line after the declaration belong to the format; the
        // byte comparison below depends on them too.
        EXPECT_TRUE (preset.text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<BRP>\r\n"));

        LumoPresetRecord record;
        record.init (0, PresetContext {});
        ASSERT_EQ (record.readFromText (preset.text), 0);
        const bool lumo = parsed.set == "LUMO";
        // The first 64 of each set are arcade presets: LUMO 64 carries the flag, LUMO 65 does not.
        const bool arcade = parsed.number <= 64;
        EXPECT_EQ (record.mProduct, lumo ? 4 : 5);
        // Version 8 belongs to the KVD arcade presets, numbers 1 to 64; the rest of both sets has
        // version 9.
        EXPECT_EQ (record.mVersion, (! lumo && arcade) ? 8 : 9);
        EXPECT_EQ (record.mArcadeFlag, arcade ? 1 : 0);
        EXPECT_TRUE (holdsName (gLumoFactoryCabinetNames, kNumLumoFactoryCabinets, record.getCabinetName()));

        // Read and written again, every byte comes back (the level pair included).
        EXPECT_EQ (presetDocumentText (*record.toXml()), preset.text);

        // Reads the same text a second time through the loader of the working preset, which has to
        // agree about the arcade flag.
        CurrentPreset loaded;
        EXPECT_TRUE (loadLumoPresetFromXml ("x", preset.text, loaded));
        EXPECT_EQ (loaded.mIsArcade, arcade);
    }
}

TEST (FactoryPresets, ZendraPresetsCarryTheirMarkersAndRoundTrip)
{
    for (const auto& preset : generateFactoryPresets())
    {
        if (! preset.fileName.startsWith ("ZENDRA_"))
            continue;
        SCOPED_TRACE (preset.fileName.toStdString());

        auto root = juce::XmlDocument::parse (preset.text);
        ASSERT_NE (root, nullptr);
        RXPresetImage image;
        // The last argument says which product the document is read for: 6 is the Zendra here, 1
        // the RX-310 further down.
        ASSERT_TRUE (readRXPresetDocument (*root, image, 6));
        EXPECT_EQ (image.header.product, 1);
        EXPECT_EQ (image.header.version, 4);
        EXPECT_EQ (image.header.numInstances, 2);
        EXPECT_EQ (root->getChildByName ("BRP_IS_ARCADE_PRESET"), nullptr);

        auto* instances = root->getChildByName ("INSTANCES");
        ASSERT_EQ (instances->getNumChildElements(), 2);
        for (auto* instance : instances->getChildIterator())
        {
            EXPECT_EQ (instance->getNumChildElements(), 43);
            EXPECT_EQ (instance->getChildByName ("BRP_BOOST_IN"), nullptr);
            EXPECT_EQ (instance->getChildByName ("BRP_SPATIAL_BYPASS"), nullptr);
            EXPECT_EQ (readValueAttribute (*instance, "BRP_MODESIMU"), 0);
            EXPECT_EQ (readValueAttribute (*instance, "BRP_GAIN_VOL"), 95);
        }
        for (const auto& name : image.cabinetNames)
            EXPECT_TRUE (holdsName (gRXFactoryCabinetNames, kNumRXFactoryCabinets, name)) << name;
        EXPECT_EQ (image.values[0][35], 0); // on the Zendra: no input boost

        // Read as the RX-310 that wrote them and written again, every byte comes back.
        RXPresetImage asWritten;
        ASSERT_TRUE (readRXPresetDocument (*root, asWritten, 1));
        // Two channels of 128 places each, of which the first 39 are filled and the rest stay 0.
        // Value 5 of channel 1, for example, goes to 128 + 5 = 133.
        int block[256] {};
        for (int c = 0; c < 2; ++c)
            for (int n = 0; n < 39; ++n)
                block[c * 128 + n] = asWritten.values[c][n];
        const auto& h = asWritten.header;
        // The version numbers come from the header just read; other ones would be written into the
        // document and break the byte comparison.
        auto again = buildRXPresetDocument (
            block, asWritten.cabinetNames,
            context (1, h.hardMajor, h.hardMinor, h.softMajor, h.softIntermediate, h.softMinor), false);
        EXPECT_EQ (presetDocumentText (*again), preset.text);
    }
}

TEST (FactoryPresets, TheProgramCarriesThemByNameInSlotOrder)
{
    const auto presets = generateFactoryPresets();
    juce::StringArray embedded;
    // Keeps the order of the resource table, since that order is compared with the generated one
    // below.
    for (int i = 0; i < EmbeddedResources::embeddedResourceNamesCount; ++i)
        if (juce::String (EmbeddedResources::embeddedResourceNames[i]).endsWith ("_brp"))
            embedded.add (EmbeddedResources::embeddedResourceNames[i]);

    ASSERT_EQ (embedded.size(), (int) presets.size());
    for (size_t i = 0; i < presets.size(); ++i)
    {
        // The dot of the extension becomes an underscore: "LUMO_01_CLEAN_BALLADE.brp" is looked up
        // as "LUMO_01_CLEAN_BALLADE_brp".
        const auto name = presets[i].fileName.upToLastOccurrenceOf (".brp", false, false) + "_brp";
        EXPECT_EQ (embedded[(int) i], name);
        int size = 0;
        const char* data = EmbeddedResources::findResourceByName (name.toRawUTF8(), size);
        ASSERT_NE (data, nullptr) << name;
        EXPECT_EQ (juce::MemoryBlock (data, (size_t) size), bytesOf (presets[i].text)) << name;
        // A zero byte follows the data and is not counted in size, so the resource can also be
        // used as a C string.
        EXPECT_EQ (data[size], 0) << name;
    }
}
