#pragma once

#include "devicelink/HidAccess.h"

#include <mutex>

// The system's HID layer: hidapi over the kernel's hidraw devices.
class LinuxHidPlatform : public HidPlatform
{
public:
    LinuxHidPlatform();

    bool listDevices (std::vector<UsbDeviceDescription>& out) override;
    std::unique_ptr<HidDevice> open (int vendorId, int productId, const juce::String& serial) override;

    // The rule file that grants the logged-in user access to the device.
    static const char* udevRuleName();

private:
    // hidapi keeps its error text in globals: one caller at a time.
    std::mutex mLock;
    juce::String mLastPermissionNote;
};
