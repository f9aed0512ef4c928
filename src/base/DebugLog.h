#pragma once

#include <juce_core/juce_core.h>

// printf-style log lines into the program's log (the file logger once the
// controller has installed it); nothing goes to the standard streams. Safe
// from any thread. Every line is written with its control characters escaped
// (a line feed as "\n", others as "\xNN"), so a name from the device or the
// service can never forge a line.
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

    // One line, no formatting (control characters escaped).
    void logText (const juce::String& text) const;

    // The text as it is written to the log.
    static juce::String escapeControlCharacters (const juce::String& text);

    // Puts a logger in place of the current one (nullptr: none) and gives the
    // one it replaced. Threads may be logging meanwhile: the swap and every
    // line written take the same lock, so a line goes wholly to one or the other.
    static juce::Logger* installLogger (juce::Logger* logger);

    double mStartTime = 0.0;
    double mStopTime = 0.0;
};

extern DebugLog gDebugLog;
