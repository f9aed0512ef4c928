#pragma once

#include "devicelink/HidUSBThread.h"
#include "support/SimulatedDevice.h"

#include <atomic>
#include <memory>

namespace rx310test
{
// What the receive side does with the block-transfer statuses: ready, end,
// operation done and burst abort. The stepped send thread below is not the
// link's registered thread, so it gets the device's answers through this.
void applyTransferStatus (const USBReport& report, USBThread& sender, int deviceType);

// The program's send thread, not started: the test runs its passes one by
// one, and every answer of the device is applied as soon as it is written.
class SteppedSendThread : public HidUSBThread
{
public:
    explicit SteppedSendThread (std::shared_ptr<SimulatedDevice> device);
    ~SteppedSendThread() override;

    bool pass();
    int frameIndex() const { return mFrameIndex; }
    // Runs passes until the transfer is no longer busy (bounded).
    bool runUntilIdle (int maxPasses = 200000);
    // Applies what the device has sent so far (done after every write unless held).
    void drainAnswers();
    // While held, answers wait for drainAnswers: a slow device on a test's clock.
    void holdAnswers (bool hold) { mHoldAnswers = hold; }

private:
    std::atomic<bool> mHoldAnswers { false };
    std::shared_ptr<SimulatedDevice> mSimulated;
    std::unique_ptr<HidDevice> mReader;
};
} // namespace rx310test
