// The memory manager's list refreshes over large folders and full tables,
// the tick's overhead per record of a long queue against a device that
// answers at once, and the CPU an idle page costs.
// Run: xvfb-run -a build/bench_memmgr (the search over 5,000 files also alone:
// --benchmark_filter=SearchKeystrokeOver5000, the earlier tree's way included)

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "controller/MainTraitement.h"
#include "managers/memory/MemoryManagerFacts.h"
#include "managers/memory/MemoryManagerPage.h"
#include "managers/memory/MemoryPrompts.h"
#include "online/account/FilterThread.h"
#include "support/TestEnvironment.h"

#include <ctime>
#include <functional>
#include <time.h>

using namespace memmgr;

namespace
{
class YesPrompts : public MemoryPrompts
{
public:
    bool askYesNo (const juce::String&, const juce::String&) override { return true; }
    void refuse (const juce::String&, const juce::String&) override {}
    RenameAnswer askRename (const juce::String&, const juce::StringArray&, RenameCase) override { return {}; }
    void tell (const juce::String&, const juce::String&) override {}
    void showWelcome (std::function<void (bool)>) override {}
    void closeWelcome() override {}
};

MainTraitement& controllerWithFullTables()
{
    MainTraitement::createInstance();
    auto& c = *MainTraitement::getInstance();
    c.setShowWelcomeMemoryManager (false);
    c.setLaunchMode (0);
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
    c.writableLumoCabinetTable().setShown (cabinets);
    c.writableUserImpulseTable().setShown (impulses);
    return c;
}

// The user-impulse folder: a subfolder "Impulses" of 5,000 small WAVs.
juce::File userFolderOf5000Wavs (const char* name)
{
    auto& c = controllerWithFullTables();
    const auto folder = rx310test::makeUniqueTemporaryFolder (name);
    const auto wavs = folder.getChildFile ("Impulses");
    wavs.createDirectory();
    for (int i = 0; i < 5000; ++i)
        wavs.getChildFile ("ir" + juce::String (i) + ".wav").replaceWithText ("x");
    c.setUserImpulsesFolder (folder);
    return folder;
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
    const auto folder = userFolderOf5000Wavs ("bench-memmgr");
    const auto wavs = folder.getChildFile ("Impulses");
    LumoImpulseManager page (std::make_shared<YesPrompts>());
    page.showTable (1);
    for (auto _ : state)
        page.useSelection ({ wavs });
    state.counters["items"] = page.selectedUserFiles().size();
    folder.deleteRecursively();
}

// CPU time of the calling (message) thread in milliseconds: what the
// message thread spends, waits for other threads left out.
double messageThreadCpuMs()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return 1000.0 * (double) t.tv_sec + (double) t.tv_nsec / 1.0e6;
}

// The tree item of a folder, once its listing is in.
juce::TreeViewItem* findTreeItem (juce::TreeViewItem* item, const juce::File& folder)
{
    if (item == nullptr)
        return nullptr;
    if (item->getUniqueName() == folder.getFullPathName())
        return item;
    for (int i = 0; i < item->getNumSubItems(); ++i)
        if (auto* found = findTreeItem (item->getSubItem (i), folder))
            return found;
    return nullptr;
}

// Keys typed into a search over a tree with the folder `wavs` of 5,000 WAVs
// open. The keys alternate between texts matching 1,111 files and one
// matching all 5,000 (a key taking a letter back). The figures are the
// message thread's CPU time from the key until the open folder shows its
// filtered files again, the slowest key, and the longest single turn of the
// message loop in that time (what the user could feel as a stall).
// `eachTurn` runs at every turn of the loop, as a page's timer would.
void typeSearchKeys (benchmark::State& state, juce::FileTreeComponent& tree, const juce::File& wavs,
                     const std::function<void (const juce::String&)>& type, const std::function<void()>& eachTurn)
{
    auto shown = [&] (int files)
    {
        auto* item = findTreeItem (tree.getRootItem(), wavs);
        return item != nullptr && item->isOpen() && item->getNumSubItems() == files;
    };
    auto matching = [&] (const juce::String& text)
    {
        int n = 0;
        for (const auto& f : wavs.findChildFiles (juce::File::findFiles, false, "*.wav"))
            n += f.getFullPathName().containsIgnoreCase (text) ? 1 : 0;
        return n;
    };
    // The folder opened as a user would, again if the tree closed it on a
    // re-read; the message thread's time for it is reported too.
    const auto openCpu0 = messageThreadCpuMs();
    const bool opened = rx310test::pumpUntil (
        [&]
        {
            if (auto* item = findTreeItem (tree.getRootItem(), wavs); item != nullptr && ! item->isOpen())
                item->setOpen (true);
            return shown (5000);
        },
        30000);
    state.counters["opened"] = opened ? 1 : 0;
    state.counters["open_ms"] = messageThreadCpuMs() - openCpu0;
    rx310test::pumpFor (2500);

    const juce::String texts[] = { "ir1", "ir", "ir2" };
    const int counts[] = { matching (texts[0]), matching (texts[1]), matching (texts[2]) };
    double keyMs = 0, settledMs = 0, longestMs = 0, slowestKeyMs = 0;
    int n = 0, missed = 0;
    for (auto _ : state)
    {
        const int k = n++ % 3;
        const auto cpu0 = messageThreadCpuMs();
        type (texts[k]);
        keyMs += messageThreadCpuMs() - cpu0;
        // The loop runs in short turns so that the longest stall shows.
        const auto end = juce::Time::getMillisecondCounter() + 20000;
        while (! shown (counts[k]) && juce::Time::getMillisecondCounter() < end)
        {
            const auto turn0 = messageThreadCpuMs();
            juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
            if (eachTurn != nullptr)
                eachTurn();
            longestMs = juce::jmax (longestMs, messageThreadCpuMs() - turn0);
        }
        missed += shown (counts[k]) ? 0 : 1;
        const double thisKeyMs = messageThreadCpuMs() - cpu0;
        settledMs += thisKeyMs;
        slowestKeyMs = juce::jmax (slowestKeyMs, thisKeyMs);
    }
    state.counters["key_ms"] = keyMs / n;
    state.counters["until_shown_ms"] = settledMs / n;
    state.counters["slowest_key_ms"] = slowestKeyMs;
    state.counters["longest_turn_ms"] = longestMs;
    state.counters["files_shown"] = counts[0];
    state.counters["missed"] = missed;
}

// One keystroke in the Lumo search with a user bank shown: the page's tree
// shows the open folder through the new search text.
void BM_SearchKeystrokeOver5000Files (benchmark::State& state)
{
    const auto folder = userFolderOf5000Wavs ("bench-search");
    LumoImpulseManager page (std::make_shared<YesPrompts>());
    page.setVisible (true);
    page.showTable (1);
    auto* tree = dynamic_cast<juce::FileTreeComponent*> (page.getFileBrowser()->getDisplayComponent());
    typeSearchKeys (
        state, *tree, folder.getChildFile ("Impulses"),
        [&] (const juce::String& text)
        {
            page.getSearchField()->setText (text, false);
            page.textEditorTextChanged (*page.getSearchField());
        },
        nullptr);
    folder.deleteRecursively();
}

// The same keys the earlier way, for comparison: JUCE's own tree lists every
// open folder again through a filter holding the search text, and the open
// folders are put back at each tick until the listing holds them.
void BM_SearchKeystrokeOver5000FilesRelisted (benchmark::State& state)
{
    struct SearchFilter : juce::FileFilter
    {
        SearchFilter() : juce::FileFilter ("search") {}
        bool isFileSuitable (const juce::File& f) const override
        {
            const juce::ScopedLock sl (lock);
            return f.hasFileExtension (".wav") && f.getFullPathName().containsIgnoreCase (search);
        }
        bool isDirectorySuitable (const juce::File&) const override { return true; }
        juce::CriticalSection lock;
        juce::String search;
    } filter;
    const auto folder = userFolderOf5000Wavs ("bench-relisted");
    juce::FileBrowserComponent browser (
        juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
            | juce::FileBrowserComponent::canSelectDirectories | juce::FileBrowserComponent::canSelectMultipleItems
            | juce::FileBrowserComponent::useTreeView,
        folder, &filter, nullptr);
    browser.setBounds (0, 0, 400, 600);
    browser.setVisible (true);
    auto* tree = dynamic_cast<juce::FileTreeComponent*> (browser.getDisplayComponent());
    std::unique_ptr<juce::XmlElement> openness;
    typeSearchKeys (
        state, *tree, folder.getChildFile ("Impulses"),
        [&] (const juce::String& text)
        {
            {
                const juce::ScopedLock sl (filter.lock);
                filter.search = text;
            }
            openness = tree->getOpennessState (false);
            browser.refresh();
            tree->restoreOpennessState (*openness, false);
        },
        [&, lastTick = juce::Time::getMillisecondCounter()]() mutable
        {
            // As the page's tick did: put the open folders back while they do not hold.
            const auto now = juce::Time::getMillisecondCounter();
            if (openness == nullptr || now - lastTick < (juce::uint32) idleTickMs)
                return;
            lastTick = now;
            const auto current = tree->getOpennessState (false);
            if (current == nullptr || ! current->isEquivalentTo (openness.get(), false))
                tree->restoreOpennessState (*openness, false);
        });
    folder.deleteRecursively();
}
BENCHMARK (BM_SearchKeystrokeOver5000Files)->Unit (benchmark::kMillisecond)->Iterations (9);
BENCHMARK (BM_SearchKeystrokeOver5000FilesRelisted)->Unit (benchmark::kMillisecond)->Iterations (9);
// After the search, which did not settle when it ran after this one.
BENCHMARK (BM_SelectFolderOf5000Files)->Unit (benchmark::kMillisecond)->Iterations (5);

// One keystroke in the Lumo search with the cabinets shown, over 500 local
// cabinets: the message thread's CPU time for the key, and for the list
// rebuilt from the local filter's snapshot when its pass ends.
void BM_SearchKeystrokeOver500Cabinets (benchmark::State& state)
{
    auto& c = controllerWithFullTables();
    juce::Array<CabinetEntry> merged;
    for (int i = 0; i < 500; ++i)
    {
        CabinetEntry e;
        e.name = "Cabinet " + juce::String (499 - i);
        e.category = i % 2 == 0 ? CabinetGuitar : CabinetBass;
        e.location = LocationComputer;
        e.isMakerCabinet = true;
        e.layoutName = "4x12";
        merged.add (e);
    }
    c.localFilterThread()->setMergedList (merged, merged.size());
    LumoImpulseManager page (std::make_shared<YesPrompts>());
    const juce::String texts[] = { "Cabinet 1", "Cabinet" };
    auto* list = page.getLocalList();
    double keyMs = 0, rebuildMs = 0;
    int n = 0, missed = 0, rows = 0;
    for (auto _ : state)
    {
        const int k = n++ % 2;
        const auto pass = c.localFilterThread()->getSnapshot()->mPassNumber;
        const auto cpu0 = messageThreadCpuMs();
        page.getSearchField()->setText (texts[k], false);
        page.textEditorTextChanged (*page.getSearchField());
        keyMs += messageThreadCpuMs() - cpu0;
        state.PauseTiming();
        const auto filtered = [&] { return c.localFilterThread()->getSnapshot(); };
        missed += rx310test::pumpUntil ([&] { return filtered()->mPassNumber != pass; }, 5000) ? 0 : 1;
        state.ResumeTiming();
        const auto cpu1 = messageThreadCpuMs();
        page.refreshLocalList();
        rebuildMs += messageThreadCpuMs() - cpu1;
        missed += list->mItems.size() == filtered()->mFilteredList.size() ? 0 : 1;
        rows += list->mItems.size();
    }
    state.counters["key_ms"] = keyMs / n;
    state.counters["list_rebuild_ms"] = rebuildMs / n;
    state.counters["rows"] = (double) rows / n;
    state.counters["missed"] = missed;
    page.getSearchField()->setText ({}, false);
    page.textEditorTextChanged (*page.getSearchField());
}
BENCHMARK (BM_SearchKeystrokeOver500Cabinets)->Unit (benchmark::kMillisecond)->Iterations (20);

// The queue of 128 writes against a device that answers each step at once:
// ticks per record beyond the transfer itself.
class InstantDevice : public MemoryQueueEffects
{
public:
    bool done = false;
    YesPrompts yes;
    juce::int64 tableTime = 0, now = 0;
    int transfers = 0;
    std::shared_ptr<const juce::MemoryBlock> image = std::make_shared<const juce::MemoryBlock> (16);
    void clearOperationDone() override { done = false; }
    void eraseSlot (int, int) override { done = true; }
    void moveSlot (int, int, int) override { done = true; }
    std::shared_ptr<const juce::MemoryBlock> buildImage (const juce::File&, int, const juce::String&) override
    {
        return image;
    }
    int sendImage (const juce::MemoryBlock&, int, int, const juce::String&) override
    {
        done = true;
        return ++transfers;
    }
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
