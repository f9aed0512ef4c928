#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

// Checks an account log-in with the service in the background. The thread
// stays alive between checks and takes each request in turn, so a check asked
// for while one ends is never lost: the listeners hear once the latest
// request has been answered, with its number.
class ConnectThread : public juce::Thread
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        // On the connect thread, with the listener lock held (so removal waits
        // for a call in progress): read mResult, post anything else to the
        // message thread, never wait for it.
        virtual void connectThreadFinished (int requestId) = 0;
    };

    ConnectThread();
    ~ConnectThread() override;

    // The e-mail and the plain password of the next check (the thread enciphers it).
    void setCredentials (const juce::String& login, const juce::String& password);
    void startCheck (int requestId);

    void addListener (Listener* listener);
    void removeListener (Listener* listener);
    // Null outside 0 .. count - 1.
    Listener* getListener (int index) const;

    // ConnectResult of the last finished check (0 before the first).
    std::atomic<int> mResult { 0 };
    // 0 idle, 1 a check asked for or running, 2 finished.
    std::atomic<int> mRunState { 0 };
    std::atomic<int> mRequestId { -1 };
    std::atomic<juce::int64> mStartTime { 0 };

private:
    void run() override;
    int verifyPrestashopInfos (const juce::String& login, const juce::String& password);

    std::mutex mRequestMutex;
    std::condition_variable mRequestCv;
    bool mPending = false;
    juce::String mLogin, mPassword; // guarded by mRequestMutex

    mutable juce::CriticalSection mLock; // guards mListeners; held during calls
    juce::Array<Listener*> mListeners;

    JUCE_DECLARE_NON_COPYABLE (ConnectThread)
};
