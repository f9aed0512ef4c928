#include "IdleCost.h"

#include <benchmark/benchmark.h>

#include "app/MainComponent.h"
#include "app/RemoteWindow.h"
#include "controller/MainTraitement.h"
#include "devicelink/LinkThreads.h"
#include "editors/lumo/LumoArcadeComponent.h"
#include "editors/lumo/LumoComponent.h"
#include "support/SimulatedDevice.h"
#include "support/TestEnvironment.h"
#include "ui/Navigator.h"

// Whole-process CPU of the main window showing the simulation page (or the
// arcade page, BM_LumoArcadeIdle), linked
// to a simulated Lumo: silent (arg 0) or sending a setup report every 50 ms
// (arg 50). Reported as percent of one core over the measured period, with
// the message loop blocking between messages as the program's does. Run one
// case per process (--benchmark_filter=BM_LumoPageIdle/0 or /50): the link is
// not brought up a second time in one process. LUMO_BENCH_NO_TICK=1 stops the
// page's timer, to tell the page's share from the rest of the program's.
namespace
{
template <class Page> void pageIdle (benchmark::State& state)
{
    constexpr bool arcade = std::is_same_v<Page, LumoArcadeComponent>;
    const int periodMs = (int) state.range (0);
    const int seconds = (int) state.range (1);
    rx310test::prepareDisplayWithoutWindowManager();
    for (auto _ : state)
    {
        rx310test::ScopedSimulatedPlatform platform;
        auto device = std::make_shared<rx310test::SimulatedDevice> (rx310test::SimulatedDevice::lumo ("IDLE0001", 3));
        device->setCurrentValue (34, arcade ? 1 : 0); // the preset's kind keeps its page
        platform->add (device);
        MainTraitement::createInstance();
        auto& c = *MainTraitement::getInstance();
        c.setUpdateAlert (false);
        c.setGuiSize (0.75f);
        c.start();
        auto window = std::make_unique<RemoteWindow>();
        auto* main = window->mMainComponent;
        rx310test::pumpUntil ([&] { return dynamic_cast<Page*> (main->getCurrentPage()) != nullptr; }, 20000);
        rx310test::pumpFor (3000); // let start-up traffic settle
        if (dynamic_cast<Page*> (main->getCurrentPage()) == nullptr)
            main->setView (arcade ? ViewArcade : ViewEditor);
        // For comparison: the same page without its tick.
        if (std::getenv ("LUMO_BENCH_NO_TICK") != nullptr)
            if (auto* page = dynamic_cast<Page*> (main->getCurrentPage()))
                page->stopTimer();
        if (periodMs > 0)
            device->setLevels (120, 80, 0, 0, 0, periodMs);

        const double cpu0 = idlecost::processCpuSeconds();
        const auto t0 = juce::Time::getMillisecondCounterHiRes();
        idlecost::runMessageLoopFor ((double) seconds);
        const double wall = (juce::Time::getMillisecondCounterHiRes() - t0) / 1000.0;
        state.counters["cpu_percent"] = 100.0 * (idlecost::processCpuSeconds() - cpu0) / wall;
        state.counters["page_shown"] = dynamic_cast<Page*> (main->getCurrentPage()) != nullptr ? 1 : 0;

        window.reset();
        MainTraitement::deleteInstance();
        linkthreads::shutdown();
        // Closing the window marks the program as quitting; the next round starts afresh.
        gApplicationQuitting = false;
    }
}

void BM_LumoPageIdle (benchmark::State& state)
{
    pageIdle<LumoComponent> (state);
}

void BM_LumoArcadeIdle (benchmark::State& state)
{
    pageIdle<LumoArcadeComponent> (state);
}
} // namespace

BENCHMARK (BM_LumoPageIdle)
    ->Args ({ 0, 30 })
    ->Args ({ 50, 30 })
    ->Iterations (1)
    ->Unit (benchmark::kSecond)
    ->UseRealTime();
BENCHMARK (BM_LumoArcadeIdle)
    ->Args ({ 0, 30 })
    ->Args ({ 50, 30 })
    ->Iterations (1)
    ->Unit (benchmark::kSecond)
    ->UseRealTime();
