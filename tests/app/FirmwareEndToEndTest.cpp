#include <gtest/gtest.h>

#include "app/MainComponent.h"
#include "app/RemoteWindow.h"
#include "controller/MainTraitement.h"
#include "devicelink/LinkThreads.h"
#include "dialogs/KestruneMessageWindow.h"
#include "dialogs/QuestionWindows.h"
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

    // The question a close asks while it is up.
    static KestruneYesNoMessageWindow* closeQuestion()
    {
        auto& modal = *juce::ModalComponentManager::getInstance();
        for (int k = 0; k < modal.getNumModalComponents(); ++k)
            if (auto* question = dynamic_cast<KestruneYesNoMessageWindow*> (modal.getModalComponent (k)))
                return question;
        return nullptr;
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

// An RX-310 that restarts as soon as it has taken the last frame, without
// reporting the end: nothing says the update failed, and the update counts as
// unfinished until the unit runs normally with the version it was sent. A
// unit that comes back running its old version keeps it unfinished.
TEST_F (FirmwareEndToEnd, ADeviceThatRestartsAfterItsLastFrameEndsTheUpdateWhenItRunsTheNewVersion)
{
    struct Row
    {
        const char* what;
        const char* serial;
        bool bringsVersion; // the pair is the unit's 3.30 (else it restarts on its 3.20)
    };
    const Row rows[] = { { "runs the version sent", "FWE00002", true }, { "runs its old version", "FWE00004", false } };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        auto config = SimulatedDevice::rx310 (row.serial);
        config.restartsAfterFirmware = true;
        if (row.bringsVersion)
        {
            config.pairMajor = 3;
            config.pairMinor = 30;
        }
        RemoteWindow window;
        auto& m = *window.mMainComponent;
        auto device = plugInUpdating (config);

        auto* page = offeredPage (m);
        ASSERT_NE (page, nullptr);
        page->clickUpdate();
        ASSERT_TRUE (pumpUntil ([&] { return device->mode() == DeviceModeNormal; }, 30000));
        ASSERT_TRUE (pumpUntil (
            [&]
            {
                return controller().serialNumber() == config.serial && controller().deviceMode() == DeviceModeNormal
                       && controller().firmwareVersionMinor() == (row.bringsVersion ? 30 : 20);
            },
            30000));
        // A report read after that identification: the receive side is done with it.
        const int read = device->reportsRead();
        ASSERT_TRUE (pumpUntil ([&] { return device->reportsRead() > read; }, 10000));
        EXPECT_EQ (controller().firmwareUpdateUnfinished (config.serial), ! row.bringsVersion);
        // The page goes at the program's next tick.
        EXPECT_TRUE (pumpUntil ([&] { return firmwarePage (m) == nullptr; }, 10000));
        EXPECT_EQ (rx310test::messageTitled ("Firmware update"), "");
        device->unplug();
        (**platform).remove (device);
        ASSERT_TRUE (pumpUntil (
            [&] { return m.mIdleComponent != nullptr && m.mIdleComponent->getText() == "Waiting for connection..."; },
            20000));
    }
}

// Closed in the middle of the firmware's second part, with the unit left in
// its update mode: the program started again over the same data folder says,
// on that unit's page, that its last update did not finish.
TEST_F (FirmwareEndToEnd, TheUnfinishedNoteOutlivesTheProgram)
{
    auto window = std::make_unique<RemoteWindow> (createProgramDialogs(), [] {});
    auto device = plugInUpdating (SimulatedDevice::rx310 ("FWE00003"));
    auto* page = offeredPage (*window->mMainComponent);
    ASSERT_NE (page, nullptr);
    EXPECT_FALSE (page->isUnfinishedNoteShown());
    // From the tenth frame of part two on, the unit answers nothing more.
    auto frames = std::make_shared<std::atomic<int>> (-1);
    device->setReportObserver (
        [d = device.get(), frames] (const USBReport& r)
        {
            if (r[0] == ReportTransferHeader && r[1] == usb::BlockFirmwarePart2)
                *frames = 0;
            else if (r[0] == ReportTransferData && *frames >= 0 && ++*frames == 10)
                d->holdReplies (true);
        });
    page->clickUpdate();
    ASSERT_TRUE (pumpUntil ([&] { return frames->load() >= 10; }, 30000));
    EXPECT_EQ (page->getPhase(), BrevionUpdateComponent::Phase::sendingSecond);

    // Closed as the musician closes it, answering the question a running update asks.
    window->getPeer()->handleUserClosingWindow();
    KestruneYesNoMessageWindow* question = nullptr;
    ASSERT_TRUE (pumpUntil ([&] { return (question = closeQuestion()) != nullptr; }, 10000));
    question->mRightButton->triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return window->mMainComponent == nullptr; }, 10000));
    window.reset();
    MainTraitement::deleteInstance();
    linkthreads::shutdown();
    gApplicationQuitting = false;
    device->setReportObserver (nullptr);
    device->holdReplies (false);
    ASSERT_EQ (device->mode(), DeviceModeUpdate);

    // Started again: a new controller over the same data folder.
    auto& c = controller();
    c.setUpdateAlert (false);
    c.start();
    RemoteWindow again;
    page = offeredPage (*again.mMainComponent);
    ASSERT_NE (page, nullptr);
    EXPECT_TRUE (page->isUnfinishedNoteShown());
}
