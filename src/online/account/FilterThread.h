#pragma once

#include <juce_core/juce_core.h>

#include "model/CabinetEntry.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

struct CabinetInfo;

// What one finished pass of a filter thread produced. Published whole after
// each pass and never changed afterwards: views keep the pointer or copy what
// they need, on any thread.
struct FilterSnapshot
{
    int mState = 0;               // 2 once a pass made it; 0 for the empty start
    int mMode = 0;                // 0 built and filtered, 1 filtered only
    juce::uint32 mPassNumber = 0; // counts the published passes of the thread
    juce::Array<CabinetEntry> mMergedList;
    int mNumMakerEntries = 0;
    juce::Array<CabinetEntry> mFilteredList;
    juce::Array<CabinetEntry> mFilteredMakerList;
    juce::Array<CabinetEntry> mFavourites;
    juce::Array<CabinetEntry> mFilteredFavourites;
    juce::StringArray mLayoutNames;
    juce::Array<juce::String> mFilteredUserFilePaths;
    juce::StringArray mDeviceCabinetNames;
    std::array<juce::Array<CabinetEntry>, 4> mUserBankLists;
};

// Holds every source of cabinets (device, computer, catalogue, user banks and
// the user's impulse files), merges them into one list and filters it by
// location, category, favourites and a search text.
//
// Threads: the setters, filters and control run on the message thread (or
// any one thread); the passes run on this thread, which stays alive between
// passes and waits for the next request. Everything a pass reads is copied
// under a lock when it starts, so changes during a pass wait for the next.
class FilterThread : public juce::Thread
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        // On the filter thread, after the pass's snapshot is published. The
        // listener lock is held: a listener must not wait for the message thread.
        virtual void filterThreadFinished (FilterThread* thread) = 0;
    };

    explicit FilterThread (int priority = -1);
    ~FilterThread() override;

    // Source lists. Each waits up to 2000 ms for a running pass to end; false
    // (and a log line) when it did not, the old list kept.
    bool setDeviceCabinets (const juce::uint8* slots, int numSlots);
    bool setComputerCabinets (const juce::Array<CabinetInfo>& cabinets);
    // banks points at bank 0 of the four user-impulse tables.
    bool setDeviceUserImpulses (const juce::uint8* banks, int bank);
    bool setOnlineCabinets (const juce::Array<CabinetInfo>& cabinets);
    // The folder scanned for user files at the next full pass.
    void setUserFolder (const juce::File& folder);
    void setUserFolder (const juce::String& path);
    juce::File getUserFolder() const;
    bool areUserBanksLoaded() const;
    // Stops a running pass (without forcing the thread); idle afterwards.
    // Without keepCatalogueLists the computer and online lists are dropped.
    void reset (bool keepCatalogueLists);
    void clearAllLists();
    // A merged list made by another filter thread, filtered here by mode 1.
    void setMergedList (const juce::Array<CabinetEntry>& list, int numMakerEntries);

    // Filters; they take effect at the next pass.
    void setLocationFilter (int location, bool shown);
    bool getLocationFilter (int location) const;
    // The user's choice of categories: what the toggles show and the account keeps.
    void setCategoryFilter (int category, bool shown);
    bool getCategoryFilter (int category) const;
    // A page that lists no entries of a category hides it here, whatever the
    // user chose; the user's choice stays as it was (an account change too).
    void setCategoryHidden (int category, bool hidden);
    bool isCategoryHidden (int category) const;
    void setFavouritesFilter (bool shown);
    bool getFavouritesFilter() const;
    void setSearchText (const juce::String& text);
    juce::String getSearchText() const;
    // True when a favourite was removed, false when the entry was added (and
    // marked favourite).
    bool toggleFavourite (CabinetEntry& entry);
    // Favourites as the user store reads and saves them (name, category, bank
    // or file), toggles included; resolved against the lists at the next full pass.
    void setStoredFavourites (const juce::Array<CabinetEntry>& favourites);
    juce::Array<CabinetEntry> getStoredFavourites() const;
    // The favourites the last full pass found in its lists, and toggles since.
    juce::Array<CabinetEntry> getFavourites() const;
    // At log-out: the favourites, filters and search text go back to a new
    // account's, so the next account never saves the last one's.
    void forgetAccount();

    // Mode 0 builds the merged list and filters it, mode 1 only filters (and
    // builds when there is no merged list). A running pass is stopped, except
    // that mode 1 leaves a running or waiting mode 0 pass alone.
    void startFiltering (int mode);
    // The last finished pass's results; never null.
    std::shared_ptr<const FilterSnapshot> getSnapshot() const;

    // Registration order; a listener is called once however often added.
    // Removing waits for a callback to that listener in progress.
    void addListener (Listener* listener);
    void removeListener (Listener* listener);
    bool hasListener (Listener* listener) const;
    Listener* getListener (int index) const;

    // 0 idle, 1 a pass requested or running, 2 finished.
    std::atomic<int> mState { 0 };
    std::atomic<bool> mDeviceCabinetsLoaded { false }, mComputerCabinetsLoaded { false },
        mOnlineCabinetsLoaded { false };
    // The device type the search's bank texts depend on; -1 reads the controller's.
    std::atomic<int> mSearchDeviceType { -1 };

    // How long source setters wait for a running pass, and reset for it to stop.
    static constexpr int kSetterWaitMs = 2000;
    static constexpr int kStopWaitMs = 5000;
    // The longest the idle thread sleeps with nothing to wake it; only a bound.
    static constexpr int kIdleWaitMs = 60000;

private:
    struct Sources;
    // A row of three flags (one a location or category) in the sources, read
    // and set under the sources' lock; an index outside the row reads false.
    using FlagRow = std::array<bool, 3> Sources::*;
    void setFlag (FlagRow row, int index, bool value);
    bool flag (FlagRow row, int index) const;
    struct PassInput;
    struct PassOutput;

    void run() override;
    bool waitForIdle (int timeoutMs);
    PassInput takePassInput (int mode) const;
    bool runPass (const PassInput& in, PassOutput& out);
    bool buildLists (const PassInput& in, PassOutput& out);
    bool applyFilters (const PassInput& in, PassOutput& out);
    bool passShouldStop() const;
    void publish (const PassInput& in, PassOutput&& out);

    [[maybe_unused]] int mPriority;

    // Sources, filters and the current merged list and favourites.
    mutable std::mutex mSourceMutex;
    std::unique_ptr<Sources> mSources;

    // Pass control: a request waits in mPendingMode until the thread takes it.
    mutable std::mutex mControlMutex;
    std::condition_variable mControlCv;
    int mPendingMode = -1; // -1 none
    int mRunningMode = -1; // -1 no pass running
    std::atomic<bool> mCancelPass { false };

    mutable std::mutex mSnapshotMutex;
    std::shared_ptr<const FilterSnapshot> mSnapshot;
    juce::uint32 mPassCount = 0; // filter thread only

    // Held while a listener is called, so removal waits for that call.
    mutable juce::CriticalSection mListenerLock;
    juce::Array<Listener*> mListeners;

    // The idle thread sleeps until a request comes or it is told to end: the
    // request notifies it, and this wakes it for the end.
    struct ExitWake : juce::Thread::Listener
    {
        explicit ExitWake (FilterThread& t) : thread (t) {}
        void exitSignalSent() override;
        FilterThread& thread;
    };
    ExitWake mExitWake { *this };

    JUCE_DECLARE_NON_COPYABLE (FilterThread)
};

// The search of one entry; exposed for the view's own tests. deviceType
// decides whether a device user impulse's bank text is searched.
bool filterMatchesSearch (const CabinetEntry& entry, const juce::String& text, const juce::StringArray& layoutNames,
                          int deviceType);

// The user impulse files under a folder as a full pass lists them: depth
// first, hidden entries left out, at most the pass's number of files. False
// when stop answered true and the listing ended early.
bool listUserImpulseFiles (const juce::File& userFolder, juce::Array<juce::File>& files,
                           const std::function<bool()>& stop = {});
// The folder holds other user impulse files than the snapshot's full pass
// listed (one added, removed or renamed since): a list shown from it would
// not be what the folder holds. A walk that stop ends early answers false.
bool userFilesChanged (const FilterSnapshot& snapshot, const juce::File& userFolder,
                       const std::function<bool()>& stop = {});

// A device slot's name: bytes 3..60, up to the first zero, as Latin-1.
juce::String deviceSlotName (const juce::uint8* slot);
