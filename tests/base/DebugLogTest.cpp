/*
 * Tests where the debug log writes and how it escapes text. A helper points the process's standard
 * output and error at a temporary file while a callable runs and returns what arrived there. The
 * first test uses it without a JUCE logger and then with a capture in place; the second logs
 * control characters through both logging calls.
 */
#include <gtest/gtest.h>

#include "base/DebugLog.h"
#include "support/LogCapture.h"

#include <cstdio>
#include <unistd.h>

using namespace rx310test;

namespace
{
// Everything the process writes to its standard output and error streams while
// the body runs.
template <typename Body> std::string standardStreamsDuring (Body body)
{
    // Pushes out what stdio already holds, so it is not counted as the body's output.
    std::fflush (stdout);
    std::fflush (stderr);
    auto* sink = std::tmpfile();
    const int savedOut = dup (STDOUT_FILENO), savedErr = dup (STDERR_FILENO);
    // Both streams share the sink's one file offset, so their texts follow one another instead of
    // overlapping.
    dup2 (fileno (sink), STDOUT_FILENO);
    dup2 (fileno (sink), STDERR_FILENO);
    body();
    // Has to come before the switch back, or text still buffered would reach the real streams and
    // be missed.
    std::fflush (stdout);
    std::fflush (stderr);
    dup2 (savedOut, STDOUT_FILENO);
    dup2 (savedErr, STDERR_FILENO);
    close (savedOut);
    close (savedErr);
    std::string text;
    std::rewind (sink);
    for (int c; (c = std::fgetc (sink)) != EOF;)
        text += (char) c;
    std::fclose (sink);
    return text;
}

TEST (DebugLogOutput, LinesGoToTheProgramLogAndNeverToTheStandardStreams)
{
    auto* previous = juce::Logger::getCurrentLogger();
    // Without a logger, JUCE's own writeToLog falls back to standard error on Linux; the empty
    // result shows this log does not.
    juce::Logger::setCurrentLogger (nullptr);
    const auto withoutLogger = standardStreamsDuring (
        []
        {
            gDebugLog.logMessage ("Err %d before the log exists", 412);
            gDebugLog.logText ("plain line");
        });
    juce::Logger::setCurrentLogger (previous);
    EXPECT_EQ (withoutLogger, "");

    LogCapture capture;
    const auto withLogger = standardStreamsDuring ([] { gDebugLog.logMessage ("Err %d in the log", 412); });
    EXPECT_EQ (withLogger, "");
    EXPECT_TRUE (capture.contains ("Err 412 in the log"));
}

// Outside text (a device or preset name, a service reply) cannot forge a log
// line, whichever way it is logged.
TEST (DebugLog, ControlCharactersInOutsideTextAreEscaped)
{
    const std::pair<juce::String, juce::String> cases[] = {
        { "Clean Amp", "Clean Amp" },
        { "Evil\n12:00:00 Device lost", "Evil\\n12:00:00 Device lost" },
        { "a\rb\tc", "a\\rb\\tc" },
        { juce::String ("bell") + juce::String::charToString (7) + "esc" + juce::String::charToString (0x1b),
          "bell\\x07esc\\x1b" },
        { juce::String::fromUTF8 ("Caf\xc3\xa9 \xe2\x80\x94 ok"),
          juce::String::fromUTF8 ("Caf\xc3\xa9 \xe2\x80\x94 ok") },
        { juce::String ("c1") + juce::String::charToString (0x85), "c1\\x85" },
    };
    for (const auto& [text, written] : cases)
    {
        rx310test::LogCapture log;
        gDebugLog.logText ("Name: " + text);
        gDebugLog.logMessage ("Name: %s", text.toRawUTF8());
        const auto line = "Name: " + written;
        EXPECT_EQ (log.lines(), juce::StringArray (line, line)) << text;
    }
}
} // namespace
