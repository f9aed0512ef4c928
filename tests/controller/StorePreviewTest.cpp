#include <gtest/gtest.h>

#include "controller/ControllerAccess.h"
#include "controller/MainTraitement.h"
#include "devicelink/LinkThreads.h"
#include "devicelink/USBThread.h"
#include "model/USBProtocol.h"
#include "online/account/FilterThread.h"
#include "online/CxrListThread.h"
#include "online/DownloadThread.h"
#include "online/DownloadUpdateThread.h"
#include "online/InternetInfosThread.h"
#include "online/OnlineServiceConfig.h"
#include "online/OnlineThreads.h"
#include "support/ControllerFixture.h"
#include "support/HeldWrite.h"
#include "support/ImpulseFixtures.h"
#include "support/LinkTestSupport.h"
#include "support/LocalService.h"
#include "support/LogCapture.h"
#include "support/PreviewPackages.h"
#include "support/SimulatedDevice.h"
#include "support/TestEnvironment.h"

#include <algorithm>

using rx310test::SimulatedDevice;
using rx310test::SimulatedLink;

namespace
{
using rx310test::HeldWrite;

// Two units plugged in for one row; the row's link threads end before they
// are unplugged.
struct TwoUnits
{
    TwoUnits (const SimulatedDevice::Config& a, const SimulatedDevice::Config& b)
        : first (std::make_shared<SimulatedDevice> (a)), second (std::make_shared<SimulatedDevice> (b))
    {
        platform->add (first);
        platform->add (second);
    }
    ~TwoUnits() { linkthreads::shutdown(); }
    rx310test::ScopedSimulatedPlatform platform;
    std::shared_ptr<SimulatedDevice> first, second;
};

// What a unit is left with after a store visit, and how the controller goes on.
enum class NextLink
{
    sameLinkedAgain, // a new link to it, its data kept (a short gap)
    sameChosenAgain, // the Device menu's choice of it: its data reset
    otherChosen
};

struct KeptVisit
{
    const char* what;
    bool lumo, leaving; // leaving: its leave's second step waits when the link goes
    NextLink next;
};

// The sound each unit plays before the store: the RX-310's channel A on a
// user impulse; the Lumo an arcade preset whose values the store changes.
void giveOwnSound (SimulatedDevice& device)
{
    if (isRXFamily (device.config().type))
        return device.setCurrentValue (7, 2);
    for (const auto& [index, value] : { std::pair { 6, 0 }, { 7, 2 }, { 17, 1 }, { 25, 1 }, { 34, 1 } })
        device.setCurrentValue (index, value);
}

SimulatedDevice::Config unitOf (bool lumo, const juce::String& serial)
{
    return lumo ? SimulatedDevice::lumo (serial) : SimulatedDevice::rx310 (serial);
}

::testing::AssertionResult playsOwnSound (const SimulatedDevice& device)
{
    if (device.inStoreMode())
        return ::testing::AssertionFailure() << device.config().serial << " is in the store";
    const bool rx = isRXFamily (device.config().type);
    for (const auto& [index, value] :
         rx ? std::vector<std::pair<int, int>> { { 7, 2 } }
            : std::vector<std::pair<int, int>> { { 6, 0 }, { 7, 2 }, { 17, 1 }, { 25, 1 }, { 34, 1 } })
        if (device.parameter (index) != value)
            return ::testing::AssertionFailure()
                   << device.config().serial << " p" << index << "=" << device.parameter (index);
    return ::testing::AssertionSuccess();
}

class StorePreviewMode : public rx310test::ControllerFixture
{
protected:
    void TearDown() override
    {
        online::setAccountCheck ({});
        linkthreads::shutdown();
        ControllerFixture::TearDown();
    }

    // The parameter and command reports the device received, as text, in order.
    static juce::StringArray trace (const SimulatedDevice& device)
    {
        juce::StringArray out;
        for (const auto& r : device.received())
        {
            if (r[0] == ReportParameter)
                out.add ("p" + juce::String (r[1]) + "=" + juce::String (r[2]));
            else if (r[0] == ReportCommand && (r[1] == MsgStoreMode || r[1] == MsgEnterStoreMode))
                out.add ("m" + juce::String (r[1])
                         + (r[1] == MsgStoreMode ? "," + juce::String (r[2]) : juce::String()));
        }
        return out;
    }

    // The Lumo linked and its own report of its sound in: a test's sound set
    // after this is not overwritten by the device's.
    void startLumo (SimulatedLink& link)
    {
        link.start();
        ASSERT_TRUE (link.waitLinked());
        controller().setDeviceType (DeviceTypeLumo);
        ASSERT_TRUE (rx310test::pumpUntil ([] { return MainTraitement::getParameterMirrorAt (49).value != -1; }, 3000));
        rx310test::pumpFor (100);
    }

    static bool waitFor (const SimulatedDevice& device, const juce::String& last)
    {
        return rx310test::pumpUntil ([&] { return trace (device).contains (last); }, 3000);
    }

    // The sound a device reports at its link start is in (the RX family's
    // channel B, the Lumo family's last value).
    static bool soundIn (const SimulatedDevice& device)
    {
        return MainTraitement::getParameterMirrorAt (isRXFamily (device.config().type) ? 77 : 49).value != -1;
    }

    // New link threads with the link enabled, as the supervision makes them,
    // up and with the device's sound in. The message loop does not run
    // meanwhile: nothing the controller posted for later runs before.
    static ::testing::AssertionResult linkAnew (SimulatedDevice& device)
    {
        const int starts = rx310test::countLinkStarts (device.received());
        // As the rearm does first: the link that comes up is the selected unit's.
        MainTraitement::getInstance()->setDeviceLost (false);
        linkthreads::getReceiveThread (true);
        linkthreads::getSendThread (true);
        linkthreads::enableLink (true);
        if (! device.waitForReports ([&] (auto& r) { return rx310test::countLinkStarts (r) > starts; }))
            return ::testing::AssertionFailure() << "no link start";
        if (! rx310test::waitFor ([&] { return soundIn (device); }))
            return ::testing::AssertionFailure() << "no sound";
        return ::testing::AssertionSuccess();
    }

    // The user chooses another device, as the device menu does.
    static ::testing::AssertionResult choose (MainTraitement& c, SimulatedDevice& device)
    {
        const auto& config = device.config();
        ControllerAccess::selectDevice (c, { config.type, config.serial, config.product, {}, 0 });
        return linkAnew (device);
    }

    // Both units on their own sound, the first chosen and heard entering the
    // store (the RX-310's channel A on the store's source).
    static ::testing::AssertionResult firstEntersTheStore (MainTraitement& c, TwoUnits& units, bool lumo)
    {
        giveOwnSound (*units.first);
        giveOwnSound (*units.second);
        if (auto linked = choose (c, *units.first); ! linked)
            return linked;
        if (lumo)
            c.setArcadePreset (true);
        else
            c.setStoreSource (2);
        c.setVendoryMode (true);
        if (! lumo)
            linkthreads::currentSendThread()->sendParameter (7, 4);
        if (! waitFor (*units.first, lumo ? "p25=0" : "p7=4"))
            return ::testing::AssertionFailure() << trace (*units.first).joinIntoString (" ");
        return ::testing::AssertionSuccess();
    }

    // The device has everything sent before a later parameter (3 on either
    // family) once that one is in; the parameter is left out of the trace.
    static juce::StringArray traceToEnd (SimulatedDevice& device)
    {
        const int value = device.parameter (3) == 40 ? 41 : 40;
        linkthreads::currentSendThread()->resendParameter (3, value);
        const auto marker = "p3=" + juce::String (value);
        EXPECT_TRUE (waitFor (device, marker));
        auto out = trace (device);
        out.removeString (marker);
        return out;
    }

    // The unit's cabinet: a user impulse file on the computer.
    static void playsFromTheComputer (MainTraitement& c, const juce::File& impulse)
    {
        c.editCurrentCabinet (
            [&] (auto& edited)
            {
                edited.file = impulse;
                edited.name = impulse.getFileName();
                edited.isMakerCabinet = false;
                edited.location = LocationComputer;
            });
    }

    // A sound whose store values all differ from the store mode's, playing an arcade preset.
    static void arcadeSound (MainTraitement& c)
    {
        for (const auto& [index, value] : { std::pair { 3, 50 }, { 6, 0 }, { 7, 2 }, { 17, 1 }, { 25, 1 }, { 34, 1 } })
            MainTraitement::setParameterMirror (index, value);
        c.setArcadePreset (true);
    }
};
} // namespace

TEST_F (StorePreviewMode, ALumoArcadeSoundIsSavedChangedAndRestored)
{
    auto& c = controller();
    SimulatedLink link (SimulatedDevice::lumo());
    ASSERT_NO_FATAL_FAILURE (startLumo (link));
    // The sound playing: an arcade preset with its own values.
    const int values[] = { 1, 3,  10, 50, 50, 1,  0,  2, 4, 1,  1, 1, 1, 5, 20, 30, 0, 1,
                           0, 20, 20, 20, 20, 20, 60, 1, 3, 50, 0, 0, 0, 0, 0,  0,  1 };
    for (int i = 0; i < 35; ++i)
        MainTraitement::setParameterMirror (i, values[i]);
    c.setArcadePreset (true);
    link.device().clearReceived();

    c.setVendoryMode (true);
    EXPECT_TRUE (c.vendoryActive());
    ASSERT_TRUE (waitFor (link.device(), "m25,1"));
    // One pass sends its message before its parameters, in index order.
    EXPECT_EQ (trace (link.device()), juce::StringArray ({ "m28", "p34=0", "m25,1", "p6=1", "p7=7", "p17=0", "p25=0" }))
        << trace (link.device()).joinIntoString (" ");

    link.device().clearReceived();
    c.setVendoryMode (false);
    ASSERT_TRUE (waitFor (link.device(), "m25,0"));
    // Arcade back first, then every value the store mode changed, then the flag.
    EXPECT_EQ (trace (link.device()), juce::StringArray ({ "p34=1", "m25,0", "p6=0", "p7=2", "p17=1", "p25=1" }))
        << trace (link.device()).joinIntoString (" ");
    for (int i : { 6, 7, 17, 25, 34 })
        EXPECT_EQ (MainTraitement::getParameterMirrorAt (i).value, values[i]) << i;
}

// A send thread late to take the first step (held inside a write, as during
// a transfer or on a busy machine) still sends the arcade switch in a pass of
// its own, before the store's flag and values.
TEST_F (StorePreviewMode, ALateSendThreadStillSwitchesTheArcadeSoundFirst)
{
    auto& c = controller();
    SimulatedLink link (SimulatedDevice::lumo());
    ASSERT_NO_FATAL_FAILURE (startLumo (link));
    arcadeSound (c);
    HeldWrite hold (link.device(),
                    [] (const USBReport& r) { return r[0] == ReportParameter && r[1] == 3 && r[2] == 51; });
    link.device().clearReceived();
    linkthreads::currentSendThread()->sendParameter (3, 51);
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return hold.held(); }, 5000));

    c.setVendoryMode (true);
    // The store mode's delay runs its course a few times over while the send
    // thread is held.
    rx310test::pumpFor (300);
    hold.letGo();
    ASSERT_TRUE (waitFor (link.device(), "m25,1"));
    EXPECT_EQ (trace (link.device()),
               juce::StringArray ({ "p3=51", "m28", "p34=0", "m25,1", "p6=1", "p7=7", "p17=0", "p25=0" }))
        << trace (link.device()).joinIntoString (" ");
}

// A leave whose flag is handed to a send thread still held in a write is under
// way until the flag is written: a close waits for it rather than ending the
// link with the flag still queued.
TEST_F (StorePreviewMode, ALeaveIsUnderWayUntilItsFlagIsWritten)
{
    auto& c = controller();
    SimulatedLink link (SimulatedDevice::lumo());
    ASSERT_NO_FATAL_FAILURE (startLumo (link));
    arcadeSound (c);
    c.setVendoryMode (true);
    ASSERT_TRUE (waitFor (link.device(), "m25,1"));
    HeldWrite hold (link.device(),
                    [] (const USBReport& r) { return r[0] == ReportParameter && r[1] == 3 && r[2] == 51; });
    linkthreads::currentSendThread()->sendParameter (3, 51);
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return hold.held(); }, 5000));

    c.setVendoryMode (false);
    // The second step stops waiting for the held thread and hands the flag over.
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return ! c.storeStepWaiting(); }, 10000));
    EXPECT_TRUE (c.storeLeaveUnderWay());
    EXPECT_TRUE (link.device().inStoreMode());
    hold.letGo();
    EXPECT_TRUE (rx310test::pumpUntil ([&] { return ! c.storeLeaveUnderWay(); }, 5000));
    EXPECT_FALSE (link.device().inStoreMode());
}

TEST_F (StorePreviewMode, RXFamilyAndNothingSavedSendOnlyTheFlag)
{
    auto& c = controller();
    {
        SimulatedLink link (SimulatedDevice::rx310());
        link.start();
        ASSERT_TRUE (link.waitLinked());
        c.setDeviceType (DeviceTypeRX310);
        link.device().clearReceived();
        c.setVendoryMode (true);
        ASSERT_TRUE (waitFor (link.device(), "m25,1"));
        EXPECT_EQ (trace (link.device()), juce::StringArray ("m25,1"));
        EXPECT_TRUE (c.vendoryMode());
        linkthreads::shutdown();
    }
    SimulatedLink link (SimulatedDevice::lumo());
    link.start();
    ASSERT_TRUE (link.waitLinked());
    c.setDeviceType (DeviceTypeLumo);
    link.device().clearReceived();
    c.setVendoryMode (false); // never entered: nothing saved to restore
    ASSERT_TRUE (waitFor (link.device(), "m25,0"));
    EXPECT_EQ (trace (link.device()), juce::StringArray ("m25,0"));
}

// The RX family's store plays on channel A's source: leaving puts back the
// source the editor kept at the entry, in the pass that ends the store mode,
// and once only; with none kept, only the flag goes out.
TEST_F (StorePreviewMode, RXLeavingPutsChannelASourceBack)
{
    auto& c = controller();
    SimulatedLink link (SimulatedDevice::rx310());
    link.start();
    ASSERT_TRUE (link.waitLinked());
    c.setDeviceType (DeviceTypeRX310);
    ASSERT_TRUE (rx310test::pumpUntil ([] { return MainTraitement::getParameterMirrorAt (77).value != -1; }, 3000));
    struct Row
    {
        int kept;
        juce::StringArray sent;
    };
    for (const auto& r : { Row { 2, { "m25,0", "p7=2" } }, Row { -1, { "m25,0" } } })
    {
        SCOPED_TRACE (r.kept);
        c.setStoreSource (r.kept);
        MainTraitement::setParameterMirror (7, 4);
        link.device().clearReceived();
        c.setVendoryMode (false);
        ASSERT_TRUE (waitFor (link.device(), "m25,0"));
        if (r.kept >= 0)
            ASSERT_TRUE (waitFor (link.device(), "p7=" + juce::String (r.kept)));
        EXPECT_EQ (trace (link.device()), r.sent) << trace (link.device()).joinIntoString (" ");
        if (r.kept >= 0)
        {
            EXPECT_EQ (link.device().parameter (7), r.kept);
        }
        EXPECT_EQ (c.storeSource(), -1);
        EXPECT_EQ (c.takeStoreSourceReturn().entry, r.kept >= 0 ? 7 : -1);
    }
}

// What a store entry kept (the Lumo's sound, the RX-310's channel A source,
// the store page itself) belongs to the device it came from: once another
// device is chosen, leaving the store gives that one the flag only.
TEST_F (StorePreviewMode, KeptValuesStayWithTheirDevice)
{
    auto& c = controller();
    struct Row
    {
        const char* what;
        SimulatedDevice::Config first, second;
    };
    const Row rows[] = {
        { "a Lumo, then another Lumo", SimulatedDevice::lumo ("0C000001"), SimulatedDevice::lumo ("0C000002") },
        { "an RX-310, then another", SimulatedDevice::rx310 ("E0000001"), SimulatedDevice::rx310 ("E0000002") },
        { "a Lumo, then an RX-310", SimulatedDevice::lumo ("0C000003"), SimulatedDevice::rx310 ("E0000003") },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.what);
        TwoUnits units (r.first, r.second);
        auto& first = units.first;
        auto& second = units.second;
        ASSERT_TRUE (choose (c, *first));
        const bool lumo = isLumoFamily (r.first.type);
        if (lumo)
            arcadeSound (c);
        else
            c.setStoreSource (2);
        c.setVendoryMode (true);
        // The Lumo's last store value ends its entry.
        ASSERT_TRUE (waitFor (*first, lumo ? "p25=0" : "m25,1")) << trace (*first).joinIntoString (" ");
        ASSERT_TRUE (c.vendoryActive());

        ASSERT_TRUE (choose (c, *second));
        EXPECT_FALSE (c.vendoryActive());
        EXPECT_EQ (c.storeSource(), -1);
        second->clearReceived();
        c.setVendoryMode (false);
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return ! c.storeStepWaiting(); }, 5000));
        const auto sent = traceToEnd (*second);
        EXPECT_EQ (sent, juce::StringArray ("m25,0")) << sent.joinIntoString (" ");
    }
}

// The store entry's second step waits while the send thread is busy: a
// device chosen meanwhile, or the same Lumo linked again, gets none of it.
TEST_F (StorePreviewMode, AWaitingSecondStepGoesToNoOtherLink)
{
    auto& c = controller();
    for (const bool otherDevice : { true, false })
    {
        SCOPED_TRACE (otherDevice ? "an RX-310 chosen" : "the Lumo linked again");
        TwoUnits units (SimulatedDevice::lumo ("0C000011"), SimulatedDevice::rx310 ("E0000011"));
        auto& lumo = units.first;
        auto& rx = units.second;
        ASSERT_TRUE (choose (c, *lumo));
        arcadeSound (c);
        HeldWrite hold (*lumo, [] (const USBReport& r) { return r[0] == ReportParameter && r[1] == 3 && r[2] == 51; });
        linkthreads::currentSendThread()->sendParameter (3, 51);
        ASSERT_TRUE (rx310test::waitFor ([&] { return hold.held(); }));
        c.setVendoryMode (true);
        ASSERT_TRUE (c.storeStepWaiting());

        // The new link is up before the message loop runs again.
        auto& next = otherDevice ? *rx : *lumo;
        next.clearReceived();
        ASSERT_TRUE (otherDevice ? choose (c, *rx) : linkAnew (*lumo));
        hold.letGo();
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return ! c.storeStepWaiting(); }, 5000));
        const auto sent = traceToEnd (next);
        for (const char* step : { "m25,1", "p6=1", "p7=7", "p17=0", "p25=0" })
            EXPECT_FALSE (sent.contains (step)) << sent.joinIntoString (" ");
    }
}

// What a store visit kept belongs to its unit: a new link to the same unit
// (its data kept or reset) takes it out of the store once the link is back,
// a leave cut short included; another unit chosen gets none of it, and the
// first one keeps its own until it is chosen again.
TEST_F (StorePreviewMode, AVisitsKeptValuesGoBackToItsOwnUnitOnly)
{
    auto& c = controller();
    const KeptVisit rows[] = {
        { "RX-310 in the store, chosen again", false, false, NextLink::sameChosenAgain },
        { "RX-310 in the store, another chosen", false, false, NextLink::otherChosen },
        { "Lumo in the store, chosen again", true, false, NextLink::sameChosenAgain },
        { "Lumo in the store, another chosen", true, false, NextLink::otherChosen },
        { "Lumo leaving, linked again", true, true, NextLink::sameLinkedAgain },
        { "Lumo leaving, chosen again", true, true, NextLink::sameChosenAgain },
        { "Lumo leaving, another chosen", true, true, NextLink::otherChosen },
    };
    int run = 0;
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.what);
        const auto serial = [&] (int n)
        { return juce::String (r.lumo ? "0C0001" : "E00001") + juce::String (run * 2 + n); };
        ++run;
        TwoUnits units (unitOf (r.lumo, serial (0)), unitOf (r.lumo, serial (1)));
        auto& first = units.first;
        auto& second = units.second;
        ASSERT_TRUE (firstEntersTheStore (c, units, r.lumo));
        ASSERT_TRUE (first->inStoreMode());

        std::unique_ptr<HeldWrite> hold;
        if (r.leaving)
        {
            hold = std::make_unique<HeldWrite> (
                *first, [] (const USBReport& report)
                { return report[0] == ReportParameter && report[1] == 3 && report[2] == 51; });
            linkthreads::currentSendThread()->sendParameter (3, 51);
            ASSERT_TRUE (rx310test::waitFor ([&] { return hold->held(); }));
            c.setVendoryMode (false);
            ASSERT_TRUE (c.storeStepWaiting());
        }
        switch (r.next)
        {
        case NextLink::sameLinkedAgain: ASSERT_TRUE (linkAnew (*first)); break;
        case NextLink::sameChosenAgain: ASSERT_TRUE (choose (c, *first)); break;
        case NextLink::otherChosen: ASSERT_TRUE (choose (c, *second)); break;
        }
        if (hold != nullptr)
            hold->letGo();
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return ! c.storeStepWaiting(); }, 5000));

        // The link watch's look once the link is up.
        c.settleStoreVisit();
        if (r.next == NextLink::otherChosen)
        {
            EXPECT_FALSE (c.storeLeaveOwed());
            const auto sent = traceToEnd (*second);
            for (const char* step : { "m28", "m25,0", "m25,1", "p7=2", "p7=4", "p7=7", "p34=1" })
                EXPECT_FALSE (sent.contains (step)) << sent.joinIntoString (" ");
            EXPECT_TRUE (playsOwnSound (*second));
            ASSERT_TRUE (choose (c, *first));
            c.settleStoreVisit();
        }
        EXPECT_TRUE (rx310test::pumpUntil ([&] { return playsOwnSound (*first); }, 5000)) << playsOwnSound (*first);
        EXPECT_FALSE (c.storeLeaveOwed());
        EXPECT_FALSE (second->inStoreMode());
    }
}

// A leave the unit never heard (unplugged as its flag went out, the write
// refused) is not paid by being handed to the link: it is owed again and
// given once the unit is linked again, chosen again after another or not.
TEST_F (StorePreviewMode, ALeaveTheUnitNeverHeardIsOwedAgain)
{
    auto& c = controller();
    const KeptVisit rows[] = {
        { "RX-310, linked again", false, true, NextLink::sameLinkedAgain },
        { "RX-310, another chosen", false, true, NextLink::otherChosen },
        { "Lumo, linked again", true, true, NextLink::sameLinkedAgain },
        { "Lumo, another chosen", true, true, NextLink::otherChosen },
    };
    int run = 0;
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.what);
        const auto serial = [&] (int n)
        { return juce::String (r.lumo ? "0C0004" : "E00004") + juce::String (run * 2 + n); };
        ++run;
        TwoUnits units (unitOf (r.lumo, serial (0)), unitOf (r.lumo, serial (1)));
        auto& first = units.first;
        auto& second = units.second;
        ASSERT_TRUE (firstEntersTheStore (c, units, r.lumo));

        first->failWriteOf ([] (const USBReport& report)
                            { return report[0] == ReportCommand && report[1] == MsgStoreMode && report[2] == 0; },
                            true);
        c.setVendoryMode (false);
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return ! first->refusedWrites().empty(); }, 5000));
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return ! c.storeStepWaiting(); }, 5000));
        first->setWriteFailure (false);
        ASSERT_TRUE (first->inStoreMode());

        if (r.next == NextLink::otherChosen)
        {
            ASSERT_TRUE (choose (c, *second));
            c.settleStoreVisit();
            const auto sent = traceToEnd (*second);
            EXPECT_FALSE (sent.contains ("m25,0")) << sent.joinIntoString (" ");
            ASSERT_TRUE (choose (c, *first));
        }
        else
            ASSERT_TRUE (linkAnew (*first));
        // The link watch's look once the link is up.
        c.settleStoreVisit();
        EXPECT_TRUE (rx310test::pumpUntil ([&] { return playsOwnSound (*first); }, 5000)) << playsOwnSound (*first);
        EXPECT_FALSE (c.storeLeaveOwed());
        const auto heard = traceToEnd (*first);
        EXPECT_EQ (std::count (heard.begin(), heard.end(), juce::String ("m25,0")), 1) << heard.joinIntoString (" ");
    }
}

// The preview download: only the cabinet still shown is loaded; the one the
// editor showed before the store mode comes back on leaving, without a new request.
TEST_F (StorePreviewMode, LateDownloadsAreDroppedAndTheCabinetComesBack)
{
    auto& c = controller();
    rx310test::LocalService service;
    ASSERT_TRUE (service.isRunning());
    service.useAsServiceRoot();
    rx310test::putPreviewPackage (service, "Big Box", 1);
    rx310test::putPreviewPackage (service, "Box #2", 2);
    SimulatedLink link (SimulatedDevice::lumo());
    link.start();
    ASSERT_TRUE (link.waitLinked());
    c.setDeviceType (DeviceTypeLumo);

    // In the store the user chose "Box #2" while "Big Box" was still coming.
    c.setVendoryActive (true);
    c.editStoreSelectedCabinet ([&] (auto& edited) { edited.name = "Box #2"; });
    auto download = [&] (const juce::String& name)
    {
        c.startPreviewDownload (juce::URL (cabinetDataURL.get() + "qrl_preview_cabinets/"
                                           + juce::URL::addEscapeChars (name, false) + ".kscab"),
                                name);
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return ! c.previewDownloadThread()->isThreadRunning(); }, 10000));
        rx310test::pumpFor (50);
    };
    download ("Big Box");
    EXPECT_EQ (c.previewCabinetName(), "");
    EXPECT_EQ (c.previewCabinet().name, "");
    download ("Box #2");
    EXPECT_EQ (c.previewCabinetName(), "Box #2");
    EXPECT_EQ (c.previewCabinet().name, "Box #2");
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return ! MainTraitement::isTransferBusy(); }, 10000));

    // The editor's own current cabinet was the online "Box #2": leaving the
    // store loads the package again and asks the service for nothing.
    c.editCurrentCabinet ([&] (auto& edited) { edited.name = "Box #2"; });
    c.editCurrentCabinet ([&] (auto& edited) { edited.isMakerCabinet = true; });
    c.editCurrentCabinet ([&] (auto& edited) { edited.location = LocationOnline; });
    c.previewDownloadThread()->mProgress = 1.0;
    const auto requestsBefore = service.requests().size();
    const auto transfersBefore = link.device().transfers().size();
    c.setVendoryMode (false);
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return link.device().transfers().size() > transfersBefore; }, 5000));
    EXPECT_EQ (service.requests().size(), requestsBefore);
    EXPECT_EQ (link.device().transfers().back().kind, 5);

    // After the store mode, a download for another cabinet is dropped.
    download ("Big Box");
    EXPECT_EQ (c.previewCabinetName(), "Box #2");
}

// Leaving the store plays the user's impulse file again, named in its image
// as an upload names it: never the file name's UTF-8 bytes, never blanks for
// what the device cannot hold, 57 characters at most with no blank at the
// cut, and "User impulse" when nothing readable is left.
TEST_F (StorePreviewMode, LeavingTheStorePlaysTheImpulseFileUnderItsUploadName)
{
    auto& c = controller();
    SimulatedLink link (SimulatedDevice::lumo());
    ASSERT_NO_FATAL_FAILURE (startLumo (link));
    const auto folder = rx310test::makeUniqueTemporaryFolder ("store-impulse");
    const auto cyrillic = juce::String::fromUTF8 ("\xd0\x9a\xd0\xb0\xd0\xb1\xd0\xb8\xd0\xbd\xd0\xb5\xd1\x82");
    const auto longName = juce::String::repeatedString ("a", 56) + " bcd";
    for (const auto& [fileName, held] : std::initializer_list<std::pair<juce::String, std::string>> {
             { juce::String::fromUTF8 ("Caf\xc3\xa9_Room.wav"), "Caf _Room" },
             { cyrillic + ".wav", "User impulse" },
             { cyrillic + " 1.wav", "1" },
             { longName + ".wav", std::string (56, 'a') } })
    {
        SCOPED_TRACE (fileName);
        const auto wav = folder.getChildFile (fileName);
        ASSERT_TRUE (rx310test::writeAudioFile (wav, rx310test::decayingTone (3000, 0.03, 0.002), 48000.0, 16));
        playsFromTheComputer (c, wav);
        c.setVendoryActive (true);
        const auto transfersBefore = link.device().transfers().size();
        const auto imageBefore = link.device().currentImpulseImage();
        c.setVendoryMode (false);
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return link.device().currentImpulseImage() != imageBefore; }, 5000));
        EXPECT_GT (link.device().transfers().size(), transfersBefore);
        const auto image = link.device().currentImpulseImage();
        EXPECT_EQ (std::string ((const char*) image.data() + 2), held);
    }
    folder.deleteRecursively();
}

// What the musician sets on the unit once the store page has gone, before the
// leave's values went out, stays: the leave gives back only what the store
// changed and the musician has not set since (a preset chosen: none of it,
// a cabinet chosen: not the cabinet), and still takes the unit out. The store
// entered again meanwhile keeps the sound saved first.
TEST_F (StorePreviewMode, WhatTheMusicianSetsBeforeTheLeaveGoesOutStays)
{
    auto& c = controller();
    SimulatedLink link (SimulatedDevice::lumo());
    ASSERT_NO_FATAL_FAILURE (startLumo (link));
    auto& device = link.device();
    const auto folder = rx310test::makeUniqueTemporaryFolder ("store-own");
    const auto impulse = [&] (const char* name)
    {
        const auto wav = folder.getChildFile (juce::String (name) + ".wav");
        EXPECT_TRUE (rx310test::writeAudioFile (wav, rx310test::decayingTone (3000, 0.03, 0.002), 48000.0, 16));
        return wav;
    };
    const auto kept = impulse ("Kept Room"), chosen = impulse ("Chosen Room");
    const auto imageName = [&] { return juce::String ((const char*) device.currentImpulseImage().data() + 2); };

    struct Row
    {
        const char* what;
        std::function<void()> set;
        std::vector<const char*> given, notGiven;
        juce::String plays; // the impulse the unit ends on
    };
    const Row rows[] = {
        { "a knob",
          [] { MainTraitement::sendLumoParameter (lumoparam::PwAmpVolume, 21); },
          { "p6=0", "p17=1", "p25=1" },
          { "p2=10" },
          "Kept Room" },
        { "a preset",
          [] { MainTraitement::sendLumoParameter (lumoparam::SetupPreset, 5); },
          {},
          { "p6=0", "p7=5", "p17=1", "p25=1" },
          "" },
        { "a cabinet",
          [&]
          {
              LumoUpload upload;
              ASSERT_TRUE (c.buildLumoImpulseUpload (chosen, "Chosen Room", upload));
              MainTraitement::sendLumoParameter (lumoparam::SimuMode, 5);
              ASSERT_GT (c.sendLumoUpload (upload), 0);
          },
          { "p6=0", "p17=1", "p25=1" },
          {},
          "Chosen Room" },
        // Entered again at once: the unit still plays the store's sound.
        { "the store again",
          [&]
          {
              c.setVendoryMode (true);
              c.setVendoryMode (false);
          },
          { "p6=0", "p7=5", "p17=1", "p25=1" },
          {},
          "Kept Room" },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.what);
        // The unit's own sound: a user impulse from the computer.
        for (const auto& [index, value] : { std::pair { 2, 10 }, { 6, 0 }, { 7, 5 }, { 17, 1 }, { 25, 1 }, { 34, 0 } })
            linkthreads::currentSendThread()->resendParameter (index, value);
        c.setArcadePreset (false);
        playsFromTheComputer (c, kept);
        c.setVendoryMode (true);
        ASSERT_TRUE (waitFor (device, "p25=0"));
        device.clearReceived();
        const auto transfersBefore = device.transfers().size();

        // Set before the leave's values go out (they wait for the message loop).
        c.setVendoryMode (false);
        r.set();
        ASSERT_TRUE (waitFor (device, "m25,0"));
        ASSERT_TRUE (rx310test::pumpUntil (
            [&] { return ! c.storeLeaveUnderWay() && ! MainTraitement::isTransferBusy(); }, 10000));
        const auto sent = traceToEnd (device);
        for (const char* step : r.given)
            EXPECT_TRUE (sent.contains (step)) << step << ": " << sent.joinIntoString (" ");
        for (const char* step : r.notGiven)
            EXPECT_FALSE (sent.contains (step)) << step << ": " << sent.joinIntoString (" ");
        EXPECT_FALSE (device.inStoreMode());
        if (r.plays.isNotEmpty())
        {
            EXPECT_EQ (imageName(), r.plays);
            EXPECT_EQ (device.transfers().size(), transfersBefore + 1);
        }
        EXPECT_FALSE (c.storeLeaveOwed());
    }
    folder.deleteRecursively();
}

namespace
{
struct UpdateRunCounter : DownloadUpdateThread::Listener
{
    std::atomic<int> runs { 0 };
    void downloadUpdateThreadFinished() override { ++runs; }
};
} // namespace

// The listing and the catalogue callbacks: what is logged, when the user
// cabinet check starts and when filtering starts.
TEST_F (StorePreviewMode, ListingAndCatalogueCallbacksStartTheCheckAndTheFilteringOnlyWhenReady)
{
    auto& c = controller();
    struct Row
    {
        const char* what;
        bool listing; // the listing callback, else the catalogue's
        int listingStatus;
        bool serverReachable, catalogueDone, sourcesReady;
        const char* logLine; // nullptr: none expected
        bool checkStarts, filteringStarts;
    };
    const Row rows[] = {
        { "listing failed", true, 7, true, true, true, "Err 413 : Arg = 7", false, false },
        { "listed, catalogue read, sources ready", true, 13, true, true, true, nullptr, true, true },
        { "listed again, server not answering", true, 50, false, true, true, nullptr, false, true },
        { "listed, catalogue still reading, device tables missing", true, 13, true, false, false, nullptr, false,
          false },
        { "catalogue read after a listing", false, 13, true, true, true, "IIS Status Arg1 = ", true, true },
        { "catalogue read, the listing failed", false, 7, true, true, false, "IIS Status Arg1 = ", false, false },
        { "catalogue while the server is not answering", false, 13, false, true, true, nullptr, false, false },
    };
    // Work handed to the message thread has run once a message posted after it has.
    auto messagesHandled = []
    {
        bool handled = false;
        juce::MessageManager::callAsync ([&] { handled = true; });
        return rx310test::pumpUntil ([&] { return handled; }, 5000);
    };
    // A listing the controller started on its own has told its end first.
    ASSERT_TRUE (rx310test::pumpUntil ([] { return ! onlineThreads().cxrList.isThreadRunning(); }, 10000));
    ASSERT_TRUE (messagesHandled());
    // The listing's end starts a description refresh on a finished catalogue
    // thread; its account check finds no service at once and leaves the
    // reachability each row sets as it is.
    online::setAccountCheck ([] (const juce::String&, const juce::String&) { return 0; });
    UpdateRunCounter counter;
    onlineThreads().downloadUpdate.addListener (&counter);
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        onlineThreads().filter.reset (true);
        const auto table = c.userImpulseTable().snapshot();
        for (int bank = 0; bank < 4; ++bank)
            onlineThreads().filter.setDeviceUserImpulses (table->data(), bank);
        onlineThreads().filter.mComputerCabinetsLoaded = row.sourcesReady;
        onlineThreads().filter.mDeviceCabinetsLoaded = row.sourcesReady;
        gServerReachable = row.serverReachable;
        onlineThreads().cxrList.mState = 2;
        onlineThreads().cxrList.mStatus = row.listingStatus;
        onlineThreads().internetInfos.mState = row.catalogueDone ? 2 : 1;
        ASSERT_TRUE (rx310test::pumpUntil ([] { return ! onlineThreads().downloadUpdate.isThreadRunning(); }, 5000));
        const int runsBefore = counter.runs;
        rx310test::LogCapture log;

        // As the thread does when its run ends: every listener hears it.
        if (row.listing)
            for (int i = 0; auto* listener = onlineThreads().cxrList.getListener (i); ++i)
                listener->cxrListThreadFinished();
        else
            for (int i = 0; auto* listener = onlineThreads().internetInfos.getListener (i); ++i)
                listener->internetInfosThreadFinished();
        // The listing's end is handled on the message thread; a catalogue run
        // it started has then ended, told its end and logged into this row's
        // capture, not a later one's.
        ASSERT_TRUE (messagesHandled());
        ASSERT_TRUE (rx310test::pumpUntil ([] { return ! onlineThreads().internetInfos.isThreadRunning(); }, 20000));
        ASSERT_TRUE (messagesHandled());

        // A started check is running or has already told its end.
        const bool running = onlineThreads().downloadUpdate.isThreadRunning();
        EXPECT_EQ (running || counter.runs > runsBefore, row.checkStarts) << log.lines().joinIntoString ("|");
        EXPECT_EQ (onlineThreads().filter.mState.load() != 0, row.filteringStarts);
        if (row.logLine != nullptr)
        {
            bool found = false;
            for (const auto& line : log.lines())
                found = found || line.startsWith (row.logLine);
            EXPECT_TRUE (found) << log.lines().joinIntoString ("|");
        }
        if (! row.listing && ! row.serverReachable)
        {
            EXPECT_EQ (log.lines().size(), 0);
        }
        if (row.listing && row.listingStatus != 7)
        {
            EXPECT_FALSE (log.contains ("Err 413 : Arg = " + juce::String (row.listingStatus)));
        }
        // The check logs from its own thread: it ends before the row's log capture does.
        ASSERT_TRUE (rx310test::pumpUntil ([] { return ! onlineThreads().downloadUpdate.isThreadRunning(); }, 20000));
    }
    ASSERT_TRUE (rx310test::pumpUntil ([] { return ! onlineThreads().downloadUpdate.isThreadRunning(); }, 5000));
    onlineThreads().downloadUpdate.removeListener (&counter);
    onlineThreads().filter.reset (false);
    gServerReachable = false;
    onlineThreads().cxrList.mState = 0;
    onlineThreads().internetInfos.mState = 0;
}

// A leave that ended whole (values, flag, and the cabinet taken whole) is
// paid: however many transfers follow and however the unit is linked again,
// nothing of it is sent again.
TEST_F (StorePreviewMode, ALeaveThatEndedWholeIsNeverSentAgain)
{
    auto& c = controller();
    struct Row
    {
        const char* what;
        int picks;
        bool otherBetween;
    };
    const Row rows[] = {
        { "3 cabinet picks, chosen again", 3, false },
        { "19 cabinet picks, chosen again", 19, false },
        { "19 cabinet picks, the other unit and back", 19, true },
    };
    const auto qrl = rx310test::writeComputerCabinet ("Own 2x12");
    // The computer's cabinets listed, as the program lists them at its start.
    ASSERT_TRUE (rx310test::pumpUntil ([] { return ! onlineThreads().cxrList.isThreadRunning(); }, 10000));
    onlineThreads().cxrList.startListing();
    ASSERT_TRUE (rx310test::pumpUntil (
        [] { return onlineThreads().cxrList.getNumCabinets() == 1 && ! onlineThreads().cxrList.isThreadRunning(); },
        10000));
    int run = 0;
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.what);
        ++run;
        TwoUnits units (SimulatedDevice::lumo ("0C0003" + juce::String (run * 2)),
                        SimulatedDevice::lumo ("0C0003" + juce::String (run * 2 + 1)));
        auto& unit = *units.first;
        giveOwnSound (unit);
        ASSERT_TRUE (choose (c, unit));
        CabinetEntry own;
        own.name = "Own 2x12";
        own.isMakerCabinet = true;
        own.location = LocationComputer;
        own.file = qrl;
        c.setCurrentCabinet (own);
        c.setVendoryMode (true);
        ASSERT_TRUE (waitFor (unit, "p25=0")) << trace (unit).joinIntoString (" ");
        c.setVendoryMode (false);
        // The leave ends whole: the cabinet is back in the unit and its end heard.
        ASSERT_TRUE (rx310test::pumpUntil (
            [&]
            {
                const auto cabinet = c.storeCabinetReturn();
                return ! unit.inStoreMode() && cabinet != MainTraitement::CabinetReturn::underWay
                       && cabinet != MainTraitement::CabinetReturn::failed && ! c.storeStepWaiting()
                       && ! MainTraitement::isTransferBusy();
            },
            10000))
            << unit.inStoreMode() << " " << (int) c.storeCabinetReturn();
        ASSERT_TRUE (playsOwnSound (unit));

        // The musician picks cabinets: each one a transfer of its own.
        LumoUpload pick;
        ASSERT_TRUE (c.buildLumoCabinetUpload (qrl, 1, 0, pick));
        for (int p = 0; p < r.picks; ++p)
        {
            ASSERT_GT (c.sendLumoUpload (pick), 0);
            ASSERT_TRUE (rx310test::pumpUntil ([] { return ! MainTraitement::isTransferBusy(); }, 10000));
        }
        if (r.otherBetween)
            ASSERT_TRUE (choose (c, *units.second));
        unit.clearReceived();
        const auto transfersBefore = unit.transfers().size();
        ASSERT_TRUE (choose (c, unit));
        // The link watch's look once the link is up.
        c.settleStoreVisit();
        EXPECT_FALSE (c.storeLeaveOwed());
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return ! c.storeStepWaiting(); }, 5000));
        const auto sent = traceToEnd (unit);
        for (const char* step : { "m25,0", "p34=1", "p7=2", "p17=1", "p25=1" })
            EXPECT_FALSE (sent.contains (step)) << sent.joinIntoString (" ");
        EXPECT_EQ (unit.transfers().size(), transfersBefore);
    }
    qrl.deleteFile();
}

// What the program knows of each unit is its own: the cabinet one unit
// plays is never what another one's page shows or sends.
TEST_F (StorePreviewMode, EachUnitKeepsItsOwnCurrentCabinet)
{
    auto& c = controller();
    TwoUnits units (SimulatedDevice::lumo ("0C000401"), SimulatedDevice::lumo ("0C000402"));
    CabinetEntry a, b;
    a.name = "A 2x12";
    b.name = "B 4x12";
    for (auto* entry : { &a, &b })
    {
        entry->isMakerCabinet = true;
        entry->location = LocationComputer;
    }
    ASSERT_TRUE (choose (c, *units.first));
    c.setCurrentCabinet (a);
    ASSERT_TRUE (choose (c, *units.second));
    EXPECT_TRUE (c.currentCabinet().name.isEmpty()) << c.currentCabinet().name;
    c.setCurrentCabinet (b);
    struct Look
    {
        SimulatedDevice* unit;
        const char* cabinet;
    };
    for (const auto& [unit, cabinet] : { Look { units.first.get(), "A 2x12" }, Look { units.second.get(), "B 4x12" },
                                         Look { units.first.get(), "A 2x12" } })
    {
        ASSERT_TRUE (choose (c, *unit));
        EXPECT_EQ (c.currentCabinet().name, cabinet);
    }
}
