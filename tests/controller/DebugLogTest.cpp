/*
 * Verifies that debug log lines reach the installed logger and leave stdout and stderr empty, with
 * or without a logger. The helper points both descriptors at a temporary file while the body runs,
 * then restores them and returns the text.
 */
#include <gtest/gtest.h>

#include "controller/DebugLog.h"
#include "support/LogCapture.h"

#include <cstdio>
#include <unistd.h>

using namespace rx310test;

namespace
{
// Everything the process writes to its standard output and error streams while
// the body runs.
template <typename Body>
std::string standardStreamsDuring (Body body)
{
    // Text buffered earlier would otherwise be flushed into the sink and counted as the body's.
    std::fflush (stdout);
    std::fflush (stderr);
    auto* sink = std::tmpfile();
    const int savedOut = dup (STDOUT_FILENO), savedErr = dup (STDERR_FILENO);
    dup2 (fileno (sink), STDOUT_FILENO);
    dup2 (fileno (sink), STDERR_FILENO);
    body();
    // Flushed before the descriptors are restored, or buffered output would escape the capture.
    std::fflush (stdout);
    std::fflush (stderr);
    dup2 (savedOut, STDOUT_FILENO);
    dup2 (savedErr, STDERR_FILENO);
    close (savedOut);
    close (savedErr);
    std::string text;
    std::rewind (sink);
    // An int keeps EOF distinct from a 0xFF byte.
    for (int c; (c = std::fgetc (sink)) != EOF;)
        text += (char) c;
    std::fclose (sink);
    return text;
}

TEST (DebugLogOutput, LinesGoToTheProgramLogAndNeverToTheStandardStreams)
{
    auto* previous = juce::Logger::getCurrentLogger();
    juce::Logger::setCurrentLogger (nullptr);
    const auto withoutLogger = standardStreamsDuring ([] {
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
} // namespace
