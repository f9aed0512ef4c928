#pragma once

#include <algorithm>

// How long the send thread rests before it opens the device again after a link
// that ended on a failed write: the usual short pause first, doubling up to a
// second while writes keep failing, so a device that refuses every report is
// not opened ten times a second; back to the short pause once a write goes
// through. A run of failures is noted when it starts and, with its count, when
// it ends. Send thread only.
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
