#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

// One yes/no question at a time answered on a thread of its own (started for
// it, ended with it), the answer kept until its owner takes it on its own
// thread: a question that walks a large folder never holds the message
// thread. The question is handed a stop test, which answers true once the
// owner goes; the destructor waits for it (bounded), so nothing the question
// uses outlives it.
class BackgroundCheck : private juce::Thread
{
public:
    using Question = std::function<bool (const std::function<bool()>& shouldStop)>;

    explicit BackgroundCheck (const juce::String& threadName);
    ~BackgroundCheck() override;

    // False (and nothing asked) while an earlier question is still open.
    bool ask (Question question);
    // A question is asked and its answer not taken yet.
    bool isAsking() const { return mAsking.load(); }
    // The answer, once: empty while it is being worked out or when none was asked.
    std::optional<bool> takeAnswer();

    static constexpr int stopWaitMs = 4000;

private:
    void run() override;

    std::mutex mLock;
    Question mQuestion;                  // set by ask, taken by the thread
    std::optional<bool> mAnswer;         // set by the thread, taken by takeAnswer
    std::atomic<bool> mAsking { false }; // from ask until takeAnswer has the answer
};
