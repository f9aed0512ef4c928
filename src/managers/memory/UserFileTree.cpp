/*
 * Shows a folder on disk in a juce::FileTreeComponent with items of its own, reading the folders
 * on a background thread. Opening a folder fills it from the listing kept for it, if there is one,
 * and queues a fresh read. The finished read passes through the inbox to the message thread, where
 * collect() keeps it and refills the folder if it is open and its listing changed. Listings are
 * kept unfiltered and the filter is applied while filling, so a new filter needs no disk access.
 * Items and kept listings belong to the message thread; the worker shares only the two locked
 * queues.
 */
#include "managers/memory/UserFileTree.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <set>

namespace memmgr
{
namespace
{
// Only the longest sleep between looks at the queue: request() wakes the worker sooner.
constexpr int listerIdleWaitMs = 250;
constexpr int listerStopMs = 2000;

// Reads one folder; gives up early when told to stop.
FolderListing readFolderListing (const juce::File& folder, const std::function<bool()>& shouldStop)
{
    FolderListing listing;
    for (const auto& entry : juce::RangedDirectoryIterator (
             folder, false, "*", juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles))
    {
        // This empty result looks just like an empty folder, so the caller has to check for the
        // stop before using it.
        if (shouldStop())
            return {};
        listing.push_back ({ entry.getFile(), entry.isDirectory() });
    }
    // Natural order puts "Room 2" before "Room 10", with folders and files mixed. A fixed order
    // also matters to collect(), which compares listings entry by entry: the same files in another
    // order would count as a change.
    std::sort (listing.begin(), listing.end(),
               [] (const FolderEntry& a, const FolderEntry& b)
               { return a.file.getFileName().compareNatural (b.file.getFileName()) < 0; });
    return listing;
}
} // namespace

// Finished listings wait here for the message thread. The owner pointer is
// set and cleared on the message thread only, where the posted calls run.
struct UserFileTree::Inbox : std::enable_shared_from_this<Inbox>
{
    std::mutex lock;
    std::deque<std::pair<juce::File, FolderListing>> done;
    UserFileTree* owner = nullptr;

    // Runs on the worker. The posted call holds the inbox by shared pointer, so it can still run
    // after the tree is gone, and then finds no owner.
    void post (const juce::File& folder, FolderListing listing)
    {
        {
            const std::lock_guard<std::mutex> sl (lock);
            done.emplace_back (folder, std::move (listing));
        }
        juce::MessageManager::callAsync (
            [self = shared_from_this()]
            {
                if (self->owner != nullptr)
                    self->owner->collect();
            });
    }
};

// One thread that reads the requested folders in turn, started by the first request. The
// destructor stops it here, while the queue and lock that run() uses still exist.
class UserFileTree::Lister : public juce::Thread
{
public:
    explicit Lister (std::shared_ptr<Inbox> inbox) : juce::Thread ("User file lister"), mInbox (std::move (inbox)) {}
    ~Lister() override { stopThread (listerStopMs); }

    void request (const juce::File& folder)
    {
        {
            const std::lock_guard<std::mutex> sl (mLock);
            // A folder already waiting is not queued twice. One being read has left the queue, so
            // a request made meanwhile reads it again and catches later changes.
            if (std::find (mPending.begin(), mPending.end(), folder) == mPending.end())
                mPending.push_back (folder);
        }
        if (! isThreadRunning())
            startThread();
        notify();
    }

private:
    void run() override
    {
        while (! threadShouldExit())
        {
            juce::File folder;
            {
                const std::lock_guard<std::mutex> sl (mLock);
                if (! mPending.empty())
                {
                    folder = mPending.front();
                    mPending.pop_front();
                }
            }
            // The default File means that nothing was waiting.
            if (folder == juce::File())
            {
                wait (listerIdleWaitMs);
                continue;
            }
            // Read without the lock, so a slow disk does not hold up request() on the message
            // thread.
            auto listing = readFolderListing (folder, [this] { return threadShouldExit(); });
            if (! threadShouldExit())
                mInbox->post (folder, std::move (listing));
        }
    }

    std::shared_ptr<Inbox> mInbox;
    std::mutex mLock;
    std::deque<juce::File> mPending;
};

class UserFileTree::Item : public juce::TreeViewItem
{
public:
    Item (UserFileTree& owner, const juce::File& f, bool folder) : file (f), isFolder (folder), mOwner (owner) {}

    bool mightContainSubItems() override { return isFolder; }
    // The full path identifies an item across refills: remember() stores it and fill() looks it up
    // by the same string.
    juce::String getUniqueName() const override { return file.getFullPathName(); }
    int getItemHeight() const override { return mOwner.mTree != nullptr ? mOwner.mTree->getItemHeight() : 22; }
    juce::var getDragSourceDescription() override
    {
        return mOwner.mTree != nullptr ? mOwner.mTree->getDragAndDropDescription() : juce::String();
    }
    juce::String getAccessibilityName() override { return file.getFileName(); }

    void itemOpennessChanged (bool isNowOpen) override
    {
        if (isNowOpen)
            mOwner.opened (*this);
    }

    void paintItem (juce::Graphics& g, int width, int height) override
    {
        if (auto* tree = mOwner.mTree.getComponent())
            tree->getLookAndFeel().drawFileBrowserRow (g, width, height, file, file.getFileName(), nullptr, {}, {},
                                                       isFolder, isSelected(), getIndexInParent(), *tree);
    }

    void itemClicked (const juce::MouseEvent& e) override
    {
        if (auto* tree = mOwner.mTree.getComponent())
            tree->sendMouseClickMessage (file, e);
    }

    void itemDoubleClicked (const juce::MouseEvent& e) override
    {
        // The base class opens or closes a folder on a double click.
        juce::TreeViewItem::itemDoubleClicked (e);
        if (auto* tree = mOwner.mTree.getComponent())
            tree->sendDoubleClickMessage (file);
    }

    void itemSelectionChanged (bool) override
    {
        if (auto* tree = mOwner.mTree.getComponent())
            tree->sendSelectionChangeMessage();
    }

    const juce::File file;
    const bool isFolder;

private:
    UserFileTree& mOwner;
};

UserFileTree::UserFileTree (juce::FileTreeComponent& tree, const juce::FileFilter& filter)
    : mTree (&tree), mFilter (filter), mInbox (std::make_shared<Inbox>()), mLister (std::make_unique<Lister> (mInbox))
{
    mInbox->owner = this;
}

UserFileTree::~UserFileTree()
{
    // Cleared before the worker stops, so a listing it still posts meanwhile reaches nobody.
    mInbox->owner = nullptr;
    mLister.reset();
    // Our items point here: they leave with us.
    if (ourRoot() != nullptr)
        mTree->deleteRootItem();
}

// Null when the tree component is gone or its root is not one of our items.
UserFileTree::Item* UserFileTree::ourRoot() const
{
    return mTree != nullptr ? dynamic_cast<Item*> (mTree->getRootItem()) : nullptr;
}

void UserFileTree::showRoot (const juce::File& root)
{
    if (mTree == nullptr)
        return;
    // Showing the same root again keeps its open folders and selection.
    if (auto* current = ourRoot(); current != nullptr && current->file == root)
        return;
    mTree->deleteRootItem();
    // A hidden root is opened by the tree, which lists it.
    mTree->setRootItem (new Item (*this, root, true));
}

void UserFileTree::opened (Item& folder)
{
    // What is kept shows at once; the folder is read again in case it
    // changed, and shown again only if it did. A folder that a refill opens
    // again shows what is kept: it was read when the user opened it.
    const auto kept = mListings.find (folder.file.getFullPathName());
    if (kept != mListings.end())
        fill (folder, kept->second);
    // mFilling is above 0 while a refill reopens folders. Without this test, one changed listing
    // would have every reopened folder below it read again.
    if (mFilling == 0 || kept == mListings.end())
        mLister->request (folder.file);
}

void UserFileTree::collect()
{
    std::deque<std::pair<juce::File, FolderListing>> done;
    {
        const std::lock_guard<std::mutex> sl (mInbox->lock);
        // Takes everything at once, so the lock is not held while filling. If three listings wait,
        // the first call may take all three and the other two find nothing to do.
        done.swap (mInbox->done);
    }
    for (auto& entry : done)
    {
        const juce::File folder = entry.first;
        // A folder not seen before starts with an empty listing here. If its first read is empty
        // too, that is no change, and the open folder already shows nothing.
        auto& kept = mListings[folder.getFullPathName()];
        const bool changed = kept != entry.second;
        kept = std::move (entry.second);
        auto* root = ourRoot();
        if (! changed || root == nullptr)
            continue;
        Item* shown = nullptr;
        // The folder is only looked up here and filled after the walk, as filling deletes items
        // the walk may still have to visit. A closed folder is not found; it fills from the kept
        // listing when opened.
        forEachOpenFolder (*root, [&] (Item& open) { shown = open.file == folder ? &open : shown; });
        if (shown != nullptr)
            fill (*shown, kept);
    }
}

void UserFileTree::applyFilter()
{
    // Filling the root opens its open folders again, which fill themselves.
    if (auto* root = ourRoot(); root != nullptr && root->isOpen())
        if (const auto kept = mListings.find (root->file.getFullPathName()); kept != mListings.end())
            fill (*root, kept->second);
}

// Closed folders are left out: opening one requests its read anyway.
void UserFileTree::reread()
{
    if (auto* root = ourRoot())
        forEachOpenFolder (*root, [this] (Item& folder) { mLister->request (folder.file); });
}

// Calls itself through setOpen(), which leads to opened() and back here for the subfolder. The
// outermost call alone records what was open and selected, and the nested calls draw on the same
// sets.
void UserFileTree::fill (Item& folder, const FolderListing& listing)
{
    // The open folders and the selection below this folder are kept where
    // they still show; the folders opened again fill themselves from here.
    const bool outermost = mFilling == 0;
    if (outermost)
    {
        mKeepOpen.clear();
        mKeepSelected.clear();
        mReselected = 0;
        // Has to come before clearSubItems(), which deletes the items that hold this state.
        remember (folder);
    }
    folder.clearSubItems();
    ++mFilling;
    for (const auto& entry : listing)
    {
        if (! (entry.isFolder ? mFilter.isDirectorySuitable (entry.file) : mFilter.isFileSuitable (entry.file)))
            continue;
        auto* item = new Item (*this, entry.file, entry.isFolder);
        folder.addSubItem (item);
        const auto path = entry.file.getFullPathName();
        if (mKeepSelected.count (path) != 0)
        {
            // Added to the selection without a message, so listeners do not hear of each item put
            // back.
            item->setSelected (true, false, juce::dontSendNotification);
            ++mReselected;
        }
        if (entry.isFolder && mKeepOpen.count (path) != 0)
            item->setOpen (true);
    }
    --mFilling;
    // One message if part of the selection was lost: with 3 selected before and 2 found again it
    // is sent, with all 3 back it is not.
    if (outermost && mReselected != mKeepSelected.size() && mTree != nullptr)
        mTree->sendSelectionChangeMessage();
}

// Goes into closed folders too, so a selected item below one counts as lost if its folder is not
// filled again.
void UserFileTree::remember (juce::TreeViewItem& folder)
{
    for (int i = 0; i < folder.getNumSubItems(); ++i)
    {
        auto* child = folder.getSubItem (i);
        if (child->isOpen())
            mKeepOpen.insert (child->getUniqueName());
        if (child->isSelected())
            mKeepSelected.insert (child->getUniqueName());
        remember (*child);
    }
}

// Stops at a closed folder, even if folders below it are still marked open.
void UserFileTree::forEachOpenFolder (Item& from, const std::function<void (Item&)>& visit)
{
    if (! from.isOpen())
        return;
    visit (from);
    for (int i = 0; i < from.getNumSubItems(); ++i)
        if (auto* child = dynamic_cast<Item*> (from.getSubItem (i)); child != nullptr && child->isFolder)
            forEachOpenFolder (*child, visit);
}

// Lists selected files and folders from top to bottom, including those inside closed folders but
// not the root itself.
juce::Array<juce::File> UserFileTree::selectedFiles() const
{
    juce::Array<juce::File> files;
    std::function<void (juce::TreeViewItem&)> walk = [&] (juce::TreeViewItem& item)
    {
        for (int i = 0; i < item.getNumSubItems(); ++i)
        {
            auto* child = dynamic_cast<Item*> (item.getSubItem (i));
            if (child == nullptr)
                continue;
            if (child->isSelected())
                files.add (child->file);
            walk (*child);
        }
    };
    if (auto* root = ourRoot())
        walk (*root);
    return files;
}
} // namespace memmgr
