#include <gtest/gtest.h>

#include "app/MainComponent.h"
#include "app/RemoteWindow.h"
#include "base/KSActionBroadcaster.h"
#include "controller/FirmwareFiles.h"
#include "devicelink/LinkThreads.h"
#include "dialogs/MigrationWindow.h"
#include "setup/BrevionUpdateComponent.h"
#include "support/ControllerFixture.h"
#include "support/SimulatedDevice.h"
#include "support/TestEnvironment.h"
#include "ui/widgets/IdleComponent.h"

using rx310test::pumpUntil;

namespace
{
// The whole critical update of an old Lumo through the main window and the
// real link threads: the migration window saves and checks the presets, asks
// for update mode, the firmware page sends the firmware, the device comes
// back with it and the window reports the migration.
class MigrationOnDevice : public rx310test::ControllerFixture
{
protected:
    // Acts for the user every 20 ms, inside the shell's nested loops too.
    struct User : juce::Timer
    {
        std::function<void()> act;
        void timerCallback() override { act(); }
    };

    void TearDown() override
    {
        MainTraitement::deleteInstance();
        linkthreads::shutdown();
        KSActionBroadcaster::reopen();
        ControllerFixture::TearDown();
    }

    // A Lumo at 2.20 and a firmware 3.30 for it on the computer.
    std::shared_ptr<rx310test::SimulatedDevice> oldLumo (rx310test::ScopedSimulatedPlatform& platform)
    {
        auto config = rx310test::SimulatedDevice::lumo ("MIG00001", DeviceTypeLumo);
        config.firmwareMajor = 2;
        config.firmwareMinor = 20;
        config.restartsAfterFirmware = true;
        auto device = std::make_shared<rx310test::SimulatedDevice> (config);
        platform->add (device);

        auto& c = controller();
        c.setBinariesFolder (dataHome().getChildFile ("Binaries"));
        c.binariesFolder().createDirectory();
        juce::MemoryBlock firmware (4019);
        for (size_t i = 0; i < firmware.getSize(); ++i)
            firmware[i] = (char) (i * 3);
        firmware[1] = (char) (DeviceTypeLumo ^ FirmwareFiles::headerKey);
        firmware[4] = (char) (3 ^ FirmwareFiles::headerKey);
        firmware[5] = (char) (30 ^ FirmwareFiles::headerKey);
        c.binariesFolder().getChildFile ("lumo.bfu").replaceWithData (firmware.getData(), firmware.getSize());
        c.setUpdateAlert (false);
        c.start();
        return device;
    }

    static int backupFiles()
    {
        auto* c = MainTraitement::getInstance();
        return c->getPresetBackupFolder().getNumberOfChildFiles (juce::File::findFiles, "*.brp");
    }
};
} // namespace

TEST_F (MigrationOnDevice, BackupFirmwareOneRestartAndTheDeviceBack)
{
    rx310test::ScopedSimulatedPlatform platform;
    auto device = oldLumo (platform);
    auto& c = controller();
    RemoteWindow window;
    auto& m = *window.mMainComponent;

    bool started = false, installed = false, sawBackupRunning = false, reported = false;
    User user;
    user.act = [&]
    {
        if (auto* w = dynamic_cast<BackupAndMigrateStep1Window*> (m.mDialogWindow.get()))
        {
            const int step = c.migrationStep();
            if (step == BackupAndMigrateStep1Window::offered && ! started)
            {
                started = true;
                w->mStartButton->triggerClick();
            }
            // This runs only while the message thread is free during the backup.
            const int index = c.factoryPresetIndex();
            sawBackupRunning |= started && w->mProgressBar->isVisible() && index > 0 && index < 90;
            if (step == BackupAndMigrateStep1Window::migrated && ! reported)
            {
                reported = true;
                EXPECT_EQ (w->mTitleLabel->getText(), "Your Brevion Lumo is now up-to-date!!");
                w->mIgnoreButton->triggerClick();
            }
        }
        auto* page = dynamic_cast<BrevionUpdateComponent*> (m.getCurrentPage());
        if (page != nullptr && page->isButtonShown() && ! installed)
        {
            installed = true;
            page->clickUpdate();
        }
    };
    user.startTimer (20);

    ASSERT_TRUE (pumpUntil ([&] { return reported && m.mDialogWindow == nullptr; }, 60000))
        << "step " << c.migrationStep() << " started " << started << " installed " << installed << " mode "
        << c.deviceMode() << " idle " << (m.mIdleComponent != nullptr ? m.mIdleComponent->getText() : juce::String());
    EXPECT_TRUE (sawBackupRunning);
    EXPECT_EQ (backupFiles(), 100);
    EXPECT_EQ (device->updateModeRequests(), 1);
    const auto transfers = device->transfers();
    ASSERT_EQ (transfers.size(), 1u);
    EXPECT_TRUE (transfers[0].complete && transfers[0].error.isEmpty()) << transfers[0].error;
    EXPECT_EQ ((int) c.firmwareVersionMajor(), 3);
    EXPECT_EQ ((int) c.firmwareVersionMinor(), 30);
    EXPECT_EQ (c.migrationStep(), MigrationDone);
    EXPECT_EQ (c.deviceMode(), DeviceModeNormal);
}

// The controller's device-lost mark lasts only until the link re-arms; a
// backup that ended on it still reads as a device gone, so the window names
// the unplug rather than a generic error.
TEST_F (MigrationOnDevice, ABackupEndedByALostDeviceStillReadsAsGoneAfterTheLinkReArms)
{
    auto& c = controller();
    c.setSerialNumber (juce::String ("MIG00001"));
    c.setDeviceLost (false);
    auto env = BackupAndMigrateStep1Window::programEnvironment();
    // No link threads: the device went away before the first preset.
    ASSERT_EQ (linkthreads::currentSendThread(), nullptr);
    ASSERT_TRUE (env->startBackup());
    ASSERT_TRUE (pumpUntil ([&] { return env->backupFailed(); }, 5000));
    EXPECT_FALSE (c.deviceLost());
    EXPECT_TRUE (env->deviceGone());
}

TEST_F (MigrationOnDevice, UnplugDuringTheBackupKeepsWhatWasSavedAndAsksForNothing)
{
    rx310test::ScopedSimulatedPlatform platform;
    auto device = oldLumo (platform);
    device->unplugAtPresetRequest (31);
    auto& c = controller();
    RemoteWindow window;
    auto& m = *window.mMainComponent;

    bool started = false;
    juce::String failure;
    User user;
    user.act = [&]
    {
        auto* w = dynamic_cast<BackupAndMigrateStep1Window*> (m.mDialogWindow.get());
        if (w == nullptr || ! failure.isEmpty())
            return;
        if (c.migrationStep() == BackupAndMigrateStep1Window::offered && ! started)
        {
            started = true;
            w->mStartButton->triggerClick();
        }
        if (c.migrationStep() == BackupAndMigrateStep1Window::backupFailed)
        {
            failure = w->mTitleLabel->getText() + " / " + w->mMessageLabel2->getText();
            w->mCancelButton->triggerClick();
        }
    };
    user.startTimer (20);

    ASSERT_TRUE (pumpUntil ([&] { return failure.isNotEmpty() && m.mDialogWindow == nullptr; }, 60000))
        << "step " << c.migrationStep() << " started " << started << " failure " << failure << " mode "
        << c.deviceMode() << " names complete " << c.presetNamesComplete();
    EXPECT_EQ (failure, "Presets backup error / The device was disconnected during the backup.");
    // The thirty presets saved before stay; nothing was asked of the device.
    EXPECT_EQ (backupFiles(), 30);
    EXPECT_EQ (device->updateModeRequests(), 0);
    EXPECT_FALSE (c.firmwareUpdateRequested());
    EXPECT_TRUE (device->transfers().empty());
}

// A window closed while its backup waits for the device does not wait with
// it: the run goes on by itself and ends on its own once the device goes.
TEST_F (MigrationOnDevice, ClosingTheWindowDuringTheBackupLeavesTheRunToEndOnItsOwn)
{
    rx310test::ScopedSimulatedPlatform platform;
    auto device = oldLumo (platform);
    auto& c = controller();
    ASSERT_TRUE (pumpUntil ([&] { return MainTraitement::isLinkUp() && c.presetNamesComplete(); }, 20000));

    auto window = std::make_unique<BackupAndMigrateStep1Window>();
    window->mStartButton->triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return c.factoryPresetIndex() >= 3; }, 20000));
    // The next preset's dump stays on the device: the run waits for it.
    device->holdReplies (true);
    window.reset();
    EXPECT_EQ (BackupAndMigrateStep1Window::backupsRunning(), 1);

    device->unplug();
    EXPECT_TRUE (BackupAndMigrateStep1Window::waitForBackups (rx310test::waitBound (10000)));
    EXPECT_EQ (BackupAndMigrateStep1Window::backupsRunning(), 0);
}
