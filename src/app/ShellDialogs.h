#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/ShellCodes.h"

#include <functional>
#include <memory>

class MainComponent;

// The texts of a two-button question; the left button gives 0, the right 1.
struct QuestionText
{
    juce::String windowTitle, title, message, leftButton, rightButton;
    // The message runs down to the buttons (one of many lines).
    bool messageDownToButtons = false;
};

// Builds the dialog windows the main window opens and runs the blocking ones.
// The main component stores, centres and ends them; the program's plain
// stand-in windows live behind this until the dialog windows exist.
class ShellDialogs
{
public:
    virtual ~ShellDialogs() = default;

    // Windows shown without blocking (the main component enters their modal
    // state with its callback). Null: nothing to show. kind is an
    // UpdateWindowKind, mode a CheckInternetMode, windowNumber a ShellWindow.
    virtual std::unique_ptr<juce::Component> createUpdateWindow (int kind, bool showStartupToggle) = 0;
    virtual std::unique_ptr<juce::Component> createCheckInternetWindow (int mode) = 0;
    virtual std::unique_ptr<juce::Component> createNumberedWindow (MainComponent& owner, int windowNumber) = 0;

    // Windows run in a nested modal loop.
    virtual std::unique_ptr<juce::Component> createQuestionWindow (const QuestionText& text, bool longButtons) = 0;
    virtual std::unique_ptr<juce::Component> createMigrationWindow() = 0;
    virtual std::unique_ptr<juce::Component> createSignInWindow() = 0;
    // Runs the window's nested loop; called by the main component only. A
    // dialog that opens a further blocking window goes through the owner's
    // runStoredDialog, so closing the main window ends it and waits for it.
    // A loop ended by the close returns MainComponent::closedByShellResult.
    virtual int runModal (juce::Component& window) = 0;

    // The message line of a window (the progress window's texts, the close
    // question's as its writes go on).
    virtual void setMessageText (juce::Component& window, const juce::String& text) = 0;

    // A window shown without blocking has ended and is deleted: what follows
    // (windowNumber is its ShellWindow dispatch code).
    virtual void windowEnded (MainComponent& owner, int windowNumber, int result) = 0;

    // The account checks the views and menus ask for.
    virtual bool checkOnlineAccess (MainComponent& owner) = 0;
    virtual void startConnectThread (MainComponent& owner, int requestId) = 0;
};

// Opens web pages and files with the system's applications.
class ShellLauncher
{
public:
    virtual ~ShellLauncher() = default;
    virtual bool openURL (const juce::URL& url) = 0;
    virtual bool openFile (const juce::File& file) = 0;
};

// What the program's windows ask of work that lives elsewhere: the device
// sequence of the factory reset and its progress (0 to 1).
// The controller's factory reset as the reset windows drive it; empty hooks
// mean the program's controller.
struct ProgramDialogHooks
{
    std::function<void()> startFactoryReset;
    std::function<double()> resetProgress;
    std::function<void()> stopFactoryReset;
    // After a cancel: what the device holds now (empty: the run was not running).
    std::function<juce::String()> cancelReport;
    // A run that ended without finishing: what the window says of it (a run
    // stopped on the way says what the device holds); empty: none.
    std::function<juce::String()> stopReport;
};
class AccountService;
// The program's dialog windows; a null account service means the program's.
std::unique_ptr<ShellDialogs> createProgramDialogs (std::shared_ptr<AccountService> account = {},
                                                    ProgramDialogHooks hooks = {});
std::unique_ptr<ShellLauncher> createSystemLauncher();
