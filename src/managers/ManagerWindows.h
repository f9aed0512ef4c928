#pragma once

#include "dialogs/DialogRunner.h"
#include "managers/ManagerPrompts.h"

#include <memory>

class KestruneMessageWindow;

namespace managerwindows
{
// A BrevionAlertWindow centred on parent (none: the active window) and run
// modally; its result (set 0: "Ok"; set 1: "Yes" 0, "No" 1). It holds the
// page for its loop; a lost device ends it with the button that does nothing.
int runAlert (juce::Component* parent, const juce::String& title, const juce::String& message, int buttonSet);
// The program's message window with one "OK" button: what it shows, and the
// window run modally over parent.
dialogs::MessageRequest messageRequest (const juce::String& title, const juce::String& message);
void showMessage (juce::Component* parent, const juce::String& title, const juce::String& message);
// The same message without blocking, for a page that is gone.
void showNotice (juce::Component* parent, const juce::String& title, const juce::String& message);

// A manager's welcome window: modal without blocking. Deleting this object,
// or close(), takes the window down without an answer.
class WelcomeWindow
{
public:
    WelcomeWindow (juce::String windowName, juce::String title, juce::String message);
    ~WelcomeWindow();

    // Centred over the component, or the active window without one.
    void show (juce::Component* over, std::function<void (bool dontShowAgain)> onClosed);
    void close();
    bool isShowing() const { return mWindow != nullptr; }

private:
    juce::String mWindowName, mTitle, mMessage;
    std::unique_ptr<KestruneMessageWindow> mWindow;
    // Tells a late modal callback whether this object still exists.
    std::shared_ptr<bool> mAlive = std::make_shared<bool> (true);
};
} // namespace managerwindows

// The program's windows behind a manager's prompts; each kind adds its name dialog.
template <typename Prompts> class WindowPrompts : public Prompts
{
public:
    WindowPrompts (const juce::String& welcomeName, const juce::String& welcomeTitle,
                   const juce::String& welcomeMessage)
        : mWelcome (welcomeName, welcomeTitle, welcomeMessage)
    {
    }

    bool askYesNo (const juce::String& title, const juce::String& message) override
    {
        return managerwindows::runAlert (this->parentWindow(), title, message, 1) == 0;
    }
    void refuse (const juce::String& title, const juce::String& message) override
    {
        managerwindows::runAlert (this->parentWindow(), title, message, 0);
    }
    void tell (const juce::String& title, const juce::String& message) override
    {
        managerwindows::showMessage (this->parentWindow(), title, message);
    }
    void leaveMessage (const juce::String& title, const juce::String& message) override
    {
        managerwindows::showNotice (this->parentWindow(), title, message);
    }
    void showWelcome (std::function<void (bool)> onClosed) override { mWelcome.show (nullptr, std::move (onClosed)); }
    void showWelcomeOver (juce::Component* page, std::function<void (bool)> onClosed) override
    {
        mWelcome.show (page, std::move (onClosed));
    }
    void closeWelcome() override { mWelcome.close(); }

private:
    managerwindows::WelcomeWindow mWelcome;
};
