/*
 * Lets a test step the send thread by hand against a simulated device. Each pass writes through
 * the attached handle; the device's report observer then reads the answers from a second handle
 * and applies them to the transfer, unless they are held. The next pass therefore starts from the
 * updated state.
 */
#include "support/TransferLink.h"

#include "controller/MainTraitement.h"

namespace rx310test
{
void applyTransferStatus (const USBReport& r, USBThread& sender, int deviceType)
{
    if (r[0] != InStatus)
    {
        sender.transfer().deviceAlive();
        return;
    }
    auto& transfer = sender.transfer();
    switch (r[1])
    {
    case StatusTransferReady: transfer.deviceReady(); break;
    case StatusTransferEnd: transfer.endStatus (isLumoFamily (deviceType)); break;
    case StatusOperationDone: transfer.operationDone(); break;
    case StatusBurstAbort:
        if (isRXFamily (deviceType))
            transfer.abortBurst();
        break;
    default: transfer.deviceAlive(); break;
    }
}

SteppedSendThread::SteppedSendThread (std::shared_ptr<SimulatedDevice> device) : mSimulated (std::move (device))
{
    const auto serial = mSimulated->config().serial;
    auto platform = HidPlatform::get();
    attachDevice (platform->open (usb::vendorId, usb::productId, serial));
    // A handle of its own for the answers, opened on the same serial as the one that sends.
    mReader = platform->open (usb::vendorId, usb::productId, serial);
    mSimulated->setReportObserver (
        [this] (const USBReport&)
        {
            if (! mHoldAnswers)
                drainAnswers();
        });
}

SteppedSendThread::~SteppedSendThread()
{
    // The observer captures this object, and the shared device may outlive it.
    mSimulated->setReportObserver (nullptr);
}

void SteppedSendThread::drainAnswers()
{
    const int type = MainTraitement::getInstance()->deviceType();
    USBReport r {};
    while (mReader != nullptr && mReader->readReport (r.data()) == HidDevice::ReadResult::report)
        applyTransferStatus (r, *this, type);
}

bool SteppedSendThread::pass()
{
    return runPass (MainTraitement::getInstance()->deviceType());
}

bool SteppedSendThread::runUntilIdle (int maxPasses)
{
    // A start still pending is not busy yet, so it has to keep the loop going as well.
    for (int i = 0; i < maxPasses && (transfer().isBusy() || transfer().isStartPending()); ++i)
    {
        pass();
        if (mFrozen)
            return false;
    }
    return ! transfer().isBusy();
}
} // namespace rx310test
