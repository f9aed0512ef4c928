/*
 * Turns selecting, dragging, dropping and deleting on the page into work, and keeps the local file
 * tree in step with the disk. Device work is not done here: the handlers write a plan into the
 * shared queue state, set current to 0 and raise pending, and they refuse while a queue runs.
 * Local files are erased on the spot. A refresh of the tree saves its open folders and scroll
 * position, lets the browser read again, and then needs restoreTreeState() called again and again
 * until the tree has settled.
 */
#include "managers/presets/PresetEngine.h"

#include "base/FolderTime.h"
#include "controller/MainTraitement.h"
#include "managers/presets/PresetManagerFacts.h"
#include "ui/Navigator.h"

using namespace presetmgr;

namespace
{
// The page listens to its children's mouse events too, and the event names the innermost
// component, such as a row inside the list, so descendants have to count as well.
bool startedIn (const juce::MouseEvent& e, const juce::Component& c)
{
    return e.eventComponent == &c || c.isParentOf (e.eventComponent);
}
} // namespace

void PresetManagerPage::buttonClicked (juce::Button* b)
{
    if (b != mCloseButton.get())
        return;
    mCloseCover.close (navigator(), ViewPresetManager);
}

void PresetManagerPage::selectionChanged()
{
    juce::Array<juce::File> selection;
    for (int i = 0; i < mFileBrowser->getNumSelectedFiles(); ++i)
        selection.add (mFileBrowser->getSelectedFile (i));
    useSelection (selection);
}

void PresetManagerPage::useSelection (const juce::Array<juce::File>& selection)
{
    const auto gathered =
        gatherPresetFiles (selection, MainTraitement::getInstance()->presetFolder(), mFamily.queue.fileItemKind);
    auto& q = queueState();
    q.files = gathered.items;
    // When gathering stopped, the drag description keeps its former text, while the queue's files
    // and the label still take what was gathered.
    if (! gathered.stopped)
        if (auto* t = tree())
            t->setDragAndDropDescription (dragDescriptionFor (gathered.items.size()));
    mSelectedFilesLabel->setText ("Selected files: " + juce::String (gathered.items.size()),
                                  juce::dontSendNotification);
}

void PresetManagerPage::browserRootChanged (const juce::File& newRoot)
{
    // useSelection() and dropDeviceRowsOnTree() read the folder back from the controller, so it
    // has to follow the browser's root.
    MainTraitement::getInstance()->setPresetFolder (newRoot);
    setPathBoxTooltip (newRoot.getFullPathName());
}

juce::Rectangle<int> PresetManagerPage::trashArea() const
{
    return mTrashImage->getBounds();
}

void PresetManagerPage::mouseDrag (const juce::MouseEvent& e)
{
    if (! isDragAndDropActive() || ! startedIn (e, *mDeviceList))
        return;
    if (mFileBrowser->getBounds().contains (e.getEventRelativeTo (this).getPosition()))
        mActionLabel->setText (texts::save, juce::dontSendNotification);
}

// Device rows released over the tree are saved into the folder under the
// release point. itemDropped leaves the queue alone, so whichever of the two
// JUCE calls first, one release gives one outcome.
void PresetManagerPage::mouseUp (const juce::MouseEvent& e)
{
    if (! isDragAndDropActive() || ! startedIn (e, *mDeviceList))
        return;
    auto* t = tree();
    const auto inPage = e.getEventRelativeTo (this).getPosition();
    if (t == nullptr || ! mFileBrowser->getBounds().contains (inPage))
        return;

    // Stays empty when the release is over no item; releasePointFolder() then has the preset
    // folder alone to go by.
    std::optional<juce::File> itemFile;
    const auto inTree = e.getEventRelativeTo (t).getPosition();
    // The item's unique name is taken as its full path, so tree items must keep naming themselves
    // that way.
    if (auto* item = t->getItemAt (inTree.y))
        itemFile = juce::File (item->getUniqueName());
    dropDeviceRowsOnTree (itemFile);
}

// Returns true when there is something to do. A running queue, no folder at the release point or
// an empty plan gives false, and the empty plan leaves pending false too.
bool PresetManagerPage::dropDeviceRowsOnTree (const std::optional<juce::File>& itemFile)
{
    auto& q = queueState();
    if (q.isRunning())
        return false;
    const auto folder = releasePointFolder (itemFile, MainTraitement::getInstance()->presetFolder());
    if (folder == juce::File())
        return false;
    q.dragged = mDeviceList->getSelectedItems();
    q.operations = planSaveToFolder (q.dragged, folder);
    q.current = 0;
    q.clash = {};
    q.pending = ! q.operations.isEmpty();
    return q.pending;
}

void PresetManagerPage::itemDragMove (const SourceDetails& details)
{
    const bool overTrash = trashArea().contains (details.localPosition.toInt());
    mActionLabel->setText (overTrash ? texts::erase : juce::String(), juce::dontSendNotification);
}

void PresetManagerPage::itemDropped (const SourceDetails& details)
{
    if (trashArea().contains (details.localPosition.toInt()))
        erasePresets (details.sourceComponent.get() == mDeviceList.get() ? 1 : 0);
}

bool PresetManagerPage::keyPressed (const juce::KeyPress& key, juce::Component* origin)
{
    if (key != juce::KeyPress::deleteKey || origin != mDeviceList.get())
        return false;
    // The cover stops the mouse, not keys: a running queue is never replaced.
    if (! queueState().isRunning())
        erasePresets (1);
    // The key counts as used even when a running queue made it do nothing, so JUCE passes it no
    // further.
    return true;
}

void PresetManagerPage::erasePresets (int target)
{
    // The question can run a modal loop in which the page is deleted. This copy of the shared
    // pointer keeps the engine, and with it the state q refers to, alive until the function
    // returns.
    auto engine = mEngine;
    auto& q = engine->state;
    if ((target != 0 && target != 1) || q.isRunning())
        return;
    juce::Component::SafePointer<PresetManagerPage> self (this);

    if (target == 1)
    {
        // The question comes first in the condition and the page is checked after it: once self is
        // null, no member may be touched.
        if (! engine->prompts().askYesNo (texts::resetTitle, texts::resetMessage) || self == nullptr)
            return;
        // Copied before deselectAllRows() below, which would leave nothing to plan from.
        q.dragged = mDeviceList->getSelectedItems();
        q.operations = planReset (q.dragged);
        q.current = 0;
        mDeviceList->mInsertMode = false;
        mDeviceList->mDropped = false;
        mDeviceList->deselectAllRows();
        q.pending = true;
        return;
    }

    if (! engine->prompts().askYesNo (texts::eraseTitle, texts::eraseMessage) || self == nullptr)
        return;
    engine->showCover();
    juce::StringArray failed;
    // A file that has already gone is passed over and not reported; a name is listed when the file
    // exists and deleting it fails.
    for (const auto& item : q.files)
        if (item.mFile.existsAsFile() && ! item.mFile.deleteFile())
            failed.add (item.mFile.getFileName());
    refreshLocalFiles();
    engine->hideCover();
    if (! failed.isEmpty())
        engine->prompts().tell (texts::notFinishedTitle, "Not erased: " + failed.joinIntoString (", "));
}

void PresetManagerPage::keepTreeState()
{
    auto* t = tree();
    // A second refresh during a restore must not save again: the tree may be half closed by then,
    // and that would replace the state being restored.
    if (mTreeStateSaved || t == nullptr)
        return;
    mTreeScrollY = t->getViewport()->getViewPositionY();
    // JUCE writes selected items into the openness state as well, so the selection is dropped
    // first; otherwise the rebuilt tree would not compare equal.
    mFileBrowser->deselectAllFiles();
    mTreeOpennessState = t->getOpennessState (false);
    mTreeStateSaved = true;
}

// The browser re-reads its folders on its own thread and rebuilds the tree
// when it is done, with every folder closed: the open folders are applied
// again until the listing is over and the tree has matched them for two ticks
// (bounded), then the scroll position.
void PresetManagerPage::refreshLocalFiles()
{
    keepTreeState();
    mFileBrowser->refresh();
    mRestoreTicksLeft = 200;
    mStableTicks = 0;
    restoreTreeState();
}

void PresetManagerPage::followShownFolders()
{
    const auto now = juce::Time::getMillisecondCounter();
    auto* t = tree();
    // The unsigned difference holds when the millisecond counter wraps: last look 500 ms before
    // the wrap and now 5 gives 505, still under 1000.
    if (t == nullptr || now - mFoldersLookedAt < presetmgr::folderLookMs)
        return;
    mFoldersLookedAt = now;
    // The root and every open folder: the openness state names each by its path.
    juce::StringArray folders { mFileBrowser->getRoot().getFullPathName() };
    if (const auto open = t->getOpennessState (false))
    {
        std::function<void (const juce::XmlElement&)> collect = [&] (const juce::XmlElement& e)
        {
            if (const auto path = e.getStringAttribute ("id"); juce::File::isAbsolutePath (path))
                folders.addIfNotAlreadyThere (path);
            for (auto* child : e.getChildIterator())
                collect (*child);
        };
        collect (*open);
    }
    // A folder opened or closed since is no change of what it holds.
    std::map<juce::String, juce::int64> shown;
    bool changed = false;
    for (const auto& path : folders)
    {
        const auto time = folderChangeTime (juce::File (path));
        shown[path] = time;
        const auto before = mShownFolders.find (path);
        changed |= before != mShownFolders.end() && before->second != time;
    }
    // Looked at again next time while the tree is still being put back or a
    // queue runs (it reads the folders again when it ends).
    if (changed && (mRestoreTicksLeft > 0 || queueState().isRunning()))
        return;
    // Replacing the whole map forgets closed folders, so one that is opened again starts with a
    // fresh time and causes no refresh.
    mShownFolders = std::move (shown);
    if (changed)
        refreshLocalFiles();
}

void PresetManagerPage::restoreTreeState()
{
    auto* t = tree();
    if (mRestoreTicksLeft <= 0 || t == nullptr || mTreeOpennessState == nullptr)
        return;
    auto now = t->getOpennessState (false);
    const bool matches = now != nullptr && now->isEquivalentTo (mTreeOpennessState.get(), false);
    // Two matching calls in a row give 1, then 2, and end the restore; a mismatch or a listing
    // still loading sets the count back to 0.
    mStableTicks = matches && ! t->directoryContentsList.isStillLoading() ? mStableTicks + 1 : 0;
    if (mStableTicks >= 2 || --mRestoreTicksLeft == 0)
    {
        mRestoreTicksLeft = 0;
        // Scrolling comes last, because the tree has its full height only once its folders are
        // open. Running out of tries ends here too, with whatever is open by then.
        t->getViewport()->setViewPosition (0, mTreeScrollY);
        mTreeStateSaved = false;
        return;
    }
    if (! matches)
        t->restoreOpennessState (*mTreeOpennessState, false);
}
