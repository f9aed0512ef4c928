#include "managers/presets/PresetEngine.h"

#include "controller/MainTraitement.h"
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
    runPresetQueueTick (s, engine->state, engine->policy, *engine);
    if (engine->page != nullptr)
        mCloseCover.tick (navigator(), ViewPresetManager);
}

void PresetPageEngine::pageGone()
{
    juce::StringArray lines;
    const auto message = abandonPresetQueue (state, lines);
    state.awaitingNames = false;
    leavePage (lines, presetmgr::texts::notFinishedTitle, message);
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

juce::Array<BrevionListItem> PresetPageEngine::fileSelection()
{
    if (page == nullptr)
        return {};
    page->selectionChanged();
    return state.files;
}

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
