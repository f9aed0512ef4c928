/*
 * Follows a preset between file and device, with a link that records calls in place of the device.
 * For loading, the tests compare the recorded order and contents of the calls; for saving, they
 * prepare either the parameter mirror and name tables or a dump, save, and parse the file again.
 * The mirror, the controller's tables and the current preset file are shared state that the code
 * under test reads, so each saving test fills the mirror before it starts.
 */
#include <gtest/gtest.h>

#include "base/ParameterMirror.h"
#include "model/RXParameters.h"
#include "presets/PresetFormat.h"
#include "presets/RXPresetFile.h"
#include "presets/RXPresetTransfer.h"
#include "PresetTestSupport.h"
#include "RecordingPresetLink.h"

using namespace presettest;

namespace
{
class RXTransfer : public TransferFixture
{
protected:
    void SetUp() override
    {
        TransferFixture::SetUp();
        // Comes after the base class has been set up. Type 6 is the starting point for each test
        // here; the saving test switches to 1 halfway.
        controller().setDeviceType (6);
    }

    juce::File writeFile (const char* name, const juce::String& text)
    {
        auto file = folder.getChildFile (name);
        file.replaceWithText (text);
        return file;
    }

    std::vector<uint8_t> cabinetMessage (int slot, int channel, const juce::String& name)
    {
        // Three header bytes and a name field of 58. Longer names are cut and then fill the field
        // without a terminator; shorter ones are followed by zeros. The waits checked in the
        // loading test carry the same number 15 as byte 0.
        std::vector<uint8_t> m (61, 0);
        m[0] = 15, m[1] = (uint8_t) slot, m[2] = (uint8_t) channel;
        for (int i = 0; i < juce::jmin (58, name.length()); ++i)
            m[(size_t) (3 + i)] = (uint8_t) name[i];
        return m;
    }

    std::unique_ptr<juce::XmlElement> parse (const juce::File& file)
    {
        // Goes through the program's own text loader, so a saved file must also pass the checks
        // that loading makes.
        juce::String text;
        EXPECT_TRUE (loadPresetText (file, text));
        return juce::XmlDocument::parse (text);
    }
};
} // namespace

TEST_F (RXTransfer, LoadingSendsNameBothCabinetsAndValuesToTheSlot)
{
    struct Row
    {
        int slot, playing;
        bool becomesCurrent;
    };
    // A file written into a slot is the current sound only where the device plays it.
    for (const auto& [slot, playing, becomesCurrent] :
         { Row { 100, 7, true }, Row { 5, 7, false }, Row { 5, 5, true } })
    {
        SCOPED_TRACE (slot);
        // The link outlives a row, so its record is emptied before the next load.
        link.calls.clear();
        // A marker that is never loaded: if it is still current afterwards, the load left the
        // current file alone. Slot 100 replaces it while preset 7 plays; slot 5 does so only when
        // 5 itself plays.
        const auto before = folder.getChildFile ("Playing.brp");
        controller().setCurrentPresetFile (before);
        MainTraitement::setParameterMirror (rx::CurrentPreset, playing);
        auto file = folder.getChildFile ("Clean Lead Tone.brp");
        dataFile ("zendra_golden.brp").copyFileTo (file);
        readRXPresetFile (file, slot);

        // Channel A's name has gone out before channel B's takes the mailbox slot,
        // and B's before the values.
        ASSERT_EQ (link.sequence(), "name message wait message wait dual");
        EXPECT_EQ (link.calls[0].index, slot);
        // The name is the file name without its extension, cut from 15 characters to 13.
        EXPECT_EQ (link.calls[0].text, "Clean Lead To"); // what the slot keeps, no blank at the cut
        EXPECT_EQ (link.calls[0].count, 13);
        EXPECT_EQ (link.calls[1].bytes, cabinetMessage (slot, 0, "Ardent 412"));
        EXPECT_EQ (link.calls[2].index, 15);
        EXPECT_EQ (link.calls[3].bytes, cabinetMessage (slot, 1, "My IR \"1\""));
        EXPECT_EQ (link.calls[4].index, 15);
        EXPECT_EQ (link.calls[5].index, slot);
        EXPECT_EQ (link.calls[5].values[3], 12);
        EXPECT_EQ (link.calls[5].values[35], 15);
        // Parameter 8 names a slot and is not stored in files, so it goes out as 0.
        EXPECT_EQ (link.calls[5].values[8], 0);
        EXPECT_EQ (link.calls[5].valuesB[35], 5);
        EXPECT_EQ (controller().currentPresetFile(), becomesCurrent ? file : before);
        // The folder follows the file in each row, even where the file does not become the current
        // one.
        EXPECT_EQ (controller().currentPresetFolder(), folder);
    }
}

TEST_F (RXTransfer, OneInstanceAndLongNames)
{
    // Twelve characters more than the name field holds, so both cabinet messages must carry the
    // first 58 only.
    const auto longName = juce::String::repeatedString ("Q", 70);
    auto file =
        writeFile ("One.brp", document ({ { "BRP_NB_INST", "1" }, { "BRP_VERSION", "4" } },
                                        { { "BRP_AMP_GAIN", "17" }, { "BRP_NOM_MESURE", longName.toRawUTF8() } }));
    EXPECT_TRUE (readRXPresetFile (file, 9).loaded());
    ASSERT_EQ (link.sequence(), "name message wait message wait dual");
    EXPECT_EQ (link.calls[1].bytes, cabinetMessage (9, 0, longName));
    EXPECT_EQ (link.calls[3].bytes, cabinetMessage (9, 1, longName));
    // With a single instance, channel B is a copy of A in the values as well as in the name.
    EXPECT_EQ (link.calls[5].values, link.calls[5].valuesB);
}

TEST_F (RXTransfer, NothingIsSentForWhatIsNoPreset)
{
    const auto before = controller().currentPresetFile();
    EXPECT_FALSE (readRXPresetFile (folder.getChildFile ("Missing.brp"), 100).read);
    EXPECT_EQ (controller().currentPresetFile(), before);

    auto binary = folder.getChildFile ("Old.preset");
    // The length is given because the data contains a zero byte, which would end it early if it
    // were taken as a string.
    binary.replaceWithData ("\x01\x04\x00\xff", 4);
    EXPECT_FALSE (readRXPresetFile (binary, 100).read);
    // A file that did not read is not what the device plays.
    EXPECT_EQ (controller().currentPresetFile(), before);

    // Well-formed XML with a version but no instances: it parses and is still refused.
    EXPECT_FALSE (readRXPresetFile (writeFile ("Bare.brp", "<BRP><BRP_VERSION value=\"4\"/></BRP>"), 100).read);
    // Covers all three attempts, as the record was not cleared between them.
    EXPECT_TRUE (link.calls.empty());
}

// A preset document is a few kilobytes: a file up to the limit is read as
// any other, one byte more and it is no preset (nothing of the rest is read).
TEST_F (RXTransfer, AFileLargerThanAnyPresetIsNotRead)
{
    const auto good = dataFile ("zendra_golden.brp").loadFileAsString();
    for (const auto& [size, read] : { std::pair { maxPresetFileBytes, true }, { maxPresetFileBytes + 1, false } })
    {
        SCOPED_TRACE (size);
        link.calls.clear();
        auto file = folder.getChildFile ("Padded.brp");
        // The document, then blanks after its end up to the size.
        ASSERT_TRUE (file.replaceWithText (good + juce::String::repeatedString (" ", (int) size - good.length()), false,
                                           false, nullptr));
        // The text was written without a byte order mark or line end conversion, so characters and
        // bytes must agree. If they did not, the test would miss the limit by a few bytes, hence
        // the check before loading.
        ASSERT_EQ (file.getSize(), size);
        juce::String text;
        EXPECT_EQ (loadPresetText (file, text), read);
        EXPECT_EQ (readRXPresetFile (file, 100).read, read);
        // A file at the limit must really reach the link, and one byte more must leave it
        // untouched.
        EXPECT_EQ (link.calls.empty(), ! read);
    }
}

TEST_F (RXTransfer, SavingTheEditedSoundTakesMirrorAndSlotNames)
{
    // Here -1 stands for a value the device has not reported. The loop then gives 3 to all 78
    // parameters, with channel B starting at 39, not at 128 as in the blocks.
    gParameterMirror.fill (-1, false);
    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < 39; ++n)
            gParameterMirror.set (n + 39 * c, 3);
    // Channel A plays cabinet slot 4, channel B user impulse 9; channel A never reported its presence.
    gParameterMirror.set (7, 1);
    gParameterMirror.set (8, 4);
    // The single gap left on purpose: it must be saved as the default 64 and be counted once in
    // the log.
    gParameterMirror.set (4, -1);
    gParameterMirror.set (39 + 7, 2);
    gParameterMirror.set (39 + 9, 9);
    auto& c = controller();
    // Name fields are zero-padded.
    std::string cabinet = "Cedar 215", impulse = "Room Mic";
    // Filled to the full 58 bytes so that the copies below overwrite the whole name field and
    // nothing of an earlier name remains behind the new one.
    cabinet.resize (58, '\0');
    impulse.resize (58, '\0');
    // Copies of the tables, since auto does not keep a reference. They are changed at leisure and
    // handed back whole through setShown.
    auto cabinets = *c.rxCabinetTable().snapshot();
    auto impulses = *c.userImpulseTable().snapshot();
    // Slot 4 starts at 868, so the name goes to byte 871; impulse slot 9 has its name at 867.
    std::copy (cabinet.begin(), cabinet.end(), cabinets.bytes.begin() + 4 * 217 + 3);
    std::copy (impulse.begin(), impulse.end(), impulses.bytes.begin() + 9 * 96 + 3);
    c.writableRXCabinetTable().setShown (cabinets);
    c.writableUserImpulseTable().setShown (impulses);

    auto file = folder.getChildFile ("Edited.brp");
    ASSERT_TRUE (saveRXPresetFile (file, false));
    auto root = parse (file);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (readValueAttribute (*root, "BRP_PRODUCT"), 7);
    RXPresetImage image;
    ASSERT_TRUE (readRXPresetDocument (*root, image, 6));
    EXPECT_EQ (image.cabinetNames[0], "Cedar 215");
    EXPECT_EQ (image.cabinetNames[1], "Room Mic");
    EXPECT_EQ (image.values[0][4], 64); // the default, not -1
    EXPECT_EQ (image.values[0][3], 3);
    EXPECT_NE (root->getChildByName ("INSTANCES")->getChildElement (0)->getChildByName ("BRP_BOOST_IN"), nullptr);
    EXPECT_TRUE (log->lines.joinIntoString ("\n").contains ("Edited.brp: 1 parameters not reported"));

    // On the RX-310: product 1 and no boost element; a mirror slot of -1 names no cabinet.
    c.setDeviceType (1);
    // Channel A is still in mode 1, so the name would come from this cabinet slot.
    gParameterMirror.set (8, -1);
    ASSERT_TRUE (saveRXPresetFile (file, false));
    root = parse (file);
    EXPECT_EQ (readValueAttribute (*root, "BRP_PRODUCT"), 1);
    EXPECT_EQ (root->getChildByName ("INSTANCES")->getChildElement (0)->getChildByName ("BRP_BOOST_IN"), nullptr);
    ASSERT_TRUE (readRXPresetDocument (*root, image, 1));
    // The image is the one read before and held "Cedar 215", so the empty name must have been
    // written by this second read.
    EXPECT_EQ (image.cabinetNames[0], "");
}

TEST_F (RXTransfer, SavingFromTheDeviceTakesTheDump)
{
    // A mirror of zeros keeps the two sources apart: 21 and 22 below can only have come from the
    // dump.
    gParameterMirror.fill (0, false);
    for (int n = 0; n < 39; ++n)
    {
        // Starts both channels from the device type's defaults, channel B at 128, so that the
        // values read back are ordinary ones and the two set below stand out.
        link.dualDump[n] = getRXParameterDefault (n, 6);
        link.dualDump[128 + n] = getRXParameterDefault (n, 6);
    }
    link.dualDump[3] = 21;
    link.dualDump[128 + 3] = 22;
    link.dualDumpNames[0] = "Oak 212";
    link.dualDumpNames[1] = "Pine 118";

    auto file = folder.getChildFile ("Dump.brp");
    ASSERT_TRUE (saveRXPresetFile (file, true));
    auto root = parse (file);
    RXPresetImage image;
    ASSERT_TRUE (readRXPresetDocument (*root, image, 6));
    EXPECT_EQ (image.values[0][3], 21);
    EXPECT_EQ (image.values[1][3], 22);
    EXPECT_EQ (image.cabinetNames[0], "Oak 212");
    EXPECT_EQ (image.cabinetNames[1], "Pine 118");

    // The target cannot be replaced by a file, so saving must report failure.
    EXPECT_FALSE (saveRXPresetFile (folder, true)); // a folder is in the way
}
