#include "app/RemoteWindow.h"

#include "app/MainComponent.h"
#include "controller/MainTraitement.h"

RemoteWindow::RemoteWindow (std::unique_ptr<ShellDialogs> dialogs)
    : juce::DocumentWindow ("Brevion Remote RX310", juce::Colours::lightgrey, juce::DocumentWindow::allButtons, true)
{
    auto content = std::make_unique<MainComponent> (this, std::move (dialogs));
    mMainComponent = content.get();
    setContentOwned (content.release(), true);
    setMenuBar (mMainComponent, 0);
    setTopLeftPosition (10, 30);
    setResizable (false, false);
    setVisible (true);
    setUsingNativeTitleBar (true);
}

RemoteWindow::~RemoteWindow()
{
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

void RemoteWindow::closeButtonPressed()
{
    closeWhenLoopsEnd ([] { juce::JUCEApplicationBase::quit(); });
}

void RemoteWindow::closeWhenLoopsEnd (std::function<void()> afterClose)
{
    mAfterClose = std::move (afterClose);
    if (mMainComponent != nullptr && mMainComponent->isRunningNestedLoop())
    {
        mMainComponent->endNestedLoopsForClose();
        // Checked from the message loop: the loops return before it comes back here.
        startTimer (10);
        return;
    }
    finishClose();
}

void RemoteWindow::timerCallback()
{
    if (mMainComponent != nullptr && mMainComponent->isRunningNestedLoop())
        return;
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
    clearContentComponent();
    mMainComponent = nullptr;
}
