#include "devicelink/USBList.h"

#include "base/DebugLog.h"
#include "devicelink/LinkEvents.h"
#include "devicelink/LinkThreads.h"
#include "model/USBProtocol.h"

#include <mutex>

namespace
{
// Scans of the controller's list object and of objects from create() write the
// same list: one at a time.
std::mutex& scanLock()
{
    static std::mutex lock;
    return lock;
}

juce::String nowText()
{
    return juce::Time::getCurrentTime().toString (true, true, true, true);
}
} // namespace

USBList::USBList() : juce::Thread ("USB List"), mPlatform (HidPlatform::get()) {}

// A scan is short: wait for it rather than kill it.
USBList::~USBList()
{
    stopThread (-1);
}

std::unique_ptr<USBList> USBList::create()
{
    return std::make_unique<USBList>();
}

bool USBList::isFamilyManufacturer (const juce::String& m)
{
    return m == "Kestrune" || m == "Kestrunex";
}

bool USBList::isFamilyProduct (const juce::String& p)
{
    return p.startsWith ("Brevion RX-310") || p.startsWith ("Brevion RX310");
}

bool USBList::scanDevices (HidPlatform& platform, juce::Array<USBDeviceInfo>& list)
{
    std::vector<UsbDeviceDescription> found;
    if (! platform.listDevices (found))
        return false;

    int listed = 0; // what the log line shows: 0 until the first device is listed
    for (const auto& d : found)
    {
        if (d.vendorId != usb::vendorId || d.productId != usb::productId)
            continue;
        if (! isFamilyManufacturer (d.manufacturer))
            continue;

        gDebugLog.logText (nowText() + " USB: " + juce::String (listed) + " " + d.product + " " + d.serial);

        if (! isFamilyProduct (d.product))
            continue;

        bool known = false;
        for (auto& entry : list)
        {
            if (entry.serial == d.serial)
            {
                entry.present = true;
                known = true;
                break;
            }
        }
        if (! known)
        {
            USBDeviceInfo entry;
            entry.type = 1;
            entry.serial = d.serial;
            entry.name = d.secondName.isNotEmpty() ? d.secondName : d.serial;
            entry.present = true;
            list.add (entry);
        }
        listed = list.size();
    }

    for (int i = list.size(); --i >= 0;)
        if (! list.getReference (i).present)
            list.remove (i);
    for (auto& entry : list)
        entry.present = false;
    return true;
}

int USBList::scansFinished() const
{
    std::lock_guard<std::mutex> lock (mScanLock);
    return mScansFinished;
}

bool USBList::waitForScan (int since, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock (mScanLock);
    return mScanDone.wait_for (lock, std::chrono::milliseconds (timeoutMs), [&] { return mScansFinished > since; });
}

void USBList::run()
{
    // Whatever happens below, a scan that ends is counted and its waiter woken.
    struct Finished
    {
        USBList& list;
        ~Finished()
        {
            {
                std::lock_guard<std::mutex> lock (list.mScanLock);
                ++list.mScansFinished;
            }
            list.mScanDone.notify_all();
        }
    } finished { *this };

    if (linkthreads::quitting())
        return;
    auto* events = linkthreads::events();
    if (events == nullptr)
        return;

    std::lock_guard<std::mutex> lock (scanLock());
    // The new list is built apart and handed over whole: readers never see a
    // half-merged list.
    auto list = events->knownDevices();
    const bool listed = scanDevices (*mPlatform, list);
    events->devicesScanned (listed, list);
}
