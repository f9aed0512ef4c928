#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The page kinds of the main window.
enum MainView
{
    ViewIdle = 0,
    ViewEditor = 1,
    ViewMemoryManager = 2,
    ViewPresetManager = 3,
    ViewSetupManager = 4,
    ViewFirmwareUpdate = 5,
    ViewArcade = 6,
    ViewStore = 7
};

// What a page asks of the window that shows it. The window gives it to each
// page it makes; message thread only.
class Navigator
{
public:
    virtual ~Navigator() = default;

    // The page kind shown; -1 before the first.
    virtual int currentPage() const = 0;
    // Asks for a manager page (ViewMemoryManager, ViewPresetManager or
    // ViewSetupManager), or withdraws the request when the user leaves it.
    virtual void requestManager (int view, bool shown) = 0;
    virtual bool isManagerRequested (int view) const = 0;
    // The mouse-catching cover over the page during long device or online
    // operations.
    virtual void coverPage() = 0;
    virtual void uncoverPage() = 0;
    virtual float guiSize() const = 0;
    // The online windows the window runs for a page.
    virtual bool checkOnlineAccess() = 0;
    virtual int showStoreUpgradeNotice() = 0;
    virtual void startConnectThread (int requestId) = 0;

private:
    // Parts that outlive their page (a manager's queue) hold the window weakly.
    JUCE_DECLARE_WEAK_REFERENCEABLE (Navigator)
};

// For pages made without a window (tests, tools): asks nothing of anyone.
Navigator& nullNavigator();

// A page, or a part of one, that reaches the window through a navigator.
class NavigatedPage
{
public:
    virtual ~NavigatedPage() = default;
    // The window calls this once it has made the page; a page hands it on to
    // the parts it made.
    virtual void setNavigator (Navigator& navigator) { mNavigator = &navigator; }
    Navigator& navigator() const { return *mNavigator; }

private:
    Navigator* mNavigator = &nullNavigator();
};

// The navigator of a component that is a navigated page; the null one otherwise.
Navigator& navigatorOf (juce::Component& page);
