/*
 * Checks how the controller keeps the device's cabinet and impulse tables, and the file lists that
 * go with them. Records are written into a table's incoming buffer, applyReceivedFat takes them
 * over by table number, and readers then see them in a snapshot. From that snapshot come the slot
 * counts, the comparison with the factory cabinets and the memory state. Further tests cover the
 * impulse folder scan, the choice of the preset folder and the records built from cabinets on the
 * computer. The last test runs filling and comparing on two threads at once.
 */
#include <gtest/gtest.h>

#include "controller/MainTraitement.h"
#include "online/OnlineThreads.h"
#include "support/ControllerFixture.h"
#include "support/ImpulseFixtures.h"
#include "support/TestEnvironment.h"

#include <thread>

using namespace rx310test;
using namespace MemoryTables;

namespace
{
// Starts each test with fresh device data and sets the device type back to 0 afterwards, so a type
// chosen by one test does not reach the next.
class MemoryTableTest : public ControllerFixture
{
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        controller().resetDeviceData();
    }
    void TearDown() override
    {
        controller().setDeviceType (0);
        ControllerFixture::TearDown();
    }

    // Picks the table from the current device type, so setDeviceType has to come first. The
    // pointer is used without the table's lock, which suits tests where no other thread touches
    // the table.
    juce::uint8* incomingCabinet (int slot)
    {
        auto& c = controller();
        const bool rx = isRXFamily (c.deviceType());
        return rx ? c.writableRXCabinetTable().unlockedIncomingRecord (slot)
                  : c.writableLumoCabinetTable().unlockedIncomingRecord (slot);
    }
    // Reads the side already taken over: a write through incomingCabinet shows up here after
    // applyReceivedFat, not before.
    const juce::uint8* shownCabinet (int slot)
    {
        auto& c = controller();
        const bool rx = isRXFamily (c.deviceType());
        // The table keeps the snapshot alive until its next take-over.
        return rx ? c.rxCabinetTable().snapshot()->record (slot) : c.lumoCabinetTable().snapshot()->record (slot);
    }
    juce::uint8* incomingImpulse (int bank, int slot)
    {
        // Banks lie one after another in a single table, so slot 1 of bank 2 is record 2 *
        // userImpulseSlotsPerBank + 1.
        return controller().writableUserImpulseTable().unlockedIncomingRecord (bank * userImpulseSlotsPerBank + slot);
    }

    // Cabinet slots as the device reports them: a name each, "" for an empty slot.
    void setCabinets (int type, const juce::StringArray& names)
    {
        auto& c = controller();
        // The reset comes first because it also forgets the device type; done after setDeviceType,
        // it would leave incomingCabinet without a type to choose by.
        c.resetDeviceData();
        c.setDeviceType (type);
        for (int s = 0; s < names.size(); ++s)
            if (names[s].isNotEmpty())
            {
                auto* r = incomingCabinet (s);
                // The first byte is the slot's state, and 1 marks it used. Slots with an empty
                // name are skipped and keep the state of an emptied buffer.
                r[0] = 1;
                // The limit of 59 includes the terminator, so at most 58 bytes of name are written
                // from offset 3.
                names[s].copyToUTF8 ((char*) r + 3, 59);
            }
        c.applyReceivedFat (0, false);
    }
};
} // namespace

TEST_F (MemoryTableTest, LumoTakeOverCountsUsedSlotsAndLeavesTheBufferEmpty)
{
    auto& c = controller();
    c.setDeviceType (DeviceTypeLumo);
    for (int s = 0; s < 10; ++s)
        incomingCabinet (s)[0] = 1;
    // State 255 is not a used slot, so the count stays at the ten slots written above.
    incomingCabinet (10)[0] = 255;
    incomingCabinet (3)[61] = 5;
    c.applyReceivedFat (0, true);
    EXPECT_EQ (c.lumoCabinetCount(), 10);
    EXPECT_TRUE (c.memoryTableReceived (0));
    EXPECT_EQ (shownCabinet (3)[61], 5);
    // Taking over also resets the incoming buffer: state 0 and layout 8, although this record
    // arrived with layout 5.
    EXPECT_EQ (incomingCabinet (3)[0], 0);
    EXPECT_EQ (incomingCabinet (3)[61], 8);
    // A record the device does not send again reads as empty with layout 8.
    c.applyReceivedFat (0, false);
    EXPECT_EQ (c.lumoCabinetCount(), 0);
    EXPECT_EQ (shownCabinet (3)[0], 0);
    EXPECT_EQ (shownCabinet (3)[61], 8);

    // A bank with first bytes 1, 2 and 255 counts one impulse.
    incomingImpulse (2, 0)[0] = 1;
    incomingImpulse (2, 1)[0] = 2;
    incomingImpulse (2, 2)[0] = 255;
    // Impulse banks follow the cabinets in the numbering: table 0 is the cabinets and table 3 is
    // bank 2, just as table 1 is bank 0 in the next test.
    c.applyReceivedFat (3, false);
    EXPECT_EQ (c.numUserImpulses (2), 1);
    EXPECT_TRUE (c.memoryTableReceived (3));
}

TEST_F (MemoryTableTest, RXTakesRecordsOverWholeAndOutOfRangeTablesChangeNothing)
{
    auto& c = controller();
    c.setDeviceType (DeviceTypeRX310);
    auto* r = incomingImpulse (0, 49);
    r[0] = 1;
    // Fills bytes 3 to 60 without a terminator, so a take-over that copied the name as a C string
    // could not pass. Byte 95 checks that the part behind the name comes along too.
    std::fill (r + 3, r + 61, (juce::uint8) 'Z'); // a 58-character name
    r[95] = 0x42;
    c.applyReceivedFat (1, false);
    const auto impulses = c.userImpulseTable().snapshot();
    const auto* shown = impulses->record (49);
    EXPECT_TRUE (std::equal (shown + 3, shown + 61, std::vector<juce::uint8> (58, 'Z').begin()));
    EXPECT_EQ (shown[95], 0x42);
    // r still points into the incoming buffer, which the take-over has emptied in place.
    EXPECT_EQ (r[0], 0);

    const auto before = c.rxCabinetTable().incomingCopy();
    const auto shownBefore = c.rxCabinetTable().snapshot();
    const auto impulsesBefore = *c.userImpulseTable().snapshot();
    // Leaves a record waiting, so that a take-over by a wrong table number would show both in the
    // buffer and in the snapshot.
    incomingCabinet (0)[0] = 1;
    const auto withIncoming = c.rxCabinetTable().incomingCopy();
    for (int table : { 5, 6, 7, 200, -1 })
        c.applyReceivedFat (table, false);
    EXPECT_EQ (c.rxCabinetTable().incomingCopy(), withIncoming);
    EXPECT_EQ (*c.rxCabinetTable().snapshot(), *shownBefore);
    EXPECT_EQ (*c.userImpulseTable().snapshot(), impulsesBefore);
    // With this type, taking over every received table must still leave the RX cabinet table
    // alone, waiting record included.
    c.setDeviceType (DeviceTypePX606);
    c.applyReceivedFats();
    EXPECT_EQ (c.rxCabinetTable().incomingCopy(), withIncoming);
    EXPECT_EQ (*c.rxCabinetTable().snapshot(), *shownBefore);
    // Guards the comparisons above: had the write not changed the buffer, they would prove
    // nothing.
    EXPECT_NE (before, withIncoming);
}

TEST_F (MemoryTableTest, FactoryCabinetComparison)
{
    struct Case
    {
        juce::StringArray slots;
        juce::StringArray factory;
        int expected;
    };
    const juce::StringArray abc { "A", "B", "C" };
    // Against A, B, C: the same order gives 5 and another order 4. A and B in place with C absent
    // give 1, while a gap before B, or B alone in the first slot, gives 2. The unknown X gives 3
    // even with the whole factory set present, as does A against an empty factory list. An empty
    // first slot gives 0 here, whatever follows it.
    const Case cases[] = {
        { { "A", "B", "C" }, abc, 5 },
        { { "B", "A", "C" }, abc, 4 },
        { { "A", "B" }, abc, 1 },
        { { "A", "", "B" }, abc, 2 },
        { { "B" }, abc, 2 },
        { { "A", "X", "B", "C" }, abc, 3 },
        { { "A" }, {}, 3 },
        { { "", "A" }, abc, 0 },
    };
    for (int type : { (int) DeviceTypeLumo, (int) DeviceTypeZendra })
        for (const auto& k : cases)
        {
            SCOPED_TRACE (k.slots.joinIntoString (",") + " type " + juce::String (type));
            // The factory list is set before setCabinets and has to survive the reset made there.
            controller().setFactoryCabinetList (type, k.factory);
            setCabinets (type, k.slots);
            EXPECT_EQ (controller().checkFactoryCabinets(), k.expected);
        }
    controller().setDeviceType (DeviceTypePX606);
    // The comparison gives 0 for this type, although a factory list and cabinets were set up for
    // others just before.
    EXPECT_EQ (controller().checkFactoryCabinets(), 0);
}

TEST_F (MemoryTableTest, CabinetMemoryState)
{
    auto& c = controller();
    c.setDeviceType (DeviceTypeLumo);
    incomingCabinet (0)[0] = 255;
    incomingCabinet (1)[0] = 2;
    c.applyReceivedFat (0, false);
    // States 255 and 2 both fail to count as used, so the memory is reported as 2, the value also
    // given below when no device is selected.
    EXPECT_EQ (c.getCabinetMemoryState(), 2);
    // The take-over emptied the buffer, so this is the one used slot in the next table. It lies
    // far from the start, so a check of the first slots alone would miss it.
    incomingCabinet (31)[0] = 1;
    c.applyReceivedFat (0, false);
    EXPECT_EQ (c.getCabinetMemoryState(), 3);
    c.setDeviceType (DeviceTypeNone);
    EXPECT_EQ (c.getCabinetMemoryState(), 2);
}

TEST_F (MemoryTableTest, ImpulseFolderScanTakesTheFourExtensionsInAnyCase)
{
    auto& c = controller();
    const auto folder = dataHome().getChildFile ("ir");
    // The names that must be left out are d.txt, notes.WAVE, whose extension merely begins like a
    // known one, and sub/g.wav, which lies in a subfolder.
    for (const char* name : { "a.wav", "b.aiff", "c.WAV", "d.txt", "e.bru", "f.aif", "sub/g.wav", "Hall.BRU", "Amp.AIF",
                              "Box.AiFF", "notes.WAVE" })
        folder.getChildFile (name).create();
    c.setUserImpulsesFolder (folder);
    c.scanUserImpulseFolder();
    auto names = c.userImpulseFiles();
    // A folder is read in no fixed order, so the names are sorted without regard to case before
    // comparing.
    names.sort (true);
    EXPECT_EQ (names,
               juce::StringArray ({ "a.wav", "Amp.AIF", "b.aiff", "Box.AiFF", "c.WAV", "e.bru", "f.aif", "Hall.BRU" }));
    EXPECT_EQ (c.numUserImpulseFiles(), 8);
}

TEST_F (MemoryTableTest, ChooseFolderKeepsOrDropsTheCurrentPresetFile)
{
    auto& c = controller();
    const auto a = dataHome().getChildFile ("presetsA"), b = dataHome().getChildFile ("presetsB");
    a.createDirectory();
    b.createDirectory();
    c.setPresetFolder (a);
    c.setCurrentPresetFile (a.getChildFile ("p.rxp"));
    juce::File next = b;
    bool cancel = false;
    // The chooser captures next and cancel by reference, so the test changes its answer between
    // calls without installing another one.
    c.setFolderChooser (
        [&] (const juce::File& start, juce::File& chosen)
        {
            EXPECT_EQ (start, c.presetFolder());
            chosen = next;
            return ! cancel;
        });

    // The chooser still fills in a folder when it cancels; that folder must be ignored and nothing
    // marked as changed.
    cancel = true;
    EXPECT_FALSE (c.chooseFolder (1));
    EXPECT_EQ (c.presetFolder(), a);
    EXPECT_FALSE (c.foldersChanged());

    cancel = false;
    EXPECT_TRUE (c.chooseFolder (1));
    EXPECT_EQ (c.presetFolder(), b);
    EXPECT_EQ (c.currentPresetFolder(), b);
    // p.rxp lay in the old folder, so the current file is dropped when the folder moves from a to
    // b.
    EXPECT_EQ (c.currentPresetFile(), juce::File());
    EXPECT_TRUE (c.foldersChanged());
    EXPECT_TRUE (c.folders().configFile.loadFileAsString().contains (b.getFullPathName()));
    EXPECT_FALSE (c.chooseFolder (2));
}

TEST_F (MemoryTableTest, ComputerCabinetsComeFromTheCabinetList)
{
    auto& c = controller();
    writeComputerCabinet ("Alpha");
    writeComputerCabinet ("Beta");
    onlineThreads().cxrList.startListing();
    // Waits for the thread to end as well as for both cabinets, so the list is no longer changing
    // when it is copied below.
    ASSERT_TRUE (pumpUntil (
        [] { return onlineThreads().cxrList.getNumCabinets() == 2 && ! onlineThreads().cxrList.isThreadRunning(); },
        10000));
    c.updateComputerCabinets();
    // An ASSERT, because the loop below reads two records straight from the data and would run
    // past the end of a shorter table.
    ASSERT_EQ (c.numComputerCabinets(), 2);
    juce::StringArray names;
    for (int i = 0; i < 2; ++i)
    {
        // Records lie back to back, cabinetRecordSize bytes each, and use the same state, layout
        // and name positions as the device's tables.
        const auto* r = c.computerCabinets().data() + i * cabinetRecordSize;
        EXPECT_EQ (r[0], 1);
        EXPECT_EQ (r[1], 8);
        names.add (juce::String ((const char*) r + 3));
    }
    names.sort (false);
    EXPECT_EQ (names, juce::StringArray ({ "Alpha", "Beta" }));
    EXPECT_EQ (MainTraitement::getQrlFile ("Alpha"), gCabinetsFolder.getChildFile ("Alpha.qrl"));
    // The list belongs to the online threads and not to this test, so it is emptied for whoever
    // uses it next.
    onlineThreads().cxrList.clearCabinetList();
}

namespace
{
// Run under ThreadSanitizer: the message thread compares the cabinet table
// while the receive side fills and takes it over.
TEST_F (MemoryTableTest, FactoryCheckReadsWhileTheReceiveSideTakesTablesOver)
{
    auto& c = controller();
    c.setDeviceType (DeviceTypeLumo);
    c.setFactoryCabinetList (DeviceTypeLumo, juce::StringArray ({ "A", "B" }));
    std::atomic<bool> done { false };
    std::thread receiver (
        [&c, &done]
        {
            for (int round = 0; round < 100; ++round)
            {
                // Here the records go through editIncoming and not the unlocked pointer, since
                // another thread reads the table meanwhile. Each round fills both slots again
                // because the last take-over emptied them.
                for (int s = 0; s < 2; ++s)
                    c.writableLumoCabinetTable().editIncoming (s,
                                                               [s] (juce::uint8* r)
                                                               {
                                                                   r[stateByte] = stateUsed;
                                                                   r[nameOffset] = (juce::uint8) ('A' + s);
                                                               });
                c.applyReceivedFat (cabinetTable, false);
            }
            done = true;
        });
    // Results are gathered while the receiver runs and judged after the join, which keeps the
    // reading loop tight and the overlap large.
    std::vector<int> seen;
    while (! done.load())
        seen.push_back (c.checkFactoryCabinets());
    receiver.join();
    // A half-filled table would give some other code, much as A and B against A, B, C give 1 in
    // the comparison test.
    for (int result : seen)
        EXPECT_TRUE (result == 0 || result == 5) << result; // empty before the first take-over, then whole
    EXPECT_EQ (c.checkFactoryCabinets(), 5);
    EXPECT_EQ (c.lumoCabinetCount(), 2);
}
} // namespace
