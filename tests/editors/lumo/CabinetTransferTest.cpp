/*
 * Steps the transfer through its phases with no device and no real clock: the tests make up each
 * tick's inputs, and the effects only record what the transfer asks for. start() prepares the
 * package and sends the first command; each operation-done report then brings the next, from an
 * erase, if asked for, to the write, the refresh {14} and the read {8,area}. The report for the
 * read ends it with the slot and source parameters. Further tests cover silence, refusals and the
 * functions that choose a slot or ask for a new name.
 */
#include "editors/lumo/CabinetTransfer.h"

#include <gtest/gtest.h>

using namespace lumo::cabinet;

namespace
{
// Records every effect in order as a short line.
struct RecordingEffects : TransferEffects
{
    juce::StringArray calls;
    bool prepareOk = true;
    // Used up from the front, one answer for each startWrite(); once the list is empty, further
    // writes succeed.
    std::vector<bool> writeAnswers { true, true };
    bool coverShown = false;
    bool windowShown = false;
    juce::String windowTitle, windowMessage;
    bool closeButton = false;

    bool prepareWrite (const TransferJob&) override
    {
        calls.add ("prepare");
        return prepareOk;
    }
    bool startWrite (const TransferJob& job) override
    {
        calls.add ("write " + juce::String (job.area) + "," + juce::String (job.slot));
        const bool ok = writeAnswers.empty() ? true : writeAnswers.front();
        if (! writeAnswers.empty())
            writeAnswers.erase (writeAnswers.begin());
        return ok;
    }
    void eraseSlot (int slot, int area) override
    {
        calls.add ("erase " + juce::String (slot) + "," + juce::String (area));
    }
    void queueMessage (std::vector<juce::uint8> bytes) override
    {
        juce::StringArray parts;
        for (auto b : bytes)
            parts.add (juce::String (b));
        calls.add ("{" + parts.joinIntoString (",") + "}");
    }
    void clearOperationDone() override { calls.add ("clear"); }
    void sendParameter (int p, int v) override { calls.add ("{1," + juce::String (p) + "," + juce::String (v) + "}"); }
    // Cover and window are kept as state and not as lines in `calls`, so tests can check how they
    // end up but not their order against the commands.
    void showCover (bool shown) override { coverShown = shown; }
    void showProgressWindow (const juce::String& t, const juce::String& m) override
    {
        windowShown = true;
        windowTitle = t;
        windowMessage = m;
    }
    void setWindowMessage (const juce::String& m) override { windowMessage = m; }
    void finishWindow (const juce::String& t, const juce::String& m) override
    {
        windowTitle = t;
        windowMessage = m;
        closeButton = true;
    }
    void showError (const juce::String& t, const juce::String&) override { calls.add ("error " + t); }
    void resetProgress() override {}
    void refilter() override { calls.add ("refilter"); }
    void transferStored (const TransferJob&) override { calls.add ("stored"); }
    void log (const juce::String&) override { calls.add ("log"); }

    // Keeps what goes to the device and drops lines such as prepare, clear and log. Messages and
    // parameters both pass because both are written with an opening brace.
    juce::StringArray deviceCalls() const
    {
        juce::StringArray out;
        for (const auto& c : calls)
            if (c.startsWith ("{") || c.startsWith ("erase") || c.startsWith ("write"))
                out.add (c);
        return out;
    }
};

TransferJob job (int area, int slot, bool eraseFirst)
{
    return { area, slot, "/c/Box.qrl", "Box", eraseFirst, "Lumo" };
}

// Feeds operation-done reports one tick at a time.
void answer (CabinetTransfer& t, RecordingEffects& fx, int reports, double& now)
{
    // The first flag is the report and the second says that the link still holds a block. The time
    // is the caller's own and moves on 50 ms per tick.
    for (int i = 0; i < reports; ++i)
        t.tick ({ true, false, now += 50 }, fx);
}
} // namespace

TEST (CabinetTransferPhases, WriteAndEraseThenWriteEndWithTheSlotAndSource)
{
    struct Row
    {
        TransferJob job;
        int reports;
        juce::StringArray device;
        juce::String success;
    };
    // One report is needed for each command that is waited for: write, refresh and read make 3, an
    // erase ahead of them makes 4. The closing parameters wait for none. Area 0 puts its slot in
    // parameter 8 and area 2 in parameter 10, while parameter 7 takes the area itself.
    const Row rows[] = {
        { job (0, 31, false),
          3,
          { "write 0,31", "{14}", "{8,0}", "{1,8,31}", "{1,7,0}" },
          "The Box cabinet has been successfully transferred into your Brevion Lumo." },
        { job (0, 2, true), 4, { "erase 2,0", "write 0,2", "{14}", "{8,0}", "{1,8,2}", "{1,7,0}" }, {} },
        { job (2, 3, true),
          4,
          { "erase 3,2", "write 2,3", "{14}", "{8,2}", "{1,10,3}", "{1,7,2}" },
          "The Box user impulse has been successfully transferred into your Brevion Lumo." },
    };
    for (const auto& r : rows)
    {
        RecordingEffects fx;
        CabinetTransfer t;
        double now = 0;
        ASSERT_TRUE (t.start (r.job, now, fx));
        EXPECT_TRUE (fx.coverShown);
        // Preparing has to come before the first command, so that a package that cannot be read is
        // found while the slot still holds its old content. The fixed text fits the one row
        // without an erase.
        EXPECT_TRUE (fx.calls.indexOf ("prepare") < fx.calls.indexOf (
                         r.job.eraseFirst ? "erase " + juce::String (r.job.slot) + "," + juce::String (r.job.area)
                                          : "write 0,31"));
        answer (t, fx, r.reports - 1, now);
        EXPECT_TRUE (t.isBusy());
        answer (t, fx, 1, now);
        EXPECT_FALSE (t.isBusy());
        EXPECT_EQ (fx.deviceCalls(), r.device);
        EXPECT_EQ (fx.windowTitle, "Transfer succeeded!");
        EXPECT_TRUE (fx.closeButton);
        EXPECT_FALSE (fx.coverShown);
        if (r.success.isNotEmpty())
        {
            EXPECT_EQ (fx.windowMessage, r.success);
        }
    }
}

// A close of the program while a transfer runs names it and what it leaves
// (a replacement's slot left empty); once the device has stored it, the
// transfer writes nothing any more.
TEST (CabinetTransferPhases, TheTransferUnderWayIsNamedForAClose)
{
    for (const bool replace : { false, true })
    {
        SCOPED_TRACE (replace ? "replace" : "free slot");
        RecordingEffects fx;
        CabinetTransfer t;
        double now = 0;
        EXPECT_FALSE (t.runningWrite().isRunning());
        ASSERT_TRUE (t.start (job (2, 3, replace), now, fx));
        // Index 3 is shown to the user as slot 4, while area 2 is shown as bank 2 unchanged.
        const auto write = t.runningWrite();
        EXPECT_EQ (write.what, "The Box user impulse is being transferred into your Brevion Lumo.");
        EXPECT_EQ (write.leaves, replace ? "Slot 4 of user bank 2 is left empty: what it held is erased, the user "
                                           "impulse is not stored."
                                         : "The user impulse is not stored.");
        answer (t, fx, replace ? 2 : 1, now);
        EXPECT_TRUE (t.isBusy()); // the lists are read back
        EXPECT_FALSE (t.runningWrite().isRunning());
    }
}

TEST (CabinetTransferPhases, OperationDoneIsClearedBeforeEveryCommand)
{
    RecordingEffects fx;
    CabinetTransfer t;
    double now = 0;
    ASSERT_TRUE (t.start (job (0, 4, true), now, fx));
    // Three reports end the erase, the write and the refresh, so the read has been sent and still
    // waits for its own.
    answer (t, fx, 3, now);
    for (const auto* command : { "erase 4,0", "write 0,4", "{14}", "{8,0}" })
    {
        // A report left over from the command before could pass for the answer to the new one, so
        // the clear must stand directly ahead of each command. The check for more than 0 also
        // keeps at - 1 a valid index.
        const auto at = fx.calls.indexOf (command);
        ASSERT_GT (at, 0) << command;
        EXPECT_EQ (fx.calls[at - 1], "clear") << command;
    }
    // A link that still holds the block moves nothing, even with a report set.
    const auto before = fx.calls.size();
    t.tick ({ true, true, now += 50 }, fx);
    EXPECT_EQ (fx.calls.size(), before);
    EXPECT_EQ (t.phase(), TransferPhase::Reading);
}

TEST (CabinetTransferFaults, SilenceOrARefusedWriteEndsTheTransferWithinTheBound)
{
    struct Row
    {
        const char* what;
        bool eraseFirst;
        int reportsBeforeSilence;
        std::vector<bool> writes;
    };
    // In the last row the single report ends the erase and brings on the write, which takes the
    // answer false.
    const Row rows[] = {
        { "silent after the erase", true, 0, { true } },
        { "silent after the write", false, 0, { true } },
        { "silent after the refresh", false, 1, { true } },
        { "write after the erase refused", true, 1, { false } },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.what);
        RecordingEffects fx;
        fx.writeAnswers = r.writes;
        CabinetTransfer t;
        double now = 0;
        ASSERT_TRUE (t.start (job (1, 5, r.eraseFirst), now, fx));
        answer (t, fx, r.reportsBeforeSilence, now);
        for (int i = 0; t.isBusy() && i < 1000; ++i)
            t.tick ({ false, false, now += 50 }, fx);
        EXPECT_FALSE (t.isBusy());
        // The 200 ms allow for the report tick that may come before the silence and for the 50 ms
        // steps in which the bound is noticed.
        EXPECT_LE (now, transferPhaseBoundMs + 200.0);
        EXPECT_EQ (fx.windowTitle, "Transfer failed!");
        EXPECT_TRUE (fx.closeButton);
        EXPECT_FALSE (fx.coverShown);
        EXPECT_TRUE (fx.calls.contains ("log"));
        // The job is for area 1, so {1,7,1} would be the closing switch of the source. A failed
        // transfer must not select what was never stored.
        EXPECT_FALSE (fx.calls.contains ("{1,7,1}"));
    }
    // A running block keeps the transfer alive past the bound.
    RecordingEffects fx;
    CabinetTransfer t;
    ASSERT_TRUE (t.start (job (0, 1, false), 0, fx));
    // The tick at 60000 carries the block flag and counts as a sign of life, so the next one, 50
    // ms later, finds only a short silence.
    t.tick ({ false, true, 60000 }, fx);
    t.tick ({ false, false, 60050 }, fx);
    EXPECT_TRUE (t.isBusy());
}

TEST (CabinetTransferFaults, RefusedStartsShowAnErrorAndLeaveNothingBusy)
{
    struct Row
    {
        const char* what;
        TransferJob job;
        bool prepareOk;
        bool writeOk;
        bool erased;
    };
    // Only the first row gets as far as a write. The next two fail while preparing, and the last
    // three name slots just outside the range: 32 and -1 for the cabinets, 128 for a bank whose
    // last index is 127.
    const Row rows[] = {
        { "link refuses the slot send", job (0, 3, false), true, false, false },
        { "unreadable package before a replace", job (0, 3, true), false, true, false },
        { "unreadable impulse before a replace", job (2, 3, true), false, true, false },
        { "slot outside the memory", job (0, 32, true), true, true, false },
        { "slot -1", job (0, -1, true), true, true, false },
        { "bank slot outside the bank", job (1, 128, false), true, true, false },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.what);
        RecordingEffects fx;
        fx.prepareOk = r.prepareOk;
        fx.writeAnswers = { r.writeOk };
        CabinetTransfer t;
        EXPECT_FALSE (t.start (r.job, 0, fx));
        EXPECT_FALSE (t.isBusy());
        EXPECT_FALSE (fx.coverShown);
        EXPECT_FALSE (fx.windowShown);
        EXPECT_FALSE (fx.calls.joinIntoString (" ").contains ("erase"));
        // A report that comes after a refused start must set nothing going; the one device call
        // allowed below is the refused write itself.
        t.tick ({ true, false, 50 }, fx);
        EXPECT_TRUE (fx.deviceCalls().size() <= 1);
    }
}

TEST (CabinetTransferStarts, SlotChoiceQuestionsAndNames)
{
    CabinetEntry cab;
    cab.name = "Box";
    cab.isMakerCabinet = true;
    cab.location = AtComputer;
    // 31 stored cabinets leave index 31 free; with 32 there is no room and a replacement is asked
    // for. A name the device already holds, or a cabinet located on the device, gives Nothing even
    // with slots free.
    EXPECT_EQ (planCabinetTransfer (cab, {}, 31).kind, CabinetTransferStart::Kind::Write);
    EXPECT_EQ (planCabinetTransfer (cab, {}, 31).slot, 31);
    EXPECT_EQ (planCabinetTransfer (cab, {}, 32).kind, CabinetTransferStart::Kind::AskReplace);
    EXPECT_EQ (planCabinetTransfer (cab, { "Box" }, 3).kind, CabinetTransferStart::Kind::Nothing);
    cab.location = AtDevice;
    EXPECT_EQ (planCabinetTransfer (cab, {}, 3).kind, CabinetTransferStart::Kind::Nothing);

    // 127 names fill indices 0 to 126, so the next impulse goes to 127. Adding Room then fills the
    // bank and makes the name clash as well.
    juce::StringArray bank;
    for (int i = 0; i < 127; ++i)
        bank.add ("ir" + juce::String (i));
    auto s = planImpulseTransfer (juce::File ("/u/Room.wav"), bank);
    EXPECT_EQ (s.kind, ImpulseTransferStart::Kind::Write);
    EXPECT_EQ (s.slot, 127);
    EXPECT_FALSE (s.renameAsked);
    bank.add ("Room");
    s = planImpulseTransfer (juce::File ("/u/Room.wav"), bank);
    EXPECT_EQ (s.kind, ImpulseTransferStart::Kind::BankFull);
    EXPECT_TRUE (s.renameAsked);
    const auto stored = juce::String::repeatedString ("x", 57);
    EXPECT_TRUE (planImpulseTransfer (juce::File ("/u/" + stored + "ab.wav"), { stored }).renameAsked);

    // The clash is tested on the name the device will store, as it holds the
    // bank's names; a name of blanks only is asked for as a clash is.
    struct NameRow
    {
        const char* file;
        juce::StringArray bank;
        bool asked;
    };
    // An underscore is not treated as a blank, so V30_SM57 does not clash with V30 SM57. The name
    // written wholly in non-ASCII bytes is asked about even with an empty bank.
    const NameRow names[] = {
        { "/u/V30_SM57.wav", { "V30_SM57" }, true },      { "/u/V30_SM57.wav", { "V30 SM57" }, false },
        { "/u/V30_SM57_2in.wav", { "V30_SM57" }, false }, { "/u/\xd0\x9a\xd0\xbe\xd0\xbc.wav", {}, true },
        { "/u/Room\xc3\xa9.wav", { "Room" }, true },
    };
    for (const auto& row : names)
        EXPECT_EQ (planImpulseTransfer (juce::File (juce::String::fromUTF8 (row.file)), row.bank).renameAsked,
                   row.asked)
            << row.file;

    struct Row
    {
        int id, names, slots, slot;
    };
    // Ids count from 1, so 3 gives index 2 and 128 gives 127. The result is -1 for 0 and below,
    // for an id past the names (1 of 0) and for one past the slots (33 of 32, although there are
    // 40 names).
    for (const auto& r : { Row { 3, 32, 32, 2 }, Row { 0, 32, 32, -1 }, Row { -1, 32, 32, -1 }, Row { 1, 0, 32, -1 },
                           Row { 33, 40, 32, -1 }, Row { 128, 128, 128, 127 } })
        EXPECT_EQ (replaceSlotFor (r.id, r.names, r.slots), r.slot) << r.id;

    std::vector<juce::uint8> table ((size_t) cabinetRecordSize * numCabinetSlots);
    // Only the second record gets a name. The six bytes need no terminator of their own because
    // the vector starts out zeroed.
    std::memcpy (table.data() + cabinetRecordSize + recordNameOffset, "Second", 6);
    EXPECT_EQ (deviceCabinetNames (nullptr, table, 2), juce::StringArray ({ "", "Second" }));
    FilterSnapshot pass;
    pass.mState = filterPassFinished;
    pass.mDeviceCabinetNames = { "A", "B" };
    EXPECT_EQ (deviceCabinetNames (&pass, table, 2), pass.mDeviceCabinetNames);
    // A count of 99 is cut to the number of slots, which keeps the reading inside the table.
    EXPECT_EQ (deviceCabinetNames (nullptr, table, 99).size(), numCabinetSlots);
}
