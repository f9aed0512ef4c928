#pragma once

// Stand-in for the cabinet filter thread: it keeps the user folder and its
// state; it filters nothing yet.

#include <juce_core/juce_core.h>

#include <atomic>

struct CabinetInfo;

class FilterThread : public juce::Thread
{
public:
    FilterThread();
    ~FilterThread() override;

    void setUserFolder (const juce::String& path);
    juce::String getUserFolder() const;
    void startFiltering (int mode);
    void reset (bool keepLists);
    void clearAllLists();
    // What the controller hands over (the placeholder keeps nothing).
    void setDeviceCabinets (const juce::uint8* table, int count);
    void setDeviceUserImpulses (const juce::uint8* table, int bank);
    void setComputerCabinets (const juce::Array<CabinetInfo>& cabinets);

    std::atomic<int> mState { 0 };

private:
    void run() override;
    mutable juce::CriticalSection mLock;
    juce::String mUserFolder;
};

extern FilterThread gFilterThread;
