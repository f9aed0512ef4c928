#pragma once

#include "controller/MainTraitement.h"

#include <juce_events/juce_events.h>

// What a manager page left behind when it was cut: polled from the message
// loop until the step under way ends (each kind bounds its own wait), then
// finished once. It belongs to the program run it began in and ends with it
// silently: a later run never hears of it.
class AfterCutWatch : private juce::Timer, private juce::DeletedAtShutdown
{
public:
    // From the message loop: never inside the page's own deletion.
    static void start (std::unique_ptr<AfterCutWatch> watch) { watch.release()->startTimer (pollMs); }

    ~AfterCutWatch() override = default;

protected:
    AfterCutWatch() = default;
    virtual bool stillWaiting() = 0;
    virtual void finish() = 0;

private:
    static constexpr int pollMs = 20;

    static int runNow()
    {
        auto* c = MainTraitement::getInstance();
        return c != nullptr ? c->instanceId() : 0;
    }

    void timerCallback() override
    {
        const bool runGone = runNow() != mRun;
        if (! runGone && stillWaiting())
            return;
        stopTimer();
        if (! runGone)
            finish();
        delete this;
    }

    const int mRun = runNow();
};
