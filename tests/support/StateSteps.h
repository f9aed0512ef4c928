#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <utility>
#include <vector>

namespace rx310test
{
// Does each step's action, in order, once its condition holds. The conditions
// are checked on the message thread every few milliseconds, so the steps also
// go on inside a modal loop. They end with the object: unlike a delayed
// callback, nothing of a test outlives it, and no step waits a fixed time.
class StateSteps : private juce::Timer
{
public:
    StateSteps() { startTimer (checkMs); }
    ~StateSteps() override { stopTimer(); }

    StateSteps& when (std::function<bool()> condition, std::function<void()> action)
    {
        mSteps.push_back ({ std::move (condition), std::move (action) });
        return *this;
    }

    // The step to do next, as soon as the previous one is done.
    StateSteps& then (std::function<void()> action)
    {
        return when ([] { return true; }, std::move (action));
    }

    bool finished() const { return mNext == mSteps.size(); }

private:
    static constexpr int checkMs = 5;

    void timerCallback() override
    {
        // An action may run a loop of its own that calls back in here.
        if (mActing)
            return;
        while (mNext < mSteps.size() && mSteps[mNext].first())
        {
            const juce::ScopedValueSetter<bool> acting (mActing, true);
            const auto action = mSteps[mNext++].second;
            if (action)
                action();
        }
    }

    std::vector<std::pair<std::function<bool()>, std::function<void()>>> mSteps;
    size_t mNext = 0;
    bool mActing = false;
};

// Ends a window's modal loop with `result` if it still runs after `ms`; a
// scoped timer, so unlike a delayed callback it never outlives the test.
class ModalLoopLimit : private juce::Timer
{
public:
    ModalLoopLimit (juce::Component& window, int ms, int result = -99) : mWindow (&window), mResult (result)
    {
        startTimer (ms);
    }
    ~ModalLoopLimit() override { stopTimer(); }

private:
    void timerCallback() override
    {
        stopTimer();
        if (auto* w = mWindow.getComponent(); w != nullptr && w->isCurrentlyModal (false))
            w->exitModalState (mResult);
    }

    juce::Component::SafePointer<juce::Component> mWindow;
    int mResult;
};
} // namespace rx310test
