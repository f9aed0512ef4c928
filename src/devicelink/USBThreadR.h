#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>

// Base of the HID receive thread: the receive state and the flags that the
// controller, the views and the send side poll. The thread body and the
// decoding live in the back end.
class USBThreadR : public juce::Thread
{
public:
    USBThreadR() : juce::Thread ("USB Thread R") {}
    // Back ends stop their thread in their own destructor.
    ~USBThreadR() override = default;

    void reset()
    {
        mProgress = 0.0;
        mConnected = false;
    }
    void setReceiveProgress (float progress) { mProgress = (double) progress; }
    void setConnected (bool connected) { mConnected = connected; }

    std::atomic<int> mNumParameters { 35 };
    std::atomic<bool> mLinkEnabled { false };
    std::atomic<bool> mLinkBroken { false };
    std::atomic<bool> mStopRequested { false };
    std::atomic<bool> mOperationDone { true };
    std::atomic<bool> mAllNamesReceived { false };
    std::atomic<bool> mPresetReceived { false };
    std::array<std::atomic<int64_t>, 5> mTableReceivedTime {};
    std::atomic<int64_t> mFirstReportTime { 0 };
    std::atomic<bool> mConnected { false };
    std::atomic<double> mProgress { 0.0 };
};
