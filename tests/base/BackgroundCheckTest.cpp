#include <gtest/gtest.h>

#include "base/BackgroundCheck.h"
#include "support/TestEnvironment.h"

#include <atomic>

// A question that takes long (a walk of a large folder) leaves the asking
// thread free: ask returns at once, the answer comes once, and a second
// question waits for the first to be taken.
TEST (BackgroundCheck, AQuestionRunsOffTheAskingThreadAndAnswersOnce)
{
    juce::WaitableEvent release;
    std::atomic<bool> ranOnAskingThread { false };
    const auto asking = juce::Thread::getCurrentThreadId();
    BackgroundCheck check ("check");
    EXPECT_FALSE (check.takeAnswer().has_value());
    ASSERT_TRUE (check.ask (
        [&] (const std::function<bool()>&)
        {
            ranOnAskingThread = juce::Thread::getCurrentThreadId() == asking;
            return release.wait (60000);
        }));
    EXPECT_TRUE (check.isAsking());
    EXPECT_FALSE (check.ask ([] (const auto&) { return false; }));
    EXPECT_FALSE (check.takeAnswer().has_value());

    release.signal();
    std::optional<bool> answer;
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return (answer = check.takeAnswer()).has_value(); }, 10000));
    EXPECT_TRUE (*answer);
    EXPECT_FALSE (ranOnAskingThread.load());
    EXPECT_FALSE (check.isAsking());
    EXPECT_FALSE (check.takeAnswer().has_value());

    // The next question, on a thread of its own again.
    ASSERT_TRUE (check.ask ([] (const auto&) { return false; }));
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return (answer = check.takeAnswer()).has_value(); }, 10000));
    EXPECT_FALSE (*answer);
}

// The owner going away stops a question that is still walking, and leaves
// no answer behind.
TEST (BackgroundCheck, TheOwnerGoingStopsTheQuestion)
{
    std::atomic<bool> started { false }, stopped { false };
    {
        BackgroundCheck check ("check");
        ASSERT_TRUE (check.ask (
            [&] (const std::function<bool()>& shouldStop)
            {
                started = true;
                while (! shouldStop())
                    juce::Thread::sleep (1);
                stopped = true;
                return true;
            }));
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return started.load(); }, 10000));
    }
    EXPECT_TRUE (stopped.load());
}
