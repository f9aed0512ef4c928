#pragma once

#include <juce_core/juce_core.h>

// Fuzz inputs make the readers log on every run: keep that out of the output.
inline void silenceLog()
{
    struct QuietLogger : juce::Logger
    {
        void logMessage (const juce::String&) override {}
    };
    static QuietLogger quiet;
    juce::Logger::setCurrentLogger (&quiet);
}
