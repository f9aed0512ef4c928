#pragma once

#include <array>
#include <atomic>
#include <cstdint>

// One device parameter as the program knows it: -1 = no value yet.
struct ParameterValue
{
    int32_t value = -1;
    bool changed = false;
};

// A table of parameter values shared by the link threads and the views without
// a lock: each field is atomic, the value is stored before the changed flag.
class ParameterTable
{
public:
    static constexpr int size = 256;

    ParameterValue get (int index) const
    {
        const auto& e = mEntries[(size_t) index];
        ParameterValue v;
        v.changed = e.changed.load (std::memory_order_acquire);
        v.value = e.value.load (std::memory_order_relaxed);
        return v;
    }

    void set (int index, int32_t value, bool changed = true)
    {
        auto& e = mEntries[(size_t) index];
        e.value.store (value, std::memory_order_relaxed);
        e.changed.store (changed, std::memory_order_release);
    }

    void clearChanged (int index)
    {
        auto& e = mEntries[(size_t) index];
        if (e.changed.load (std::memory_order_relaxed))
            e.changed.store (false, std::memory_order_relaxed);
    }

    void fill (int32_t value, bool changed)
    {
        for (int i = 0; i < size; ++i)
            set (i, value, changed);
    }

private:
    struct Entry
    {
        std::atomic<int32_t> value { 0 };
        std::atomic<bool> changed { false };
    };
    std::array<Entry, size> mEntries {};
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
