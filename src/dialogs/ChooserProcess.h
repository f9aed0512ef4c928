#pragma once

#include <vector>

// The desktop's chooser runs as an outside program, a child of this process.
// JUCE kills one that is ended early but never waits for it, so it would stay
// in the process table as a defunct entry until the program ends: the runner
// finds the child it started and waits for it.
namespace chooserprocess
{
// This process's children that run a desktop chooser (zenity, kdialog), by id.
std::vector<int> list();
// The one of list() that is not in `before`; 0 when there is none.
int startedSince (const std::vector<int>& before);
// Takes the exit of a chooser that was killed: waits for its end at most
// boundMs, then, if it still runs, looks again later a bounded number of times.
void reap (int pid, int boundMs);
} // namespace chooserprocess
