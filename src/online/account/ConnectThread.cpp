/*
 * Runs log-in checks one after another on a single long-lived thread. startCheck marks a request
 * as pending and wakes run, which copies the credentials, asks the service with no lock held,
 * stores the result and then calls the listeners. Call setCredentials before startCheck, since the
 * thread may take the request at once.
 */
#include "online/account/ConnectThread.h"

#include "online/account/AccountCheck.h"

ConnectThread::ConnectThread() : juce::Thread ("ConnectThread") {}

ConnectThread::~ConnectThread()
{
    signalThreadShouldExit();
    {
        std::lock_guard<std::mutex> lock (mRequestMutex);
        mRequestCv.notify_all();
    }
    // A request in progress ends within a second of the exit request.
    stopThread (5000);
}

void ConnectThread::setCredentials (const juce::String& login, const juce::String& password)
{
    std::lock_guard<std::mutex> lock (mRequestMutex);
    mLogin = login;
    mPassword = password;
}

void ConnectThread::startCheck (int requestId)
{
    {
        std::lock_guard<std::mutex> lock (mRequestMutex);
        mRequestId = requestId;
        mStartTime = juce::Time::currentTimeMillis();
        mRunState = 1;
        // Set before the thread is started below, so a new thread finds the request waiting.
        mPending = true;
        mRequestCv.notify_all();
    }
    if (! isThreadRunning())
        startThread();
}

void ConnectThread::addListener (Listener* listener)
{
    if (listener == nullptr)
        return;
    const juce::ScopedLock sl (mLock);
    mListeners.addIfNotAlreadyThere (listener);
}

void ConnectThread::removeListener (Listener* listener)
{
    const juce::ScopedLock sl (mLock);
    mListeners.removeFirstMatchingValue (listener);
}

ConnectThread::Listener* ConnectThread::getListener (int index) const
{
    const juce::ScopedLock sl (mLock);
    return juce::isPositiveAndBelow (index, mListeners.size()) ? mListeners.getUnchecked (index) : nullptr;
}

int ConnectThread::verifyPrestashopInfos (const juce::String& login, const juce::String& password)
{
    return account::checkLogin (login, password, "Err verifyPrestashopInfos Connection Error : ");
}

void ConnectThread::run()
{
    while (! threadShouldExit())
    {
        juce::String login, password;
        {
            std::unique_lock<std::mutex> lock (mRequestMutex);
            // The 100 ms limit matters when only signalThreadShouldExit is called, as
            // OnlineThreads::stopAll does: that does not notify this condition, so the loop must
            // wake by itself to see it.
            mRequestCv.wait_for (lock, std::chrono::milliseconds (100),
                                 [this] { return mPending || threadShouldExit(); });
            if (! mPending || threadShouldExit())
                continue;
            mPending = false;
            login = mLogin;
            password = mPassword;
        }

        // Made without the lock, so startCheck and setCredentials never wait for the network.
        const int result = verifyPrestashopInfos (login, password);
        if (threadShouldExit())
            break;

        {
            std::lock_guard<std::mutex> lock (mRequestMutex);
            // A newer request is answered first; its listeners hear once.
            if (mPending)
                continue;
            // Stored before the run state, so whoever sees 2 finds the result already in place.
            mResult = result;
            mRunState = 2;
        }

        // Last registered first, each with the newest request number.
        const juce::ScopedLock sl (mLock);
        // A listener may remove itself or another during its call, as the lock can be taken again
        // by the same thread. The loop therefore walks a copy and checks that each one is still
        // registered.
        const auto registered = mListeners;
        for (int i = registered.size() - 1; i >= 0; --i)
            if (mListeners.contains (registered[i]))
                registered[i]->connectThreadFinished (mRequestId);
    }
}
