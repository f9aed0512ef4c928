#include "presets/SlotSave.h"

#include "RecordingPresetLink.h"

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
} // namespace
