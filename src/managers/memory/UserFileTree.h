#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace memmgr
{
// One folder as read from disk: every entry that is not hidden, in the
// browser's order (natural, by name).
struct FolderEntry
{
    juce::File file;
    bool isFolder = false;
    bool operator== (const FolderEntry& other) const { return isFolder == other.isFolder && file == other.file; }
};
using FolderListing = std::vector<FolderEntry>;

// The filter of the browser's own folder list, which nothing shows once the
// tree's items are ours: folders only, so that it does not read and sort
// every file of the folder again whenever the browser refreshes.
class FoldersOnlyFilter : public juce::FileFilter
{
public:
    FoldersOnlyFilter() : juce::FileFilter ("*") {}
    bool isFileSuitable (const juce::File&) const override { return false; }
    bool isDirectorySuitable (const juce::File&) const override { return true; }
};

// The items of the user-file browser's tree. JUCE's own items list a folder
// again, re-sorting as each file arrives, whenever the filter changes; over a
// folder of thousands of files every keystroke in the search then stalls the
// message thread. Here each folder is read once on a thread of our own and
// kept; the filter is applied to what is kept, on the message thread.
// Open folders and the selection survive filtering and re-reads.
class UserFileTree
{
public:
    // The tree is the browser's display; the filter decides what shows.
    UserFileTree (juce::FileTreeComponent& tree, const juce::FileFilter& filter);
    ~UserFileTree();

    // Shows the folder through our items; puts them back when the browser
    // put its own in (it does when its root is set). Cheap when nothing changed.
    void showRoot (const juce::File& root);
    // The filter changed: the open folders are filtered again, no disk read.
    void applyFilter();
    // The folders may have changed on disk: the open ones are read again.
    void reread();

    // The selected files and folders, in tree order.
    juce::Array<juce::File> selectedFiles() const;

private:
    class Item;
    class Lister;
    struct Inbox;
    friend class Item;

    void opened (Item& folder);
    void collect();
    void fill (Item& folder, const FolderListing& listing);
    void remember (juce::TreeViewItem& folder);
    Item* ourRoot() const;
    void forEachOpenFolder (Item& from, const std::function<void (Item&)>& visit);

    juce::Component::SafePointer<juce::FileTreeComponent> mTree;
    const juce::FileFilter& mFilter;
    std::map<juce::String, FolderListing> mListings; // by full path; message thread only
    int mFilling = 0;                                // fill() running (it nests through reopened folders)
    std::set<juce::String> mKeepOpen, mKeepSelected; // what the outermost fill keeps
    size_t mReselected = 0;
    std::shared_ptr<Inbox> mInbox;
    std::unique_ptr<Lister> mLister;
};
} // namespace memmgr
