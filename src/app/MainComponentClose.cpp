#include "app/MainComponent.h"

#include "controller/DeviceCheckSequence.h"

#include <utility>

namespace
{
const char* const closeWindowTitle = "Writing to the device";
const char* const closeTitle = "Your Brevion is being written to";
const char* const closeNowHeading = "If you close now:";
const char* const keepOpenHint = "Keep the program open to let it finish.";
const char* const keepOpenButton = "Keep open";
const char* const closeAnywayButton = "Close anyway";
const char* const factoryResetWrite = "The factory reset is writing to the device.";
} // namespace

std::vector<DeviceWrite> MainComponent::runningWrites() const
{
    std::vector<DeviceWrite> writes;
    if (auto* page = dynamic_cast<const DeviceWritingPage*> (mCurrentPage.get()))
        if (auto write = page->runningWrite(); write.isRunning())
            writes.push_back (std::move (write));
    if (auto* controller = MainTraitement::getInstance(); controller != nullptr && controller->isCheckRunning())
        writes.push_back ({ factoryResetWrite, controller->checkSequence().getStopNowReport() });
    return writes;
}

void MainComponent::askToClose (std::function<void()> close)
{
    if (close == nullptr)
        return;
    // The close road has begun (the window waits for its loops): it goes on.
    if (mCloseRequested)
        return close();
    if (mCloseRequest != nullptr)
        return;
    mCloseRequest = std::move (close);
    const auto writes = runningWrites();
    if (writes.empty())
        return leaveStoreThenClose();
    showCloseQuestion (writes);
}

QuestionText MainComponent::closeQuestionText (const std::vector<DeviceWrite>& writes)
{
    juce::StringArray paragraphs;
    for (const auto& write : writes)
        paragraphs.add (write.leaves.isEmpty() ? write.what
                                               : write.what + "\n" + closeNowHeading + "\n" + write.leaves);
    paragraphs.add (keepOpenHint);
    QuestionText text;
    text.windowTitle = closeWindowTitle;
    text.title = closeTitle;
    text.message = paragraphs.joinIntoString ("\n\n");
    text.leftButton = keepOpenButton;
    text.rightButton = closeAnywayButton;
    // Two writes take more lines than a question's usual box.
    text.messageDownToButtons = true;
    return text;
}

void MainComponent::showCloseQuestion (const std::vector<DeviceWrite>& writes)
{
    const auto text = closeQuestionText (writes);
    mCloseQuestion = mDialogs->createQuestionWindow (text, true);
    if (mCloseQuestion == nullptr)
        return leaveStoreThenClose();
    mCloseQuestionMessage = text.message;
    // An open menu would stay over the question.
    juce::PopupMenu::dismissAllActiveMenus();
    placeDialog (*mCloseQuestion);
    enterCloseQuestion();
    // Looked at as the factory reset's window looks at its run; a timer of
    // its own, so a page's nested loop does not hold it.
    mCloseQuestionWatch.onTick = [this] { followCloseQuestion(); };
    mCloseQuestionWatch.startTimer (closeQuestionLookMs);
}

void MainComponent::followCloseQuestion()
{
    // An answer given (its callback still to come) stands as given.
    if (mCloseQuestion == nullptr || ! mCloseQuestion->isCurrentlyModal (false))
        return;
    const auto writes = runningWrites();
    // Nothing left that a close would cut: nothing left to ask.
    if (writes.empty())
        return takeDownCloseQuestion();
    const auto message = closeQuestionText (writes).message;
    if (message != mCloseQuestionMessage)
    {
        mCloseQuestionMessage = message;
        mDialogs->setMessageText (*mCloseQuestion, message);
    }
}

void MainComponent::takeDownCloseQuestion()
{
    mCloseQuestionWatch.stopTimer();
    mCloseQuestion.reset();
    mCloseRequest = nullptr;
}

void MainComponent::enterCloseQuestion()
{
    // Without blocking: every loop running meanwhile (a page's, a blocking
    // dialog's) goes on under it, and the write with them.
    juce::Component::SafePointer<MainComponent> self (this);
    juce::Component::SafePointer<juce::Component> question (mCloseQuestion.get());
    mCloseQuestion->enterModalState (true,
                                     juce::ModalCallbackFunction::create (
                                         [self, question] (int result)
                                         {
                                             if (self != nullptr && question != nullptr)
                                                 self->closeQuestionEnded (result, question.getComponent());
                                         }),
                                     false);
}

void MainComponent::closeQuestionEnded (int result, juce::Component* question)
{
    // Moved to the desktop it ends as still open and is taken up again there.
    if (question != mCloseQuestion.get() || result == modalResultStillOpen)
        return;
    if (result != closeAnywayResult)
        return takeDownCloseQuestion();
    mCloseQuestionWatch.stopTimer();
    mCloseQuestion.reset();
    leaveStoreThenClose();
}

void MainComponent::leaveStoreThenClose()
{
    auto* controller = MainTraitement::getInstance();
    if (controller == nullptr || ! controller->vendoryActive() || ! MainTraitement::isLinkUp())
        return closeNow();
    // The device leaves the store's sound as it does when the page changes.
    // Nothing else happens meanwhile: no tick builds the next page.
    stopTimer();
    coverPage();
    controller->setVendoryRequested (false);
    controller->setVendoryMode (false);
    mStoreLeaveStart = juce::Time::getMillisecondCounter();
    mStoreLeave.onTick = [this] { storeLeaveTick(); };
    mStoreLeave.startTimer (storeLeaveCheckMs);
}

void MainComponent::storeLeaveTick()
{
    const int elapsed = (int) (juce::Time::getMillisecondCounter() - mStoreLeaveStart);
    auto* controller = MainTraitement::getInstance();
    if (controller != nullptr && controller->storeStepWaiting() && elapsed < storeLeaveBoundMs)
        return;
    mStoreLeave.stopTimer();
    // What the leave handed to the link is written before the link is let go;
    // a device that takes nothing holds the close no longer than the bound.
    if (! MainTraitement::waitUntilSent (juce::jmax (storeLeaveCheckMs, storeLeaveBoundMs - elapsed)))
        gDebugLog.logMessage ("Closing: the store's leave did not all reach the device");
    closeNow();
}

void MainComponent::closeNow()
{
    // From here on the program ends: a further request only repeats the close.
    mCloseRequested = true;
    // Last: the close may delete this component.
    if (auto close = std::exchange (mCloseRequest, nullptr))
        close();
}
