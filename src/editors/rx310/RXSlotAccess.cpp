/*
 * Copies single cabinet and impulse records out of the controller's flat byte tables and reads
 * fields from the copies. Callers take a record with a copy function first, then pass it to the
 * readers, which index fixed byte positions and never go back to the table.
 */
#include "editors/rx310/RXSlotAccess.h"

#include "base/BrevionTables.h"
#include "controller/MainTraitement.h"
#include "devicelink/USBThreadR.h"
#include "editors/rx310/RXEditorFacts.h"

namespace rxslots
{
bool copyCabinet (const MainTraitement& c, Table table, int slot, CabinetRecord& out)
{
    // Cleared before any check, so a refused slot leaves a zero record, which isUsedCabinet()
    // reports as unused.
    out.fill (0);
    const uint8_t* base = nullptr;
    int count = 0;
    const auto shown = c.rxCabinetTable().snapshot(); // kept while it is read
    if (table == Table::deviceCabinets)
    {
        base = shown->data();
        count = rxparam::kCabinetSlots;
    }
    else if (table == Table::computerCabinets)
    {
        base = c.computerCabinets().data();
        count = juce::jlimit (0, MemoryTables::maxComputerCabinets, c.numComputerCabinets());
    }
    // A table not handled above, such as deviceImpulses, still has a null base and ends here too.
    if (base == nullptr || ! juce::isPositiveAndBelow (slot, count))
        return false;
    std::copy_n (base + (size_t) slot * MemoryTables::cabinetRecordSize, out.size(), out.begin());
    return true;
}

bool copyImpulse (const MainTraitement& c, int slot, ImpulseRecord& out)
{
    out.fill (0);
    if (! juce::isPositiveAndBelow (slot, rxparam::kImpulseSlots))
        return false;
    const auto shown = c.userImpulseTable().snapshot();
    std::copy_n (shown->data() + (size_t) slot * MemoryTables::userImpulseRecordSize, out.size(), out.begin());
    return true;
}

bool isUsedCabinet (const CabinetRecord& r)
{
    return r[0] != 0 && r[0] != 255;
}

bool isUsedImpulse (const ImpulseRecord& r)
{
    // Byte 3 is where the name starts, so an impulse whose name begins with a zero byte counts as
    // unused.
    return r[0] == 1 && r[3] != 0;
}

juce::String nameOf (const uint8_t* bytes, int maxLength)
{
    return devicetext::fromLatin1 (bytes, maxLength);
}

juce::String cabinetName (const CabinetRecord& r)
{
    return nameOf (r.data() + 3, rxparam::kSlotNameLength);
}

juce::String impulseName (const ImpulseRecord& r)
{
    return nameOf (r.data() + 3, rxparam::kSlotNameLength);
}

int instrumentOfSlot (const MainTraitement& c, int slot)
{
    CabinetRecord r;
    if (! copyCabinet (c, Table::deviceCabinets, slot, r))
        return -1;
    // The byte is 0 to 255, so it can't be mistaken for the -1 above.
    return r[63];
}

juce::String cabinetListText (const CabinetRecord& r)
{
    return getSpeakerLayoutName (r[61]) + " : " + cabinetName (r);
}
} // namespace rxslots
