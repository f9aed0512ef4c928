#pragma once

#include <juce_core/juce_core.h>

#include "base/Guarded.h"
#include "online/ListenerList.h"

#include <atomic>

enum DownloadMode
{
    DownloadModeNone = 0,
    DownloadModeFile = 1,
    DownloadModeMemory = 2
};

enum DownloadResult
{
    DownloadNotRun = -1,
    DownloadComplete = 0,
    DownloadTargetNotWritable = 1,
    DownloadIncomplete = 2,
    DownloadFailed = 3
};

// Fetches one address per run into a file or a caller's memory block and
// tells its listeners, in registration order, when the run is over.
class DownloadThread : public juce::Thread
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void downloadThreadFinished() = 0;
    };

    DownloadThread (const juce::String& threadName, int priority);
    ~DownloadThread() override;

    void setDownloadToFile (const juce::URL& url, const juce::File& target);
    // The block must stay valid until the download has ended.
    void setDownloadToMemory (const juce::URL& url, const juce::String& tag, Guarded<juce::MemoryBlock>* target);
    void startDownload();

    bool hasSucceeded() const { return mSucceeded; }
    juce::String getTag() const;
    int getResult() const { return mResult; }

    Listener* getListener (int index) const { return mListeners.get (index); }
    void addListener (Listener* listener) { mListeners.add (listener); }
    void removeListener (Listener* listener) { mListeners.remove (listener); }

    void run() override;

    // Read by progress bars; callers may preset it (0.0 before a new
    // download, 1.0 when nothing needs downloading).
    std::atomic<double> mProgress { 0.0 };

private:
    struct Job
    {
        int mode = DownloadModeNone;
        juce::URL url;
        juce::File file;
        Guarded<juce::MemoryBlock>* block = nullptr;
    };

    void downloadToFile (const Job& job);
    void downloadToMemory (const Job& job);

    juce::String mTag;
    [[maybe_unused]] int mPriority;
    juce::URL mURL;
    Guarded<juce::MemoryBlock>* mTargetBlock = nullptr;
    juce::File mTargetFile;
    std::atomic<bool> mSucceeded { false };
    int mMode = DownloadModeNone;
    std::atomic<int> mResult { DownloadNotRun };
    mutable juce::CriticalSection mJobLock;
    ListenerList<Listener> mListeners;

    JUCE_DECLARE_NON_COPYABLE (DownloadThread)
};
