#include "presets/RXPresetTransfer.h"

#include "base/DebugLog.h"
#include "model/HeldNames.h"
#include "model/RXParameters.h"
#include "model/USBProtocol.h"
#include "presets/PresetDeviceAccess.h"
#include "presets/PresetDeviceLink.h"
#include "presets/PresetFormat.h"
#include "presets/RXPresetFile.h"
#include "presets/SlotSave.h"

namespace
{
constexpr int kCabinetNameBytes = usb::nameFieldSize;
// {id, slot, channel, name}
constexpr int kCabinetNameAt = 3;
constexpr int kCabinetMessageLength = kCabinetNameAt + kCabinetNameBytes;

// A file's cabinet name points at an entry of the device: it goes out as the device holds it.
void fillCabinetName (uint8_t* message, const juce::String& fileName)
{
    heldnames::putEntryName (fileName, message + kCabinetNameAt, kCabinetNameBytes);
}
} // namespace

juce::String getDualPresetCabinetName (const int* channelValues)
{
    auto* access = presetDeviceAccess();
    if (access == nullptr)
        return {};
    const auto cabinets = access->rxCabinets();
    const auto impulses = access->userImpulses();
    if (cabinets == nullptr || impulses == nullptr)
        return {};
    return dualPresetCabinetName (channelValues, cabinets->data(), impulses->data());
}

SlotLoadResult readRXPresetFile (const juce::File& file, int slot)
{
    return readRXPresetFile (file, slot, file.getFileNameWithoutExtension());
}

SlotLoadResult readRXPresetFile (const juce::File& file, int slot, const juce::String& slotName)
{
    SlotLoadResult result;
    if (! file.existsAsFile())
        return result;

    auto* access = presetDeviceAccess();
    juce::String text;
    std::unique_ptr<juce::XmlElement> root;
    RXPresetImage image;
    if (! loadPresetText (file, text) || (root = parsePresetDocument (text)) == nullptr
        || ! readRXPresetDocument (*root, image, currentPresetContext().deviceType))
    {
        gDebugLog.logMessage ("Preset %s is not a preset document: nothing sent", file.getFileName().toRawUTF8());
        return result;
    }
    // A file written into a stored slot is the sound being edited only when
    // that slot is the one the device plays.
    const bool becomesCurrent =
        slot == usb::rxCurrentSoundCode || (access != nullptr && access->parameterValue (rx::CurrentPreset, 0) == slot);

    // The file names its cabinets; the slot values go out as the device's
    // tables place those names, never as the file's zeros.
    const auto cabinets = access != nullptr ? access->rxCabinets() : nullptr;
    const auto impulses = access != nullptr ? access->userImpulses() : nullptr;
    if (cabinets != nullptr && impulses != nullptr)
    {
        for (int c = 0; c < 2; ++c)
            if (! dualPresetSlotFromName (image.values[c], image.cabinetNames[c], cabinets->data(), impulses->data()))
                gDebugLog.logMessage ("Preset %s: no slot holds the cabinet \"%s\" of channel %d",
                                      file.getFileName().toRawUTF8(), image.cabinetNames[c].toRawUTF8(), c);
    }
    result.read = true;

    const auto send = [&] (PresetDeviceLink& link)
    {
        uint8_t message[usb::reportSize] = {};
        message[0] = MsgCabinetName;
        message[1] = (uint8_t) slot;
        // The file keeps its name; the slot gets its name in the save panel's characters.
        link.sendName (slot, slotname::heldForm (slotName, usb::rxPresetNameLength), usb::rxPresetNameLength);
        // Both names share one mailbox slot: channel A's must be on its way before B's
        // replaces it, and B's before the values, which a send pass takes after its messages.
        for (int c = 0; c < 2; ++c)
        {
            message[2] = (uint8_t) c;
            fillCabinetName (message, image.cabinetNames[c]);
            link.queueMessage (kCabinetMessageLength, message);
            if (! link.waitUntilMessageSent (MsgCabinetName, slotSaveMailboxWaitMs))
            {
                gDebugLog.logMessage ("Preset %s: cabinet name of channel %s still waiting to be sent",
                                      file.getFileName().toRawUTF8(), c == 0 ? "A" : "B");
                return false;
            }
        }
        link.sendDualPresetValues (slot, image.values[0], image.values[1]);
        return link.waitUntilValuesSent (slotSaveMailboxWaitMs);
    };
    // The device writes as the reports come: the name, both cabinet names and
    // both channels' values.
    result.write =
        runSlotSave (getPresetDeviceLink(), send,
                     { 5, [] (const PresetDeviceLink::Written& w) { return w.names + w.cabinetNames + w.values; } });
    // The values go last: unless all of it went out the device plays what it
    // played, and that file stays the one named.
    if (access != nullptr && becomesCurrent
        && (result.write.saved() || result.write.slot == SlotSaveResult::Slot::whole))
        access->setCurrentPresetFile (file);
    return result;
}

bool writeRXPresetFile (const juce::File& file, const int* block, bool fromDevice)
{
    juce::String names[2];
    if (fromDevice)
    {
        int dump[2 * kRXPresetBlockStride] {};
        getPresetDeviceLink().getDualPresetDump (dump, names);
    }
    // A dump that came without names: its own slot numbers name its cabinets.
    for (int c = 0; c < 2; ++c)
        if (names[c].isEmpty())
            names[c] = getDualPresetCabinetName (block + c * kRXPresetBlockStride);

    auto document = buildRXPresetDocument (block, names, currentPresetContext());
    return writePresetDocument (*document, file);
}

bool saveRXPresetFile (const juce::File& file, bool fromDevice)
{
    int block[2 * kRXPresetBlockStride] {};

    if (fromDevice)
    {
        juce::String names[2];
        getPresetDeviceLink().getDualPresetDump (block, names);
        return writeRXPresetFile (file, block, true);
    }

    // A parameter the device never reported is saved at its default.
    const int deviceType = currentPresetContext().deviceType;
    auto* access = presetDeviceAccess();
    int unreported = 0;
    for (int c = 0; c < 2; ++c)
    {
        for (int n = 0; n < kRXChannelParameterCount; ++n)
        {
            int value = access != nullptr ? access->parameterValue (n, c) : -1;
            if (value == -1)
            {
                value = getRXParameterDefault (n, deviceType);
                ++unreported;
            }
            block[c * kRXPresetBlockStride + n] = value;
        }
    }
    if (unreported > 0)
        gDebugLog.logMessage ("Preset %s: %d parameters not reported by the device, saved at their defaults",
                              file.getFileName().toRawUTF8(), unreported);

    return writeRXPresetFile (file, block, false);
}
