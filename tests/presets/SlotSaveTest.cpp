#include "presets/SlotSave.h"

#include "RecordingPresetLink.h"
#include "support/NameSamples.h"

#include <gtest/gtest.h>

namespace
{
// A link whose failed writes and written reports follow a script, one step per attempt.
struct SlotSaveAttempt
{
    int failuresWhileWaiting = 0; // a link back that fails its first writes before the deposits
    int failuresWhileSending = 0;
    int reportsOut = 0;
    bool deposited = true;
    bool written = true; // the pass after the deposits ended on a sound link
};

struct SlotSaveScriptedLink : presettest::RecordingPresetLink
{
    explicit SlotSaveScriptedLink (std::vector<SlotSaveAttempt> s) : script (std::move (s)) {}

    const SlotSaveAttempt& step() const { return script[(size_t) std::min (attempt, (int) script.size() - 1)]; }
    int writeFailures() override { return failures; }
    bool waitUntilLinked (int) override
    {
        failures += step().failuresWhileWaiting;
        return true;
    }
    bool waitUntilWritten (int) override { return passEnded; }
    Written written() override { return { reportsOut, 0, 0, 0 }; }

    bool send()
    {
        failures += step().failuresWhileSending;
        reportsOut += step().reportsOut;
        const bool deposited = step().deposited;
        passEnded = step().written && step().failuresWhileSending == 0;
        ++attempt;
        return deposited;
    }

    std::vector<SlotSaveAttempt> script;
    int attempt = 0, failures = 0, reportsOut = 0;
    bool passEnded = false;
};

using SaveOutcome = SlotSaveResult::Outcome;
using SaveSlot = SlotSaveResult::Slot;

// What an attempt's end means, for the write and for what the slot holds.
TEST (SlotSave, EachAttemptEndIsToldByWhatTheLinkDid)
{
    struct Case
    {
        const char* what;
        std::vector<SlotSaveAttempt> script;
        SaveOutcome outcome;
        SaveSlot slot;
        int attempts;
    };
    const SlotSaveAttempt failsOnce { .failuresWhileSending = 1, .reportsOut = 1 };
    const Case cases[] {
        { "written at once", { { .reportsOut = 3 } }, SaveOutcome::saved, SaveSlot::untouched, 1 },
        { "a mailbox that never takes it on a sound link",
          { { .deposited = false, .written = false } },
          SaveOutcome::notSent,
          SaveSlot::untouched,
          1 },
        { "a write that fails once, then all goes out",
          { failsOnce, { .reportsOut = 3 } },
          SaveOutcome::saved,
          SaveSlot::untouched,
          2 },
        { "a link back after a failed reopen takes it all",
          { failsOnce, { .failuresWhileWaiting = 1, .reportsOut = 3 } },
          SaveOutcome::saved,
          SaveSlot::untouched,
          2 },
        { "a link back whose first write fails drops the deposits",
          { failsOnce, { .failuresWhileWaiting = 1, .written = false } },
          SaveOutcome::linkLost,
          SaveSlot::mixed,
          2 },
        { "writes that keep failing",
          { { .failuresWhileSending = 1 }, { .failuresWhileSending = 1 } },
          SaveOutcome::linkLost,
          SaveSlot::untouched,
          2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SlotSaveScriptedLink link (c.script);
        const auto result =
            runSlotSave (link, [] (PresetDeviceLink& l) { return static_cast<SlotSaveScriptedLink&> (l).send(); },
                         { 3, [] (const PresetDeviceLink::Written& w) { return w.names; } });
        EXPECT_EQ (result.outcome, c.outcome);
        if (! result.saved())
        {
            EXPECT_EQ (result.slot, c.slot);
        }
        EXPECT_EQ (result.attempts, c.attempts);
    }
}

// The one rule for the names a slot holds: what the save panels take, and
// what a file's name becomes on its way to the device: what the slot cannot
// hold is dropped, never a blank standing for nothing, and cut to the slot's
// length after that; a name with nothing readable left names no slot.
TEST (SlotName, StorableNamesAndTheFormAFilesNameTakes)
{
    const auto cyrillic = rx310test::namesamples::cabinet();
    const auto clean = rx310test::namesamples::cleanOverdrive2();
    const auto warm = rx310test::namesamples::warmCleanOverdrive2();
    struct Row
    {
        juce::String name;
        int deviceType;
        bool storable;
        const char* held; // empty: refused
    };
    const Row rows[] = {
        { "Lead 2", 1, true, "Lead 2" },
        { "Thirteen char", 1, true, "Thirteen char" },
        { "Fourteen chars", 3, true, "Fourteen chars" },
        { "", 3, false, "" },
        { "   ", 1, false, "" },
        { "Lead-2.brp", 3, false, "Lead 2 brp" },
        { cyrillic + " 1", 3, false, "1" },
        { cyrillic + " 1", 1, false, "1" },
        { "Ab " + cyrillic, 1, false, "Ab" },
        { cyrillic, 3, false, "" },
        { cyrillic, 1, false, "" },
        { "_-_", 3, false, "" },
        // Dropped characters take no room in the slot.
        { clean, 1, false, "2" },
        { clean, 3, false, "2" },
        { warm, 3, false, "2" },
        { "Fourteen chars", 1, false, "Fourteen char" },
        { "Abcdefghijkl mnop", 1, false, "Abcdefghijkl" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name + " on type " + juce::String (row.deviceType));
        const int length = slotname::maximumLength (row.deviceType);
        EXPECT_EQ (slotname::isStorable (row.name, row.deviceType), row.storable);
        EXPECT_EQ (slotname::heldForm (row.name, length), row.held);
        EXPECT_EQ (slotname::hasHeldForm (row.name, length), juce::String (row.held).isNotEmpty());
    }
}
} // namespace
