#include <gtest/gtest.h>

#include "app/BrevionRemoteApplication.h"
#include "app/MainComponent.h"
#include "app/RemoteWindow.h"
#include "base/DeviceWaits.h"
#include "dialogs/MigrationWindow.h"
#include "online/OnlineThreads.h"
#include "presets/PresetDeviceLink.h"
#include "support/ControllerFixture.h"
#include "support/SimulatedDevice.h"
#include "support/TestEnvironment.h"

namespace
{
class Application : public rx310test::ControllerFixture
{
};

struct LaunchCase
{
    const char* argument;
    int mode;
    const char* serial;
    int type;
};

TEST_F (Application, LaunchArgumentFillsTheSelection)
{
    const LaunchCase cases[] = {
        { "2#A1B2C3#3", 2, "A1B2C3", 3 },
        { "2#A1B2C3#6#99", 2, "A1B2C3", 6 },
        { "word", 0, "", 0 },
        { "x#S9#y", 0, "S9", 0 },
    };
    auto& c = controller();
    for (const auto& tc : cases)
    {
        SCOPED_TRACE (tc.argument);
        BrevionRemoteApplication::applyLaunchArgument (tc.argument);
        EXPECT_EQ (c.launchMode(), tc.mode);
        EXPECT_EQ (c.serialNumber(), tc.serial);
        EXPECT_EQ (c.deviceType(), tc.type);
    }

    // No argument: mode 0, and the selection the controller had stays.
    c.setSerialNumber ("KEEP");
    c.setDeviceType (DeviceTypeLumo);
    BrevionRemoteApplication::applyLaunchArgument ({});
    EXPECT_EQ (c.launchMode(), 0);
    EXPECT_EQ (c.serialNumber(), "KEEP");
    EXPECT_EQ (c.deviceType(), DeviceTypeLumo);
}

TEST_F (Application, MainWindowShowsWaitingAtStart)
{
    controller();
    RemoteWindow window;
    EXPECT_EQ (window.getName(), "Brevion Remote RX310");
    EXPECT_TRUE (window.isVisible());
    EXPECT_FALSE (window.isResizable());
    ASSERT_NE (window.mMainComponent, nullptr);
    EXPECT_EQ (window.getContentComponent(), window.mMainComponent);
    EXPECT_EQ (window.mMainComponent->getWidth(), window.getContentComponent()->getWidth());
}

// The system's window is made once, with its final title bar: a window made
// and then replaced at start loses a close sent to the first one.
TEST_F (Application, MainWindowIsMadeOnceWithItsTitleBar)
{
    controller();
    int before = 0;
    {
        juce::Component probe;
        probe.addToDesktop (0);
        before = (int) probe.getPeer()->getUniqueID();
    }
    RemoteWindow window;
    ASSERT_NE (window.getPeer(), nullptr);
    EXPECT_TRUE (window.isUsingNativeTitleBar());
    // Peers are numbered by two as they are made: the window's is the next one.
    EXPECT_EQ ((int) window.getPeer()->getUniqueID(), before + 2);
}

// The program's end with a migration window's preset backup still running,
// the window already gone. The controller the backup uses must outlive it.
class ProgramEnd : public rx310test::ControllerFixture
{
protected:
    void TearDown() override
    {
        // A backup the test held is let go and ends before the controller goes.
        setPresetDeviceLink (nullptr);
        EXPECT_TRUE (BackupAndMigrateStep1Window::waitForBackups (rx310test::waitBound (20000)));
        ControllerFixture::TearDown();
    }

    // A Lumo linked with its preset names in, and a backup of its presets started.
    std::unique_ptr<BackupAndMigrateStep1Window::Environment> startBackup()
    {
        auto& c = controller();
        c.start();
        EXPECT_TRUE (
            rx310test::pumpUntil ([&] { return MainTraitement::isLinkUp() && c.presetNamesComplete(); }, 20000));
        auto environment = BackupAndMigrateStep1Window::programEnvironment();
        EXPECT_TRUE (environment->startBackup());
        EXPECT_TRUE (rx310test::pumpUntil ([&] { return c.factoryPresetIndex() >= 2; }, 20000));
        return environment;
    }
};

// A device that answers each preset just within the link's bound makes the
// backup last minutes. The end (here without a window close, as an interrupt
// ends the program) stops it within the bound, then deletes the controller.
TEST_F (ProgramEnd, ABackupOnASlowDeviceStopsBeforeTheControllerGoes)
{
    rx310test::ScopedSimulatedPlatform platform;
    auto device = std::make_shared<rx310test::SimulatedDevice> (rx310test::SimulatedDevice::lumo ("5B000002"));
    platform->add (device);
    auto environment = startBackup();
    device->setReplyDelay (devicewaits::requestAnsweredMs * 3 / 4);
    ASSERT_EQ (BackupAndMigrateStep1Window::backupsRunning(), 1);

    EXPECT_TRUE (BrevionRemoteApplication::endController (BrevionRemoteApplication::backupEndWaitMs));
    EXPECT_EQ (BackupAndMigrateStep1Window::backupsRunning(), 0);
    EXPECT_EQ (MainTraitement::getInstance(), nullptr);
}

namespace
{
// Holds the backup inside the writing of a preset file, a step that watches
// for no end (as a disk that stops answering would), until released.
struct HeldPresetFiles : PresetDeviceLink
{
    explicit HeldPresetFiles (PresetDeviceLink& link) : real (link) {}
    void sendName (int index, const juce::String& name, int count) override { real.sendName (index, name, count); }
    void queueMessage (int length, const uint8_t* bytes) override { real.queueMessage (length, bytes); }
    bool waitUntilMessageSent (int id, int timeoutMs) override { return real.waitUntilMessageSent (id, timeoutMs); }
    bool waitUntilNameSent (int timeoutMs) override { return real.waitUntilNameSent (timeoutMs); }
    void sendPresetValues (int slot, const int* values) override { real.sendPresetValues (slot, values); }
    void sendDualPresetValues (int slot, const int* a, const int* b) override
    {
        real.sendDualPresetValues (slot, a, b);
    }
    void getDualPresetDump (int* block, juce::String* names) override { real.getDualPresetDump (block, names); }
    void getLumoPresetDump (int* values, juce::String& cabinetName) override
    {
        held.signal();
        released.wait (rx310test::waitBound (20000));
        real.getLumoPresetDump (values, cabinetName);
    }

    PresetDeviceLink& real;
    juce::WaitableEvent held, released { true };
};
} // namespace

// A backup held past the bound: the end leaves the controller in place (its
// threads stopped, its settings saved) rather than delete it under the backup,
// which finishes with it once let go.
TEST_F (ProgramEnd, ABackupHeldPastTheBoundKeepsTheControllerItUses)
{
    rx310test::ScopedSimulatedPlatform platform;
    auto device = std::make_shared<rx310test::SimulatedDevice> (rx310test::SimulatedDevice::lumo ("5B000003"));
    platform->add (device);
    HeldPresetFiles files (getPresetDeviceLink());
    auto environment = startBackup();
    setPresetDeviceLink (&files);
    ASSERT_TRUE (files.held.wait (rx310test::waitBound (20000)));

    constexpr int shortBoundMs = 100;
    EXPECT_FALSE (BrevionRemoteApplication::endController (shortBoundMs));
    EXPECT_NE (MainTraitement::getInstance(), nullptr);
    EXPECT_EQ (BackupAndMigrateStep1Window::backupsRunning(), 1);
    EXPECT_FALSE (MainTraitement::getInstance()->onlineThreads().cxrList.isThreadRunning());

    files.released.signal();
    EXPECT_TRUE (BackupAndMigrateStep1Window::waitForBackups (rx310test::waitBound (20000)));
    EXPECT_TRUE (environment->backupFailed());
}
} // namespace
