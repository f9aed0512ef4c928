#include <gtest/gtest.h>

#include "app/BrevionRemoteApplication.h"
#include "controller/MainTraitement.h"
#include "devicelink/LinkThreads.h"
#include "devicelink/USBThread.h"
#include "devicelink/USBThreadR.h"
#include "model/LumoParameters.h"
#include "support/ControllerFixture.h"
#include "support/DecoderTestSupport.h"
#include "support/LinkTestSupport.h"
#include "support/LogCapture.h"
#include "support/SimulatedDevice.h"
#include "support/TestEnvironment.h"

#include <algorithm>
#include <atomic>
#include <iostream>
#include <set>

using rx310test::countLinkStarts;
using rx310test::SimulatedDevice;

namespace
{
// The program's timers find, link and follow simulated devices.
class LinkSupervision : public rx310test::ControllerFixture
{
protected:
    // The controller goes before the shutdown: its timers rebuild links, so one still running
    // could start threads again afterwards.
    void TearDown() override
    {
        MainTraitement::deleteInstance(); // stops the link threads with it
        linkthreads::shutdown();
        ControllerFixture::TearDown();
    }

    // Adding the device makes it visible to enumeration. The returned pointer lets a test script
    // the device and read what it was sent. A test that runs several rows removes each row's
    // device at the end, or the next scan would list both.
    std::shared_ptr<SimulatedDevice> plug (SimulatedDevice::Config config)
    {
        auto device = std::make_shared<SimulatedDevice> (std::move (config));
        platform->add (device);
        return device;
    }

    // The condition the pump loops wait for. Tables are counted from 0, and callers pass 2 for the
    // RX family and 5 for the others. It checks one setup value and no parameter, so those may
    // still be on their way when it first answers true.
    bool everythingReceived (int tables)
    {
        auto& c = controller();
        // Fetched anew at each poll, because a rebuilt link has another receive thread and there
        // may be none between two links.
        auto* receiver = linkthreads::currentReceiveThread();
        if (receiver == nullptr || ! receiver->mAllNamesReceived || ! c.presetNamesComplete())
            return false;
        for (int t = 0; t < tables; ++t)
            if (! c.memoryTableReceived (t))
                return false;
        // A setup value of zero or more counts as received. The link itself is asked too, since
        // received data alone does not show that the link still stands.
        return MainTraitement::getSetupValue (0) >= 0 && MainTraitement::isLinkUp();
    }

    // Compares without waiting, so everythingReceived has to have answered true before. The family
    // and the firmware version choose the name length, the number of slots and the tables looked
    // at.
    void expectControllerMatches (SimulatedDevice& device)
    {
        using namespace MemoryTables;
        auto& c = controller();
        const auto& config = device.config();
        const bool rx = isRXFamily (config.type);
        EXPECT_EQ (c.serialNumber(), config.serial);
        EXPECT_EQ (c.deviceType(), config.type);
        EXPECT_EQ (c.deviceMode(), DeviceModeNormal);
        EXPECT_EQ ((int) c.firmwareVersionMajor(), config.firmwareMajor);
        EXPECT_EQ ((int) c.firmwareVersionMinor(), config.firmwareMinor);
        EXPECT_EQ ((int) c.deviceIdByte2(), config.idByte2);

        // Names in the layout of the family and firmware, arcade flags where the firmware has them.
        const bool below229 = config.firmwareMajor < 2 || (config.firmwareMajor == 2 && config.firmwareMinor < 29);
        // 3.11 is the first firmware expected to have arcade flags: 3.10 and 2.28 give false, 3.11
        // and 4.0 give true, and the RX family gives false whatever its version.
        const bool arcade =
            ! rx && (config.firmwareMajor > 3 || (config.firmwareMajor == 3 && config.firmwareMinor >= 11));
        // RX names are cut to 13 characters over slots 0 to 99. Other devices have 12 characters
        // over the same slots below 2.29, and 32 characters over slots 0 to 127 from 2.29 on.
        const int length = rx ? 13 : (below229 ? 12 : 32);
        const int last = (rx || below229) ? 99 : 127;
        for (int i = 0; i <= last; ++i)
        {
            EXPECT_EQ (c.getPresetName (i), device.presetName (i).substring (0, length)) << i;
            // Groups as (arcade && flag) ? 1 : 0, so on firmware without arcade flags a slot
            // flagged in the device is still expected to read 0.
            EXPECT_EQ (c.presetArcade (i), arcade && device.presetArcade (i) ? 1 : 0) << i;
        }

        // The memory tables, as the device holds them.
        const int slots = device.cabinetSlots();
        // Both snapshots stay in locals because the cabinets pointer below points into one of them
        // and does not keep it alive.
        const auto rxCabinets = c.rxCabinetTable().snapshot();
        const auto lumoCabinets = c.lumoCabinetTable().snapshot();
        const auto* cabinets = rx ? rxCabinets->data() : lumoCabinets->data();
        for (int s = 0; s < slots; ++s)
        {
            const auto expected = device.cabinetRecord (s);
            const auto* record = cabinets + s * cabinetRecordSize;
            // A first byte of 0 marks an empty slot in the device. Only that byte is compared
            // then, and the rest of the record may hold anything.
            if (expected[0] == 0)
                EXPECT_EQ (record[0], 0) << s;
            else
                EXPECT_TRUE (std::equal (expected.begin(), expected.end(), record)) << "cabinet " << s;
        }
        const auto impulses = c.userImpulseTable().snapshot();
        // RX devices have one bank of 50 impulses, the others four banks of 128. The bank stride
        // is the same for both, so record 5 of bank 2 starts at 2 * userImpulseBankBytes + 5 *
        // userImpulseRecordSize.
        for (int bank = 0; bank < (rx ? 1 : 4); ++bank)
            for (int s = 0; s < (rx ? 50 : 128); ++s)
            {
                const auto expected = device.impulseRecord (bank, s);
                const auto* record = impulses->data() + bank * userImpulseBankBytes + s * userImpulseRecordSize;
                // Looser than for the cabinets: where the device's slot is empty, the controller's
                // first byte may be anything but 1.
                if (expected[0] == 0)
                    EXPECT_NE (record[0], 1) << bank << " " << s;
                else
                    EXPECT_TRUE (std::equal (expected.begin(), expected.end(), record))
                        << "impulse " << bank << " " << s;
            }

        // Setup values and the current sound.
        for (int i : rx ? std::vector<int> { 0, 1, 5, 21 } : std::vector<int> { 0, 1, 2, 3, 5 })
            EXPECT_EQ (MainTraitement::getSetupValue (i), device.setupValue (i)) << i;
        // The mirror holds clamped values, so the device's raw value goes through the same clamp
        // first. Otherwise a value out of range in the device could not match.
        for (int i = 0; i < (rx ? 78 : 50); ++i)
            EXPECT_EQ (MainTraitement::getParameterMirrorAt (i).value,
                       MainTraitement::clampParameterValue (i, device.parameter (i)))
                << i;
    }

    // As a member it exists before SetUp and is destroyed after TearDown, so the simulated
    // platform outlasts the link threads that use it.
    rx310test::ScopedSimulatedPlatform platform;
};
} // namespace

// Each row is a whole run: plug, start, receive, compare, turn a knob, take everything down. The
// rows share one test body, so anything a row leaves behind would reach the next one.
TEST_F (LinkSupervision, EachFamilyIsFoundLinkedIdentifiedAndMirrored)
{
    struct Family
    {
        const char* what;
        SimulatedDevice::Config config;
    };
    auto zendra = SimulatedDevice::rx310 ("00066066");
    zendra.type = DeviceTypeZendra;
    // The two firmware versions sit on the limits of the layouts: 2.28 is the last with short
    // names, 3.11 the first with arcade flags.
    auto lumoOld = SimulatedDevice::lumo ("00033033", DeviceTypeLumo);
    lumoOld.firmwareMajor = 2;
    lumoOld.firmwareMinor = 28;
    auto kvd = SimulatedDevice::lumo ("00044044", DeviceTypeKVD);
    kvd.firmwareMajor = 3;
    kvd.firmwareMinor = 11;
    auto rx = SimulatedDevice::rx310();
    // Two different values, so that mixing up the two identification bytes would show.
    rx.idByte2 = 7;
    rx.idByte15 = 9;
    const Family families[] = {
        { "RX-310", rx },
        { "Zendra", zendra },
        { "Lumo 2.28", lumoOld },
        { "K.V.D. 3.11", kvd },
    };

    for (const auto& f : families)
    {
        SCOPED_TRACE (f.what);
        auto device = plug (f.config);
        // Cut at 12 characters this ends right after the last E of the second word, at 13 after
        // the space, and at 32 it stays whole. The accented letters take two bytes each, so a cut
        // counted in bytes would fall elsewhere. The literal is split because E is a hex digit and
        // would be taken into the \x89 escape before it.
        device->setPresetName (3, juce::String::fromUTF8 ("CR\xc3\x88ME BR\xc3\x9bL\xc3\x89"
                                                          "E AND MORE WORDS"));
        device->setPresetArcade (2, true);
        device->setCabinetName (7, "CABINET EIGHT");
        // The RX family has only bank 0. Bank 2 on the others makes the comparison depend on the
        // bank offset as well as on the slot.
        device->setImpulseName (isRXFamily (f.config.type) ? 0 : 2, 5, "IMPULSE SIX");

        // Started only after the device has its names and flags, so the first read of the link
        // already finds them.
        controller().start();
        const int tables = isRXFamily (f.config.type) ? 2 : 5;
        // JUCE timers fire from the message loop, so the test has to pump it rather than sleep.
        // The 20000 ms is an upper limit, not a fixed wait.
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return everythingReceived (tables); }, 20000));
        // Gives the setup values and parameters that everythingReceived does not look at time to
        // arrive before the comparison.
        rx310test::pumpFor (100);
        expectControllerMatches (*device);
        EXPECT_EQ (controller().deviceIdByte15(), isRXFamily (f.config.type) ? f.config.idByte15 : 0);
        // Enumeration lists every device as an RX-310: the identified model's list is rebuilt.
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return controller().factoryPresetsType() == f.config.type; }, 3000));
        // Zendra has 51 embedded presets, Lumo and K.V.D. 128 each, and the RX-310 none.
        EXPECT_EQ (controller().factoryPresets().size(),
                   f.config.type == DeviceTypeRX310 ? 0 : (f.config.type == DeviceTypeZendra ? 51 : 128));

        // A knob turned on the device reaches the mirror.
        const int knob = 4, value = MainTraitement::getParameterMirrorAt (knob).value == 1 ? 2 : 1;
        // The value differs from what the mirror holds (2 if it holds 1, otherwise 1), so the wait
        // below cannot be met by the old value.
        device->turnKnob (knob, value);
        EXPECT_TRUE (rx310test::pumpUntil (
            [&] {
                return MainTraitement::getParameterMirrorAt (knob).value
                       == MainTraitement::clampParameterValue (knob, value);
            }));

        MainTraitement::deleteInstance();
        linkthreads::shutdown();
        platform->remove (device);
        // Put back to false for the next row: while it is true the watch timer breaks the link, as
        // QuittingStopsTheWatchAndBreaksTheLink checks.
        gApplicationQuitting = false;
    }
}

TEST_F (LinkSupervision, LaunchArgumentSelectsItsDeviceWithItsType)
{
    auto rx = plug (SimulatedDevice::rx310 ("00011111"));
    auto lumo = plug (SimulatedDevice::lumo ("00054321", DeviceTypeLumo));
    controller().start();
    // The fields between the # signs are the launch mode 1, the serial, the device type and the
    // launch value 42. The checks that follow run before any pumping, so the argument has to take
    // effect at once and not through the device's identification.
    BrevionRemoteApplication::applyLaunchArgument ("1#00054321#3#42");
    EXPECT_EQ (controller().launchMode(), 1);
    EXPECT_EQ (controller().launchValue(), 42);
    EXPECT_EQ (controller().factoryPresetsType(), DeviceTypeLumo);

    ASSERT_TRUE (rx310test::pumpUntil ([&] { return everythingReceived (5); }, 20000));
    expectControllerMatches (*lumo);
    // The RX device must not have been linked even for a moment, so its received reports are
    // searched for a link start rather than only looking at the final selection.
    EXPECT_EQ (countLinkStarts (rx->received()), 0);
}

// Enumeration lists a Lumo as an RX-310, so its identification is read as one.
// On a busy machine the answers to what the identification asks for are already
// queued behind it: they must be read as the identified Lumo's.
TEST_F (LinkSupervision, ReportsQueuedBehindTheIdentificationAreReadAsTheIdentifiedModel)
{
    auto device = plug (SimulatedDevice::lumo ("00054321", DeviceTypeLumo));
    // The hook below is stored in the device. Capturing the shared pointer there would make the
    // device own itself and never be freed.
    auto* raw = device.get();
    // Written in the read hook, which runs on the reading thread, and read by the test's own
    // thread, hence atomic.
    std::atomic<bool> held { false }, answersQueued { false };
    // The reader stalls after the identification until the tables have been asked for.
    device->setBeforeRead (
        [&, raw]
        {
            auto* c = MainTraitement::getInstance();
            // The type turns from the listed RX-310 to Lumo once the identification has been
            // decoded, so the first read that gets past this test is the one right after it. The
            // held flag makes the stall happen once.
            if (held || c == nullptr || c->deviceType() != DeviceTypeLumo)
                return;
            held = true;
            // Blocks the reader for up to five seconds, until a request to read all memory areas
            // is among the reports sent. A timeout leaves answersQueued false, and the check
            // further down fails: the order under test was then not produced.
            answersQueued = raw->waitForReports (
                [] (const std::vector<USBReport>& sent)
                {
                    return std::any_of (sent.begin(), sent.end(),
                                        [] (const USBReport& r) {
                                            return r[0] == ReportCommand && r[1] == MsgReadMemory
                                                   && r[2] == usb::memoryAreaAll;
                                        });
                },
                5000);
        });
    controller().start();
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return everythingReceived (5); }, 20000));
    EXPECT_TRUE (answersQueued);
    expectControllerMatches (*device);
    // The hook refers to locals of this test, and the link goes on reading until TearDown, so it
    // is taken out before they go.
    device->setBeforeRead (nullptr);
}

TEST_F (LinkSupervision, UnpluggedDeviceIsLinkedAgainWhenBackAndForgottenWhenNot)
{
    auto device = plug (SimulatedDevice::rx310());
    controller().start();
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return everythingReceived (2); }, 20000));

    device->unplug();
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return ! MainTraitement::isLinkUp(); }, 5000));
    device->replug();
    // Two link starts are asked for as well, since data kept from the first link could satisfy
    // everythingReceived without a new one.
    ASSERT_TRUE (rx310test::pumpUntil (
        [&] { return countLinkStarts (device->received()) >= 2 && everythingReceived (2); }, 20000));
    expectControllerMatches (*device);

    device->unplug();
    // Left unplugged this time: after a while the device is not only lost but dropped from the
    // selection and from the list.
    EXPECT_TRUE (rx310test::pumpUntil ([&] { return controller().deviceType() == DeviceTypeNone; }, 20000));
    EXPECT_EQ (controller().numDevices(), 0);
}

// A unit that takes the place of one gone is linked once, by the link's
// rearm: a value sent once it shows reaches it (a first link the rearm then
// rebuilt dropped what was queued on it).
TEST_F (LinkSupervision, AUnitTakingALostOnesPlaceIsLinkedOnceAndKeepsWhatIsSent)
{
    auto first = plug (SimulatedDevice::rx310 ("00011112"));
    auto second = plug (SimulatedDevice::lumo ("00054322", DeviceTypeLumo));
    auto& c = controller();
    c.start();
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return everythingReceived (2); }, 20000));
    // Makes sure that the first unit is the one linked, or unplugging it would not cause a change
    // of device.
    ASSERT_EQ (c.serialNumber(), first->config().serial);

    first->unplug();
    ASSERT_TRUE (rx310test::pumpUntil (
        [&] { return c.serialNumber() == second->config().serial && ! c.deviceLost() && everythingReceived (5); },
        30000));
    // Takes 22 if the device already holds 21, otherwise 21, so seeing the value in the device
    // proves that it was sent.
    const int value = second->parameter (lumoparam::PwAmpVolume) == 21 ? 22 : 21;
    MainTraitement::sendLumoParameter (lumoparam::PwAmpVolume, value);
    EXPECT_TRUE (rx310test::pumpUntil ([&] { return second->parameter (lumoparam::PwAmpVolume) == value; }, 5000));
    // Exactly one start: a second one would be the rebuild that drops queued values.
    EXPECT_EQ (countLinkStarts (second->received()), 1);
}

TEST_F (LinkSupervision, SilentRXDeviceIsLostButASilentLumoIsNot)
{
    for (auto config : { SimulatedDevice::rx310(), SimulatedDevice::lumo() })
    {
        SCOPED_TRACE (config.type);
        auto device = plug (config);
        controller().start();
        ASSERT_TRUE (
            rx310test::pumpUntil ([&] { return everythingReceived (isRXFamily (config.type) ? 2 : 5); }, 20000));

        // The device stays plugged in and still records what it is sent, so a new link start can
        // be counted during the silence.
        device->setSilent (true);
        // For the Lumo this runs its full eight seconds, since showing that no new link comes
        // needs the whole wait. The RX device ends it at the second start.
        const bool relinked = rx310test::pumpUntil ([&] { return countLinkStarts (device->received()) >= 2; }, 8000);
        EXPECT_EQ (relinked, isRXFamily (config.type));

        MainTraitement::deleteInstance();
        linkthreads::shutdown();
        platform->remove (device);
        gApplicationQuitting = false;
    }
}

// The identification asked while the device was still silent is lost; once the
// device reports again it is asked again until it identifies itself.
TEST_F (LinkSupervision, RXDeviceBackFromSilenceIsAskedToIdentifyAgain)
{
    auto device = plug (SimulatedDevice::rx310());
    controller().start();
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return everythingReceived (2); }, 20000));

    device->setSilent (true);
    // The rebuilt link takes the device for one in its update mode until it identifies.
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return countLinkStarts (device->received()) >= 2; }, 8000));
    // Waited for so that the normal mode checked below cannot be the one left over from the first
    // link.
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return controller().deviceMode() == DeviceModeUpdate; }, 2000));
    device->setSilent (false);
    EXPECT_TRUE (rx310test::pumpUntil ([&] { return controller().deviceMode() == DeviceModeNormal; }, 6000));
    EXPECT_TRUE (MainTraitement::isLinkUp());
}

// A device that refuses every write for about ten seconds, under the program's
// own timers, which rebuild the link over and over meanwhile: the pause between
// link attempts keeps growing across the rebuilds, the log tells the whole run
// once with its count, and the link is back soon after the device takes writes.
TEST_F (LinkSupervision, WritesRefusedForTenSecondsBackOffAcrossRebuildsAndRecover)
{
    auto device = plug (SimulatedDevice::lumo());
    controller().start();
    // After the start, which puts the program's own log file in place.
    rx310test::LogCapture log;
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return everythingReceived (5); }, 20000));
    // Baseline for the handle count printed below, which then covers only the handles opened after
    // this point.
    const int opensBefore = device->opensSoFar();

    std::atomic<juce::uint32> firstGoodWrite { 0 };
    std::atomic<bool> refusing { true };
    // Keeps the time of the first report the device takes after the refusal ends. The exchange
    // succeeds only while the stored value is 0, so later reports leave it alone, and reports seen
    // while refusing is still true are not counted.
    device->setReportObserver (
        [&] (const USBReport&)
        {
            juce::uint32 none = 0;
            if (! refusing)
                firstGoodWrite.compare_exchange_strong (none, juce::Time::getMillisecondCounter());
        });
    device->setWriteFailure (true);
    // Gives the link something to write, and the refusal of this write begins the run.
    MainTraitement::getUSBThread (false)->sendParameter (2, 9);
    // Each link attempt is one refused write; at most one a second after the
    // first second, thirteen of them take about ten seconds.
    constexpr int attempts = 13;
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return (int) device->refusedWrites().size() >= attempts; }, 30000));
    // Cleared before the device takes writes again, so the first accepted report cannot slip past
    // the observer.
    refusing = false;
    device->setWriteFailure (false);
    const auto cleared = juce::Time::getMillisecondCounter();
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return MainTraitement::isLinkUp() && firstGoodWrite != 0; }, 10000));
    const auto linkedAgain = juce::Time::getMillisecondCounter();
    // The observer refers to locals of this test, so it is removed once its time has been taken.
    device->setReportObserver (nullptr);
    // The send thread tells the run once its write has come back, a moment
    // after the device took it.
    const auto runTold = [&]
    {
        for (const auto& line : log.lines())
            if (line.contains ("Device Set Report"))
                return true;
        return false;
    };
    EXPECT_TRUE (rx310test::pumpUntil (runTold, 5000));

    const auto refused = device->refusedWrites();
    // The list cannot be empty here, as at least thirteen refusals were waited for.
    const auto first = refused.front();
    // Starts above any gap this test can see, so the first one that qualifies replaces it.
    int shortestGapAfterFirstSecond = 1 << 30;
    // A gap counts only if it begins a second or more after the first refusal. With refusals at 0,
    // 500, 1100 and 2100 ms, the gaps of 500 and 600 are passed over and the 1000 that begins at
    // 1100 is kept.
    for (size_t k = 1; k < refused.size(); ++k)
        if (refused[k - 1] - first >= 1000)
            shortestGapAfterFirstSecond = juce::jmin (shortestGapAfterFirstSecond, (int) (refused[k] - refused[k - 1]));
    const int failingMs = (int) (refused.back() - first);
    // Can be slightly negative: the device may take a write between the end of the refusal and the
    // reading of cleared. A write at 1000 with cleared at 1002 gives -2, which the upper bound
    // below accepts.
    const int firstGoodAfterClearMs = (int) (firstGoodWrite - cleared);
    // Counts from the later of the two times, so a write taken just before cleared was read does
    // not lengthen the result.
    const int linkUpAfterFirstGoodMs = (int) (linkedAgain - juce::jmax (firstGoodWrite.load(), cleared));
    juce::StringArray runLines;
    for (const auto& line : log.lines())
        if (line.contains ("Device Set Report"))
            runLines.add (line);
    std::cout << "refused link attempts " << refused.size() << " over " << failingMs << " ms, shortest gap after the"
              << " first second " << shortestGapAfterFirstSecond << " ms, handles opened "
              << device->opensSoFar() - opensBefore << ", first good write " << firstGoodAfterClearMs
              << " ms after the device took writes again, link up " << linkUpAfterFirstGoodMs
              << " ms after it; log: " << runLines.joinIntoString (" | ") << std::endl;

    EXPECT_GE (failingMs, 9000);
    // The pause is at least a second there; the clock's grain is a few ms.
    EXPECT_GE (shortestGapAfterFirstSecond, 990);
    ASSERT_EQ (runLines.size(), 1) << runLines.joinIntoString ("\n");
    // The count comes from the device's list and not from the constant, as another attempt may be
    // refused before the refusal is lifted. The spaces keep 13 from matching inside 113 or 130.
    EXPECT_TRUE (runLines[0].contains (" " + juce::String ((int) refused.size()) + " ")) << runLines[0];
    // The pause left, and a rebuild's hand-over when one falls there.
    EXPECT_LE (firstGoodAfterClearMs, rx310test::waitBound (2000));
    EXPECT_LE (linkUpAfterFirstGoodMs, rx310test::waitBound (1000));
}

// The link-down rules of the watch timer, on threads that only report a state.
class LinkWatch : public rx310test::ControllerFixture
{
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        // Both factories are set before the first calls for the threads below, which would
        // otherwise create real ones.
        linkthreads::setReceiveFactory ([] { return std::make_unique<rx310test::StandInReceiveThread>(); });
        linkthreads::setSendFactory ([] { return std::make_unique<rx310test::RecordingSendThread>(); });
        auto& c = controller();
        c.setSerialNumber (juce::String ("00012345"));
        c.setDeviceType (DeviceTypeRX310);
        linkthreads::getReceiveThread()->mLinkEnabled = true;
        linkthreads::getSendThread()->mConnected = true;
        ASSERT_TRUE (rx310test::pumpUntil ([] { return MainTraitement::isLinkUp(); }));
    }

    void TearDown() override
    {
        MainTraitement::deleteInstance();
        linkthreads::shutdown();
        linkthreads::setReceiveFactory (nullptr);
        linkthreads::setSendFactory (nullptr);
        ControllerFixture::TearDown();
    }

    // Runs one timer callback on the spot, so its effect can be checked on the next line. It goes
    // through the juce::MultiTimer base, where the callback is public.
    void tick (int timer) { static_cast<juce::MultiTimer&> (controller()).timerCallback (timer); }
};

TEST_F (LinkWatch, ShortDropIsToleratedALongerOneLosesTheDevice)
{
    auto& c = controller();
    // A fresh connect time keeps the rule for silent RX devices out of this test, so only the
    // dropped link can cost the device.
    c.setConnectTime (juce::Time::currentTimeMillis());
    tick (0);
    EXPECT_FALSE (c.deviceLost());

    linkthreads::getSendThread()->mConnected = false;
    // Setting the time back replaces waiting. A drop of 1.5 s is tolerated, 3 s loses the device
    // and 4.5 s is left to the scan, so the two limits lie between these figures.
    c.setLinkUpTime (juce::Time::currentTimeMillis() - 1500);
    tick (0);
    EXPECT_FALSE (c.deviceLost());

    c.setLinkUpTime (juce::Time::currentTimeMillis() - 3000);
    tick (0);
    EXPECT_TRUE (c.deviceLost());
    EXPECT_EQ (c.serialNumber(), "00012345"); // still selected

    // Past the list's threshold the watch leaves the device to the scan.
    c.setDeviceLost (false);
    c.setLinkUpTime (juce::Time::currentTimeMillis() - 4500);
    tick (0);
    EXPECT_FALSE (c.deviceLost());
}

TEST_F (LinkWatch, DropWithoutASerialSelectsTheFirstListedDevice)
{
    auto& c = controller();
    juce::Array<USBDeviceInfo> list;
    list.add ({ 1, "00099999", "Second name", "extra", false });
    c.setDevices (list);
    c.setNumDevices (1);
    // Undoes the serial set by SetUp. The drop of three seconds below is long enough to lose the
    // device, and the watch then has to take the serial and the name from the list's entry.
    c.setSerialNumber (juce::String());
    linkthreads::getSendThread()->mConnected = false;
    c.setLinkUpTime (juce::Time::currentTimeMillis() - 3000);
    tick (0);
    EXPECT_TRUE (c.deviceLost());
    EXPECT_EQ (c.serialNumber(), "00099999");
    EXPECT_EQ (c.deviceName(), "Second name");
    EXPECT_EQ (c.deviceType(), DeviceTypeRX310);
}

TEST_F (LinkWatch, LinkedRXDeviceSilentForFiveSecondsIsLostALumoIsNot)
{
    auto& c = controller();
    for (int type : { DeviceTypeRX310, DeviceTypePX606, DeviceTypeZendra, DeviceTypeLumo, DeviceTypeKVD })
    {
        // Each row starts linked, as after the rearm: a loss closes the link.
        c.setDeviceLost (false);
        linkthreads::enableLink (true);
        // The link has to be up before the tick, so that a loss can only come from the silence and
        // not from a dropped link.
        ASSERT_TRUE (rx310test::pumpUntil ([] { return MainTraitement::isLinkUp(); }));
        c.setDeviceType (type);
        // Half a second past the five-second limit. The three RX types are expected to be lost,
        // Lumo and K.V.D. to be kept.
        c.setConnectTime (juce::Time::currentTimeMillis() - 5500);
        tick (0);
        EXPECT_EQ (c.deviceLost(), ! isLumoFamily (type)) << type;
    }
}

TEST_F (LinkWatch, QuittingStopsTheWatchAndBreaksTheLink)
{
    gApplicationQuitting = true;
    tick (1);
    // Both threads are still there after the tick: they are told to let go of the device, not
    // deleted by it.
    EXPECT_TRUE (linkthreads::currentReceiveThread()->mLinkBroken.load());
    EXPECT_TRUE (linkthreads::currentSendThread()->mFrozen.load());
}

// A resource name is read as model, number, words and the ending _brp, with underscores turned
// into spaces. Lumo and K.V.D. numbers count from 1 and are lowered by one (LUMO_128 gives 127,
// KVD_07 gives 6), while Zendra's count from 0 and stay (ZENDRA_50 gives 50). Another model's
// prefix, a number that is not one, or a different kind of resource gives no match.
TEST (FactoryPresets, ResourceNamesGiveTheModelsPresets)
{
    struct Case
    {
        const char* resource;
        int type;
        bool matches;
        const char* name;
        int number;
    };
    const Case cases[] = {
        { "LUMO_01_CLEAN_BALLADE_brp", DeviceTypeLumo, true, "CLEAN BALLADE", 0 },
        { "LUMO_128_LAST_ONE_brp", DeviceTypeLumo, true, "LAST ONE", 127 },
        { "KVD_100_METAL_3_brp", DeviceTypeKVD, true, "METAL 3", 99 },
        { "KVD_07_BASS_brp", DeviceTypeKVD, true, "BASS", 6 },
        { "ZENDRA_00_FIRST_brp", DeviceTypeZendra, true, "FIRST", 0 },
        { "ZENDRA_50_HIGH_GAIN_brp", DeviceTypeZendra, true, "HIGH GAIN", 50 },
        { "LUMO_01_CLEAN_BALLADE_brp", DeviceTypeKVD, false, "", 0 },
        { "KVD_07_BASS_brp", DeviceTypeRX310, false, "", 0 },
        { "ZENDRA_00_FIRST_brp", DeviceTypeRX310, false, "", 0 },
        { "LUMO_XX_BROKEN_brp", DeviceTypeLumo, false, "", 0 },
        { "btnyes_up_png", DeviceTypeLumo, false, "", 0 },
    };
    for (const auto& c : cases)
    {
        juce::String name;
        // No row expects -1, so a match that left the number unset would show.
        int number = -1;
        EXPECT_EQ (MainTraitement::parseFactoryPresetName (c.resource, c.type, name, number), c.matches) << c.resource;
        if (c.matches)
        {
            EXPECT_EQ (name, c.name) << c.resource;
            EXPECT_EQ (number, c.number) << c.resource;
        }
    }
}

TEST_F (LinkWatch, FactoryPresetListHoldsTheEmbeddedPresetsOfTheModel)
{
    auto& c = controller();
    struct Model
    {
        int type, count, firstNumber;
        const char* firstName;
    };
    for (const auto& m :
         { Model { DeviceTypeLumo, 128, 0, "CLEAN BALLADE" }, Model { DeviceTypeKVD, 128, 0, "CLEAN BALLADE" },
           Model { DeviceTypeZendra, 51, 0, nullptr }, Model { DeviceTypeRX310, 0, 0, nullptr } })
    {
        // Each load has to replace the list: if it added to it, the second model would show 256
        // entries instead of 128.
        c.loadFactoryPresetList (m.type);
        ASSERT_EQ (c.factoryPresets().size(), m.count) << m.type;
        std::set<int> numbers;
        for (auto& p : c.factoryPresets())
        {
            numbers.insert (p.number);
            EXPECT_TRUE (p.xmlText.isNotEmpty()) << p.name;
            EXPECT_FALSE (p.name.containsChar ('_')) << p.name;
        }
        // Together with the lowest and highest number checked below, this proves that no slot is
        // missing: 51 different numbers from 0 to 50 can only be all of them.
        EXPECT_EQ ((int) numbers.size(), m.count) << m.type; // one preset per slot
        // An empty set has no first or last element to read, which is the RX-310's case.
        if (m.count > 0)
        {
            EXPECT_EQ (*numbers.begin(), 0);
            EXPECT_EQ (*numbers.rbegin(), m.count - 1);
        }
        if (m.firstName != nullptr)
        {
            EXPECT_EQ (c.factoryPresets().getReference (0).name, m.firstName);
        }
    }
}
