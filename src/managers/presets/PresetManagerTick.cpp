/*
 * Runs the preset page's timer tick and joins the queue logic to the outside. Each tick packs the
 * link's report flags and the page's widget state into one snapshot and hands it to
 * runPresetQueueTick, which answers through the engine's methods: some go to the device link, some
 * to the page's widgets. The page can vanish while its engine still lives, so the widget methods
 * test the page pointer first. When the page goes with a command still unanswered, a copy of the
 * queue passes to a watch that waits for the device's answer.
 */
#include "managers/presets/PresetEngine.h"

#include "controller/MainTraitement.h"
#include "devicelink/USBThread.h"
#include "managers/AfterCutWatch.h"
#include "managers/ManagerLink.h"
#include "managers/presets/PresetManagerFacts.h"
#include "managers/presets/PresetManagerLink.h"
#include "ui/Navigator.h"

PresetPageEngine::PresetPageEngine (PresetManagerPage& owner, std::shared_ptr<PresetPrompts> w)
    : ManagerPageEngine (owner, owner.mFamily.lumo, std::move (w)), policy (owner.mFamily.queue), family (owner.mFamily)
{
}

void PresetManagerPage::timerCallback()
{
    auto& c = *MainTraitement::getInstance();
    managerparts::followGuiSize (*this, mScaleFactor);
    restoreTreeState();
    followShownFolders();

    // The flags are read once per tick, so every decision in that tick rests on the same reports
    // even if the link raises another one meanwhile.
    const auto linkFlags = presetlink::readFlags();
    PresetQueueSnapshot s;
    s.now = (juce::int64) juce::Time::getMillisecondCounter();
    s.operationDone = linkFlags.operationDone;
    s.presetReceived = linkFlags.presetReceived;
    s.allNamesReceived = linkFlags.allNamesReceived;
    managerparts::readPage (s, *mDeviceList, *this, *mActionLabel);
    s.welcomeShown = c.presetManagerWelcomeShown();
    s.showWelcome = c.showWelcomePresetManager();

    // The engine outlives this page for as long as the tick needs it.
    auto engine = mEngine;
    // A window opened inside the tick can outlast the page, so after this call the page's members
    // are touched only when engine->page is still set.
    runPresetQueueTick (s, engine->state, engine->policy, *engine);
    if (engine->page != nullptr)
        mCloseCover.tick (navigator(), ViewPresetManager);
}

namespace
{
// A queue its page left (a page change the user confirmed, a lost link): a
// reset, move or copy whose command went out, or a preset file that went
// out whole, is carried on by the link; the device's answer is awaited
// (bounded) before the one message says what became of each preset.
class PresetAfterCut final : public AfterCutWatch
{
public:
    // Takes its own copy of the queue, since the watch lives on after the page. The wait is
    // counted from this moment, not from when the command was sent.
    PresetAfterCut (const PresetQueueState& left, std::shared_ptr<PresetPrompts> windows, bool rx)
        : mState (left), mWindows (std::move (windows)), mRx (rx), mSince (juce::Time::getMillisecondCounter())
    {
    }

private:
    void finish() override
    {
        if (mRx)
            managerlink::markOperationDone();
        juce::StringArray logLines;
        // The message is built only now, from the records as the wait left them: a preset
        // confirmed meanwhile is OpDone and drops out, and if that was the last one the message is
        // empty and no window opens.
        const auto message = abandonPresetQueue (mState, logLines);
        if (message.isNotEmpty() && ! gApplicationQuitting)
            mWindows->leaveMessage (presetmgr::texts::notFinishedTitle, message);
    }

    bool stillWaiting() override
    {
        auto& ops = mState.operations;
        // Past the last record the queue was refreshing its lists, with current at or above the
        // record count, so there is no command left to wait for.
        if (! juce::isPositiveAndBelow (mState.current, ops.size()) || gApplicationQuitting)
            return false;
        // A reference, not a copy: the OpDone set below has to reach mState, which finish() reads.
        auto& op = ops.getReference (mState.current);
        const bool out = presetmgr::commandSent (op) || (op.mKind == OpLoadPresetFile && op.mState == OpTransferSent);
        if (! out)
            return false;
        // Nothing answers while the link is down.
        auto* link = managerlink::sender();
        if (link == nullptr || ! link->mConnected.load())
            return false;
        // The page may have taken the report already and cleared the link's flag while it sat out
        // the pause before completing; then only reportSeen still tells that the device answered.
        if (mState.reportSeen || presetlink::readFlags().operationDone)
        {
            op.mState = OpDone;
            return false;
        }
        // The unsigned difference stays right when the millisecond counter wraps round to zero.
        return juce::Time::getMillisecondCounter() - mSince < (juce::uint32) presetmgr::requestTimeoutMs;
    }

    PresetQueueState mState;
    std::shared_ptr<PresetPrompts> mWindows;
    bool mRx;
    juce::uint32 mSince;
};
} // namespace

// Called when the page is gone. An empty message means no record was left undone, so there is
// nothing to wait for or to tell.
void PresetPageEngine::pageGone()
{
    juce::StringArray lines;
    const auto message = abandonPresetQueue (state, lines);
    state.awaitingNames = false;
    // On the program's way out nothing is awaited, and no window opens.
    if (message.isEmpty() || gApplicationQuitting)
    {
        leavePage (lines, presetmgr::texts::notFinishedTitle, {});
        return;
    }
    // Copied before leavePage runs, so the watch starts from the records as the page left them.
    const auto left = state;
    leavePage (lines, presetmgr::texts::notFinishedTitle, {}, false);
    AfterCutWatch::start (std::make_unique<PresetAfterCut> (left, windows, ! lumo));
}

void PresetPageEngine::clearPresetReceived()
{
    presetlink::clearPresetReceived();
}
void PresetPageEngine::clearAllNamesReceived()
{
    presetlink::clearAllNamesReceived();
}
void PresetPageEngine::erasePreset (int slot)
{
    presetlink::erasePreset (slot);
}
void PresetPageEngine::movePreset (int from, int to)
{
    presetlink::movePreset (from, to);
}
void PresetPageEngine::copyPreset (int from, int to)
{
    presetlink::copyPreset (from, to);
}
void PresetPageEngine::requestPreset (int slot)
{
    presetlink::requestPreset (slot);
}
void PresetPageEngine::requestNames()
{
    presetlink::requestNames();
}

void PresetPageEngine::keepDeviceAwake()
{
    presetlink::noteDeviceBusy();
}

juce::String PresetPageEngine::presetName (int slot)
{
    return MainTraitement::getInstance()->getPresetName (slot);
}

bool PresetPageEngine::writeFetchedPreset (const juce::File& file)
{
    return family.writeFetchedPreset (file);
}

SlotLoadResult PresetPageEngine::sendPresetFile (const juce::File& file, int slot, const juce::String& name)
{
    return family.sendPresetFile (file, slot, name);
}

void PresetPageEngine::refreshLocalFiles()
{
    if (page != nullptr)
        page->refreshLocalFiles();
}

// Has the page take up the browser's selection first, so a drop that arrives with no drag items
// still gets the files selected now.
juce::Array<BrevionListItem> PresetPageEngine::fileSelection()
{
    if (page == nullptr)
        return {};
    page->selectionChanged();
    return state.files;
}

// The tick calls this again and again, so visibility is set only when it changes. The label
// follows the bar's state, which is why the two must be switched together.
void PresetPageEngine::setProgress (double value, bool visible)
{
    if (page == nullptr)
        return;
    page->mProgress = value;
    if (page->mProgressBar->isVisible() != visible)
    {
        page->mProgressBar->setVisible (visible);
        page->mTotalProgressLabel->setVisible (visible);
    }
}

void PresetPageEngine::setListEnabled (bool enabled)
{
    if (page != nullptr && page->mDeviceList->isEnabled() != enabled)
        page->mDeviceList->setEnabled (enabled);
}

// Without a page there are no rows, and a drop planned from none queues nothing.
juce::Array<BrevionListItem> PresetPageEngine::selectedRows()
{
    return page != nullptr ? page->mDeviceList->getSelectedItems() : juce::Array<BrevionListItem>();
}

void PresetPageEngine::deselectRow (int row)
{
    if (page != nullptr)
        page->mDeviceList->deselectRow (row);
}

void PresetPageEngine::refreshDeviceList()
{
    if (page != nullptr)
        page->refreshDeviceList();
}

void PresetPageEngine::showWelcome()
{
    managerparts::showWelcome (mPausing, page.getComponent(), &MainTraitement::setPresetManagerWelcomeShown,
                               &MainTraitement::setShowWelcomePresetManager);
}

// The timer stands still while a window is open. Otherwise the message loop behind the window
// could start a second tick on the same queue state before the first one has returned.
PresetPageEngine::PausingPrompts::PausingPrompts (PresetPageEngine& e)
    : TimerPausingPrompts (e.windows, [&e] (bool pause) { e.pauseTimer (pause); })
{
}

PresetPrompts::ReplaceAnswer PresetPageEngine::PausingPrompts::askReplace (const juce::File& existing)
{
    return paused ([&] { return target().askReplace (existing); });
}

juce::String PresetPageEngine::PausingPrompts::askSlotName (const juce::String& fileName, int maximumLength)
{
    return paused ([&] { return target().askSlotName (fileName, maximumLength); });
}
