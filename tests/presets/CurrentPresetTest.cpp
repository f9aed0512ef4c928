/*
 * Takes Lumo presets from files into a CurrentPreset, from there to the device, and from the
 * device or the parameter mirror back into files. A load fills the preset or, if it fails, leaves
 * it as it was. A send passes the name, the cabinet and the 35 values to the link one after
 * another, and the fixture's link records the calls for the tests to check. Saved files are read
 * back with LumoPresetRecord.
 */
#include <gtest/gtest.h>

#include "base/ParameterMirror.h"
#include "presets/CurrentPreset.h"
#include "presets/LumoPresetRecord.h"
#include "presets/PresetFormat.h"
#include "presets/PresetImport.h"
#include "PresetTestSupport.h"
#include "RecordingPresetLink.h"

using namespace presettest;

namespace
{
class LumoTransfer : public TransferFixture
{
protected:
    void SetUp() override
    {
        // The base sets up first, as the lines after it use its controller; TearDown goes in the
        // opposite order.
        TransferFixture::SetUp();
        controller().setDeviceType (3);
        // Accepts whatever arguments an alert has and shows nothing. It is set outside the
        // fixture, so TearDown has to clear it.
        setPresetAlertHandler ([] (auto&&...) {});
    }
    void TearDown() override
    {
        setPresetAlertHandler ({});
        TransferFixture::TearDown();
    }

    juce::File copyGolden (const char* name)
    {
        // The copy gets the name the test asks for, because a loaded preset is named after its
        // file.
        auto file = folder.getChildFile (name);
        dataFile ("lumo_kvd_golden.brp").copyFileTo (file);
        return file;
    }

    void expectUnchanged (const CurrentPreset& before)
    {
        EXPECT_EQ (preset.mName, before.mName);
        EXPECT_EQ (preset.mCabinetName, before.mCabinetName);
        EXPECT_EQ (preset.mIsArcade, before.mIsArcade);
        for (int i = 0; i < 35; ++i)
            EXPECT_EQ (preset.mValues[i], before.mValues[i]);
    }

    LumoPresetRecord readBack (const juce::File& file)
    {
        LumoPresetRecord r;
        r.init (0, PresetContext {});
        // EXPECT, not ASSERT, which can't be used in a function that returns a value. A result of
        // 0 means the file was read.
        EXPECT_EQ (r.readFile (file), 0);
        return r;
    }

    CurrentPreset preset;
};
} // namespace

TEST_F (LumoTransfer, LoadsALumoFileUnderItsName)
{
    ASSERT_TRUE (loadLumoPresetFile (copyGolden ("Clean.brp"), preset));
    EXPECT_EQ (preset.mName, "Clean");
    EXPECT_TRUE (preset.mIsArcade);
    EXPECT_EQ (preset.mCabinetName, "Ardent 412 & <Co>");
    // The length of the whole name field; the name itself has 17 characters.
    EXPECT_EQ (preset.mCabinetNameLength, 58);
    EXPECT_EQ (preset.mValues[2], 12);
    EXPECT_EQ (preset.mValues[24], 92);
    // Value 34 is the arcade switch and agrees with mIsArcade.
    EXPECT_EQ (preset.mValues[34], 1);

    // Made on a system whose names ignore case: the same preset.
    CurrentPreset capitals;
    ASSERT_TRUE (loadLumoPresetFile (copyGolden ("Lead.BRP"), capitals));
    EXPECT_EQ (capitals.mName, "Lead");
    EXPECT_EQ (capitals.mCabinetName, preset.mCabinetName);
    for (int i = 0; i < kLumoPresetParameterCount; ++i)
        EXPECT_EQ (capitals.mValues[i], preset.mValues[i]) << i;
}

TEST_F (LumoTransfer, FailedLoadsLogAndKeepThePreviousPreset)
{
    ASSERT_TRUE (loadLumoPresetFile (copyGolden ("Clean.brp"), preset));
    const auto before = preset;

    EXPECT_FALSE (loadLumoPresetFile (folder.getChildFile ("Lost.brp"), preset));
    EXPECT_TRUE (log->lines.contains ("preset file Lost.brp does not exist"));

    auto notXml = folder.getChildFile ("Broken.brp");
    notXml.replaceWithText ("no preset here");
    EXPECT_FALSE (loadLumoPresetFile (notXml, preset));
    EXPECT_TRUE (log->lines.contains ("Error reading preset file Broken.brp"));

    // Not a preset file's extension, whatever it holds.
    EXPECT_FALSE (loadLumoPresetFile (copyGolden ("Golden.txt"), preset));
    EXPECT_TRUE (log->lines.contains ("Error reading preset file Golden.txt"));
    EXPECT_FALSE (loadLumoPresetFromXml ("Text", "not xml at all", preset));
    // Missing file, unreadable content, wrong extension and bad XML text must each leave the
    // preset whole, not half filled.
    expectUnchanged (before);

    // A following send sends the previous preset.
    sendCurrentPresetToDevice (preset, 128);
    ASSERT_EQ (link.sequence(), "name name sent message wait values");
    EXPECT_EQ (link.calls[0].text, "Clean");
    EXPECT_EQ (link.calls[4].values[2], 12);
}

TEST_F (LumoTransfer, ImportedFilesAreNeverArcade)
{
    std::vector<uint8_t> bytes (146, 0);
    const char name[] = "Vox 30";
    std::copy (name, name + 6, bytes.begin());
    // Values start at byte 10 and take two bytes each, so number 4 is at byte 18. It arrives as
    // value 7 of the preset.
    bytes[10 + 4 * 2] = 3; // Simu Mode
    auto file = folder.getChildFile ("Old Sound.preset");
    file.replaceWithData (bytes.data(), bytes.size());

    ASSERT_TRUE (loadLumoPresetFile (file, preset));
    EXPECT_EQ (preset.mName, "Old Sound");
    EXPECT_FALSE (preset.mIsArcade);
    EXPECT_EQ (preset.mCabinetName, "Vox 30");
    EXPECT_EQ (preset.mValues[7], 3);
    EXPECT_EQ (preset.mValues[34], 0);
}

TEST_F (LumoTransfer, SendingPutsNameCabinetAndValuesIntoTheSlot)
{
    // Before any load: empty name, no cabinet bytes, zeros.
    // Each part waits until the send thread took the one before: a send pass
    // takes messages before names and values after messages.
    sendCurrentPresetToDevice (preset, 7);
    // These are five calls, "name sent" being one of them: the message is calls[2], the wait
    // calls[3] and the values calls[4].
    ASSERT_EQ (link.sequence(), "name name sent message wait values");
    EXPECT_EQ (link.calls[0].index, 7);
    EXPECT_EQ (link.calls[0].text, "");
    EXPECT_EQ (link.calls[0].count, 32);
    // A message is 59 bytes: the number 15, which the wait then names, and 58 bytes of cabinet
    // name.
    std::vector<uint8_t> emptyCabinet (59, 0);
    emptyCabinet[0] = 15;
    EXPECT_EQ (link.calls[2].bytes, emptyCabinet);
    EXPECT_EQ (link.calls[3].index, 15);
    EXPECT_EQ (link.calls[4].index, 7);
    EXPECT_EQ (link.calls[4].values, std::vector<int> (35, 0));

    for (auto [name, expectedBytes] :
         { std::pair { juce::String::repeatedString ("C", 70), 58 }, std::pair { juce::String ("Oak 212 ab"), 10 } })
    {
        // The indexes below count from the start of one send, so the calls of the last one have to
        // go.
        link.calls.clear();
        preset.mCabinetName = name;
        preset.mCabinetNameLength = 58;
        preset.mName = juce::String::repeatedString ("n", 40);
        sendCurrentPresetToDevice (preset, 128);
        const auto& message = link.calls[2].bytes;
        ASSERT_EQ (message.size(), 59u);
        // The 70 characters are cut to 58, while the ten-character name is filled up with zeros,
        // so nothing of a longer name stays behind.
        for (int i = 0; i < 58; ++i)
            EXPECT_EQ (message[(size_t) (1 + i)], i < expectedBytes ? (uint8_t) name[i] : 0) << i;
        EXPECT_EQ (link.calls[0].index, 128);
        // The 32 characters a slot keeps; upper case is the link's job.
        EXPECT_EQ (link.calls[0].text, preset.mName.substring (0, 32));
    }

    link.calls.clear();
    // A character no name in the device can hold goes out as a blank, never as
    // its low byte; one it can, as its byte.
    preset.mCabinetName =
        juce::String::charToString ((juce::juce_wchar) 0x141) + "_" + juce::String::charToString (0xE9);
    sendCurrentPresetToDevice (preset, 1);
    // Code 0x141 has the low byte 0x41 and would show as "A". The blank takes its place, so the
    // characters after it do not move.
    EXPECT_EQ (link.calls[2].bytes[1], ' ');
    EXPECT_EQ (link.calls[2].bytes[2], '_');
    EXPECT_EQ (link.calls[2].bytes[3], 0xE9);
}

TEST_F (LumoTransfer, SavingTheEditedSoundTakesTheMirror)
{
    gParameterMirror.fill (-1, false);
    for (int i = 0; i < 34; ++i)
        gParameterMirror.set (i, gLumoPresetRanges[(size_t) i].maximum);
    // -1 marks a value the device has not reported; saving it as it is would put an invalid value
    // into the file.
    gParameterMirror.set (2, -1); // never reported
    gParameterMirror.set (34, 1);
    controller().editCurrentCabinet ([&] (auto& edited) { edited.name = "Ardent 412"; });

    auto file = folder.getChildFile ("Edited.brp");
    // With false the sound comes from the mirror and the edited cabinet, with true from a dump of
    // the device.
    ASSERT_TRUE (saveLumoPresetFile (file, false));
    auto r = readBack (file);
    EXPECT_EQ (r.getCabinetName(), "Ardent 412");
    EXPECT_EQ (r.getHeaderByte (0), 4);
    EXPECT_EQ (r.getHeaderByte (12), 1);
    EXPECT_EQ (r.getParameter (2), 10); // the default, not -1
    EXPECT_EQ (r.getParameter (3), 127);
    EXPECT_EQ (r.getParameter (24), 95);
    EXPECT_TRUE (log->lines.joinIntoString ("\n").contains ("Edited.brp: 1 parameters not reported"));

    // A save that cannot be written says so and keeps what was there.
    EXPECT_FALSE (saveLumoPresetFile (folder, false));
    // A folder can't be replaced by a file of the same name, so the save fails and the folder must
    // still be there.
    EXPECT_TRUE (folder.isDirectory());
}

TEST_F (LumoTransfer, SavingFromTheDeviceTakesTheDumpOnly)
{
    // The mirror holds zeros, so a value taken from it by mistake shows: parameter 2 would read 0,
    // not the 10 of the dump.
    gParameterMirror.fill (0, false);
    for (int i = 0; i < 35; ++i)
        link.lumoDump[i] = gLumoPresetRanges[(size_t) i].defaultValue;
    link.lumoDump[1] = 6;
    link.lumoDump[34] = 1;
    link.lumoDumpName = "Kiln 115";

    auto file = folder.getChildFile ("From Device.brp");
    ASSERT_TRUE (saveLumoPresetFile (file, true));
    auto r = readBack (file);
    EXPECT_EQ (r.getParameter (1), 6);
    EXPECT_EQ (r.getParameter (34), 1);
    EXPECT_EQ (r.getCabinetName(), "Kiln 115");
    EXPECT_EQ (r.getParameter (2), 10);

    link.lumoDump[34] = 0;
    // Saves over the existing file; the arcade switch of the first save must not survive in it.
    ASSERT_TRUE (saveLumoPresetFile (file, true));
    EXPECT_EQ (readBack (file).getParameter (34), 0);
}
