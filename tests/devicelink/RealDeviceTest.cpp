/*
 * Lists the machine's HID devices on Linux, opens the first one of the family that has a serial
 * and reads from it once.
 */
#include <gtest/gtest.h>

#include "devicelink/linux/LinuxHidPlatform.h"
#include "model/USBProtocol.h"

// Runs against a real device when one is plugged in; skipped otherwise.
TEST (RealDevice, ListsAndOpensAPluggedDevice)
{
    LinuxHidPlatform platform;
    std::vector<UsbDeviceDescription> devices;
    ASSERT_TRUE (platform.listDevices (devices));
    for (const auto& d : devices)
    {
        if (d.vendorId != usb::vendorId || d.productId != usb::productId || d.serial.isEmpty())
            continue;
        auto device = platform.open (d.vendorId, d.productId, d.serial);
        ASSERT_NE (device, nullptr) << "installed " << LinuxHidPlatform::udevRuleName() << "?";
        uint8_t report[usb::reportSize];
        // Only an error fails: a device with nothing to report at that moment passes.
        EXPECT_NE (device->readReport (report), HidDevice::ReadResult::error);
        // One device is enough, so the skip below is reached only when none matched.
        return;
    }
    GTEST_SKIP() << "no device of the family is plugged in";
}
