#include "presets/CurrentPreset.h"

#include "base/DebugLog.h"
#include "model/HeldNames.h"
#include "model/USBProtocol.h"
#include "presets/LumoPresetRecord.h"
#include "presets/PresetDeviceAccess.h"
#include "presets/PresetDeviceLink.h"
#include "presets/PresetImport.h"
#include "presets/SlotSave.h"

namespace
{
constexpr int kCabinetNameBytes = usb::nameFieldSize;

void takeRecord (const LumoPresetRecord& record, const juce::String& name, CurrentPreset& preset)
{
    preset.mIsArcade = record.getHeaderByte (kLumoArcadeHeaderByte) != 0;
    preset.mName = name;
    preset.mCabinetName = record.getCabinetName();
    preset.mCabinetNameLength = kCabinetNameBytes;
    for (int i = 0; i < kLumoPresetParameterCount; ++i)
        preset.mValues[i] = record.getParameter (i);
}
// A file keeps its cabinet by name only: the slot value it reads back is the
// record's default, so the device's table decides which slot that name is in.
void placeCabinetByName (const juce::File& file, CurrentPreset& preset)
{
    const int slot = lumoCabinetSlotNamed (preset.mCabinetName);
    if (slot >= 0)
        preset.mValues[lumoparam::Cabinet] = slot;
    else
        gDebugLog.logMessage ("Preset %s: no slot holds the cabinet \"%s\"", file.getFileName().toRawUTF8(),
                              preset.mCabinetName.toRawUTF8());
}
} // namespace

bool loadLumoPresetFile (const juce::File& file, CurrentPreset& preset)
{
    if (! file.existsAsFile())
    {
        gDebugLog.logMessage ("preset file %s does not exist", file.getFileName().toRawUTF8());
        return false;
    }

    LumoPresetRecord record;
    record.init (0);
    const int result = record.readFile (file);
    if (result == 0)
    {
        takeRecord (record, file.getFileNameWithoutExtension(), preset);
        placeCabinetByName (file, preset);
        return true;
    }

    PresetImport import;
    if (! import.readFile (file))
    {
        gDebugLog.logMessage ("Error reading preset file %s", file.getFileName().toRawUTF8());
        return false;
    }

    preset.mIsArcade = false;
    preset.mName = file.getFileNameWithoutExtension();
    preset.mCabinetName = import.getCabinetName();
    preset.mCabinetNameLength = kCabinetNameBytes;
    for (int i = 0; i < kLumoPresetParameterCount; ++i)
        preset.mValues[i] = import.getParameter (i);
    placeCabinetByName (file, preset);
    return true;
}

bool loadLumoPresetFromXml (const juce::String& name, const juce::String& xmlText, CurrentPreset& preset)
{
    LumoPresetRecord record;
    record.init (0);
    if (record.readFromText (xmlText) != 0)
        return false;

    takeRecord (record, name, preset);
    return true;
}

SlotSaveResult sendCurrentPresetToDevice (const CurrentPreset& preset, int slot)
{
    // The cabinet name points at an entry of the device: it goes out as the
    // device holds it. The preset's name is a new one, in the save panel's set.
    uint8_t message[usb::reportSize] = {};
    message[0] = MsgCabinetName;
    heldnames::putEntryName (preset.mCabinetName, message + 1,
                             juce::jlimit (0, kCabinetNameBytes, preset.mCabinetNameLength));
    const auto presetName = slotname::heldForm (preset.mName, usb::lumoPresetNameLength);

    // The device takes the name, then the cabinet name, then the values; one
    // send pass would send its message before the name, so each waits its turn.
    const auto send = [&] (PresetDeviceLink& link)
    {
        link.sendName (slot, presetName, usb::lumoPresetNameLength);
        if (! link.waitUntilNameSent (slotSaveMailboxWaitMs))
        {
            gDebugLog.logMessage ("Preset %s: name still waiting to be sent", preset.mName.toRawUTF8());
            return false;
        }
        link.queueMessage (1 + kCabinetNameBytes, message);
        if (! link.waitUntilMessageSent (MsgCabinetName, slotSaveMailboxWaitMs))
        {
            gDebugLog.logMessage ("Preset %s: cabinet name still waiting to be sent", preset.mName.toRawUTF8());
            return false;
        }
        link.sendPresetValues (slot, preset.mValues);
        return link.waitUntilValuesSent (slotSaveMailboxWaitMs);
    };
    // The device writes as the reports come: the name, the cabinet name it
    // keeps for the values, and the values.
    return runSlotSave (getPresetDeviceLink(), send,
                        { 3, [] (const PresetDeviceLink::Written& w) { return w.names + w.cabinetNames + w.values; } });
}

bool saveLumoPresetFile (const juce::File& file, bool fromDevice)
{
    int values[kLumoPresetParameterCount] {};
    juce::String cabinetName;

    if (fromDevice)
    {
        getPresetDeviceLink().getLumoPresetDump (values, cabinetName);
        // A dump that came without a name: its own cabinet slot names it.
        if (cabinetName.isEmpty())
            cabinetName = getLumoCabinetNameAt (values[lumoparam::Cabinet]);
    }
    else
    {
        // A parameter the device never reported is saved at its default.
        auto* access = presetDeviceAccess();
        int unreported = 0;
        for (int i = 0; i < kLumoPresetParameterCount; ++i)
        {
            values[i] = access != nullptr ? access->parameterValue (i, 0) : -1;
            if (values[i] == -1)
            {
                values[i] = gLumoPresetRanges[(size_t) i].defaultValue;
                ++unreported;
            }
        }
        if (unreported > 0)
            gDebugLog.logMessage ("Preset %s: %d parameters not reported by the device, saved at their defaults",
                                  file.getFileName().toRawUTF8(), unreported);
        cabinetName = getCurrentLumoCabinetName();
    }

    LumoPresetRecord record;
    record.init (values[lumoparam::ArcadeMode] != 0 ? 1 : 0);
    for (int i = 0; i < lumoparam::ArcadeMode; ++i)
        record.setParameter (i, values[i]);
    record.setCabinetName (cabinetName);
    return record.writeFile (file);
}
