#pragma once

#include <array>
#include <atomic>
#include <cstdint>

// One device parameter as the program knows it: -1 = no value yet.
struct ParameterValue
{
    int32_t value = -1;
    bool changed = false;
    // The table word this was read from, for clearing the flag against it.
    uint64_t word = 0;
};

// A table of parameter values shared by the link threads and the views without
// a lock. Value, changed flag and a store count share one atomic word, so a
// reader sees a value with its own flag, and a view clears the flag against the
// word it read: a store that lands between its read and its clear keeps its flag.
class ParameterTable
{
public:
    static constexpr int size = 256;

    ParameterValue get (int index) const
    {
        const auto w = mEntries[(size_t) index].load (std::memory_order_acquire);
        return { (int32_t) (uint32_t) (w & valueMask), (w & changedBit) != 0, w };
    }

    void set (int index, int32_t value, bool changed = true)
    {
        auto& e = mEntries[(size_t) index];
        auto w = e.load (std::memory_order_relaxed);
        while (! e.compare_exchange_weak (w, nextWord (w, value, changed), std::memory_order_release,
                                          std::memory_order_relaxed))
        {
        }
    }

    // Clears the flag only if nothing was stored since `seen` was read; true if cleared.
    bool clearChanged (int index, const ParameterValue& seen)
    {
        if (! seen.changed)
            return false;
        auto expected = seen.word;
        return mEntries[(size_t) index].compare_exchange_strong (expected, seen.word & ~changedBit,
                                                                 std::memory_order_acq_rel, std::memory_order_relaxed);
    }

    // How many stores the entry had when `v` was read.
    static uint64_t storesOf (const ParameterValue& v) { return v.word / countUnit; }

    void fill (int32_t value, bool changed)
    {
        for (int i = 0; i < size; ++i)
            set (i, value, changed);
    }

private:
    // Bits 0-31 the value, bit 32 the flag, the rest a count of stores, so a
    // store of the same value still differs from the word a view read.
    static constexpr uint64_t valueMask = 0xFFFFFFFFull;
    static constexpr uint64_t changedBit = 1ull << 32;
    static constexpr uint64_t countUnit = 1ull << 33;

    static uint64_t nextWord (uint64_t old, int32_t value, bool changed)
    {
        return ((old & ~(valueMask | changedBit)) + countUnit) | (changed ? changedBit : 0) | (uint32_t) value;
    }

    static_assert (std::atomic<uint64_t>::is_always_lock_free);
    std::array<std::atomic<uint64_t>, size> mEntries {};
};

// Plain integers of the device's status and setup report; -1 = not received.
class SetupTable
{
public:
    static constexpr int size = 256;

    SetupTable() { fill (-1); }
    int get (int index) const { return mValues[(size_t) index].load (std::memory_order_relaxed); }
    void set (int index, int value) { mValues[(size_t) index].store (value, std::memory_order_relaxed); }
    void fill (int value)
    {
        for (auto& v : mValues)
            v.store (value, std::memory_order_relaxed);
    }

private:
    std::array<std::atomic<int>, size> mValues {};
};

extern ParameterTable gParameterMirror;
extern ParameterTable gStoredPresetValues;
extern SetupTable gSetupValues;
