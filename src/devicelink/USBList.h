#pragma once

#include <juce_core/juce_core.h>

#include "devicelink/HidAccess.h"
#include "devicelink/USBDeviceInfo.h"

#include <condition_variable>
#include <memory>
#include <mutex>

// The enumeration thread: each start runs one scan of the USB devices and
// merges the family's devices into the controller's device list.
class USBList : public juce::Thread
{
public:
    USBList();
    ~USBList() override;

    // A new list thread, not started; the caller owns it.
    static std::unique_ptr<USBList> create();

    void run() override;

    // Scans finished so far, and a wait (bounded) until more than since have.
    int scansFinished() const;
    bool waitForScan (int since, int timeoutMs) const;

    // One scan over the platform's listing, merged into list: a device already
    // listed (same serial) keeps its entry and index, a new one is appended, an
    // entry whose device is gone is removed. False when the listing failed (the
    // list is then left as it was).
    static bool scanDevices (HidPlatform& platform, juce::Array<USBDeviceInfo>& list);

    static bool isFamilyManufacturer (const juce::String& manufacturer);
    static bool isFamilyProduct (const juce::String& product);

private:
    std::shared_ptr<HidPlatform> mPlatform;
    mutable std::mutex mScanLock;
    mutable std::condition_variable mScanDone;
    int mScansFinished = 0;
};
