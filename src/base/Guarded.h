#pragma once

#include <mutex>
#include <utility>

// A value that one thread writes and another reads: every access takes a small
// lock, and readers get a copy. Assignment and conversion keep call sites plain.
template <typename T> class Guarded
{
public:
    Guarded() = default;
    Guarded (T initial) : mValue (std::move (initial)) {}
    Guarded (const Guarded&) = delete;
    Guarded& operator= (const Guarded&) = delete;

    Guarded& operator= (T newValue)
    {
        std::lock_guard<std::mutex> lock (mMutex);
        mValue = std::move (newValue);
        return *this;
    }

    T get() const
    {
        std::lock_guard<std::mutex> lock (mMutex);
        return mValue;
    }

    operator T() const { return get(); }

    // Reads and changes the value under one hold of the lock.
    template <typename Edit> void update (Edit&& edit)
    {
        std::lock_guard<std::mutex> lock (mMutex);
        edit (mValue);
    }

private:
    mutable std::mutex mMutex;
    T mValue {};
};
