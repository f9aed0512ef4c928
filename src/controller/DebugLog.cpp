#include "controller/DebugLog.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

DebugLog gDebugLog;

namespace
{
// Lines go to the program's log only: before a logger is installed (and after
// it is removed) they are dropped, where juce::Logger would print them on the
// standard error stream.
void writeToProgramLog (const juce::String& line)
{
    if (juce::Logger::getCurrentLogger() != nullptr)
        juce::Logger::writeToLog (line);
}
} // namespace

void DebugLog::logMessage (const char* format, ...) const
{
    if (format == nullptr)
        return;

    va_list args;
    va_start (args, format);
    va_list measure;
    va_copy (measure, args);
    const int length = std::vsnprintf (nullptr, 0, format, measure);
    va_end (measure);

    if (length >= 0)
    {
        std::vector<char> buffer ((size_t) length + 1);
        std::vsnprintf (buffer.data(), buffer.size(), format, args);
        writeToProgramLog (juce::String::fromUTF8 (buffer.data(), length));
    }
    va_end (args);
}

void DebugLog::logText (const juce::String& text) const
{
    writeToProgramLog (text);
}
