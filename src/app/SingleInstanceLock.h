#pragma once

#include <juce_core/juce_core.h>

// One running copy of the program per user: an exclusive advisory lock on a
// file in the user's runtime folder ($XDG_RUNTIME_DIR, else the user's
// configuration folder). Another user's copy uses another file and is never
// blocked. The kernel drops the lock when the process ends, even after a crash.
class SingleInstanceLock
{
public:
    explicit SingleInstanceLock (const juce::File& folder = defaultFolder());
    ~SingleInstanceLock();

    // True when this object holds the lock (taken now or before).
    bool acquire();
    void release();
    bool isHeld() const { return mFd >= 0; }

    juce::File getLockFile() const { return mFile; }
    static juce::File defaultFolder();

private:
    juce::File mFile;
    int mFd = -1;

    JUCE_DECLARE_NON_COPYABLE (SingleInstanceLock)
};
