#pragma once

#include <juce_core/juce_core.h>

namespace rx310test
{
// Collects every log line written while it exists (from any thread).
class LogCapture : public juce::Logger
{
public:
    LogCapture();
    ~LogCapture() override;

    juce::StringArray lines() const;
    int count (const juce::String& line) const;
    bool contains (const juce::String& line) const { return count (line) > 0; }
    void clear();

private:
    void logMessage (const juce::String& message) override;

    juce::Logger* mPrevious = nullptr;
    juce::CriticalSection mLock;
    juce::StringArray mLines;
};
} // namespace rx310test
