#include "devicelink/HidUSBThreadR.h"

#include "base/DebugLog.h"
#include "devicelink/LinkEvents.h"
#include "devicelink/LinkThreads.h"
#include "devicelink/USBThread.h"
#include "model/DeviceTypes.h"

#include <cstdio>
#include <utility>

namespace
{
using linkthreads::diagnostic;
using linkthreads::quitting;
} // namespace

HidUSBThreadR::HidUSBThreadR() : mPlatform (HidPlatform::get())
{
    mOperationDone = true;
}

HidUSBThreadR::~HidUSBThreadR()
{
    mStopRequested = true;
    signalThreadShouldExit();
    wakeUp();
    // Every wait of the loop is bounded and wakes on wakeUp; a thread killed by
    // force could leave the device handle behind.
    stopThread (-1);
}

void HidUSBThreadR::run()
{
    if (quitting() || threadShouldExit())
        return;
    mStopRequested = false;
    mAborted = false;

    while (! quitting() && ! mStopRequested && ! threadShouldExit() && ! mAborted)
    {
        mLinkBroken = false;
        juce::String serial;
        int type = 0;
        if (! linkthreads::waitForSelectedDevice (*this, mLinkEnabled, serial, type))
            continue;
        // While writes fail the device is left alone between link attempts,
        // by the receive side of a rebuild too.
        if (const int ms = linkthreads::reopenBackoff().msUntilOpen (serial, juce::Time::getMillisecondCounter());
            ms > 0)
        {
            wait (ms);
            continue;
        }

        if (! openDevice (serial))
        {
            diagnostic ("Device not detected\n");
            setConnected (false);
            wait (100);
        }
        else
        {
            try
            {
                linkOpened (type);
                runLink();
                setConnected (false);
                setDevice (nullptr);
                diagnostic ("\tClose result = 0\n");
            }
            catch (...)
            {
                setDevice (nullptr);
                setConnected (false);
                if (auto* events = linkthreads::events())
                    events->deviceLost();
                mLinkBroken = true;
                mLinkEnabled = false;
                mAborted = true;
                break;
            }
        }
        wait (100);
    }
}

bool HidUSBThreadR::openDevice (const juce::String& selectedSerial)
{
    std::vector<UsbDeviceDescription> devices;
    if (! mPlatform->listDevices (devices))
        return false;

    for (const auto& d : devices)
    {
        if (d.vendorId != usb::vendorId || d.productId != usb::productId)
            continue;
        gDebugLog.logText (juce::Time::getCurrentTime().toString (true, true, true, true) + " HID: R Brevion "
                           + d.serial);
        // Exact and case-sensitive; a device without a serial is never opened.
        if (d.serial.isEmpty() || d.serial != selectedSerial)
            continue;
        setDevice (mPlatform->open (usb::vendorId, usb::productId, d.serial));
        if (mDevice != nullptr)
            return true;
    }
    return false;
}

void HidUSBThreadR::wakeUp()
{
    notify();
    std::lock_guard<std::mutex> lock (mDeviceLock);
    if (mDevice != nullptr)
        mDevice->wake();
}

void HidUSBThreadR::setDevice (std::unique_ptr<HidDevice> device)
{
    std::lock_guard<std::mutex> lock (mDeviceLock);
    mDevice = std::move (device);
}

void HidUSBThreadR::linkOpened (int deviceType)
{
    mLinkBroken = false;
    mIdentified = false;
    cancelNamesWait();
    mIdentifyAsks = 0;
    mLastIdentifyAsk = juce::Time::getMillisecondCounter();
    auto* events = linkthreads::events();
    mDataGeneration = events != nullptr ? events->deviceDataGeneration() : 0;
    if (isLumoFamily (deviceType))
        mNumParameters = usb::lumoValuesPerPreset;
    else if (isRXFamily (deviceType))
    {
        // Until it identifies itself, an RX-family device may be in its update mode.
        if (events != nullptr)
            events->rxLinkOpened();
        mNumParameters = usb::rxValuesPerPreset;
        if (auto* sender = linkthreads::currentSendThread())
            sender->queueMessage ({ MsgRXLinkStart, MsgRXLinkStart });
    }
    setConnected (true);
    if (events != nullptr)
        events->receiveLinkUp();
}

bool HidUSBThreadR::linkShouldEnd() const
{
    return mStopRequested || mLinkBroken || threadShouldExit() || quitting() || mAborted;
}

void HidUSBThreadR::runLink()
{
    mLinkBroken = false;
    mLastEventTime = juce::Time::getMillisecondCounter();
    while (! linkShouldEnd())
    {
        if (linkthreads::currentReceiveThread() != this)
        {
            mStopRequested = true;
            break;
        }
        auto* events = linkthreads::events();
        const int type = events != nullptr ? events->deviceType() : 0;
        // The family is read before every pass: an identification may change it.
        if (isLumoFamily (type))
        {
            receivePass (true);
            completeNamesAfterWait (juce::Time::getMillisecondCounter());
        }
        else if (isRXFamily (type))
        {
            receivePass (false);
            askIdentificationAgain();
        }
        else
            wait (5);
    }
}

void HidUSBThreadR::askIdentificationAgain()
{
    if (mIdentified || mIdentifyAsks >= identifyAsksPerLink)
        return;
    const auto now = juce::Time::getMillisecondCounter();
    if (now - mLastIdentifyAsk < (juce::uint32) identifySpacingMs)
        return;
    auto* sender = linkthreads::currentSendThread();
    // A transfer to a device in its update mode is not interrupted, nor is a
    // firmware update between its two parts (the device awaits the second).
    if (sender == nullptr || sender->transfer().isBusy() || sender->transfer().isFirmwareUpdateUnderway())
        return;
    mLastIdentifyAsk = now;
    ++mIdentifyAsks;
    gDebugLog.logMessage ("The device has not identified itself: asking again (%i)", mIdentifyAsks);
    sender->queueMessage ({ MsgLinkStart });
}

void HidUSBThreadR::receivePass (bool lumoFamily)
{
    // The first read waits for the device (until a report arrives, the wait ends
    // or the thread is woken); the pass then drains what is queued and returns
    // when the queue is empty, so the family is read again between bursts.
    int waitMs = readWaitMs;
    while (! linkShouldEnd())
    {
        const auto result = mDevice->readReport (mReport.data(), std::exchange (waitMs, 0));
        auto* events = linkthreads::events();
        if (events == nullptr)
            return;

        if (result == HidDevice::ReadResult::report)
        {
            mLastEventTime = juce::Time::getMillisecondCounter();
            // Another device chosen or the link given up while this link still
            // reads: its reports (the end of a table read, say) would land in
            // the data just reset for the next device. Only an identification
            // makes them this device's data again.
            if (const int generation = events->deviceDataGeneration(); generation != mDataGeneration)
            {
                if (mReport[0] != InIdentification)
                    continue;
                mDataGeneration = generation;
            }
            const auto now = juce::Time::currentTimeMillis();
            if (mFirstReportTime == 0)
                mFirstReportTime = now;
            events->reportReceived (now, ! lumoFamily);
            // Any report shows the device alive to a transfer's watchdog.
            if (auto* sender = linkthreads::currentSendThread())
                sender->transfer().deviceAlive();
            if (handleReport (mReport.data(), lumoFamily))
                return;
            continue;
        }

        if (result == HidDevice::ReadResult::nothing)
        {
            const auto silence = juce::Time::getMillisecondCounter() - mLastEventTime;
            // A Lumo-family device may stay quiet for as long as it likes.
            if (! lumoFamily && silence > (juce::uint32) silenceLimitMs
                && juce::Time::currentTimeMillis() - events->connectTime() >= silenceLimitMs)
                deviceLost();
            return;
        }

        diagnostic ("queue getNextEvent result error: 1\n");
        deviceLost();
        return;
    }
}

void HidUSBThreadR::deviceLost()
{
    if (auto* events = linkthreads::events())
        events->deviceLost();
    mLinkBroken = true;
    mStopRequested = true;
    mLinkEnabled = false;
}
