#pragma once

#include <juce_core/juce_core.h>

#include <limits>

// Learns from the kernel (inotify) whether device nodes of one kind, the
// entries of a folder whose names start with a prefix, have come, gone or
// changed their access rights. Without inotify it cannot tell, and says so.
class DeviceNodeWatch
{
public:
    DeviceNodeWatch (const juce::File& folder, const juce::String& prefix);
    ~DeviceNodeWatch();

    // True when such a node changed since the last call, or when nothing is watched.
    bool changedSinceLastLook();
    bool isWatching() const { return mFd >= 0; }

private:
    juce::String mPrefix;
    int mFd = -1;

    JUCE_DECLARE_NON_COPYABLE (DeviceNodeWatch)
};

// When a device listing may be answered from the last one: while no device
// node changed, for a while; a change first has to settle (the kernel fills in
// a new device's texts and rights just after its node appears).
class ListingCache
{
public:
    static constexpr juce::int64 maxAgeMs = 10000;
    static constexpr juce::int64 settleMs = 3000;

    void nodesChanged (juce::int64 nowMs) { mChangedMs = nowMs; }
    void listed (juce::int64 nowMs)
    {
        mListedMs = nowMs;
        mHaveListing = true;
    }
    bool usable (juce::int64 nowMs) const
    {
        return mHaveListing && nowMs - mListedMs < maxAgeMs && mListedMs - mChangedMs > settleMs;
    }

private:
    bool mHaveListing = false;
    juce::int64 mListedMs = 0;
    juce::int64 mChangedMs = std::numeric_limits<juce::int64>::min() / 2;
};
