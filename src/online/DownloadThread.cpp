/*
 * Runs one download per thread start, into a file or into a caller's memory block. A setter stores
 * the job under mJobLock, startDownload ends a run still going and starts a new one, and run works
 * on its own copy of the job. The outcome goes into the atomics mResult, mSucceeded and mProgress
 * before the listeners are called, so they can read it from there.
 */
#include "online/DownloadThread.h"

#include "base/DebugLog.h"
#include "online/OnlineText.h"
#include "online/WebFetch.h"

namespace
{
// stopThread ends the thread by force when it is still running after this many milliseconds.
constexpr int kStopWaitMs = 5000;
} // namespace

DownloadThread::DownloadThread (const juce::String& name, int threadPriority)
    : juce::Thread (name), mPriority (threadPriority)
{
}

DownloadThread::~DownloadThread()
{
    // The exit signal cancels the running request, so this returns promptly.
    stopThread (kStopWaitMs);
}

void DownloadThread::setDownloadToFile (const juce::URL& url, const juce::File& target)
{
    const juce::ScopedLock lock (mJobLock);
    mMode = DownloadModeFile;
    mTargetFile = target;
    mURL = online::withEncodedBlanks (url);
}

// The tag is not part of the job copy that run takes, so getTag answers for the memory job set
// last, even while an earlier one is still running.
void DownloadThread::setDownloadToMemory (const juce::URL& url, const juce::String& tag,
                                          Guarded<juce::MemoryBlock>* target)
{
    const juce::ScopedLock lock (mJobLock);
    mMode = DownloadModeMemory;
    mTag = tag;
    mURL = online::withEncodedBlanks (url);
    mTargetBlock = target;
}

juce::String DownloadThread::getTag() const
{
    const juce::ScopedLock lock (mJobLock);
    return mTag;
}

// startThread does nothing while the thread runs, so the old run has to be stopped first; the
// caller may wait here up to kStopWaitMs.
void DownloadThread::startDownload()
{
    if (isThreadRunning())
        stopThread (kStopWaitMs);
    // Every priority the callers use maps to the normal one.
    startThread (juce::Thread::Priority::normal);
}

void DownloadThread::run()
{
    mSucceeded = false;
    Job job;
    {
        // Copied under the lock, so a setter called during the download changes the next run and
        // not this one.
        const juce::ScopedLock lock (mJobLock);
        job = { mMode, mURL, mTargetFile, mTargetBlock };
    }

    if (job.mode == DownloadModeMemory)
        downloadToMemory (job);
    else if (job.mode == DownloadModeFile)
        downloadToFile (job);

    mListeners.callInOrder ([] (Listener& l) { l.downloadThreadFinished(); }, [this] { return threadShouldExit(); });
}

void DownloadThread::downloadToFile (const Job& job)
{
    // The body goes into a temporary file beside the target; the target is
    // replaced only by a complete download.
    online::FileFetch fetch (job.file);
    const auto result = fetch.run (job.url, this, [this] (double p) { mProgress = p; });
    if (! result.accepted())
    {
        gDebugLog.logMessage ("Err 801");
        mResult = DownloadFailed;
    }
    else if (result.announced == 0)
    {
        gDebugLog.logMessage ("Err 802");
        mResult = DownloadFailed;
    }
    else if (fetch.couldNotOpen() || (result.complete && ! fetch.commit()))
    {
        // Reached when the temporary file would not open or a complete body could not be put in
        // place. Missing write access to the target or its folder gives DownloadTargetNotWritable,
        // for example a read-only folder; with access to both it is an ordinary DownloadFailed.
        const bool writable = job.file.hasWriteAccess() && job.file.getParentDirectory().hasWriteAccess();
        gDebugLog.logMessage (writable ? "Err 804" : "Err 803");
        mResult = writable ? DownloadFailed : DownloadTargetNotWritable;
    }
    else if (! result.complete)
    {
        gDebugLog.logMessage ("Err 805");
        mResult = DownloadIncomplete;
    }
    else
    {
        mSucceeded = true;
        mProgress = 1.0;
        mResult = DownloadComplete;
    }
}

void DownloadThread::downloadToMemory (const Job& job)
{
    mSucceeded = false;
    // Received into a block of our own, so a failed download leaves the
    // caller's block as it was.
    juce::MemoryOutputStream out;
    const auto result = job.block == nullptr ? online::FetchResult()
                                             : online::fetchInto (
                                                 job.url, this,
                                                 [&]() -> juce::OutputStream*
                                                 {
                                                     mProgress = 0.0;
                                                     return &out;
                                                 },
                                                 [this] (double p) { mProgress = p; }, online::kMaxDocumentBytes);
    out.flush();

    if (! result.accepted())
    {
        gDebugLog.logMessage ("Err 806");
        mResult = DownloadFailed;
    }
    else if (result.announced == 0)
    {
        mResult = DownloadFailed;
    }
    else if (! result.complete)
    {
        gDebugLog.logMessage ("Err 809");
        mResult = DownloadIncomplete;
    }
    else
    {
        *job.block = out.getMemoryBlock();
        // The block is filled before this flag is set, so a reader that polls hasSucceeded finds
        // the data already there.
        mSucceeded = true;
        mProgress = 1.0;
        mResult = DownloadComplete;
    }
}
