// Device memory tables: taking a received table over into the shown one.
// Minimal form: copies, counts and flags; the cabinet filter hand-off and the
// rest of the table handling come with the memory-table work.
#include "controller/MainTraitement.h"

void MainTraitement::applyReceivedFat (int table, bool)
{
    using namespace MemoryTables;
    const int type = mDeviceType.load();
    const bool lumo = isLumoFamily (type);
    if (table < 0 || table > 4 || (! lumo && ! isRXFamily (type)))
        return;

    if (table == 0)
    {
        const int slots = lumo ? lumoCabinetSlots : rxCabinetSlots;
        auto* shown = lumo ? mLumoCabinetSlots.data() : mRXCabinetSlots.data();
        auto* received = shown + slots * cabinetRecordSize;
        int used = 0;
        for (int s = 0; s < slots; ++s)
        {
            auto* record = received + s * cabinetRecordSize;
            if (record[0] != 0 && record[0] != 255)
                ++used;
            std::copy (record, record + cabinetRecordSize, shown + s * cabinetRecordSize);
            std::fill (record, record + cabinetRecordSize, (juce::uint8) 0);
            record[61] = 8;
        }
        if (lumo)
            mFatCxrLumoSize = used;
    }
    else
    {
        const int bank = table - 1;
        const int slots = lumo ? userImpulseSlotsPerBank : rxCabinetSlots;
        auto* shown = mUserImpulseSlots.data() + bank * userImpulseBankBytes;
        auto* received = shown + userImpulseBanks * userImpulseBankBytes;
        int used = 0;
        for (int s = 0; s < slots; ++s)
        {
            auto* record = received + s * userImpulseRecordSize;
            std::copy (record, record + userImpulseRecordSize, shown + s * userImpulseRecordSize);
            std::fill (record, record + userImpulseRecordSize, (juce::uint8) 0);
            if (shown[s * userImpulseRecordSize] == 1)
                ++used;
        }
        if (lumo)
            miNumOfUserImpulses[(size_t) bank] = used;
    }
    mMemoryTableReceived[(size_t) table] = true;
}

void MainTraitement::applyReceivedFats()
{
    const int type = mDeviceType.load();
    const int last = isLumoFamily (type) ? 4 : (isRXFamily (type) ? 1 : -1);
    for (int t = 0; t <= last; ++t)
        applyReceivedFat (t, false);
}
