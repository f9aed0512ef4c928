// Device memory tables, the computer's cabinet and impulse lists, the folder
// chooser and the factory cabinet comparison.

#include "controller/MainTraitement.h"

#include "online/CabinetInfo.h"
#include "online/OnlineGlobals.h"
#include "online/account/FilterThread.h"

#include <juce_gui_basics/juce_gui_basics.h>

using namespace MemoryTables;

namespace
{
// Takes a cabinet table's receive buffer over; returns the used records by
// the Lumo rule (state neither 0 nor 255).
int takeOverCabinets (juce::uint8* table, int slots)
{
    int used = 0;
    juce::uint8* incoming = table + slots * cabinetRecordSize;
    for (int s = 0; s < slots; ++s)
    {
        juce::uint8* from = incoming + s * cabinetRecordSize;
        if (from[0] != 0 && from[0] != 255)
            ++used;
        std::copy (from, from + cabinetRecordSize, table + s * cabinetRecordSize);
        std::fill (from, from + cabinetRecordSize, (juce::uint8) 0);
        from[61] = 8; // the layout code of a record the device has not sent
    }
    return used;
}

// Takes records of one user-impulse bank over; returns the records in state 1.
int takeOverImpulses (juce::uint8* slots, int bank, int records)
{
    int used = 0;
    juce::uint8* shown = slots + bank * userImpulseBankBytes;
    juce::uint8* incoming = shown + userImpulseBanks * userImpulseBankBytes;
    for (int r = 0; r < records; ++r)
    {
        juce::uint8* from = incoming + r * userImpulseRecordSize;
        std::copy (from, from + userImpulseRecordSize, shown + r * userImpulseRecordSize);
        std::fill (from, from + userImpulseRecordSize, (juce::uint8) 0);
        if (shown[r * userImpulseRecordSize] == 1)
            ++used;
    }
    return used;
}

// The name bytes of a slot record as 8-bit text.
juce::String slotName (const juce::uint8* record)
{
    juce::String name;
    for (int i = 0; i < 58 && record[3 + i] != 0; ++i)
        name += juce::String::charToString ((juce::juce_wchar) record[3 + i]);
    return name;
}
} // namespace

void MainTraitement::applyReceivedFat (int table, bool refreshFilter)
{
    const int type = mDeviceType;
    // Tables 5 and 6 carry nothing to take over; larger numbers come from a
    // report byte and index nothing.
    if (table < 0 || table > 4 || ! (isRXFamily (type) || isLumoFamily (type)))
        return;

    if (isRXFamily (type))
    {
        if (table == 0)
        {
            takeOverCabinets (mRXCabinetSlots.data(), rxCabinetSlots);
            mMemoryTableReceived[0] = true;
            gFilterThread.setDeviceCabinets (mRXCabinetSlots.data(), rxCabinetSlots);
        }
        else
        {
            takeOverImpulses (mUserImpulseSlots.data(), table - 1, rxCabinetSlots);
            mMemoryTableReceived[(size_t) table] = true;
            gFilterThread.setDeviceUserImpulses (mUserImpulseSlots.data(), table - 1);
        }
        return;
    }

    if (table == 0)
    {
        mFatCxrLumoSize = takeOverCabinets (mLumoCabinetSlots.data(), lumoCabinetSlots);
        mMemoryTableReceived[0] = true;
        gFilterThread.setDeviceCabinets (mLumoCabinetSlots.data(), lumoCabinetSlots);
    }
    else
    {
        miNumOfUserImpulses[(size_t) table - 1] = takeOverImpulses (mUserImpulseSlots.data(), table - 1,
                                                                   userImpulseSlotsPerBank);
        mMemoryTableReceived[(size_t) table] = true;
        gFilterThread.setDeviceUserImpulses (mUserImpulseSlots.data(), table - 1);
    }
    if (refreshFilter)
        refreshCabinetFilter();
}

void MainTraitement::applyReceivedFats()
{
    const int type = mDeviceType;
    if (isRXFamily (type))
    {
        applyReceivedFat (0, false);
        applyReceivedFat (1, false);
    }
    else if (isLumoFamily (type))
    {
        for (int t = 0; t <= 4; ++t)
            applyReceivedFat (t, false);
        refreshCabinetFilter();
    }
}

void MainTraitement::refreshCabinetFilter()
{
    if (gCxrListThread.mState != 1 && gFilterThread.mState == 2 && gInternetInfosThread.mState != 1)
        gFilterThread.startFiltering (0);
}

void MainTraitement::updateComputerCabinets()
{
    const auto cabinets = gCxrListThread.getCabinets();
    int count = 0;
    for (const auto& cabinet : cabinets)
    {
        // The table holds 500 cabinets; the rest are not listed.
        if (count >= maxComputerCabinets)
            break;
        juce::uint8* record = mComputerCabinets.data() + count * cabinetRecordSize;
        std::fill (record, record + cabinetRecordSize, (juce::uint8) 0);
        record[0] = 1;
        if (cabinet.header != nullptr)
            std::copy (cabinet.header->begin(), cabinet.header->end(), record + 1);
        ++count;
    }
    mNumComputerCabinets = count;
    gFilterThread.setComputerCabinets (cabinets);
}

void MainTraitement::scanUserImpulseFolder()
{
    juce::StringArray names;
    for (const auto& entry : juce::RangedDirectoryIterator (mUserImpulsesFolder, false, "*.*",
                                                            juce::File::findFiles))
    {
        if (names.size() >= maxUserImpulseFiles)
            break;
        const auto ext = entry.getFile().getFileExtension();
        if (ext == ".bru" || ext == ".wav" || ext == ".aif" || ext == ".aiff")
            names.add (entry.getFile().getFileName());
    }
    mUserImpulseFiles = names;
    mNumUserImpulseFiles = names.size();
}

bool MainTraitement::chooseFolder (int which)
{
    if (which != 0 && which != 1)
        return false;
    const auto start = which == 1 ? mPresetFolder : mUserImpulsesFolder;
    juce::File chosen;
    if (mFolderChooser != nullptr)
    {
        if (! mFolderChooser (start, chosen))
            return false;
    }
    else
    {
        juce::FileChooser chooser ("Select the folder", start, "*.", true);
        if (! chooser.browseForDirectory())
            return false;
        chosen = chooser.getResult();
    }

    if (which == 1)
    {
        mPresetFolder = chosen;
        mCurrentPresetFolder = chosen;
        if (! mCurrentPresetFile.isAChildOf (mPresetFolder))
            mCurrentPresetFile = juce::File();
    }
    else
    {
        mUserImpulsesFolder = chosen;
        gFilterThread.setUserFolder (chosen.getFullPathName());
        gFilterThread.startFiltering (0);
    }
    mFoldersChanged = true;
    saveConfiguration();
    return true;
}

int MainTraitement::checkFactoryCabinets() const
{
    const int type = mDeviceType;
    int slots = 0;
    const juce::uint8* table = cabinetTableOf (type, slots);
    if (table == nullptr)
        return 0;
    auto record = [table] (int s) { return table + s * cabinetRecordSize; };
    if (record (0)[0] == 0)
        return 0;

    const auto& factory = mFactoryCabinetLists[(size_t) type];
    bool complete = true, inOrder = true;
    for (int j = 0; j < factory.size(); ++j)
    {
        int found = -1;
        bool allUsed = true;
        for (int s = 0; s < slots; ++s)
        {
            if (record (s)[0] == 0)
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

    for (int s = 0; s < slots && record (s)[0] != 0; ++s)
        if (! factory.contains (slotName (record (s))))
            return 3;

    if (! complete)
        return inOrder ? 1 : 2;
    return inOrder ? 5 : 4;
}

int MainTraitement::getCabinetMemoryState() const
{
    int slots = 0;
    const juce::uint8* table = cabinetTableOf (mDeviceType, slots);
    for (int s = 0; s < slots; ++s)
        if (table[s * cabinetRecordSize] == 1)
            return 3;
    return 2;
}

const juce::uint8* MainTraitement::cabinetTableOf (int deviceType, int& slots) const
{
    slots = isRXFamily (deviceType) ? rxCabinetSlots : isLumoFamily (deviceType) ? lumoCabinetSlots : 0;
    if (slots == 0)
        return nullptr;
    return isRXFamily (deviceType) ? mRXCabinetSlots.data() : mLumoCabinetSlots.data();
}

juce::File MainTraitement::getQrlFile (const juce::String& name) { return gCabinetsFolder.getChildFile (name + ".qrl"); }
