/*
 * Signals the worker threads first and waits for them second, so their endings overlap instead of
 * adding up.
 */
#include "online/OnlineThreads.h"

OnlineThreads::~OnlineThreads()
{
    stopAll();
}

void OnlineThreads::stopAll()
{
    constexpr int stopWaitMs = 5000;
    juce::Thread* threads[] = { &connect, &filter, &downloadUpdate, &internetInfos, &cxrList };
    for (auto* thread : threads)
        thread->signalThreadShouldExit();
    for (auto* thread : threads)
        thread->stopThread (stopWaitMs);
}
