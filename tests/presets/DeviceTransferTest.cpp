/*
 * Drives preset transfers end to end against a simulated device and compares the raw reports it
 * received, or the state it stored, with the values that were sent. A Lumo preset goes from a file
 * into the working preset and then to a slot; an RX preset goes from its file to the slot in one
 * call. transferReports waits for the reports and puts them in a fixed order, so the checks can
 * use plain indices. Two tests go the other way: they request a dump, let the receive thread fill
 * its fields and save those to a file. A link has to be started and linked before a transfer, and
 * a transfer has to have arrived before its slot is dumped.
 */
#include <gtest/gtest.h>

#include "devicelink/LinkThreads.h"
#include "devicelink/USBThread.h"
#include "devicelink/USBThreadR.h"
#include "FactoryPresetSets.h"
#include "model/USBProtocol.h"
#include "presets/CurrentPreset.h"
#include "presets/RXPresetTransfer.h"
#include "PresetTestSupport.h"
#include "support/ControllerFixture.h"
#include "support/LinkTestSupport.h"
#include "support/TestEnvironment.h"

using rx310test::SimulatedDevice;
using rx310test::SimulatedLink;
using namespace presettest;

namespace
{
class DeviceTransfer : public rx310test::ControllerFixture
{
protected:
    void SetUp() override
    {
        // The base fixture is set up before controller() is called, and both run before a test
        // body builds its SimulatedLink.
        ControllerFixture::SetUp();
        controller();
    }

    // Working preset of the Lumo tests. GoogleTest builds a new fixture for each test, so it
    // starts at its defaults there, but inside a test's loop it carries over from one row to the
    // next unless it is loaded again.
    CurrentPreset preset;

    // Nothing checks the bounds: from + count must stay within the report. Offset 2 skips the
    // report kind and the byte after it, which is the slot or the command code.
    static std::vector<uint8_t> bytes (const USBReport& r, int from, int count)
    {
        return std::vector<uint8_t> (r.begin() + from, r.begin() + from + count);
    }

    // Builds the fixed-width field the device should hold. Unused places are zero, so a comparison
    // also proves that nothing follows the name. Each character becomes one byte, so é (U+00E9)
    // gives 0xE9 and not its two UTF-8 bytes.
    static std::vector<uint8_t> padded (const juce::String& s, int count)
    {
        std::vector<uint8_t> v ((size_t) count, 0);
        for (int i = 0; i < juce::jmin (count, s.length()); ++i)
            v[(size_t) i] = (uint8_t) s[i];
        return v;
    }

    // Asks the linked device for the preset in slot and waits until the
    // receive thread has taken in the whole dump: the values come last.
    static void requestPresetDump (int slot)
    {
        // The ASSERT macros leave just this helper, not the test that called it; a failure is
        // recorded and the caller carries on.
        auto* receiver = linkthreads::currentReceiveThread();
        ASSERT_NE (receiver, nullptr);
        // Cleared before the request is queued. A flag left over from an earlier dump would end
        // the wait at once, and clearing it later could wipe out a quick answer.
        receiver->mPresetReceived = false;
        const uint8_t request[] = { MsgRequestPreset, (uint8_t) slot };
        // The 2 is the length of request and has to change along with it.
        linkthreads::getSendThread (false)->queueMessage (2, request);
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return receiver->mPresetReceived.load(); }, 20000));
    }

    // The reports of one transfer into slot, once the last one has arrived:
    // the name, the cabinet names in arrival order, the value reports in order.
    // (The send pass has its own order between kinds of reports.)
    static std::vector<USBReport> transferReports (SimulatedDevice& device, int slot, int valueReports)
    {
        std::vector<USBReport> names, cabinets, values;
        const bool arrived = device.waitForReports (
            [&] (const std::vector<USBReport>& all)
            {
                // The lists are rebuilt on each call of the predicate, so a report seen by an
                // earlier call is not counted twice.
                names.clear(), cabinets.clear(), values.clear();
                for (const auto& r : all)
                {
                    if (r[0] == ReportName && r[1] == slot)
                        names.push_back (r);
                    // A cabinet report has the command code where the others have the slot, so it
                    // is not matched against slot. Callers that send twice over one link therefore
                    // clear the received reports first, or the cabinets of the first pass would
                    // show up in the second.
                    if (r[0] == ReportCommand && r[1] == MsgCabinetName)
                        cabinets.push_back (r);
                    if (r[0] == ReportPresetValues && r[1] == slot)
                        values.push_back (r);
                }
                // The value reports alone decide that the transfer is complete. A name or cabinet
                // still missing at that point shows up as a wrong size in the caller.
                return (int) values.size() == valueReports;
            },
            20000);
        // After a timeout the test continues with whatever was collected, which is why callers
        // assert the size before they index the result.
        EXPECT_TRUE (arrived) << "slot " << slot;
        // Resulting order: for a Lumo name, cabinet, values (3 reports); for an RX name, cabinet
        // A, cabinet B, values A, values B (5 reports).
        names.insert (names.end(), cabinets.begin(), cabinets.end());
        names.insert (names.end(), values.begin(), values.end());
        return names;
    }
};

juce::String factoryText (const juce::String& fileName)
{
    // Generates the whole collection on each call and searches it by file name; an unknown name
    // gives an empty string.
    for (const auto& preset : generateFactoryPresets())
        if (preset.fileName == fileName)
            return preset.text;
    return {};
}
} // namespace

TEST_F (DeviceTransfer, LumoPresetArrivesInTheSlotAndTheWorkingPreset)
{
    SimulatedLink link (SimulatedDevice::lumo());
    link.start();
    ASSERT_TRUE (link.waitLinked());

    TempFolder temp;
    // The name sent comes from this file's name, not from the preset text: it is put in capitals
    // and cut to 32 characters, which ends it after "SET OF".
    auto file = temp.file ("Metal riff for the second set of the evening.brp");
    file.replaceWithText (factoryText ("LUMO_12_LEAD_METAL_RIFF.brp"));
    ASSERT_TRUE (loadLumoPresetFile (file, preset));

    for (int slot : { 128, 6 })
    {
        link.device().clearReceived();
        sendCurrentPresetToDevice (preset, slot);
        const auto reports = transferReports (link.device(), slot, 1);
        ASSERT_EQ (reports.size(), 3u) << slot;

        EXPECT_EQ (bytes (reports[0], 2, 32), padded ("METAL RIFF FOR THE SECOND SET OF", 32));
        EXPECT_EQ (bytes (reports[1], 2, 58), padded (preset.mCabinetName, 58));
        EXPECT_EQ (reports[2][2], 0);
        // Three bytes come before the values: kind, slot and a channel number, which is 0 here.
        // Value i is therefore at 3 + i, the last one at 37.
        for (int i = 0; i < 35; ++i)
            EXPECT_EQ (reports[2][(size_t) (3 + i)], preset.mValues[i]) << i;
    }
    // Guards the comparison in the loop: with an empty name it would merely match 58 zeros.
    EXPECT_FALSE (preset.mCabinetName.isEmpty());
    EXPECT_EQ (preset.mValues[34], 1);
}

TEST_F (DeviceTransfer, RXPresetFileArrivesWithBothCabinetNames)
{
    SimulatedLink link (SimulatedDevice::rx310());
    link.start();
    ASSERT_TRUE (link.waitLinked());

    TempFolder temp;
    auto file = temp.file ("Clean Lead Tone.brp");
    dataFile ("zendra_golden.brp").copyFileTo (file);

    for (int slot : { 100, 7 })
    {
        link.device().clearReceived();
        readRXPresetFile (file, slot);
        const auto reports = transferReports (link.device(), slot, 2);
        ASSERT_EQ (reports.size(), 5u) << slot;

        // An RX name field has 13 characters, so "Clean Lead Tone" loses its last two.
        EXPECT_EQ (bytes (reports[0], 2, 13), padded ("CLEAN LEAD TO", 13));
        // Both cabinet names arrive, channel A first, though they share one mailbox slot.
        EXPECT_EQ (bytes (reports[1], 2, 2), (std::vector<uint8_t> { (uint8_t) slot, 0 }));
        // Bytes 2 and 3 carry slot and channel, so the text starts at 4, two bytes later than in a
        // Lumo cabinet report.
        EXPECT_EQ (bytes (reports[1], 4, 58), padded ("Ardent 412", 58));
        EXPECT_EQ (bytes (reports[2], 2, 2), (std::vector<uint8_t> { (uint8_t) slot, 1 }));
        EXPECT_EQ (bytes (reports[2], 4, 58), padded ("My IR \"1\"", 58));
        EXPECT_EQ (reports[3][2], 0);
        EXPECT_EQ (reports[4][2], 1);
        EXPECT_EQ (reports[3][3 + 3], 12);  // channel A, gain
        EXPECT_EQ (reports[4][3 + 5], 127); // channel B, depth
    }
}

// A file's name is a new name for the slot: it reaches the device only in the
// characters the save panel takes, the others dropped, never a run of blanks
// standing for them, into the sound being edited and into a slot. The cabinet name it keeps points at an entry
// of the device: each character as its byte, one above 255 a blank. The file
// keeps its name.
TEST_F (DeviceTransfer, AFilesNameGoesOutInTheSavePanelsCharactersItsCabinetAsItsBytes)
{
    const juce::String fileName (juce::CharPointer_UTF8 ("\xd0\x9a\xd0\xb0\xd0\xb1\xd0\xb8\xd0\xbd\xd0\xb5\xd1\x82 1"));
    const juce::String cabinetName (juce::CharPointer_UTF8 ("Caf\xc3\xa9-412 (\xd0\x9a)"));
    // The seven Cyrillic letters are dropped, and so is the blank that stood between them and the
    // digit: "1" is expected, not " 1".
    const juce::String heldName ("1"); // "Кабинет 1"
    struct Row
    {
        bool lumo;
        int slot;
    };
    for (const auto& row : { Row { true, 128 }, Row { true, 6 }, Row { false, 100 }, Row { false, 7 } })
    {
        SCOPED_TRACE (juce::String (row.lumo ? "Lumo " : "RX ") + juce::String (row.slot));
        SimulatedLink link (row.lumo ? SimulatedDevice::lumo() : SimulatedDevice::rx310());
        link.start();
        ASSERT_TRUE (link.waitLinked());
        TempFolder temp;
        const auto file = temp.file (fileName + ".brp");
        if (row.lumo)
        {
            file.replaceWithText (factoryText ("LUMO_12_LEAD_METAL_RIFF.brp"));
            ASSERT_TRUE (loadLumoPresetFile (file, preset));
            // Set after loading, because loading fills in the cabinet name from the file. The RX
            // branch has to edit the file text instead, as it has no working preset to change.
            preset.mCabinetName = cabinetName;
            sendCurrentPresetToDevice (preset, row.slot);
        }
        else
        {
            file.replaceWithText (
                dataFile ("zendra_golden.brp").loadFileAsString().replace ("Ardent 412", cabinetName));
            readRXPresetFile (file, row.slot);
        }
        const auto reports = transferReports (link.device(), row.slot, row.lumo ? 1 : 2);
        ASSERT_EQ (reports.size(), row.lumo ? 3u : 5u);
        const int nameLength = row.lumo ? 32 : 13;
        EXPECT_EQ (bytes (reports[0], 2, nameLength), padded (heldName, nameLength));
        const int cabinetAt = row.lumo ? 2 : 4;
        // é fits in one byte and stays; the Cyrillic letter in the brackets lies above 255 and
        // turns into a blank.
        EXPECT_EQ (bytes (reports[1], cabinetAt, 58), padded (juce::String::fromUTF8 ("Caf\xc3\xa9-412 ( )"), 58));
        // Just slots 6 and 7 are looked up by name on the device; 100 and 128 stand for the sound
        // being edited.
        if (row.slot < 100)
            EXPECT_EQ (link.device().presetName (row.slot), heldName);
        EXPECT_TRUE (file.existsAsFile());
    }
}

// The cabinet or impulse a preset file names goes out exactly as the device
// holds it, whoever named it (an upload by its file name, a catalogue
// package by its own name): the preset then names that entry byte for byte.
TEST_F (DeviceTransfer, ACabinetNameGoesOutAsTheDeviceHoldsTheEntry)
{
    const auto latin1 = juce::String::fromUTF8 ("Caf\xc3\xa9 4x12");
    struct Row
    {
        bool lumo;
        int slot;
        juce::String cabinet, impulse; // entries the device holds
    };
    const Row rows[] = {
        { true, 6, "Ardent's 412", "V30_SM57_2in" },
        { true, 128, latin1, "V30_SM57_2in" },
        { false, 7, "Ardent's 412", "V30_SM57_2in" },
        { false, 100, latin1, "Room \"B\" (2)" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.lumo ? "Lumo " : "RX ") + juce::String (row.slot));
        SimulatedLink link (row.lumo ? SimulatedDevice::lumo() : SimulatedDevice::rx310());
        auto& device = link.device();
        // The entries are named before the link starts, so the device already holds them when it
        // connects.
        device.setCabinetName (2, row.cabinet);
        device.setImpulseName (0, 3, row.impulse);
        link.start();
        ASSERT_TRUE (link.waitLinked());
        TempFolder temp;
        const auto file = temp.file ("Stack.brp");
        if (row.lumo)
        {
            // The Lumo's preset names one entry: the cabinet in slot 6, the impulse in the edit buffer.
            file.replaceWithText (factoryText ("LUMO_12_LEAD_METAL_RIFF.brp"));
            ASSERT_TRUE (loadLumoPresetFile (file, preset));
            preset.mCabinetName = row.slot == 6 ? row.cabinet : row.impulse;
            sendCurrentPresetToDevice (preset, row.slot);
        }
        else
        {
            // The names are pasted into XML source, so their quotes have to be escaped. For the
            // same reason the golden file's impulse name is searched for in its escaped form.
            const auto xml = [] (const juce::String& s) { return s.replace ("'", "&apos;").replace ("\"", "&quot;"); };
            file.replaceWithText (dataFile ("zendra_golden.brp")
                                      .loadFileAsString()
                                      .replace ("Ardent 412", xml (row.cabinet))
                                      .replace ("My IR &quot;1&quot;", xml (row.impulse)));
            readRXPresetFile (file, row.slot);
        }
        const auto reports = transferReports (device, row.slot, row.lumo ? 1 : 2);
        ASSERT_EQ (reports.size(), row.lumo ? 3u : 5u);
        const int cabinetAt = row.lumo ? 2 : 4;
        if (row.lumo)
            EXPECT_EQ (bytes (reports[1], cabinetAt, 58), padded (preset.mCabinetName, 58));
        else
        {
            EXPECT_EQ (bytes (reports[1], cabinetAt, 58), padded (row.cabinet, 58));
            EXPECT_EQ (bytes (reports[2], cabinetAt, 58), padded (row.impulse, 58));
        }
        // The stored preset names the entries the device holds.
        if (row.lumo && row.slot == 6)
            EXPECT_EQ (device.presetRecord (row.slot).cabinetNames[0], device.cabinetName (2));
        if (! row.lumo)
        {
            EXPECT_EQ (device.presetRecord (row.slot).cabinetNames[0], device.cabinetName (2));
            EXPECT_EQ (device.presetRecord (row.slot).cabinetNames[1], device.impulseName (0, 3));
        }
    }
}

TEST_F (DeviceTransfer, LumoPresetSavedFromTheDeviceEqualsTheOneSent)
{
    SimulatedLink link (SimulatedDevice::lumo());
    link.start();
    ASSERT_TRUE (link.waitLinked());

    TempFolder temp;
    auto file = temp.file ("Sent.brp");
    file.replaceWithText (factoryText ("LUMO_12_LEAD_METAL_RIFF.brp"));
    ASSERT_TRUE (loadLumoPresetFile (file, preset));
    // A copy is needed because preset is reset and loaded again from the saved file below.
    const auto sent = preset;
    sendCurrentPresetToDevice (preset, 6);
    // Called for its wait: the slot must hold the new preset before it is requested back.
    transferReports (link.device(), 6, 1);

    // Emptied so that a name in the saved file has to come from the dump and not from an earlier
    // state of the receiver.
    linkthreads::currentReceiveThread()->mCabinetName = juce::String();
    requestPresetDump (6);

    auto saved = temp.file ("Saved.brp");
    ASSERT_TRUE (saveLumoPresetFile (saved, true));
    // Reset so that values left from Sent.brp cannot make the comparison pass.
    preset = CurrentPreset();
    ASSERT_TRUE (loadLumoPresetFile (saved, preset));
    EXPECT_EQ (preset.mCabinetName, sent.mCabinetName);
    for (int i = 0; i < 35; ++i)
        EXPECT_EQ (preset.mValues[i], sent.mValues[i]) << i;
}

TEST_F (DeviceTransfer, RXPresetSavedFromTheDeviceKeepsBothChannels)
{
    SimulatedLink link (SimulatedDevice::rx310());
    link.start();
    ASSERT_TRUE (link.waitLinked());

    TempFolder temp;
    auto file = temp.file ("Clean Lead Tone.brp");
    dataFile ("zendra_golden.brp").copyFileTo (file);
    readRXPresetFile (file, 7);
    transferReports (link.device(), 7, 2);

    auto* receiver = linkthreads::currentReceiveThread();
    receiver->mCabinetNameB = juce::String();
    requestPresetDump (7);

    auto saved = temp.file ("Saved.brp");
    ASSERT_TRUE (saveRXPresetFile (saved, true));
    EXPECT_EQ (receiver->mCabinetNameA.get(), "Ardent 412");
    EXPECT_EQ (receiver->mCabinetNameB.get(), "My IR \"1\"");
    // Indexed by channel, then value: the same gain of 12 and depth of 127 that the sending test
    // finds at report bytes 3 + 3 and 3 + 5.
    EXPECT_EQ (receiver->mReceivedPresetValues[0][3].load(), 12);
    EXPECT_EQ (receiver->mReceivedPresetValues[1][5].load(), 127);
    const auto text = saved.loadFileAsString();
    EXPECT_TRUE (text.contains ("Ardent 412"));
    // Searched without the quoted part, since quotes may be written as entities in the file's
    // text.
    EXPECT_TRUE (text.contains ("My IR"));
}
