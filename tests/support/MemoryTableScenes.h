#pragma once

// The device memory tables the memory manager's tests and screens start
// from: five Lumo cabinets (the third a bass), four RX cabinets and two user
// impulses in bank 0; and single RX slots as the editor's tests and screens
// set them. Header only, so the screens tool shares it.

#include "controller/MainTraitement.h"
#include "managers/memory/MemoryManagerFacts.h"
#include "model/MemoryTables.h"

#include <algorithm>

#include <cstring>

namespace rx310test
{
// One slot record: used or free, and its name.
inline void setMemorySlot (uint8_t* slot, bool used, const juce::String& name)
{
    using namespace memmgr;
    slot[0] = used ? 1 : 0;
    std::memset (slot + nameOffset, 0, nameBytes);
    if (used)
        std::memcpy (slot + nameOffset, name.toRawUTF8(), (size_t) name.length());
}

inline void showSampleMemoryTables (MainTraitement& c)
{
    using namespace memmgr;
    LumoCabinetTable lumoCabinets;
    RXCabinetTable rxCabinets;
    UserImpulseTable impulses;
    for (int s = 0; s < lumoCabinetSlots; ++s)
        setMemorySlot (lumoCabinets.data() + s * cabinetRecordBytes, s < 5, "Lumo cab " + juce::String (s));
    for (int s = 0; s < rxCabinetSlots; ++s)
        setMemorySlot (rxCabinets.data() + s * cabinetRecordBytes, s < 4, "RX cab " + juce::String (s));
    for (int s = 0; s < lumoUserSlots; ++s)
        setMemorySlot (impulses.data() + s * userRecordBytes, s < 2, "Impulse " + juce::String (s));
    lumoCabinets.bytes[(size_t) 2 * cabinetRecordBytes + instrumentOffset] = 1;
    c.writableLumoCabinetTable().setShown (lumoCabinets);
    c.writableRXCabinetTable().setShown (rxCabinets);
    c.writableUserImpulseTable().setShown (impulses);
}

// A used RX cabinet slot with its layout, instrument and eight named microphones.
inline void setRXCabinetSlot (MainTraitement& c, int slot, const juce::String& name, int layout, int instrument)
{
    auto table = *c.rxCabinetTable().snapshot();
    auto* r = table.data() + slot * MemoryTables::cabinetRecordSize;
    std::fill (r, r + MemoryTables::cabinetRecordSize, 0);
    r[0] = 1;
    for (int i = 0; i < name.length(); ++i)
        r[3 + i] = (uint8_t) name[i];
    r[61] = (uint8_t) layout;
    r[63] = (uint8_t) instrument;
    const char* mics[] = {
        "Dyn 57", "Cond 87", "Ribbon 121", "Dyn 421", "Cond 414", "Ribbon 160", "Dyn 7B", "Tube 47"
    };
    const int types[] = { 1, 0, 2, 1, 0, 2, 1, 7 };
    for (int k = 0; k < 8; ++k)
    {
        r[76 + k] = (uint8_t) types[k];
        for (int i = 0; mics[k][i] != 0; ++i)
            r[84 + 12 * k + i] = (uint8_t) mics[k][i];
    }
    c.writableRXCabinetTable().setShown (table);
}

// A used user impulse slot.
inline void setRXImpulseSlot (MainTraitement& c, int slot, const juce::String& name)
{
    auto table = *c.userImpulseTable().snapshot();
    auto* r = table.data() + slot * MemoryTables::userImpulseRecordSize;
    std::fill (r, r + MemoryTables::userImpulseRecordSize, 0);
    r[0] = 1;
    r[1] = 0x02;
    r[2] = 0x5F;
    for (int i = 0; i < name.length(); ++i)
        r[3 + i] = (uint8_t) name[i];
    c.writableUserImpulseTable().setShown (table);
}
} // namespace rx310test
