#include <gtest/gtest.h>

#include "app/MainComponent.h"
#include "app/MainMenus.h"
#include "app/MainTick.h"
#include "app/RemoteWindow.h"
#include "base/BrevionTables.h"
#include "base/DeviceWaits.h"
#include "base/KSActionBroadcaster.h"
#include "controller/DeviceCheckSequence.h"
#include "controller/FirmwareFiles.h"
#include "devicelink/LinkThreads.h"
#include "devicelink/USBThread.h"
#include "dialogs/KestruneMessageWindow.h"
#include "dialogs/QuestionWindows.h"
#include "model/LumoParameters.h"
#include "online/OnlineThreads.h"
#include "ShellTestSupport.h"
#include "support/ControllerFixture.h"
#include "support/ImpulseFixtures.h"
#include "support/LocalService.h"
#include "support/ScriptedDialogs.h"
#include "support/SimulatedDevice.h"
#include "support/TestEnvironment.h"
#include "ui/widgets/IdleComponent.h"

namespace
{
class ShellEndToEnd : public rx310test::ControllerFixture
{
protected:
    // The program's controller with its timers, without automatic update
    // checks (they would ask the web service).
    MainTraitement& startController()
    {
        auto& c = controller();
        c.setUpdateAlert (false);
        c.start();
        return c;
    }

    void TearDown() override
    {
        MainTraitement::deleteInstance();
        linkthreads::shutdown();
        ControllerFixture::TearDown();
    }
};

// Waits (bounded) until a Lumo's page shows with all a factory reset reads
// first: its preset names, its cabinet table and the factory presets of its type.
bool readyForAFactoryReset (MainTraitement& c, MainComponent& m)
{
    return rx310test::pumpUntil (
        [&]
        {
            auto* page = m.getCurrentPage();
            return page != nullptr && page->getName().startsWith ("Lumo") && c.presetNamesComplete()
                   && c.memoryTableReceived (0) && c.factoryPresetsType() == DeviceTypeLumo;
        },
        20000);
}

// Starts a factory reset as the musician confirms it.
void confirmFactoryReset (MainComponent& m)
{
    m.openModalWindow (WindowFactoryResetConfirm);
    auto* confirmation = dynamic_cast<FactoryResetConfirmationWindow*> (m.mDialogWindow.get());
    ASSERT_NE (confirmation, nullptr);
    confirmation->mYesToggle->triggerClick();
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return confirmation->mOkButton->isEnabled(); }, 5000));
    confirmation->mOkButton->triggerClick();
}

juce::String idleText (MainComponent& m)
{
    return m.mIdleComponent != nullptr ? m.mIdleComponent->getText() : juce::String();
}

// Waits (bounded) until the window shows the page of this name.
bool showsPage (MainComponent& m, const juce::String& name)
{
    return rx310test::pumpUntil ([&] { return m.getCurrentPage() != nullptr && m.getCurrentPage()->getName() == name; },
                                 20000);
}

void writeShot (RemoteWindow& window, const juce::String& name)
{
    const auto image = window.createComponentSnapshot (window.getLocalBounds());
    const auto out = juce::File (RX310_SCREENSHOT_DIR).getChildFile ("e2e-" + name + ".png");
    out.getParentDirectory().createDirectory();
    out.deleteFile();
    juce::FileOutputStream stream (out);
    juce::PNGImageFormat().writeImageToStream (image, stream);
}

// The whole road on a simulated RX-310 with the program's own timers: waiting,
// plugged in, identified, its page and title; unplugged, waiting again.
TEST_F (ShellEndToEnd, PlugIdentifyUnplug)
{
    rx310test::ScopedSimulatedPlatform platform;
    auto device = std::make_shared<rx310test::SimulatedDevice> (rx310test::SimulatedDevice::rx310 ("E2E00001"));
    for (float size : { 0.5f, 0.75f, 1.0f })
    {
        SCOPED_TRACE (size);
        auto& c = controller();
        c.setGuiSize (size);
        startController();
        {
            RemoteWindow window;
            auto& m = *window.mMainComponent;
            // The link supervision ticks on the window's frames, not on timers of its own.
            auto& ownTimers = static_cast<juce::MultiTimer&> (c);
            EXPECT_FALSE (ownTimers.isTimerRunning (0) || ownTimers.isTimerRunning (1));
            ASSERT_TRUE (rx310test::pumpUntil ([&] { return idleText (m) == "Waiting for connection..."; }, 5000));
            writeShot (window, "waiting-" + juce::String (juce::roundToInt (size * 100)));

            platform->add (device);
            device->replug();
            ASSERT_TRUE (showsPage (m, "RXComponent"));
            EXPECT_TRUE (window.getName().startsWith ("Brevion RX-310 - "));
            writeShot (window, "editor-" + juce::String (juce::roundToInt (size * 100)));

            device->unplug();
            platform->remove (device);
            ASSERT_TRUE (rx310test::pumpUntil ([&] { return idleText (m) == "Waiting for connection..."; }, 20000));
            EXPECT_TRUE (rx310test::pumpUntil ([&] { return window.getName() == "Brevion Remote RX310 "; }, 20000));
            device->replug();
        }
        auto& ownTimers = static_cast<juce::MultiTimer&> (c);
        EXPECT_TRUE (ownTimers.isTimerRunning (0) && ownTimers.isTimerRunning (1));
        MainTraitement::deleteInstance();
        linkthreads::shutdown();
        gApplicationQuitting = false; // the next size starts the program afresh
    }
}
// The close road while a device is linked: the page goes, then the
// controller, which stops the link threads; nothing is killed.
TEST_F (ShellEndToEnd, ClosingWhileLinked)
{
    rx310test::ScopedSimulatedPlatform platform;
    platform->add (std::make_shared<rx310test::SimulatedDevice> (rx310test::SimulatedDevice::rx310 ("E2E00002")));
    startController();
    RemoteWindow window;
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return MainTraitement::isLinkUp(); }, 20000));
    ASSERT_TRUE (showsPage (*window.mMainComponent, "RXComponent"));
    juce::Component::SafePointer<juce::Component> cover (window.mMainComponent->getCover());

    window.closeMainComponent();
    EXPECT_TRUE (gApplicationQuitting);
    EXPECT_EQ (window.getContentComponent(), nullptr);
    EXPECT_EQ (window.getMenuBarComponent(), nullptr);
    EXPECT_EQ (cover.getComponent(), nullptr);
    rx310test::pumpFor (200);

    MainTraitement::deleteInstance();
    for (juce::Thread* thread :
         { (juce::Thread*) linkthreads::currentSendThread(), (juce::Thread*) linkthreads::currentReceiveThread() })
        EXPECT_TRUE (thread == nullptr || ! thread->isThreadRunning());
}

// A Lumo is shown once its tables, names and current preset are in; one
// whose preset 01 has no name too, also while it plays that preset or its
// edited sound.
TEST_F (ShellEndToEnd, LumoReachesItsEditor)
{
    struct Row
    {
        const char* what;
        const char* serial;
        bool firstNamed;
        int preset, source; // -1: the device's own (preset 07)
        bool arcade;        // the current sound's; no stored preset is an arcade one
    };
    const Row rows[] = {
        { "preset 01 named", "E2E00003", true, -1, -1, false },
        { "preset 01 unnamed", "E2E00013", false, -1, -1, false },
        { "preset 01 unnamed and playing", "E2E00023", false, 0, 0, false },
        { "preset 01 unnamed, its sound edited into an arcade one", "E2E00033", false, lumoparam::currentSoundSlot, 0,
          true },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        rx310test::ScopedSimulatedPlatform platform;
        auto device = std::make_shared<rx310test::SimulatedDevice> (rx310test::SimulatedDevice::lumo (row.serial));
        if (! row.firstNamed)
            device->setPresetName (0, {});
        if (row.preset >= 0)
        {
            device->setCurrentValue (lumoparam::SetupPreset, row.preset);
            device->setCurrentValue (lumoparam::SetupPresetSource, row.source);
        }
        device->setCurrentValue (lumoparam::ArcadeMode, row.arcade ? 1 : 0);
        platform->add (device);
        startController();
        {
            RemoteWindow window;
            auto& m = *window.mMainComponent;
            const bool shown = rx310test::pumpUntil (
                [&]
                {
                    auto* page = m.getCurrentPage();
                    return page != nullptr && page->getName().startsWith ("Lumo");
                },
                20000);
            EXPECT_TRUE (shown);
            if (shown)
            {
                EXPECT_TRUE (window.getName().startsWith ("Brevion Lumo - "));
                EXPECT_EQ (controller().getPresetName (0).isEmpty(), ! row.firstNamed);
                EXPECT_EQ (controller().getPresetName (1), "PRESET 2");
                // The page follows the preset's mode at the next tick once the device reported it.
                const juce::String page = row.arcade ? "LumoArcadeComponent" : "LumoComponent";
                EXPECT_TRUE (rx310test::pumpUntil ([&] { return m.getCurrentPage()->getName() == page; }, 3000));
            }
        }
        MainTraitement::deleteInstance();
        linkthreads::shutdown();
        gApplicationQuitting = false; // the next row starts the program afresh
    }
}

// The firmware gates with the real lookup: a device at or below its family's
// minimum waits for an update (asked to download one when the computer has
// none), one above it reaches its page.
TEST_F (ShellEndToEnd, FirmwareGatesFollowTheFamilysMinimum)
{
    struct Row
    {
        const char* what;
        int type, major, minor;
        bool withFile;
        const char* idle; // null: the family's page opens
    };
    const Row rows[] = {
        { "Lumo 3.13, no file", DeviceTypeLumo, 3, 13, false, MainTickTexts::downloadFirmware },
        { "Lumo 3.13, a 3.14 file", DeviceTypeLumo, 3, 13, true, MainTickTexts::updateFirmware },
        { "K.V.D. 3.14", DeviceTypeKVD, 3, 14, false, nullptr },
        { "RX-310 3.3, no file", DeviceTypeRX310, 3, 3, false, MainTickTexts::downloadFirmware },
        { "Zendra 3.4", DeviceTypeZendra, 3, 4, false, nullptr },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        rx310test::ScopedSimulatedPlatform platform;
        auto config = isLumoFamily (row.type) ? rx310test::SimulatedDevice::lumo ("E2E00009", row.type)
                                              : rx310test::SimulatedDevice::rx310 ("E2E00009");
        config.type = row.type;
        config.firmwareMajor = row.major;
        config.firmwareMinor = row.minor;
        auto& c = controller();
        c.setBinariesFolder (dataHome().getChildFile ("firmware"));
        c.binariesFolder().createDirectory();
        if (row.withFile)
        {
            juce::uint8 header[16] {};
            header[1] = (juce::uint8) (row.type ^ FirmwareFiles::headerKey);
            header[4] = (juce::uint8) (3 ^ FirmwareFiles::headerKey);
            header[5] = (juce::uint8) (14 ^ FirmwareFiles::headerKey);
            c.binariesFolder().getChildFile ("new.bfu").replaceWithData (header, sizeof (header));
        }
        platform->add (std::make_shared<rx310test::SimulatedDevice> (config));
        startController();
        {
            RemoteWindow window;
            auto& m = *window.mMainComponent;
            if (row.idle != nullptr)
                EXPECT_TRUE (rx310test::pumpUntil ([&] { return idleText (m) == row.idle; }, 20000)) << idleText (m);
            else
                EXPECT_TRUE (rx310test::pumpUntil (
                    [&]
                    {
                        auto* page = m.getCurrentPage();
                        return page != nullptr && page->getName() != "IdleComponent";
                    },
                    20000));
        }
        MainTraitement::deleteInstance();
        linkthreads::shutdown();
        gApplicationQuitting = false;
        KSActionBroadcaster::reopen();
    }
}

// The account check in the background on a linked device: asked for while a
// window is open it shows nothing; once the window is closed and the check
// has run for two seconds the tick shows the contacting window, and the
// answer ends it, in normal and in update mode, and with the device
// unplugged meanwhile.
TEST_F (ShellEndToEnd, SlowAccountCheckShowsTheContactingWindowOnlyWhileFree)
{
    rx310test::LocalService service;
    ASSERT_TRUE (service.isRunning());
    service.put ("api/iul", "false");
    service.put ("api/iul.delay", "3");
    rx310test::ScopedSimulatedPlatform platform;
    auto device = std::make_shared<rx310test::SimulatedDevice> (rx310test::SimulatedDevice::rx310 ("E2E00004"));
    platform->add (device);
    auto& c = startController();
    service.useAsServiceRoot(); // after the start, which reads the program's own
    RemoteWindow window;
    auto& m = *window.mMainComponent;
    ASSERT_TRUE (showsPage (m, "RXComponent"));

    const auto contacting = [&]
    {
        auto* w = dynamic_cast<CheckInternetWindow*> (m.mDialogWindow.get());
        return w != nullptr && w->isCurrentlyModal (false);
    };
    const auto slowCheck = [&] (int mode, bool unplugMidway)
    {
        SCOPED_TRACE (juce::String (mode) + (unplugMidway ? " unplugged" : ""));
        m.openModalWindow (WindowAbout);
        auto* about = m.mDialogWindow.get();
        ASSERT_NE (about, nullptr);
        m.startConnectThread (7);
        EXPECT_EQ (m.mDialogWindow.get(), about);
        EXPECT_FALSE (m.mTickState.mConnectionWindowShown.load());
        about->exitModalState (0);

        ASSERT_TRUE (rx310test::pumpUntil (contacting, 10000));
        EXPECT_GT (juce::Time::currentTimeMillis() - ControllerAccess::readConnectStartTime(), 2000);
        EXPECT_EQ (c.deviceMode(), mode);
        if (unplugMidway)
        {
            device->unplug();
            platform->remove (device);
            EXPECT_TRUE (rx310test::pumpUntil ([&] { return idleText (m) == MainTickTexts::waiting; }, 10000));
        }
        // The answer ends it, nothing before.
        int stateAtEnd = -1;
        EXPECT_TRUE (rx310test::pumpUntil (
            [&]
            {
                if (m.mDialogWindow != nullptr)
                    return false;
                stateAtEnd = ControllerAccess::readConnectState();
                return true;
            },
            10000));
        EXPECT_EQ (stateAtEnd, ConnectFinished);
        EXPECT_FALSE (m.mTickState.mConnectionWindowShown.load());
        EXPECT_TRUE (gServerReachable.load());
    };

    slowCheck (DeviceModeNormal, false);
    device->restart (DeviceModeUpdate);
    ASSERT_TRUE (
        rx310test::pumpUntil ([&] { return c.deviceMode() == DeviceModeUpdate && MainTraitement::isLinkUp(); }, 20000));
    slowCheck (DeviceModeUpdate, true);
}
// A write that fails loses the device: the window goes to the waiting page,
// and at no step shows the editor at a size that is not the editor's.
TEST_F (ShellEndToEnd, FailedWriteGoesToWaitingWithoutACutEditor)
{
    rx310test::ScopedSimulatedPlatform platform;
    auto device = std::make_shared<rx310test::SimulatedDevice> (rx310test::SimulatedDevice::rx310 ("E2E00005"));
    platform->add (device);
    startController();
    RemoteWindow window;
    auto& m = *window.mMainComponent;
    ASSERT_TRUE (showsPage (m, "RXComponent"));

    device->setWriteFailure (true);
    linkthreads::getSendThread()->sendParameter (2, 9);
    juce::StringArray cut;
    EXPECT_TRUE (rx310test::pumpUntil (
        [&]
        {
            auto* page = m.getCurrentPage();
            const auto shown = window.getContentComponent()->getBounds();
            if (page != nullptr && page->getName() == "RXComponent" && shown.getWidth() != page->getWidth())
                cut.add (shown.toString());
            return idleText (m) == MainTickTexts::waiting;
        },
        20000));
    EXPECT_TRUE (cut.isEmpty()) << cut.joinIntoString (", ");
    EXPECT_EQ (window.getContentComponent()->getBounds().getWidth(), m.getCurrentPage()->getWidth());
    device->setWriteFailure (false);
}

// Each device keeps the kind it identified itself as (the enumeration lists
// every one as an RX-310): in the Device menu after switching to another, and
// in the window title while its link opens again after failed writes.
TEST_F (ShellEndToEnd, DeviceMenuAndTitleFollowEachDevicesOwnKind)
{
    rx310test::ScopedSimulatedPlatform platform;
    auto rx = std::make_shared<rx310test::SimulatedDevice> (rx310test::SimulatedDevice::rx310 ("E2E00007"));
    auto lumo = std::make_shared<rx310test::SimulatedDevice> (rx310test::SimulatedDevice::lumo ("E2E00008"));
    platform->add (rx);
    platform->add (lumo);
    startController();
    RemoteWindow window;
    auto& m = *window.mMainComponent;
    const auto deviceMenu = [&]
    {
        juce::StringArray texts;
        const auto menu = m.getMenuForIndex (MenuDevice, {});
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            texts.add (it.getItem().text);
        texts.sort (false);
        return texts.joinIntoString (",");
    };
    const auto choose = [&] (const juce::String& serial)
    {
        const auto devices = ControllerAccess::readDeviceList();
        for (int i = 0; i < devices.size(); ++i)
            if (devices[i].serial == serial)
                m.menuItemSelected (i + 1, MenuDevice);
    };
    // A Lumo shows its editor or its arcade page, as its preset says.
    const auto lumoShown = [&]
    {
        auto* page = m.getCurrentPage();
        return page != nullptr && page->getName().startsWith ("Lumo");
    };
    ASSERT_TRUE (rx310test::pumpUntil ([] { return MainTraitement::isLinkUp(); }, 20000));

    choose ("E2E00008");
    ASSERT_TRUE (rx310test::pumpUntil (lumoShown, 20000));
    EXPECT_TRUE (window.getName().startsWith ("Brevion Lumo - E2E00008")) << window.getName();
    EXPECT_EQ (deviceMenu(), "E2E00007 - RX-310,E2E00008 - Lumo");

    choose ("E2E00007");
    ASSERT_TRUE (showsPage (m, "RXComponent"));
    EXPECT_EQ (deviceMenu(), "E2E00007 - RX-310,E2E00008 - Lumo") << "the Lumo stays a Lumo";

    // The Lumo alone, its writes failing: while its link opens again the title
    // never names another model.
    rx->unplug();
    platform->remove (rx);
    choose ("E2E00008");
    ASSERT_TRUE (rx310test::pumpUntil (lumoShown, 20000));
    lumo->setWriteFailure (true);
    linkthreads::getSendThread()->sendParameter (2, 9);
    juce::StringArray titles;
    const auto seeTitle = [&]
    {
        titles.addIfNotAlreadyThere (window.getName());
        return false;
    };
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return seeTitle() || idleText (m) == MainTickTexts::waiting; }, 20000));
    lumo->setWriteFailure (false);
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return seeTitle() || lumoShown(); }, 30000));
    for (const auto& title : titles)
        EXPECT_TRUE (title.startsWith ("Brevion Lumo") || title.startsWith ("Brevion Remote")) << title;
}
} // namespace

// The connection watch ends the contacting window it showed, never a window
// the user opened after cancelling it: not even a tick that comes between
// the check's end and its posted report.
TEST_F (ShellEndToEnd, TheConnectionWatchEndsOnlyItsOwnWindow)
{
    rx310test::LocalService service;
    ASSERT_TRUE (service.isRunning());
    service.put ("api/iul", "false");
    service.put ("api/iul.delay", "1");
    rx310test::ScopedSimulatedPlatform platform;
    platform->add (std::make_shared<rx310test::SimulatedDevice> (rx310test::SimulatedDevice::rx310 ("E2E00006")));
    startController();
    service.useAsServiceRoot();
    RemoteWindow window;
    auto& m = *window.mMainComponent;
    ASSERT_TRUE (showsPage (m, "RXComponent"));
    m.stopTimer(); // the test runs the ticks

    m.startConnectThread (ConnectRequestUserCheck);
    ASSERT_TRUE (m.isConnectionWindowUp());
    m.mDialogWindow->exitModalState (0); // the user cancels the contacting window
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return m.mDialogWindow == nullptr; }, 5000));
    m.openModalWindow (WindowAbout);
    juce::Component::SafePointer<juce::Component> about (m.mDialogWindow.get());
    ASSERT_TRUE (m.isDialogOpen());

    // The check ends; its report is posted but not yet run when the tick comes.
    struct Ended : ConnectThread::Listener
    {
        juce::WaitableEvent event;
        void connectThreadFinished (int) override { event.signal(); }
    } ended;
    onlineThreads().connect.addListener (&ended);
    // On a slow machine the check may have ended before the listener joined:
    // its state says so then. Leaving waits for its listeners' round, so the
    // report is posted once removeListener returns.
    bool checkEnded = false;
    const auto giveUp = juce::Time::getMillisecondCounter() + (juce::uint32) rx310test::waitBound (10000);
    while (! checkEnded && juce::Time::getMillisecondCounter() < giveUp)
        checkEnded = ended.event.wait (20) || m.takeSnapshot().connectState == ConnectFinished;
    onlineThreads().connect.removeListener (&ended);
    ASSERT_TRUE (checkEnded);
    ASSERT_EQ (m.takeSnapshot().connectState, ConnectFinished);
    m.timerCallback();
    EXPECT_TRUE (about != nullptr && about->isCurrentlyModal (false));
    // Nor does the report, once it has run.
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return ! m.mTickState.mConnectionWindowShown.load(); }, 5000));
    EXPECT_TRUE (about != nullptr && about->isCurrentlyModal (false));
}

namespace
{
// The program's dialog windows scripted, and the messages they showed.
struct ScopedDialogs : rx310test::ScopedScriptedDialogs
{
    juce::StringArray notices() const
    {
        juce::StringArray out;
        for (const auto& call : calls)
            if (call.startsWith ("notice ") || call.startsWith ("message "))
                out.add (call);
        return out;
    }
};

// A device of the family that holds its factory cabinets but the last, whose
// package is on the computer (slot 0 used: the shell asks nothing).
struct FactoryInstall
{
    rx310test::ScopedSimulatedPlatform platform;
    std::shared_ptr<rx310test::SimulatedDevice> device;
    juce::StringArray set, missing;

    explicit FactoryInstall (bool lumo)
    {
        auto config =
            lumo ? rx310test::SimulatedDevice::lumo ("E2EFAC01") : rx310test::SimulatedDevice::rx310 ("E2EFAC02");
        device = std::make_shared<rx310test::SimulatedDevice> (config);
        if (lumo)
            set = juce::StringArray (gLumoFactoryCabinetNames, kNumLumoFactoryCabinets);
        else
            set = juce::StringArray (gRXFactoryCabinetNames, kNumRXFactoryCabinets);
        const int held = set.size() - 1;
        for (int s = 0; s < device->cabinetSlots(); ++s)
            device->setCabinetName (s, s < held ? set[s] : juce::String());
        for (int i = held; i < set.size(); ++i)
        {
            missing.add (set[i]);
            rx310test::writeComputerCabinet (set[i]);
        }
    }

    // Plugs the device into the started program and opens its window.
    MainComponent& open()
    {
        platform->add (device);
        window = std::make_unique<RemoteWindow>();
        return *window->mMainComponent;
    }

    // The program ends as a run of the program does; the next family starts afresh.
    void endRun()
    {
        shelltest::endProgramRun (window);
        gCabinetsFolder.deleteRecursively();
    }

    ScopedDialogs windows;
    std::unique_ptr<RemoteWindow> window;
};

// The family's editor, either Lumo page included (the preset playing decides).
bool showsEditor (MainComponent& m)
{
    auto* page = m.getCurrentPage();
    const auto name = page != nullptr ? page->getName() : juce::String();
    return name == "RXComponent" || name == "LumoComponent" || name == "LumoArcadeComponent";
}
const char* managerOf (bool lumo)
{
    return lumo ? "LumoImpulseManager" : "RXImpulseManager";
}

// The manager page's close button, as the musician finds it.
juce::Button& closeButtonOf (juce::Component& managerPage)
{
    for (auto* child : managerPage.getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child);
            button != nullptr && button->getName() == "Close button")
            return *button;
    ADD_FAILURE() << "no close button";
    static juce::TextButton none;
    return none;
}

// The musician is on the editor, the page uncovered, the install over, and
// one message said `said`.
void expectEndedOnTheEditor (MainComponent& m, const ScopedDialogs& windows, const juce::String& said)
{
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return showsEditor (m); }, 20000));
    EXPECT_TRUE (rx310test::pumpUntil ([&] { return ! m.getCover()->isVisible(); }, 5000));
    EXPECT_EQ (MainTraitement::getInstance()->launchMode(), (int) LaunchNormal);
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return windows.notices().size() > 0; }, 5000));
    ASSERT_EQ (windows.notices().size(), 1) << windows.calls.joinIntoString ("\n");
    EXPECT_TRUE (windows.notices()[0].contains (said)) << windows.notices()[0];
}
} // namespace

// The factory-set install the shell runs (launch mode 1, asked for again on
// every tick while the set is short) with the device refusing the write of its
// last cabinet: the install ends with the set short and one message naming
// what was not installed, and the musician is on the editor after at most one
// close, the page never left covered.
TEST_F (ShellEndToEnd, AFactoryInstallWhoseLastWriteIsRefusedEndsOnTheEditor)
{
    for (const bool lumo : { true, false })
    {
        SCOPED_TRACE (lumo ? "Lumo" : "RX");
        auto& c = controller(); // the data folders the packages go to
        c.setShowWelcomeMemoryManager (false);
        FactoryInstall install (lumo);
        startController();
        onlineThreads().cxrList.startListing();
        auto& m = install.open();
        ASSERT_TRUE (rx310test::pumpUntil (
            [&]
            {
                return onlineThreads().cxrList.mState.load() == ThreadRunFinished
                       && onlineThreads().cxrList.getNumCabinets() == 1 && showsEditor (m);
            },
            20000));
        // The musician answered "Load default cabinets".
        c.setFactoryCabinetList (c.deviceType(), install.set);
        const int lastSlot = install.set.size() - 1;
        const auto last = install.set[lastSlot];
        if (lumo)
        {
            // The device takes the cabinet's frames and never says it has stored it.
            install.device->silenceAfterLastFrameOf (usb::BlockCabinet);
            linkthreads::currentSendThread()->transfer().setBounds (devicewaits::transferSilenceMs, 500);
        }
        else
        {
            // The bus drops the first report of the cabinet's transfer (an RX-310
            // stores a burst it took whole, whatever it answers).
            install.device->failWriteOf ([lastSlot] (const USBReport& r)
                                         { return r[0] == ReportTransferHeader && r[1] == 0 && r[8] == lastSlot; });
        }
        c.setLaunchMode (LaunchDefaultCabinets);
        // The manager page comes up; an RX-310's may have closed itself again
        // (its queue's end presses its close) before a slow machine looks.
        ASSERT_TRUE (rx310test::pumpUntil (
            [&]
            {
                const auto* page = m.getCurrentPage();
                return (page != nullptr && page->getName() == managerOf (lumo))
                       || (! lumo && c.launchMode() == LaunchNormal);
            },
            20000));

        ASSERT_TRUE (rx310test::pumpUntil ([&] { return c.launchMode() == LaunchNormal; }, 60000));
        // A page that stays closes with one click.
        if (auto* page = m.getCurrentPage(); page != nullptr && page->getName() == managerOf (lumo))
            closeButtonOf (*page).triggerClick();
        expectEndedOnTheEditor (m, install.windows, last);
        EXPECT_TRUE (install.device->cabinetName (lastSlot).isEmpty());
        install.endRun();
    }
}

// The manager closed while it still waits for the computer's cabinet listing:
// one close brings the editor, the install is over and its message says what
// was not installed, never that the files are not on this computer.
TEST_F (ShellEndToEnd, AFactoryInstallClosedDuringTheListingWaitEndsOnTheEditor)
{
    for (const bool lumo : { true, false })
    {
        SCOPED_TRACE (lumo ? "Lumo" : "RX");
        auto& c = controller(); // the data folders the packages go to
        c.setShowWelcomeMemoryManager (false);
        FactoryInstall install (lumo);
        startController();
        auto& m = install.open();
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return showsEditor (m); }, 20000));
        // A listing under way (the one at start-up on a slow disk).
        onlineThreads().cxrList.clearCabinetList();
        onlineThreads().cxrList.mState = ThreadRunRunning;
        c.setFactoryCabinetList (c.deviceType(), install.set);
        c.setLaunchMode (LaunchDefaultCabinets);
        ASSERT_TRUE (showsPage (m, managerOf (lumo)));

        closeButtonOf (*m.getCurrentPage()).triggerClick();
        expectEndedOnTheEditor (m, install.windows,
                                "These factory cabinets were not installed: " + install.missing.joinIntoString (", "));
        onlineThreads().cxrList.mState = ThreadRunIdle;
        install.endRun();
    }
}

// A factory reset that does all its steps and falls short (a factory preset
// that does not read): the progress window says that the run is over and
// why, with Close, no bar and no wait cursor; Close ends it.
TEST_F (ShellEndToEnd, AFactoryResetThatFallsShortSaysThatItIsOver)
{
    rx310test::ScopedSimulatedPlatform platform;
    auto device = std::make_shared<rx310test::SimulatedDevice> (rx310test::SimulatedDevice::lumo ("E2ESHORT"));
    device->setLumoPresetAnswers (true);
    for (int slot = 0; slot < 32; ++slot)
        device->setCabinetName (slot, gLumoFactoryCabinetNames[(size_t) slot]);
    platform->add (device);
    auto& c = startController();
    RemoteWindow window;
    auto& m = *window.mMainComponent;
    ASSERT_TRUE (readyForAFactoryReset (c, m));
    c.replaceFactoryPreset (5, { "Damaged", "<preset", 5 });

    ASSERT_NO_FATAL_FAILURE (confirmFactoryReset (m));
    KestruneMessageWindow* progress = nullptr;
    ASSERT_TRUE (rx310test::pumpUntil (
        [&] { return (progress = dynamic_cast<KestruneMessageWindow*> (m.mDialogWindow.get())) != nullptr; }, 5000));
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return ! c.isCheckRunning(); }, 120000));
    ASSERT_EQ (c.getCheckState(), (int) CheckFailed);
    ASSERT_EQ (c.checkSequence().getStopReport(), "") << "a run that did all its steps";

    const auto said = DeviceCheckSequence::shortfallReportFor ({ "the factory preset \"Damaged\" could not be read" });
    EXPECT_TRUE (rx310test::pumpUntil ([&] { return progress->mOkButton->getButtonText() == "Close"; }, 5000));
    EXPECT_EQ (progress->mMessageLabel->getText(), said);
    EXPECT_EQ (progress->mTitleLabel->getText(), "Factory Reset Stopped");
    EXPECT_TRUE (progress->mProgressBar == nullptr || ! progress->mProgressBar->isVisible());
    for (auto* part : { (juce::Component*) progress, (juce::Component*) progress->mMessageLabel.get(),
                        (juce::Component*) progress->mOkButton.get() })
        EXPECT_FALSE (part->getMouseCursor() == juce::MouseCursor::WaitCursor) << part->getName();
    // The next ticks leave it so.
    m.timerCallback();
    EXPECT_EQ (progress->mMessageLabel->getText(), said);
    EXPECT_EQ (progress->mTitleLabel->getText(), "Factory Reset Stopped");

    // Ended with nothing after it (a window that followed would be in the slot at once).
    progress->mOkButton->triggerClick();
    EXPECT_TRUE (rx310test::pumpUntil ([&] { return m.mDialogWindow == nullptr; }, 5000));
}

// A Lumo holding 32 cabinets that are not the factory's, on a computer
// without the factory cabinet files: the reset erases nothing, the window
// says which cabinets are missing and where they come from, and the device
// keeps its cabinets; no cabinet question comes up over the window.
TEST_F (ShellEndToEnd, AFactoryResetWithoutTheFactoryCabinetsErasesNothing)
{
    rx310test::ScopedSimulatedPlatform platform;
    auto device = std::make_shared<rx310test::SimulatedDevice> (rx310test::SimulatedDevice::lumo ("E2ENOCAB"));
    device->setLumoPresetAnswers (true);
    juce::StringArray held;
    for (int slot = 0; slot < 32; ++slot)
    {
        held.add ("Own " + juce::String (slot));
        device->setCabinetName (slot, held[slot]);
    }
    platform->add (device);
    auto& c = startController();
    RemoteWindow window;
    auto& m = *window.mMainComponent;
    ASSERT_TRUE (readyForAFactoryReset (c, m));
    device->clearReceived();

    ASSERT_NO_FATAL_FAILURE (confirmFactoryReset (m));
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return c.getCheckState() == (int) CheckFailed; }, 60000));
    KestruneMessageWindow* progress = nullptr;
    ASSERT_TRUE (rx310test::pumpUntil (
        [&]
        {
            progress = dynamic_cast<KestruneMessageWindow*> (m.mDialogWindow.get());
            return progress != nullptr && progress->mOkButton->getButtonText() == "Close";
        },
        5000));
    const auto said = DeviceCheckSequence::notStartedReportFor (
        juce::StringArray (gLumoFactoryCabinetNames, kNumLumoFactoryCabinets), {});
    EXPECT_EQ (progress->mTitleLabel->getText(), "Factory Reset Did Not Start");
    EXPECT_EQ (progress->mMessageLabel->getText(), said);
    EXPECT_TRUE (said.contains ("none of the 32 factory cabinets is on this computer")) << said;

    // Nothing that changes the device went out: a request sent after the end arrives alone.
    linkthreads::currentSendThread()->queueMessage ({ MsgRequestPresetNames });
    ASSERT_TRUE (device->waitForReports (
        [] (const std::vector<USBReport>& reports)
        {
            return std::any_of (reports.begin(), reports.end(),
                                [] (const USBReport& r)
                                { return r[0] == ReportCommand && r[1] == MsgRequestPresetNames; });
        }));
    for (const auto& r : device->received())
    {
        EXPECT_FALSE (r[0] == ReportCommand && (r[1] == MsgEraseSlot || r[1] == MsgMoveSlot || r[1] == MsgErasePreset))
            << (int) r[1] << " " << (int) r[2];
        EXPECT_FALSE (r[0] == ReportPresetValues || r[0] == ReportName) << (int) r[0] << " " << (int) r[1];
    }
    EXPECT_TRUE (device->transfers().empty());
    for (int slot = 0; slot < 32; ++slot)
        EXPECT_EQ (device->cabinetName (slot), held[slot]) << slot;

    progress->mOkButton->triggerClick();
    EXPECT_TRUE (rx310test::pumpUntil ([&] { return m.mDialogWindow == nullptr; }, 5000));
}

// A factory reset whose preset write fails on the way, the link restarting:
// the progress window ends by saying that the reset did not finish, where it
// stopped, what the device holds and that a second run finishes it, not that
// the device was disconnected; the device back, the window keeps that report.
TEST_F (ShellEndToEnd, AFactoryResetWhosePresetWriteFailsSaysWhatItDidNotReset)
{
    rx310test::ScopedSimulatedPlatform platform;
    auto device = std::make_shared<rx310test::SimulatedDevice> (rx310test::SimulatedDevice::lumo ("E2ERESET"));
    device->setLumoPresetAnswers (true);
    for (int slot = 0; slot < 32; ++slot)
        device->setCabinetName (slot, gLumoFactoryCabinetNames[(size_t) slot]);
    platform->add (device);
    auto& c = startController();
    RemoteWindow window;
    auto& m = *window.mMainComponent;
    ASSERT_TRUE (readyForAFactoryReset (c, m));
    // Every write fails from the values of preset 06 on, until the test lets them through.
    device->failWriteOf ([] (const USBReport& r) { return r[0] == ReportPresetValues && r[1] == 5; }, true);

    ASSERT_NO_FATAL_FAILURE (confirmFactoryReset (m));
    const auto message = [&]
    {
        auto* w = dynamic_cast<KestruneMessageWindow*> (m.mDialogWindow.get());
        return w != nullptr ? w->mMessageLabel->getText() : juce::String();
    };
    const juce::String said = "The factory reset did not finish: the connection to the device broke while preset 06 "
                              "was being written. The factory cabinets are back and the user impulses are erased; "
                              "presets 01 to 05 are factory presets again, and presets 06 to 128 and the setup were "
                              "not reset. Run the factory reset again to finish it.";
    // The waiting page shows while the link starts again: the window over it
    // stays whole at every look.
    int looksOverWaiting = 0, cutOverWaiting = 0;
    const auto lookOverWaiting = [&]
    {
        auto* shown = m.mDialogWindow.get();
        if (shown == nullptr || dynamic_cast<IdleComponent*> (m.getCurrentPage()) == nullptr)
            return;
        ++looksOverWaiting;
        cutOverWaiting += shelltest::isSeenWholeOver (*shown, m) ? 0 : 1;
    };
    EXPECT_TRUE (rx310test::pumpUntil (
        [&]
        {
            lookOverWaiting();
            return message() == said;
        },
        60000))
        << message();
    EXPECT_EQ (c.getCheckState(), (int) CheckFailed);

    device->setWriteFailure (false);
    ASSERT_TRUE (rx310test::pumpUntil (
        [&]
        {
            lookOverWaiting();
            auto* page = m.getCurrentPage();
            return MainTraitement::isLinkUp() && ! c.deviceLost() && c.presetNamesComplete() && page != nullptr
                   && page->getName().startsWith ("Lumo");
        },
        20000));
    EXPECT_GT (looksOverWaiting, 0);
    EXPECT_EQ (cutOverWaiting, 0) << "of " << looksOverWaiting;
    m.timerCallback(); // a tick with the device back
    auto* progress = dynamic_cast<KestruneMessageWindow*> (m.mDialogWindow.get());
    ASSERT_NE (progress, nullptr);
    EXPECT_EQ (message(), said);
    EXPECT_EQ (progress->mTitleLabel->getText(), "Factory Reset Stopped");
    EXPECT_EQ (progress->mOkButton->getButtonText(), "Close");
    // Whole over the page built again for the device, neither hidden under it
    // nor cut by the waiting page shown while the link started again.
    EXPECT_TRUE (shelltest::isSeenWholeOver (*progress, m))
        << progress->getScreenBounds().toString() << " over " << m.getScreenBounds().toString();
    progress->mOkButton->triggerClick();
    EXPECT_TRUE (rx310test::pumpUntil ([&] { return m.mDialogWindow == nullptr; }, 5000));
}
