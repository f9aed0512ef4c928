#pragma once

#include "model/CabinetInfo.h"
#include "online/ListenerList.h"
#include "online/ThreadRunState.h"

#include <atomic>
#include <optional>

// Lists the maker's cabinets on the computer: unpacks new packages in the
// cabinets folder and builds one sorted record per cabinet whose ".qrl" is there.
class CxrListThread : public juce::Thread
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void cxrListThreadFinished() = 0;
    };

    static constexpr int kStatusListed = 13;
    static constexpr int kStatusReset = 23;
    // The other status the controller takes for a listing that succeeded.
    static constexpr int kStatusListedAgain = 50;
    static constexpr bool hasListed (int status) { return status == kStatusListed || status == kStatusListedAgain; }

    CxrListThread();
    ~CxrListThread() override;

    void reset();
    void clearCabinetList();
    void startListing();
    // Lists again when the cabinets folder has changed since the last
    // listing ended (a package added, removed or renamed changes its time),
    // or when none has ended since a reset. One look at the folder's time.
    void listIfFolderChanged();

    // A copy of the last listing.
    juce::Array<CabinetInfo> getCabinets() const;
    int getNumCabinets() const;
    // An empty record outside the list.
    CabinetInfo getCabinet (int index) const;

    Listener* getListener (int index) const { return mListeners.get (index); }
    void addListener (Listener* listener) { mListeners.add (listener); }
    void removeListener (Listener* listener) { mListeners.remove (listener); }

    void run() override;
    // The record of the cabinet whose data is the ".qrl" file, as the listing
    // makes it before it reads the description; none when its header does not read.
    static std::optional<CabinetInfo> readCabinetRecord (const juce::File& qrl);
    void parseCabinetInfo (const juce::File& file);

    std::atomic<int> mState { 0 };
    std::atomic<int> mStatus { kStatusReset };
    std::atomic<double> mProgress { 0.0 };

    // The listing's order: instrument, layout, layout number, name.
    static bool comesBefore (const CabinetInfo& a, const CabinetInfo& b);

private:
    void listCabinets();

    mutable juce::CriticalSection mCabinetLock;
    juce::Array<CabinetInfo> mCabinets;
    ListenerList<Listener> mListeners;
    // The cabinets folder's modification time when the last listing ended; -1 none.
    std::atomic<juce::int64> mListedFolderTime { -1 };
    juce::CriticalSection mRunLock;
    bool mRunActive = false;
    bool mRestartPending = false;

    JUCE_DECLARE_NON_COPYABLE (CxrListThread)
};
