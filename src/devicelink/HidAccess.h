#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>
#include <vector>

// What the link threads need of the operating system's USB and HID services.
// The program uses the hidapi back end; the tests put a simulated device behind
// the same interface.

// One USB device as a listing shows it. Texts are narrowed to 8-bit characters;
// a string the platform cannot read is empty.
struct UsbDeviceDescription
{
    int vendorId = 0;
    int productId = 0;
    juce::String manufacturer; // string descriptor 1
    juce::String product;      // string descriptor 2
    juce::String serial;       // string descriptor 3
    juce::String secondName;   // string descriptor 4
};

// An open HID handle. Several handles on one device may be open at once.
class HidDevice
{
public:
    virtual ~HidDevice() = default;

    // Sends 64 bytes as an output report with the given report ID, waiting up to
    // timeoutMs. Returns 0 on success, otherwise a nonzero failure code.
    virtual long writeReport (uint8_t reportId, const uint8_t* data, int timeoutMs) = 0;

    enum class ReadResult
    {
        report,
        nothing,
        error
    };

    // Takes the next input report (64 bytes, byte 0 the code) without waiting.
    ReadResult readReport (uint8_t* dest) { return readReport (dest, 0); }

    // The same, waiting up to timeoutMs for a report to arrive: a reader blocks
    // here instead of polling. wake, from any thread, ends a wait early where the
    // platform can (a reader must still expect to wait the whole time-out).
    virtual ReadResult readReport (uint8_t* dest, int timeoutMs) = 0;
    virtual void wake() {}
};

class HidPlatform
{
public:
    virtual ~HidPlatform() = default;

    // Fills out with the USB devices present; false when the listing itself failed.
    virtual bool listDevices (std::vector<UsbDeviceDescription>& out) = 0;

    // Opens the HID device with this vendor, product and serial (exact match)
    // without excluding other handles. Null when none matches or it cannot be opened.
    virtual std::unique_ptr<HidDevice> open (int vendorId, int productId, const juce::String& serial) = 0;

    // The platform the link threads use. Tests replace it with setFactory before
    // they create link threads; the default is the system's HID layer.
    static std::shared_ptr<HidPlatform> get();
    static void setFactory (std::function<std::shared_ptr<HidPlatform>()> factory);
};

namespace hidtext
{
// A wide string from the platform narrowed to 8 bits per character (each
// character keeps its low byte), up to the first zero.
juce::String narrow (const wchar_t* text);
} // namespace hidtext
