/*
 * Opens the manager pages' windows in two ways. Alerts run a modal loop and return the button's
 * result to the caller, while messages and notices are handed to the dialog runner. The welcome
 * window is modal without a loop: show() returns at once and the answer reaches the callback
 * later, so its lifetime is guarded by a shared alive flag and a safe pointer.
 */
#include "managers/ManagerWindows.h"

#include "dialogs/DialogRunner.h"
#include "dialogs/KestruneMessageWindow.h"
#include "ui/lookandfeel/BrevionAlertWindow.h"
#include "ui/lookandfeel/PageModalScope.h"
#include "ui/lookandfeel/ScreenPlacement.h"

namespace managerwindows
{
int runAlert (juce::Component* parent, const juce::String& title, const juce::String& message, int buttonSet)
{
    BrevionAlertWindow window (title, message, buttonSet);
    screenplacement::placeOver (window, parent != nullptr ? parent : juce::TopLevelWindow::getActiveTopLevelWindow());
    window.setVisible (true);
    // The manager's page stays until the loop returns. A lost device answers
    // the button that does nothing ("Ok", "No", "Cancel"), never "Yes" (0).
    PageModalScope scope (&window);
    const int result = window.runModalLoop();
    // The loop's own result is ignored after a cancel. Button set 2 answers 3, the other sets
    // answer 1; 0 would be taken as "Yes".
    if (scope.wasCancelled())
        return buttonSet == 2 ? 3 : 1;
    return result;
}

dialogs::MessageRequest messageRequest (const juce::String& title, const juce::String& message)
{
    dialogs::MessageRequest request;
    request.windowName = title;
    request.title = title;
    request.message = message;
    return request;
}

void showMessage (juce::Component* parent, const juce::String& title, const juce::String& message)
{
    dialogs::runner().showMessage (parent, messageRequest (title, message));
}

void showNotice (juce::Component* parent, const juce::String& title, const juce::String& message)
{
    dialogs::runner().showNoticeOver (parent, messageRequest (title, message));
}

WelcomeWindow::WelcomeWindow (juce::String windowName, juce::String title, juce::String message)
    : mWindowName (std::move (windowName)), mTitle (std::move (title)), mMessage (std::move (message))
{
}

// The flag falls first: a callback still to come shares it and then leaves this object alone.
WelcomeWindow::~WelcomeWindow()
{
    *mAlive = false;
    close();
}

void WelcomeWindow::show (juce::Component* over, std::function<void (bool)> onClosed)
{
    // At most one welcome window exists at a time; a second show() replaces the first.
    close();
    auto window = std::make_unique<KestruneMessageWindow> (mWindowName, mTitle, mMessage, juce::Justification::topLeft);
    window->addOkButton ("OK");
    window->addDontShowAgainToggle();
    window->showCentredOver (over);
    // Taken while the local pointer still holds the window, and it turns null when the window is
    // deleted. The modal state is told not to delete the window, since mWindow owns it.
    juce::Component::SafePointer<KestruneMessageWindow> shown (window.get());
    // The callback comes later, from the message loop: the window, and this
    // object with it, may be gone by then.
    window->enterModalState (true,
                             juce::ModalCallbackFunction::create (
                                 [this, shown, onClosed, alive = mAlive] (int)
                                 {
                                     // Read before onClosed runs, as that may delete the window. A
                                     // window already gone counts as not ticked.
                                     const bool ticked = shown != nullptr && shown->mDontShowAgainToggle != nullptr
                                                         && shown->mDontShowAgainToggle->getToggleState();
                                     if (shown != nullptr)
                                         shown->setVisible (false);
                                     // This may destroy the object or open another welcome window,
                                     // so the test after it checks the flag before touching
                                     // mWindow, and closes only if the window held is still the
                                     // one this callback belongs to.
                                     if (onClosed)
                                         onClosed (ticked);
                                     if (*alive && shown != nullptr && shown.getComponent() == mWindow.get())
                                         close();
                                 }),
                             false);
    mWindow = std::move (window);
}

void WelcomeWindow::close()
{
    // Harmless when no window is open, so show() and the destructor call it without asking.
    mWindow.reset();
}
} // namespace managerwindows
