// Device memory tables, the computer's cabinet and impulse lists, the folder
// chooser and the factory cabinet comparison.

#include "controller/MainTraitement.h"

#include "base/FileKinds.h"
#include "model/CabinetInfo.h"
#include "online/account/FilterThread.h"
#include "online/CxrListThread.h"
#include "online/OnlineThreads.h"

#include <juce_gui_basics/juce_gui_basics.h>

using namespace MemoryTables;

namespace
{
// What a receive record holds after its take-over: nothing, and for a cabinet
// the layout code of a record the device has not sent.
void clearIncomingCabinet (juce::uint8* record)
{
    std::fill (record, record + cabinetRecordSize, (juce::uint8) 0);
    // The layout byte is set after the fill, which would otherwise wipe it out.
    record[layoutByte] = layoutNotSent;
}

void clearIncomingImpulse (juce::uint8* record)
{
    std::fill (record, record + userImpulseRecordSize, (juce::uint8) 0);
}

// Takes a cabinet table's receive buffer over; returns the used records by
// the Lumo rule (state neither empty nor erased).
template <typename Table> int takeOverCabinets (SwappedTable<Table>& table)
{
    // The count runs over the snapshot that the take-over returns, since the receive records
    // themselves are cleared by the callback.
    const auto shown = table.takeOver (0, Table::slots, clearIncomingCabinet);
    int used = 0;
    for (int s = 0; s < Table::slots; ++s)
    {
        const auto state = shown->record (s)[stateByte];
        if (state != stateEmpty && state != stateErased)
            ++used;
    }
    return used;
}

// Takes records of one user-impulse bank over; returns the records in use.
int takeOverImpulses (SwappedTable<UserImpulseTable>& table, int bank, int records)
{
    const int first = bank * userImpulseSlotsPerBank;
    const auto shown = table.takeOver (first, records, clearIncomingImpulse);
    int used = 0;
    // Only the exact used state counts here, whereas takeOverCabinets counts every state but empty
    // and erased.
    for (int r = first; r < first + records; ++r)
        if (shown->record (r)[stateByte] == stateUsed)
            ++used;
    return used;
}

// The name bytes of a slot record as 8-bit text.
juce::String slotName (const juce::uint8* record)
{
    juce::String name;
    // Stops at the first zero byte or after nameSize bytes, so a name that fills its field needs
    // no terminator. Each byte becomes the character of the same number; nothing is decoded as
    // UTF-8.
    for (int i = 0; i < nameSize && record[nameOffset + i] != 0; ++i)
        name += juce::String::charToString ((juce::juce_wchar) record[nameOffset + i]);
    return name;
}
} // namespace

void MainTraitement::applyReceivedFat (int table, bool refreshFilter)
{
    // Read once, so that every family test below sees the same type.
    const int type = mDeviceType;
    // Tables 5 and 6 carry nothing to take over; larger numbers come from a
    // report byte and index nothing.
    if (table < cabinetTable || table >= numTables || ! (isRXFamily (type) || isLumoFamily (type)))
        return;

    // This branch returns before the refresh at the end, so refreshFilter has no effect for the RX
    // family.
    if (isRXFamily (type))
    {
        if (table == cabinetTable)
        {
            takeOverCabinets (mRXCabinetSlots);
            // The flag is raised only once the table has been taken over.
            mMemoryTableReceived[cabinetTable] = true;
            onlineThreads().filter.setDeviceCabinets (mRXCabinetSlots.snapshot()->data(), rxCabinetSlots);
        }
        else
        {
            takeOverImpulses (mUserImpulseSlots, table - firstUserImpulseTable, rxCabinetSlots);
            mMemoryTableReceived[(size_t) table] = true;
            onlineThreads().filter.setDeviceUserImpulses (mUserImpulseSlots.snapshot()->data(),
                                                          table - firstUserImpulseTable);
        }
        return;
    }

    if (table == cabinetTable)
    {
        // The used count is kept for the Lumo family; the RX branch drops it.
        mFatCxrLumoSize = takeOverCabinets (mLumoCabinetSlots);
        mMemoryTableReceived[cabinetTable] = true;
        onlineThreads().filter.setDeviceCabinets (mLumoCabinetSlots.snapshot()->data(), lumoCabinetSlots);
    }
    else
    {
        // Banks count from 0: the table firstUserImpulseTable is bank 0, the next one bank 1.
        const int bank = table - firstUserImpulseTable;
        miNumOfUserImpulses[(size_t) bank] = takeOverImpulses (mUserImpulseSlots, bank, userImpulseSlotsPerBank);
        mMemoryTableReceived[(size_t) table] = true;
        onlineThreads().filter.setDeviceUserImpulses (mUserImpulseSlots.snapshot()->data(), bank);
    }
    if (refreshFilter)
        refreshCabinetFilter();
}

// Takes over all tables of the connected family in one go: two for RX, every one below numTables
// for Lumo. Any other device type changes nothing.
void MainTraitement::applyReceivedFats()
{
    const int type = mDeviceType;
    if (isRXFamily (type))
    {
        applyReceivedFat (cabinetTable, false);
        applyReceivedFat (firstUserImpulseTable, false);
    }
    else if (isLumoFamily (type))
    {
        for (int t = cabinetTable; t < numTables; ++t)
            applyReceivedFat (t, false);
        // The tables were applied with false, so the filter is started at most once, after the
        // last of them.
        refreshCabinetFilter();
    }
}

void MainTraitement::refreshCabinetFilter()
{
    // A request that comes while one of these states does not fit is dropped, not queued; a caller
    // that needs the refresh has to ask again.
    if (onlineThreads().cxrList.mState != 1 && onlineThreads().filter.mState == 2
        && onlineThreads().internetInfos.mState != 1)
        onlineThreads().filter.startFiltering (0);
}

void MainTraitement::updateComputerCabinets()
{
    // One fetched list feeds both the table and the filter. The table cuts it at its limit, while
    // the filter is handed the whole list.
    const auto cabinets = onlineThreads().cxrList.getCabinets();
    fillComputerCabinetTable (cabinets);
    onlineThreads().filter.setComputerCabinets (cabinets);
}

void MainTraitement::restoreComputerCabinetTable()
{
    // A listing still running rebuilds the table when it ends.
    const auto& list = onlineThreads().cxrList;
    const bool listed = list.mState == ThreadRunFinished && CxrListThread::hasListed (list.mStatus);
    // Without a finished listing the empty array sets the count to 0, so no older records are
    // shown.
    fillComputerCabinetTable (listed ? list.getCabinets() : juce::Array<CabinetInfo>());
}

void MainTraitement::fillComputerCabinetTable (const juce::Array<CabinetInfo>& cabinets)
{
    int count = 0;
    for (const auto& cabinet : cabinets)
    {
        // The table holds 500 cabinets; the rest are not listed.
        if (count >= maxComputerCabinets)
            break;
        juce::uint8* record = mComputerCabinets.data() + count * cabinetRecordSize;
        // Cleared first, because a cabinet without a header writes nothing but its state byte and
        // would otherwise keep the bytes of the record's previous cabinet.
        std::fill (record, record + cabinetRecordSize, (juce::uint8) 0);
        record[stateByte] = stateUsed;
        // The header goes in behind the record's first byte, so it may hold at most
        // cabinetRecordSize - 1 bytes. A cabinet without one still takes up a record.
        if (cabinet.header != nullptr)
            std::copy (cabinet.header->begin(), cabinet.header->end(), record + 1);
        ++count;
    }
    // Records from this count on are not cleared and may hold older cabinets, so readers must stop
    // at the count.
    mNumComputerCabinets = count;
}

void MainTraitement::scanUserImpulseFolder()
{
    juce::StringArray names;
    // Subfolders are not searched, and the names stay in the order the iterator gives them.
    for (const auto& entry : juce::RangedDirectoryIterator (mUserImpulsesFolder, false, "*.*", juce::File::findFiles))
    {
        // The limit counts accepted impulse files only; other files in the folder do not use it
        // up.
        if (names.size() >= maxUserImpulseFiles)
            break;
        if (filekinds::isUserImpulseFile (entry.getFile()))
            names.add (entry.getFile().getFileName());
    }
    mUserImpulseFiles = names;
    mNumUserImpulseFiles = names.size();
}

// Lets the user pick the preset folder (1) or the user impulse folder (0). Returns true only when
// a folder was chosen and the configuration saved after it; any other outcome leaves both folders
// as they were.
bool MainTraitement::chooseFolder (int which)
{
    if (which != 0 && which != 1)
        return false;
    const auto start = which == 1 ? mPresetFolder : mUserImpulsesFolder;
    // The shell hands the desktop's chooser over; without one nothing is chosen.
    juce::File chosen;
    if (mFolderChooser == nullptr || ! mFolderChooser (start, chosen) || chosen == juce::File())
        return false;

    if (which == 1)
    {
        mPresetFolder = chosen;
        mCurrentPresetFolder = chosen;
        // A current preset file in the new folder, at any depth below it, stays current; one
        // outside is forgotten.
        if (! mCurrentPresetFile.isAChildOf (mPresetFolder))
            mCurrentPresetFile = juce::File();
    }
    else
    {
        mUserImpulsesFolder = chosen;
        // The filter gets the new folder before it is started, so that the run works on that
        // folder. Unlike refreshCabinetFilter, this start does not look at the thread states.
        onlineThreads().filter.setUserFolder (chosen.getFullPathName());
        onlineThreads().filter.startFiltering (0);
    }
    mFoldersChanged = true;
    saveConfiguration();
    return true;
}

// Returns 0 for no table or an empty first slot, 3 when a name is not a factory one, 5 for
// complete and in order, 4 for complete but reordered, 1 for incomplete with the found ones in
// place, 2 for incomplete and moved. With the factory list A, B, C, a device holding A, B gives 1,
// A, C gives 2 because C sits in slot 1 instead of 2, and B, A, C gives 4.
int MainTraitement::checkFactoryCabinets() const
{
    const int type = mDeviceType;
    int slots = 0;
    const auto table = cabinetTableOf (type, slots);
    if (table == nullptr)
        return 0;
    auto record = [&table] (int s) { return table.get() + s * cabinetRecordSize; };
    if (record (0)[stateByte] == stateEmpty)
        return 0;

    // A non-null table means the type is of the RX or Lumo family, so the list is picked only for
    // those types.
    const auto& factory = mFactoryCabinetLists[(size_t) type];
    bool complete = true, inOrder = true;
    for (int j = 0; j < factory.size(); ++j)
    {
        int found = -1;
        bool allUsed = true;
        for (int s = 0; s < slots; ++s)
        {
            // The search ends at the match, so allUsed covers just the slots up to it: a factory
            // cabinet behind an empty slot makes the set incomplete.
            if (record (s)[stateByte] == stateEmpty)
                allUsed = false;
            if (slotName (record (s)) == factory[j])
            {
                found = s;
                break;
            }
        }
        if (found < 0 || ! allUsed)
            complete = false;
        if (found >= 0 && found != j)
            inOrder = false;
    }

    // The device's list ends at its first empty slot. A foreign name outranks the other results,
    // and with an empty factory list every name is foreign.
    for (int s = 0; s < slots && record (s)[stateByte] != stateEmpty; ++s)
        if (! factory.contains (slotName (record (s))))
            return 3;

    if (! complete)
        return inOrder ? 1 : 2;
    return inOrder ? 5 : 4;
}

// Returns 3 as soon as one slot is in use, else 2. For other device types slots is 0, so the loop
// never touches the null table.
int MainTraitement::getCabinetMemoryState() const
{
    int slots = 0;
    const auto table = cabinetTableOf (mDeviceType, slots);
    for (int s = 0; s < slots; ++s)
        if (table.get()[s * cabinetRecordSize + stateByte] == stateUsed)
            return 3;
    return 2;
}

std::shared_ptr<const juce::uint8> MainTraitement::cabinetTableOf (int deviceType, int& slots) const
{
    // Sets the caller's slot count as well; it is 0 exactly when the returned pointer is null.
    slots = isRXFamily (deviceType) ? rxCabinetSlots : isLumoFamily (deviceType) ? lumoCabinetSlots : 0;
    if (slots == 0)
        return nullptr;
    // The pointer keeps the snapshot it points into alive.
    if (isRXFamily (deviceType))
    {
        auto shown = mRXCabinetSlots.snapshot();
        return { shown, shown->data() };
    }
    auto shown = mLumoCabinetSlots.snapshot();
    return { shown, shown->data() };
}

juce::File MainTraitement::getQrlFile (const juce::String& name)
{
    return filekinds::qrlFileIn (gCabinetsFolder, name);
}
