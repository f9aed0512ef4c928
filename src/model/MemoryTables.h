#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

// The device's memory tables: numbered slots of fixed-size records, as the
// device sends its slot directory.

namespace MemoryTables
{
constexpr int cabinetRecordSize = 217;
constexpr int rxCabinetSlots = 50;
constexpr int lumoCabinetSlots = 32;
constexpr int userImpulseRecordSize = 96;
constexpr int userImpulseBanks = 4;
constexpr int userImpulseSlotsPerBank = 128;
constexpr int userImpulseBankBytes = userImpulseRecordSize * userImpulseSlotsPerBank;
constexpr int maxComputerCabinets = 500;
constexpr int maxUserImpulseFiles = 5000;

// The device's preset memory: 128 slots; names add an entry for the current sound.
constexpr int presetSlots = 128;
constexpr int currentPresetEntry = presetSlots;
constexpr int presetNameEntries = presetSlots + 1;

// Table numbers of a take-over: the cabinet table, then one per user-impulse bank.
constexpr int cabinetTable = 0;
constexpr int firstUserImpulseTable = 1;
constexpr int numTables = 1 + userImpulseBanks;

// Fields of a slot record shared by both record kinds.
constexpr int stateByte = 0;
constexpr int nameOffset = 3;
constexpr int nameSize = 58;
// An uploaded image ends its name with a zero inside a field of the same
// size, so a name the program gives reaches the device as this many characters.
constexpr int givenNameLength = nameSize - 1;
constexpr uint8_t stateEmpty = 0;
constexpr uint8_t stateErased = 255;
constexpr uint8_t stateUsed = 1;

// Cabinet record: the speaker layout byte, and the code a record holds when the
// device has sent nothing for it.
constexpr int layoutByte = 61;
// Cabinet record byte 1 (the package header's first byte): the package kind of a cabinet.
constexpr int packageKindByte = 1;
constexpr uint8_t packageKindCabinet = 8;
constexpr uint8_t layoutNotSent = 8;
} // namespace MemoryTables

// One slot record, copied out of a table.
template <int RecordSize> struct SlotRecord
{
    std::array<uint8_t, RecordSize> bytes {};

    int state() const { return bytes[MemoryTables::stateByte]; }
    // The name field as 8-bit text, up to its first NUL.
    juce::String name() const
    {
        juce::String text;
        for (int i = 0; i < MemoryTables::nameSize && bytes[(size_t) (MemoryTables::nameOffset + i)] != 0; ++i)
            text += juce::String::charToString ((juce::juce_wchar) bytes[(size_t) (MemoryTables::nameOffset + i)]);
        return text;
    }
};

// A table of Slots records of RecordSize bytes, stored back to back.
template <int Slots, int RecordSize> struct SlotTable
{
    static constexpr int slots = Slots;
    static constexpr int recordSize = RecordSize;
    static constexpr int sizeInBytes = Slots * RecordSize;
    using Record = SlotRecord<RecordSize>;

    std::array<uint8_t, (size_t) sizeInBytes> bytes {};

    const uint8_t* data() const { return bytes.data(); }
    uint8_t* data() { return bytes.data(); }

    // The record of a slot; outside the table there is no entry.
    std::optional<Record> entry (int slot) const
    {
        const auto* r = record (slot);
        if (r == nullptr)
            return std::nullopt;
        Record copy;
        std::copy (r, r + RecordSize, copy.bytes.begin());
        return copy;
    }

    // The bytes of a slot's record, null outside the table.
    const uint8_t* record (int slot) const
    {
        return slot >= 0 && slot < Slots ? bytes.data() + (size_t) slot * RecordSize : nullptr;
    }
    uint8_t* record (int slot)
    {
        return slot >= 0 && slot < Slots ? bytes.data() + (size_t) slot * RecordSize : nullptr;
    }

    bool operator== (const SlotTable& other) const { return bytes == other.bytes; }
    bool operator!= (const SlotTable& other) const { return bytes != other.bytes; }
};

using RXCabinetTable = SlotTable<MemoryTables::rxCabinetSlots, MemoryTables::cabinetRecordSize>;
using LumoCabinetTable = SlotTable<MemoryTables::lumoCabinetSlots, MemoryTables::cabinetRecordSize>;
// Four banks of 128 records; bank b starts at slot 128 x b.
using UserImpulseTable = SlotTable<MemoryTables::userImpulseBanks * MemoryTables::userImpulseSlotsPerBank,
                                   MemoryTables::userImpulseRecordSize>;
using ComputerCabinetTable = SlotTable<MemoryTables::maxComputerCabinets, MemoryTables::cabinetRecordSize>;

// A device memory table that the receive thread fills and takes over while
// other threads read it. The receive side writes its records into a receive
// buffer and a take-over builds a new shown table and swaps it in, all under
// one lock; readers get an immutable snapshot that no later take-over touches.
template <typename Table> class SwappedTable
{
public:
    using Snapshot = std::shared_ptr<const Table>;

    SwappedTable() : mShown (std::make_shared<const Table>()) {}
    SwappedTable (const SwappedTable&) = delete;
    SwappedTable& operator= (const SwappedTable&) = delete;

    // The shown table as it is now (any thread).
    Snapshot snapshot() const
    {
        std::lock_guard<std::mutex> lock (mMutex);
        return mShown;
    }

    // A slot of the shown table; outside the table there is no entry.
    std::optional<typename Table::Record> entry (int slot) const { return snapshot()->entry (slot); }

    // Receive side: edits one record of the receive buffer (nothing outside the
    // table). The editor gets the record's bytes and must not keep them.
    template <typename Edit> bool editIncoming (int slot, Edit&& edit)
    {
        std::lock_guard<std::mutex> lock (mMutex);
        auto* record = mIncoming.record (slot);
        if (record == nullptr)
            return false;
        edit (record);
        return true;
    }

    // Moves records first..first + count - 1 from the receive buffer into a new
    // shown table (the other records keep their shown contents), hands each
    // receive record to clearIncoming, and swaps the new table in. Returns it.
    template <typename ClearIncoming> Snapshot takeOver (int first, int count, ClearIncoming&& clearIncoming)
    {
        std::lock_guard<std::mutex> lock (mMutex);
        auto next = std::make_shared<Table> (*mShown);
        for (int s = first; s < first + count; ++s)
        {
            auto* from = mIncoming.record (s);
            auto* to = next->record (s);
            if (from == nullptr || to == nullptr)
                continue;
            std::copy (from, from + Table::recordSize, to);
            clearIncoming (from);
        }
        mShown = next;
        return mShown;
    }

    // Replaces both the shown table and the receive buffer (a device reset).
    void reset (const Table& shown, const Table& incoming)
    {
        auto next = std::make_shared<const Table> (shown);
        std::lock_guard<std::mutex> lock (mMutex);
        mShown = std::move (next);
        mIncoming = incoming;
    }

    // Replaces the shown table alone.
    void setShown (const Table& shown)
    {
        auto next = std::make_shared<const Table> (shown);
        std::lock_guard<std::mutex> lock (mMutex);
        mShown = std::move (next);
    }

    // A receive record for code that runs alone with the table (tests,
    // fuzzing), without the lock; null outside the table.
    uint8_t* unlockedIncomingRecord (int slot) { return mIncoming.record (slot); }

    // A copy of the receive buffer.
    Table incomingCopy() const
    {
        std::lock_guard<std::mutex> lock (mMutex);
        return mIncoming;
    }

private:
    mutable std::mutex mMutex;
    Snapshot mShown;
    Table mIncoming {};
};
