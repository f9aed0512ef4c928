// The main window in each of its states, and the shell's own dialog windows.

#include "Screens.h"

#include "app/MainComponent.h"
#include "app/PageFactory.h"
#include "app/ShellDialogs.h"
#include "controller/FirmwareFiles.h"
#include "devicelink/LinkThreads.h"
#include "devicelink/USBThread.h"
#include "devicelink/USBThreadR.h"
#include "model/DeviceTypes.h"
#include "online/OnlineThreads.h"
#include "setup/BrevionUpdateComponent.h"
#include "support/UpdateOfferScene.h"
#include "ui/Navigator.h"
#include "ui/widgets/IdleComponent.h"

#include <optional>

namespace
{
// A connected device as the pages meet it: its serial, the firmware it runs,
// and a binaries folder holding a newer firmware for each family.
struct ConnectedDevice
{
    juce::File folder = screens::scratchFolder ("Binaries");

    explicit ConnectedDevice (MainTraitement& c)
    {
        for (auto* name : { "Brevion_RX310_v3_12.bfa", "Brevion_RX310_v3_12.bfb" })
            folder.getChildFile (name).replaceWithText ("firmware");
        for (int type : { DeviceTypeLumo, DeviceTypeKVD })
        {
            // A ".bfu" header names its device type and version, keyed.
            const juce::uint8 header[] = {
                0, (juce::uint8) (type ^ FirmwareFiles::headerKey), 0,
                0, (juce::uint8) (3 ^ FirmwareFiles::headerKey),    (juce::uint8) (2 ^ FirmwareFiles::headerKey)
            };
            folder.getChildFile ("Brevion_" + juce::String (type) + "_v3_2.bfu")
                .replaceWithData (header, sizeof (header));
        }
        screens::fixDates (folder);
        c.setSerialNumber ("0001A2B3");
        c.setFirmwareVersionMajor (2);
        c.setFirmwareVersionMinor (9);
        c.setBinariesFolder (folder);
    }
    ~ConnectedDevice() { folder.deleteRecursively(); }
};

// Link threads that hold the device open and exchange nothing: the firmware
// page offers its update only while the link is up.
template <typename LinkThread> struct HeldLinkThread : LinkThread
{
    HeldLinkThread() { this->mConnected = true; }
    ~HeldLinkThread() override { this->stopThread (1000); }
    void run() override
    {
        while (! this->threadShouldExit())
            this->wait (20);
    }
};

struct HeldLink
{
    HeldLink()
    {
        linkthreads::setSendFactory ([] { return std::make_unique<HeldLinkThread<USBThread>>(); });
        linkthreads::setReceiveFactory ([] { return std::make_unique<HeldLinkThread<USBThreadR>>(); });
        linkthreads::getSendThread (true);
        linkthreads::getReceiveThread (true);
    }
    ~HeldLink()
    {
        linkthreads::shutdown();
        linkthreads::setSendFactory (nullptr);
        linkthreads::setReceiveFactory (nullptr);
    }
};

// The firmware page as a user meets it: past its first tick with the link up.
void tickFirmwarePage (juce::Component& view)
{
    if (auto* page = dynamic_cast<BrevionUpdateComponent*> (&view))
        page->tick (0);
    for (auto* child : view.getChildren())
        tickFirmwarePage (*child);
}

// Title bar, menu bar and content, as the window shows them.
juce::Image windowPicture (MainComponent& m, const juce::String& title)
{
    juce::MenuBarComponent menuBar (&m);
    const int barHeight = juce::LookAndFeel::getDefaultLookAndFeel().getDefaultMenuBarHeight();
    menuBar.setSize (m.getWidth(), barHeight);
    const auto bar = menuBar.createComponentSnapshot (menuBar.getLocalBounds());
    const auto body = m.createComponentSnapshot (m.getLocalBounds());
    juce::Image shot (juce::Image::ARGB, body.getWidth(), body.getHeight() + barHeight + 24, true);
    juce::Graphics g (shot);
    g.fillAll (juce::Colour (0xff3a3a3a));
    g.setColour (juce::Colours::white);
    g.setFont (14.0f);
    g.drawText (title, 8, 0, body.getWidth() - 16, 24, juce::Justification::centredLeft);
    g.drawImageAt (bar, 0, 24);
    g.drawImageAt (body, 0, 24 + barHeight);
    return shot;
}
} // namespace

RX310_SCREEN (shell)
{
    struct State
    {
        const char* name;
        int type, view;
        const char* text;
        const char* deviceName;
    };
    const State states[] = {
        { "start", DeviceTypeNone, ViewIdle, nullptr, "" },
        { "waiting", DeviceTypeNone, ViewIdle, "Waiting for connection...", "" },
        { "noserial", DeviceTypeRX310, ViewIdle, "No serial...", "Unit" },
        { "download", DeviceTypeRX310, ViewIdle,
          "Incompatible firmware version.\nPlease download a new firmware and update your Brevion.", "Unit" },
        { "migrate", DeviceTypeLumo, ViewIdle, "You need to update your firmware to use this Remote version...",
          "Stage" },
        { "rx-editor", DeviceTypeRX310, ViewEditor, nullptr, "Unit" },
        { "lumo-arcade", DeviceTypeLumo, ViewArcade, nullptr, "Stage" },
        { "zendra-memory", DeviceTypeZendra, ViewMemoryManager, nullptr, "Box" },
        { "firmware-update", DeviceTypeKVD, ViewFirmwareUpdate, nullptr, "Bass" },
        // The narrowest page: the window keeps its menu bar's width.
        { "lumo-setup", DeviceTypeLumo, ViewSetupManager, nullptr, "Stage" },
    };
    auto& c = shot.controller();
    const ConnectedDevice device (c);
    for (const auto& state : states)
    {
        c.setDeviceType (state.type);
        c.setDeviceName (juce::String (state.deviceName));
        // Off the desktop: nothing sent to the display can reach it.
        MainComponent m (nullptr);
        m.stopTimer();
        m.setView (state.view);
        std::optional<HeldLink> link;
        if (state.view == ViewFirmwareUpdate)
        {
            link.emplace();
            tickFirmwarePage (m);
        }
        if (state.text != nullptr && m.mIdleComponent != nullptr)
            m.mIdleComponent->setText (state.text);
        const auto title = state.type == DeviceTypeNone ? juce::String ("Brevion Remote RX310 ") : m.getWindowTitle();
        shot.save (windowPicture (m, title), juce::String ("shell-") + state.name);
    }
}

// The factory reset's progress window opened over the editor, then the
// waiting page under it while the device's link starts again: what the user
// sees, the main window on the desktop and the window over it wherever the
// shell has put it (in the page, or on the desktop when larger than it).
RX310_SCREEN (shell - reset - over - waiting)
{
    auto& c = shot.controller();
    const ConnectedDevice device (c);
    c.setDeviceType (DeviceTypeLumo);
    c.setDeviceName ("Stage");
    ProgramDialogHooks hooks;
    hooks.startFactoryReset = [] {};
    hooks.resetProgress = [] { return 0.0; }; // a bar that moves would draw differently each run
    hooks.stopFactoryReset = [] {};
    hooks.cancelReport = [] { return juce::String(); };
    hooks.stopReport = [] { return juce::String(); };
    MainComponent m (nullptr, createProgramDialogs ({}, hooks));
    m.stopTimer();
    m.setView (ViewEditor);
    m.setTopLeftPosition (200, 150);
    m.addToDesktop (0);
    m.setVisible (true);
    m.openModalWindow (WindowFactoryResetRunning);
    m.setView (ViewIdle);
    m.mIdleComponent->setText ("Waiting for connection...");
    auto* window = m.mDialogWindow.get();
    if (window == nullptr)
        return;

    const auto main = windowPicture (m, m.getWindowTitle());
    const int barsHeight = main.getHeight() - m.getHeight();
    // Where the window's top left is in the main window's picture.
    const auto at = window->getScreenPosition() - m.getScreenPosition() + juce::Point<int> (0, barsHeight);
    const auto all = main.getBounds().getUnion (window->getBounds().withPosition (at));
    juce::Image shotImage (juce::Image::ARGB, all.getWidth(), all.getHeight(), true);
    {
        juce::Graphics g (shotImage);
        g.fillAll (juce::Colour (0xff20242a)); // the desktop
        g.drawImageAt (main, -all.getX(), -all.getY());
        if (window->isOnDesktop())
            g.drawImageAt (window->createComponentSnapshot (window->getLocalBounds()), at.x - all.getX(),
                           at.y - all.getY());
    }
    shot.save (shotImage, "shell-reset-over-waiting");
}

// The windows the main window opens, as the program builds them.
RX310_SCREEN (shell - dialogs)
{
    const ConnectedDevice device (shot.controller());
    updatescene::offerUpdates (shot.controller());
    auto dialogs = createProgramDialogs();
    MainComponent owner (nullptr);
    owner.stopTimer();
    const auto saveWindow = [&] (std::unique_ptr<juce::Component> window, const juce::String& name)
    {
        if (window != nullptr)
            shot.save (*window, "shell-" + name);
    };
    for (int n : { WindowNoConnection, WindowConnectionError, WindowFactoryResetIntro, WindowAbout, WindowHotkeys })
        saveWindow (dialogs->createNumberedWindow (owner, n), "window-" + juce::String (n));
    for (int kind = UpdateAppToDownload; kind <= UpdateNothingFound; ++kind)
        saveWindow (dialogs->createUpdateWindow (kind, true), "update-" + juce::String (kind));
    saveWindow (dialogs->createCheckInternetWindow (CheckInternetContacting), "contacting");
    saveWindow (dialogs->createMigrationWindow(), "migration");
    saveWindow (dialogs->createSignInWindow(), "sign-in");
    QuestionText question { "Log Out", "Log Out", "Are you sure you want to log out?", "No", "Yes" };
    saveWindow (dialogs->createQuestionWindow (question, false), "question");
}

RX310_SCREEN_COMPONENT (idle - page,
                        []
                        {
                            auto page = std::make_unique<IdleComponent> (juce::String());
                            page->setText ("Waiting for connection...");
                            return page;
                        }())

// Every page the page factory builds, for each family, at the GUI size: a
// page that the factory builds shows up here without a line of its own.
RX310_SCREEN (pages)
{
    const ConnectedDevice device (shot.controller());
    for (int type : { DeviceTypeRX310, DeviceTypeLumo })
        for (int view = ViewIdle; view <= ViewStore; ++view)
        {
            shot.controller().setDeviceType (type);
            auto page = createPage (view, type, shot.scale());
            if (page == nullptr)
                continue;
            std::optional<HeldLink> link;
            if (view == ViewFirmwareUpdate)
            {
                link.emplace();
                tickFirmwarePage (*page);
            }
            const auto family = isRXFamily (type) ? "rx" : "lumo";
            shot.save (*page, juce::String ("page-") + family + "-" + getPageClassName (view, type));
        }
}
