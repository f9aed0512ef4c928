// One pass of the cabinet filter over 500 computer cabinets, 5,000 user
// impulse files in a folder tree, a full RX cabinet table (50 slots) and
// four full user-impulse banks: a full pass (build and filter) and a filter
// pass with a search text. Goal: under 50 ms a pass. Also the check of the
// user folder that a cabinet box makes as it opens, on the message thread
// before its popup: goal under 50 ms, as for a refresh of the column.
// Run: xvfb-run -a build/bench_filter

#include <benchmark/benchmark.h>

#include "controller/MainTraitement.h"
#include "model/CabinetInfo.h"
#include "online/account/FilterThread.h"
#include "support/TestEnvironment.h"

namespace
{
class Sources
{
public:
    Sources()
    {
        folder = rx310test::makeUniqueTemporaryFolder ("bench-filter");
        for (int d = 0; d < 10; ++d)
        {
            const auto sub = folder.getChildFile ("set " + juce::String (d));
            sub.createDirectory();
            for (int f = 0; f < 500; ++f)
                sub.getChildFile ("impulse " + juce::String (d * 500 + f) + (f % 3 == 0 ? ".aiff" : ".wav")).create();
        }

        for (int i = 0; i < 500; ++i)
        {
            CabinetInfo info;
            info.name = "Cabinet " + juce::String (i);
            info.sizeCode = i % 22;
            info.instrument = i % 2;
            info.description = "A cabinet recorded with care, number " + juce::String (i);
            info.studio = "Studio " + juce::String (i % 7);
            info.micNames = { "Dynamic 57", "Ribbon 121" };
            info.categoryNames = { "Vintage", "Modern" };
            computer.add (info);
        }

        cabinetSlots.resize (217 * 50, 0);
        for (int s = 0; s < 50; ++s)
        {
            auto* slot = cabinetSlots.data() + 217 * s;
            slot[0] = 1;
            const auto name = (s % 2 == 0 ? "Cabinet " : "Device only ") + juce::String (s * 7);
            std::memcpy (slot + 3, name.toRawUTF8(), (size_t) name.getNumBytesAsUTF8());
            slot[61] = (juce::uint8) (s % 22);
            slot[63] = (juce::uint8) (s % 2);
        }
        impulseSlots.resize (4 * 128 * 96, 0);
        for (int i = 0; i < 4 * 128; ++i)
        {
            auto* slot = impulseSlots.data() + 96 * i;
            slot[0] = 1;
            const auto name = "User IR " + juce::String (i);
            std::memcpy (slot + 3, name.toRawUTF8(), (size_t) name.getNumBytesAsUTF8());
        }
        for (int i = 0; i < 50; ++i)
        {
            CabinetEntry e;
            e.name = "Cabinet " + juce::String (i * 9);
            e.category = (i * 9) % 2;
            favourites.add (e);
        }
    }

    ~Sources() { folder.deleteRecursively(); }

    void load (FilterThread& filter) const
    {
        filter.setComputerCabinets (computer);
        filter.setDeviceCabinets (cabinetSlots.data(), 50);
        for (int b = 0; b < 4; ++b)
            filter.setDeviceUserImpulses (impulseSlots.data(), b);
        filter.setUserFolder (folder);
        filter.setStoredFavourites (favourites);
    }

    juce::File folder;
    juce::Array<CabinetInfo> computer;
    std::vector<juce::uint8> cabinetSlots, impulseSlots;
    juce::Array<CabinetEntry> favourites;
};

struct Waiter : FilterThread::Listener
{
    void filterThreadFinished (FilterThread*) override { done.signal(); }
    juce::WaitableEvent done;
};

// One folder of files for every benchmark: made once.
const Sources& sources()
{
    static const Sources made;
    return made;
}

// The filter with the sources, after its first full pass.
void loadAndPass (FilterThread& filter, Waiter& waiter)
{
    filter.addListener (&waiter);
    sources().load (filter);
    filter.startFiltering (0);
    waiter.done.wait (30000);
}

void filterPass (benchmark::State& state, int mode, const char* search)
{
    FilterThread filter;
    Waiter waiter;
    loadAndPass (filter, waiter);
    filter.setSearchText (search);

    for (auto _ : state)
    {
        waiter.done.reset();
        filter.startFiltering (mode);
        if (! waiter.done.wait (30000))
        {
            state.SkipWithError ("the pass did not end");
            break;
        }
    }
    const auto snapshot = filter.getSnapshot();
    state.counters["merged"] = snapshot->mMergedList.size();
    state.counters["shown"] = snapshot->mFilteredList.size();
    filter.removeListener (&waiter);
}

void FullPass (benchmark::State& state)
{
    filterPass (state, 0, "");
}

// The check a cabinet box makes when it opens: the user folder listed again
// and compared with the last full pass's files (the same files: no pass).
void UserFilesCheck (benchmark::State& state)
{
    FilterThread filter;
    Waiter waiter;
    loadAndPass (filter, waiter);
    const auto snapshot = filter.getSnapshot();
    for (auto _ : state)
        if (userFilesChanged (*snapshot, sources().folder))
        {
            state.SkipWithError ("the folder reads as changed");
            break;
        }
    filter.removeListener (&waiter);
}

void FilterOnlyPassWithSearch (benchmark::State& state)
{
    filterPass (state, 1, "2x12 bass ribbon");
}
} // namespace

BENCHMARK (FullPass)->Unit (benchmark::kMillisecond)->UseRealTime()->MinTime (1.0);
BENCHMARK (FilterOnlyPassWithSearch)->Unit (benchmark::kMillisecond)->UseRealTime()->MinTime (1.0);
BENCHMARK (UserFilesCheck)->Unit (benchmark::kMillisecond)->UseRealTime()->MinTime (1.0);
