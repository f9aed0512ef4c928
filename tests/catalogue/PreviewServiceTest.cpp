/*
 * Runs preview downloads through the real controller and its download thread, against a local
 * service and, in two of the tests, a simulated device. A request goes through the port to the
 * thread; the watcher hands the end of the run back to the state, and ticking the state starts a
 * request that had to wait. The tests change the service's packages and the data address to get
 * complete, missing, cut and slow downloads.
 */
#include "catalogue/ControllerPreviewPort.h"
#include "controller/MainTraitement.h"
#include "devicelink/LinkThreads.h"
#include "devicelink/USBThread.h"
#include "ProductItems.h"
#include "support/ControllerFixture.h"
#include "support/LinkTestSupport.h"
#include "support/LocalService.h"
#include "support/PreviewPackages.h"
#include "support/SimulatedDevice.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace catalogue;
using rx310test::product;
using rx310test::SimulatedDevice;
using rx310test::SimulatedLink;

namespace
{
// The page's preview side: the state, the port and the watcher, worked as
// the page's timer and its posted completion do.
struct PreviewPage
{
    // The access check answers yes at once, so no request here ends in NoAccess. The watcher's
    // callback passes on the thread's own tag, so the state is told which download ended, not
    // which was asked for last.
    explicit PreviewPage (MainTraitement& c)
        : port (c,
                [this]
                {
                    ++accessChecks;
                    return true;
                }),
          watcher (c.previewDownloadThread(),
                   [this, &c] (bool ok)
                   {
                       state.finished (ok, c.previewDownloadThread()->getTag(), port);
                       outcomes.add (ok ? "ok" : "failed");
                   })
    {
    }

    // The transfer flag matters after the download itself is over: at progress 1.0 with nothing
    // running or waiting, a busy transfer still gives kLoadingText, and the label empties only
    // once that ends.
    juce::String waitLabel() const
    {
        return waitText (port.isRunning(), port.getProgress(), state.hasWaitingRequest(),
                         MainTraitement::isTransferBusy());
    }

    PreviewDownloadState state;
    int accessChecks = 0;
    ControllerPreviewPort port;
    PreviewWatcher watcher;
    juce::StringArray outcomes;
};

class PreviewService : public rx310test::ControllerFixture
{
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        ASSERT_TRUE (service.isRunning());
        controller(); // builds its addresses from its own settings first
        service.useAsServiceRoot();
    }
    // Stops the link threads before the base fixture is torn down. The replacement test relies on
    // this, and so does a test that a failed ASSERT leaves early.
    void TearDown() override
    {
        linkthreads::shutdown();
        ControllerFixture::TearDown();
    }

    // Ticks while it pumps, because a waiting request is started only by a tick. A stopped thread
    // is not enough on a first download: its completion is posted, so an outcome must have been
    // heard too.
    bool idle (PreviewPage& page)
    {
        return rx310test::pumpUntil (
            [&]
            {
                page.state.tick (page.port);
                return ! page.port.isRunning() && ! page.state.hasWaitingRequest() && page.outcomes.size() > 0;
            },
            15000);
    }

    rx310test::LocalService service;
};
} // namespace

TEST_F (PreviewService, BothFamiliesHearTheRequestedPreview)
{
    rx310test::putPreviewPackage (service, "Big Box", 1);
    for (const bool lumo : { false, true })
    {
        auto& c = controller();
        SimulatedLink link (lumo ? SimulatedDevice::lumo() : SimulatedDevice::rx310());
        link.start();
        ASSERT_TRUE (link.waitLinked());
        c.setDeviceType (lumo ? DeviceTypeLumo : DeviceTypeRX310);
        c.setVendoryMode (true);
        // The first pass leaves "Big Box" as the requested name. Cleared, the second family's
        // request starts a download instead of coming back as AlreadyPresent.
        c.setPreviewCabinetName ({});
        service.clearRequests();

        PreviewPage page (c);
        EXPECT_EQ (page.state.request (product (4, "Big Box"), page.port), PreviewDownloadState::Outcome::Started);
        EXPECT_EQ (c.storeSelectedCabinet().name, "Big Box") << "recorded before the start";
        ASSERT_TRUE (idle (page));
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return c.previewCabinet().name == "Big Box"; }, 5000)) << lumo;
        // The controller holding the preview is only half the way: the device must also receive a
        // transfer, and the label must empty after it.
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return ! link.device().transfers().empty(); }, 10000));
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return page.waitLabel().isEmpty(); }, 10000));
        EXPECT_EQ (c.previewCabinetName(), "Big Box");
        const auto requests = service.requests();
        ASSERT_EQ (requests.size(), 1);
        EXPECT_TRUE (requests[0]["rawPath"].toString().endsWith ("/qrl_preview_cabinets/Big%20Box.kscab"))
            << requests[0]["rawPath"].toString();

        // The same cabinet again asks nothing and shows it present.
        EXPECT_EQ (page.state.request (product (4, "Big Box"), page.port),
                   PreviewDownloadState::Outcome::AlreadyPresent);
        EXPECT_EQ (page.port.getProgress(), 1.0);
        EXPECT_EQ (service.requests().size(), 1);
        c.setVendoryMode (false);
        // Ends this family's link threads while its simulated link still exists, before the next
        // pass starts another.
        linkthreads::shutdown();
    }
}

TEST_F (PreviewService, MissingAndCutPreviewsLeaveThePageReadyToRetry)
{
    auto& c = controller();
    c.setDeviceType (DeviceTypeRX310);
    c.setVendoryModeFlag (true);
    for (const juce::String& root :
         { service.root() + "kestrune_data/qrl/", service.root() + "~cut/kestrune_data/qrl/" })
    {
        // Put back on each pass, since the first removes it to get a missing file, while the
        // second needs it there to be served cut short.
        rx310test::putPreviewPackage (service, "Cut Box", 3);
        if (! root.contains ("~cut"))
            service.remove ("kestrune_data/qrl/qrl_preview_cabinets/Cut Box.kscab");
        cabinetDataURL = root;
        // The request overwrites this name with "Cut Box", and the failure must bring "Earlier"
        // back.
        c.setPreviewCabinetName ("Earlier");
        PreviewPage page (c);
        EXPECT_EQ (page.state.request (product (9, "Cut Box"), page.port), PreviewDownloadState::Outcome::Started);
        ASSERT_TRUE (idle (page)) << root;
        EXPECT_EQ (page.outcomes.joinIntoString (","), "failed") << root;
        EXPECT_EQ (page.port.getProgress(), 0.0);
        EXPECT_EQ (page.waitLabel(), "");
        EXPECT_EQ (c.previewCabinetName(), "Earlier");
        EXPECT_EQ (page.state.request (product (9, "Cut Box"), page.port), PreviewDownloadState::Outcome::Started)
            << "a retry asks again";
        // Lets the retry end too, so that no run is left when the page goes and the next root is
        // set.
        ASSERT_TRUE (idle (page));
    }
}

TEST_F (PreviewService, ASecondRequestReplacesARunningDownload)
{
    auto& c = controller();
    SimulatedLink link (SimulatedDevice::rx310());
    link.start();
    ASSERT_TRUE (link.waitLinked());
    c.setDeviceType (DeviceTypeRX310);
    c.setVendoryMode (true);
    rx310test::putPreviewPackage (service, "Slow One", 5);
    rx310test::putPreviewPackage (service, "Second", 6);
    PreviewPage page (c);

    cabinetDataURL = service.root() + "~slow/kestrune_data/qrl/";
    EXPECT_EQ (page.state.request (product (1, "Slow One"), page.port), PreviewDownloadState::Outcome::Started);
    // Progress above zero shows that data is arriving, so the second request lands in the middle
    // of a download.
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return page.port.getProgress() > 0.0; }, 5000));
    EXPECT_EQ (page.waitLabel(), kConnectingText);

    // Set before the second request, so only the first download goes through the slow address.
    cabinetDataURL = service.root() + "kestrune_data/qrl/";
    // Had the first run already ended, the next request would give Started, and nothing would be
    // replaced.
    ASSERT_TRUE (page.port.isRunning()) << "the first download must still run";
    EXPECT_EQ (page.state.request (product (2, "Second"), page.port), PreviewDownloadState::Outcome::Waiting);
    ASSERT_TRUE (idle (page));
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return c.previewCabinet().name == "Second"; }, 5000));
    // Had the stopped run reported as well, a second word would stand beside this "ok".
    EXPECT_EQ (page.outcomes.joinIntoString (","), "ok") << "the stopped download calls nobody";
    EXPECT_EQ (c.previewCabinetName(), "Second");
}
