#include "managers/memory/MemoryPageEngine.h"

#include "controller/MainTraitement.h"
#include "devicelink/USBThread.h"
#include "managers/AfterCutWatch.h"
#include "managers/ManagerLink.h"
#include "managers/memory/MemoryManagerFacts.h"
#include "managers/memory/MemoryManagerLink.h"
#include "online/OnlineThreads.h"
#include "ui/Navigator.h"

using namespace memmgr;

namespace
{
inline const char* const sendPreviewTitle = "Send preview";
inline const char* const noSlotMessage = "No available slot, use \"drag and drop\" to replace a file.\n";
} // namespace

MemoryPageEngine::MemoryPageEngine (MemoryManagerPage& owner, std::shared_ptr<MemoryPrompts> w)
    : ManagerPageEngine (owner, owner.mFamily.lumo, std::move (w)), policy (owner.mFamily.queue)
{
}

void MemoryManagerPage::startPlansOnce()
{
    auto& c = *MainTraitement::getInstance();
    auto& state = queueState();
    const auto now = (juce::int64) juce::Time::getMillisecondCounter();
    if (! mPlansStarted)
    {
        mPlansStarted = true;
        if (! state.isRunning())
        {
            const auto cleanup = planCorruptedCleanup (mDeviceList->mItems);
            if (! cleanup.isEmpty())
                startQueue (state, cleanup, false);
        }
    }
    if (mLaunchDone || c.launchMode() == 0 || state.isRunning())
        return;
    // Only a whole listing tells which cabinets this computer lacks.
    const bool listed = onlineThreads().cxrList.mState.load() == ThreadRunFinished;
    const bool ready = mLocalSource->isReady();
    const auto step = launchStep (mOpenedAt, now, listed, ready, ready, mFamily.queue);
    if (step == LaunchStep::wait)
        return;
    mLaunchDone = true;
    const auto names = factorySet();
    if (step == LaunchStep::giveUp)
    {
        mEngine->log ("Memory manager: the factory cabinets were not installed, the cabinet list was not ready");
        if (c.launchMode() == launchFactorySet)
            endFactoryInstall ({ texts::factoryCabinetsNotInstalled (lackedFactoryCabinets()),
                                 "The list of the cabinets on this computer was not ready." });
        return;
    }
    if (shownTable() != 0)
        showTable (0);
    const auto launchRows = factorySetRows (onlineThreads().cxrList.getCabinets(), names);
    const auto plan = planLaunch (c.launchMode(), mDeviceList->mItems, launchRows, launchRows.size(),
                                  mFamily.queue.launchChecksFiles);
    if (plan.refusal.isNotEmpty())
    {
        mEngine->log ("Memory manager: " + plan.refusal);
        mEngine->prompts().tell (texts::warningTitle, plan.refusal);
        return;
    }
    if (c.launchMode() == launchFactorySet)
    {
        // What the queue does not write joins this in the install's one message.
        mLaunchMissing = plan.missing;
        if (plan.records.isEmpty())
        {
            endFactoryInstall ({});
            return;
        }
        mLaunchQueued = true;
        state.holdMessages = true;
        state.heldMessages.clear();
    }
    if (plan.records.isEmpty())
        return;
    state.dragged = launchRows;
    startQueue (state, plan.records, true, 0, c.launchMode() == 3 ? mDeviceList->mItems.size() : 0);
}

juce::StringArray MemoryManagerPage::factorySet() const
{
    // The set in its own order, found among the computer's cabinets whatever
    // the local list's filters and sorting show.
    auto& c = *MainTraitement::getInstance();
    const int type = c.deviceType();
    return juce::isPositiveAndBelow (type, (int) c.factoryCabinetLists().size())
               ? c.factoryCabinetLists()[(size_t) type]
               : juce::StringArray();
}

juce::StringArray MemoryManagerPage::lackedFactoryCabinets() const
{
    // Planned without files: every cabinet of the set the device lacks.
    const auto names = factorySet();
    return planLaunch (launchFactorySet, mDeviceList->mItems, factorySetRows ({}, names), names.size(), false).missing;
}

void MemoryManagerPage::endFactoryInstall (juce::StringArray lines)
{
    auto& state = queueState();
    if (! mLaunchMissing.isEmpty())
        lines.insert (0, texts::factoryCabinetsMissing (mLaunchMissing));
    lines.addArray (state.heldMessages);
    state.heldMessages.clear();
    state.holdMessages = false;
    mLaunchQueued = false;
    mLaunchMissing.clear();
    // The shell brings the manager back while the install runs: it ends here
    // whatever the device now holds.
    if (auto* c = MainTraitement::getInstance(); c != nullptr && c->launchMode() == launchFactorySet)
        c->setLaunchMode (0);
    lines.removeEmptyStrings();
    if (lines.isEmpty())
        return;
    const auto text = lines.joinIntoString ("\n");
    mEngine->log ("Memory manager: factory install ended: " + text);
    // Left from the message loop: it holds nothing up and stays whatever page follows.
    juce::MessageManager::callAsync ([w = mEngine->windows, text] { w->leaveMessage (texts::warningTitle, text); });
}

void MemoryManagerPage::abandonFactoryInstall()
{
    auto* c = MainTraitement::getInstance();
    if (c == nullptr || c->launchMode() != launchFactorySet || mLaunchDone)
        return;
    mLaunchDone = true;
    mEngine->log ("Memory manager: closed before the factory install began");
    endFactoryInstall ({ texts::factoryCabinetsNotInstalled (lackedFactoryCabinets()) });
}

void MemoryManagerPage::updateProgress (double p, juce::int64 now)
{
    auto& state = queueState();
    const bool running = state.current < state.operations.size();
    if (! state.isRunning())
    {
        if (mProgressBar->isVisible())
            for (auto* c :
                 std::initializer_list<juce::Component*> { mProgressBar.get(), mFileProgressLabel.get(),
                                                           mTotalProgressLabel.get(), mRemainingTimeLabel.get() })
                c->setVisible (false);
        mProgress = 0.0;
    }
    else if (running)
    {
        const auto& op = state.operations.getReference (state.current);
        const bool whole = mFamily.lumo && state.dragged.size() == onlineThreads().cxrList.getNumCabinets();
        mFileProgressLabel->setText (fileCounterText (op, state.shownTable != 0, state.current, state.operations.size(),
                                                      state.dragged.size(), whole),
                                     juce::dontSendNotification);
        mProgress = advanceProgress (mProgress, state.current, state.operations.size(), p);
        if (! mProgressBar->isVisible())
            for (auto* c :
                 std::initializer_list<juce::Component*> { mProgressBar.get(), mFileProgressLabel.get(),
                                                           mTotalProgressLabel.get(), mRemainingTimeLabel.get() })
                c->setVisible (true);
    }

    if (now - mLastSecond >= 1000)
    {
        mLastSecond = now;
        const auto launchMode = MainTraitement::getInstance()->launchMode();
        if (auto text = updateRemainingTime (mRemaining, state, mProgress, now, launchMode, mFamily.queue))
            mRemainingTimeLabel->setText (*text, juce::dontSendNotification);
    }

    // A file to install that found no free slot in a table the device has sent.
    if (mInstallPending && ! state.isRunning() && mShownTableReceived && mFirstFreeSlot < 0)
    {
        mInstallPending = false;
        MainTraitement::getInstance()->setFileToInstall (juce::File());
        // The notice does not hold the tick up: it opens from the message loop.
        juce::MessageManager::callAsync ([w = mEngine->windows] { w->tell (sendPreviewTitle, noSlotMessage); });
    }
}

void MemoryManagerPage::timerCallback()
{
    auto& c = *MainTraitement::getInstance();
    const auto engine = mEngine; // outlives this page for as long as the tick needs it
    managerparts::followGuiSize (*this, mScaleFactor);
    if (! c.memoryManagerWelcomeShown() && c.showWelcomeMemoryManager() && ! mOpenedForJob)
        managerparts::showWelcome (*engine->windows, this, &MainTraitement::setMemoryManagerWelcomeShown,
                                   &MainTraitement::setShowWelcomeMemoryManager);
    if (mUserFiles != nullptr)
    {
        // The browser puts its own items in when its root is set again.
        mUserFiles->showRoot (mFileBrowser->getRoot());
        // Back from another program, which may have added files.
        const bool foreground = juce::Process::isForegroundProcess();
        if (foreground && ! mWasForeground)
            mUserFiles->reread();
        mWasForeground = foreground;
    }
    // Not while a queue runs: a listing empties the cabinets first, and the
    // queue's writes send what it read before it began.
    if (! engine->state.isRunning()
        && juce::Time::getMillisecondCounter() - mCabinetFolderLookedAt >= cabinetFolderLookMs)
        listCabinetFolder();
    if (mLocalSource->poll())
        refreshLocalList();
    // The launch refusal runs a modal loop, in which a lost device deletes the page.
    juce::Component::SafePointer<MemoryManagerPage> self (this);
    startPlansOnce();
    if (self == nullptr)
        return;

    const auto linkFlags = memlink::readFlags();
    const auto now = (juce::int64) juce::Time::getMillisecondCounter();
    const int table = engine->state.shownTable;
    MemoryQueueSnapshot s;
    s.now = now;
    s.operationDone = linkFlags.operationDone;
    s.tableReceivedTime = linkFlags.tableTime[juce::jlimit (0, 4, table)];
    s.transferBusy = linkFlags.transferBusy;
    s.transferFailed = linkFlags.transferFailed;
    s.writeFailures = linkFlags.writeFailures;
    s.transferProgress = mFamily.lumo ? linkFlags.receiveProgress : linkFlags.sendProgress;
    s.sentProgress = linkFlags.sendProgress;
    auto& list = *mDeviceList;
    managerparts::readPage (s, list, *this, *mActionLabel);
    s.localDropPending = mLocalList->mDropped;
    s.singleSelectedRow = list.getNumSelectedRows() == 1 ? list.getSelectedRow (0) : -1;
    s.deviceRowCount = list.mItems.size();
    s.dropRowIsPlaceholder = list.mItems[s.dropRow].mKind == ItemPlaceholder && s.dropRow >= 0;

    runMemoryQueueTick (s, engine->state, engine->policy, *engine);
    if (engine->page == nullptr)
        return;
    // The install's queue ended, whole or not, or gave up.
    if (mLaunchQueued && ! engine->state.isRunning())
        endFactoryInstall ({});
    updateProgress (mFamily.lumo ? linkFlags.receiveProgress : linkFlags.sendProgress, now);
    mCloseCover.tick (navigator(), ViewMemoryManager);
}

namespace
{
// A queue its page left (a page change the user confirmed, a lost link):
// what it leaves is judged once the step under way has ended, as the link
// carries that step on without the page. A transfer the device answered to
// its last frame is written; a command that went out is carried out. The
// table the queue worked on is then read again, so every view lists what the
// device holds, and the one message says what was not done.
class AfterCut final : public AfterCutWatch
{
public:
    AfterCut (const MemoryQueueState& left, const juce::StringArray& before, std::shared_ptr<MemoryPrompts> windows,
              bool rx)
        : mState (left),
          mBefore (before),
          mWindows (std::move (windows)),
          mRx (rx),
          mSince (juce::Time::getMillisecondCounter())
    {
    }

private:
    // Far past the link's own watchdog, which ends a transfer that stalls.
    static constexpr juce::uint32 transferBoundMs = 180000;

    // True while the record under way still waits for the device.
    bool stillWaiting() override
    {
        auto& ops = mState.operations;
        if (! juce::isPositiveAndBelow (mState.current, ops.size()) || gApplicationQuitting)
            return false;
        auto& op = ops.getReference (mState.current);
        const auto waited = juce::Time::getMillisecondCounter() - mSince;
        if (op.mState == OpTransferSent && op.mTransfer != 0)
        {
            const auto end = memlink::transferEnd (op.mTransfer);
            if (end == memlink::TransferEnd::running && waited < transferBoundMs)
                return true;
            if (end == memlink::TransferEnd::reached)
                op.mState = OpDone;
            return false;
        }
        const bool commandOut = (op.mKind == OpEraseSlot && op.mState == OpEraseSent)
                                || (op.mKind == OpMoveSlot && op.mState == OpCommandSent);
        // Nothing answers while the link is down.
        auto* link = managerlink::sender();
        return commandOut && link != nullptr && link->mConnected.load() && ! memlink::readFlags().operationDone
               && waited < (juce::uint32) commandTimeoutMs;
    }

    void finish() override
    {
        if (mRx)
            managerlink::markOperationDone();
        if (gApplicationQuitting)
            return;
        if (mState.queueStart != 0)
            memlink::requestTable (mState.shownTable);
        juce::StringArray logLines;
        auto message = mBefore;
        message.add (abandonMemoryQueue (mState, logLines));
        message.addArray (mState.heldMessages);
        message.removeEmptyStrings();
        if (! message.isEmpty())
            mWindows->leaveMessage (texts::warningTitle, message.joinIntoString ("\n"));
    }

    MemoryQueueState mState;
    juce::StringArray mBefore;
    std::shared_ptr<MemoryPrompts> mWindows;
    bool mRx;
    juce::uint32 mSince;
};
} // namespace

void MemoryPageEngine::pageGone (const juce::StringArray& before)
{
    juce::StringArray lines;
    const auto message = abandonMemoryQueue (state, lines);
    // On the program's way out nothing is awaited, and no window opens.
    if (gApplicationQuitting
        || (! state.isRunning() && message.isEmpty() && before.isEmpty() && state.heldMessages.isEmpty()))
    {
        leavePage (lines, texts::warningTitle, {});
        return;
    }
    const auto left = state;
    leavePage (lines, texts::warningTitle, {}, false);
    AfterCutWatch::start (std::make_unique<AfterCut> (left, before, windows, ! lumo));
}

// Like the common requests, nothing reaches the device once the page is gone.
void MemoryPageEngine::eraseSlot (int slot, int table)
{
    if (page != nullptr)
        memlink::eraseSlot (slot, table);
}
void MemoryPageEngine::moveSlot (int from, int to, int table)
{
    if (page != nullptr)
        memlink::moveSlot (from, to, table);
}
std::shared_ptr<const juce::MemoryBlock> MemoryPageEngine::buildImage (const juce::File& file, int table,
                                                                       const juce::String& name)
{
    return memlink::buildImage (! lumo, file, table, name);
}
int MemoryPageEngine::sendImage (const juce::MemoryBlock& image, int table, int slot, const juce::String& name)
{
    return page != nullptr ? memlink::sendImage (image, table, slot, name) : 0;
}
void MemoryPageEngine::requestTable (int table)
{
    if (page != nullptr)
        memlink::requestTable (table);
}
void MemoryPageEngine::rebuildLists()
{
    if (page != nullptr)
    {
        page->refreshDeviceList();
        page->refreshLocalList();
    }
}

juce::Array<BrevionListItem> MemoryPageEngine::deviceRows()
{
    return page != nullptr ? page->mDeviceList->mItems : juce::Array<BrevionListItem>();
}

juce::Array<BrevionListItem> MemoryPageEngine::selectedDeviceRows()
{
    return page != nullptr ? page->mDeviceList->getSelectedItems() : juce::Array<BrevionListItem>();
}

juce::Array<BrevionListItem> MemoryPageEngine::droppedItems()
{
    if (page == nullptr)
        return {};
    return state.shownTable != 0 ? page->mSelectedUserFiles : page->mLocalList->getSelectedItems();
}

int MemoryPageEngine::numEmptySlots()
{
    return page != nullptr ? page->mNumEmptySlots : 0;
}

void MemoryPageEngine::clearLocalDrop()
{
    if (page != nullptr)
        page->mLocalList->mDropped = false;
}

void MemoryPageEngine::setControlsEnabled (bool enabled)
{
    if (page == nullptr)
        return;
    page->mLocalList->setEnabled (enabled);
    page->mDeviceList->setEnabled (enabled);
    page->mCabinetsButton->setEnabled (enabled);
    for (auto* b : page->mBankButtons)
        b->setEnabled (enabled);
    page->mCloseButton->setEnabled (enabled);
}

void MemoryPageEngine::closePage()
{
    if (page == nullptr)
        return;
    if (lumo)
        page->navigator().requestManager (ViewMemoryManager, false);
    else
        page->mCloseButton->triggerClick();
}

MemoryPageEngine::PausingPrompts::PausingPrompts (MemoryPageEngine& e)
    : TimerPausingPrompts (
        e.windows, [&e] (bool pause) { e.pauseTimer (pause); },
        // Nor once the program ends: a close ends the window up, and the
        // one that would follow it (a refusal's second message) opens no more.
        [&e] { return e.page != nullptr && ! gApplicationQuitting; })
{
}

MemoryPrompts::RenameAnswer MemoryPageEngine::PausingPrompts::askRename (const juce::String& f,
                                                                         const juce::StringArray& inUse, RenameCase why)
{
    if (! pageShown())
        return {};
    const auto answer = paused ([&] { return target().askRename (f, inUse, why); });
    return pageShown() ? answer : RenameAnswer {};
}
