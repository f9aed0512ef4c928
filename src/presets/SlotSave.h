#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <vector>

class PresetDeviceLink;

// A save of the sound being edited into a device slot either completes or says
// what the slot now holds. The device answers none of a save's messages, and a
// failed write ends the link and loses its mailbox: the save counts the link's
// failed writes around its deposits and sends everything again once the link
// is back.

// How long one deposit may wait for the mailbox; a pass takes milliseconds, a
// busy machine may hold it up.
constexpr int slotSaveMailboxWaitMs = 1000;
// How long a save waits for a link that a failed write ended to come back.
constexpr int slotSaveLinkBackWaitMs = 3000;

struct SlotSaveResult
{
    enum class Outcome
    {
        saved,
        notSent, // the mailbox did not take it in time, or no link took it
        linkLost // writes failed and the link did not come back in time
    };
    // What of the save may have reached the slot, when it did not complete.
    enum class Slot
    {
        untouched,  // nothing that writes the slot went out
        wholeOrOld, // the device stores all at once: the new preset or the old one
        mixed       // the device writes as the reports come: parts of both
    };
    Outcome outcome = Outcome::saved;
    Slot slot = Slot::untouched;
    int attempts = 0;

    bool saved() const { return outcome == Outcome::saved; }
};

// One attempt's deposits, in order: false when a deposit could not go in (the
// rest is then not deposited). slotTouched: raised before the first deposit
// that writes the slot itself.
using SlotSaveSending = std::function<bool (PresetDeviceLink&, bool& slotTouched)>;

// Runs the attempts: the first, and once more after a link that a failed write
// ended is back. touchedMeans: what a touched slot holds when the save fails.
SlotSaveResult runSlotSave (PresetDeviceLink& link, const SlotSaveSending& send,
                            SlotSaveResult::Slot touchedMeans = SlotSaveResult::Slot::wholeOrOld);

// A dual-channel device's slot: its name, the 39 values of each channel and
// each channel's 58 cabinet-name bytes, then the store.
struct RXSlotSave
{
    int slot = 0;
    juce::String name;
    std::vector<int> valuesA, valuesB;
    std::vector<uint8_t> cabinetA, cabinetB;
};
SlotSaveResult saveRXSlot (PresetDeviceLink& link, const RXSlotSave& save);

// What the save window says when a save did not complete; slotLabel as the
// slot list shows it ("06"), previousName the slot's name before the save.
juce::String slotSaveFailureText (const SlotSaveResult& result, const juce::String& slotLabel, const juce::String& name,
                                  const juce::String& previousName);
