#pragma once

// What the program costs while it sits open and nothing happens, measured from
// the process's own CPU time (every thread: link threads, timers, message
// loop). A scenario brings the program into one idle state (a device linked, a
// page open, ...) and keeps it there while its guard lives; the benchmark then
// lets the message loop run and reports the share of one core used.
//
// Adding a scenario (for example a page):
//   IDLE_COST_SCENARIO (RXLinkedEditorPage, [] { return std::make_shared<MyPageGuard>(); });
// The guard's constructor sets the state up (it may pump the message loop until
// the state is reached), its destructor takes it down.

#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace idlecost
{
// Seconds of idle time each scenario is measured over.
constexpr double measuredSeconds = 10.0;

using Setup = std::function<std::shared_ptr<void>()>;

// CPU time (user and system) of the whole process so far, in seconds.
double processCpuSeconds();

// Voluntary context switches so far (each one a sleep and a later wake): of
// the calling thread, and of every thread of the process.
struct Wakes
{
    double thread = 0.0, process = 0.0;
};
Wakes wakesSoFar();

// Runs the message loop the way the application does (blocking between
// messages) for the given time. runDispatchLoopUntil would poll every
// millisecond and measure itself rather than the program.
void runMessageLoopFor (double seconds);

// Runs the message loop for the given time and returns the percentage of one
// core the process used meanwhile.
double idleCpuPercent (double seconds);

// The body of every idle scenario: set up, measure, report "cpu_percent".
void runScenario (benchmark::State& state, const Setup& setup);

// A simulated RX-310 plugged in, selected by the controller's own timers and
// linked, with its first answers taken in; the guard unplugs it.
std::shared_ptr<void> linkedRXDevice();
// The controller started with nothing plugged in (simulated platform).
std::shared_ptr<void> noDevice();
// The same on the system's own HID layer (hidraw), as the program runs.
std::shared_ptr<void> noDeviceOnSystemHid();

// The controller started as the program starts it (no update alert) and the
// program's main window over it; the guard closes both and the link threads.
std::shared_ptr<juce::Component> programWindow();
} // namespace idlecost

#define IDLE_COST_SCENARIO(name, setup)                                                                                \
    static void BM_Idle_##name (benchmark::State& state)                                                               \
    {                                                                                                                  \
        idlecost::runScenario (state, setup);                                                                          \
    }                                                                                                                  \
    BENCHMARK (BM_Idle_##name)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime()
