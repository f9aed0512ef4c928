#pragma once

#include <juce_core/juce_core.h>

// The listeners of one online thread: registered from any thread and called
// by the worker with the list's lock held for each call, so remove() waits
// for a call already running: once it returns, no callback reaches the
// removed listener and its owner may be deleted. The lock is re-entrant: a
// listener may remove itself from its callback. A callback must not wait for
// the message thread (a view removing itself there would wait for it in
// turn); it posts to the message thread instead. No nulls, no duplicates.
template <typename ListenerType> class ListenerList
{
public:
    void add (ListenerType* listener)
    {
        if (listener == nullptr)
            return;
        const juce::ScopedLock lock (mLock);
        mListeners.addIfNotAlreadyThere (listener);
    }

    void remove (ListenerType* listener)
    {
        const juce::ScopedLock lock (mLock);
        mListeners.removeFirstMatchingValue (listener);
    }

    // Null outside the list.
    ListenerType* get (int index) const
    {
        const juce::ScopedLock lock (mLock);
        return juce::isPositiveAndBelow (index, mListeners.size()) ? mListeners.getUnchecked (index) : nullptr;
    }

    int size() const
    {
        const juce::ScopedLock lock (mLock);
        return mListeners.size();
    }

    // Registration order; the count is read again before each call, and the
    // walk ends as soon as stop() holds.
    template <typename Callback, typename Stop> void callInOrder (Callback&& callback, Stop&& stop) const
    {
        for (int i = 0;; ++i)
        {
            const juce::ScopedLock lock (mLock);
            if (i >= mListeners.size() || stop())
                return;
            callback (*mListeners.getUnchecked (i));
        }
    }

    // Last registered first; the count is taken once.
    template <typename Callback> void callLastFirst (Callback&& callback) const
    {
        for (int i = size() - 1; i >= 0; --i)
        {
            const juce::ScopedLock lock (mLock);
            if (i < mListeners.size())
                callback (*mListeners.getUnchecked (i));
        }
    }

private:
    mutable juce::CriticalSection mLock;
    juce::Array<ListenerType*> mListeners;
};
