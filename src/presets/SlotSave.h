#pragma once

#include "model/HeldNames.h"
#include "presets/PresetDeviceLink.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <vector>

// A write of a preset into a device slot (a save of the sound being edited, a
// file loaded into a slot or into the sound being edited) either completes or
// says what the slot now holds. The device answers none of its reports, and a
// failed write ends the link and loses its mailbox: the write counts the
// link's failed writes around its deposits and sends everything again once
// the link is back. What reached the slot is told by the reports that went
// out, never guessed from the deposits.

// The names a device slot holds, one rule for every write into a slot:
// letters, digits and blanks, at most 13 characters on the dual-channel
// family and 32 on the others, and not blank: an unnamed slot shows as
// nothing in every list, and a Lumo-family device takes an unnamed first
// preset for names still to come. The device stores names in upper case.
namespace slotname
{
constexpr const char* characters = heldnames::presetCharacters;
int maximumLength (int deviceType);
bool isStorable (const juce::String& name, int deviceType);
// A name from elsewhere (a file's) as it goes out, by the rule of every name
// taken from a file (heldnames::readableName), cut to the slot's length.
juce::String heldForm (const juce::String& name, int maximumLength);
// False when nothing readable is left of it: such a name is refused, never sent.
bool hasHeldForm (const juce::String& name, int maximumLength);
// The save panel's whole rule, for a name refused.
juce::String ruleText (int maximumLength);
// Why a file's name without a held form is refused.
juce::String unheldNameText();
// The name the sound of a file chosen in an editor goes under: its held form,
// or "User preset" when nothing readable is left (heldnames::orPlainName).
juce::String playedName (const juce::String& fileName, int maximumLength);
bool playsUnderPlainName (const juce::String& fileName, int maximumLength);
// What the editors say once of a file whose sound goes under the plain name.
juce::String plainNameText (const juce::String& fileNameWithExtension);
} // namespace slotname

// How long one deposit may wait for the mailbox; a pass takes milliseconds, a
// busy machine may hold it up.
constexpr int slotSaveMailboxWaitMs = 1000;
// How long a write waits for a link that a failed write ended to come back.
constexpr int slotSaveLinkBackWaitMs = 3000;

struct SlotSaveResult
{
    enum class Outcome
    {
        saved,
        notSent, // the mailbox did not take it in time, or no link took it
        linkLost // writes failed and the link did not come back in time
    };
    // What of it reached the slot, when it did not complete.
    enum class Slot
    {
        untouched, // none of the reports that write the slot went out
        whole,     // every one of them went out: the slot holds it, unconfirmed
        mixed      // some of them went out: parts of it and parts of what the slot held
    };
    Outcome outcome = Outcome::saved;
    Slot slot = Slot::untouched;
    int attempts = 0;

    bool saved() const { return outcome == Outcome::saved; }
};

// A file loaded into a slot: whether it held a preset (nothing was sent
// otherwise), and how its write went.
struct SlotLoadResult
{
    bool read = false;
    SlotSaveResult write;

    bool loaded() const { return read && write.saved(); }
    // Read, and its write did not complete.
    bool failed() const { return read && ! write.saved(); }
};

// One attempt's deposits, in order: false when a deposit could not go in (the
// rest is then not deposited).
using SlotSaveSending = std::function<bool (PresetDeviceLink&)>;

// The reports of one attempt that write the slot itself, and how many of them
// the link has written so far.
struct SlotReports
{
    int perAttempt = 1;
    std::function<int (const PresetDeviceLink::Written&)> count;
};

// Runs the attempts: the first, and once more after a link that a failed write
// ended is back.
SlotSaveResult runSlotSave (PresetDeviceLink& link, const SlotSaveSending& send, const SlotReports& slotReports);

// A dual-channel device's slot: its name, the 39 values of each channel and
// each channel's 58 cabinet-name bytes, then the store.
struct RXSlotSave
{
    int slot = 0;
    juce::String name;
    std::vector<int> valuesA, valuesB;
    std::vector<uint8_t> cabinetA, cabinetB;

    // Both channels hold only values the device reported (the mirror holds -1
    // for one it has not reported since the link started).
    bool isReported() const;
    // The channels that play a file of the computer for a preview, which no
    // slot keeps: "A", "B", "A and B", or empty.
    juce::String previewChannels() const;
};
// A save whose sound is not all reported, or that plays a preview, sends
// nothing (notSent, untouched).
SlotSaveResult saveRXSlot (PresetDeviceLink& link, const RXSlotSave& save);

// What the windows say when a save or a load did not complete. slotLabel: the
// slot as its list shows it ("06"); empty for the sound being edited (a load
// only). previousName: what the slot held before.
juce::String slotSaveFailureText (const SlotSaveResult& result, const juce::String& slotLabel, const juce::String& name,
                                  const juce::String& previousName);
juce::String presetLoadFailureText (const SlotSaveResult& result, const juce::String& slotLabel,
                                    const juce::String& name, const juce::String& previousName);
// What the save panel says when the device has not reported all of the sound
// being edited yet: nothing was sent.
juce::String slotSaveNotReportedText (const juce::String& slotLabel, const juce::String& name,
                                      const juce::String& previousName);
// The same for a sound whose channels (previewChannels) play a preview.
juce::String slotSavePreviewText (const juce::String& channels, const juce::String& slotLabel, const juce::String& name,
                                  const juce::String& previousName);
// The same in one line for a list of several writes: what reached the slot.
juce::String slotWriteOutcome (const SlotSaveResult& result, const juce::String& slotLabel);
