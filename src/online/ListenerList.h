#pragma once

#include <juce_core/juce_core.h>

// The listeners of one online thread: registered from any thread, walked by
// the worker holding the (re-entrant) lock during each callback, so that
// remove() does not return while another thread is inside a callback of the
// removed listener. A listener may remove itself from its callback; callbacks
// must not wait for the thread that removes listeners. No nulls, no duplicates.
template <typename ListenerType>
class ListenerList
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
    template <typename Callback, typename Stop>
    void callInOrder (Callback&& callback, Stop&& stop) const
    {
        for (int i = 0; i < size() && ! stop(); ++i)
        {
            const juce::ScopedLock lock (mLock);
            if (auto* listener = get (i))
                callback (*listener);
        }
    }

    // Last registered first; the count is taken once.
    template <typename Callback>
    void callLastFirst (Callback&& callback) const
    {
        for (int i = size() - 1; i >= 0; --i)
        {
            const juce::ScopedLock lock (mLock);
            if (auto* listener = get (i))
                callback (*listener);
        }
    }

private:
    mutable juce::CriticalSection mLock;
    juce::Array<ListenerType*> mListeners;
};
