/*
 * Checks the slot tables at their edges, and the swapped table both alone and under a concurrent
 * reader. Raw bytes are written through record() or an edit lambda and read back through entry(),
 * so both views of a slot have to agree on the same offsets. In the swapped table, editIncoming()
 * changes bytes that snapshots do not show until takeOver() publishes them. The last test repeats
 * that fill and take-over while a second thread reads.
 */
#include <gtest/gtest.h>

#include "model/MemoryTables.h"

#include <atomic>
#include <thread>

using namespace MemoryTables;

namespace
{
TEST (SlotTableModel, SlotsOutsideTheTableHaveNoEntry)
{
    RXCabinetTable table;
    table.record (49)[stateByte] = stateUsed;
    const char name[] = "Cedar 215";
    // sizeof counts the NUL, so the - 1 copies just the nine characters; name() then ends at the
    // zero bytes a new table holds.
    std::copy (name, name + sizeof (name) - 1, table.record (49) + nameOffset);

    struct Case
    {
        int slot;
        bool present;
    };
    // 1 << 30 times a 217-byte record would overflow a 32-bit offset, so the range has to be
    // checked before an offset is computed from the slot.
    for (const auto& c :
         { Case { -1, false }, Case { 0, true }, Case { 49, true }, Case { 50, false }, Case { 1 << 30, false } })
    {
        SCOPED_TRACE (c.slot);
        EXPECT_EQ (table.entry (c.slot).has_value(), c.present);
        EXPECT_EQ (table.record (c.slot) != nullptr, c.present);
    }
    EXPECT_EQ (table.entry (49)->state(), stateUsed);
    EXPECT_EQ (table.entry (49)->name(), "Cedar 215");
    EXPECT_EQ (table.entry (0)->name(), "");

    // A full name field has no NUL and stops at its 58 bytes.
    UserImpulseTable impulses;
    std::fill (impulses.record (511) + nameOffset, impulses.record (511) + nameOffset + nameSize + 5, (uint8_t) 'Z');
    EXPECT_EQ (impulses.entry (511)->name(), juce::String::repeatedString ("Z", nameSize));
    EXPECT_FALSE (impulses.entry (512).has_value());
}

TEST (SlotTableModel, SizesFollowTheRecordLayouts)
{
    static_assert (RXCabinetTable::sizeInBytes == 50 * 217);
    static_assert (LumoCabinetTable::sizeInBytes == 32 * 217);
    static_assert (UserImpulseTable::sizeInBytes == userImpulseBanks * userImpulseBankBytes);
    static_assert (nameOffset + nameSize == layoutByte);
    SUCCEED();
}

TEST (SwappedTableModel, ATakeOverLeavesOldSnapshotsAndOtherSlotsAlone)
{
    SwappedTable<LumoCabinetTable> table;
    const auto before = table.snapshot();
    table.editIncoming (3, [] (uint8_t* r) { r[stateByte] = stateUsed; });
    // A refused edit must return false without running the lambda; ADD_FAILURE reports it if it
    // runs.
    EXPECT_FALSE (table.editIncoming (32, [] (uint8_t*) { ADD_FAILURE(); }));
    EXPECT_FALSE (table.editIncoming (-1, [] (uint8_t*) { ADD_FAILURE(); }));

    // Start 2 and count 2 select slots 2 and 3. The lambda's marks show up in the incoming buffer,
    // ready for the next transfer, and slot 4 stays 0.
    const auto after = table.takeOver (2, 2, [] (uint8_t* r) { r[layoutByte] = layoutNotSent; });
    EXPECT_EQ (before->entry (3)->state(), stateEmpty);
    EXPECT_EQ (after->entry (3)->state(), stateUsed);
    EXPECT_EQ (table.entry (3)->state(), stateUsed);
    const auto incoming = table.incomingCopy();
    EXPECT_EQ (incoming.record (2)[layoutByte], layoutNotSent);
    EXPECT_EQ (incoming.record (3)[layoutByte], layoutNotSent);
    EXPECT_EQ (incoming.record (4)[layoutByte], 0); // outside the range taken over
}

// Run under ThreadSanitizer: a reader takes snapshots while the receive side
// fills the buffer and takes it over. Every take-over writes one generation
// number into every byte, so a snapshot mixing two take-overs shows a torn read.
TEST (SwappedTableModel, ReadersSeeWholeTablesDuringTakeOvers)
{
    SwappedTable<RXCabinetTable> table;
    std::atomic<bool> done { false };
    std::atomic<int> torn { 0 }, reads { 0 };

    std::thread reader (
        [&]
        {
            while (! done.load())
            {
                // One snapshot is held for the whole scan; fetching it again for each byte could
                // compare two generations and report a tear that never happened.
                const auto shown = table.snapshot();
                const uint8_t first = shown->bytes[0];
                for (auto b : shown->bytes)
                    if (b != first)
                    {
                        ++torn;
                        break;
                    }
                if (const auto e = table.entry (7); ! e || e->state() != e->bytes.back())
                    ++torn;
                ++reads;
            }
        });

    // 200 generations fit in a uint8_t, so no two take-overs share a value and none equals the 0
    // used for clearing.
    for (int generation = 1; generation <= 200; ++generation)
    {
        for (int s = 0; s < RXCabinetTable::slots; ++s)
            table.editIncoming (s, [generation] (uint8_t* r)
                                { std::fill (r, r + cabinetRecordSize, (uint8_t) generation); });
        table.takeOver (0, RXCabinetTable::slots,
                        [] (uint8_t* r) { std::fill (r, r + cabinetRecordSize, (uint8_t) 0); });
    }
    // Let the reader see the last table at least once before stopping it.
    const int readsAtEnd = reads.load();
    // Two more passes are needed: the first may have begun on an older table, the second surely
    // starts after the last take-over.
    while (reads.load() < readsAtEnd + 2)
        std::this_thread::yield();
    done = true;
    reader.join();

    EXPECT_EQ (torn.load(), 0);
    EXPECT_EQ (table.snapshot()->bytes[0], 200);
}
} // namespace
