#include <gtest/gtest.h>

#include "app/MainComponent.h"
#include "app/RemoteWindow.h"
#include "controller/MainTraitement.h"
#include "devicelink/LinkThreads.h"
#include "dialogs/KestruneMessageWindow.h"
#include "model/USBProtocol.h"
#include "setup/BrevionUpdateComponent.h"
#include "support/ControllerFixture.h"
#include "support/MessageWindows.h"
#include "support/SimulatedDevice.h"
#include "support/TestEnvironment.h"
#include "ui/widgets/IdleComponent.h"

#include <atomic>

using rx310test::pumpUntil;
using rx310test::SimulatedDevice;

namespace
{
// The program's controller with its timers and a window of the program, on
// a simulated RX-310 that is in its update mode, with a firmware pair in the
// binaries folder. Both parts are whole frames: the host sends no poll after
// their last frame, so the device ends each part on its own.
class FirmwareEndToEnd : public rx310test::ControllerFixture
{
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        platform = std::make_unique<rx310test::ScopedSimulatedPlatform>();
        auto& c = controller();
        c.setUpdateAlert (false); // no update check: it would ask the web service
        c.binariesFolder().createDirectory();
        for (const auto& [name, size] :
             { std::pair { "Brevion_RX310_v3_30.bfa", 4200 }, std::pair { "Brevion_RX310_v3_30.bfb", 2400 } })
        {
            juce::MemoryBlock data ((size_t) size);
            for (int i = 0; i < size; ++i)
                data[(size_t) i] = (char) (i * 7 + size);
            c.binariesFolder().getChildFile (name).replaceWithData (data.getData(), data.getSize());
        }
        c.start();
    }

    void TearDown() override
    {
        MainTraitement::deleteInstance();
        linkthreads::shutdown();
        platform.reset();
        ControllerFixture::TearDown();
    }

    std::unique_ptr<rx310test::ScopedSimulatedPlatform> platform;

    static BrevionUpdateComponent* firmwarePage (MainComponent& m)
    {
        return dynamic_cast<BrevionUpdateComponent*> (m.getCurrentPage());
    }

    // A unit in its update mode, plugged in once the program's window is up.
    std::shared_ptr<SimulatedDevice> plugInUpdating (SimulatedDevice::Config config)
    {
        config.mode = DeviceModeUpdate;
        auto device = std::make_shared<SimulatedDevice> (config);
        (**platform).add (device);
        device->replug();
        return device;
    }

    // Waits (bounded) for the firmware page with its offer.
    static BrevionUpdateComponent* offeredPage (MainComponent& m)
    {
        if (! pumpUntil ([&] { return firmwarePage (m) != nullptr && firmwarePage (m)->isButtonShown(); }, 20000))
            return nullptr;
        return firmwarePage (m);
    }
};
} // namespace

// The device leaves in the middle of the firmware's second part: the failure
// stays up in a window of its own over "Waiting for connection..." and after
// the replug, when the page says that the last update did not finish. A
// reinstall the device takes whole but never ends, restarted by its user in
// update mode, leaves the note; an update that then completes leaves nothing
// of it.
TEST_F (FirmwareEndToEnd, AnUnplugDuringPartTwoIsToldUntilRead)
{
    RemoteWindow window;
    auto& m = *window.mMainComponent;
    auto device = plugInUpdating (SimulatedDevice::rx310 ("FWE00001"));

    auto* page = offeredPage (m);
    ASSERT_NE (page, nullptr);
    EXPECT_FALSE (page->isUnfinishedNoteShown());
    auto armed = std::make_shared<std::atomic<bool>> (false);
    device->setReportObserver (
        [d = device.get(), armed] (const USBReport& r)
        {
            if (r[0] == ReportTransferHeader && r[1] == usb::BlockFirmwarePart2 && ! armed->exchange (true))
                d->unplugAtTransferFrame (10);
        });
    page->clickUpdate();

    ASSERT_TRUE (pumpUntil (
        [&] { return m.mIdleComponent != nullptr && m.mIdleComponent->getText() == "Waiting for connection..."; },
        30000));
    device->setReportObserver (nullptr);
    ASSERT_TRUE (armed->load());
    juce::Component::SafePointer<KestruneMessageWindow> notice (rx310test::messageWindowTitled ("Firmware update"));
    ASSERT_NE (notice, nullptr);
    EXPECT_TRUE (notice->mMessageLabel->getText().startsWith (
        "Firmware update failed: the connection to the Brevion was lost during the transfer.\n"))
        << notice->mMessageLabel->getText();

    // Back, still in its update mode: a new page, and the window still up.
    device->replug();
    ASSERT_TRUE (pumpUntil ([&] { return firmwarePage (m) != nullptr && firmwarePage (m)->isButtonShown(); }, 20000));
    page = firmwarePage (m);
    EXPECT_TRUE (page->isUnfinishedNoteShown());
    EXPECT_TRUE (notice != nullptr && notice->isShowing());
    if (notice != nullptr)
        notice->exitModalState (0);
    ASSERT_TRUE (pumpUntil ([&] { return notice == nullptr; }, 5000));
    const auto cutShort = device->transfers();
    ASSERT_EQ (cutShort.size(), 2u);
    EXPECT_TRUE (cutShort[1].error.startsWith ("cut short after 540 of 2400 bytes")) << cutShort[1].error;

    // Installed again: the device takes the last frame and stays mute; its
    // user restarts it holding PROGRAM before the program gives up.
    device->holdTransferEnd (true);
    page->clickUpdate();
    ASSERT_TRUE (pumpUntil (
        [&]
        {
            const auto all = device->transfers();
            // The program has read the unit's answer to the last frame.
            return all.size() == 4u && all[3].complete && device->everyAnswerRead();
        },
        30000));
    juce::Component::SafePointer<BrevionUpdateComponent> mute (page);
    device->restart (DeviceModeUpdate);
    device->holdTransferEnd (false);
    ASSERT_TRUE (pumpUntil (
        [&] { return mute == nullptr && firmwarePage (m) != nullptr && firmwarePage (m)->isButtonShown(); }, 20000));
    page = firmwarePage (m);
    EXPECT_TRUE (page->isUnfinishedNoteShown());

    // Installed again, whole this time.
    page->clickUpdate();
    ASSERT_TRUE (pumpUntil ([&] { return page->getPhase() == BrevionUpdateComponent::Phase::done; }, 30000))
        << page->getText();
    EXPECT_FALSE (page->isUnfinishedNoteShown());
    EXPECT_FALSE (BrevionUpdateComponent::DeviceFacts::fromController().lastUpdateUnfinished);
    EXPECT_EQ (rx310test::messageTitled ("Firmware update"), "");
}

// An RX-310 that restarts into its new firmware as soon as it has taken the
// last frame, without reporting the end: the update counts as unfinished only
// until the device runs normally again, and nothing says it failed.
TEST_F (FirmwareEndToEnd, ADeviceThatRestartsAfterItsLastFrameEndsTheUpdateWhenItRunsNormally)
{
    auto config = SimulatedDevice::rx310 ("FWE00002");
    config.restartsAfterFirmware = true;
    RemoteWindow window;
    auto& m = *window.mMainComponent;
    auto device = plugInUpdating (config);

    auto* page = offeredPage (m);
    ASSERT_NE (page, nullptr);
    page->clickUpdate();
    ASSERT_TRUE (pumpUntil ([&] { return device->mode() == DeviceModeNormal; }, 30000));
    ASSERT_TRUE (pumpUntil (
        [&]
        { return controller().deviceMode() == DeviceModeNormal && controller().unfinishedFirmwareSerial().isEmpty(); },
        30000))
        << controller().unfinishedFirmwareSerial();
    // The page goes at the program's next tick.
    EXPECT_TRUE (pumpUntil ([&] { return firmwarePage (m) == nullptr; }, 10000));
    EXPECT_EQ (rx310test::messageTitled ("Firmware update"), "");
}
