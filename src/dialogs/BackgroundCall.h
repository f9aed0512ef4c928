#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Runs one blocking request off the message thread and hands its result to
// the owner on the message thread, unless the owner is gone by then. The
// owner's destructor deletes this, which waits a bounded time for the request.
class BackgroundCall : private juce::Thread
{
public:
    using Work = std::function<juce::var()>;
    using Done = std::function<void (const juce::var&)>;

    BackgroundCall() : juce::Thread ("Dialog request") {}
    ~BackgroundCall() override { stopThread (stopWaitMs); }

    // False while the previous request still runs (its thread is given a
    // moment to end, as it does right after handing over its result).
    bool start (juce::Component& owner, Work work, Done done)
    {
        if (isThreadRunning() && ! waitForThreadToExit (handOverWaitMs))
            return false;
        mOwner = &owner;
        mWork = std::move (work);
        mDone = std::move (done);
        startThread();
        return true;
    }

    bool isBusy() const { return isThreadRunning(); }

    // A request that does not return within this is abandoned at destruction.
    static constexpr int stopWaitMs = 20000;
    static constexpr int handOverWaitMs = 1000;

private:
    void run() override
    {
        const auto result = mWork ? mWork() : juce::var();
        auto owner = mOwner;
        auto done = mDone;
        juce::MessageManager::callAsync (
            [owner, done, result]
            {
                if (owner != nullptr && done)
                    done (result);
            });
    }

    juce::Component::SafePointer<juce::Component> mOwner;
    Work mWork;
    Done mDone;
};
