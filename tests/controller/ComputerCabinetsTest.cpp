#include <gtest/gtest.h>

#include <functional>

#include "controller/ControllerAccess.h"
#include "devicelink/LinkThreads.h"
#include "model/MemoryTables.h"
#include "online/account/FilterThread.h"
#include "online/CxrListThread.h"
#include "online/OnlineThreads.h"
#include "support/ControllerFixture.h"
#include "support/ImpulseFixtures.h"
#include "support/SimulatedDevice.h"
#include "support/TestEnvironment.h"

using rx310test::SimulatedDevice;

namespace
{
// The maker's cabinets on the computer, as every place that shows them reads
// them, each sorted: the memory manager's list (the listing), the Lumo
// browser (the filter's merged list) and the controller's table, from which
// the cabinet column reads a computer cabinet's microphones.
juce::String computerCabinetsShown (const MainTraitement& c)
{
    juce::StringArray manager, browser, microphones;
    for (const auto& cabinet : onlineThreads().cxrList.getCabinets())
        manager.add (cabinet.name);
    const auto snapshot = onlineThreads().filter.getSnapshot();
    for (const auto& entry : snapshot->mMergedList)
        if (entry.location == LocationComputer)
            browser.add (entry.name);
    for (int i = 0; i < c.numComputerCabinets(); ++i)
    {
        const auto* record = c.computerCabinets().data() + (size_t) i * MemoryTables::cabinetRecordSize;
        constexpr int nameAt = 3, nameBytes = 58, micNamesAt = 84, micNameBytes = 12;
        juce::StringArray mics;
        for (int m = 0; m < 8; ++m)
            mics.add (juce::String::fromUTF8 ((const char*) record + micNamesAt + micNameBytes * m)
                          .substring (0, micNameBytes));
        microphones.add (juce::String::fromUTF8 ((const char*) record + nameAt).substring (0, nameBytes) + ": "
                         + mics.joinIntoString ("/"));
    }
    for (auto* list : { &manager, &browser, &microphones })
        list->sort (false);
    return "manager " + manager.joinIntoString (", ") + " | browser " + browser.joinIntoString (", ") + " | table "
           + microphones.joinIntoString (", ");
}

class ComputerCabinets : public rx310test::ControllerFixture
{
protected:
    void TearDown() override
    {
        MainTraitement::deleteInstance();
        linkthreads::shutdown();
        gUserLogin = juce::String();
        ControllerFixture::TearDown();
    }

    // The device in use has given its tables; the Lumo page, built for it,
    // starts the filter once as it does when it opens.
    static bool pageShown (const MainTraitement& c, const juce::String& serial)
    {
        for (int t = 0; t < 5; ++t)
            if (! c.memoryTableReceived (t))
                return false;
        if (c.serialNumber() != serial || ! MainTraitement::isLinkUp())
            return false;
        if (onlineThreads().filter.mState == 0)
            onlineThreads().filter.startFiltering (0);
        return true;
    }

    static ShellDevice listed (const juce::String& serial)
    {
        for (const auto& d : ControllerAccess::readDeviceList())
            if (d.serial == serial)
                return d;
        return {};
    }

    rx310test::ScopedSimulatedPlatform platform;
};
} // namespace

// What empties the computer's list for the session (a log-out resets the
// listing; a device reset empties the controller's table) is followed by the
// list again, in every place that shows it.
TEST_F (ComputerCabinets, StayListedThroughLogOutDeviceResetAndDeviceChange)
{
    auto& c = controller();
    for (const auto& name : { "Comp Alpha", "Comp Beta" })
        rx310test::writeComputerCabinet (name);
    const juce::String mics = "MIC 1/MIC 2/MIC 3/MIC 4/MIC 5/MIC 6/MIC 7/MIC 8";
    const auto expected = "manager Comp Alpha, Comp Beta | browser Comp Alpha, Comp Beta | table Comp Alpha: " + mics
                          + ", Comp Beta: " + mics;

    auto first = std::make_shared<SimulatedDevice> (SimulatedDevice::lumo ("0C000001"));
    auto second = std::make_shared<SimulatedDevice> (SimulatedDevice::lumo ("0C000002"));
    platform->add (first);
    c.start();
    // At start too: the device is selected (a device reset) after or before the listing ends.
    EXPECT_TRUE (rx310test::pumpUntil (
        [&] { return pageShown (c, "0C000001") && computerCabinetsShown (c) == expected; }, 20000))
        << computerCabinetsShown (c);

    struct Step
    {
        const char* what;
        std::function<void()> act;
        juce::String serial; // the device in use after it
    };
    const Step steps[] = {
        { "log-out, then log-in",
          [&]
          {
              ControllerAccess::logOut (c);
              gUserLogin = "anna@example.com";
          },
          "0C000001" },
        { "device reset", [&] { ControllerAccess::selectDevice (c, listed ("0C000001")); }, "0C000001" },
        { "device change",
          [&]
          {
              platform->add (second);
              // The device menu lists what one enumeration pass finds.
              ASSERT_TRUE (ControllerAccess::refreshDeviceList());
              ASSERT_EQ (listed ("0C000002").serial, "0C000002");
              ControllerAccess::selectDevice (c, listed ("0C000002"));
          },
          "0C000002" },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        step.act();
        EXPECT_TRUE (rx310test::pumpUntil (
            [&] { return pageShown (c, step.serial) && computerCabinetsShown (c) == expected; }, 20000))
            << computerCabinetsShown (c);
    }
}
