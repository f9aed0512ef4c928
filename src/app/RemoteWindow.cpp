#include "app/RemoteWindow.h"

#include "app/MainComponent.h"
#include "controller/MainTraitement.h"

RemoteWindow::RemoteWindow (std::unique_ptr<ShellDialogs> dialogs, std::function<void()> quit)
    : juce::DocumentWindow ("Brevion Remote RX310", juce::Colours::lightgrey, juce::DocumentWindow::allButtons, false),
      mQuit (std::move (quit))
{
    // The system's window is made once, with its final title bar: changing
    // the bar later makes a new one, and a close sent to the first is lost.
    setUsingNativeTitleBar (true);
    auto content = std::make_unique<MainComponent> (this, std::move (dialogs));
    mMainComponent = content.get();
    setContentOwned (content.release(), true);
    setMenuBar (mMainComponent, 0);
    setTopLeftPosition (10, 30);
    setResizable (false, false);
    addToDesktop();
    setVisible (true);
    // The window leaves the desktop only when it goes, and lets go first.
    if (auto* controller = MainTraitement::getInstance())
        controller->followFramesOf (this);
}

RemoteWindow::~RemoteWindow()
{
    if (auto* controller = MainTraitement::getInstance())
        controller->followFramesOf (nullptr);
    stopTimer();
    // The menu bar refers to the main component as its model.
    setMenuBar (nullptr);
}

void RemoteWindow::resized()
{
    juce::DocumentWindow::resized();
    // The page asked for the repaint while the window still had its old size,
    // so a grown window would show only the old area until something else
    // painted: repaint all of it now, and once more when the system has
    // applied the new size.
    repaint();
    juce::MessageManager::callAsync (
        [self = juce::Component::SafePointer<juce::Component> (this)]
        {
            if (self != nullptr)
                self->repaint();
        });
}

void RemoteWindow::focusGained (FocusChangeType)
{
    // The window itself holds the keyboard when the system gives it back and
    // its last holder went with its page (a menu that changed the page): the
    // shown page takes it, for its keys and the shell's.
    if (mMainComponent == nullptr)
        return;
    auto* page = mMainComponent->getCurrentPage();
    if (page != nullptr && page->isShowing() && ! page->isCurrentlyBlockedByAnotherModalComponent())
        page->grabKeyboardFocus();
}

void RemoteWindow::closeButtonPressed()
{
    if (mMainComponent == nullptr)
        return closeWhenLoopsEnd (mQuit);
    mMainComponent->askToClose (
        [self = juce::Component::SafePointer<RemoteWindow> (this)]
        {
            if (self != nullptr)
                self->closeWhenLoopsEnd (self->mQuit);
        });
}

void RemoteWindow::exitProgram()
{
    // Without its main component the window has let the device go already.
    if (mMainComponent == nullptr)
    {
        if (mQuit)
            mQuit();
        return;
    }
    mMainComponent->askToClose (
        [self = juce::Component::SafePointer<RemoteWindow> (this)]
        {
            if (self != nullptr && self->mMainComponent != nullptr)
                self->mMainComponent->quitLeavingThisComponent (self->mQuit);
        });
}

void RemoteWindow::closeWhenLoopsEnd (std::function<void()> afterClose)
{
    // A second request while the first waits for its loops changes nothing.
    if (mAfterClose != nullptr)
        return;
    mAfterClose = afterClose != nullptr ? std::move (afterClose) : std::function<void()> ([] {});
    // The device is let go at once, whatever window is up.
    gApplicationQuitting = true;
    MainTraitement::stopLinkThreads();
    // Every window ends: ours with their answers, any other modal one (a
    // menu, a chooser) as dismissed.
    juce::PopupMenu::dismissAllActiveMenus();
    if (mMainComponent != nullptr)
        mMainComponent->endNestedLoopsForClose();
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    if (mMainComponent != nullptr && mMainComponent->isRunningNestedLoop())
    {
        // Checked from the message loop: the loops return before it comes back here.
        mCloseAskedAt = juce::Time::getMillisecondCounter();
        mCloseChecks = 0;
        startTimer (closeCheckMs);
        return;
    }
    finishClose();
}

void RemoteWindow::timerCallback()
{
    if (mMainComponent != nullptr && mMainComponent->isRunningNestedLoop())
    {
        // Let go after the bound in time and in checks (half of those a free
        // message thread makes in that time).
        const bool timeOver = juce::Time::getMillisecondCounter() - mCloseAskedAt >= (juce::uint32) closeWaitMs;
        if (++mCloseChecks < closeWaitMs / closeCheckMs / 2 || ! timeOver)
            return;
        // A loop that does not end holds nothing: quitting ends every loop.
        stopTimer();
        if (auto then = std::exchange (mAfterClose, nullptr))
            then();
        return;
    }
    stopTimer();
    finishClose();
}

void RemoteWindow::finishClose()
{
    closeMainComponent();
    if (auto then = std::exchange (mAfterClose, nullptr))
        then();
}

void RemoteWindow::closeMainComponent()
{
    setMenuBar (nullptr);
    gApplicationQuitting = true;
    MainTraitement::stopLinkThreads();
    // Forgotten first: a page that lets go of the keyboard as it goes hands
    // it back to this window, which must not ask a main component half gone.
    mMainComponent = nullptr;
    clearContentComponent();
}
