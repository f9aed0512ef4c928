/*
 * Takes one simulated link through its life as a view sees it: idle, linked, names received, one
 * preset requested, one slot erased, one cabinet transferred. The preset and erase steps clear
 * their flag before sending the request, so a flag seen raised afterwards comes from that request.
 * The waits are polls with an upper limit, and the fixture stops the link threads before the base
 * fixture is torn down.
 */
#include <gtest/gtest.h>

#include "base/DeviceWaits.h"
#include "controller/MainTraitement.h"
#include "devicelink/LinkThreads.h"
#include "devicelink/USBThread.h"
#include "support/ControllerFixture.h"
#include "support/ImpulseFixtures.h"
#include "support/LinkTestSupport.h"

using rx310test::SimulatedDevice;
using rx310test::waitFor;

namespace
{
class LinkState : public rx310test::ControllerFixture
{
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        controller();
    }
    void TearDown() override
    {
        linkthreads::shutdown();
        ControllerFixture::TearDown();
    }
};
} // namespace

// What a view reads of the link, through the controller, over a running link:
// each flag is raised by the device's answer and cleared by the view.
TEST_F (LinkState, ViewsReadAndClearTheLinkStateThroughTheController)
{
    // Without link threads the link reads as idle, and asking creates none.
    EXPECT_FALSE (MainTraitement::isTransferBusy());
    EXPECT_FALSE (MainTraitement::hasTransferFailed());
    EXPECT_EQ (MainTraitement::getTransferProgress(), 0.0f);
    EXPECT_TRUE (MainTraitement::isOperationDone());
    EXPECT_FALSE (MainTraitement::isPresetReceived());
    EXPECT_FALSE (MainTraitement::areNamesReceived());
    // Checked after the queries above, so it also shows that none of them created the send thread.
    EXPECT_EQ (linkthreads::currentSendThread(), nullptr);

    rx310test::SimulatedLink link (SimulatedDevice::rx310());
    link.start();
    ASSERT_TRUE (link.waitLinked());
    auto* sender = linkthreads::getSendThread();

    // The identification asks for the names.
    ASSERT_TRUE (waitFor ([] { return MainTraitement::areNamesReceived(); }, devicewaits::requestAnsweredMs));
    MainTraitement::clearNamesReceived();
    EXPECT_FALSE (MainTraitement::areNamesReceived());

    MainTraitement::clearPresetReceived();
    sender->queueMessage ({ MsgRequestPreset, 5 });
    EXPECT_TRUE (waitFor ([] { return MainTraitement::isPresetReceived(); }, devicewaits::requestAnsweredMs));
    MainTraitement::clearPresetReceived();
    EXPECT_FALSE (MainTraitement::isPresetReceived());

    // The flag reads true on an idle link, so without this clear the wait after the erase would
    // pass at once.
    MainTraitement::clearOperationDone();
    EXPECT_FALSE (MainTraitement::isOperationDone());
    sender->erasePreset (7);
    EXPECT_TRUE (waitFor ([] { return MainTraitement::isOperationDone(); }, devicewaits::deviceStepMs));

    auto image = rx310test::makeDecodedPackage ("Slot 4x12");
    ASSERT_TRUE (MainTraitement::refreshRXCabinetSums (image));
    MainTraitement::resetTransferProgress();
    // The 3 is the cabinet slot read back from the device below. The name found there is the
    // image's own, "Slot 4x12", not the shorter "Slot" passed here.
    ASSERT_TRUE (sender->sendMemoryBlock (5, image, 0, 3, "Slot"));
    // Busy has to read true as soon as the call returns, or the wait for the end below could pass
    // before the transfer began.
    EXPECT_TRUE (MainTraitement::isTransferBusy());
    ASSERT_TRUE (waitFor ([] { return ! MainTraitement::isTransferBusy(); }, devicewaits::transferMs));
    EXPECT_FALSE (MainTraitement::hasTransferFailed());
    EXPECT_GT (MainTraitement::getTransferProgress(), 0.9f);
    EXPECT_EQ (link.device().cabinetName (3), "Slot 4x12");
    MainTraitement::resetTransferProgress();
    EXPECT_EQ (MainTraitement::getTransferProgress(), 0.0f);
}
