#include "support/TransferLink.h"

#include "controller/MainTraitement.h"
#include "devicelink/LinkThreads.h"

namespace rx310test
{
void applyTransferStatus (const USBReport& r, USBThread& sender, int deviceType)
{
    if (r[0] != InStatus)
        return;
    switch (r[1])
    {
        case StatusTransferReady:
            if (sender.mTransferActive.exchange (false))
                sender.mDeviceReady = true;
            break;
        case StatusTransferEnd:
            sender.mTransferActive = false;
            sender.mDeviceReady = false;
            sender.mTransferStart = false;
            if (isLumoFamily (deviceType))
                sender.mTransferBusy = false;
            break;
        case StatusOperationDone:
            sender.mTransferActive = false;
            sender.mDeviceReady = false;
            sender.mTransferStart = false;
            sender.mTransferBusy = false;
            break;
        case StatusFlag121:
            if (isRXFamily (deviceType))
                MainTraitement::getInstance()->mBurstAbort = true;
            break;
        default:
            break;
    }
}

std::atomic<bool> TransferReceiveThread::sWakeSender { true };

TransferReceiveThread::~TransferReceiveThread()
{
    signalThreadShouldExit();
    notify();
    stopThread (-1);
}

void TransferReceiveThread::run()
{
    std::unique_ptr<HidDevice> handle;
    while (! threadShouldExit() && ! mStopRequested)
    {
        auto* controller = MainTraitement::getInstance();
        if (! mLinkEnabled || controller == nullptr)
        {
            wait (5);
            continue;
        }
        if (handle == nullptr)
        {
            handle = HidPlatform::get()->open (usb::vendorId, usb::productId, controller->mSerialNumber.get());
            mConnected = handle != nullptr;
            if (handle == nullptr)
            {
                wait (5);
                continue;
            }
        }
        USBReport r {};
        const auto result = handle->readReport (r.data());
        if (result == HidDevice::ReadResult::error)
        {
            handle.reset();
            mConnected = false;
            continue;
        }
        if (result == HidDevice::ReadResult::nothing)
        {
            wait (1);
            continue;
        }
        if (auto* sender = linkthreads::getSendThread (false))
        {
            applyTransferStatus (r, *sender, controller->mDeviceType.load());
            // A ready releases the next frame without waiting for the pass.
            if (sWakeSender && r[0] == InStatus && r[1] == StatusTransferReady)
                sender->notify();
        }
    }
    mConnected = false;
}

SteppedSendThread::SteppedSendThread (std::shared_ptr<SimulatedDevice> device) : mSimulated (std::move (device))
{
    const auto serial = mSimulated->config().serial;
    auto platform = HidPlatform::get();
    attachDevice (platform->open (usb::vendorId, usb::productId, serial));
    mReader = platform->open (usb::vendorId, usb::productId, serial);
    mSimulated->setReportObserver ([this] (const USBReport&) { drainAnswers(); });
}

SteppedSendThread::~SteppedSendThread() { mSimulated->setReportObserver (nullptr); }

void SteppedSendThread::drainAnswers()
{
    const int type = MainTraitement::getInstance()->mDeviceType.load();
    USBReport r {};
    while (mReader != nullptr && mReader->readReport (r.data()) == HidDevice::ReadResult::report)
        applyTransferStatus (r, *this, type);
}

bool SteppedSendThread::pass() { return runPass (MainTraitement::getInstance()->mDeviceType.load()); }

bool SteppedSendThread::runUntilIdle (int maxPasses)
{
    for (int i = 0; i < maxPasses && (mTransferBusy || mTransferStart); ++i)
    {
        pass();
        if (mFrozen)
            return false;
    }
    return ! mTransferBusy;
}
} // namespace rx310test
