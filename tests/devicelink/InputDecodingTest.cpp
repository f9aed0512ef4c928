/*
 * Feeds raw input reports to the receive decoder and checks what they change and whether they are
 * acknowledged. A test picks a family with useFamily, builds a report whose first byte is its code
 * and passes it to decode, which runs the decoder and then asks the recording send thread for an
 * acknowledgement. Effects are read from the controller, the global mirror and setup tables, the
 * decoder's own fields and the sender's transfer state. These outlive a single report, so tests
 * that loop over rows put the state they look at back to a known value first.
 */
#include <gtest/gtest.h>

#include "controller/MainTraitement.h"
#include "devicelink/LinkThreads.h"
#include "support/ControllerFixture.h"
#include "support/DecoderTestSupport.h"
#include "support/TestEnvironment.h"

#include <functional>

using rx310test::report;

namespace
{
// Keeps the messages in order of arrival, so a test can compare the whole sequence and notice a
// message too many.
class ActionRecorder : public juce::ActionListener
{
public:
    void actionListenerCallback (const juce::String& message) override { messages.add (message); }
    juce::StringArray messages;
};

class InputDecoding : public rx310test::ControllerFixture
{
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        controller();
        sender = rx310test::installRecordingSendThread();
        KSActionBroadcaster::getInstance()->addActionListener (&actions);
    }

    // Undoes SetUp in reverse. The listener is a member of the fixture, so it has to leave the
    // broadcaster before the fixture is destroyed, or the broadcaster would be left with a
    // dangling pointer.
    void TearDown() override
    {
        KSActionBroadcaster::getInstance()->removeActionListener (&actions);
        rx310test::removeRecordingSendThread();
        ControllerFixture::TearDown();
    }

    // Type, firmware and number of values belong together: the decoder reads the layout of a
    // report from them. In these tests types 1 and 6 are RX, 3 and 4 are Lumo. It has to run
    // before decode, which takes the family from the controller's current type.
    void useFamily (int type, int major = 3, int minor = 20)
    {
        auto& c = controller();
        c.setDeviceType (type);
        c.setFirmwareVersionMajor ((juce::uint8) major);
        c.setFirmwareVersionMinor ((juce::uint8) minor);
        decoder.mNumParameters = isRXFamily (type) ? usb::rxValuesPerPreset : usb::lumoValuesPerPreset;
    }

    // Decodes a report and says whether it was acknowledged.
    bool decode (const USBReport& r)
    {
        decoder.handleReport (r.data(), isLumoFamily (controller().deviceType()));
        return sender->takeAcknowledgement();
    }

    // A transfer of this kind started (busy), its header not yet sent.
    void startTransfer (int kind)
    {
        // A transfer left over from an earlier row is cleared first, as begin must return true
        // here. A failed ASSERT leaves this helper only; the calling test goes on.
        sender->transfer().reset();
        auto block = std::make_shared<const std::vector<uint8_t>> (300, (uint8_t) 0);
        ASSERT_TRUE (sender->transfer().begin (kind, block, 0, 0, "t"));
    }

    rx310test::DecoderUnderTest decoder;
    // Set by SetUp and valid until TearDown removes the send thread.
    rx310test::RecordingSendThread* sender = nullptr;
    ActionRecorder actions;
};

struct Case
{
    const char* what;
    int type;
    USBReport r;
    bool acknowledged;
    // Looks at the state after the report was decoded; its arguments are the controller, the
    // decoder and the sender.
    std::function<bool (MainTraitement&, USBThreadR&, USBThread&)> changed;
};

// For rows where the acknowledgement is the whole check.
bool nothing (MainTraitement&, USBThreadR&, USBThread&)
{
    return true;
}
} // namespace

TEST_F (InputDecoding, EachCodeChangesItsStateAndIsAcknowledgedAsTheFamilyWants)
{
    const auto mirror = [] (int i) { return MainTraitement::getParameterMirrorAt (i).value; };
    // In a report of code 4 the second byte is the status and the third its value: { 4, 101, 7 }
    // puts a clamped 7 into mirror entry 93 on the RX, while on the Lumo the entry stays -1. The
    // same bytes can mean different things by family: { 8, 1, 5, 3, 4 } is progress 3 / 4 = 0.75
    // on the Lumo, but leaves the RX progress at 0.0.
    const Case cases[] = {
        { "parameter", 1, report ({ 1, 5, 3 }), true,
          [&] (auto& c, auto&, auto&)
          { return mirror (5) == MainTraitement::clampParameterValue (5, 3) && c.parametersChanged(); } },
        { "Lumo parameter", 3, report ({ 1, 2, 6 }), true,
          [&] (auto& c, auto&, auto&) { return mirror (2) == 6 && c.lumoParameterReceived(); } },
        { "ack request", 1, report ({ 127 }), true, nothing },
        { "code 0", 1, report ({ 0, 127, 127 }), false, nothing },
        { "code 9", 3, report ({ 9 }), false, nothing },
        { "code 10", 1, report ({ 10 }), false, nothing },
        { "code 12", 1, report ({ 12 }), false, nothing },
        { "code 200", 3, report ({ 200 }), false, nothing },
        { "status 101", 1, report ({ 4, 101, 7 }), true,
          [&] (auto& c, auto&, auto&)
          { return mirror (93) == MainTraitement::clampParameterValue (93, 7) && c.parametersChanged(); } },
        { "status 122", 1, report ({ 4, 122, 2 }), true,
          [&] (auto&, auto&, auto&) { return mirror (93) == MainTraitement::clampParameterValue (93, 2); } },
        { "Lumo status 101", 3, report ({ 4, 101, 7 }), true, [&] (auto&, auto&, auto&) { return mirror (93) == -1; } },
        { "status 116", 1, report ({ 4, 116, 1 }), true,
          [&] (auto&, auto&, auto&) { return mirror (96) == MainTraitement::clampParameterValue (96, 1); } },
        { "status 119", 1, report ({ 4, 119, 9 }), true, [] (auto& c, auto&, auto&) { return c.deviceSolo() == 9; } },
        { "status 120", 6, report ({ 4, 120, 4 }), true,
          [] (auto& c, auto&, auto&) { return c.deviceEditChannel() == 4; } },
        { "Lumo status 120", 4, report ({ 4, 120, 4 }), true,
          [] (auto& c, auto&, auto&) { return c.deviceEditChannel() == 0; } },
        { "status 121", 1, report ({ 4, 121 }), true,
          [] (auto&, auto&, auto& s) { return s.transfer().takeBurstAbort(); } },
        { "unknown status", 3, report ({ 4, 77 }), true, nothing },
        { "status 113", 1, report ({ 4, 113 }), false,
          [] (auto&, auto&, auto& s)
          {
              // The row starts with a busy transfer that awaits ready. On the RX status 113 ends
              // the wait without making the transfer ready, and the transfer itself stays busy; on
              // the Lumo, in the next row, it ends the transfer.
              const auto& t = s.transfer();
              return ! t.isAwaitingReady() && ! t.isReady() && ! t.isStartPending() && t.isBusy();
          } },
        { "Lumo status 113", 3, report ({ 4, 113 }), false,
          [] (auto&, auto&, auto& s) { return ! s.transfer().isBusy(); } },
        { "status 112", 1, report ({ 4, 112 }), true,
          [] (auto&, auto&, auto& s) { return ! s.transfer().isAwaitingReady() && s.transfer().isReady(); } },
        { "Lumo status 112", 4, report ({ 4, 112 }), false,
          [] (auto&, auto&, auto& s) { return s.transfer().isReady(); } },
        { "RX operation state 1/3", 1, report ({ 8, 1, 3 }), true,
          [] (auto&, auto& r, auto&) { return r.mOperationDone.load(); } },
        { "RX operation state 1/5", 1, report ({ 8, 1, 5, 3, 4 }), true,
          [] (auto&, auto& r, auto&) { return ! r.mOperationDone && r.mProgress == 0.0; } },
        { "Lumo progress", 3, report ({ 8, 1, 5, 3, 4 }), true,
          [] (auto&, auto& r, auto&) { return r.mProgress == 0.75; } },
        { "RX counts 0, 0", 1, report ({ 7, 0, 0 }), true,
          [] (auto& c, auto& r, auto&)
          { return c.memoryTableReceived (0) && c.memoryTableReceived (1) && r.mTableReceivedTime[1] > 0; } },
        { "RX counts 3, 0", 1, report ({ 7, 3, 0 }), true,
          [] (auto& c, auto&, auto&) { return ! c.memoryTableReceived (0); } },
        { "Lumo counts", 3, report ({ 7, 0, 0 }), true,
          [] (auto& c, auto& r, auto&) { return ! c.memoryTableReceived (0) && r.mTableReceivedTime[0] == 0; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        useFamily (c.type);
        controller().resetDeviceData();
        // Set again after the reset, so that the row's type and firmware hold whatever
        // resetDeviceData does to them.
        useFamily (c.type);
        decoder.mOperationDone = false;
        decoder.mProgress = 0.0;
        for (auto& t : decoder.mTableReceivedTime)
            t = 0;
        // Status 120 is judged against this 0: the RX row must move it to 4, the Lumo row must
        // leave it.
        controller().setDeviceEditChannel (0);
        startTransfer (5);
        // The rows for status 112 and 113 need a transfer that waits for the device; without this
        // call there would be no wait for them to end.
        sender->transfer().awaitReady();
        // Drops an acknowledgement left from before, so that the result of decode belongs to this
        // report alone.
        sender->takeAcknowledgement();

        EXPECT_EQ (decode (c.r), c.acknowledged);
        EXPECT_TRUE (c.changed (controller(), decoder, *sender));
    }
}

TEST_F (InputDecoding, OperationAndTableStatusesPostTheirActionMessages)
{
    useFamily (3);
    controller().setMemoryTableReceived (2, false);
    decoder.mOperationDone = false;
    // Gives status 13 a running transfer to end; without one the check on isBusy below would prove
    // nothing.
    startTransfer (5);
    EXPECT_TRUE (decode (report ({ 4, 13 })));
    EXPECT_TRUE (decoder.mOperationDone.load());
    EXPECT_FALSE (sender->transfer().isBusy());

    // Status 13 has just set this flag; it is cleared to show that a table status sets it too.
    decoder.mOperationDone = false;
    EXPECT_TRUE (decode (report ({ 4, 16, 2 })));
    EXPECT_TRUE (controller().memoryTableReceived (2));
    EXPECT_TRUE (decoder.mOperationDone.load()); // a single Lumo table ends an operation
    EXPECT_GT (decoder.mTableReceivedTime[2].load(), 0);
    // The time is noted for the table named in the report, not for its neighbour.
    EXPECT_EQ (decoder.mTableReceivedTime[3].load(), 0);

    // Value 7 marks the tables 0 to 4 as received in one go, yet posts a single message.
    EXPECT_TRUE (decode (report ({ 4, 16, 7 })));
    for (int t = 0; t < 5; ++t)
        EXPECT_TRUE (controller().memoryTableReceived (t)) << t;

    // Action messages are delivered later by the message loop, so it is pumped until three have
    // come or 5 seconds have passed. They are one for status 13 and one for each of the two table
    // reports.
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return actions.messages.size() >= 3; }, 5000));
    EXPECT_EQ (actions.messages, juce::StringArray ({ "CommandFinOperation", "CommandFinFat", "CommandFinFat" }));
}

TEST_F (InputDecoding, StatusTransferReadyIsNotAcknowledgedDuringAnRXImageBlock)
{
    useFamily (1);
    // The rows for status 112 above use kind 5 and call awaitReady first. Here the kinds are 1 and
    // 2 and nothing awaits ready, so the status is neither acknowledged nor remembered.
    for (int kind : { 1, 2 })
    {
        startTransfer (kind);
        EXPECT_FALSE (decode (report ({ 4, 112 })));
        EXPECT_FALSE (sender->transfer().isReady()); // not awaited: nothing changes
    }
}

TEST_F (InputDecoding, IdentificationStoresTheDeviceAndAsksForItsState)
{
    struct IdCase
    {
        int type, mode;
        bool acknowledged;
        std::vector<std::vector<uint8_t>> queued;
    };
    // The follow-up requests depend on the mode: in mode 2 the RX is asked for seven things and
    // the Lumo for the first four of them, in mode 1 nothing is queued. The acknowledgement
    // depends on the family alone.
    const IdCase cases[] = {
        { 1, 2, false, { { 8, 7 }, { 9 }, { 10 }, { 11 }, { 22 }, { 23 }, { 24 } } },
        { 6, 1, false, {} },
        { 3, 2, true, { { 8, 7 }, { 9 }, { 10 }, { 11 } } },
        { 4, 1, true, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.type);
        useFamily (c.type);
        sender->takeQueuedMessages();
        // Bytes 1 to 6 are mode, id byte 2, id byte 3, firmware major, firmware minor and type;
        // the 77 sits at byte 15.
        EXPECT_EQ (decode (report ({ 11, c.mode, 21, 22, 2, 29, c.type, 0, 0, 0, 0, 0, 0, 0, 0, 77 })), c.acknowledged);
        auto& m = controller();
        EXPECT_EQ (m.deviceMode(), c.mode);
        EXPECT_EQ (m.firmwareVersionMajor(), 2);
        EXPECT_EQ (m.firmwareVersionMinor(), 29);
        EXPECT_EQ (m.deviceIdByte2(), 21);
        EXPECT_EQ (m.deviceIdByte3(), 22);
        EXPECT_EQ (m.deviceIdByte15(), isRXFamily (c.type) ? 77 : 0);
        EXPECT_TRUE (m.deviceSeen());
        EXPECT_EQ (sender->takeQueuedMessages(), c.queued);
        // Id byte 15 is stored for the RX family alone. Without this reset the 77 of the type 6
        // row would still be there when the type 3 row expects 0.
        m.setDeviceIdByte15 (0);
    }
}

TEST_F (InputDecoding, RXPresetDumpLandsInTheMirrorOrTheStoredTableOnceBothChannelsArrived)
{
    useFamily (1);
    // Three header bytes, then 39 values that alternate between 0 and 1. Base 0 gives 0, 1, 0 and
    // so on, base 1 gives 1, 0, 1, so a mix-up of the two channels shows at every index.
    auto dump = [] (int slot, int channel, int base)
    {
        auto r = report ({ 2, slot, channel });
        for (int i = 0; i < 39; ++i)
            r[(size_t) (3 + i)] = (uint8_t) ((base + i) % 2);
        return r;
    };
    decoder.mPresetReceived = false;
    EXPECT_TRUE (decode (dump (100, 0, 0)));
    // One channel is half a preset, so it is acknowledged but not yet reported as received.
    EXPECT_FALSE (decoder.mPresetReceived.load());
    EXPECT_EQ (controller().deviceMode(), DeviceModeNormal);
    EXPECT_TRUE (decode (dump (100, 1, 1)));
    EXPECT_TRUE (decoder.mPresetReceived.load());
    for (int i = 0; i < 39; ++i)
    {
        EXPECT_EQ (MainTraitement::getParameterMirrorAt (i).value, MainTraitement::clampParameterValue (i, i % 2)) << i;
        // Channel 1 follows the 39 values of channel 0: its value i is at mirror entry 39 + i. The
        // mirror holds clamped values, while mReceivedPresetValues, checked below, holds them as
        // sent.
        EXPECT_EQ (MainTraitement::getParameterMirrorAt (39 + i).value,
                   MainTraitement::clampParameterValue (39 + i, (1 + i) % 2))
            << i;
        EXPECT_EQ (decoder.mReceivedPresetValues[0][(size_t) i].load(), i % 2);
        EXPECT_EQ (decoder.mReceivedPresetValues[1][(size_t) i].load(), (1 + i) % 2);
    }

    const auto mirrorBefore = MainTraitement::getParameterMirrorAt (40).value;
    EXPECT_TRUE (decode (dump (5, 1, 0)));
    // Slot 5 is a stored preset, so its values go to the stored table and not to the mirror. Entry
    // 40 is 39 + 1, the second value of channel 1, and with base 0 that is (0 + 1) % 2 = 1.
    EXPECT_EQ (gStoredPresetValues.get (40).value, 1);
    EXPECT_EQ (MainTraitement::getParameterMirrorAt (40).value, mirrorBefore);
}

TEST_F (InputDecoding, LumoPresetDumpReplacesValuesOutOfRange)
{
    useFamily (3);
    // Values start at byte 2, after code and slot. The additions below are left written out as 2 +
    // index, so that the index matches the one read from mReceivedValues.
    auto dump = report ({ 2, 9 });
    for (int p = 0; p < 35; ++p)
        dump[(size_t) (2 + p)] = 1;
    dump[2 + 1] = 9;  // above 7
    dump[2 + 8] = 3;  // cabinet slot
    dump[2 + 9] = 2;  // impulse of bank 0
    dump[2 + 34] = 1; // arcade

    // Without a cabinet or an impulse on the device, the simulation is switched off.
    EXPECT_TRUE (decode (dump));
    // A value out of range is replaced by one that suits its entry, not always by the nearest
    // limit: the 9 becomes 4, although 7 is allowed.
    EXPECT_EQ (decoder.mReceivedValues[1].load(), 4);
    EXPECT_EQ (decoder.mReceivedValues[8].load(), 0);
    EXPECT_EQ (decoder.mReceivedValues[9].load(), 0);
    EXPECT_EQ (decoder.mReceivedValues[6].load(), 0);
    // Value 34 also goes to the arcade table, under the slot of the dump, 9.
    EXPECT_EQ (controller().presetArcade (9), 1);
    EXPECT_TRUE (decoder.mPresetReceived.load());

    // The same dump is decoded again with other counts. Cabinet 3 is now within range and is kept,
    // and entry 6, forced to 0 before, keeps the 1 that was sent.
    controller().setLumoCabinetCount (3);
    controller().setNumUserImpulses (0, 1);
    EXPECT_TRUE (decode (dump));
    EXPECT_EQ (decoder.mReceivedValues[8].load(), 3);
    EXPECT_EQ (decoder.mReceivedValues[9].load(), 0); // only one impulse in bank 0
    EXPECT_EQ (decoder.mReceivedValues[6].load(), 1);
}

// Slot 128 is the current sound: the dump is kept, only the arcade table (128
// entries) has no place for it.
TEST_F (InputDecoding, LumoDumpOfTheCurrentSoundIsKeptWithoutAnArcadeEntry)
{
    useFamily (3);
    // All flags start at 0 while the dump carries arcade value 1, so a write to any slot would
    // show in the loop at the end.
    for (int slot = 0; slot < MemoryTables::presetSlots; ++slot)
        controller().setPresetArcade (slot, 0);
    auto dump = report ({ 2, 128 });
    for (int p = 0; p < 35; ++p)
        dump[(size_t) (2 + p)] = 1;
    decoder.mPresetReceived = false;
    EXPECT_TRUE (decode (dump));
    EXPECT_TRUE (decoder.mPresetReceived.load());
    EXPECT_EQ (decoder.mReceivedValues[1].load(), 1);
    EXPECT_EQ (decoder.mReceivedValues[34].load(), 1);
    for (auto& a : controller().presetArcadeFlags())
        EXPECT_EQ (a.load(), 0);
}

TEST_F (InputDecoding, PresetNamesFollowTheFamilyAndFirmwareLayout)
{
    // Here first is the byte where the text starts, length the most characters kept, last the
    // index of the name that ends the dump, and arcade whether byte 2 is a flag instead of text.
    struct NameCase
    {
        int type, major, minor;
        int first, length, last;
        bool arcade;
    };
    const NameCase cases[] = {
        { 1, 3, 20, 2, 13, 99, false },
        { 3, 2, 28, 2, 12, 99, false },
        { 4, 2, 29, 2, 32, 127, false },
        { 3, 3, 11, 3, 32, 127, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.type) + " " + juce::String (c.major) + "." + juce::String (c.minor));
        useFamily (c.type, c.major, c.minor);
        auto named = [&] (int index, const char* text)
        {
            // Byte 2 is set to 1 as the arcade flag. Where the text starts at byte 2 it is
            // overwritten by the first letter, and the arcade entry must stay 0.
            auto r = report ({ 3, index, 1 });
            for (int i = 0; i < 40 && text[i] != 0; ++i)
                r[(size_t) (c.first + i)] = (uint8_t) text[i];
            return r;
        };
        // With 36 characters it is longer than the longest layout, so each row has to cut it: 13
        // gives "ABCDEFGHIJKLM", 32 ends with "Z012345".
        const char* longName = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
        decoder.mAllNamesReceived = false;
        controller().setPresetNamesComplete (false);
        controller().setPresetArcade (4, 0);

        EXPECT_TRUE (decode (named (4, longName)));
        EXPECT_EQ (controller().getPresetName (4), juce::String (longName).substring (0, c.length));
        EXPECT_EQ (controller().presetArcade (4), c.arcade ? 1 : 0);
        EXPECT_TRUE (controller().presetNamesChanged());

        // The last name completes the dump, on the Lumo only when preset 0 has a name.
        controller().setPresetName (0, {});
        decode (named (c.last, "LAST"));
        // Preset 0 has just lost its name, so here the RX is complete and the Lumo is not. The
        // Lumo gets there once preset 0 is named and the last name comes again.
        EXPECT_EQ (decoder.mAllNamesReceived.load(), isRXFamily (c.type));
        decode (named (0, "FIRST"));
        decode (named (c.last, "LAST"));
        EXPECT_TRUE (decoder.mAllNamesReceived.load());
        EXPECT_TRUE (controller().presetNamesComplete());
    }
}

// A Lumo dump whose preset 0 has no name waits for a dump that names it, then
// counts as complete all the same; a request for names meanwhile (or a new
// link) leaves it to the next dump.
TEST_F (InputDecoding, AnUnnamedFirstPresetCompletesTheNamesOnceItsWaitIsOver)
{
    useFamily (3, 3, 20);
    const auto wait = (juce::uint32) USBThreadR::unnamedFirstPresetWaitMs;
    // Index 127 ends the dump in this firmware's layout; the text starts at byte 3, after the
    // arcade flag.
    auto last = report ({ InPresetName, 127, 0 });
    last[3] = 'Z';
    struct Row
    {
        const char* what;
        bool askedAgain, completes;
    };
    for (const auto& row : { Row { "the wait ends", false, true }, Row { "names asked again", true, false } })
    {
        SCOPED_TRACE (row.what);
        controller().setPresetName (0, {});
        controller().setPresetNamesComplete (false);
        decoder.mAllNamesReceived = false;
        // The decoder starts its wait somewhere between the two readings. Hence before + wait - 1
        // is surely too early and after + wait surely late enough, however long decode takes.
        const auto before = juce::Time::getMillisecondCounter();
        decode (last);
        const auto after = juce::Time::getMillisecondCounter();
        decoder.completeNamesAfterWait (before + wait - 1);
        EXPECT_FALSE (decoder.mAllNamesReceived.load());
        // With the wait cancelled, even a time past its end must not complete the names.
        if (row.askedAgain)
            decoder.cancelNamesWait();
        decoder.completeNamesAfterWait (after + wait);
        EXPECT_EQ (decoder.mAllNamesReceived.load(), row.completes);
        EXPECT_EQ (controller().presetNamesComplete(), row.completes);
        // Once only.
        decoder.mAllNamesReceived = false;
        decoder.completeNamesAfterWait (after + 2 * wait);
        EXPECT_FALSE (decoder.mAllNamesReceived.load());
    }
}

TEST_F (InputDecoding, NamesAreLatin1TextUpToTheFirstZero)
{
    useFamily (1);
    EXPECT_TRUE (decode (report ({ 3, 7, 'C', 0xE9, 'L', 0xC9, 0, 'X' })));
    // The bytes 0xE9 and 0xC9 are single Latin-1 characters and become two UTF-8 bytes each; the X
    // behind the zero is not part of the name.
    EXPECT_EQ (controller().getPresetName (7), juce::String::fromUTF8 ("C\xc3\xa9L\xc3\x89"));

    // Cabinet names of status 15: RX by channel, Lumo alone.
    auto cabinet = report ({ 4, 15, 0, 1 });
    // Fills bytes 4 to 61 without a zero, so the name has its full 58 characters.
    for (int i = 0; i < 58; ++i)
        cabinet[(size_t) (4 + i)] = 'a' + i % 26;
    EXPECT_TRUE (decode (cabinet));
    EXPECT_EQ (decoder.mCabinetNameB.get().length(), 58);
    EXPECT_TRUE (decoder.mCabinetNameA.get().isEmpty());
    useFamily (3);
    // The Lumo sends no channel bytes: its text starts at byte 2, and it goes to a field of its
    // own.
    EXPECT_TRUE (decode (report ({ 4, 15, 'O', 'K' })));
    EXPECT_EQ (decoder.mCabinetName.get(), "OK");
}

TEST_F (InputDecoding, SetupValuesOfEachFamily)
{
    auto r = report ({ 5 });
    // Setup value i is sent in byte i + 1, and byte n holds n + 10, so value 0 is 11 and value 21
    // is 32.
    for (int i = 1; i <= 22; ++i)
        r[(size_t) i] = (uint8_t) (i + 10);
    useFamily (6);
    EXPECT_TRUE (decode (r));
    for (int i = 0; i < 22; ++i)
        EXPECT_EQ (MainTraitement::getSetupValue (i), i + 11) << i;

    // The RX part has filled the table; -1 marks the entries that a Lumo report leaves alone, such
    // as 4 and 6.
    gSetupValues.fill (-1);
    useFamily (4);
    EXPECT_TRUE (decode (r));
    for (int i : { 0, 1, 2, 3, 5 })
        EXPECT_EQ (MainTraitement::getSetupValue (i), i + 11) << i;
    EXPECT_EQ (MainTraitement::getSetupValue (4), -1);
    EXPECT_EQ (MainTraitement::getSetupValue (6), -1);
}

TEST_F (InputDecoding, MemoryChunksFillTheReceiveBufferRecordByRecord)
{
    using namespace MemoryTables;
    useFamily (1);
    auto& c = controller();
    // Taken once and read after each decode, so the checks look at the receive buffer itself and
    // not at the table shown to readers.
    auto* cabinets = c.writableRXCabinetTable().unlockedIncomingRecord (0);
    // Four header bytes, then 60 bytes of data, so chunk n belongs at offset n * 60 of its record.
    auto chunk = [] (int kind, int record, int number, int fill)
    {
        auto r = report ({ 6, kind, record, number });
        for (int i = 4; i < 64; ++i)
            r[(size_t) i] = (uint8_t) fill;
        return r;
    };

    EXPECT_TRUE (decode (chunk (0, 49, 3, 0x33)));
    auto* record = cabinets + 49 * cabinetRecordSize;
    // Chunk 3 starts at 3 * 60 = 180. The check covers 37 of its 60 bytes, up to 216, and the byte
    // before it must be untouched.
    for (int i = 180; i < 217; ++i)
        EXPECT_EQ (record[i], 0x33) << i;
    EXPECT_EQ (record[179], 0);

    // An empty-slot chunk copies nothing and clears the record's header bytes.
    EXPECT_TRUE (decode (chunk (0, 2, 0, 0x44)));
    EXPECT_TRUE (decode (chunk (0, 2, 1, 0x44)));
    EXPECT_TRUE (decode (chunk (0, 2, 0, 255)));
    record = cabinets + 2 * cabinetRecordSize;
    EXPECT_EQ (record[0], 0x44);
    // The clearing goes beyond chunk 0, which covers bytes 0 to 59. That is why chunk 1 was sent
    // as well: byte 65 still holding 0x44 shows where the clearing stops.
    for (int i = 5; i <= 64; ++i)
        EXPECT_EQ (record[i], 0) << i;
    EXPECT_EQ (record[65], 0x44);

    // Impulse records: two chunks, the rest dropped; kind 5 is ignored but acknowledged.
    auto* impulses = c.writableUserImpulseTable().unlockedIncomingRecord (0);
    EXPECT_TRUE (decode (chunk (4, 127, 1, 0x55)));
    EXPECT_TRUE (decode (chunk (4, 127, 2, 0x66)));
    // Kind 4 belongs to the fourth impulse bank, hence the three banks skipped. Record 127 is the
    // last one, and its second chunk covers bytes 60 to 95.
    record = impulses + 3 * userImpulseBankBytes + 127 * userImpulseRecordSize;
    EXPECT_EQ (record[60], 0x55);
    EXPECT_EQ (record[95], 0x55);
    EXPECT_TRUE (decode (chunk (5, 0, 0, 0x77)));
}

TEST_F (InputDecoding, ReportsWithAnIndexOutOfRangeAreDroppedUnwritten)
{
    using namespace MemoryTables;
    auto& c = controller();
    // Shown table and receive buffer of each memory table.
    auto both = [] (const auto& table) { return std::make_pair (*table.snapshot(), table.incomingCopy()); };
    // Taken by value before any report, so that the comparison at the end sees a change in either
    // the shown table or the receive buffer.
    const auto cabinetsBefore = both (c.rxCabinetTable());
    const auto lumoBefore = both (c.lumoCabinetTable());
    const auto impulsesBefore = both (c.userImpulseTable());

    struct Drop
    {
        const char* what;
        int type;
        USBReport r;
        // What the device asks to be acknowledged is, even when nothing is applied
        // (a device waiting for it would stall); an RX identification never is.
        bool acknowledged;
    };
    // Several rows sit just past a limit: cabinet record 49 and impulse record 127 are accepted in
    // the test above, 50 and 128 are not. Tables 5 and 6 lie between the real ones, 0 to 4, and
    // the value 7 that means all of them.
    const Drop drops[] = {
        { "name index 129", 1, report ({ 3, 129, 'X' }), true },
        { "RX dump channel 2", 1, report ({ 2, 100, 2, 5, 5, 5 }), true },
        { "memory kind 6", 1, report ({ 6, 6, 0, 0, 1 }), true },
        { "RX cabinet record 50", 1, report ({ 6, 0, 50, 0, 1 }), true },
        { "Lumo cabinet record 32", 3, report ({ 6, 0, 32, 0, 1 }), true },
        { "impulse record 128", 4, report ({ 6, 1, 128, 0, 1 }), true },
        { "table 5", 1, report ({ 4, 16, 5 }), true },
        { "table 6", 3, report ({ 4, 16, 6 }), true },
        { "Lumo progress over 0", 3, report ({ 8, 1, 5, 3, 0 }), true },
        { "device type 0", 1, report ({ 11, 2, 0, 0, 3, 20, 0 }), false },
        { "device type 40", 3, report ({ 11, 2, 0, 0, 3, 20, 40 }), true },
    };
    for (const auto& d : drops)
    {
        SCOPED_TRACE (d.what);
        useFamily (d.type);
        // The values set here are ones the reports would change if applied: the RX dump carries
        // 5s, the identifications carry mode 2, and the progress of 0.5 would be replaced by a
        // division by 0.
        gParameterMirror.fill (-1, false);
        c.setDeviceMode (0);
        decoder.mPresetReceived = false;
        decoder.mProgress = 0.5;
        sender->takeQueuedMessages();

        EXPECT_EQ (decode (d.r), d.acknowledged);
        // An unknown type refuses the whole identification: type and mode both stay, and no
        // requests are queued.
        EXPECT_EQ (c.deviceType(), d.type);
        EXPECT_EQ (c.deviceMode(), 0);
        EXPECT_FALSE (decoder.mPresetReceived.load());
        EXPECT_EQ (decoder.mProgress.load(), 0.5);
        EXPECT_EQ (MainTraitement::getParameterMirrorAt (0).value, -1);
        EXPECT_TRUE (sender->takeQueuedMessages().empty());
        for (auto& t : decoder.mTableReceivedTime)
            EXPECT_EQ (t.load(), 0);
        for (int t = 0; t < MemoryTables::numTables; ++t)
            EXPECT_FALSE (c.memoryTableReceived (t));
    }
    // Compared once after all rows, since a stray write from any of them would still be there.
    EXPECT_TRUE (both (c.rxCabinetTable()) == cabinetsBefore);
    EXPECT_TRUE (both (c.lumoCabinetTable()) == lumoBefore);
    EXPECT_TRUE (both (c.userImpulseTable()) == impulsesBefore);
    EXPECT_TRUE (c.getPresetName (128).isEmpty());
}
