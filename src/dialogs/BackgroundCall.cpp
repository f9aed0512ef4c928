/*
 * Shares one Request per start() between this object, the detached thread and the posted message,
 * so it outlives whichever of them goes first. Its atomic flags carry abandonment to the thread
 * and the end of the run back. A counter common to the whole program follows the threads,
 * whichever object started them.
 */
#include "dialogs/BackgroundCall.h"

#include <thread>

namespace
{
std::atomic<int> runningRequests { 0 };
}

int BackgroundCall::requestsRunning()
{
    return runningRequests.load();
}

bool BackgroundCall::start (juce::Component& owner, Work work, Done done)
{
    if (isBusy() && ! mCurrent->ended.wait (handOverWaitMs))
        return false;

    auto request = std::make_shared<Request>();
    mCurrent = request;
    juce::Component::SafePointer<juce::Component> safeOwner (&owner);
    ++runningRequests;
    // Detached: the thread keeps its own share of the request and of the
    // work, so nobody has to wait for it.
    std::thread (
        [request, safeOwner, work = std::move (work), done = std::move (done)]
        {
            const auto result = work ? work() : juce::var();
            if (! request->abandoned.load())
                juce::MessageManager::callAsync (
                    [request, safeOwner, done, result]
                    {
                        // Asked again on delivery: abandon() may have come, or the owner gone,
                        // after the message was posted.
                        if (! request->abandoned.load() && safeOwner != nullptr && done)
                            done (result);
                    });
            request->running = false;
            request->ended.signal();
            --runningRequests;
        })
        .detach();
    return true;
}

void BackgroundCall::abandon()
{
    if (mCurrent != nullptr)
        mCurrent->abandoned = true;
    mCurrent.reset();
}
