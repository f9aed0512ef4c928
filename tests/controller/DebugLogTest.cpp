#include <gtest/gtest.h>

#include "controller/DebugLog.h"
#include "support/LogCapture.h"

namespace
{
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
        { juce::String::fromUTF8 ("Caf\xc3\xa9 \xe2\x80\x94 ok"), juce::String::fromUTF8 ("Caf\xc3\xa9 \xe2\x80\x94 ok") },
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
