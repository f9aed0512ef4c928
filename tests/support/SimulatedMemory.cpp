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

// With checked writes, a slot write lands only where a real table takes it:
// never into a full table, never beyond the first free slot. The write itself
// inserts at its slot (applyTransfersLocked).
bool SimulatedDevice::writeMemorySlotLocked (SimulatedTransfer::Record& rec)
{
    const bool cabinet = rec.kind == 5 && rec.headerA == 0;
    const bool impulse = rec.kind == 6 && rec.headerA >= 1 && rec.headerA <= 4 && rec.headerB != 106;
    if (! cabinet && ! impulse)
        return true;
    if (! cabinet && rx() && rec.headerA != 1)
    {
        rec.error = "no such memory table";
        return false;
    }
    const auto& names = cabinet ? mCabinets : mImpulses[(size_t) rec.headerA - 1];
    const int slots = cabinet ? (int) mCabinets.size() : impulseSlots();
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
    return true;
}
} // namespace rx310test
