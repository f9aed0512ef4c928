// The cabinet column's refresh after a filter pass: resolving the current
// cabinet, the panel texts and the cabinet box's menu (data and popup) over
// full lists: 500 computer cabinets, 32 device cabinets, 4 x 128 impulses,
// 5,000 user files, 300 catalogue cabinets and 60 favourites. It runs after
// every keystroke's pass. Goal: under 50 ms.
// Run: xvfb-run -a build/bench_cabinet_menu

#include <benchmark/benchmark.h>

#include "editors/lumo/CabinetMenu.h"

using namespace lumo::cabinet;

namespace
{
// Builds by hand the kind of snapshot a finished filter pass leaves, so neither a filter thread
// nor a disk scan enters the timing. The groups go in one after the other, 500 + 32 + 300 + 512 +
// 5,000, which makes 6,344 entries in each of the two main lists.
std::shared_ptr<FilterSnapshot> fullSnapshot()
{
    auto s = std::make_shared<FilterSnapshot>();
    s->mState = filterPassFinished;
    for (int i = 0; i < 22; ++i)
        s->mLayoutNames.add (layoutText (i));
    // Both lists get the same entries in the same order, as when the filter hides nothing.
    auto add = [&] (CabinetEntry e)
    {
        s->mFilteredList.add (e);
        s->mMergedList.add (e);
    };
    for (int i = 0; i < 500; ++i)
    {
        CabinetEntry e;
        e.name = "Computer cabinet " + juce::String (i);
        e.isMakerCabinet = true;
        e.location = AtComputer;
        e.computerIndex = i;
        // Wraps at the 22 names added above, so the index stays inside mLayoutNames: cabinet 499
        // gets layout 15.
        e.layoutIndex = i % 22;
        e.category = i % 2;
        add (e);
    }
    for (int i = 0; i < 32; ++i)
    {
        CabinetEntry e;
        e.name = "Device cabinet " + juce::String (i);
        e.isMakerCabinet = true;
        e.location = AtDevice;
        e.deviceIndex = i;
        e.layoutIndex = i % 22;
        e.category = i % 2;
        add (e);
    }
    for (int i = 0; i < 300; ++i)
    {
        CabinetEntry e;
        e.name = "Catalogue cabinet " + juce::String (i);
        e.isMakerCabinet = true;
        e.location = AtCatalogue;
        e.layoutIndex = i % 22;
        e.category = i % 2;
        add (e);
    }
    for (int b = 0; b < 4; ++b)
        for (int i = 0; i < 128; ++i)
        {
            CabinetEntry e;
            e.name = "Impulse " + juce::String (b) + "." + juce::String (i);
            e.location = AtDevice;
            e.category = categoryUser;
            e.userBank = b;
            e.deviceIndex = i;
            add (e);
        }
    for (int i = 0; i < 5000; ++i)
    {
        CabinetEntry e;
        // Ten folders of 500 files: impulse 1234 lands in "set 2". A juce::File only holds a path
        // here, so the files need not exist.
        e.file =
            juce::File ("/home/user/impulses/set " + juce::String (i / 500) + "/impulse " + juce::String (i) + ".wav");
        e.name = e.file.getFileName();
        e.location = AtComputer;
        e.category = categoryUser;
        add (e);
        s->mFilteredUserFilePaths.add (e.file.getFullPathName());
    }
    for (int i = 0; i < 60; ++i)
    {
        // A copy: the flag is set on the favourite alone, not on the entry in mFilteredList. The
        // highest index is 59 * 7 = 413, still among the 500 computer cabinets.
        auto e = s->mFilteredList[i * 7];
        e.isFavourite = true;
        s->mFilteredFavourites.add (e);
    }
    return s;
}

void BM_CabinetColumnRefresh (benchmark::State& state)
{
    // Made once, outside the timed loop. The input holds only a raw pointer to the snapshot, so
    // this shared pointer must outlive it.
    const std::shared_ptr<const FilterSnapshot> snapshot = fullSnapshot();
    std::vector<juce::uint8> cabinets ((size_t) cabinetRecordSize * numCabinetSlots);
    std::vector<juce::uint8> impulses ((size_t) impulseRecordSize * slotsPerBank * numBanks);
    ResolveInput in;
    in.source = SourceDeviceSlot;
    in.cabinetSlot = 31;
    in.snapshot = snapshot.get();
    in.cabinetSlots = cabinets;
    in.impulseSlots = impulses;
    for (auto _ : state)
    {
        const auto r = resolveCurrentCabinet (in);
        const CombinedList list (snapshot);
        // Nothing else reads these results; DoNotOptimize keeps the compiler from dropping the
        // work behind them.
        benchmark::DoNotOptimize (availableItemsText (list.numFiltered()));
        benchmark::DoNotOptimize (cabinetTypeText (r.current));
        const auto shape = buildCabinetMenu (*snapshot, r.current, {});
        auto menu = toPopupMenu (shape.menu, list);
        benchmark::DoNotOptimize (menu.getNumItems());
    }
}
BENCHMARK (BM_CabinetColumnRefresh)->Unit (benchmark::kMillisecond);
} // namespace
