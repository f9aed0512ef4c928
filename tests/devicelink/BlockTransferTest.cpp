/*
 * Sends blocks to a simulated USB device, then checks both the raw reports and what the device
 * stored. The stepped tests build a device with rig(), start a transfer on the sender and call
 * pass() or runUntilIdle(), so the test thread decides when reports go out. The device keeps a
 * record per transfer with image, frame count and error text, and the assertions read those
 * records. One test feeds hand-made header reports straight to SimulatedTransfer, and the last one
 * uploads through a SimulatedLink with its threads running.
 */
#include <gtest/gtest.h>

#include "base/DeviceWaits.h"
#include "controller/DeviceImages.h"
#include "controller/MainTraitement.h"
#include "devicelink/LinkThreads.h"
#include "devicelink/USBThreadR.h"
#include "model/USBProtocol.h"
#include "online/OnlineThreads.h"
#include "support/ControllerFixture.h"
#include "support/ImpulseFixtures.h"
#include "support/LinkTestSupport.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"
#include "support/TransferLink.h"

using namespace rx310test;

namespace
{
// Makes a block in which byte i is (i * 7 + 3) mod 256, so 3, 10, 17 and so on. The values repeat
// only after 256 bytes, and bytes 60 apart differ by 164, so a lost, doubled or swapped
// neighbouring frame changes the image.
std::vector<uint8_t> pattern (int size)
{
    std::vector<uint8_t> v ((size_t) size);
    for (int i = 0; i < size; ++i)
        v[(size_t) i] = (uint8_t) (i * 7 + 3);
    return v;
}

std::vector<uint8_t> bytesOf (const juce::MemoryBlock& block)
{
    const auto* p = static_cast<const uint8_t*> (block.getData());
    return { p, p + block.getSize() };
}

// Filters by the range of report codes and keeps the order of arrival. The tests rely on that
// order: header reports first, then data frames, then the poll, so an index such as headers +
// frames - 1 finds the last frame.
std::vector<USBReport> transferReports (const SimulatedDevice& device)
{
    std::vector<USBReport> out;
    for (const auto& r : device.received())
        if (r[0] >= ReportTransferHeader && r[0] <= ReportTransferPoll)
            out.push_back (r);
    return out;
}

// SetUp() leaves the sender, device and platform null, so rig() has to run before send() or any
// use of mDevice.
class BlockTransfer : public ControllerFixture
{
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        controller();
    }
    // Takes things down from the user to the used: the sender goes before the device it sends to,
    // and the platform after both. The controller's device state is reset before the base class
    // does its own clean-up.
    void TearDown() override
    {
        mSender.reset();
        mDevice.reset();
        mPlatform.reset();
        resetControllerDeviceState();
        ControllerFixture::TearDown();
    }

    // A device of the config, and a send thread stepped by the test.
    SteppedSendThread& rig (SimulatedDevice::Config config)
    {
        // rig() may run several times in one test. The reference it returned before is dead from
        // here on, so a caller must fetch a new one for each table row.
        mSender.reset();
        mPlatform.reset(); // the old scope would clear the new platform
        mPlatform = std::make_unique<ScopedSimulatedPlatform>();
        mDevice = std::make_shared<SimulatedDevice> (config);
        // These images go to chosen slots, wherever a packed table would put them.
        mDevice->useInsertingSlotWrites (false);
        (*mPlatform)->add (mDevice);
        // The controller gets the same type and serial as the device, so both sides agree on which
        // unit is connected.
        controller().setDeviceType (config.type);
        controller().setSerialNumber (config.serial);
        mSender = std::make_unique<SteppedSendThread> (mDevice);
        return *mSender;
    }

    // Queues the block and steps the sender on the calling thread until it is idle. True means
    // that the transfer was accepted and came to rest, not that the device stored the image: a
    // damaged block returns true as well, so the outcome has to be read from mDevice->transfers().
    bool send (int kind, const std::vector<uint8_t>& block, int headerA, int headerB, const juce::String& name = "X")
    {
        return mSender->sendMemoryBlock (kind, juce::MemoryBlock (block.data(), block.size()), headerA, headerB, name)
               && mSender->runUntilIdle();
    }

    std::unique_ptr<ScopedSimulatedPlatform> mPlatform;
    std::shared_ptr<SimulatedDevice> mDevice;
    std::unique_ptr<SteppedSendThread> mSender;
};
} // namespace

// The first header report spends bytes 0 to 8 on code, number, kind, size and the two header
// values, which leaves 55 of its 64 bytes for the block; later ones spend three and carry up to
// 61. Data frames carry 60. For 2787 bytes of kind 6 the header takes 55 + 40 = 95, the remaining
// 2692 need 45 frames, and the last one holds 2692 - 44 * 60 = 52.
TEST_F (BlockTransfer, HeaderAndFrameLayoutOfEachKind)
{
    struct Case
    {
        SimulatedDevice::Config config;
        int kind, size;
        std::vector<int> headerCarried; // block bytes per header report
        // When the rest divides evenly the last frame is full, not empty: 16235 - 95 = 16140 makes
        // exactly 269 frames, the last with 60 bytes.
        int frames, lastFrameBytes;
    };
    const Case cases[] = {
        { SimulatedDevice::lumo(), 6, 2787, { 55, 40 }, 45, 52 },
        { SimulatedDevice::rx310(), 6, 16235, { 55, 40 }, 269, 60 },
        { SimulatedDevice::lumo(), 5, 12184, { 55, 61, 61, 39 }, 200, 28 },
        { SimulatedDevice::lumo(), 4, 100, { 19 }, 2, 21 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.size);
        rig (c.config);
        const auto block = pattern (c.size);
        send (c.kind, block, 1, 7);

        const auto reports = transferReports (*mDevice);
        const auto headers = c.headerCarried.size();
        ASSERT_GE (reports.size(), headers);
        // The size travels high byte first: 2787 arrives as 0, 0, 10, 227.
        EXPECT_EQ ((int) reports[0][3] << 24 | reports[0][4] << 16 | reports[0][5] << 8 | reports[0][6], c.size);
        EXPECT_EQ (reports[0][7], 1);
        EXPECT_EQ (reports[0][8], 7);
        size_t carried = 0;
        for (size_t h = 0; h < headers; ++h)
        {
            EXPECT_EQ (reports[h][0], ReportTransferHeader);
            EXPECT_EQ (reports[h][1], h);
            EXPECT_EQ (reports[h][2], c.kind) << "header report " << h; // every one names the kind
            const int at = h == 0 ? 9 : 3;
            EXPECT_TRUE (std::equal (block.begin() + (long) carried,
                                     block.begin() + (long) carried + c.headerCarried[h], reports[h].begin() + at));
            // Nothing of the report before it after its own bytes.
            EXPECT_TRUE (std::all_of (reports[h].begin() + at + c.headerCarried[h], reports[h].end(),
                                      [] (uint8_t x) { return x == 0; }))
                << "header report " << h;
            carried += (size_t) c.headerCarried[h];
        }
        // An ASSERT and not an EXPECT, because the indexing below would run past the end of the
        // vector if frames were lacking.
        ASSERT_GE (reports.size(), headers + (size_t) c.frames);
        const auto& last = reports[headers + (size_t) c.frames - 1];
        EXPECT_EQ (last[0], ReportTransferData);
        // Byte 0 is the code and bytes 1 to 60 are the payload. With 52 bytes in the last frame,
        // bytes 53 to 60 must be zero and not leftovers of the frame before.
        EXPECT_TRUE (
            std::all_of (last.begin() + 1 + c.lastFrameBytes, last.begin() + 61, [] (uint8_t b) { return b == 0; }));
        EXPECT_EQ (reports[headers][1], block[carried]); // the first frame follows the header bytes
        // The poll after the last frame is its code alone.
        for (auto r = reports.begin() + (long) (headers + (size_t) c.frames); r != reports.end(); ++r)
            if ((*r)[0] == ReportTransferPoll)
                EXPECT_TRUE (std::all_of (r->begin() + 1, r->end(), [] (uint8_t x) { return x == 0; }));

        const auto records = mDevice->transfers();
        ASSERT_EQ (records.size(), 1u);
        EXPECT_TRUE (records[0].complete) << records[0].error; // the device took the header (not the pattern image)
        EXPECT_EQ (records[0].image, block);
        EXPECT_EQ (records[0].frames, c.frames);
    }
}

// The simulated device takes a header only as the layout has it, as a unit
// may: a report out of it refuses the transfer, which then stores nothing
// and answers nothing, and the next transfer is taken as usual.
TEST (SimulatedDeviceHeaders, AHeaderReportOutOfItsLayoutRefusesTheTransfer)
{
    struct Case
    {
        const char* what;
        bool rx;
        // A report of -1 matches no header report, so that row goes through unchanged.
        int kind, size, report, byte, value; // header report `report` gets `value` at `byte`
        const char* error;                   // empty: taken
    };
    const Case cases[] = {
        { "kind 5 as laid out", true, 5, 71976, -1, 0, 0, "" },
        { "kind 5, byte 2 left 0", true, 5, 71976, 1, 2, 0, "header report 1: byte 2 is 0, not the kind 5" },
        { "kind 5, third report names kind 6", false, 5, 12184, 3, 2, 6,
          "header report 3: byte 2 is 6, not the kind 5" },
        { "kind 6, byte 2 left 0", false, 6, 2787, 1, 2, 0, "header report 1: byte 2 is 0, not the kind 6" },
        { "kind 5, a number skipped", false, 5, 12184, 2, 1, 3, "header report 2: byte 1 is 3" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Reports are handed straight to the device's side of a transfer, so a header can be wrong
        // in one chosen byte.
        SimulatedTransfer device (c.rx);
        const auto block = pattern (c.size);
        const int headerBytes = usb::blockHeaderSize (c.kind);
        std::vector<USBReport> replies;
        // The header as the layout has it, one report changed.
        for (int t = 0, carried = 0; carried < headerBytes; ++t)
        {
            // Zeroed in each round, so the bytes behind a short last piece are zero.
            USBReport r {};
            r[0] = ReportTransferHeader;
            r[1] = (uint8_t) t;
            r[2] = (uint8_t) c.kind;
            const int at = t == 0 ? 9 : 3;
            if (t == 0)
            {
                // High byte first: 71976 becomes 0, 1, 25, 40.
                for (int k = 0; k < 4; ++k)
                    r[(size_t) (3 + k)] = (uint8_t) (c.size >> (24 - 8 * k));
                r[7] = 6; // the current sound
            }
            // With room for 55 bytes in the first report and 61 in later ones, the 216 header
            // bytes of kind 5 are cut into 55, 61, 61 and 39.
            const int n = juce::jmin (usb::reportSize - at, headerBytes - carried);
            std::copy (block.begin() + carried, block.begin() + carried + n, r.begin() + at);
            carried += n;
            // Applied after the layout is filled in, so the chosen value replaces the regular one.
            if (t == c.report)
                r[(size_t) c.byte] = (uint8_t) c.value;
            // The loop goes on after a refused report. The remaining header reports and the data
            // frame below must neither open a second record nor draw an answer.
            device.onReport (r, replies);
        }
        USBReport frame {};
        frame[0] = ReportTransferData;
        std::copy (block.begin() + headerBytes, block.begin() + headerBytes + 60, frame.begin() + 1);
        device.onReport (frame, replies);

        ASSERT_EQ (device.records().size(), 1u);
        const auto& record = device.records()[0];
        EXPECT_EQ (record.error, c.error);
        if (*c.error == 0)
        {
            // Only one frame was sent, so the comparison covers the header bytes and the 60 bytes
            // after them, not the whole block.
            EXPECT_EQ (std::vector<uint8_t> (record.image.begin(), record.image.begin() + headerBytes + 60),
                       std::vector<uint8_t> (block.begin(), block.begin() + headerBytes + 60));
            EXPECT_FALSE (replies.empty());
            continue;
        }
        EXPECT_TRUE (replies.empty()); // not even a ready
        EXPECT_EQ (record.frames, 0);
        EXPECT_TRUE (device.applied().empty());

        // The next transfer starts from its own first header.
        USBReport header {};
        // Byte 1 stays 0, which numbers this as a first header, and byte 6 is the low byte of the
        // size, 19. One such report is enough to be answered with a ready.
        header[0] = ReportTransferHeader;
        header[2] = usb::BlockFirmwareFile;
        header[6] = 19;
        device.onReport (header, replies);
        ASSERT_EQ (device.records().size(), 2u);
        EXPECT_EQ (device.records()[1].error, "");
        ASSERT_EQ (replies.size(), 1u);
        EXPECT_EQ (replies[0][1], StatusTransferReady);
    }
}

TEST_F (BlockTransfer, EveryImageRoundTripsThroughTheDeviceByteForByte)
{
    auto& c = controller();
    const auto wav = dataHome().getChildFile ("tone.wav");
    writeAudioFile (wav, decayingTone (4000, 0.02, 0.003), 48000.0, 24);
    const auto decoded = makeDecodedPackage ("Green 4x12");

    struct Case
    {
        const char* what;
        SimulatedDevice::Config config;
        // For kind 6 headerA counts from one: 2 and 17 end up in impulseRecord (1, 17). For kind 5
        // a headerA of 0 addresses the slot given in headerB, while 6 addresses the current
        // cabinet.
        int kind, headerA, headerB;
        std::function<bool (juce::MemoryBlock&)> build;
        // The frame after which the device breaks off a burst, once; -1 leaves the transfer
        // undisturbed.
        int abortAfter;
    };
    const Case cases[] = {
        { "Lumo impulse", SimulatedDevice::lumo(), 6, 2, 17,
          [&] (auto& image) { return c.buildUserImpulseImage (false, wav.getFullPathName(), "Tone", image); }, -1 },
        { "RX impulse", SimulatedDevice::rx310(), 6, 1, 4,
          [&] (auto& image) { return c.buildUserImpulseImage (true, wav.getFullPathName(), "Tone", image); }, -1 },
        { "Lumo current cabinet", SimulatedDevice::lumo(), 5, 6, 0,
          [&] (auto& image) { return MainTraitement::buildLumoCurrentCabinetImage (decoded, image, 2, 1); }, -1 },
        { "RX current cabinet", SimulatedDevice::rx310(), 5, 6, 105,
          [&] (auto& image) { return MainTraitement::buildRXCurrentCabinetImage (decoded, image, 3, 1); }, -1 },
        { "Lumo slot cabinet", SimulatedDevice::lumo(), 5, 0, 9,
          [&] (auto& image) { return MainTraitement::buildLumoCabinetSlotImage (decoded, image); }, -1 },
        { "RX slot cabinet with a burst abort", SimulatedDevice::rx310(), 5, 0, 12,
          [&] (auto& image)
          {
              // Works on a copy, since decoded is const and shared with other rows.
              image = decoded;
              return MainTraitement::refreshRXCabinetSums (image);
          },
          5000 },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.what);
        auto& sender = rig (k.config);
        mDevice->abortBurstAfterFrame (k.abortAfter);
        juce::MemoryBlock image;
        ASSERT_TRUE (k.build (image));
        ASSERT_TRUE (send (k.kind, bytesOf (image), k.headerA, k.headerB));
        EXPECT_FALSE (sender.transfer().hasFailed());

        const auto records = mDevice->transfers();
        ASSERT_EQ (records.size(), 1u);
        EXPECT_TRUE (records[0].complete);
        EXPECT_EQ (records[0].error, "");
        EXPECT_EQ (records[0].image, bytesOf (image));
        // The image compared above is whole even in the row with an abort, so the sender has to
        // carry the block through after a broken burst.
        EXPECT_EQ (records[0].aborts, k.abortAfter > 0 ? 1 : 0);

        const auto header =
            std::vector<uint8_t> (records[0].image.begin(), records[0].image.begin() + (k.kind == 5 ? 216 : 95));
        // A stored slot is a leading byte 1 followed by the header bytes of the block: 1 + 216 =
        // 217 bytes for a cabinet, 1 + 95 = 96 for an impulse.
        auto record = header;
        record.insert (record.begin(), 1);
        if (k.kind == 6)
            EXPECT_EQ (mDevice->impulseRecord (k.headerA - 1, k.headerB), record);
        else if (k.headerA == 0)
            EXPECT_EQ (mDevice->cabinetRecord (k.headerB), record);
        else
            EXPECT_EQ (mDevice->currentCabinetImage(), bytesOf (image));
    }
}

// Counts how many frames a single ready releases. Both devices get the same 16235 bytes, hence 269
// frames, so a different count can only come from the device type.
TEST_F (BlockTransfer, RXBurstSendsTheRestOfTheBlockAfterOneReadyAndLumoOneFramePerReady)
{
    for (auto config : { SimulatedDevice::rx310(), SimulatedDevice::lumo() })
    {
        auto& sender = rig (config);
        // Answers are applied only when the test says so, to count them.
        mDevice->setReportObserver (nullptr);
        // Built by hand and applied straight to the sender, in place of an answer from the device.
        USBReport ready {};
        ready[0] = InStatus;
        ready[1] = StatusTransferReady;
        ASSERT_TRUE (sender.sendMemoryBlock (6, juce::MemoryBlock (pattern (16235).data(), 16235), 1, 0, "B"));
        sender.pass(); // header
        EXPECT_TRUE (sender.transfer().isAwaitingReady());
        applyTransferStatus (ready, sender, config.type);
        sender.pass(); // frame 0 (RX: and the burst)
        // The header of this block takes two reports, 55 + 40 bytes, which are taken off the
        // count.
        const int framesAfterOneReady = (int) transferReports (*mDevice).size() - 2;
        if (isRXFamily (config.type))
        {
            EXPECT_EQ (framesAfterOneReady, 269 + 1); // frames 0..268, then one poll
            EXPECT_EQ (transferReports (*mDevice).back()[0], ReportTransferPoll);
            // After the burst the frame index is -2, which is no frame's number, and a further
            // ready must not start the block again.
            EXPECT_EQ (sender.frameIndex(), -2);
            // Later readies send nothing.
            applyTransferStatus (ready, sender, config.type);
            sender.pass();
            EXPECT_EQ ((int) transferReports (*mDevice).size() - 2, 270);
        }
        else
        {
            EXPECT_EQ (framesAfterOneReady, 1);
            EXPECT_LT (sender.getSendProgress(), 1.0f);
        }
        // On the Lumo 268 of the 269 frames are still to come, so the transfer is dropped here and
        // not run to its end.
        sender.reset();
    }
}

TEST_F (BlockTransfer, CorruptedFrameIsDetectedAndNothingIsApplied)
{
    auto& sender = rig (SimulatedDevice::lumo());
    juce::MemoryBlock image;
    ASSERT_TRUE (MainTraitement::buildLumoCabinetSlotImage (makeDecodedPackage ("Bad"), image));
    mDevice->corruptTransferFrame (100);
    EXPECT_TRUE (send (5, bytesOf (image), 0, 4));
    const auto records = mDevice->transfers();
    ASSERT_EQ (records.size(), 1u);
    EXPECT_TRUE (records[0].error.startsWith ("trailer of block")) << records[0].error;
    // Slots count from zero and their default names from one, so an untouched slot 4 reads CABINET
    // 5 and not the name of the package sent.
    EXPECT_EQ (mDevice->cabinetName (4), "CABINET 5"); // the slot keeps what it held
    EXPECT_FALSE (sender.transfer().isBusy());
}

TEST_F (BlockTransfer, SilentDeviceEndsTheTransferAfterTheWatchdogTime)
{
    LogCapture log;
    auto& sender = rig (SimulatedDevice::rx310());
    mDevice->setTransferAnswers (false);
    // Shortens both waits so that the watchdog ends the transfer on the real clock, well within
    // the 5000 passes below, each of which sleeps for at least a millisecond.
    sender.transfer().setBounds (200, 200);
    ASSERT_TRUE (sender.sendMemoryBlock (6, juce::MemoryBlock (pattern (2787).data(), 2787), 5, 0, "Slow"));
    for (int i = 0; i < 5000 && sender.transfer().isBusy(); ++i)
    {
        sender.pass();
        juce::Thread::sleep (1);
    }
    EXPECT_FALSE (sender.transfer().isBusy());
    EXPECT_TRUE (sender.transfer().hasFailed());
    EXPECT_TRUE (log.contains ("Block transfer ended: the device stopped answering"));
    // A new transfer may start at once.
    EXPECT_TRUE (sender.sendMemoryBlock (6, juce::MemoryBlock (pattern (2787).data(), 2787), 5, 0, "Again"));
    // Starting a transfer clears the failure left by the one before it.
    EXPECT_FALSE (sender.transfer().hasFailed());
}

// After its last frame an RX device writes a large image into its memory
// before it reports the end. The watchdog measures the device's silence, not
// the time since the last frame, and bounds the end status on its own. The
// end of a firmware part whose last frame the device answered is the device's
// own to report: only its silence ends the wait.
TEST_F (BlockTransfer, WatchdogWaitsForADeviceThatKeepsReportingAndFailsOneThatStopped)
{
    struct Case
    {
        const char* what;
        int kind;
        bool reporting;      // the device sends a report every second meanwhile
        int endAfterSeconds; // when it reports the end (-1: never)
        int failsAtSecond;   // -1: the transfer ends well
        const char* logLine;
    };
    // The failing rows expect the second after the limit, because a wait that has just reached its
    // limit still counts as in time.
    const int silence = devicewaits::transferSilenceMs / 1000;
    const int endBound = devicewaits::transferEndMs / 1000;
    const char* const noEnd = "Block transfer ended: the device did not report the end";
    // The rows that end after 30 s rely on a longer end limit: with transferEndMs at 20000 the
    // first one would fail at second 21.
    const Case cases[] = {
        { "reporting, end after 30 s", 5, true, 30, -1, "" },
        { "silent after the last frame", 5, false, -1, silence + 1,
          "Block transfer ended: the device stopped answering" },
        { "reporting, never ending", 5, true, -1, endBound + 1, noEnd },
        { "firmware part, reporting, end after 30 s", usb::BlockFirmwarePart2, true, 30, -1, "" },
        { "firmware part, reporting, never ending", usb::BlockFirmwarePart2, true, -1, -1, "" },
        { "firmware part, silent after the last frame", usb::BlockFirmwarePart2, false, -1, silence + 1,
          "Block transfer ended: the device stopped answering" },
    };
    auto package = makeDecodedPackage ("Large 4x12");
    ASSERT_TRUE (MainTraitement::refreshRXCabinetSums (package));
    const auto image = bytesOf (package);
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.what);
        LogCapture log;
        auto& sender = rig (SimulatedDevice::rx310());
        // A clock in milliseconds that the test advances by hand, so long waits pass without any
        // sleeping.
        juce::int64 now = 1000000;
        sender.transfer().setClock ([&now] { return now; });
        // The device takes the frames but keeps the end status back, which holds the sender in the
        // state after its last frame.
        mDevice->holdTransferEnd (true);
        // Kind 5 gets a real cabinet image with fresh sums, because its record must end without an
        // error. The firmware rows make do with 130 bytes of pattern.
        ASSERT_TRUE (
            sender.sendBlock (k.kind, k.kind == 5 ? std::vector<uint8_t> (image) : pattern (130), 0, 12, "Big"));
        // Steps until the last frame is in, with a limit so that a stuck transfer fails the test
        // and does not hang it. The check for an empty list comes first, as back() on an empty
        // vector is undefined.
        for (int i = 0; i < 100 && (mDevice->transfers().empty() || ! mDevice->transfers().back().complete); ++i)
            sender.pass();
        ASSERT_TRUE (mDevice->transfers().back().complete);

        int failedAt = -1;
        // Runs five seconds past the end limit, so the row that should stay busy is seen to
        // outlive it.
        for (int second = 1; second <= endBound + 5 && sender.transfer().isBusy(); ++second)
        {
            now += 1000;
            if (k.reporting)
                mDevice->pushInputReport (report ({ InSetupValues }));
            if (second == k.endAfterSeconds)
                mDevice->holdTransferEnd (false);
            // Answers are drained before the pass, so the sender has heard this second's report by
            // the time the watchdog looks at the clock.
            sender.drainAnswers();
            sender.pass();
            if (sender.transfer().hasFailed() && failedAt < 0)
                failedAt = second;
        }
        // Only a device that reports without ever ending keeps it busy.
        EXPECT_EQ (sender.transfer().isBusy(), k.endAfterSeconds < 0 && k.failsAtSecond < 0);
        EXPECT_EQ (failedAt, k.failsAtSecond);
        if (k.failsAtSecond > 0)
            EXPECT_TRUE (log.contains (k.logLine));
        else
            EXPECT_EQ (mDevice->transfers().back().error, "");
        // The clock holds a reference to now, which ends with this row, while the sender lives on
        // in the fixture until the next rig().
        sender.transfer().setClock (nullptr);
    }
}

// While frames remain only the device's ready moves a transfer: levels that
// keep coming do not keep a refused transfer busy, and a device that takes
// every frame slowly but within the bound gets the whole block.
TEST_F (BlockTransfer, WatchdogFailsATransferWithoutReadiesWhateverElseTheDeviceSends)
{
    struct Case
    {
        const char* what;
        bool answering;      // the device takes the header and the frames
        int secondsPerReady; // how long each of its readies takes
        int failsAtSecond;   // -1: delivered
    };
    const int bound = devicewaits::transferReadyMs / 1000;
    const Case cases[] = {
        { "header refused, levels every second", false, 0, bound + 1 },
        { "every frame slowly, within the bound", true, bound - 1, -1 },
    };
    juce::MemoryBlock image;
    ASSERT_TRUE (MainTraitement::buildLumoCabinetSlotImage (makeDecodedPackage ("Slow Box"), image));
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.what);
        LogCapture log;
        auto& sender = rig (SimulatedDevice::lumo());
        juce::int64 now = 1000000;
        sender.transfer().setClock ([&now] { return now; });
        // Answers stay queued until drainAnswers() is called, so the test sets the pace of the
        // readies.
        sender.holdAnswers (true);
        mDevice->setTransferAnswers (k.answering);
        ASSERT_TRUE (sender.sendMemoryBlock (5, image, 0, 4, "Slow Box"));

        sender.pass(); // the header
        // One ready per data report: the slow row needs the whole image's worth of them.
        const int readies = (int) image.getSize() / usb::dataFrameBytes + 2;
        // An upper limit with room to spare. A block of 12184 bytes in frames of 60 counts as 203
        // + 2 = 205 readies, although 216 of its bytes travel in the header and only 200 frames
        // follow; two more bounds are added on top.
        const int lastSecond = readies * juce::jmax (1, k.secondsPerReady) + 2 * bound;
        int failedAt = -1;
        for (int second = 1; second <= lastSecond && sender.transfer().isBusy(); ++second)
        {
            // A second of the device's time: its levels, and its readies when they are due.
            now += 1000;
            // The comparison with 0 comes first because it also keeps the remainder from dividing
            // by zero. At 4 seconds per ready, for instance, answers would be drained at seconds
            // 4, 8 and 12.
            if (k.secondsPerReady == 0 || second % k.secondsPerReady == 0)
            {
                // In the refused row this is all that arrives, and it must not extend the wait for
                // a ready.
                mDevice->pushInputReport (report ({ InSetupValues }));
                sender.drainAnswers();
            }
            else
                sender.transfer().deviceAlive(); // levels; the ready is still held back
            sender.pass();
            if (sender.transfer().hasFailed() && failedAt < 0)
                failedAt = second;
        }
        sender.transfer().setClock (nullptr);
        EXPECT_FALSE (sender.transfer().isBusy());
        EXPECT_EQ (failedAt, k.failsAtSecond);
        if (k.failsAtSecond > 0)
            EXPECT_TRUE (log.contains ("Block transfer ended: the device stopped taking frames"));
        else
        {
            ASSERT_EQ (mDevice->transfers().size(), 1u);
            EXPECT_TRUE (mDevice->transfers()[0].complete);
            EXPECT_EQ (mDevice->transfers()[0].error, "");
        }
    }
}

// Firmware parts have a header of their own: the size stands in bytes 2 to 5, one byte earlier
// than in kinds 4 to 6, and no block bytes ride along, so all 130 go out in frames of 60, 60 and
// 10.
TEST_F (BlockTransfer, FirmwarePartsCarryTheModelFieldsAndReachFullProgress)
{
    struct Case
    {
        SimulatedDevice::Config config;
        juce::String name;
        std::vector<int> bytes6to8;
        int nameAt;
    };
    // The RX configuration with nothing but the type changed, so a different header layout stems
    // from the type alone.
    auto zendra = SimulatedDevice::rx310();
    zendra.type = DeviceTypeZendra;
    // In the zendra rows v1_23 in the name becomes 1 and 23 at bytes 6 and 7, or 0 and 0 without
    // it; the 9 given as headerB follows at byte 8 and the name at byte 9. On the RX the 9 stands
    // at byte 6 and the name starts at byte 7, so its two letters fill bytes 7 and 8.
    const Case cases[] = {
        { zendra, "Brevion_Zendra_v1_23", { 1, 23, 9 }, 9 },
        { zendra, "Brevion_Zendra", { 0, 0, 9 }, 9 },
        { SimulatedDevice::rx310(), "RX", { 9, 'R', 'X' }, 7 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& sender = rig (c.config);
        // Cleared first, so that the 1.0 read at the end comes from this transfer.
        sender.setSendProgress (0.0f);
        ASSERT_TRUE (sender.sendBlock (1, pattern (130), 0, 9, c.name));
        ASSERT_TRUE (sender.runUntilIdle());
        const auto reports = transferReports (*mDevice);
        ASSERT_EQ (reports.size(), 1u + 3u + 1u); // header, 60 + 60 + 10 bytes, poll
        const auto& h = reports[0];
        EXPECT_EQ (std::vector<int> ({ h[0], h[1], h[2], h[3], h[4], h[5] }),
                   std::vector<int> ({ 110, 1, 0, 0, 0, 130 }));
        EXPECT_EQ (std::vector<int> ({ h[6], h[7], h[8] }), c.bytes6to8);
        // The name is cut to 10 characters and a shorter one is filled up with zeros: RX takes two
        // bytes and leaves eight at zero.
        const auto shortName = c.name.substring (0, 10);
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ (h[(size_t) (c.nameAt + i)], i < shortName.length() ? shortName[i] : 0);
        EXPECT_EQ (sender.getSendProgress(), 1.0f);
        EXPECT_EQ (mDevice->transfers()[0].image, pattern (130));
    }
}

// The uploads through the running link threads, the receive thread decoding
// the device's answers.
TEST_F (BlockTransfer, UploadsReachTheDeviceThroughTheRunningLink)
{
    auto& c = controller();
    const auto qrl = writeComputerCabinet ("Blue 2x12");
    // Listing runs on a thread of its own, so the test waits both for the one cabinet to appear
    // and for the thread to end before it uploads from that file.
    onlineThreads().cxrList.startListing();
    ASSERT_TRUE (pumpUntil (
        [] { return onlineThreads().cxrList.getNumCabinets() == 1 && ! onlineThreads().cxrList.isThreadRunning(); },
        10000));
    const auto wav = dataHome().getChildFile ("ir.wav");
    writeAudioFile (wav, decayingTone (3000, 0.03, 0.002), 96000.0, 16);

    for (auto config : { SimulatedDevice::lumo(), SimulatedDevice::rx310() })
    {
        // Made anew for each device type and destroyed at the end of the round, so no transfer or
        // record carries over.
        SimulatedLink link (config);
        link.device().useInsertingSlotWrites (false); // uploads to chosen slots
        link.start();
        ASSERT_TRUE (link.waitLinked());
        // The upload calls hand the block to the link's threads, so each transfer is waited out
        // before the device's records are read.
        auto waitIdle = [&] { return pumpUntil ([&] { return ! MainTraitement::isTransferBusy(); }, 20000); };
        const auto& device = link.device();

        if (isLumoFamily (config.type))
        {
            ASSERT_TRUE (c.sendLumoCabinetToSlot (qrl, 0, 3, "Blue"));
            ASSERT_TRUE (waitIdle());
            EXPECT_EQ (device.cabinetRecord (3).size(), 217u);
            // The slot bears the cabinet's own name, not the Blue passed to the call.
            EXPECT_EQ (link.device().cabinetName (3), "Blue 2x12");
            // The 2 in this call counts from one and shows up as index 1 in the record read below.
            ASSERT_TRUE (c.sendLumoUserImpulse (6, wav.getFullPathName(), 2, 5, "Room", false));
            ASSERT_TRUE (waitIdle());
            EXPECT_EQ (device.impulseRecord (1, 5).size(), 96u);
        }
        else
        {
            // As the current cabinet whatever slot was given.
            ASSERT_TRUE (c.sendRXCabinetToSlot (5, qrl, 0, 7, "Blue", true));
            ASSERT_TRUE (waitIdle());
            const auto records = device.transfers();
            ASSERT_EQ (records.size(), 1u);
            EXPECT_EQ (std::vector<int> ({ records[0].headerA, records[0].headerB }), std::vector<int> ({ 6, 105 }));
            EXPECT_EQ (device.currentCabinetImage().size(), (size_t) DeviceImages::rxCurrentCabinetImageSize);
            ASSERT_TRUE (c.sendRXUserImpulse (6, wav.getFullPathName(), 5, 0, "ir", true));
            ASSERT_TRUE (waitIdle());
            // The impulse goes out with 106 in this field, where the current cabinet had 105.
            EXPECT_EQ (device.transfers().back().headerB, 106);
            EXPECT_EQ (device.currentImpulseImage().size(), (size_t) DeviceImages::rxImpulseImageSize);
        }
        // Looks over the whole round once more, so a refused report or a transfer error shows even
        // when sizes and names came out right.
        for (const auto& r : device.transfers())
            EXPECT_EQ (r.error, "");
        EXPECT_EQ (device.refusedReports().joinIntoString ("; "), "");
    }
    // The list is reached through onlineThreads() and is not a member of the fixture, so the
    // cabinet listed by this test is taken out here.
    onlineThreads().cxrList.clearCabinetList();
}
