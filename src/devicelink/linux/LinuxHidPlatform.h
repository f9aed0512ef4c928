#pragma once

#include "devicelink/HidAccess.h"
#include "devicelink/linux/DeviceNodeWatch.h"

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
    // The program lists devices every second while no link is up: while no
    // hidraw node comes or goes, the last listing answers.
    DeviceNodeWatch mNodes { juce::File ("/dev"), "hidraw" };
    ListingCache mCache;
    std::vector<UsbDeviceDescription> mLastListing;
};
