#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace juce
{
class Button;
}

namespace rx310test
{
// Points XDG_DATA_HOME and XDG_CONFIG_HOME at a fresh temporary folder for the
// whole test run (removed at exit).
void useTemporaryHome();

// Makes the X atoms a window manager would have made (tests run on a bare Xvfb).
void prepareDisplayWithoutWindowManager();

// Creates a new, empty folder in the temp directory that no other process can get too.
juce::File makeUniqueTemporaryFolder (const juce::String& prefix);

// The temporary home of this run.
juce::File temporaryHome();

// A wait's bound as the build runs it: stretched in the sanitizer builds, which
// run the same code several times slower. A wait that holds returns as early.
int waitBound (int timeoutMs);

// Runs the message loop until pred() holds or waitBound (timeoutMs) passes; true
// when it held. The bounds of the waits in tests/support are generous: a wait that
// holds returns at once, and a busy 2-core machine is many times slower.
bool pumpUntil (const std::function<bool()>& pred, int timeoutMs = 10000);

// Waits until pred() holds or waitBound (timeoutMs) passes, without running
// the message loop, so nothing posted for later runs meanwhile; true when it held.
bool waitOffTheLoop (const std::function<bool()>& pred, int timeoutMs = 5000);

// Runs the message loop for ms milliseconds.
void pumpFor (int ms);

// Runs the message loop until every message posted before the call has been
// handled (the queue is first in, first out); false if that took over timeoutMs.
bool runPosted (int timeoutMs = 10000);

// Clicks as a user's click arrives (a posted message) and returns once it was
// handled, however busy the machine.
bool clickAndWait (juce::Button& button);
} // namespace rx310test
