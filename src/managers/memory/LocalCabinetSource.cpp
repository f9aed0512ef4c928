/*
 * Builds the rows of a memory manager's local cabinet list and tells the page when to build them
 * again. The two sources follow one pattern: a worker thread that finishes sets an atomic flag,
 * the page's poll() takes and clears it, and rows() then makes a new array from the threads'
 * latest results. The filtered source has one step more, since a finished global pass is first
 * handed to the local filter, whose own end then counts as the change. Both sources register as
 * listeners when built and unregister when destroyed.
 */
#include "managers/memory/LocalCabinetSource.h"

#include "base/BrevionTables.h"
#include "controller/MainTraitement.h"
#include "managers/memory/MemoryPlanners.h"
#include "model/HeldNames.h"
#include "online/account/FilterThread.h"
#include "online/OnlineThreads.h"

#include <atomic>

namespace memmgr
{
namespace
{
// A category that is neither guitar nor bass gives an empty text, so its column stays blank.
juce::String categoryText (int category)
{
    return category == CabinetGuitar ? texts::guitar : category == CabinetBass ? texts::bass : "";
}

// Names that differ only in case compare as equal, and the plain sort() used below does not
// promise their order among each other.
struct ByNameIgnoringCase
{
    static int compareElements (const BrevionListItem& a, const BrevionListItem& b)
    {
        return a.mName.compareIgnoreCase (b.mName);
    }
};

BrevionListItem listedRow (const CabinetInfo& info)
{
    BrevionListItem row;
    row.mName = info.name;
    row.mKind = ItemDetailed;
    // A record's own package file wins; the path made from the name serves only records without
    // one.
    row.mFile = info.packageFile != juce::File() ? info.packageFile : MainTraitement::getQrlFile (info.name);
    row.mColumn2 = categoryText (info.instrument);
    row.mColumn3 = getSpeakerLayoutName (info.sizeCode);
    return row;
}
} // namespace

juce::Array<BrevionListItem> filteredCabinetRows (const juce::Array<CabinetEntry>& filtered)
{
    juce::Array<BrevionListItem> rows;
    rows.ensureStorageAllocated (filtered.size());
    for (const auto& e : filtered)
    {
        BrevionListItem row;
        row.mName = e.name;
        row.mKind = ItemDetailed;
        row.mInDevice = e.location == LocationDevice ? 1 : 0;
        row.mFile = MainTraitement::getQrlFile (e.name);
        row.mColumn2 = categoryText (e.category);
        row.mColumn3 = e.layoutName;
        row.mDescription = e.description;
        row.mPicture = e.picture;
        rows.add (row);
    }
    // sort() takes its comparator by non-const reference, so it has to be a named object.
    ByNameIgnoringCase order;
    rows.sort (order);
    return rows;
}

juce::Array<BrevionListItem> listedCabinetRows (const juce::Array<CabinetInfo>& records,
                                                const juce::StringArray& deviceNames)
{
    juce::Array<BrevionListItem> rows;
    for (const auto& info : records)
    {
        // Online records are left out, so there can be fewer rows than records.
        if (info.online)
            continue;
        auto row = listedRow (info);
        // The match goes by the file's name rather than info.name, as the two can differ when the
        // record brings its own package file.
        const auto fileName = row.mFile.getFileNameWithoutExtension();
        const auto earlierName =
            heldnames::keepHeld (fileName.substring (0, deviceNameLength), heldnames::memoryCharacters);
        // Earlier versions stored a blank for each character the device
        // cannot hold; what a device took from them is still the same cabinet.
        row.mInDevice = heldnames::isNameIn (getDeviceSafeName (fileName), deviceNames)
                                || heldnames::isNameIn (earlierName, deviceNames)
                            ? 1
                            : 0;
        rows.add (row);
    }
    return rows;
}

// The result has one row per name, in the order of names. With A, B and C asked for and only A and
// C on the computer, the second row bears the name B and an empty mFile, which callers test for.
// The comparison is exact, case included, and the last matching record wins.
juce::Array<BrevionListItem> factorySetRows (const juce::Array<CabinetInfo>& records, const juce::StringArray& names)
{
    juce::Array<BrevionListItem> rows;
    for (const auto& name : names)
    {
        // A cabinet of the set missing on the computer keeps its place with no file.
        BrevionListItem row;
        row.mName = name;
        for (const auto& info : records)
            if (! info.online && info.name == name)
                row = listedRow (info);
        rows.add (row);
    }
    return rows;
}
} // namespace memmgr

namespace
{
class FilteredCabinetSource final : public LocalCabinetSource,
                                    private FilterThread::Listener,
                                    private CxrListThread::Listener
{
public:
    FilteredCabinetSource (FilterThread& local, FilterThread& global)
        : mLocal (local), mGlobal (global), mListeningTo (&onlineThreads())
    {
        mLocal.addListener (this);
        mGlobal.addListener (this);
        mListeningTo->cxrList.addListener (this);
        // A global pass made before the page opened is taken over at once.
        mGlobalDone = mGlobal.mState.load() == 2;
    }
    ~FilteredCabinetSource() override
    {
        // Each removal waits for a call to this object in progress.
        if (auto* threads = liveOnlineThreads (mListeningTo))
            threads->cxrList.removeListener (this);
        mGlobal.removeListener (this);
        mLocal.removeListener (this);
    }

    // Two ticks or more lie between a global pass and new rows: one poll() takes mGlobalDone and
    // starts the local filter, and a later one returns true once that run has set mChanged. The
    // flag is cleared even when the global state has left 2 again; the end of the newer pass sets
    // it anew. The snapshot's own state is tested too, since a pass may start between the two
    // reads.
    bool poll() override
    {
        if (mGlobalDone.exchange (false) && mGlobal.mState.load() == 2)
        {
            const auto global = mGlobal.getSnapshot();
            if (global->mState == 2)
            {
                mLocal.setMergedList (global->mMergedList, global->mNumMakerEntries);
                mLocal.startFiltering (1);
            }
        }
        // Reading and clearing are one atomic step, so a change flagged by a thread at this moment
        // is kept for the next call.
        return mChanged.exchange (false);
    }

    // The device names are not needed here, because each filtered entry already carries its
    // location.
    juce::Array<BrevionListItem> rows (const juce::StringArray&) const override
    {
        return memmgr::filteredCabinetRows (mLocal.getSnapshot()->mFilteredList);
    }

    // Readiness looks at the global filter only, so a search text or toggle that empties the local
    // list does not hold up a launch plan.
    bool isReady() const override
    {
        return mGlobal.mState.load() == 2 && ! mGlobal.getSnapshot()->mFilteredList.isEmpty();
    }

    FilterThread* filter() const override { return &mLocal; }

private:
    // On the filter threads: flags only.
    void filterThreadFinished (FilterThread* thread) override
    {
        if (thread == &mGlobal)
            mGlobalDone = true;
        else if (thread == &mLocal)
            mChanged = true;
    }
    void cxrListThreadFinished() override { mChanged = true; }

    FilterThread& mLocal;
    FilterThread& mGlobal;
    OnlineThreads* mListeningTo;
    // mChanged starts as true, so the first poll() makes the page build its rows without waiting
    // for a thread.
    std::atomic<bool> mGlobalDone { false }, mChanged { true };
};

class ListedCabinetSource final : public LocalCabinetSource, private CxrListThread::Listener
{
public:
    ListedCabinetSource() : mListeningTo (&onlineThreads()) { mListeningTo->cxrList.addListener (this); }
    ~ListedCabinetSource() override
    {
        // The listing goes with its owner, and its list with it.
        if (auto* threads = liveOnlineThreads (mListeningTo))
            threads->cxrList.removeListener (this);
    }

    bool poll() override { return mChanged.exchange (false); }
    juce::Array<BrevionListItem> rows (const juce::StringArray& deviceNames) const override
    {
        return memmgr::listedCabinetRows (onlineThreads().cxrList.getCabinets(), deviceNames);
    }
    // With no cabinet found this stays false even after the listing has ended, so a waiting caller
    // needs its own time limit.
    bool isReady() const override
    {
        return ! onlineThreads().cxrList.isThreadRunning() && onlineThreads().cxrList.getNumCabinets() > 0;
    }

private:
    void cxrListThreadFinished() override { mChanged = true; }
    OnlineThreads* mListeningTo;
    std::atomic<bool> mChanged { true };
};
} // namespace

// The source keeps references to both filter threads, so they must outlive it.
std::unique_ptr<LocalCabinetSource> createFilteredCabinetSource (FilterThread& local, FilterThread& global)
{
    return std::make_unique<FilteredCabinetSource> (local, global);
}

std::unique_ptr<LocalCabinetSource> createListedCabinetSource()
{
    return std::make_unique<ListedCabinetSource>();
}
