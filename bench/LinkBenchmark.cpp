// Parameter path from sendParameter on the message thread to the simulated
// device receiving its report, and the send thread's CPU use while linked and
// idle. Run: xvfb-run -a build/bench_devicelink

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "controller/MainTraitement.h"
#include "devicelink/LinkThreads.h"
#include "devicelink/USBThread.h"
#include "support/LinkTestSupport.h"
#include "support/TestEnvironment.h"

#include <algorithm>
#include <thread>
#include <unistd.h>

namespace
{
double ticksToMicroseconds (juce::int64 ticks)
{
    return 1.0e6 * (double) ticks / (double) juce::Time::getHighResolutionTicksPerSecond();
}

// CPU time (s) of this process's thread with the given name, from /proc.
double threadCpuSeconds (const juce::String& name)
{
    for (const auto& entry :
         juce::RangedDirectoryIterator (juce::File ("/proc/self/task"), false, "*", juce::File::findDirectories))
    {
        auto dir = entry.getFile();
        if (dir.getChildFile ("comm").loadFileAsString().trim() != name)
            continue;
        auto stat = dir.getChildFile ("stat").loadFileAsString();
        auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false), " ", "");
        fields.removeEmptyStrings();
        // After the name: state is field 3, utime 14 and stime 15 (1-based over the whole line).
        const double ticks = fields[11].getDoubleValue() + fields[12].getDoubleValue();
        return ticks / (double) sysconf (_SC_CLK_TCK);
    }
    return -1.0;
}

void BM_ParameterPath (benchmark::State& state)
{
    MainTraitement::createInstance();
    rx310test::SimulatedLink link (rx310test::SimulatedDevice::rx310(), rx310test::SimulatedLink::ReceiveSide::standIn);
    std::atomic<int> received { 0 };
    std::atomic<juce::int64> receivedAt { 0 };
    link.device().setReportObserver (
        [&] (const USBReport& r)
        {
            if (r[0] == ReportParameter && r[1] == 3)
            {
                receivedAt = juce::Time::getHighResolutionTicks();
                ++received;
            }
        });
    link.start();
    if (! link.waitLinked())
    {
        state.SkipWithError ("the link did not come up");
        return;
    }
    juce::Thread::sleep (200);
    auto* sender = linkthreads::getSendThread();

    const int changes = (int) state.range (0);
    // Changes come at random moments relative to the 1 ms pass, as a hand on a knob does.
    juce::Random random (310);
    std::vector<double> latencies;
    latencies.reserve ((size_t) changes);
    for (auto _ : state)
    {
        for (int i = 0; i < changes; ++i)
        {
            std::this_thread::sleep_for (std::chrono::microseconds (random.nextInt (1500)));
            const int before = received.load();
            const auto start = juce::Time::getHighResolutionTicks();
            sender->sendParameter (3, 10 + (i % 2) * 10);
            const auto deadline = juce::Time::getMillisecondCounter() + 1000;
            while (received.load() == before && juce::Time::getMillisecondCounter() < deadline)
                std::this_thread::yield();
            if (received.load() != before)
                latencies.push_back (ticksToMicroseconds (receivedAt.load() - start));
        }
    }
    std::sort (latencies.begin(), latencies.end());
    auto percentile = [&] (double p)
    { return latencies.empty() ? -1.0 : latencies[(size_t) (p * (double) (latencies.size() - 1))]; };
    state.counters["changes"] = (double) latencies.size();
    state.counters["p50_us"] = percentile (0.50);
    state.counters["p99_us"] = percentile (0.99);
    state.counters["max_us"] = latencies.empty() ? -1.0 : latencies.back();

    // Linked and idle: the send thread's own CPU time over a few seconds.
    const double seconds = 5.0;
    const double cpuBefore = threadCpuSeconds ("USB Thread");
    juce::Thread::sleep ((int) (seconds * 1000));
    const double cpuAfter = threadCpuSeconds ("USB Thread");
    state.counters["idle_cpu_percent"] = cpuBefore < 0 ? -1.0 : 100.0 * (cpuAfter - cpuBefore) / seconds;

    link.device().setReportObserver (nullptr);
}
BENCHMARK (BM_ParameterPath)->Arg (10000)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
} // namespace
