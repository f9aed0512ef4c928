#pragma once

#include <juce_events/juce_events.h>

#include <functional>

// One call on the message thread after a delay, owned by the object it calls
// back: a newer start replaces the waiting call, and the owner's destruction
// cancels it (a shared delayed call would outlive its owner and never be freed
// if the program ends first).
class DelayedCall : private juce::Timer
{
public:
    DelayedCall() = default;
    ~DelayedCall() override { stopTimer(); }

    void start (int delayMs, std::function<void()> call)
    {
        mCall = std::move (call);
        startTimer (juce::jmax (1, delayMs));
    }

    void cancel()
    {
        stopTimer();
        mCall = nullptr;
    }

    bool isWaiting() const { return isTimerRunning(); }

private:
    void timerCallback() override
    {
        stopTimer();
        // The call may start the next one: take it out first.
        auto call = std::exchange (mCall, nullptr);
        if (call)
            call();
    }

    std::function<void()> mCall;
};
