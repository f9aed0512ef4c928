#pragma once

#include "model/CabinetInfo.h"
#include "online/account/FilterThread.h"

#include <gtest/gtest.h>

#include <vector>

// Device tables and cabinet descriptions as the controller hands them over.
namespace filtertest
{
struct Slot
{
    int state;
    std::string name; // bytes as the device sends them
    int layout = 5;
    int instrument = 0;
};

inline std::vector<juce::uint8> cabinetTable (std::initializer_list<Slot> slots)
{
    std::vector<juce::uint8> table (217 * slots.size(), 0);
    size_t s = 0;
    for (const auto& slot : slots)
    {
        auto* record = table.data() + 217 * s++;
        record[0] = (juce::uint8) slot.state;
        std::copy_n (slot.name.begin(), std::min<size_t> (slot.name.size(), 58), record + 3);
        record[61] = (juce::uint8) slot.layout;
        record[63] = (juce::uint8) slot.instrument;
    }
    return table;
}

// Four banks of 128 user-impulse slots; names[bank] fill the first slots.
inline std::vector<juce::uint8> impulseBanks (const std::vector<std::vector<Slot>>& banks)
{
    std::vector<juce::uint8> table (4 * 128 * 96, 0);
    for (size_t b = 0; b < banks.size(); ++b)
        for (size_t s = 0; s < banks[b].size(); ++s)
        {
            auto* record = table.data() + b * 128 * 96 + s * 96;
            record[0] = (juce::uint8) banks[b][s].state;
            std::copy_n (banks[b][s].name.begin(), std::min<size_t> (banks[b][s].name.size(), 58), record + 3);
        }
    return table;
}

inline CabinetInfo info (const juce::String& name, int sizeCode, int instrument, const juce::String& cabSize = {},
                         int productId = 0)
{
    CabinetInfo i;
    i.name = name;
    i.sizeCode = sizeCode;
    i.instrument = instrument;
    i.cabSize = cabSize;
    i.productId = productId;
    i.description = "About " + name;
    i.studio = "Studio K";
    i.micNames = { "Ribbon 121" };
    i.categoryNames = { "Vintage" };
    return i;
}

// Loads all four banks (empty unless given) and waits for one pass.
class PassWaiter : public FilterThread::Listener
{
public:
    explicit PassWaiter (FilterThread& t) : thread (t) { thread.addListener (this); }
    ~PassWaiter() override { thread.removeListener (this); }
    void filterThreadFinished (FilterThread*) override { done.signal(); }

    // Starts a pass and returns its snapshot once it is published.
    std::shared_ptr<const FilterSnapshot> run (int mode)
    {
        done.reset();
        thread.startFiltering (mode);
        EXPECT_TRUE (done.wait (10000));
        return thread.getSnapshot();
    }

    FilterThread& thread;
    juce::WaitableEvent done;
};

inline juce::StringArray namesOf (const juce::Array<CabinetEntry>& list)
{
    juce::StringArray names;
    for (const auto& e : list)
        names.add (e.name);
    return names;
}
} // namespace filtertest
