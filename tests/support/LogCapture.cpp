#include "support/LogCapture.h"

#include "base/DebugLog.h"

namespace rx310test
{
LogCapture::LogCapture()
{
    // Once every member is in place: threads may write to it at once.
    mPrevious = DebugLog::installLogger (this);
}

LogCapture::~LogCapture()
{
    DebugLog::installLogger (mPrevious);
}

juce::StringArray LogCapture::lines() const
{
    const juce::ScopedLock lock (const_cast<juce::CriticalSection&> (mLock));
    return mLines;
}

int LogCapture::count (const juce::String& line) const
{
    int n = 0;
    for (const auto& l : lines())
        n += (l == line) ? 1 : 0;
    return n;
}

void LogCapture::clear()
{
    const juce::ScopedLock lock (mLock);
    mLines.clear();
}

void LogCapture::logMessage (const juce::String& message)
{
    const juce::ScopedLock lock (mLock);
    mLines.add (message);
}
} // namespace rx310test
