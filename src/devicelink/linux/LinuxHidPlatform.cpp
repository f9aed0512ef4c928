/*
 * Lists and opens HID devices through hidapi, one caller at a time under mLock. A listing is
 * answered from the last one while the node watch and the cache allow it; otherwise hidapi
 * enumerates afresh and the result is kept. Opening always enumerates, finds the node by serial
 * number and checks its access rights first, then hands the handle to a HidapiDevice, which moves
 * fixed-size reports and closes the handle when destroyed.
 */
#include "devicelink/linux/LinuxHidPlatform.h"

#include "base/DebugLog.h"
#include "model/USBProtocol.h"

#include <hidapi/hidapi.h>

#include <cerrno>
#include <unistd.h>

namespace
{
class HidapiDevice : public HidDevice
{
public:
    explicit HidapiDevice (hid_device* d) : mDevice (d) {}
    ~HidapiDevice() override { hid_close (mDevice); }

    long writeReport (uint8_t reportId, const uint8_t* data, int /*timeoutMs*/) override
    {
        // hidraw has no write time-out of its own; the kernel's USB layer bounds it.
        uint8_t buffer[usbReportWithId];
        // hidapi takes the report ID as the first byte of each write, so the data starts one byte
        // further on.
        buffer[0] = reportId;
        std::memcpy (buffer + 1, data, usb::reportSize);
        const int written = hid_write (mDevice, buffer, sizeof (buffer));
        // Success is 0; a failure gives errno when it is set, otherwise -1, so callers test for
        // non-zero.
        if (written < 0)
            return errno != 0 ? (long) errno : -1L;
        return 0;
    }

    // hidraw's read cannot be woken: the time-out alone ends a wait.
    ReadResult readReport (uint8_t* dest, int timeoutMs) override
    {
        uint8_t buffer[usbReportWithId] = {};
        const int n = hid_read_timeout (mDevice, buffer, sizeof (buffer), juce::jmax (0, timeoutMs));
        if (n < 0)
            return ReadResult::error;
        if (n == 0)
            return ReadResult::nothing;
        // A device with numbered reports puts the report ID in front.
        const uint8_t* start = n == usbReportWithId ? buffer + 1 : buffer;
        // Only a completely filled buffer, reportSize + 1 bytes, is taken to start with an ID, and
        // that byte is dropped. A shorter read is copied from its first byte and the rest of dest
        // stays zero: after 10 bytes, dest[10] onwards is 0.
        const int count = n == usbReportWithId ? usb::reportSize : n;
        std::memset (dest, 0, usb::reportSize);
        std::memcpy (dest, start, (size_t) count);
        return ReadResult::report;
    }

private:
    static constexpr int usbReportWithId = usb::reportSize + 1;
    hid_device* mDevice;
};
} // namespace

LinuxHidPlatform::LinuxHidPlatform()
{
    static std::once_flag once;
    std::call_once (once, [] { hid_init(); });
}

const char* LinuxHidPlatform::udevRuleName()
{
    return "tools/udev/70-brevion-remote.rules";
}

bool LinuxHidPlatform::listDevices (std::vector<UsbDeviceDescription>& out)
{
    std::lock_guard<std::mutex> lock (mLock);
    const auto now = (juce::int64) juce::Time::getMillisecondCounterHiRes();
    // The change is noted before the cache is asked, so it already counts in this call. With no
    // working watch this happens on every call, and the cache never answers.
    if (mNodes.changedSinceLastLook())
        mCache.nodesChanged (now);
    // With a change at 5000 ms, a listing made at 6000 is not reused, being within the 3000 ms
    // settling time; one made at 8001 is, until 18001.
    if (mCache.usable (now))
    {
        out = mLastListing;
        return true;
    }
    out.clear();
    auto* list = hid_enumerate (0, 0);
    for (auto* info = list; info != nullptr; info = info->next)
    {
        UsbDeviceDescription d;
        d.vendorId = info->vendor_id;
        d.productId = info->product_id;
        d.manufacturer = hidtext::narrow (info->manufacturer_string);
        d.product = hidtext::narrow (info->product_string);
        d.serial = hidtext::narrow (info->serial_number);
        // hidraw cannot read string descriptor 4: it stays empty.

        // One entry per device, not per HID interface.
        bool seen = false;
        for (auto& e : out)
            seen = seen || (e.vendorId == d.vendorId && e.productId == d.productId && e.serial == d.serial);
        if (! seen)
            out.push_back (std::move (d));
    }
    hid_free_enumeration (list);
    mLastListing = out;
    // Stamped with the time taken before enumerating: a node that appears meanwhile is noted at
    // the next look with a later time, which makes this listing unusable.
    mCache.listed (now);
    return true;
}

std::unique_ptr<HidDevice> LinuxHidPlatform::open (int vendorId, int productId, const juce::String& serial)
{
    std::lock_guard<std::mutex> lock (mLock);
    if (serial.isEmpty())
        return nullptr;

    juce::String path;
    auto* list = hid_enumerate ((unsigned short) vendorId, (unsigned short) productId);
    // The path is copied out because freeing the list frees its strings; the first match ends the
    // search.
    for (auto* info = list; info != nullptr && path.isEmpty(); info = info->next)
        if (hidtext::narrow (info->serial_number) == serial && info->path != nullptr)
            path = juce::String::fromUTF8 (info->path);
    hid_free_enumeration (list);
    if (path.isEmpty())
        return nullptr;

    // Only a refusal for lack of rights is explained here; with other errors the open below is
    // still tried and decides.
    if (::access (path.toRawUTF8(), R_OK | W_OK) != 0 && errno == EACCES)
    {
        // Said once per device node, not on every retry.
        if (mLastPermissionNote != path)
        {
            mLastPermissionNote = path;
            gDebugLog.logMessage ("Cannot open %s: permission denied. Install the udev rule %s (see the README).",
                                  path.toRawUTF8(), udevRuleName());
        }
        return nullptr;
    }

    auto* device = hid_open_path (path.toRawUTF8());
    if (device == nullptr)
        return nullptr;
    // Forgotten after a successful open, so a later refusal on the same node is logged again.
    mLastPermissionNote.clear();
    return std::make_unique<HidapiDevice> (device);
}
