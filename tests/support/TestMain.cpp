#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "support/TestEnvironment.h"

namespace
{
juce::StringArray modalWindowNames()
{
    auto& modal = *juce::ModalComponentManager::getInstance();
    juce::StringArray names;
    for (int i = 0; i < modal.getNumModalComponents(); ++i)
        if (auto* c = modal.getModalComponent (i))
            names.add ("\"" + c->getName() + "\"");
    return names;
}

// A modal window a test leaves open swallows the clicks of every later test
// in the same program: the test that left it fails, and it is dismissed.
struct ModalWindowsLeftOpen : ::testing::EmptyTestEventListener
{
    void OnTestEnd (const ::testing::TestInfo&) override
    {
        const auto left = modalWindowNames();
        if (left.isEmpty())
            return;
        ADD_FAILURE() << "modal windows left open: " << left.joinIntoString (", ");
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    }
};

// Every wait of a test is bounded, but a window nobody clicks (a real modal
// loop a test did not script) waits for ever and would hold the whole run.
// A test still running past the limit fails naming the modal windows, which
// are ended; one whose message thread does not even answer that is a
// deadlock, and so is a program end past its limit: every thread's stack is
// printed and the program ends.
class StuckTestWatch : public ::testing::EmptyTestEventListener
{
public:
    explicit StuckTestWatch (int limitSeconds) : mLimit (limitSeconds)
    {
        // Lets the debugger started below look at this process.
        prctl (PR_SET_PTRACER, PR_SET_PTRACER_ANY, 0, 0, 0);
        mThread = std::thread ([this] { watch(); });
    }

    ~StuckTestWatch() override
    {
        {
            std::lock_guard<std::mutex> lock (mLock);
            mQuit = true;
        }
        mWake.notify_all();
        mThread.join();
    }

    void OnTestStart (const ::testing::TestInfo& info) override
    {
        start (std::string (info.test_suite_name()) + "." + info.name(), mLimit, true);
    }

    void OnTestEnd (const ::testing::TestInfo&) override
    {
        std::lock_guard<std::mutex> lock (mLock);
        mRunning = false;
    }

    // The threads and windows stop once every test has run.
    void watchTheEnd() { start ("the program's end", std::chrono::seconds (120), false); }

private:
    using Clock = std::chrono::steady_clock;

    void start (std::string name, std::chrono::seconds limit, bool messageLoop)
    {
        std::lock_guard<std::mutex> lock (mLock);
        mName = std::move (name);
        mStarted = Clock::now();
        mCurrentLimit = limit;
        mMessageLoop = messageLoop;
        mRunning = true;
        ++mRun;
    }

    void watch()
    {
        std::unique_lock<std::mutex> lock (mLock);
        while (! mQuit)
        {
            mWake.wait_for (lock, std::chrono::seconds (1));
            if (mQuit || ! mRunning || Clock::now() - mStarted < mCurrentLimit)
                continue;
            const auto run = mRun;
            const auto name = mName;
            if (mMessageLoop)
            {
                std::fprintf (stderr, "\n%s is still running after %d s\n", name.c_str(), (int) mCurrentLimit.count());
                std::fflush (stderr);
                juce::MessageManager::callAsync (
                    []
                    {
                        ADD_FAILURE() << "stuck past the test limit; modal windows: "
                                      << modalWindowNames().joinIntoString (", ");
                        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
                    });
                if (mWake.wait_for (lock, std::chrono::seconds (60),
                                    [&] { return mQuit || mRun != run || ! mRunning; }))
                    continue;
            }
            std::fprintf (stderr, "\n%s does not end: every thread's stack follows\n", name.c_str());
            std::fflush (stderr);
            const auto command =
                "gdb -p " + std::to_string (getpid()) + " -batch -nx -ex 'thread apply all bt' 1>&2 2>/dev/null";
            if (std::system (command.c_str()) != 0)
                std::fprintf (stderr, "(no debugger to print them)\n");
            std::_Exit (3);
        }
    }

    const std::chrono::seconds mLimit;
    std::mutex mLock;
    std::condition_variable mWake;
    std::thread mThread;
    std::string mName;
    Clock::time_point mStarted;
    std::chrono::seconds mCurrentLimit { 0 };
    bool mRunning = false, mMessageLoop = false, mQuit = false;
    long mRun = 0;
};

int testLimitSeconds()
{
    // Inside ctest's own limit, which ends the process without a word: the
    // watch's report and its minute of grace come first.
    const char* asked = std::getenv ("RX310_TEST_LIMIT_S");
    const int limit = asked != nullptr ? std::atoi (asked) : 0;
    return limit > 0 ? limit : RX310_TEST_TIMEOUT_S - 90;
}
} // namespace

int main (int argc, char** argv)
{
    // Every test sees private data and config folders, never the real home.
    rx310test::useTemporaryHome();
    rx310test::prepareDisplayWithoutWindowManager();
    // Made before the GUI, so that it also watches the GUI's shutdown.
    StuckTestWatch watch (testLimitSeconds());
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI gui;
    auto& listeners = ::testing::UnitTest::GetInstance()->listeners();
    listeners.Append (&watch);
    // Appended last, so its failure is reported with the test.
    listeners.Append (new ModalWindowsLeftOpen);
    const int result = RUN_ALL_TESTS();
    listeners.Release (&watch);
    watch.watchTheEnd();
    return result;
}
