// Backup and restore of every preset through the preset manager page against
// a simulated device that answers at once, beside the handshake-limited
// ideal: the same requests and the pauses the transfers need, in a plain loop
// without the page. Also the CPU an idle page costs.
// Run: xvfb-run -a build/bench_presetmgr

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "controller/MainTraitement.h"
#include "devicelink/LinkThreads.h"
#include "devicelink/USBThread.h"
#include "devicelink/USBThreadR.h"
#include "managers/presets/PresetManagerPage.h"
#include "managers/presets/PresetPrompts.h"
#include "presets/CurrentPreset.h"
#include "presets/RXPresetTransfer.h"
#include "support/LinkTestSupport.h"
#include "support/TestEnvironment.h"

#include <ctime>

namespace
{
// Answers every question at once and ignores every notice, so a queue of a hundred or more presets
// runs to its end with nobody there to click.
class YesPrompts : public PresetPrompts
{
public:
    bool askYesNo (const juce::String&, const juce::String&) override { return true; }
    void refuse (const juce::String&, const juce::String&) override {}
    ReplaceAnswer askReplace (const juce::File&) override { return { 1, {} }; }
    juce::String askSlotName (const juce::String&, int) override { return "Bench"; }
    void tell (const juce::String&, const juce::String&) override {}
    void showWelcome (std::function<void (bool)>) override {}
    void closeWelcome() override {}
};

// One linked simulated device with its own temporary preset folder.
// MainTraitement::createInstance() must have run first, because the constructor dereferences the
// instance. A constructor cannot report failure by return value, so callers test ok before they
// use the link.
struct Bench
{
    explicit Bench (bool isLumo)
        : lumo (isLumo), link (isLumo ? rx310test::SimulatedDevice::lumo() : rx310test::SimulatedDevice::rx310())
    {
        auto& c = *MainTraitement::getInstance();
        folder = rx310test::makeUniqueTemporaryFolder ("bench-presets");
        c.setPresetFolder (folder);
        c.setShowWelcomePresetManager (false);
        link.device().useDistinctPresets();
        link.start();
        ok = link.waitLinked();
        // Serves both as the number of rows or slots to walk and as the divisor of the per-preset
        // figures.
        slots = isLumo ? 128 : 100;
    }
    ~Bench() { folder.deleteRecursively(); }

    // Yields instead of sleeping, so the wait adds little to the measured time. Returns false once
    // timeoutMs has passed. The caller must clear the flag before sending its request, or a true
    // left from the previous slot ends the wait at once.
    static bool waitFlag (std::atomic<bool>& flag, int timeoutMs = 5000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
        while (! flag.load())
        {
            if (juce::Time::getMillisecondCounter() > end)
                return false;
            juce::Thread::yield();
        }
        return true;
    }

    bool lumo;
    rx310test::SimulatedLink link;
    juce::File folder;
    bool ok = false;
    int slots = 0;
};

std::unique_ptr<PresetManagerPage> makePage (bool lumo)
{
    auto prompts = std::make_shared<YesPrompts>();
    if (lumo)
        return std::make_unique<LumoPresetManager> (prompts);
    return std::make_unique<RXPresetManager> (prompts);
}

// Pumps the message loop until the queue stops, for at most 120 s. A queue that has not started
// yet also counts as stopped, so it must be running before this is called.
bool runQueue (PresetManagerPage& page)
{
    return rx310test::pumpUntil ([&] { return ! page.queueState().isRunning(); }, 120000);
}

void BM_PageBackupAndRestore (benchmark::State& state)
{
    MainTraitement::createInstance();
    const bool lumo = state.range (0) == 1;
    Bench b (lumo);
    if (! b.ok)
        return state.SkipWithError ("no link");
    auto page = makePage (lumo);
    double backupMs = 0, restoreMs = 0;
    for (auto _ : state)
    {
        auto* list = page->getDeviceList();
        list->deselectAllRows();
        // The range includes its last row: 128 slots select rows 0 to 127.
        list->selectRangeOfRows (0, b.slots - 1);
        const auto folder = b.folder.getChildFile ("Backup");
        // Emptied before the clock starts, so each round backs up into an empty folder and
        // restores only its own files.
        folder.deleteRecursively();
        folder.createDirectory();
        auto start = juce::Time::getMillisecondCounterHiRes();
        page->dropDeviceRowsOnTree (folder);
        runQueue (*page);
        backupMs += juce::Time::getMillisecondCounterHiRes() - start;

        page->useSelection ({ folder });
        // A drop on the first row, written straight into the list's fields in place of a mouse
        // gesture.
        list->mTargetRow = 0;
        list->mMovedWithin = false;
        list->mInsertMode = false;
        list->mDropped = true;
        start = juce::Time::getMillisecondCounterHiRes();
        // The queue starts only while the message loop runs. Without this wait runQueue would find
        // it idle and return at once, leaving a restore time near zero. The wait is part of the
        // restore figure.
        rx310test::pumpUntil ([&] { return page->queueState().isRunning(); }, 2000);
        runQueue (*page);
        restoreMs += juce::Time::getMillisecondCounterHiRes() - start;
    }
    // Presets moved in all rounds: one round on a Lumo gives 128, so 6400 ms in total would read
    // as 50 ms per preset.
    const double n = (double) state.iterations() * b.slots;
    state.counters["backup_ms_per_preset"] = backupMs / n;
    state.counters["restore_ms_per_preset"] = restoreMs / n;
}
BENCHMARK (BM_PageBackupAndRestore)->Arg (1)->Arg (0)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();

// The same device traffic in a loop: one request, its report, the file.
void BM_IdealBackupAndRestore (benchmark::State& state)
{
    MainTraitement::createInstance();
    const bool lumo = state.range (0) == 1;
    Bench b (lumo);
    if (! b.ok)
        return state.SkipWithError ("no link");
    auto* sender = linkthreads::getSendThread (false);
    auto* receiver = linkthreads::currentReceiveThread();
    double backupMs = 0, restoreMs = 0;
    for (auto _ : state)
    {
        auto start = juce::Time::getMillisecondCounterHiRes();
        juce::Array<juce::File> files;
        for (int slot = 0; slot < b.slots; ++slot)
        {
            // Cleared before the request goes out: the device answers at once, and clearing
            // afterwards could wipe out its answer and cost the full timeout.
            receiver->mPresetReceived = false;
            sender->queueMessage ({ MsgRequestPreset, (uint8_t) slot });
            Bench::waitFlag (receiver->mPresetReceived);
            const auto file = b.folder.getChildFile ("ideal " + juce::String (slot) + ".brp");
            if (lumo)
                saveLumoPresetFile (file, true);
            else
                saveRXPresetFile (file, true);
            // Added in slot order, so the restore loop can use the slot as index.
            files.add (file);
        }
        backupMs += juce::Time::getMillisecondCounterHiRes() - start;

        start = juce::Time::getMillisecondCounterHiRes();
        for (int slot = 0; slot < b.slots; ++slot)
        {
            receiver->mOperationDone = false;
            if (lumo)
            {
                CurrentPreset preset;
                loadLumoPresetFile (files[slot], preset);
                sendCurrentPresetToDevice (preset, slot);
                Bench::waitFlag (receiver->mOperationDone);
            }
            else
            {
                // The slot goes in with the file, with no separate send call as for the Lumo. The
                // two fixed pauses put a floor of 120 ms under each preset, or 12 s over 100
                // slots.
                readRXPresetFile (files[slot], slot);
                juce::Thread::sleep (20);
                Bench::waitFlag (receiver->mOperationDone);
                juce::Thread::sleep (100);
            }
        }
        restoreMs += juce::Time::getMillisecondCounterHiRes() - start;
    }
    const double n = (double) state.iterations() * b.slots;
    state.counters["backup_ms_per_preset"] = backupMs / n;
    state.counters["restore_ms_per_preset"] = restoreMs / n;
}
BENCHMARK (BM_IdealBackupAndRestore)->Arg (1)->Arg (0)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();

// CPU time of the process over wall time, with an idle page (arg 1) and
// without one (arg 0): the difference is what the page costs.
void BM_IdlePageCpu (benchmark::State& state)
{
    MainTraitement::createInstance();
    MainTraitement::getInstance()->setShowWelcomePresetManager (false);
    // With arg 0 the pointer stays null and the same loop measures the program alone.
    auto page = state.range (0) == 1 ? makePage (true) : nullptr;
    double share = 0;
    for (auto _ : state)
    {
        // Counts the CPU time of all threads in the process, so the share can exceed 100 percent
        // of wall time.
        const auto cpu0 = std::clock();
        const auto t0 = juce::Time::getMillisecondCounterHiRes();
        rx310test::pumpFor (5000);
        const double cpuMs = 1000.0 * (double) (std::clock() - cpu0) / CLOCKS_PER_SEC;
        // Divides by the time measured, as the pump may overrun its 5000 ms. For example, 50 ms of
        // CPU over 5000 ms adds 0.01, reported as 1 percent.
        share += cpuMs / (juce::Time::getMillisecondCounterHiRes() - t0);
    }
    state.counters["cpu_percent"] = 100.0 * share / (double) state.iterations();
}
BENCHMARK (BM_IdlePageCpu)->Arg (0)->Arg (1)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
} // namespace
