#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <mutex>

// How long the send thread rests before it opens the device again after a link
// that ended on a failed write: the usual short pause first, doubling up to a
// second while writes keep failing, so a device that refuses every report is
// not opened ten times a second; back to the short pause once a write goes
// through.
class ReopenBackoff
{
public:
    static constexpr int shortestMs = 100, longestMs = 1000;

    // A link ended on a failed write: the pause before the next open.
    int failed()
    {
        mPauseMs = mFailures == 0 ? shortestMs : std::min (mPauseMs * 2, longestMs);
        ++mFailures;
        return mPauseMs;
    }

    // A write went through: how many links had failed in a row before it.
    int succeeded()
    {
        const int failures = mFailures;
        mFailures = 0;
        mPauseMs = shortestMs;
        return failures;
    }

    bool failing() const { return mFailures > 0; }

private:
    int mFailures = 0;
    int mPauseMs = shortestMs;
};

// The backoff of the selected device, kept by the program rather than by a
// thread object: while writes fail the supervision replaces the link threads
// every few seconds, and each new object must go on with the pause and the run
// of failures where the last one left them. Every call takes one small lock;
// times are juce::Time::getMillisecondCounter values.
class DeviceReopenBackoff
{
public:
    // A link to the device ended on a failed write: the pause before the next
    // open, which no thread object opens it before.
    int failed (const juce::String& serial, juce::uint32 now)
    {
        std::lock_guard<std::mutex> lock (mLock);
        if (serial != mSerial)
        {
            mBackoff.succeeded();
            mSerial = serial;
        }
        const int pause = mBackoff.failed();
        mOpenAfter = now + (juce::uint32) pause;
        return pause;
    }

    // A write went through, or the run ends with the program: how many links
    // had failed in a row (0 when none had).
    int ended()
    {
        std::lock_guard<std::mutex> lock (mLock);
        mOpenAfter = 0;
        return mBackoff.succeeded();
    }

    // The device is opened: a run of another device's failures ends here (its
    // count, 0 when there was none); the serial's own run goes on.
    int opening (const juce::String& serial)
    {
        std::lock_guard<std::mutex> lock (mLock);
        if (serial == mSerial)
            return 0;
        mSerial = serial;
        mOpenAfter = 0;
        return mBackoff.succeeded();
    }

    bool failing() const
    {
        std::lock_guard<std::mutex> lock (mLock);
        return mBackoff.failing();
    }

    // How long the device must still be left alone (0: it may be opened).
    int msUntilOpen (const juce::String& serial, juce::uint32 now) const
    {
        std::lock_guard<std::mutex> lock (mLock);
        if (serial != mSerial || mOpenAfter == 0 || (juce::int32) (mOpenAfter - now) <= 0)
            return 0;
        return (int) (mOpenAfter - now);
    }

private:
    mutable std::mutex mLock;
    ReopenBackoff mBackoff;
    juce::String mSerial;
    juce::uint32 mOpenAfter = 0; // 0: no pause
};
