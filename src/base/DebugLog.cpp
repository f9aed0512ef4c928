#include "base/DebugLog.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

DebugLog gDebugLog;

namespace
{
// JUCE's current logger is a plain pointer: it is read and replaced only under this lock.
std::recursive_mutex& loggerLock()
{
    static std::recursive_mutex lock;
    return lock;
}

// Lines go to the program's log only: before a logger is installed (and after
// it is removed) they are dropped, where juce::Logger would print them on the
// standard error stream.
void writeToProgramLog (const juce::String& line)
{
    const std::lock_guard<std::recursive_mutex> lock (loggerLock());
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
        writeToProgramLog (escapeControlCharacters (juce::String::fromUTF8 (buffer.data(), length)));
    }
    va_end (args);
}

juce::Logger* DebugLog::installLogger (juce::Logger* logger)
{
    const std::lock_guard<std::recursive_mutex> lock (loggerLock());
    auto* previous = juce::Logger::getCurrentLogger();
    juce::Logger::setCurrentLogger (logger);
    return previous;
}

void DebugLog::logText (const juce::String& text) const
{
    writeToProgramLog (escapeControlCharacters (text));
}

juce::String DebugLog::escapeControlCharacters (const juce::String& text)
{
    const auto isControl = [] (juce::juce_wchar c) { return c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0); };
    bool any = false;
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
        any = any || isControl (*p);
    if (! any)
        return text;

    juce::String out;
    out.preallocateBytes (text.getNumBytesAsUTF8() + 16);
    for (auto p = text.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (! isControl (c))
            out << juce::String::charToString (c);
        else if (c == '\n')
            out << "\\n";
        else if (c == '\r')
            out << "\\r";
        else if (c == '\t')
            out << "\\t";
        else
            out << "\\x" << juce::String::toHexString ((int) c).paddedLeft ('0', 2);
    }
    return out;
}
