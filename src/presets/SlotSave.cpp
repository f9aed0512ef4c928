#include "presets/SlotSave.h"

#include "base/DebugLog.h"
#include "model/USBProtocol.h"
#include "presets/PresetDeviceLink.h"

SlotSaveResult runSlotSave (PresetDeviceLink& link, const SlotSaveSending& send, SlotSaveResult::Slot touchedMeans)
{
    // The first attempt, and one after the link comes back: a device that
    // fails twice in a row is not to be trusted with a third.
    constexpr int attempts = 2;
    SlotSaveResult result;
    bool touched = false;
    const auto failed = [&] (SlotSaveResult::Outcome outcome)
    {
        result.outcome = outcome;
        result.slot = touched ? touchedMeans : SlotSaveResult::Slot::untouched;
        return result;
    };
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        if (! link.waitUntilLinked (attempt == 0 ? 0 : slotSaveLinkBackWaitMs))
            return failed (attempt == 0 ? SlotSaveResult::Outcome::notSent : SlotSaveResult::Outcome::linkLost);
        ++result.attempts;
        const int failuresBefore = link.writeFailures();
        const bool deposited = send (link, touched);
        const bool written = link.waitUntilWritten (slotSaveMailboxWaitMs);
        if (link.writeFailures() == failuresBefore)
        {
            if (deposited && written)
                return result;
            return failed (SlotSaveResult::Outcome::notSent);
        }
        gDebugLog.logMessage ("Preset save: a write failed, the save goes out again once the link is back");
    }
    return failed (SlotSaveResult::Outcome::linkLost);
}

namespace
{
// {id, slot, channel, 58 name bytes}
constexpr int cabinetNameBytes = usb::nameFieldSize;
} // namespace

SlotSaveResult saveRXSlot (PresetDeviceLink& link, const RXSlotSave& save)
{
    const auto send = [&save] (PresetDeviceLink& l, bool& slotTouched)
    {
        slotTouched = true;
        l.sendName (save.slot, save.name, usb::rxPresetNameLength);
        l.sendDualPresetValues (save.slot, save.valuesA.data(), save.valuesB.data());
        for (int channel = 0; channel < 2; ++channel)
        {
            // Both names share one mailbox place: each waits for the one before.
            if (! l.waitUntilMessageSent (MsgCabinetName, slotSaveMailboxWaitMs))
                return false;
            const auto& bytes = channel == 0 ? save.cabinetA : save.cabinetB;
            std::vector<uint8_t> message { (uint8_t) MsgCabinetName, (uint8_t) save.slot, (uint8_t) channel };
            message.resize (3 + (size_t) cabinetNameBytes, 0);
            std::copy_n (bytes.begin(), std::min<size_t> (bytes.size(), (size_t) cabinetNameBytes),
                         message.begin() + 3);
            l.queueMessage ((int) message.size(), message.data());
        }
        if (! l.waitUntilMessageSent (MsgCabinetName, slotSaveMailboxWaitMs))
            return false;
        const uint8_t store[] = { (uint8_t) MsgSavePreset };
        l.queueMessage (1, store);
        return true;
    };
    return runSlotSave (link, send, SlotSaveResult::Slot::mixed);
}

juce::String slotSaveFailureText (const SlotSaveResult& result, const juce::String& slotLabel, const juce::String& name,
                                  const juce::String& previousName)
{
    juce::String text = "The preset \"" + name + "\" could not be saved into slot " + slotLabel + ": ";
    text += result.outcome == SlotSaveResult::Outcome::linkLost
                ? "the connection to the device broke and did not come back."
                : "the device did not take it in time.";
    const auto previous = previousName.isEmpty() ? juce::String ("its previous preset") : "\"" + previousName + "\"";
    switch (result.slot)
    {
    case SlotSaveResult::Slot::untouched: text += "\nSlot " + slotLabel + " still holds " + previous + "."; break;
    case SlotSaveResult::Slot::wholeOrOld:
        text += "\nSlot " + slotLabel + " holds either " + previous + " or the new preset.";
        break;
    case SlotSaveResult::Slot::mixed:
        text += "\nSlot " + slotLabel + " may now hold part of the new preset and part of " + previous + ".";
        break;
    }
    if (result.slot != SlotSaveResult::Slot::untouched)
        text += " Save it again once the device answers.";
    return text;
}
