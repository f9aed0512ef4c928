#include "online/account/FilterThread.h"

#include "online/CabinetInfo.h"

FilterThread gFilterThread;

FilterThread::FilterThread() : juce::Thread ("Filter Thread") {}

FilterThread::~FilterThread() { stopThread (5000); }

void FilterThread::setUserFolder (const juce::String& path)
{
    const juce::ScopedLock sl (mLock);
    mUserFolder = path;
}

juce::String FilterThread::getUserFolder() const
{
    const juce::ScopedLock sl (mLock);
    return mUserFolder;
}

void FilterThread::startFiltering (int)
{
    if (isThreadRunning())
        stopThread (5000);
    startThread();
}

void FilterThread::reset (bool)
{
    if (isThreadRunning())
        stopThread (5000);
    mState = 0;
}

void FilterThread::clearAllLists() {}

void FilterThread::setDeviceCabinets (const juce::uint8*, int) {}

void FilterThread::setDeviceUserImpulses (const juce::uint8*, int) {}

void FilterThread::setComputerCabinets (const juce::Array<CabinetInfo>&) {}

void FilterThread::run()
{
    mState = 1;
    mState = 2;
}
