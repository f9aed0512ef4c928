/*
 * Carries one question from its owner to a worker thread and the answer back. ask stores the
 * question and starts the thread, run takes it and leaves the answer, and the owner polls
 * takeAnswer, which reopens ask by clearing mAsking.
 */
#include "base/BackgroundCheck.h"

BackgroundCheck::BackgroundCheck (const juce::String& threadName) : juce::Thread (threadName) {}

BackgroundCheck::~BackgroundCheck()
{
    stopThread (stopWaitMs);
}

bool BackgroundCheck::ask (Question question)
{
    // A null question is refused before the flag is set, since no answer would come to clear it.
    if (question == nullptr || mAsking.exchange (true))
        return false;
    {
        const std::lock_guard<std::mutex> hold (mLock);
        mQuestion = std::move (question);
        mAnswer.reset();
    }
    // One thread per question: the last one has handed its answer over and
    // is only leaving.
    waitForThreadToExit (stopWaitMs);
    if (startThread())
        return true;
    const std::lock_guard<std::mutex> hold (mLock);
    mQuestion = nullptr;
    mAsking = false;
    return false;
}

std::optional<bool> BackgroundCheck::takeAnswer()
{
    const std::lock_guard<std::mutex> hold (mLock);
    auto answer = std::exchange (mAnswer, std::nullopt);
    if (answer)
        mAsking = false;
    return answer;
}

void BackgroundCheck::run()
{
    Question question;
    {
        const std::lock_guard<std::mutex> hold (mLock);
        question = std::exchange (mQuestion, nullptr);
    }
    if (question == nullptr)
        return;
    // Run without the lock, so takeAnswer returns empty at once while a long question is still
    // working.
    const bool answer = question ([this] { return threadShouldExit(); });
    if (threadShouldExit())
        return;
    const std::lock_guard<std::mutex> hold (mLock);
    mAnswer = answer;
}
