#pragma once

// Placeholder of the cabinet filter thread: the account and filtering issue
// replaces it. It keeps the user folder and its state; it filters nothing.

#include <juce_core/juce_core.h>

#include <atomic>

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

    std::atomic<int> mState { 0 };

private:
    void run() override;
    mutable juce::CriticalSection mLock;
    juce::String mUserFolder;
};

extern FilterThread gFilterThread;
