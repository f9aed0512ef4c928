#include "app/MainComponent.h"

#include "controller/DeviceCheckSequence.h"
#include "dialogs/KestruneMessageWindow.h"

#include <utility>

namespace
{
const char* const writeWindowTitle = "Writing to the device";
const char* const writeTitle = "Your Brevion is being written to";
const char* const factoryResetWrite = "The factory reset is writing to the device.";

// What the question about the writes under way says for what was asked.
struct QuestionWords
{
    const char *heading, *hint, *keepButton, *anywayButton;
};
const QuestionWords closeWords { "If you close now:", "Keep the program open to let it finish.", "Keep open",
                                 "Close anyway" };
const QuestionWords changeWords { "If you change the device now:", "Keep the device to let it finish.",
                                  "Keep the device", "Change anyway" };
const QuestionWords pageWords { "If you leave this page now:", "Keep the page to let it finish.", "Keep the page",
                                "Leave anyway" };
const QuestionWords firmwareWords { "If the device goes into its update mode now:",
                                    "Keep the device as it is to let it finish.", "Keep the device", "Update anyway" };

QuestionText writeQuestionText (const std::vector<DeviceWrite>& writes, const QuestionWords& words)
{
    juce::StringArray paragraphs;
    for (const auto& write : writes)
        paragraphs.add (write.leaves.isEmpty() ? write.what : write.what + "\n" + words.heading + "\n" + write.leaves);
    paragraphs.add (words.hint);
    QuestionText text;
    text.windowTitle = writeWindowTitle;
    text.title = writeTitle;
    text.message = paragraphs.joinIntoString ("\n\n");
    text.leftButton = words.keepButton;
    text.rightButton = words.anywayButton;
    // Two writes take more lines than a question's usual box.
    text.messageDownToButtons = true;
    return text;
}
const char* const cabinetWindowTitle = "Leaving the store";
const char* const cabinetTitle = "Your Brevion did not get its cabinet back";
const char* const leavingText = "Taking your Brevion out of the store...";
const char* const cabinetBackText = "Giving your Brevion its cabinet back...";
const char* const inStoreWindowTitle = "Still in the store";
const char* const inStoreTitle = "Your Brevion is still in the store";
// How long the close waits for a unit owed its leave to be linked and to
// take that leave (its sound is waited for up to 2 s more).
constexpr int owedLinkBoundMs = 10000;
constexpr int owedLeaveLookMs = 50;

// The title the Device menu gives a unit, listed or not.
juce::String unitTitle (const MainTraitement& controller, const juce::String& serial)
{
    for (const auto& device : ControllerAccess::readDeviceList())
        if (device.serial == serial)
            return MainTraitement::getDeviceTitle (
                device.identifiedType != DeviceTypeNone ? device.identifiedType : device.type, device.name);
    return MainTraitement::getDeviceTitle (controller.identifiedType (serial), {});
}
} // namespace

std::vector<DeviceWrite> MainComponent::runningWrites (Road road) const
{
    std::vector<DeviceWrite> writes;
    if (road == Road::none)
        return writes;
    // The page's own write ends with its page.
    if (auto* page = dynamic_cast<const DeviceWritingPage*> (mCurrentPage.get()))
        if (auto write = page->runningWrite(); write.isRunning())
            writes.push_back (std::move (write));
    auto* controller = MainTraitement::getInstance();
    // The factory reset and an editor's upload end without a page, not without the link.
    if (road == Road::page || controller == nullptr)
        return writes;
    if (controller->isCheckRunning())
        writes.push_back ({ factoryResetWrite, controller->checkSequence().getStopNowReport() });
    if (const auto upload = controller->runningSoundUpload(); upload.name.isNotEmpty())
    {
        const juce::String kind = upload.cabinet ? " cabinet" : " user impulse";
        writes.push_back (
            { "The " + upload.name + kind + " is being sent to the device to play.",
              "The device is left set to play the" + kind + " " + upload.name + " without having it whole." });
    }
    return writes;
}

void MainComponent::passGate (Road road, std::function<void()> goOn)
{
    if (goOn == nullptr)
        return;
    if (road == Road::none)
        return goOn();
    if (road == Road::close)
        return askToClose (std::move (goOn));
    // A close on its way, or a road that waits for its answer: nothing else goes.
    if (mCloseRequested || mCloseRequest != nullptr || mGateRequest != nullptr)
        return;
    const auto writes = runningWrites (road);
    if (writes.empty() || isCutGranted (road))
        return goOn();
    mGateRoad = road;
    mGateRequest = std::move (goOn);
    showWriteQuestion (writes);
}

bool MainComponent::isCutGranted (Road road) const
{
    // A page change cuts less than a change of link, which cuts the same as any other.
    const bool covered = mGrantedRoad != Road::none && (road == Road::page || mGrantedRoad != Road::page);
    return covered && mGrantedPage != nullptr && mGrantedPage == mCurrentPage.get();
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
    // A close takes over from any other road that waits for its answer.
    if (mGateRequest != nullptr)
        takeDownWriteQuestion();
    mCloseRequest = std::move (close);
    mGateRoad = Road::close;
    const auto writes = runningWrites (Road::close);
    if (writes.empty() || isCutGranted (Road::close))
        return leaveDeviceThen ([this] { leaveOwedUnitsThen ([this] { closeNow(); }); });
    showWriteQuestion (writes);
}

QuestionText MainComponent::closeQuestionText (const std::vector<DeviceWrite>& writes)
{
    return writeQuestionText (writes, closeWords);
}

QuestionText MainComponent::changeQuestionText (const std::vector<DeviceWrite>& writes)
{
    return writeQuestionText (writes, changeWords);
}

QuestionText MainComponent::pageQuestionText (const std::vector<DeviceWrite>& writes)
{
    return writeQuestionText (writes, pageWords);
}

QuestionText MainComponent::firmwareQuestionText (const std::vector<DeviceWrite>& writes)
{
    return writeQuestionText (writes, firmwareWords);
}

QuestionText MainComponent::questionText (Road road, const std::vector<DeviceWrite>& writes)
{
    switch (road)
    {
    case Road::page: return pageQuestionText (writes);
    case Road::firmware: return firmwareQuestionText (writes);
    case Road::device: return changeQuestionText (writes);
    default: return closeQuestionText (writes);
    }
}

QuestionText MainComponent::askedQuestionText (const std::vector<DeviceWrite>& writes) const
{
    return questionText (mCloseRequest != nullptr ? Road::close : mGateRoad, writes);
}

void MainComponent::showWriteQuestion (const std::vector<DeviceWrite>& writes)
{
    const auto text = askedQuestionText (writes);
    mWriteQuestion = mDialogs->createQuestionWindow (text, true);
    if (mWriteQuestion == nullptr)
        return goOnAnyway();
    mWriteQuestionMessage = text.message;
    // An open menu would stay over the question.
    juce::PopupMenu::dismissAllActiveMenus();
    placeDialog (*mWriteQuestion);
    enterWriteQuestion();
    // Looked at as the factory reset's window looks at its run; a timer of
    // its own, so a page's nested loop does not hold it.
    mWriteQuestionWatch.onTick = [this] { followWriteQuestion(); };
    mWriteQuestionWatch.startTimer (writeQuestionLookMs);
}

void MainComponent::followWriteQuestion()
{
    // An answer given (its callback still to come) stands as given.
    if (mWriteQuestion == nullptr || ! mWriteQuestion->isCurrentlyModal (false))
        return;
    const auto writes = runningWrites (mCloseRequest != nullptr ? Road::close : mGateRoad);
    // Nothing left that the road would cut: nothing left to ask.
    if (writes.empty())
        return keepAsItWas();
    const auto message = askedQuestionText (writes).message;
    if (message != mWriteQuestionMessage)
    {
        mWriteQuestionMessage = message;
        mDialogs->setMessageText (*mWriteQuestion, message);
    }
}

void MainComponent::takeDownWriteQuestion()
{
    mWriteQuestionWatch.stopTimer();
    mWriteQuestion.reset();
    mCloseRequest = nullptr;
    mGateRequest = nullptr;
    mGateRoad = Road::none;
}

void MainComponent::keepAsItWas()
{
    const bool pageRoad = mCloseRequest == nullptr;
    takeDownWriteQuestion();
    if (! pageRoad)
        return;
    // The page stays with its write: the tick's own changes wait for its end.
    const auto writes = runningWrites (Road::page);
    mKeptPage = mCurrentPage.get();
    mKeptWrite = writes.empty() ? juce::String() : writes.front().what;
    keepRequestsForPage();
}

void MainComponent::enterQuestion (juce::Component& question, void (MainComponent::*ended) (int, juce::Component*))
{
    // Without blocking: every loop running meanwhile (a page's, a blocking
    // dialog's) goes on under it, and the write with them.
    juce::Component::SafePointer<MainComponent> self (this);
    juce::Component::SafePointer<juce::Component> asked (&question);
    question.enterModalState (true,
                              juce::ModalCallbackFunction::create (
                                  [self, asked, ended] (int result)
                                  {
                                      if (self != nullptr && asked != nullptr)
                                          (self.getComponent()->*ended) (result, asked.getComponent());
                                  }),
                              false);
}

void MainComponent::enterWriteQuestion()
{
    enterQuestion (*mWriteQuestion, &MainComponent::writeQuestionEnded);
}

void MainComponent::writeQuestionEnded (int result, juce::Component* question)
{
    // Moved to the desktop it ends as still open and is taken up again there.
    if (question != mWriteQuestion.get() || result == modalResultStillOpen)
        return;
    if (result != anywayResult)
        return keepAsItWas();
    mWriteQuestionWatch.stopTimer();
    mWriteQuestion.reset();
    goOnAnyway();
}

void MainComponent::goOnAnyway()
{
    // The road goes on, and what it leads to on this page asks no more.
    mGrantedRoad = mCloseRequest != nullptr ? Road::close : mGateRoad;
    mGrantedPage = mCurrentPage.get();
    mGateRoad = Road::none;
    if (mCloseRequest != nullptr)
        return leaveDeviceThen ([this] { leaveOwedUnitsThen ([this] { closeNow(); }); });
    if (auto road = std::exchange (mGateRequest, nullptr))
        road();
}

void MainComponent::leaveDeviceThen (std::function<void()> next)
{
    // A close takes over from a device change that waits here.
    if (mAfterLeave != nullptr)
    {
        mAfterLeave = std::move (next);
        return;
    }
    auto* controller = MainTraitement::getInstance();
    bool leaving = false;
    if (controller != nullptr && MainTraitement::isLinkUp())
    {
        // The device leaves the store's sound as it does when the page changes,
        // and a quick preview's as its "off" does.
        if (controller->vendoryActive())
        {
            controller->leaveStore();
            leaving = true;
        }
        // A leave the store page's own button began is waited for as well.
        leaving = controller->storeLeaveUnderWay() || leaving;
        leaving = controller->endQuickPreviews() || leaving;
    }
    if (! leaving)
        return next();
    // Nothing else happens meanwhile: no tick builds the next page.
    mTickingBeforeLeave = isTimerRunning();
    stopTimer();
    coverPage();
    mAfterLeave = std::move (next);
    mStoreLeaveStart = juce::Time::getMillisecondCounter();
    showLeaveWait();
    mStoreLeave.onTick = [this] { storeLeaveTick(); };
    mStoreLeave.startTimer (storeLeaveCheckMs);
}

void MainComponent::showLeaveWait()
{
    auto* controller = MainTraitement::getInstance();
    const bool cabinet = controller != nullptr && ! controller->storeStepWaiting()
                         && controller->storeCabinetReturn() == MainTraitement::CabinetReturn::underWay;
    const juce::String text = cabinet ? cabinetBackText : leavingText;
    if (mLeaveWait == nullptr)
    {
        auto window = std::make_unique<KestruneMessageWindow> (cabinetWindowTitle, cabinetWindowTitle, text,
                                                               juce::Justification::centred);
        window->setWaitCursor (true);
        placeDialog (*window);
        mLeaveWait = std::move (window);
    }
    else if (auto* shown = dynamic_cast<KestruneMessageWindow*> (mLeaveWait.get());
             shown != nullptr && shown->mMessageLabel != nullptr && shown->mMessageLabel->getText() != text)
        shown->setMessageText (text);
    mLeaveWait->toFront (false);
}

void MainComponent::storeLeaveTick()
{
    const int elapsed = (int) (juce::Time::getMillisecondCounter() - mStoreLeaveStart);
    auto* controller = MainTraitement::getInstance();
    showLeaveWait();
    if (controller != nullptr && controller->storeStepWaiting() && elapsed < storeLeaveBoundMs)
        return;
    using CabinetReturn = MainTraitement::CabinetReturn;
    if (controller != nullptr && ! controller->storeStepWaiting()
        && controller->storeCabinetReturn() == CabinetReturn::underWay && elapsed < storeCabinetBoundMs)
        return;
    mStoreLeave.stopTimer();
    mLeaveWait.reset();
    // What the leave handed to the link is written before the link is let go;
    // a device that takes nothing holds the close no longer than the bound.
    if (! MainTraitement::waitUntilSent (juce::jmax (storeLeaveCheckMs, storeLeaveBoundMs - elapsed)))
        gDebugLog.logMessage ("The store's leave did not all reach the device");
    // A device gone meanwhile gets its leave again once it is back.
    if (controller != nullptr && MainTraitement::isLinkUp()
        && (controller->storeCabinetReturn() == CabinetReturn::underWay
            || controller->storeCabinetReturn() == CabinetReturn::failed))
        return askAboutStoreCabinet();
    // Last: the close may delete this component.
    if (auto next = std::exchange (mAfterLeave, nullptr))
        next();
}

QuestionText MainComponent::storeCabinetQuestionText (const juce::String& deviceTitle, const juce::String& cabinet,
                                                      bool closing)
{
    QuestionText text;
    text.windowTitle = cabinetWindowTitle;
    text.title = cabinetTitle;
    text.message = deviceTitle + " still plays the store's last preview: its own cabinet, " + cabinet
                   + ", could not be sent back to it.\n\n"
                   + (closing ? "Keep the program open to choose its cabinet again."
                              : "Keep the device to choose its cabinet again.");
    const auto& words = closing ? closeWords : changeWords;
    text.leftButton = words.keepButton;
    text.rightButton = words.anywayButton;
    return text;
}

void MainComponent::askAboutStoreCabinet()
{
    auto* controller = MainTraitement::getInstance();
    const auto text = storeCabinetQuestionText (controller->getDeviceTitle(), controller->storeCabinetReturnName(),
                                                mCloseRequest != nullptr);
    mStoreCabinetQuestion = mDialogs->createQuestionWindow (text, true);
    if (mStoreCabinetQuestion == nullptr)
    {
        if (auto next = std::exchange (mAfterLeave, nullptr))
            next();
        return;
    }
    juce::PopupMenu::dismissAllActiveMenus();
    placeDialog (*mStoreCabinetQuestion);
    enterQuestion (*mStoreCabinetQuestion, &MainComponent::storeCabinetQuestionEnded);
}

void MainComponent::storeCabinetQuestionEnded (int result, juce::Component* question)
{
    if (question != mStoreCabinetQuestion.get() || result == modalResultStillOpen)
        return;
    mStoreCabinetQuestion.reset();
    if (auto* controller = MainTraitement::getInstance())
        controller->storeCabinetFailureSaid();
    if (result == AnswerRight)
    {
        // Last: the close may delete this component.
        if (auto next = std::exchange (mAfterLeave, nullptr))
            next();
        return;
    }
    // The user stays with the device: neither the close nor the change goes on.
    mAfterLeave = nullptr;
    mCloseRequest = nullptr;
    uncoverPage();
    if (mTickingBeforeLeave)
        startTimer (100);
}

void MainComponent::tellUnitsLeftInTheStore()
{
    auto* controller = MainTraitement::getInstance();
    if (controller == nullptr)
        return;
    const auto owed = controller->unitsOwedALeave();
    // A unit told of that has left the store is told again at its next visit.
    for (int i = mToldInStore.size(); --i >= 0;)
        if (! owed.contains (mToldInStore[i]))
            mToldInStore.remove (i);
    if (mInStoreNotice != nullptr || isDialogOpen() || mAfterLeave != nullptr
        || juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0)
        return;
    for (const auto& serial : owed)
    {
        if (serial == controller->serialNumber() || mToldInStore.contains (serial))
            continue;
        mToldInStore.add (serial);
        const auto message = unitTitle (*controller, serial)
                             + " still plays the store's sound, not its own.\n\n"
                               "To give it back its sound, choose it in the Device menu. At the latest, the "
                               "program gives it back when it closes.";
        auto notice = std::make_unique<KestruneMessageWindow> (inStoreWindowTitle, inStoreTitle, message,
                                                               juce::Justification::centred);
        notice->addOkButton ("OK");
        placeDialog (*notice);
        mInStoreNotice = std::move (notice);
        enterQuestion (*mInStoreNotice, &MainComponent::inStoreNoticeEnded);
        return;
    }
}

void MainComponent::inStoreNoticeEnded (int result, juce::Component* notice)
{
    if (notice == mInStoreNotice.get() && result != modalResultStillOpen)
        mInStoreNotice.reset();
}

void MainComponent::leaveOwedUnitsThen (std::function<void()> next)
{
    auto* controller = MainTraitement::getInstance();
    std::optional<ShellDevice> owedUnit;
    // While a unit is linked the list is not scanned by itself: a unit
    // plugged back meanwhile is looked for now.
    const auto owed = controller != nullptr ? controller->unitsOwedALeave() : juce::StringArray();
    if (! owed.isEmpty())
        ControllerAccess::refreshDeviceList();
    if (controller != nullptr)
        for (const auto& serial : owed)
            for (const auto& device : ControllerAccess::readDeviceList())
                if (device.serial == serial && ! mLeftAtClose.contains (serial) && ! owedUnit.has_value())
                    owedUnit = device;
    if (! owedUnit.has_value())
    {
        mLeftAtClose.clear();
        return next();
    }
    // Each plugged-in unit owed its leave is linked and given it, once.
    mLeftAtClose.add (owedUnit->serial);
    gDebugLog.logMessage ("A unit left in the store is linked to take it out");
    if (owedUnit->serial != controller->serialNumber())
        ControllerAccess::selectDevice (*controller, *owedUnit);
    stopTimer();
    coverPage();
    mAfterLeave = std::move (next);
    mStoreLeaveStart = juce::Time::getMillisecondCounter();
    showLeaveWait();
    mStoreLeave.onTick = [this, serial = owedUnit->serial] { owedLeaveTick (serial); };
    mStoreLeave.startTimer (owedLeaveLookMs);
}

void MainComponent::owedLeaveTick (const juce::String& serial)
{
    const int elapsed = (int) (juce::Time::getMillisecondCounter() - mStoreLeaveStart);
    auto* controller = MainTraitement::getInstance();
    if (controller == nullptr)
        return;
    showLeaveWait();
    const bool linked = controller->serialNumber() == serial && MainTraitement::isLinkUp() && controller->deviceSeen();
    // The link watch sends the leave once the unit's sound is in.
    if ((! linked || controller->storeLeaveOwed()) && elapsed < owedLinkBoundMs)
        return;
    if (linked && controller->storeLeaveUnderWay() && elapsed < owedLinkBoundMs + storeCabinetBoundMs)
        return;
    mStoreLeave.stopTimer();
    mLeaveWait.reset();
    if (linked && ! MainTraitement::waitUntilSent (storeLeaveBoundMs))
        gDebugLog.logMessage ("The store's leave did not all reach the device");
    if (auto next = std::exchange (mAfterLeave, nullptr))
        leaveOwedUnitsThen (std::move (next));
}

void MainComponent::chooseDevice (const ShellDevice& device, bool showIdle)
{
    // A leave under way (a close's or another change's) is not interrupted,
    // nor a question about the writes that is up.
    if (MainTraitement::getInstance() == nullptr || mAfterLeave != nullptr)
        return;
    // A change cuts the writes under way, as a close does: asked first.
    passGate (Road::device, [this, device, showIdle] { changeDevice (device, showIdle); });
}

void MainComponent::changeDevice (const ShellDevice& device, bool showIdle)
{
    auto* controller = MainTraitement::getInstance();
    if (controller == nullptr || mAfterLeave != nullptr || mCloseRequested)
        return;
    auto select = [this, device, showIdle]
    {
        if (auto* c = MainTraitement::getInstance())
            ControllerAccess::selectDevice (*c, device);
        if (showIdle)
            showView (ViewIdle);
    };
    // The same device keeps what it was left with (see the controller).
    if (device.serial == controller->serialNumber())
        return select();
    // Another device: the current one first leaves the store and its
    // previews, within the close's bound, then the tick follows the new one.
    leaveDeviceThen (
        [this, select, ticking = isTimerRunning()]
        {
            select();
            // A leave that went out stopped the tick and covered the page.
            if (ticking && ! isTimerRunning())
            {
                uncoverPage();
                startTimer (100);
            }
        });
}

void MainComponent::closeNow()
{
    // From here on the program ends: a further request only repeats the close.
    mCloseRequested = true;
    // Last: the close may delete this component.
    if (auto close = std::exchange (mCloseRequest, nullptr))
        close();
}
