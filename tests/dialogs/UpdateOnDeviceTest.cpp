/*
 * Drives the update window against a simulated device, with the controller and link threads
 * running as they do in the program. The fixture plugs the device in and waits for a normal link.
 * Each test then clicks the download button inside the modal run and compares the window's result,
 * the controller's request flag and the device's own count of update mode requests. A Lumo is
 * switched over the link, while an RX waits for a restart by hand.
 */
#include "DialogTestSupport.h"

#include "devicelink/LinkThreads.h"
#include "dialogs/UpdateWindow.h"
#include "online/OnlineThreads.h"
#include "support/ControllerFixture.h"
#include "support/SimulatedDevice.h"

using rx310test::pumpUntil;

namespace
{
// The program's controller and link threads on a simulated device; the
// update window runs with the program's own environment.
class UpdateOnDevice : public rx310test::ControllerFixture
{
protected:
    std::shared_ptr<rx310test::SimulatedDevice> connect (rx310test::SimulatedDevice::Config config)
    {
        auto& c = controller();
        c.setUpdateAlert (false);
        c.start();
        auto device = std::make_shared<rx310test::SimulatedDevice> (config);
        (**platform).add (device);
        device->replug();
        // EXPECT rather than ASSERT, because ASSERT needs a function returning void: a timeout is
        // recorded and the device is still returned.
        EXPECT_TRUE (pumpUntil ([&] { return linked (*device, DeviceModeNormal); }, 40000));
        return device;
    }

    // Serial and mode must both match, so a link to another device, or to this one before its
    // restart, does not count.
    bool linked (rx310test::SimulatedDevice& device, int mode)
    {
        auto& c = controller();
        // A Lumo in update mode stays quiet after identifying itself.
        return c.serialNumber() == device.serial() && c.deviceMode() == mode
               && (mode == DeviceModeUpdate || c.deviceSeen());
    }

    // The order matters: the users of the simulated platform end before it does. As a plain member
    // it would outlive this function and the base TearDown.
    void TearDown() override
    {
        MainTraitement::deleteInstance();
        linkthreads::shutdown();
        platform.reset();
        ControllerFixture::TearDown();
    }

    std::unique_ptr<rx310test::ScopedSimulatedPlatform> platform =
        std::make_unique<rx310test::ScopedSimulatedPlatform>();
};
} // namespace

TEST_F (UpdateOnDevice, LumoInstallAsksOnceAndTheDeviceComesBackInUpdateMode)
{
    auto device = connect (rx310test::SimulatedDevice::lumo ("UPD00003"));
    onlineThreads().downloadUpdate.setFirmwareItemVersion (0, "3.12");
    UpdateWindow window (UpdateWindow::firmwareOnComputer, false);
    const int result = dialogtest::runModalWith (window, [&] { window.mDownloadButton->triggerClick(); });
    EXPECT_EQ (result, 0);
    EXPECT_TRUE (controller().firmwareUpdateRequested());
    EXPECT_TRUE (pumpUntil ([&] { return linked (*device, DeviceModeUpdate); }, 40000));
    // Read after the device has come back, so a repeated request during the wait would be counted
    // too.
    EXPECT_EQ (device->updateModeRequests(), 1);
}

TEST_F (UpdateOnDevice, RXInstallWaitsForTheUserRestartAndAnUnplugLeavesAWayOut)
{
    auto device = connect (rx310test::SimulatedDevice::rx310 ("UPD00001"));
    {
        UpdateWindow window (UpdateWindow::firmwareOnComputer, false);
        // Taken before the window opens, so the 200 ms before the restart count as well. The
        // unsigned difference stays right if the counter wraps.
        const auto started = juce::Time::getMillisecondCounter();
        const int result = dialogtest::runModalWith (
            window,
            [&]
            {
                window.mDownloadButton->triggerClick();
                // The user restarts the device holding PROGRAM.
                juce::Timer::callAfterDelay (200, [device] { device->restart (DeviceModeUpdate); });
            },
            40000);
        EXPECT_EQ (result, 1);
        // Only once the device has been back for a second.
        EXPECT_GE (juce::Time::getMillisecondCounter() - started, 1000u);
        EXPECT_EQ (device->updateModeRequests(), 0); // nothing sent: the user restarts it
        EXPECT_TRUE (controller().firmwareUpdateRequested());
    }
    {
        // Back in normal mode; this time the device goes away instead.
        device->restart (DeviceModeNormal);
        ASSERT_TRUE (pumpUntil ([&] { return linked (*device, DeviceModeNormal); }, 40000));
        // The first window left the flag set; without this the last check could not tell what the
        // second window did.
        controller().setFirmwareUpdateRequested (false);
        UpdateWindow window (UpdateWindow::firmwareOnComputer, false);
        const int result = dialogtest::runModalWith (
            window,
            [&]
            {
                window.mDownloadButton->triggerClick();
                juce::Timer::callAfterDelay (100, [device] { device->unplug(); });
                // Half a second after the unplug, the window must offer Later again.
                juce::Timer::callAfterDelay (600,
                                             [&window]
                                             {
                                                 EXPECT_TRUE (window.mLaterButton->isEnabled());
                                                 window.mLaterButton->triggerClick();
                                             });
            });
        EXPECT_EQ (result, 0);
        EXPECT_FALSE (controller().firmwareUpdateRequested());
    }
}
