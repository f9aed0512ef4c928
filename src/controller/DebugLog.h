#pragma once

#include <juce_core/juce_core.h>

// printf-style log lines into the program's log (the file logger once the
// controller has installed it); nothing goes to the standard streams. Safe
// from any thread.
class DebugLog
{
public:
    DebugLog() = default;

    // The format is always a literal of ours; text from outside goes through logText.
    void logMessage (const char* format, ...) const
#if defined(__GNUC__) || defined(__clang__)
        __attribute__ ((format (printf, 2, 3)))
#endif
        ;

    // One line, written as it is (no formatting).
    void logText (const juce::String& text) const;

    double mStartTime = 0.0;
    double mStopTime = 0.0;
};

extern DebugLog gDebugLog;
