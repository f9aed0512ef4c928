#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>

// Runs one blocking request off the message thread and hands its result to
// the owner on the message thread, unless the owner or this object is gone
// by then. Deleting this never waits: a request still running is abandoned,
// its thread ends on its own and posts nothing. The work therefore owns what
// it uses (captures by value); it may outlive the window that started it.
class BackgroundCall
{
public:
    using Work = std::function<juce::var()>;
    using Done = std::function<void (const juce::var&)>;

    BackgroundCall() = default;
    ~BackgroundCall() { abandon(); }

    // False while the previous request still runs (it is given a moment to
    // end, as it does right after handing over its result).
    bool start (juce::Component& owner, Work work, Done done);

    bool isBusy() const { return mCurrent != nullptr && mCurrent->running.load(); }

    // Leaves the running request to end on its own; its result is dropped.
    void abandon();

    // Requests of every call still running, abandoned ones included (tests
    // wait for them before the process ends).
    static int requestsRunning();

    static constexpr int handOverWaitMs = 1000;

private:
    struct Request
    {
        std::atomic<bool> running { true }, abandoned { false };
        juce::WaitableEvent ended;
    };

    std::shared_ptr<Request> mCurrent;
    JUCE_DECLARE_NON_COPYABLE (BackgroundCall)
};
