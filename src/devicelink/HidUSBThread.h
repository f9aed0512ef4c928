#pragma once

#include "devicelink/HidAccess.h"
#include "devicelink/USBThread.h"

// The send thread over our HID layer: waits until the link is enabled, a device
// is selected and the receive side has it open, opens its own handle, resets
// the mailbox and the device-derived state, queues the start messages and then
// runs one send pass about every millisecond until the link ends.
class HidUSBThread : public USBThread
{
public:
    HidUSBThread();
    ~HidUSBThread() override;

    void run() override;

protected:
    // One send pass for a device of this type, on the calling thread: the link
    // loop's step, which tests also drive directly on an object not started.
    // Returns whether the pass sent (or tried to send) a report.
    bool runPass (int deviceType);
    void attachDevice (std::unique_ptr<HidDevice> device) { mDevice = std::move (device); }

    // The transfer in progress, as only this thread sees it: the block, its
    // header, and the next header report and data frame (-1 or -2 once every
    // frame has gone out).
    TransferState::Start mActive;
    bool mHeaderPending = false;
    int mHeaderFrame = 0;
    int mFrameIndex = -1;
    int mFrameCount = 0;

private:
    bool openDevice (const juce::String& selectedSerial);
    void startLink (int deviceType);
    void runLink();
    void closeDevice();
    // Waits the whole pause (deposits do not cut it short) unless the thread stops.
    void rest (int ms);
    void noteWriteFailuresEnded();

    // One pass: the steps in the family's order; a failed report freezes the
    // mailbox (the link then ends).
    void sendPendingLumoFamily();
    void sendPendingRXFamily();
    // Messages, then parameter values in index order.
    // rxFamily: the device dumps its current sound on some of them (see SoundAnswerOrder).
    void sendMessagesAndParameters (bool rxFamily);
    bool sendNameStep();
    bool sendPresetValuesStep (bool dualChannel);
    bool sendSerialStep();
    bool sendCommandStep();
    bool transferStep();
    // Writes the report and empties it: the next report built in it holds its
    // own fields and zeros, never bytes of this one.
    bool sendReport();
    bool sendReport (USBReport& report);

    // Block transfer (the last step of a pass).
    bool transferWatchdog();
    void endTransfer (const char* why);
    bool sendLead();
    bool sendTransferHeader();
    bool sendFirmwareHeader (const std::vector<uint8_t>& block, int deviceType);
    bool sendFrame (USBReport& report, int index);
    bool sendPoll (USBReport& report);
    void pauseAfterPoll (int ms);
    bool sendPollAndPause (USBReport& report);
    bool pastLastFrame (int index) const;
    bool sendLumoFrames();
    bool sendRXFrames();
    bool sendFirmwareFrames();
    bool sendFrameBurst (int budget);

    std::shared_ptr<HidPlatform> mPlatform;
    std::unique_ptr<HidDevice> mDevice;
    bool mDeviceFound = false;
    int mReportsSent = 0;
    // One report buffer per pass, cleared when the pass starts.
    USBReport mReport {};
    USBReport mBurstReport {};
    Taken mTaken;
    // The header size of the block in progress and the device type it goes to.
    int mHeaderBytes = 0;
    int mActiveDeviceType = 0;
    bool mWriteFailed = false; // this link ended on a failed write
};
