/*
 * Writes a preset into a device slot, decides what the slot holds when the write fails, and words
 * that for the user. The slotname functions settle which names can go out. saveRXSlot refuses an
 * incomplete or previewing sound, then hands its ordered deposits to runSlotSave, which sends them
 * up to twice and compares the link's counters before and after. The resulting outcome and slot
 * state are what the text functions at the end turn into messages, so a new enum value has to be
 * handled in both failureText and slotWriteOutcome.
 */
#include "presets/SlotSave.h"

#include "base/DebugLog.h"
#include "model/DeviceTypes.h"
#include "model/HeldNames.h"
#include "model/RXParameters.h"
#include "model/USBProtocol.h"

#include <algorithm>

namespace slotname
{
int maximumLength (int deviceType)
{
    return isRXFamily (deviceType) ? usb::rxPresetNameLength : usb::lumoPresetNameLength;
}

// Trimming serves the blank test alone: leading and trailing blanks still count towards the
// length. A 14-character name such as "Clean Lead 123" is refused for the RX family (13) and
// accepted elsewhere (32).
bool isStorable (const juce::String& name, int deviceType)
{
    return name.trim().isNotEmpty() && name.length() <= maximumLength (deviceType) && name.containsOnly (characters);
}

// Shortens and filters a name where isStorable would refuse it, so it suits file names, while
// isStorable suits names typed by the user. The result can be empty; callers have to check for
// that or use playedName.
juce::String heldForm (const juce::String& name, int maximumLength)
{
    return heldnames::readableName (name, characters, maximumLength);
}

bool hasHeldForm (const juce::String& name, int maximumLength)
{
    return heldForm (name, maximumLength).isNotEmpty();
}

juce::String ruleText (int maximumLength)
{
    return "This name cannot be stored in the device: a preset name holds at most " + juce::String (maximumLength)
           + " letters, digits and blanks.";
}

juce::String unheldNameText()
{
    return "This name cannot be stored in the device: a preset name keeps only Latin letters, digits and blanks, and "
           "it holds no Latin letter or digit.";
}

juce::String playedName (const juce::String& fileName, int maximumLength)
{
    return heldnames::orPlainName (heldForm (fileName, maximumLength), heldnames::plainPresetName);
}

// Has to stay the exact condition under which playedName falls back, since the notice in
// plainNameText is about that case.
bool playsUnderPlainName (const juce::String& fileName, int maximumLength)
{
    return ! hasHeldForm (fileName, maximumLength);
}

juce::String plainNameText (const juce::String& fileNameWithExtension)
{
    return "\"" + fileNameWithExtension + "\" plays under the name \"" + heldnames::plainPresetName
           + "\": a preset name keeps only Latin letters, digits and blanks, and the file's name holds no Latin "
             "letter or digit. Rename the file to give its sound a name of its own.";
}
} // namespace slotname

// Blocks the calling thread while it waits for the link and the mailbox. The send function may run
// twice, so it must deposit the complete preset again on each call and keep no progress of its
// own.
SlotSaveResult runSlotSave (PresetDeviceLink& link, const SlotSaveSending& send, const SlotReports& slotReports)
{
    // The first attempt, and one after the link comes back: a device that
    // fails twice in a row is not to be trusted with a third.
    constexpr int attempts = 2;
    // Starts as saved and untouched, and a completed write returns it that way: the slot field has
    // a meaning only when the outcome is not saved.
    SlotSaveResult result;
    // Every attempt sends the same preset: one that got all its slot reports
    // out left the slot whole, whatever a later attempt got out.
    bool someWentOut = false, allWentOut = false;
    const auto failed = [&] (SlotSaveResult::Outcome outcome)
    {
        result.outcome = outcome;
        // Whole is tested first because a complete attempt also sets someWentOut.
        result.slot = allWentOut    ? SlotSaveResult::Slot::whole
                      : someWentOut ? SlotSaveResult::Slot::mixed
                                    : SlotSaveResult::Slot::untouched;
        return result;
    };
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        // A link that comes back may fail its first write before the deposits
        // and drop them: a failure since the wait began is a broken link too.
        const int failuresBeforeWait = link.writeFailures();
        // The first attempt waits 0 ms, so a link that is down at the start gives notSent at once
        // with 0 attempts counted. The second gives the link 3000 ms to return.
        if (! link.waitUntilLinked (attempt == 0 ? 0 : slotSaveLinkBackWaitMs))
            return failed (attempt == 0 ? SlotSaveResult::Outcome::notSent : SlotSaveResult::Outcome::linkLost);
        ++result.attempts;
        // Taken again after the wait, so that a failure during the wait does not spoil an attempt
        // whose own deposits all went out.
        const int failuresBefore = link.writeFailures();
        const int slotReportsBefore = slotReports.count (link.written());
        const bool deposited = send (link);
        const bool written = link.waitUntilWritten (slotSaveMailboxWaitMs);
        // The link's counters run on across attempts, hence the difference. Attempts are not added
        // together: with 6 reports per attempt, two attempts that got 3 out each leave the slot
        // mixed, while 6 and then 2 leave it whole.
        const int wentOut = slotReports.count (link.written()) - slotReportsBefore;
        someWentOut = someWentOut || wentOut > 0;
        allWentOut = allWentOut || wentOut >= slotReports.perAttempt;
        const int failures = link.writeFailures();
        if (failures == failuresBefore && deposited && written)
            return result;
        // No write failed since before the wait, so the link did not break and the mailbox was
        // merely too slow. That is reported at once, without a second attempt.
        if (failures == failuresBeforeWait)
            return failed (SlotSaveResult::Outcome::notSent);
        gDebugLog.logMessage ("Preset write: a write failed, the preset goes out again once the link is back");
    }
    // Reached when both attempts ran into a failed write, even if the link is up again by now.
    return failed (SlotSaveResult::Outcome::linkLost);
}

namespace
{
// {id, slot, channel, 58 name bytes}
constexpr int cabinetNameBytes = usb::nameFieldSize;
// Name, both channels' values, both cabinet names and the store.
constexpr int rxSaveSlotReports = 6;
} // namespace

// The exact size matters as much as the values, because saveRXSlot passes bare pointers without a
// length. Empty vectors count as not reported.
bool RXSlotSave::isReported() const
{
    const auto reported = [] (const std::vector<int>& values)
    {
        return values.size() == (size_t) usb::rxValuesPerPreset
               && std::all_of (values.begin(), values.end(), [] (int v) { return v >= 0; });
    };
    return reported (valuesA) && reported (valuesB);
}

juce::String RXSlotSave::previewChannels() const
{
    // The size test guards the index: a list too short to contain the mode counts as no preview.
    const auto previews = [] (const std::vector<int>& values)
    { return values.size() > (size_t) rx::SimuMode && rx::isPreviewSource (values[(size_t) rx::SimuMode]); };
    const bool a = previews (valuesA), b = previews (valuesB);
    return a && b ? "A and B" : a ? "A" : b ? "B" : "";
}

SlotSaveResult saveRXSlot (PresetDeviceLink& link, const RXSlotSave& save)
{
    if (! save.isReported() || save.previewChannels().isNotEmpty())
        return { SlotSaveResult::Outcome::notSent, SlotSaveResult::Slot::untouched, 0 };
    // Runs once per attempt. Returning false skips the remaining deposits, so a timeout before the
    // end means the store is not queued.
    const auto send = [&save] (PresetDeviceLink& l)
    {
        l.sendName (save.slot, save.name, usb::rxPresetNameLength);
        l.sendDualPresetValues (save.slot, save.valuesA.data(), save.valuesB.data());
        for (int channel = 0; channel < 2; ++channel)
        {
            // Both names share one mailbox place: each waits for the one before.
            if (! l.waitUntilMessageSent (MsgCabinetName, slotSaveMailboxWaitMs))
                return false;
            const auto& bytes = channel == 0 ? save.cabinetA : save.cabinetB;
            std::vector<uint8_t> message { (uint8_t) MsgCabinetName, (uint8_t) save.slot, (uint8_t) channel };
            // Zero-fills the message to 61 bytes, 3 of header and 58 of name. Shorter names end in
            // zeros and longer ones are cut at 58 bytes.
            message.resize (3 + (size_t) cabinetNameBytes, 0);
            std::copy_n (bytes.begin(), std::min<size_t> (bytes.size(), (size_t) cabinetNameBytes),
                         message.begin() + 3);
            l.queueMessage ((int) message.size(), message.data());
        }
        // The store goes in last, once the second cabinet name and the values have left the
        // mailbox. Queued earlier, it could reach the device ahead of the data it is meant to
        // keep.
        if (! l.waitUntilMessageSent (MsgCabinetName, slotSaveMailboxWaitMs)
            || ! l.waitUntilValuesSent (slotSaveMailboxWaitMs))
            return false;
        const uint8_t store[] = { (uint8_t) MsgSavePreset };
        l.queueMessage (1, store);
        return true;
    };
    return runSlotSave (link, send, { rxSaveSlotReports, [] (const PresetDeviceLink::Written& w) {
                                         return w.names + w.values + w.cabinetNames + w.stores;
                                     } });
}

namespace
{
struct FailureWords
{
    juce::String verb;   // "saved", "loaded"
    juce::String target; // "slot 06", "the sound being edited"
    juce::String again;  // "Save it again", "Load it again"
};

// Meant for a result that did not complete: any outcome other than linkLost is worded as a
// timeout. An empty slotLabel selects the wording for the sound being edited.
juce::String failureText (const SlotSaveResult& result, const FailureWords& words, const juce::String& slotLabel,
                          const juce::String& name, const juce::String& previousName)
{
    const bool workingSound = slotLabel.isEmpty();
    juce::String text = "The preset \"" + name + "\" could not be " + words.verb + " into " + words.target + ": ";
    text += result.outcome == SlotSaveResult::Outcome::linkLost
                ? "the connection to the device broke and did not come back."
                : "the device did not take it in time.";
    const auto previous = previousName.isEmpty() ? juce::String ("its previous preset") : "\"" + previousName + "\"";
    const auto slot = "slot " + slotLabel;
    switch (result.slot)
    {
    case SlotSaveResult::Slot::untouched:
        text += workingSound ? "\nNone of it went out: the device still plays the sound it played before."
                             : "\nNone of it went out: " + slot + " still holds " + previous + ".";
        return text;
    case SlotSaveResult::Slot::whole:
        text += workingSound
                    ? "\nAll of it went out: the device should now play it, but did not confirm it."
                    : "\nAll of it went out: " + slot + " should now hold it, but the device did not confirm it.";
        return text;
    case SlotSaveResult::Slot::mixed:
        text += workingSound
                    ? "\nOnly part of it went out: the device may now play part of it and part of the sound "
                      "it played before."
                    : "\nOnly part of it went out: " + slot + " may now hold part of it and part of " + previous + ".";
        // Only a mixed slot goes on to the advice to repeat the write; the other two cases have
        // returned already.
        break;
    }
    return text + " " + words.again + " once the device answers.";
}
} // namespace

// slotLabel must not be empty here, as failureText would then speak of the sound being edited.
juce::String slotSaveFailureText (const SlotSaveResult& result, const juce::String& slotLabel, const juce::String& name,
                                  const juce::String& previousName)
{
    return failureText (result, { "saved", "slot " + slotLabel, "Save it again" }, slotLabel, name, previousName);
}

namespace
{
// Shared by the refusals made before any deposit. It begins with a line break and ends with a full
// stop, so callers append their advice after a blank.
juce::String nothingSent (const juce::String& slotLabel, const juce::String& previousName)
{
    const auto previous = previousName.isEmpty() ? juce::String ("its previous preset") : "\"" + previousName + "\"";
    return "\nNothing was sent: slot " + slotLabel + " still holds " + previous + ".";
}
} // namespace

juce::String slotSaveNotReportedText (const juce::String& slotLabel, const juce::String& name,
                                      const juce::String& previousName)
{
    return "The preset \"" + name + "\" cannot be saved into slot " + slotLabel
           + " yet: the device has not reported all of the sound being edited." + nothingSent (slotLabel, previousName)
           + " Save it again in a moment.";
}

juce::String slotSavePreviewText (const juce::String& channels, const juce::String& slotLabel, const juce::String& name,
                                  const juce::String& previousName)
{
    // Relies on the wording of previewChannels: "A and B" gives "channels A and B play files", "A"
    // gives "channel A plays a file".
    const bool both = channels.contains (" and ");
    return "The preset \"" + name + "\" cannot be saved into slot " + slotLabel + ": channel" + (both ? "s " : " ")
           + channels + (both ? " play files" : " plays a file")
           + " of the computer for a preview, which a slot cannot keep." + nothingSent (slotLabel, previousName)
           + " Save it again once the preview is over, or store the file in the device first.";
}

// A fragment without capital or full stop, to be placed within a line by the caller. Like
// failureText, it expects a result that did not complete.
juce::String slotWriteOutcome (const SlotSaveResult& result, const juce::String& slotLabel)
{
    const auto reason = result.outcome == SlotSaveResult::Outcome::linkLost
                            ? juce::String ("the connection broke")
                            : juce::String ("the device did not take it");
    switch (result.slot)
    {
    case SlotSaveResult::Slot::untouched:
        return reason + " and none of it went out: slot " + slotLabel + " holds what it held";
    case SlotSaveResult::Slot::whole:
        return reason + " after all of it went out: slot " + slotLabel + " should hold it, unconfirmed";
    case SlotSaveResult::Slot::mixed: break;
    }
    return reason + " and only part of it went out: slot " + slotLabel
           + " may hold part of it and part of what it held";
}

juce::String presetLoadFailureText (const SlotSaveResult& result, const juce::String& slotLabel,
                                    const juce::String& name, const juce::String& previousName)
{
    const auto target = slotLabel.isEmpty() ? juce::String ("the sound being edited") : "slot " + slotLabel;
    return failureText (result, { "loaded", target, "Load it again" }, slotLabel, name, previousName);
}
