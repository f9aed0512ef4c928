// The simulated device's memory tables as packed lists: inserting writes,
// records that follow their names, and the data-frame unplug hook.

#include "SimulatedDevice.h"

namespace rx310test
{
void SimulatedDevice::useInsertingSlotWrites (bool inserting)
{
    std::lock_guard<std::mutex> lock (mLock);
    mInsertingWrites = inserting;
}

void SimulatedDevice::unplugAtTransferFrame (int n)
{
    std::lock_guard<std::mutex> lock (mLock);
    mUnplugAtFrame = n;
    mTransferFrames = 0;
}

bool SimulatedDevice::transferFrameArrivesLocked (const USBReport& r)
{
    if (mUnplugAtFrame <= 0 || r[0] != ReportTransferData)
        return true;
    if (++mTransferFrames < mUnplugAtFrame)
        return true;
    mUnplugAtFrame = 0;
    unplugLocked();
    return false;
}

std::map<int, std::vector<uint8_t>>* SimulatedDevice::slotRecordsLocked (int area, int& base, int& slots)
{
    if (area == 0)
    {
        base = 0;
        slots = (int) mCabinets.size();
        return &mCabinetRecords;
    }
    if (area >= 1 && area <= 4)
    {
        base = (area - 1) * 128;
        slots = impulseSlots();
        return &mImpulseRecords;
    }
    return nullptr;
}

namespace
{
// The records of one table, slot by slot (empty: none kept).
std::vector<std::vector<uint8_t>> takeRecords (std::map<int, std::vector<uint8_t>>& records, int base, int slots)
{
    std::vector<std::vector<uint8_t>> out ((size_t) slots);
    for (int s = 0; s < slots; ++s)
        if (auto it = records.find (base + s); it != records.end())
        {
            out[(size_t) s] = it->second;
            records.erase (it);
        }
    return out;
}

void putRecords (std::map<int, std::vector<uint8_t>>& records, int base, const std::vector<std::vector<uint8_t>>& table)
{
    for (size_t s = 0; s < table.size(); ++s)
        if (! table[s].empty())
            records[base + (int) s] = table[s];
}
} // namespace

void SimulatedDevice::eraseSlotRecordLocked (int area, int slot)
{
    int base = 0, slots = 0;
    auto* records = slotRecordsLocked (area, base, slots);
    if (records == nullptr || slot < 0 || slot >= slots)
        return;
    auto table = takeRecords (*records, base, slots);
    table.erase (table.begin() + slot);
    table.emplace_back();
    putRecords (*records, base, table);
}

void SimulatedDevice::moveSlotRecordLocked (int area, int from, int to)
{
    int base = 0, slots = 0;
    auto* records = slotRecordsLocked (area, base, slots);
    if (records == nullptr || from < 0 || from >= slots || to < 0 || to >= slots)
        return;
    auto table = takeRecords (*records, base, slots);
    auto moved = table[(size_t) from];
    table.erase (table.begin() + from);
    table.insert (table.begin() + to, moved);
    putRecords (*records, base, table);
}

bool SimulatedDevice::writeMemorySlotLocked (SimulatedTransfer::Record& rec)
{
    const bool cabinet = rec.kind == 5 && rec.headerA == 0;
    const bool impulse = rec.kind == 6 && rec.headerA >= 1 && rec.headerA <= 4 && rec.headerB != 106;
    if (! cabinet && ! impulse)
        return true;
    const int area = cabinet ? 0 : rec.headerA;
    auto& names = cabinet ? mCabinets : mImpulses[(size_t) rec.headerA - 1];
    int base = 0, slots = 0;
    auto* records = slotRecordsLocked (area, base, slots);
    if (records == nullptr || (! cabinet && rx() && rec.headerA != 1))
    {
        rec.error = "no such memory table";
        return false;
    }
    int firstFree = 0;
    while (firstFree < slots && names[(size_t) firstFree].isNotEmpty())
        ++firstFree;
    if (firstFree >= slots)
    {
        rec.error = "memory table full";
        return false;
    }
    if (rec.headerB > firstFree)
    {
        rec.error = "write beyond the first free slot " + juce::String (firstFree);
        return false;
    }
    // Make room at the slot: the entries from it move down by one.
    names.erase (names.begin() + firstFree);
    names.insert (names.begin() + rec.headerB, juce::String());
    auto table = takeRecords (*records, base, slots);
    table.erase (table.begin() + firstFree);
    table.insert (table.begin() + rec.headerB, std::vector<uint8_t>());
    putRecords (*records, base, table);
    return true;
}
} // namespace rx310test
