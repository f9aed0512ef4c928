/*
 * Checks how a scan of HID devices turns into the list of known units: which descriptors are
 * accepted, how a rescan merges into an earlier list, and what the controller holds once scans run
 * on threads. The first two tests call USBList::scanDevices on a platform and a list of their own.
 * The threaded ones install a shared simulated platform, run USBList as a thread and read the
 * outcome back from MainTraitement, so the controller has to exist before a scan starts.
 */
#include <gtest/gtest.h>

#include "controller/MainTraitement.h"
#include "devicelink/USBList.h"
#include "support/ControllerFixture.h"
#include "support/SimulatedDevice.h"

using rx310test::SimulatedDevice;
using rx310test::SimulatedHidPlatform;

namespace
{
// An empty secondName stands for a device without descriptor 4; the scan then names its entry by
// serial, as "B" shows below.
std::shared_ptr<SimulatedDevice> makeDevice (const juce::String& serial, const juce::String& manufacturer,
                                             const juce::String& product, const juce::String& secondName = {})
{
    auto c = SimulatedDevice::rx310 (serial);
    c.manufacturer = manufacturer;
    c.product = product;
    c.secondName = secondName;
    return std::make_shared<SimulatedDevice> (c);
}

class EnumerationThread : public rx310test::ControllerFixture
{
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        controller();
    }
};

// Keeps the list order, so comparing the result checks the indexes as well as the contents.
juce::StringArray serials (const juce::Array<USBDeviceInfo>& list)
{
    juce::StringArray s;
    for (auto& e : list)
        s.add (e.serial);
    return s;
}
} // namespace

TEST (Enumeration, RecognisesTheFamilyByManufacturerAndProductPrefix)
{
    struct Case
    {
        const char* manufacturer;
        const char* product;
        int vendor;
        bool listed;
    };
    // The manufacturer has to match as a whole, so "Kestrunes" fails although it begins with
    // "Kestrune", while the product may carry more text after its prefix. Both comparisons heed
    // case, and a foreign vendor id excludes even a matching pair of names.
    const Case cases[] = {
        { "Kestrune", "Brevion RX-310", usb::vendorId, true },
        { "Kestrunex", "Brevion RX310 Lumo", usb::vendorId, true },
        { "Kestrune", "Brevion RX-310 and more text", usb::vendorId, true },
        { "Kestrune", "brevion rx-310", usb::vendorId, false },
        { "Kestrune", "Brevion PX-606", usb::vendorId, false },
        { "kestrune", "Brevion RX-310", usb::vendorId, false },
        { "Kestrunes", "Brevion RX-310", usb::vendorId, false },
        { "", "Brevion RX-310", usb::vendorId, false },
        { "Kestrune", "Brevion RX-310", 0x1234, false },
    };
    for (const auto& c : cases)
    {
        SimulatedHidPlatform platform;
        auto device = makeDevice ("S1", c.manufacturer, c.product);
        // makeDevice takes no vendor id, so the configuration is copied, changed and used to build
        // a second device; that one alone is added to the platform.
        auto config = device->config();
        config.vendorId = c.vendor;
        platform.add (std::make_shared<SimulatedDevice> (config));
        juce::Array<USBDeviceInfo> list;
        ASSERT_TRUE (USBList::scanDevices (platform, list));
        EXPECT_EQ (list.size(), c.listed ? 1 : 0) << c.manufacturer << " / " << c.product;
    }
}

TEST (Enumeration, MergesBySerialKeepsIndexesAndRemovesWhatIsGone)
{
    SimulatedHidPlatform platform;
    auto a = makeDevice ("A", "Kestrune", "Brevion RX-310", "Studio");
    auto b = makeDevice ("B", "Kestrune", "Brevion RX-310"); // no descriptor 4
    auto c = makeDevice ("C", "Kestrune", "Brevion RX-310");
    platform.add (a);
    platform.add (b);
    platform.add (c);

    juce::Array<USBDeviceInfo> list;
    ASSERT_TRUE (USBList::scanDevices (platform, list));
    ASSERT_EQ (serials (list), juce::StringArray ({ "A", "B", "C" }));
    EXPECT_EQ (list[0].name, "Studio");
    EXPECT_EQ (list[1].name, "B");
    for (auto& e : list)
    {
        EXPECT_EQ (e.type, 1);
        EXPECT_TRUE (e.extraId.isEmpty());
        EXPECT_FALSE (e.present);
    }

    // An entry seen again keeps what it had, even when its descriptor 4 changed.
    list.getReference (0).extraId = "kept";
    list.getReference (0).type = 3;
    // The same serial comes back as a new device with another name, added after C. It must still
    // take its old place at index 0, which shows that the merge goes by serial and not by the
    // order on the platform. B drops out and D goes to the end.
    platform.remove (a);
    auto renamed = makeDevice ("A", "Kestrune", "Brevion RX-310", "Renamed");
    platform.add (renamed);
    b->unplug();
    auto d = makeDevice ("D", "Kestrune", "Brevion RX-310");
    platform.add (d);

    ASSERT_TRUE (USBList::scanDevices (platform, list));
    ASSERT_EQ (serials (list), juce::StringArray ({ "A", "C", "D" }));
    EXPECT_EQ (list[0].name, "Studio");
    EXPECT_EQ (list[0].extraId, "kept");
    EXPECT_EQ (list[0].type, 3);
    for (auto& e : list)
        EXPECT_FALSE (e.present);
}

// After a failed listing the number of devices and the stored list differ on purpose: numDevices()
// falls to 0, while devices() still holds the one entry found before, so its data is there for the
// next scan that succeeds.
TEST_F (EnumerationThread, FailedListingLeavesTheListAndCountsNothing)
{
    rx310test::ScopedSimulatedPlatform platform;
    platform->add (makeDevice ("A", "Kestrune", "Brevion RX-310"));
    auto* controller = MainTraitement::getInstance();

    USBList scan;
    scan.startThread();
    ASSERT_TRUE (scan.waitForThreadToExit (5000));
    ASSERT_EQ (controller->numDevices(), 1);

    platform->setListingFails (true);
    scan.startThread();
    ASSERT_TRUE (scan.waitForThreadToExit (5000));
    EXPECT_EQ (controller->numDevices(), 0);
    EXPECT_EQ (controller->devices().size(), 1);
}

TEST_F (EnumerationThread, ReadersSeeWholeListsWhileScansRun)
{
    rx310test::ScopedSimulatedPlatform platform;
    for (auto s : { "A", "B", "C", "D" })
        platform->add (makeDevice (s, "Kestrune", "Brevion RX-310"));
    auto* controller = MainTraitement::getInstance();
    // Starting from an empty list leaves two sizes a reader may see: 0 before the first scan has
    // stored its result, and 4 afterwards. A copy with 1 to 3 entries would mean that a
    // half-filled list was visible.
    controller->setDevices (juce::Array<USBDeviceInfo>());

    auto first = USBList::create();
    auto second = USBList::create();
    for (int round = 0; round < 20; ++round)
    {
        first->startThread();
        second->startThread();
        // The round ends when both threads have stopped, since starting a thread that still runs
        // would do nothing and the next round would lose its overlap.
        while (first->isThreadRunning() || second->isThreadRunning())
        {
            const auto copy = controller->devices();
            EXPECT_TRUE (copy.isEmpty() || copy.size() == 4);
        }
    }
    // Forty scans, two at a time, must neither repeat a serial nor change the order.
    EXPECT_EQ (serials (controller->devices()), juce::StringArray ({ "A", "B", "C", "D" }));
}
