// Idle cost of the program's window with the RX-310 editor open and linked to
// an idle simulated RX-310: 5 s to settle, then 30 s measured. CPU time of the
// process and of its message thread per second of wall time, with short
// names and with a 20-character cabinet name scrolling in a channel label.
// Run: xvfb-run -a build/bench_rxeditor_idle

#include "IdleCost.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "app/MainComponent.h"
#include "app/RemoteWindow.h"
#include "base/KSActionBroadcaster.h"
#include "controller/MainTraitement.h"
#include "devicelink/LinkThreads.h"
#include "editors/rx310/RXComponent.h"
#include "support/SimulatedDevice.h"
#include "support/TestEnvironment.h"
#include "ui/Navigator.h"

#include <ctime>

namespace
{
constexpr int kSettleMs = 5000;
constexpr int kMeasureMs = 30000;

// The message loop runs on this thread.
double messageThreadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return (double) t.tv_sec + t.tv_nsec * 1e-9;
}

void BM_RXEditorIdle (benchmark::State& state)
{
    const bool longName = state.range (0) != 0;
    rx310test::prepareDisplayWithoutWindowManager();
    for (auto _ : state)
    {
        rx310test::ScopedSimulatedPlatform platform;
        auto device = std::make_shared<rx310test::SimulatedDevice> (rx310test::SimulatedDevice::rx310 ("IDLE310"));
        std::vector<int> sound (39, 0);
        for (auto [n, v] :
             std::initializer_list<std::pair<int, int>> { { 0, 1 }, { 1, 1 }, { 7, 1 }, { 8, 2 }, { 17, 1 } })
            sound[(size_t) n] = v;
        device->setCurrentSound (0, sound);
        device->setCurrentSound (1, sound);
        device->setCabinetSlot (2, longName ? "Twenty Character Cab" : "Oak 212",
                                rx310test::SimulatedDevice::defaultCabinetFields (2));
        platform->add (device);
        const auto window = idlecost::programWindow();
        auto* main = dynamic_cast<RemoteWindow&> (*window).mMainComponent;
        const bool open = rx310test::pumpUntil (
            [&] { return dynamic_cast<RXComponent*> (main->getCurrentPage()) != nullptr; }, 20000);
        if (! open)
        {
            state.SkipWithError ("the editor did not open");
            break;
        }
        rx310test::pumpFor (kSettleMs);
        const double process0 = idlecost::processCpuSeconds(), message0 = messageThreadCpuSeconds();
        const auto wall0 = juce::Time::getMillisecondCounterHiRes();
        idlecost::runMessageLoopFor (kMeasureMs / 1000.0);
        const double wall = (juce::Time::getMillisecondCounterHiRes() - wall0) / 1000.0;
        state.counters["process_cpu_pct"] = 100.0 * (idlecost::processCpuSeconds() - process0) / wall;
        state.counters["message_thread_cpu_pct"] = 100.0 * (messageThreadCpuSeconds() - message0) / wall;
    }
}
BENCHMARK (BM_RXEditorIdle)->Arg (0)->Arg (1)->Iterations (1)->Unit (benchmark::kSecond);
} // namespace
