// The memory manager's list refreshes over large folders and full tables,
// the tick's overhead per record of a long queue against a device that
// answers at once, and the CPU an idle page costs.
// Run: xvfb-run -a build/bench_memmgr

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "controller/MainTraitement.h"
#include "managers/memory/MemoryManagerFacts.h"
#include "managers/memory/MemoryManagerPage.h"
#include "managers/memory/MemoryPrompts.h"
#include "support/TestEnvironment.h"

#include <ctime>

using namespace memmgr;

namespace
{
class YesPrompts : public MemoryPrompts
{
public:
    bool askYesNo (const juce::String&, const juce::String&) override { return true; }
    void refuse (const juce::String&, const juce::String&) override {}
    RenameAnswer askRename (const juce::String&, const juce::StringArray&, bool) override { return {}; }
    void tell (const juce::String&, const juce::String&) override {}
    void showWelcome (std::function<void (bool)>) override {}
    void closeWelcome() override {}
};

MainTraitement& controllerWithFullTables()
{
    MainTraitement::createInstance();
    auto& c = *MainTraitement::getInstance();
    c.mShowWelcomeMemoryManager = false;
    c.mLaunchMode = 0;
    auto fill = [] (uint8_t* slot, const juce::String& name)
    {
        slot[0] = 1;
        memset (slot + nameOffset, 0, nameBytes);
        memcpy (slot + nameOffset, name.toRawUTF8(), (size_t) name.length());
    };
    LumoCabinetTable cabinets;
    UserImpulseTable impulses;
    for (int s = 0; s < lumoCabinetSlots; ++s)
        fill (cabinets.data() + s * cabinetRecordBytes, "Cabinet " + juce::String (s));
    for (int s = 0; s < lumoUserSlots; ++s)
        fill (impulses.data() + s * userRecordBytes, "Impulse " + juce::String (s));
    c.mLumoCabinetSlots.setShown (cabinets);
    c.mUserImpulseSlots.setShown (impulses);
    return c;
}

// Both device lists rebuilt from full tables (cabinets, then a full bank).
void BM_DeviceListsFromFullTables (benchmark::State& state)
{
    controllerWithFullTables();
    LumoImpulseManager page (std::make_shared<YesPrompts>());
    for (auto _ : state)
    {
        page.showTable (0);
        page.showTable (1);
    }
}
BENCHMARK (BM_DeviceListsFromFullTables)->Unit (benchmark::kMillisecond);

// A folder of 5,000 WAVs selected in the user-file tree: message-thread time.
void BM_SelectFolderOf5000Files (benchmark::State& state)
{
    auto& c = controllerWithFullTables();
    const auto folder = rx310test::makeUniqueTemporaryFolder ("bench-memmgr");
    const auto wavs = folder.getChildFile ("Impulses");
    wavs.createDirectory();
    for (int i = 0; i < 5000; ++i)
        wavs.getChildFile ("ir" + juce::String (i) + ".wav").replaceWithText ("x");
    c.mUserImpulsesFolder = folder;
    LumoImpulseManager page (std::make_shared<YesPrompts>());
    page.showTable (1);
    for (auto _ : state)
        page.useSelection ({ wavs });
    state.counters["items"] = page.selectedUserFiles().size();
    folder.deleteRecursively();
}
BENCHMARK (BM_SelectFolderOf5000Files)->Unit (benchmark::kMillisecond)->Iterations (5);

// The queue of 128 writes against a device that answers each step at once:
// ticks per record beyond the transfer itself.
class InstantDevice : public MemoryQueueEffects
{
public:
    bool done = false;
    YesPrompts yes;
    juce::int64 tableTime = 0, now = 0;
    void clearOperationDone() override { done = false; }
    void eraseSlot (int, int) override { done = true; }
    void moveSlot (int, int, int) override { done = true; }
    bool sendFile (const juce::File&, int, int, const juce::String&) override { return done = true; }
    void refreshLists() override { done = true; }
    void requestTable (int) override { tableTime = now; }
    void resetProgress() override {}
    void rebuildLists() override {}
    juce::Array<BrevionListItem> deviceRows() override { return {}; }
    juce::Array<BrevionListItem> selectedDeviceRows() override { return {}; }
    juce::Array<BrevionListItem> droppedItems() override { return {}; }
    int numEmptySlots() override { return 128; }
    void selectRow (int) override {}
    void deselectAllRows() override {}
    void clearDropRecord() override {}
    void clearLocalDrop() override {}
    void showCover() override {}
    void hideCover() override {}
    void setLabel (const juce::String&) override {}
    void setControlsEnabled (bool) override {}
    void setTimerPeriod (int) override {}
    void closePage() override {}
    MemoryPrompts& prompts() override { return yes; }
    void log (const juce::String&) override {}
};

void BM_TicksPerRecordOf128Writes (benchmark::State& state)
{
    const auto folder = rx310test::makeUniqueTemporaryFolder ("bench-memq");
    MemoryOperationQueue records;
    for (int i = 0; i < 128; ++i)
    {
        MemoryOperation op;
        op.mKind = OpWriteSlot;
        op.mState = OpPending;
        op.mDeviceSlot = i;
        op.mSourceFile = folder.getChildFile ("ir" + juce::String (i) + ".wav");
        op.mSourceFile.replaceWithText ("x");
        records.add (op);
    }
    const auto policy = lumoMemoryPolicy();
    double ticks = 0;
    for (auto _ : state)
    {
        InstantDevice fx;
        MemoryQueueState q;
        q.shownTable = 1;
        startQueue (q, records, false);
        int n = 0;
        while ((q.isRunning() || fx.tableTime > q.tableSeen) && n < 10000)
        {
            MemoryQueueSnapshot s;
            s.now = fx.now = 1000 + 5 * ++n;
            s.operationDone = fx.done;
            s.tableReceivedTime = fx.tableTime;
            runMemoryQueueTick (s, q, policy, fx);
        }
        ticks += n;
    }
    state.counters["ticks_per_record"] = ticks / (double) state.iterations() / 128.0;
    folder.deleteRecursively();
}
BENCHMARK (BM_TicksPerRecordOf128Writes)->Unit (benchmark::kMillisecond);

// CPU time of the process over wall time, with an idle page (arg 1) and
// without one (arg 0): the difference is what the page costs.
void BM_IdlePageCpu (benchmark::State& state)
{
    controllerWithFullTables();
    std::unique_ptr<MemoryManagerPage> page;
    if (state.range (0) == 1)
        page = std::make_unique<LumoImpulseManager> (std::make_shared<YesPrompts>());
    double share = 0;
    for (auto _ : state)
    {
        const auto cpu0 = std::clock();
        const auto t0 = juce::Time::getMillisecondCounterHiRes();
        rx310test::pumpFor (5000);
        const double cpuMs = 1000.0 * (double) (std::clock() - cpu0) / CLOCKS_PER_SEC;
        share += cpuMs / (juce::Time::getMillisecondCounterHiRes() - t0);
    }
    state.counters["cpu_percent"] = 100.0 * share / (double) state.iterations();
}
BENCHMARK (BM_IdlePageCpu)->Arg (0)->Arg (1)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
} // namespace
