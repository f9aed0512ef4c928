#include <gtest/gtest.h>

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
#include "support/LinkTestSupport.h"
#include "support/LocalService.h"
#include "support/LogCapture.h"
#include "support/PreviewPackages.h"
#include "support/SimulatedDevice.h"
#include "support/TestEnvironment.h"

#include <condition_variable>
#include <mutex>

using rx310test::SimulatedDevice;
using rx310test::SimulatedLink;

namespace
{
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
    // An arcade sound whose values all differ from the store's.
    for (const auto& [index, value] : { std::pair { 3, 50 }, { 6, 0 }, { 7, 2 }, { 17, 1 }, { 25, 1 }, { 34, 1 } })
        MainTraitement::setParameterMirror (index, value);
    c.setArcadePreset (true);

    std::mutex lock;
    std::condition_variable released;
    bool release = false;
    std::atomic<bool> held { false };
    const auto letGo = [&]
    {
        {
            std::lock_guard<std::mutex> l (lock);
            release = true;
        }
        released.notify_all();
    };
    link.device().setReportObserver (
        [&] (const USBReport& r)
        {
            if (r[0] != ReportParameter || r[1] != 3 || r[2] != 51)
                return;
            std::unique_lock<std::mutex> l (lock);
            held = true;
            released.wait_for (l, std::chrono::seconds (10), [&] { return release; });
        });
    struct LetGo
    {
        std::function<void()> f;
        ~LetGo() { f(); }
    } letGoAtEnd { letGo };
    link.device().clearReceived();
    linkthreads::currentSendThread()->sendParameter (3, 51);
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return held.load(); }, 5000));

    c.setVendoryMode (true);
    // The store mode's delay runs its course a few times over while the send
    // thread is held.
    rx310test::pumpFor (300);
    letGo();
    ASSERT_TRUE (waitFor (link.device(), "m25,1"));
    EXPECT_EQ (trace (link.device()),
               juce::StringArray ({ "p3=51", "m28", "p34=0", "m25,1", "p6=1", "p7=7", "p17=0", "p25=0" }))
        << trace (link.device()).joinIntoString (" ");
    link.device().setReportObserver ({});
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
        c.previewDownloadThread()->setDownloadToMemory (juce::URL (cabinetDataURL.get() + "qrl_preview_cabinets/"
                                                                   + juce::URL::addEscapeChars (name, false)
                                                                   + ".kscab"),
                                                        name, &c.previewPackage());
        c.previewDownloadThread()->startDownload();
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
