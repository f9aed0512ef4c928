#include "managers/presets/PresetEngine.h"

#include "app/MainView.h"
#include "controller/DebugLog.h"
#include "controller/MainTraitement.h"
#include "managers/presets/PresetManagerFacts.h"
#include "managers/presets/PresetManagerLink.h"
#include "ui/lookandfeel/BrevionLookAndFeel.h"

PresetPageEngine::PresetPageEngine (PresetManagerPage& owner, std::shared_ptr<PresetPrompts> w)
    : page (&owner), policy (owner.mFamily.queue), family (owner.mFamily), windows (std::move (w))
{
}

void PresetManagerPage::timerCallback()
{
    auto& c = *MainTraitement::getInstance();
    if (mScaleFactor != c.mGUISize)
    {
        mScaleFactor = c.mGUISize;
        BrevionLookAndFeel::getInstance()->mScaleFactor = mScaleFactor;
        resized();
    }
    restoreTreeState();

    const auto linkFlags = presetlink::readFlags();
    PresetQueueSnapshot s;
    s.now = (juce::int64) juce::Time::getMillisecondCounter();
    s.operationDone = linkFlags.operationDone;
    s.presetReceived = linkFlags.presetReceived;
    s.allNamesReceived = linkFlags.allNamesReceived;
    s.dropPending = mDeviceList->mDropped;
    s.dropRow = mDeviceList->mTargetRow;
    s.dropFromSelf = mDeviceList->mMovedWithin;
    s.insertMode = mDeviceList->mInsertMode;
    s.dragOver = mDeviceList->mDragOver;
    s.dragFromSelf = mDeviceList->mDragFromSelf;
    s.dragActive = isDragAndDropActive();
    s.welcomeShown = c.mPresetManagerWelcomeShown;
    s.showWelcome = c.mShowWelcomePresetManager;
    s.label = mActionLabel->getText();

    // The engine outlives this page for as long as the tick needs it.
    auto engine = mEngine;
    runPresetQueueTick (s, engine->state, engine->policy, *engine);
}

void PresetPageEngine::pageGone()
{
    juce::StringArray lines;
    const auto message = abandonPresetQueue (state, lines);
    for (const auto& line : lines)
        log (line);
    state.operations.clear();
    state.awaitingNames = false;
    windows->closeWelcome();
    cover.hide();
    page = nullptr;
    if (message.isNotEmpty())
        juce::MessageManager::callAsync ([w = windows, message]
                                         { w->tell (presetmgr::texts::notFinishedTitle, message); });
}

void PresetPageEngine::clearOperationDone()
{
    presetlink::clearOperationDone();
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
void PresetPageEngine::refreshLists()
{
    presetlink::refreshLists();
}
void PresetPageEngine::requestNames()
{
    presetlink::requestNames();
}

void PresetPageEngine::resetProgress()
{
    if (family.lumo)
        presetlink::resetReceiveProgress();
    else
        presetlink::resetSendProgress();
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

bool PresetPageEngine::sendPresetFile (const juce::File& file, int slot)
{
    return family.sendPresetFile (file, slot);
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

void PresetPageEngine::showCover()
{
    cover.show();
}

void PresetPageEngine::hideCover()
{
    cover.hide();
}

void PresetPageEngine::setLabel (const juce::String& text)
{
    if (page != nullptr)
        page->mActionLabel->setText (text, juce::dontSendNotification);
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

void PresetPageEngine::selectRow (int row)
{
    if (page != nullptr)
        page->mDeviceList->selectRow (row, true, false);
}

void PresetPageEngine::deselectRow (int row)
{
    if (page != nullptr)
        page->mDeviceList->deselectRow (row);
}

void PresetPageEngine::deselectAllRows()
{
    if (page != nullptr)
        page->mDeviceList->deselectAllRows();
}

void PresetPageEngine::clearDropRecord()
{
    if (page != nullptr)
        managerparts::clearDropRecord (*page->mDeviceList);
}

void PresetPageEngine::refreshDeviceList()
{
    if (page != nullptr)
        page->refreshDeviceList();
}

void PresetPageEngine::setTimerPeriod (int ms)
{
    if (page != nullptr)
        page->startTimer (ms);
}

void PresetPageEngine::showWelcome()
{
    MainTraitement::getInstance()->mPresetManagerWelcomeShown = true;
    mPausing.showWelcomeOver (page.getComponent(),
                              [] (bool dontShowAgain)
                              {
                                  auto* c = MainTraitement::getInstance();
                                  if (! dontShowAgain || c == nullptr)
                                      return;
                                  c->mShowWelcomePresetManager = false;
                                  c->saveConfiguration();
                              });
}

void PresetPageEngine::log (const juce::String& line)
{
    gDebugLog.logMessage ("%s", line.toRawUTF8());
}

PresetPageEngine::PausingPrompts::PausingPrompts (PresetPageEngine& e)
    : TimerPausingPrompts (e.windows,
                           [&e] (bool pause)
                           {
                               if (e.page == nullptr)
                                   return;
                               if (pause)
                                   e.page->stopTimer();
                               else
                                   e.page->startTimer (e.state.tickMs);
                           })
{
}

PresetPrompts::ReplaceAnswer PresetPageEngine::PausingPrompts::askReplace (const juce::File& existing)
{
    return paused ([&] { return target().askReplace (existing); });
}
