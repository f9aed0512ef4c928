// Block transfers through the running send thread against a simulated device
// that answers at once (frames per second, against the one-frame-per-ready
// ceiling of about 1000 per second that the 1 ms send pass sets), and the
// import of a 96 kHz stereo WAV file. Run: xvfb-run -a build/bench_transfer

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "controller/MainTraitement.h"
#include "devicelink/LinkThreads.h"
#include "devicelink/USBThread.h"
#include "support/ImpulseFixtures.h"
#include "support/LinkTestSupport.h"
#include "support/TestEnvironment.h"

namespace
{
// Shared body of both cabinet benchmarks. The image is built and the link brought up before the
// loop, so neither is timed. Each pass measures from sendMemoryBlock until the simulated device
// records a finished transfer.
void transfer (benchmark::State& state, rx310test::SimulatedDevice::Config config)
{
    MainTraitement::createInstance();
    auto decoded = rx310test::makeDecodedPackage ("Bench");
    juce::MemoryBlock image;
    if (isLumoFamily (config.type))
        MainTraitement::buildLumoCabinetSlotImage (decoded, image);
    else
    {
        image = decoded;
        MainTraitement::refreshRXCabinetSums (image);
    }

    rx310test::SimulatedLink link (config);
    link.start();
    if (! link.waitLinked())
    {
        // The return matters: the counters below would otherwise divide zero by zero and read
        // back() from a list that may be empty.
        state.SkipWithError ("the link did not come up");
        return;
    }
    auto* sender = linkthreads::getSendThread();
    double frames = 0.0, seconds = 0.0;
    for (auto _ : state)
    {
        // The count tells this pass's record from the previous one, which is already complete.
        // With 1 record before, the wait lasts until the size is no longer 1 and the newest record
        // is complete. The size is tested first, so back() is not called on a list that is still
        // empty.
        const auto before = link.device().transfers().size();
        const auto start = juce::Time::getMillisecondCounterHiRes();
        sender->sendMemoryBlock (5, image, 0, 1, "Bench");
        while (link.device().transfers().size() == before || ! link.device().transfers().back().complete)
            juce::Thread::sleep (1);
        seconds += (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
        frames += link.device().transfers().back().frames;
        // The device can hold the whole block before the sender has finished its own side. The
        // next send waits for that, outside the seconds summed above.
        while (sender->transfer().isBusy())
            juce::Thread::sleep (1);
    }
    // Total frames over total seconds, not a mean of rates: 300 frames in 0.5 s and 300 in 1.5 s
    // give 300 per second, not 400.
    state.counters["frames_per_s"] = frames / seconds;
    state.counters["frames"] = frames / (double) state.iterations();
    state.counters["ok"] = link.device().transfers().back().error.isEmpty() ? 1 : 0;
}

void BM_LumoSlotCabinetPaced (benchmark::State& state)
{
    transfer (state, rx310test::SimulatedDevice::lumo());
}
// Real time, because this thread mostly sleeps while others do the transfer.
BENCHMARK (BM_LumoSlotCabinetPaced)->Iterations (2)->Unit (benchmark::kMillisecond)->UseRealTime();

void BM_RXSlotCabinetBurst (benchmark::State& state)
{
    transfer (state, rx310test::SimulatedDevice::rx310());
}
BENCHMARK (BM_RXSlotCabinetBurst)->Iterations (3)->Unit (benchmark::kMillisecond)->UseRealTime();

void BM_ImportStereo96kWav (benchmark::State& state)
{
    MainTraitement::createInstance();
    auto* c = MainTraitement::getInstance();
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("bench-ir.wav");
    // Written once before the loop, so only the import is timed.
    rx310test::writeAudioFile (file, rx310test::decayingTone (96000 / 2, 0.01, 0.0005), 96000.0, 24, 2);
    const bool rx = state.range (0) == 1;
    for (auto _ : state)
    {
        juce::MemoryBlock image;
        benchmark::DoNotOptimize (c->buildUserImpulseImage (rx, file.getFullPathName(), "Bench", image));
    }
    file.deleteFile();
}
// Arg 1: RX image (96 kHz, no conversion); 0: Lumo image (converted to 48 kHz).
BENCHMARK (BM_ImportStereo96kWav)->Arg (1)->Arg (0)->Unit (benchmark::kMillisecond);
} // namespace
