/*
 * Builds and filters the list of cabinets and user impulses on a background thread. Setters fill
 * Sources under mSourceMutex and startFiltering leaves one request; run then copies Sources,
 * builds the merged list when needed, filters it, publishes a FilterSnapshot and tells the
 * listeners. Mode 0 is a full pass, mode 1 filters the merged list already there.
 * setDeviceCabinets replaces the layout names that setOnlineCabinets extends, so it comes first.
 * Locks nest in the order mControlMutex, mSourceMutex, mSnapshotMutex; taking them the other way
 * round could deadlock.
 */
#include "online/account/FilterThread.h"

#include "base/BrevionTables.h"
#include "base/DebugLog.h"
#include "base/FileKinds.h"
#include "model/CabinetInfo.h"
#include "online/OnlineServiceConfig.h"
#include "resources/EmbeddedResources.h"

#include <sys/stat.h>

#include <cstring>
#include <set>
#include <unordered_map>

namespace
{
constexpr int kNumBanks = 4;
constexpr int kCabinetSlotSize = 217;
constexpr int kImpulseSlotSize = 96;
constexpr int kImpulseSlotsPerBank = 128;
// 96 * 128 = 12288 bytes, so bank 2 starts at byte 24576 of the table.
constexpr int kImpulseBankBytes = kImpulseSlotSize * kImpulseSlotsPerBank;
constexpr int kSlotNameOffset = 3;
// The name fills bytes 3 to 60 and ends just before the layout byte at 61.
constexpr int kSlotNameLength = 58;
constexpr int kSlotLayoutOffset = 61;
constexpr int kSlotInstrumentOffset = 63;
// The highest layout code a device slot keeps; above it the code means "none".
constexpr int kDeviceLayoutCap = 22;
// The user folder scan stops here, and at this depth of sub-folders.
constexpr int kMaxUserFiles = 20000;
constexpr int kMaxFolderDepth = 32;

const char* const kDeviceOnlyDescription =
    "You must be logged to a Kestrune Account to get Kestrune cabinet descriptions.";

// Bound check for the three-element flag rows, also used before a location or category picks its
// display name: 0, 1 and 2 pass, -1 and 3 do not.
bool validFlagIndex (int i)
{
    return i >= 0 && i < 3;
}

// One user impulse: the same file (ignoring case), or a slot of the same bank
// of the device. Two files have no bank, so a bank never stands for a file.
bool sameUserImpulse (const CabinetEntry& a, const CabinetEntry& b)
{
    // When only one side has a file, its path is compared with an empty one, so the two differ.
    if (a.file != juce::File() || b.file != juce::File())
        return a.file.getFullPathName().equalsIgnoreCase (b.file.getFullPathName());
    return a.userBank == b.userBank;
}

// Decoded once and shared (the image cache's timer belongs to the message thread).
juce::Image embeddedPicture (const char* data, int size)
{
    // The stream reads the embedded bytes in place, without copying them.
    juce::MemoryInputStream in (data, (size_t) size, false);
    return juce::PNGImageFormat().decodeImage (in);
}

juce::Image defaultPicture()
{
    // A local static is initialised once even when two threads ask together. juce::Image shares
    // its pixels, so entries that use this picture hold references to one bitmap.
    static const juce::Image picture =
        embeddedPicture (EmbeddedResources::cabimgdefault_png, EmbeddedResources::cabimgdefault_pngSize);
    return picture;
}

juce::Image defaultDevicePicture()
{
    static const juce::Image picture =
        embeddedPicture (EmbeddedResources::cabimgdefault_t_png, EmbeddedResources::cabimgdefault_t_pngSize);
    return picture;
}

// Source lists sort by name with ASCII letters folded.
struct ByNameIgnoringCase
{
    static int compareElements (const CabinetEntry& a, const CabinetEntry& b)
    {
        return a.name.compareIgnoreCase (b.name);
    }
};

// First index of each name (case-sensitive), for lookups during a pass.
class NameIndex
{
public:
    explicit NameIndex (const juce::StringArray& names)
    {
        mIndexes.reserve ((size_t) names.size());
        // emplace leaves an existing key alone, which is what keeps the first index when a name
        // occurs twice.
        for (int i = 0; i < names.size(); ++i)
            mIndexes.emplace (names[i], i);
    }
    int indexOf (const juce::String& name) const
    {
        const auto found = mIndexes.find (name);
        return found != mIndexes.end() ? found->second : -1;
    }
    bool contains (const juce::String& name) const { return indexOf (name) >= 0; }

private:
    std::unordered_map<juce::String, int> mIndexes;
};

// Fills the fields that computer and online cabinets have in common. Location, source indexes and
// merged position are left to buildLists, which sees all the sources together.
CabinetEntry entryFromInfo (const CabinetInfo& info)
{
    CabinetEntry e;
    e.layoutIndex = info.sizeCode;
    e.layoutName = getSpeakerLayoutName (info.sizeCode);
    e.category = info.instrument;
    e.name = info.name;
    e.description = info.description;
    e.studioName = info.studio;
    e.categoryTags = info.categoryNames;
    e.microphoneNames = info.micNames;
    e.isMakerCabinet = true;
    e.picture = info.catalogueImage.isValid() ? info.catalogueImage : defaultPicture();
    return e;
}

// A picture file that is not a PNG gives a null picture; only a file with
// the PNG signature reaches the decoder (which does not survive other data).
juce::Image readPngPicture (const juce::File& file)
{
    juce::FileInputStream stream (file);
    static const juce::uint8 signature[8] = { 0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a };
    juce::uint8 head[8] = {};
    if (! stream.openedOk() || stream.read (head, 8) != 8 || std::memcmp (head, signature, 8) != 0)
        return {};
    // The decoder reads the signature itself, so the stream goes back to the start after the
    // check.
    stream.setPosition (0);
    juce::PNGImageFormat png;
    return png.decodeImage (stream);
}

} // namespace

// Each byte becomes the code point of the same value, so bytes above 127 read as Latin-1. The name
// ends at the first zero or after 58 bytes; the array has one element more, so a name of full
// length is still terminated.
juce::String deviceSlotName (const juce::uint8* slot)
{
    juce::juce_wchar chars[kSlotNameLength + 1] = {};
    int n = 0;
    while (n < kSlotNameLength && slot[kSlotNameOffset + n] != 0)
    {
        chars[n] = (juce::juce_wchar) slot[kSlotNameOffset + n];
        ++n;
    }
    return juce::String (juce::CharPointer_UTF32 (chars));
}

//==============================================================================
struct FilterThread::Sources
{
    // After a full pass the maker cabinets come first and the user impulses follow, and the
    // mergedIndex of an entry is its position here.
    juce::Array<CabinetEntry> mMergedList;
    int mNumMakerEntries = 0;
    // What the last full pass matched against mStoredFavourites, plus the toggles made since. The
    // stored ones are the input of the next full pass.
    juce::Array<CabinetEntry> mFavourites;
    // Sorted ignoring case. buildLists goes through this list in order, and the position of a text
    // becomes the layoutIndex of the maker entries in its group.
    juce::StringArray mLayoutNames;
    // Kept in the order supplied, unlike the sorted lists below, because the position of a name
    // here becomes the deviceIndex or computerIndex of an entry.
    juce::StringArray mDeviceCabinetNames, mComputerCabinetNames, mOnlineCabinetNames;
    juce::Array<CabinetEntry> mStoredFavourites;
    juce::Array<CabinetEntry> mDeviceCabinetList, mComputerCabinetList, mOnlineCabinetList;
    std::array<juce::Array<CabinetEntry>, kNumBanks> mUserBankLists;
    std::array<bool, kNumBanks> mUserBankLoaded {};
    juce::File mUserFolder;
    std::array<bool, 3> mLocationFilter { true, true, true };
    std::array<bool, 3> mCategoryFilter { true, true, true };
    // A page's own hiding of a category, apart from the user's choice above.
    std::array<bool, 3> mCategoryHidden { false, false, false };
    bool mFavouritesFilter = true;
    juce::String mSearchText;
    // Counts favourite changes, so a full pass built from older ones is not kept.
    juce::uint32 mFavouritesChange = 0;
};

// A copy of what a pass reads, so that it can run without holding mSourceMutex while setters
// change the originals.
struct FilterThread::PassInput
{
    Sources state;
    int mode = 0;
    int deviceType = 0;
    juce::File cabinetsFolder;
};

// The lists a pass makes. With built false, mergedList and favourites stay empty and the ones in
// PassInput apply.
struct FilterThread::PassOutput
{
    bool built = false;
    juce::Array<CabinetEntry> mergedList;
    int numMakerEntries = 0;
    juce::Array<CabinetEntry> favourites;
    juce::Array<CabinetEntry> filteredList, filteredMakerList, filteredFavourites;
    juce::Array<juce::String> filteredUserFilePaths;
};

//==============================================================================
FilterThread::FilterThread (int threadPriority)
    : juce::Thread ("Filter Thread"),
      mPriority (threadPriority),
      mSources (std::make_unique<Sources>()),
      mSnapshot (std::make_shared<FilterSnapshot>())
{
    // Lets an exit signal wake the thread at once, where it would otherwise sleep until
    // kIdleWaitMs has passed.
    juce::Thread::addListener (&mExitWake);
}

FilterThread::~FilterThread()
{
    // Sent before mControlMutex is taken, because exitSignalSent locks the same mutex and a
    // std::mutex cannot be locked twice by one thread.
    signalThreadShouldExit();
    {
        std::lock_guard<std::mutex> lock (mControlMutex);
        mCancelPass = true;
        mControlCv.notify_all();
    }
    // mControlMutex has to be free again here: run needs it to finish, and stopThread signals the
    // exit listener once more. For that reason the listener is removed only afterwards.
    stopThread (3000);
    juce::Thread::removeListener (&mExitWake);
}

void FilterThread::ExitWake::exitSignalSent()
{
    // Under the lock, so the wake cannot fall between the thread's check and its wait.
    std::lock_guard<std::mutex> lock (thread.mControlMutex);
    thread.mControlCv.notify_all();
}

//==============================================================================
bool FilterThread::waitForIdle (int timeoutMs)
{
    std::unique_lock<std::mutex> lock (mControlMutex);
    // Only a running pass counts. A request that is still waiting does not hold a setter up, since
    // its pass copies the sources when it starts.
    return mControlCv.wait_for (lock, std::chrono::milliseconds (timeoutMs), [this] { return mRunningMode < 0; });
}

bool FilterThread::setDeviceCabinets (const juce::uint8* slots, int numSlots)
{
    if (! waitForIdle (kSetterWaitMs))
    {
        gDebugLog.logMessage ("FilterThread Err 01");
        return false;
    }
    juce::Array<CabinetEntry> list;
    juce::StringArray names;
    // A null table gives empty lists, and the device cabinets still count as loaded.
    for (int s = 0; slots != nullptr && s < numSlots; ++s)
    {
        const auto* slot = slots + s * kCabinetSlotSize;
        // Slots whose first byte is 0 or 255 are passed over, so the position of a name counts
        // kept slots only: with just slots 0 and 5 kept, their names have indexes 0 and 1.
        if (slot[0] == 0 || slot[0] == 255)
            continue;
        CabinetEntry e;
        e.name = deviceSlotName (slot);
        // A stored code of 40, for example, becomes 22 before its text is looked up.
        e.layoutIndex = juce::jmin ((int) slot[kSlotLayoutOffset], kDeviceLayoutCap);
        e.layoutName = getSpeakerLayoutName (e.layoutIndex);
        e.category = slot[kSlotInstrumentOffset];
        list.add (e);
        names.add (e.name);
    }
    ByNameIgnoringCase order;
    list.sort (order);

    juce::StringArray layouts;
    // The layout texts start over from the fixed table here, so texts added by an earlier
    // setOnlineCabinets are gone until it is called again.
    for (const auto& layout : gSpeakerLayoutNames)
        layouts.add (layout);
    layouts.add (gListSeparator);
    layouts.sort (true);

    // The lists are prepared beforehand and only moved in under the lock, which keeps the wait for
    // other users of the sources short.
    std::lock_guard<std::mutex> lock (mSourceMutex);
    mSources->mDeviceCabinetList = std::move (list);
    mSources->mDeviceCabinetNames = std::move (names);
    mSources->mLayoutNames = std::move (layouts);
    mDeviceCabinetsLoaded = true;
    return true;
}

bool FilterThread::setComputerCabinets (const juce::Array<CabinetInfo>& cabinets)
{
    if (! waitForIdle (kSetterWaitMs))
    {
        gDebugLog.logMessage ("FilterThread Err 02");
        return false;
    }
    juce::Array<CabinetEntry> list;
    juce::StringArray names;
    for (const auto& info : cabinets)
    {
        list.add (entryFromInfo (info));
        names.add (info.name);
    }
    ByNameIgnoringCase order;
    list.sort (order);

    std::lock_guard<std::mutex> lock (mSourceMutex);
    mSources->mComputerCabinetList = std::move (list);
    mSources->mComputerCabinetNames = std::move (names);
    mComputerCabinetsLoaded = true;
    return true;
}

// banks points to the start of the whole table and bank selects one part of it; the other banks
// keep their lists. A null table or a bank outside 0 to 3 changes nothing.
bool FilterThread::setDeviceUserImpulses (const juce::uint8* banks, int bank)
{
    if (banks == nullptr || ! juce::isPositiveAndBelow (bank, kNumBanks))
        return false;
    if (! waitForIdle (kSetterWaitMs))
    {
        gDebugLog.logMessage ("FilterThread Err 03");
        return false;
    }
    juce::Array<CabinetEntry> list;
    const auto* table = banks + bank * kImpulseBankBytes;
    for (int s = 0; s < kImpulseSlotsPerBank; ++s)
    {
        const auto* slot = table + s * kImpulseSlotSize;
        // Only slots whose first byte is 1 are kept. The list is not sorted, so it follows slot
        // order, and buildLists takes the position in it as deviceIndex.
        if (slot[0] != 1)
            continue;
        CabinetEntry e;
        e.name = deviceSlotName (slot);
        e.category = CabinetUser;
        list.add (e);
    }
    std::lock_guard<std::mutex> lock (mSourceMutex);
    mSources->mUserBankLists[(size_t) bank] = std::move (list);
    mSources->mUserBankLoaded[(size_t) bank] = true;
    return true;
}

bool FilterThread::setOnlineCabinets (const juce::Array<CabinetInfo>& cabinets)
{
    if (! waitForIdle (kSetterWaitMs))
    {
        gDebugLog.logMessage ("FilterThread Err 04");
        return false;
    }
    juce::Array<CabinetEntry> list;
    juce::StringArray names;
    for (const auto& info : cabinets)
    {
        auto e = entryFromInfo (info);
        // The catalogue's own size text replaces the one derived from the size code, and it
        // decides the group of the entry in buildLists.
        e.layoutName = info.cabSize;
        e.catalogueId = info.productId;
        list.add (e);
        names.add (info.name);
    }
    ByNameIgnoringCase order;
    list.sort (order);

    std::lock_guard<std::mutex> lock (mSourceMutex);
    auto& layouts = mSources->mLayoutNames;
    // buildLists drops an entry whose layout text is not in this list, so new texts have to be
    // added. The sort comes after, since the position of a text gives its place in the merged
    // order.
    for (const auto& e : list)
        layouts.addIfNotAlreadyThere (e.layoutName);
    layouts.sort (true);
    mSources->mOnlineCabinetList = std::move (list);
    mSources->mOnlineCabinetNames = std::move (names);
    mOnlineCabinetsLoaded = true;
    return true;
}

void FilterThread::setUserFolder (const juce::File& folder)
{
    // There is no wait for an idle thread: a running pass has its own copy of the folder, and the
    // new one counts from the next full pass.
    std::lock_guard<std::mutex> lock (mSourceMutex);
    mSources->mUserFolder = folder;
}

void FilterThread::setUserFolder (const juce::String& path)
{
    // A relative or empty path gives an empty File, for which the scan returns no files.
    setUserFolder (juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File());
}

juce::File FilterThread::getUserFolder() const
{
    std::lock_guard<std::mutex> lock (mSourceMutex);
    return mSources->mUserFolder;
}

bool FilterThread::areUserBanksLoaded() const
{
    std::lock_guard<std::mutex> lock (mSourceMutex);
    // Banks arrive one by one through setDeviceUserImpulses, so a single missing one is enough for
    // false.
    for (bool loaded : mSources->mUserBankLoaded)
        if (! loaded)
            return false;
    return true;
}

// Drops the waiting request, cancels the running pass and waits for its end, at most kStopWaitMs.
// A timeout is logged and the remaining steps still happen. With keepCatalogueLists the computer
// and online lists stay loaded.
void FilterThread::reset (bool keepCatalogueLists)
{
    {
        std::unique_lock<std::mutex> lock (mControlMutex);
        mPendingMode = -1;
        if (mRunningMode >= 0)
        {
            mCancelPass = true;
            // The wait releases mControlMutex, which run needs in order to mark the pass as ended.
            if (! mControlCv.wait_for (lock, std::chrono::milliseconds (kStopWaitMs),
                                       [this] { return mRunningMode < 0; }))
                gDebugLog.logMessage ("FilterThread: a pass did not stop within %d ms", kStopWaitMs);
        }
        mState = 0;
    }
    if (keepCatalogueLists)
        return;
    std::lock_guard<std::mutex> lock (mSourceMutex);
    mComputerCabinetsLoaded = false;
    mSources->mComputerCabinetNames.clear();
    mSources->mComputerCabinetList.clear();
    mOnlineCabinetsLoaded = false;
    mSources->mOnlineCabinetNames.clear();
    mSources->mOnlineCabinetList.clear();
}

// Empties the source, merged and favourite lists and installs an empty snapshot. A reader that
// already holds the former snapshot keeps its contents. Names, layout texts and filter settings
// stay.
void FilterThread::clearAllLists()
{
    std::lock_guard<std::mutex> lock (mSourceMutex);
    auto& s = *mSources;
    s.mDeviceCabinetList.clear();
    s.mComputerCabinetList.clear();
    s.mOnlineCabinetList.clear();
    for (auto& bank : s.mUserBankLists)
        bank.clear();
    s.mMergedList.clear();
    s.mNumMakerEntries = 0;
    s.mFavourites.clear();
    s.mStoredFavourites.clear();
    {
        std::lock_guard<std::mutex> snapshotLock (mSnapshotMutex);
        mSnapshot = std::make_shared<FilterSnapshot>();
    }
}

// A list set here lets a mode 1 pass filter without building first. The maker count is limited to
// the list: 12 for a list of 10 entries becomes 10.
void FilterThread::setMergedList (const juce::Array<CabinetEntry>& list, int numMakerEntries)
{
    std::lock_guard<std::mutex> lock (mSourceMutex);
    mSources->mMergedList = list;
    mSources->mNumMakerEntries = juce::jlimit (0, list.size(), numMakerEntries);
}

//==============================================================================
void FilterThread::setLocationFilter (int location, bool shown)
{
    setFlag (&Sources::mLocationFilter, location, shown);
}

bool FilterThread::getLocationFilter (int location) const
{
    return flag (&Sources::mLocationFilter, location);
}

void FilterThread::setCategoryFilter (int category, bool shown)
{
    setFlag (&Sources::mCategoryFilter, category, shown);
}

bool FilterThread::getCategoryFilter (int category) const
{
    return flag (&Sources::mCategoryFilter, category);
}

void FilterThread::setCategoryHidden (int category, bool hidden)
{
    setFlag (&Sources::mCategoryHidden, category, hidden);
}

bool FilterThread::isCategoryHidden (int category) const
{
    return flag (&Sources::mCategoryHidden, category);
}

// row is a pointer to a member of Sources, so one routine serves the location, category and hidden
// rows. An index outside 0 to 2 is ignored here and reads as false in flag.
void FilterThread::setFlag (FlagRow row, int index, bool value)
{
    if (! validFlagIndex (index))
        return;
    std::lock_guard<std::mutex> lock (mSourceMutex);
    ((*mSources).*row)[(size_t) index] = value;
}

bool FilterThread::flag (FlagRow row, int index) const
{
    if (! validFlagIndex (index))
        return false;
    std::lock_guard<std::mutex> lock (mSourceMutex);
    return ((*mSources).*row)[(size_t) index];
}

void FilterThread::setFavouritesFilter (bool shown)
{
    std::lock_guard<std::mutex> lock (mSourceMutex);
    mSources->mFavouritesFilter = shown;
}

bool FilterThread::getFavouritesFilter() const
{
    std::lock_guard<std::mutex> lock (mSourceMutex);
    return mSources->mFavouritesFilter;
}

void FilterThread::setSearchText (const juce::String& text)
{
    std::lock_guard<std::mutex> lock (mSourceMutex);
    mSources->mSearchText = text;
}

juce::String FilterThread::getSearchText() const
{
    std::lock_guard<std::mutex> lock (mSourceMutex);
    return mSources->mSearchText;
}

// Returns true when the entry was a favourite and has been removed, false when it has been added.
// The search in mFavourites decides this, not the entry's own isFavourite.
bool FilterThread::toggleFavourite (CabinetEntry& entry)
{
    // The same cabinet: same name and category; a user impulse also the same
    // file, or (in the device) the same bank: a bank's favourite is its own.
    const auto removeFrom = [&entry] (juce::Array<CabinetEntry>& list)
    {
        for (int i = 0; i < list.size(); ++i)
        {
            const auto& f = list.getReference (i);
            if (f.name != entry.name || f.category != entry.category)
                continue;
            if (entry.category == CabinetUser && ! sameUserImpulse (f, entry))
                continue;
            // Only the first match goes. f refers into the list and is not valid after the
            // removal, so the return follows at once.
            list.remove (i);
            return true;
        }
        return false;
    };
    bool mergedOk = false;
    bool removed = false;
    {
        std::lock_guard<std::mutex> lock (mSourceMutex);
        removed = removeFrom (mSources->mFavourites);
        // A full pass rebuilds the favourites from the stored ones: they change too.
        removeFrom (mSources->mStoredFavourites);
        if (! removed)
        {
            entry.isFavourite = true;
            mSources->mFavourites.add (entry);
            mSources->mStoredFavourites.add (entry);
        }
        // A full pass that started earlier now counts as stale, and run builds its lists again.
        ++mSources->mFavouritesChange;
        auto& merged = mSources->mMergedList;
        if (juce::isPositiveAndBelow (entry.mergedIndex, merged.size()))
        {
            // Corrected in place, so a following mode 1 pass shows the change without a rebuild.
            merged.getReference (entry.mergedIndex).isFavourite = ! removed;
            mergedOk = true;
        }
    }
    if (! mergedOk)
        gDebugLog.logMessage ("FilterThread Err 05 Arg = %i", entry.mergedIndex);
    return removed;
}

void FilterThread::setStoredFavourites (const juce::Array<CabinetEntry>& favourites)
{
    std::lock_guard<std::mutex> lock (mSourceMutex);
    // mFavourites keeps its entries until the next full pass matches the new stored ones against
    // the sources.
    mSources->mStoredFavourites = favourites;
    ++mSources->mFavouritesChange;
}

juce::Array<CabinetEntry> FilterThread::getStoredFavourites() const
{
    std::lock_guard<std::mutex> lock (mSourceMutex);
    return mSources->mStoredFavourites;
}

juce::Array<CabinetEntry> FilterThread::getFavourites() const
{
    std::lock_guard<std::mutex> lock (mSourceMutex);
    return mSources->mFavourites;
}

// Clears the favourites and puts the location, category and search settings back to their
// defaults. mCategoryHidden stays, as it belongs to the page. Raising the change count keeps a
// full pass under way from bringing the old favourites back.
void FilterThread::forgetAccount()
{
    // A new Sources supplies the defaults, so their values are written down only in the struct.
    const Sources fresh;
    std::lock_guard<std::mutex> lock (mSourceMutex);
    auto& s = *mSources;
    s.mFavourites.clear();
    s.mStoredFavourites.clear();
    for (auto& e : s.mMergedList)
        e.isFavourite = false;
    ++s.mFavouritesChange;
    s.mLocationFilter = fresh.mLocationFilter;
    s.mCategoryFilter = fresh.mCategoryFilter;
    s.mSearchText = fresh.mSearchText;
}

//==============================================================================
void FilterThread::startFiltering (int mode)
{
    // Every value other than 1 means a full pass.
    mode = mode == 1 ? 1 : 0;
    {
        std::lock_guard<std::mutex> lock (mControlMutex);
        if (mode == 1 && mPendingMode == 0)
            return; // the waiting full pass filters with the newest settings
        // A running full pass is left alone by a filter request, which then
        // follows it; anything else stops the running pass.
        if (mRunningMode >= 0 && ! (mode == 1 && mRunningMode == 0))
            mCancelPass = true;
        // There is one waiting slot and a newer request replaces what is in it. A waiting filter
        // request can thus become a full pass, while the early return above prevents the reverse.
        mPendingMode = mode;
        mState = 1;
        mControlCv.notify_all();
    }
    // The thread starts with the first request; after that the loop in run picks requests up.
    if (! isThreadRunning())
        startThread (juce::Thread::Priority::normal); // a given priority maps to normal too
}

std::shared_ptr<const FilterSnapshot> FilterThread::getSnapshot() const
{
    std::lock_guard<std::mutex> lock (mSnapshotMutex);
    return mSnapshot;
}

// A pass can end early only where this is asked, so buildLists and applyFilters ask it inside
// their loops. A long new loop needs the same check.
bool FilterThread::passShouldStop() const
{
    return mCancelPass.load() || threadShouldExit();
}

FilterThread::PassInput FilterThread::takePassInput (int mode) const
{
    PassInput in;
    in.mode = mode;
    {
        std::lock_guard<std::mutex> lock (mSourceMutex);
        in.state = *mSources;
    }
    // A negative value means that no type was set for searching, and the type of the current
    // device is used. mSourceMutex is already released at this point.
    int type = mSearchDeviceType.load();
    if (type < 0)
        type = online::currentDeviceFacts().deviceType;
    in.deviceType = type;
    in.cabinetsFolder = online::cabinetsFolder();
    return in;
}

void FilterThread::run()
{
    while (! threadShouldExit())
    {
        int mode = -1;
        {
            std::unique_lock<std::mutex> lock (mControlMutex);
            // Ends on a request, on an exit signal or after kIdleWaitMs; in the last case the loop
            // just starts over.
            mControlCv.wait_for (lock, std::chrono::milliseconds (kIdleWaitMs),
                                 [this] { return mPendingMode >= 0 || threadShouldExit(); });
            if (threadShouldExit() || mPendingMode < 0)
                continue;
            // Taking the request, marking the pass as running and clearing the cancel flag happen
            // under one lock. A cancel set from here on is meant for this pass and is not wiped
            // out.
            mode = mPendingMode;
            mPendingMode = -1;
            mRunningMode = mode;
            mCancelPass = false;
        }

        // No lock is held while the pass works, so setters that do not wait for idle, and the
        // getters, go on as usual.
        const auto in = takePassInput (mode);
        PassOutput out;
        const bool complete = runPass (in, out);

        bool notify = false;
        {
            std::lock_guard<std::mutex> lock (mControlMutex);
            mRunningMode = -1;
            bool stale = false;
            if (complete && ! mCancelPass && out.built)
            {
                // Favourites changed while the lists were built: build them again.
                std::lock_guard<std::mutex> sourceLock (mSourceMutex);
                // If the copy was taken at count 4 and the count is now 5, the result is dropped
                // and a full pass is queued. mState stays at 1, because nothing has been
                // published.
                stale = in.state.mFavouritesChange != mSources->mFavouritesChange;
                if (stale)
                    mPendingMode = 0;
            }
            if (complete && ! mCancelPass && ! stale)
            {
                // Stored even when the snapshot is skipped below, so a filter request already
                // waiting finds the new merged list.
                if (out.built)
                {
                    std::lock_guard<std::mutex> sourceLock (mSourceMutex);
                    // Copied and not moved, because publish takes the same lists out of out
                    // afterwards.
                    mSources->mMergedList = out.mergedList;
                    mSources->mNumMakerEntries = out.numMakerEntries;
                    mSources->mFavourites = out.favourites;
                }
                // A request that came in meanwhile makes the next snapshot.
                if (mPendingMode < 0)
                {
                    publish (in, std::move (out));
                    mState = 2;
                    notify = true;
                }
            }
            // Wakes the setters in waitForIdle and a reset that waits for the pass to end.
            mControlCv.notify_all();
        }

        // Listeners run on this thread after mControlMutex has been released; otherwise a listener
        // that calls startFiltering would block on it.
        if (notify)
        {
            const juce::ScopedLock sl (mListenerLock);
            // The loop goes over a copy because a callback may add or remove listeners;
            // juce::CriticalSection lets the same thread enter again. The contains check skips a
            // listener that an earlier callback removed.
            const auto registered = mListeners;
            for (auto* listener : registered)
            {
                if (threadShouldExit())
                    break;
                if (mListeners.contains (listener))
                    listener->filterThreadFinished (this);
            }
        }
    }

    std::lock_guard<std::mutex> lock (mControlMutex);
    // With the thread ending and nothing waiting, the state must not remain at 1 with no pass
    // behind it.
    if (mState == 1 && mPendingMode < 0)
        mState = 2;
    mRunningMode = -1;
    mControlCv.notify_all();
}

// Runs with mControlMutex held. The snapshot is completed aside and only the pointer is exchanged
// under mSnapshotMutex, so a reader gets either the old or the new one whole, and the old one
// lives as long as somebody holds it.
void FilterThread::publish (const PassInput& in, PassOutput&& out)
{
    auto snapshot = std::make_shared<FilterSnapshot>();
    snapshot->mState = 2;
    snapshot->mMode = in.mode;
    snapshot->mPassNumber = ++mPassCount;
    if (out.built)
    {
        snapshot->mMergedList = std::move (out.mergedList);
        snapshot->mNumMakerEntries = out.numMakerEntries;
        snapshot->mFavourites = std::move (out.favourites);
    }
    else
    {
        // Taken from the pass's own copy and not from mSources, which may have changed since, so
        // that the filtered lists match the merged list beside them.
        snapshot->mMergedList = in.state.mMergedList;
        snapshot->mNumMakerEntries = in.state.mNumMakerEntries;
        snapshot->mFavourites = in.state.mFavourites;
    }
    snapshot->mFilteredList = std::move (out.filteredList);
    snapshot->mFilteredMakerList = std::move (out.filteredMakerList);
    snapshot->mFilteredFavourites = std::move (out.filteredFavourites);
    snapshot->mFilteredUserFilePaths = std::move (out.filteredUserFilePaths);
    snapshot->mLayoutNames = in.state.mLayoutNames;
    snapshot->mDeviceCabinetNames = in.state.mDeviceCabinetNames;
    snapshot->mUserBankLists = in.state.mUserBankLists;

    std::lock_guard<std::mutex> lock (mSnapshotMutex);
    mSnapshot = std::move (snapshot);
}

bool FilterThread::runPass (const PassInput& in, PassOutput& out)
{
    // A filter request with no merged list yet turns into a build. Later steps therefore look at
    // built, not at the mode, to choose their lists.
    if (in.mode == 0 || in.state.mMergedList.isEmpty())
    {
        out.built = true;
        if (! buildLists (in, out))
            return false;
    }
    return applyFilters (in, out);
}

//==============================================================================
namespace
{
// The first stored favourite that names the entry; for user impulses the
// bank or the file (ignoring case) must match too.
class FavouriteResolver
{
public:
    // Keeps a reference and indexes into the list, so the list must outlive the resolver and stay
    // unchanged.
    explicit FavouriteResolver (const juce::Array<CabinetEntry>& stored) : mStored (stored)
    {
        for (int i = 0; i < stored.size(); ++i)
            mByName.emplace (stored.getReference (i).name, i);
    }

    // A bank of -1 and a null file switch their checks off; maker cabinets are matched that way,
    // by name and category alone.
    bool isFavourite (const CabinetEntry& e, int bank, const juce::File* file) const
    {
        const auto range = mByName.equal_range (e.name);
        for (auto it = range.first; it != range.second; ++it)
        {
            const auto& f = mStored.getReference (it->second);
            if (f.category != e.category)
                continue;
            if (bank >= 0 && f.userBank != bank)
                continue;
            if (file != nullptr && ! f.file.getFullPathName().equalsIgnoreCase (file->getFullPathName()))
                continue;
            return true;
        }
        return false;
    }

private:
    const juce::Array<CabinetEntry>& mStored;
    std::unordered_multimap<juce::String, int> mByName;
};
} // namespace

// Maker cabinets are ordered by category, then layout text, then source: online, computer, device.
// The user banks and the files of the user folder follow. A computer cabinet is left out when its
// name is also online, and a device cabinet when its name is in either of the others; these
// comparisons respect case. Returns false when stopped, with the lists incomplete.
bool FilterThread::buildLists (const PassInput& in, PassOutput& out)
{
    const auto& s = in.state;
    out.mergedList.clearQuick();
    out.favourites.clearQuick();
    out.mergedList.ensureStorageAllocated (s.mOnlineCabinetList.size() + s.mComputerCabinetList.size()
                                           + s.mDeviceCabinetList.size() + 4 * kImpulseSlotsPerBank);

    const NameIndex deviceNames (s.mDeviceCabinetNames), computerNames (s.mComputerCabinetNames),
        onlineNames (s.mOnlineCabinetNames), layoutNames (s.mLayoutNames);
    const FavouriteResolver resolver (s.mStoredFavourites);

    auto append = [&out] (CabinetEntry& e, bool favourite)
    {
        // The size before adding is the position the entry is about to get. The favourites' copy
        // is made after both fields are set, so toggleFavourite can reach the merged entry from
        // it.
        e.mergedIndex = out.mergedList.size();
        e.isFavourite = favourite;
        if (favourite)
            out.favourites.add (e);
        out.mergedList.add (e);
    };

    // Each source entry joins the group of its layout text (a layout code is
    // no position in the sorted list of texts), looked up once.
    auto groupsOf = [&] (const juce::Array<CabinetEntry>& list)
    {
        std::vector<int> groups ((size_t) list.size());
        // A text missing from mLayoutNames gives -1, which equals no j below, so such an entry
        // does not reach the merged list.
        for (int i = 0; i < list.size(); ++i)
            groups[(size_t) i] = layoutNames.indexOf (list.getReference (i).layoutName);
        return groups;
    };
    const auto onlineGroups = groupsOf (s.mOnlineCabinetList);
    const auto computerGroups = groupsOf (s.mComputerCabinetList);
    const auto deviceGroups = groupsOf (s.mDeviceCabinetList);

    for (int category = CabinetGuitar; category <= CabinetBass; ++category)
    {
        for (int j = 0; j < s.mLayoutNames.size(); ++j)
        {
            for (int i = 0; i < s.mOnlineCabinetList.size(); ++i)
            {
                // Asked for each entry, skipped ones included, because the list is walked again
                // for each pair of category and layout.
                if (passShouldStop())
                    return false;
                const auto& source = s.mOnlineCabinetList.getReference (i);
                if (onlineGroups[(size_t) i] != j || source.category != category)
                    continue;
                auto e = source;
                e.layoutIndex = j;
                // Example: at 4 among the device names and at 2 among the computer names, the
                // entry gets LocationDevice, deviceIndex 4 and computerIndex 2. Without the device
                // it gets LocationComputer and computerIndex 2.
                const int d = deviceNames.indexOf (e.name), c = computerNames.indexOf (e.name);
                if (d < 0 && c < 0)
                    e.location = LocationOnline;
                else
                {
                    if (d >= 0)
                    {
                        e.location = LocationDevice;
                        e.deviceIndex = d;
                    }
                    else
                        e.location = LocationComputer;
                    e.computerIndex = c;
                }
                append (e, resolver.isFavourite (e, -1, nullptr));
            }

            for (int i = 0; i < s.mComputerCabinetList.size(); ++i)
            {
                if (passShouldStop())
                    return false;
                const auto& source = s.mComputerCabinetList.getReference (i);
                if (computerGroups[(size_t) i] != j || source.category != category
                    || onlineNames.contains (source.name))
                    continue;
                auto e = source;
                e.layoutIndex = j;
                const int d = deviceNames.indexOf (e.name);
                // The device takes precedence when it holds the cabinet too; otherwise deviceIndex
                // becomes -1.
                e.location = d >= 0 ? LocationDevice : LocationComputer;
                e.deviceIndex = d;
                e.computerIndex = computerNames.indexOf (e.name);
                append (e, resolver.isFavourite (e, -1, nullptr));
            }

            for (int i = 0; i < s.mDeviceCabinetList.size(); ++i)
            {
                if (passShouldStop())
                    return false;
                const auto& source = s.mDeviceCabinetList.getReference (i);
                if (deviceGroups[(size_t) i] != j || source.category != category || computerNames.contains (source.name)
                    || onlineNames.contains (source.name))
                    continue;
                // Starts from an empty entry, as a device slot supplies just name, layout and
                // category. The description is a fixed text, and the picture is the default unless
                // a file is found below.
                CabinetEntry e;
                e.name = source.name;
                e.category = category;
                e.layoutIndex = j;
                e.layoutName = source.layoutName;
                e.location = LocationDevice;
                e.isMakerCabinet = true;
                e.deviceIndex = deviceNames.indexOf (source.name);
                e.description = kDeviceOnlyDescription;
                e.picture = defaultDevicePicture();
                // The name comes from the device: it may only name a file
                // directly inside the cabinets folder.
                const auto fileName = source.name + "C";
                if (in.cabinetsFolder != juce::File() && ! fileName.containsChar ('/'))
                {
                    const auto file = in.cabinetsFolder.getChildFile (fileName);
                    // getChildFile takes a name that starts with '~' as an absolute path, so the
                    // test for '/' does not cover everything and the parent folder is compared as
                    // well.
                    if (file.getParentDirectory() == in.cabinetsFolder && file.existsAsFile())
                        e.picture = readPngPicture (file);
                }
                append (e, resolver.isFavourite (e, -1, nullptr));
            }
        }
    }
    // The maker cabinets end here: positions below this count are maker entries, the rest are user
    // impulses.
    out.numMakerEntries = out.mergedList.size();

    for (int bank = 0; bank < kNumBanks; ++bank)
    {
        const auto& list = s.mUserBankLists[(size_t) bank];
        for (int i = 0; i < list.size(); ++i)
        {
            if (passShouldStop())
                return false;
            const auto& source = list.getReference (i);
            // A nameless impulse is skipped but still counted by i: when entry 0 has no name,
            // entry 1 keeps deviceIndex 1.
            if (source.name.isEmpty())
                continue;
            CabinetEntry e;
            e.name = source.name;
            e.category = CabinetUser;
            e.userBank = bank;
            e.location = LocationDevice;
            e.deviceIndex = i;
            append (e, resolver.isFavourite (e, bank, nullptr));
        }
    }

    juce::Array<juce::File> userFiles;
    if (! listUserImpulseFiles (s.mUserFolder, userFiles, [this] { return passShouldStop(); }))
        return false;
    for (int i = 0; i < userFiles.size(); ++i)
    {
        if (passShouldStop())
            return false;
        const auto& file = userFiles.getReference (i);
        CabinetEntry e;
        e.name = file.getFileName();
        e.file = file;
        e.category = CabinetUser;
        e.location = LocationComputer;
        // The position in listing order. userFilesChanged relies on the files standing in the
        // merged list in this same order.
        e.computerIndex = i;
        append (e, resolver.isFavourite (e, -1, &file));
    }
    return true;
}

// False means that stop ended the scan and files is incomplete. An unset or missing folder is no
// failure and gives true with an empty list.
bool listUserImpulseFiles (const juce::File& userFolder, juce::Array<juce::File>& files,
                           const std::function<bool()>& stop)
{
    // Depth first in listing order, hidden entries skipped; a folder reached
    // twice (a link cycle) is not entered again.
    files.clearQuick();
    if (userFolder == juce::File() || ! userFolder.isDirectory())
        return true;
    std::set<std::pair<dev_t, ino_t>> visited;
    std::function<bool (const juce::File&, int)> scan = [&] (const juce::File& folder, int depth) -> bool
    {
        struct stat st
        {
        };
        // stat follows links, so a link and its target give the same device and inode pair. The
        // user folder has depth 0, so folders down to depth 32 are listed; deeper, unreadable or
        // repeated ones are passed over without ending the scan.
        if (depth > kMaxFolderDepth || ::stat (folder.getFullPathName().toRawUTF8(), &st) != 0
            || ! visited.insert ({ st.st_dev, st.st_ino }).second)
            return true;
        // The iterator stays in one folder. Going down happens through scan itself, so that each
        // sub-folder passes the depth and visited checks.
        for (const auto& item : juce::RangedDirectoryIterator (
                 folder, false, "*", juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles))
        {
            if (stop != nullptr && stop())
                return false;
            const auto file = item.getFile();
            if (item.isDirectory())
            {
                if (! scan (file, depth + 1))
                    return false;
                continue;
            }
            // Files beyond the limit are left out while the walk continues through the remaining
            // folders.
            if (files.size() < kMaxUserFiles && filekinds::isUserImpulseFile (file))
                files.add (file);
        }
        return true;
    };
    return scan (userFolder, 0);
}

// Compares the folder's present listing, in order, with the user files in the snapshot. With a and
// b in the snapshot and a, b and c on disk, the loop finds no difference, and 2 against 3 gives
// true. Only paths are compared, so new contents under an old name go unnoticed. A stopped scan
// gives false.
bool userFilesChanged (const FilterSnapshot& snapshot, const juce::File& userFolder, const std::function<bool()>& stop)
{
    juce::Array<juce::File> files;
    if (! listUserImpulseFiles (userFolder, files, stop))
        return false;
    int listed = 0;
    for (const auto& e : snapshot.mMergedList)
    {
        // Maker cabinets and impulses stored in the device have no counterpart in the folder
        // listing.
        if (e.isMakerCabinet || e.location != LocationComputer || e.file == juce::File())
            continue;
        if (listed >= files.size() || files.getReference (listed) != e.file)
            return true;
        ++listed;
    }
    return listed != files.size();
}

//==============================================================================
namespace
{
bool containsWord (const juce::String& text, const juce::String& word)
{
    return word.isEmpty() || text.containsIgnoreCase (word);
}

// One field that contains the word is enough. User impulses are tested by name, category, location
// and bank; layout, description, studio, tags and microphones count for maker cabinets only.
bool matchesSearchWord (const CabinetEntry& e, const juce::String& word, const juce::StringArray& layoutNames,
                        int deviceType)
{
    if (containsWord (e.name, word))
        return true;
    if (validFlagIndex (e.category) && containsWord (gCabinetCategoryNames[e.category], word))
        return true;
    if (! e.isMakerCabinet)
    {
        if (validFlagIndex (e.location) && containsWord (gPresetSourceNames[e.location], word))
            return true;
        // The bank name is searched only for device types 3 and 4, and only for impulses held in
        // the device.
        if ((deviceType == 3 || deviceType == 4) && e.location == LocationDevice
            && juce::isPositiveAndBelow (e.userBank, kNumUserBanks) && containsWord (gUserBankNames[e.userBank], word))
            return true;
        return false;
    }
    // juce::StringArray gives an empty string for an index outside the list, and no word with
    // characters in it matches that.
    if (containsWord (layoutNames[e.layoutIndex], word) || containsWord (e.description, word)
        || containsWord (e.studioName, word))
        return true;
    for (const auto& tag : e.categoryTags)
        if (containsWord (tag, word))
            return true;
    for (const auto& mic : e.microphoneNames)
        if (containsWord (mic, word))
            return true;
    return false;
}

// The search words: the trimmed text cut at every single blank (an empty
// word matches everything); a text of white space only is one word as it is.
juce::StringArray searchWords (const juce::String& text)
{
    juce::StringArray words;
    const auto trimmed = text.trimCharactersAtStart (" \t\n\v\f\r").trimCharactersAtEnd (" \t\n\v\f\r");
    if (trimmed.isEmpty())
    {
        // A text of two blanks stays one word of two blanks and matches only fields that contain
        // them.
        words.add (text);
        return words;
    }
    int start = 0;
    for (;;)
    {
        // For "ab  cd" the first blank is at 2 and gives "ab"; the search goes on at 3, finds a
        // blank there and gives an empty word; from 4 on none is left, and "cd" ends the list.
        // Tabs inside the text do not separate words.
        const int blank = trimmed.indexOfChar (start, ' ');
        if (blank < 0)
        {
            words.add (trimmed.substring (start));
            break;
        }
        words.add (trimmed.substring (start, blank));
        start = blank + 1;
    }
    return words;
}

// Every word has to match, but each may do so in a different field, for example one in the name
// and another in a tag.
bool matchesWords (const CabinetEntry& e, const juce::StringArray& words, const juce::StringArray& layoutNames,
                   int deviceType)
{
    for (const auto& word : words)
        if (! matchesSearchWord (e, word, layoutNames, deviceType))
            return false;
    return true;
}
} // namespace

// The same matching as in a pass, for a single entry. The words are cut anew on each call, whereas
// applyFilters cuts them once for all entries.
bool filterMatchesSearch (const CabinetEntry& entry, const juce::String& text, const juce::StringArray& layoutNames,
                          int deviceType)
{
    if (text.isEmpty())
        return true;
    return matchesWords (entry, searchWords (text), layoutNames, deviceType);
}

bool FilterThread::applyFilters (const PassInput& in, PassOutput& out)
{
    const auto& s = in.state;
    // A pass that built its lists filters those; otherwise it filters the ones copied when the
    // pass began.
    const auto& merged = out.built ? out.mergedList : s.mMergedList;
    const auto& favourites = out.built ? out.favourites : s.mFavourites;
    const bool searching = s.mSearchText.isNotEmpty();
    const auto words = searching ? searchWords (s.mSearchText) : juce::StringArray();

    auto passes = [&] (const CabinetEntry& e)
    {
        // The range checks stand before the array accesses they protect, and the search comes
        // last, so its text comparisons run only for entries that the flags let through.
        return validFlagIndex (e.location) && s.mLocationFilter[(size_t) e.location] && validFlagIndex (e.category)
               && s.mCategoryFilter[(size_t) e.category] && ! s.mCategoryHidden[(size_t) e.category]
               && (! searching || matchesWords (e, words, s.mLayoutNames, in.deviceType));
    };

    out.filteredList.clearQuick();
    out.filteredMakerList.clearQuick();
    out.filteredUserFilePaths.clearQuick();
    for (const auto& e : merged)
    {
        if (passShouldStop())
            return false;
        if (! passes (e))
            continue;
        out.filteredList.add (e);
        // The paths follow the order of the user files in filteredList, so both can be walked side
        // by side.
        if (e.isMakerCabinet)
            out.filteredMakerList.add (e);
        else if (e.location == LocationComputer)
            out.filteredUserFilePaths.add (e.file.getFullPathName());
    }

    out.filteredFavourites.clearQuick();
    for (const auto& e : favourites)
    {
        if (passShouldStop())
            return false;
        // With the favourites filter off the list stays empty. With it on, favourites still have
        // to pass the location, category and search tests.
        if (s.mFavouritesFilter && passes (e))
            out.filteredFavourites.add (e);
    }
    return true;
}

//==============================================================================
void FilterThread::addListener (Listener* listener)
{
    if (listener == nullptr)
        return;
    const juce::ScopedLock sl (mListenerLock);
    // Adding a listener twice has no further effect, so it is called once per pass and one removal
    // is enough.
    mListeners.addIfNotAlreadyThere (listener);
}

// run holds mListenerLock during the callbacks, so another thread waits here until they are done,
// and the listener is not called after this returns to it.
void FilterThread::removeListener (Listener* listener)
{
    const juce::ScopedLock sl (mListenerLock);
    mListeners.removeFirstMatchingValue (listener);
}

bool FilterThread::hasListener (Listener* listener) const
{
    const juce::ScopedLock sl (mListenerLock);
    return mListeners.contains (listener);
}

FilterThread::Listener* FilterThread::getListener (int index) const
{
    // An index outside the list gives null. The lock covers the lookup only, not the later use of
    // the pointer.
    const juce::ScopedLock sl (mListenerLock);
    return juce::isPositiveAndBelow (index, mListeners.size()) ? mListeners.getUnchecked (index) : nullptr;
}
