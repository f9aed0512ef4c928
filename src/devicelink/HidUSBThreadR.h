#pragma once

#include "devicelink/HidAccess.h"
#include "devicelink/USBThreadR.h"

#include <mutex>

// The receive thread over our HID layer: waits until the link is enabled and a
// device is selected, opens the selected device, then drains its input reports
// about every millisecond and decodes them until the link ends. A link that
// fails, or an RX-family device silent for too long, counts as lost.
class HidUSBThreadR : public USBThreadR
{
public:
    HidUSBThreadR();
    ~HidUSBThreadR() override;

    void run() override;
    // Also ends a wait for the device's next report.
    void wakeUp() override;

    // Silence after which an RX-family device counts as lost.
    static constexpr int silenceLimitMs = 10 * 500;
    // An RX-family device that has not identified itself is asked again this
    // often, at most this many times per link: a request sent while it was
    // silent is lost, and one that never answers (its update mode) is left alone.
    static constexpr int identifySpacingMs = 2000;
    static constexpr int identifyAsksPerLink = 10;
    // The longest a read waits for the device before the loop looks at its flags.
    static constexpr int readWaitMs = 100;

private:
    bool openDevice (const juce::String& selectedSerial);
    void linkOpened (int deviceType);
    void runLink();
    // One receive pass: takes every pending report, returns when the queue is
    // empty, after a name, or on an error.
    void receivePass (bool lumoFamily);
    void deviceLost();
    void askIdentificationAgain();
    bool linkShouldEnd() const;

    void setDevice (std::unique_ptr<HidDevice> device);

    std::shared_ptr<HidPlatform> mPlatform;
    // Read only by this thread; wakeUp reaches it from others under the lock.
    std::unique_ptr<HidDevice> mDevice;
    std::mutex mDeviceLock;
    std::atomic<bool> mAborted { false };
    juce::uint32 mLastEventTime = 0;
    juce::uint32 mLastIdentifyAsk = 0;
    int mIdentifyAsks = 0;
    // The device data's reset count the link's reports belong to.
    int mDataGeneration = 0;
    USBReport mReport {};
};
