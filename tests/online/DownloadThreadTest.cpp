/*
 * Runs DownloadThread against a local service that can also answer with errors, cut bodies or slow
 * ones, and checks what each outcome leaves behind. A test sets a file or a memory block as the
 * destination, starts the download, waits for the thread to end and compares the result code, the
 * log and the destination. The rule throughout is that the destination changes only when the whole
 * body has arrived. The service and its bodies are shared by the suite, and the last test covers
 * stopping and destroying a thread in mid-download.
 */
#include "online/DownloadThread.h"
#include "OnlineTestSupport.h"
#include "support/LocalService.h"

#include <memory>

namespace
{
struct OrderProbe : DownloadThread::Listener
{
    OrderProbe (CallRecorder& recorder, const char* name) : calls (recorder), tag (name) {}
    void downloadThreadFinished() override { calls.add (tag); }
    CallRecorder& calls;
    juce::String tag;
};

// The fixed seed gives the same bytes on every test run, so a failed comparison can be repeated.
juce::MemoryBlock randomBody (size_t size)
{
    juce::MemoryBlock body (size);
    juce::Random random (42);
    random.fillBitsRandomly (body.getData(), size);
    return body;
}
} // namespace

class DownloadThreadTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        service = std::make_unique<rx310test::LocalService>();
        body = randomBody (100000);
        service->put ("files/body.bin", body);
        service->put ("files/with blank.bin", body);
        service->put ("files/empty.bin", juce::MemoryBlock());
        service->put ("files/big.bin", randomBody (400000));
    }
    static void TearDownTestSuite() { service.reset(); }

    void SetUp() override { ASSERT_TRUE (service->isRunning()); }

    // Returns once the thread has ended, so results and listener calls can be read directly
    // afterwards. A failed ASSERT leaves this helper but not the calling test.
    static void runToEnd (DownloadThread& thread)
    {
        thread.startDownload();
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return ! thread.isThreadRunning(); }, 30000));
    }

    static inline std::unique_ptr<rx310test::LocalService> service;
    static inline juce::MemoryBlock body;
    rx310test::LogCapture log;
};

TEST_F (DownloadThreadTest, FileDownloadsSucceedOnlyWhenWhole)
{
    struct Case
    {
        const char* path;
        int result;
        const char* logLine;
    };
    // A body sent without a known length still counts as complete. An empty body is a failure, not
    // an empty file, and a cut one is reported as incomplete, which keeps it apart from a request
    // that failed outright.
    const Case cases[] = { { "files/body.bin", DownloadComplete, nullptr },
                           { "~chunked/files/body.bin", DownloadComplete, nullptr },
                           { "~nolength/files/body.bin", DownloadComplete, nullptr },
                           { "files/empty.bin", DownloadFailed, "Err 802" },
                           { "~404/files/body.bin", DownloadFailed, "Err 801" },
                           { "refused", DownloadFailed, "Err 801" },
                           { "~cut/files/body.bin", DownloadIncomplete, "Err 805" },
                           { "~cutchunked/files/body.bin", DownloadIncomplete, "Err 805" } };

    const auto target = rx310test::temporaryHome().getChildFile ("downloads/target.bin");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        log.clear();
        target.getParentDirectory().createDirectory();
        // Gives every case an existing file, so that replacing it and leaving it alone can be told
        // apart.
        ASSERT_TRUE (target.replaceWithText ("previous content"));

        DownloadThread thread ("fileDownload", 5);
        // The word refused is not a path on the service. It stands for an address where no
        // connection is expected, which must end like the 404 case.
        const juce::String url = juce::String (c.path) == "refused" ? "http://127.0.0.1:1/x" : service->root() + c.path;
        thread.setDownloadToFile (juce::URL (url), target);
        runToEnd (thread);

        EXPECT_EQ (thread.getResult(), c.result);
        EXPECT_EQ (thread.hasSucceeded(), c.result == DownloadComplete);
        if (c.result == DownloadComplete)
        {
            juce::MemoryBlock saved;
            target.loadFileAsData (saved);
            EXPECT_EQ (saved, body);
            EXPECT_EQ (thread.mProgress.load(), 1.0);
        }
        else
        {
            // A failed download never touches what was there before.
            EXPECT_EQ (target.loadFileAsString(), "previous content");
            EXPECT_TRUE (log.contains (c.logLine)) << log.lines().joinIntoString ("|");
        }
        // The target must be the one file in its folder after success and failure alike, so no
        // partial or temporary file may stay beside it.
        EXPECT_EQ (target.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles), 1);
    }
}

TEST_F (DownloadThreadTest, MemoryDownloadsKeepTheBlockUnlessWhole)
{
    struct Case
    {
        const char* path;
        int result;
        const char* logLine;
    };
    // An empty body fails here without a log line, whereas the same body downloaded to a file logs
    // 802.
    const Case cases[] = { { "files/with blank.bin", DownloadComplete, nullptr },
                           { "~chunked/files/body.bin", DownloadComplete, nullptr },
                           { "files/empty.bin", DownloadFailed, nullptr },
                           { "~404/files/body.bin", DownloadFailed, "Err 806" },
                           { "refused", DownloadFailed, "Err 806" },
                           { "~cut/files/body.bin", DownloadIncomplete, "Err 809" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        log.clear();
        service->clearRequests();
        Guarded<juce::MemoryBlock> block { juce::MemoryBlock ("old", 3) };
        DownloadThread thread ("memoryDownload", 5);
        const juce::String url = juce::String (c.path) == "refused" ? "http://127.0.0.1:1/x" : service->root() + c.path;
        thread.setDownloadToMemory (juce::URL (url), "Tag", &block);
        runToEnd (thread);

        EXPECT_EQ (thread.getResult(), c.result);
        EXPECT_EQ (thread.getTag(), "Tag");
        if (c.result == DownloadComplete)
            EXPECT_EQ (block.get(), body);
        else
            EXPECT_EQ (block.get(), juce::MemoryBlock ("old", 3));
        // A null log line means that nothing at all may be logged, not merely that the text is
        // unimportant.
        if (c.logLine != nullptr)
            EXPECT_TRUE (log.contains (c.logLine));
        else
            EXPECT_EQ (log.lines().size(), 0) << log.lines().joinIntoString ("|");
    }
}

TEST_F (DownloadThreadTest, BlanksTravelAsPercentTwenty)
{
    service->clearRequests();
    Guarded<juce::MemoryBlock> block;
    DownloadThread thread ("memoryDownload", 5);
    thread.setDownloadToMemory (juce::URL (service->root() + "files/with blank.bin"), "with blank", &block);
    runToEnd (thread);
    ASSERT_TRUE (thread.hasSucceeded());
    const auto requests = service->requests();
    ASSERT_EQ (requests.size(), 1);
    // The raw path is compared because a decoded one would show a blank whichever way it had been
    // sent.
    EXPECT_EQ (requests[0]["rawPath"].toString(), "/files/with%20blank.bin");
}

TEST_F (DownloadThreadTest, ListenersHearEveryOutcomeInRegistrationOrder)
{
    CallRecorder calls;
    OrderProbe first (calls, "first"), second (calls, "second"), third (calls, "third");
    DownloadThread thread ("order", 5);
    thread.addListener (&first);
    thread.addListener (&second);
    thread.addListener (&third);
    // Adding second again must not make it hear twice, and third is removed before the start, so
    // two calls remain. The 404 shows that a failed download is announced as well.
    thread.addListener (&second);
    thread.removeListener (&third);
    Guarded<juce::MemoryBlock> block;
    thread.setDownloadToMemory (juce::URL (service->root() + "~404/x"), "x", &block);
    runToEnd (thread);
    EXPECT_EQ (calls.get(), juce::StringArray ({ "first", "second" }));
}

TEST_F (DownloadThreadTest, StopEndsASlowDownloadPromptlyAsIncomplete)
{
    CallRecorder calls;
    OrderProbe probe (calls, "probe");
    Guarded<juce::MemoryBlock> block { juce::MemoryBlock ("old", 3) };
    auto thread = std::make_unique<DownloadThread> ("slow", 5);
    thread->addListener (&probe);
    thread->setDownloadToMemory (juce::URL (service->root() + "~slow/files/big.bin"), "big", &block);
    thread->startDownload();
    // Waits until part of the body has arrived, so the stop hits a running transfer and not one
    // yet to begin.
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return thread->mProgress > 0.0; }, 20000));

    thread->signalThreadShouldExit();
    ASSERT_TRUE (thread->waitForThreadToExit (4000));
    EXPECT_EQ (thread->getResult(), DownloadIncomplete);
    EXPECT_FALSE (thread->hasSucceeded());
    // A stopped download has not called its listeners by the time its thread has exited, unlike
    // one that failed by itself.
    EXPECT_EQ (calls.size(), 0);
    EXPECT_EQ (block.get(), juce::MemoryBlock ("old", 3));

    // Destroying the thread in the middle of a download returns without a forced end.
    thread->startDownload();
    // Progress strictly between 0 and 1 means the thread is destroyed with the transfer under way.
    // The block and the probe were declared earlier, so both outlive it.
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return thread->mProgress > 0.0 && thread->mProgress < 1.0; }, 20000));
    const auto start = juce::Time::getMillisecondCounter();
    thread.reset();
    // The counter is unsigned, so the difference stays right even if it wraps round between the
    // two readings.
    EXPECT_LT (juce::Time::getMillisecondCounter() - start, 4000u);
}
