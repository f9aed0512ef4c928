#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What the editor page asks of the world around it for the store entry: the
// three store windows and the controller's store-mode calls. One small interface, so the page runs headless in tests
// and the program points it at the shared windows and the controller.
class RXOutside
{
public:
    virtual ~RXOutside() = default;

    enum class Window
    {
        checkInternet, // result 0 "Cancel", 1 try again
        login,         // 0 "Cancel", 1 logged in
        wait           // 0 "Cancel", 1 catalogue loaded
    };
    // Shows the window over the view and runs it modally; returns its result,
    // or -1 when it was ended without one (its owner went away).
    virtual int runWindow (Window window, juce::Component& over) = 0;
    // Ends a window's loop with a result and closes it; nothing when not open.
    virtual void endWindow (Window window, int result) = 0;
    virtual bool isWindowOpen (Window window) const = 0;
    // An open log-in window says the account was refused and stays open for
    // another try; nothing when it is not open.
    virtual void showLoginRefused() = 0;

    // Controller: the store mode of the program and of the device.
    virtual void setVendoryMode (bool on) = 0;
    virtual void sendVendoryModeFlag (bool on) = 0;
    virtual void refreshPreviewCabinet() = 0;
    // The main window's notice that the store needs a newer program.
    virtual void showUpgradeNotice (juce::Component& over) = 0;
    // Starts a catalogue run (log-in check, lists).
    virtual void startCatalogueRun() = 0;
    // The main window's check of the account's online access.
    virtual bool checkOnlineAccess (juce::Component& over) = 0;
    // The store's version text as the catalogue reported it ("3.2.0").
    virtual juce::String storeVersion() const = 0;
};

// The program's: the windows through dialogs::runner(), the controller's
// store-mode flags and messages.
std::unique_ptr<RXOutside> makeDefaultRXOutside();
