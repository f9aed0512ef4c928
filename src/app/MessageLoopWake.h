#pragma once

// What JUCE's Linux message loop does not see on its own. It sleeps until one
// of its descriptors can be read, which misses two things a window close
// depends on:
// - X events an X request has already read into the client's queue (a
//   window manager's close among them): they wait for the next byte on the
//   connection, which on a quiet screen may never come. A timer hands them to
//   the X handler.
// - A quit posted while a message that ran a nested loop (a blocking dialog)
//   was unwinding: the outer loop looks at the quit flag only after its next
//   event. quitProgram wakes it once more.
// Message thread only.
namespace messageloop
{
void start();
void stop();
// Ends the program: JUCE's quit, and the loop woken to see it.
void quitProgram();
// Hands the X events the client holds to JUCE's handler now, as the timer
// does; askServer first brings in all the server has sent (a focus change
// that a request of the program caused among them).
void handQueuedXEvents (bool askServer);
// How often queued X events are looked for: soon enough for a close or a
// closed menu's repaint, rare enough to add little to an idle program's wakes.
inline constexpr int xQueueCheckMs = 100;
} // namespace messageloop
