/*
 * Writes raw device records into the controller's receive buffers, has the controller apply them,
 * then runs a filter pass and checks what reaches the snapshot.
 */
#include "FilterTestSupport.h"

#include "controller/MainTraitement.h"
#include "online/OnlineThreads.h"
#include "support/ControllerFixture.h"

using namespace filtertest;

class ControllerFeedTest : public rx310test::ControllerFixture
{
};

TEST_F (ControllerFeedTest, ReceivedTablesReachTheFilter)
{
    auto& c = controller();
    c.setDeviceType (DeviceTypeLumo);
    // Into the receive buffers, as the receive thread writes them.
    auto* cabinet = c.writableLumoCabinetTable().unlockedIncomingRecord (0);
    cabinet[0] = 1;
    std::memcpy (cabinet + 3, "Fed \xe9", 5); // Latin-1 from the device
    cabinet[61] = 6;
    // One bank's worth of slots past the start is slot 0 of bank 1, hence the userBank of 1
    // expected below.
    auto* impulse = c.writableUserImpulseTable().unlockedIncomingRecord (MemoryTables::userImpulseSlotsPerBank);
    impulse[0] = 1;
    std::memcpy (impulse + 3, "Fed IR", 6);
    for (int table = 0; table <= 4; ++table)
        c.applyReceivedFat (table, false);
    EXPECT_TRUE (c.onlineThreads().filter.mDeviceCabinetsLoaded);
    EXPECT_TRUE (c.onlineThreads().filter.areUserBanksLoaded());

    PassWaiter waiter (c.onlineThreads().filter);
    const auto snap = waiter.run (0);
    juce::StringArray expected;
    // The Latin-1 byte e9 must arrive as the two-byte UTF-8 form of the same letter, and layout
    // byte 6 as "4x12".
    expected.add (juce::String::fromUTF8 ("Fed \xc3\xa9"));
    expected.add ("Fed IR");
    EXPECT_EQ (namesOf (snap->mMergedList), expected);
    EXPECT_EQ (snap->mLayoutNames[snap->mMergedList[0].layoutIndex], "4x12");
    EXPECT_EQ (snap->mMergedList[1].userBank, 1);
}
