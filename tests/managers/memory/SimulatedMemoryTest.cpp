#include "controller/MainTraitement.h"
#include "devicelink/LinkThreads.h"
#include "devicelink/USBThread.h"
#include "online/OnlineThreads.h"
#include "support/ControllerFixture.h"
#include "support/ImpulseFixtures.h"
#include "support/LinkTestSupport.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace rx310test;

namespace
{
class SimulatedMemory : public ControllerFixture
{
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        controller();
    }
    void TearDown() override
    {
        resetControllerDeviceState();
        ControllerFixture::TearDown();
    }
};

juce::StringArray cabinetNames (const SimulatedDevice& d, int count)
{
    juce::StringArray out;
    for (int s = 0; s < count; ++s)
        out.add (d.cabinetName (s));
    return out;
}
} // namespace

// The device as the memory managers' plans expect it: writes insert, records
// follow their names, writes past the first free slot are refused.
TEST_F (SimulatedMemory, SlotWritesInsertAndRecordsFollowTheirNames)
{
    auto& c = controller();
    const auto qrl = writeComputerCabinet ("Blue 2x12");
    onlineThreads().cxrList.startListing();
    ASSERT_TRUE (pumpUntil (
        [] { return onlineThreads().cxrList.getNumCabinets() == 1 && ! onlineThreads().cxrList.isThreadRunning(); },
        10000));
    SimulatedLink link (SimulatedDevice::lumo());
    link.start();
    ASSERT_TRUE (link.waitLinked());
    auto& device = link.device();
    auto* sender = linkthreads::getSendThread();
    auto waitIdle = [&] { return pumpUntil ([&] { return ! sender->transfer().isBusy(); }, 20000); };

    ASSERT_TRUE (c.sendLumoCabinetToSlot (qrl, 0, 2, "Blue"));
    ASSERT_TRUE (waitIdle());
    EXPECT_EQ (cabinetNames (device, 7).joinIntoString (","),
               "CABINET 1,CABINET 2,Blue 2x12,CABINET 3,CABINET 4,CABINET 5,");
    const auto written = device.cabinetRecord (2);
    ASSERT_EQ (written[0], 1);

    // The written record moves with its entry on an erase and a move.
    sender->eraseMemorySlot (0, 0);
    ASSERT_TRUE (pumpUntil ([&] { return device.cabinetName (1) == "Blue 2x12"; }, 5000));
    EXPECT_EQ (device.cabinetRecord (1), written);
    sender->moveMemorySlot (1, 3, 0);
    ASSERT_TRUE (pumpUntil ([&] { return device.cabinetName (3) == "Blue 2x12"; }, 5000));
    EXPECT_EQ (device.cabinetRecord (3), written);
    EXPECT_NE (device.cabinetRecord (1), written);

    // Beyond the first free slot (5): recorded as an error, not applied.
    const auto before = cabinetNames (device, 8);
    ASSERT_TRUE (c.sendLumoCabinetToSlot (qrl, 0, 7, "Blue"));
    ASSERT_TRUE (waitIdle());
    EXPECT_TRUE (device.transfers().back().error.contains ("first free slot"));
    EXPECT_EQ (cabinetNames (device, 8), before);

    // Unplugged at the second data frame: nothing of the cabinet is stored.
    device.unplugAtTransferFrame (2);
    c.sendLumoCabinetToSlot (qrl, 0, 0, "Blue");
    ASSERT_TRUE (pumpUntil ([&] { return ! device.isPlugged(); }, 5000));
    device.replug();
    EXPECT_EQ (cabinetNames (device, 8), before);
}
