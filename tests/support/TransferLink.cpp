#include "support/TransferLink.h"

#include "controller/MainTraitement.h"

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
