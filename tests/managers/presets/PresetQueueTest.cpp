/*
 * Drives the preset queue tick by tick against a fake device and checks the requests, labels,
 * dialogs and selections that come out. QueueRun holds the family policy, the queue state, the
 * snapshot and the fake; its tick copies the fake's answer flags into the snapshot, runs one step
 * and then moves a simulated clock on. An answer raised during one tick is therefore seen by the
 * queue in the next. Tests steer a run by withholding answers, scripting the dialogs or raising a
 * flag by hand before the next tick.
 */
#include "managers/presets/PresetQueue.h"
#include "managers/presets/PresetManagerFacts.h"
#include "PresetRows.h"
#include "ScriptedPresetPrompts.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace presetmgr;
using rx310test::rows;

namespace
{
// A device behind the effects: it answers each request by raising the flag
// the receive thread would raise, unless a test withholds that answer.
class FakeDeviceEffects : public PresetQueueEffects
{
public:
    // The queue doesn't read these directly: QueueRun::tick copies them into the snapshot before
    // the step, and the queue lowers them through the clear calls below.
    bool operationDone = false, presetReceived = false, allNamesReceived = false;
    // With a switch off the request is still recorded, but its flag stays as it was, so a test can
    // see the queue wait or raise the flag itself at a chosen moment.
    bool answerCommands = true, answerPresets = true, answerRefresh = true, answerNames = true, answerWrites = true;
    // File names for which sendPresetFile gives up before it records a name or a request, so such
    // a load leaves no trace in either list.
    std::set<juce::String> unreadable;
    // Loads whose write does not complete, and how it went.
    std::map<juce::String, SlotSaveResult> failedWrites;
    // The write is still recorded in written; only the result given back to the queue turns to
    // failure.
    bool writesFail = false;
    juce::StringArray requests, labels, logs, written;
    juce::StringArray slotNames; // the name each load went out under
    // Holds changes of the visible progress value: repeats and values set while the bar is hidden
    // are left out, so the list doesn't depend on how many ticks a step takes.
    std::vector<double> progress;
    std::vector<int> selected, periods;
    bool coverUp = false, listEnabled = true, progressVisible = false;
    int listRefreshes = 0, localRefreshes = 0, welcomes = 0;
    juce::Array<BrevionListItem> selection, files;
    rx310test::ScriptedPresetPrompts scripted;

    void clearOperationDone() override { operationDone = false; }
    void clearPresetReceived() override { presetReceived = false; }
    void clearAllNamesReceived() override { allNamesReceived = false; }
    void erasePreset (int slot) override { command ("erase " + juce::String (slot)); }
    void movePreset (int from, int to) override { command ("move " + juce::String (from) + ">" + juce::String (to)); }
    void copyPreset (int from, int to) override { command ("copy " + juce::String (from) + ">" + juce::String (to)); }
    void requestPreset (int slot) override
    {
        requests.add ("107 " + juce::String (slot));
        // The flag is combined with its old value, so withholding an answer doesn't lower a flag
        // that a test has raised by hand.
        presetReceived = presetReceived || answerPresets;
    }
    void refreshLists() override
    {
        requests.add ("14");
        operationDone = operationDone || answerRefresh;
    }
    void requestNames() override
    {
        requests.add ("9");
        allNamesReceived = allNamesReceived || answerNames;
    }
    void resetProgress() override {}
    void keepDeviceAwake() override {}
    // The two trailing blanks are deliberate test data: the save tests expect "Preset name 2.brp",
    // so they fail if the blanks reach the file name.
    juce::String presetName (int slot) override { return "Preset name " + juce::String (slot) + "  "; }
    bool writeFetchedPreset (const juce::File& file) override
    {
        written.add (file.getFileName());
        return ! writesFail;
    }
    SlotLoadResult sendPresetFile (const juce::File& file, int slot, const juce::String& name) override
    {
        SlotLoadResult result;
        // Leaves before anything is recorded, with the result as constructed; read becomes true
        // only past this point.
        if (unreadable.count (file.getFileName()) > 0)
            return result;
        result.read = true;
        slotNames.add (name);
        requests.add ("load " + file.getFileName() + ">" + juce::String (slot));
        if (const auto failed = failedWrites.find (file.getFileName()); failed != failedWrites.end())
        {
            result.write = failed->second;
            return result;
        }
        // Reached only by a load that was read and has no scripted write failure, so the other two
        // outcomes raise no answer.
        operationDone = operationDone || answerWrites;
        return result;
    }
    void refreshLocalFiles() override { ++localRefreshes; }
    juce::Array<BrevionListItem> fileSelection() override { return files; }
    void showCover() override { coverUp = true; }
    void hideCover() override { coverUp = false; }
    void setLabel (const juce::String& text) override
    {
        // Adds a label only when it differs from the last one, so the same text set on many ticks
        // counts once. An empty text that follows another label is kept, which is why a finished
        // run's joined labels can end in a bare separator.
        if (labels.isEmpty() || labels[labels.size() - 1] != text)
            labels.add (text);
        label = text;
    }
    void setProgress (double value, bool visible) override
    {
        if (visible && (progress.empty() || progress.back() != value))
            progress.push_back (value);
        // Visibility is stored on every call, even when the value itself isn't recorded, so a test
        // can check that the bar is gone at the end.
        progressVisible = visible;
    }
    void setListEnabled (bool enabled) override { listEnabled = enabled; }
    juce::Array<BrevionListItem> selectedRows() override { return selection; }
    void selectRow (int row) override { selected.push_back (row); }
    void deselectRow (int) override {}
    void deselectAllRows() override {}
    void clearDropRecord() override { dropCleared = true; }
    void refreshDeviceList() override { ++listRefreshes; }
    void setTimerPeriod (int ms) override { periods.push_back (ms); }
    void showWelcome() override { ++welcomes; }
    PresetPrompts& prompts() override { return scripted; }
    void log (const juce::String& line) override { logs.add (line); }

    juce::String label;
    bool dropCleared = false;

private:
    void command (const juce::String& what)
    {
        // Erase, move and copy share this path and so share one switch, answerCommands, and one
        // answer flag, operationDone.
        requests.add (what);
        operationDone = operationDone || answerCommands;
    }
};

struct QueueRun
{
    // The simulated clock starts at 1000 and moves only in tick, so tests compare differences from
    // a start value and don't depend on the machine's speed.
    explicit QueueRun (PresetFamilyPolicy p) : policy (p) { s.now = 1000; }

    void tick (juce::int64 ms = busyTickMs)
    {
        // The snapshot is filled before the step, so what the effects raise or set during this
        // step reaches the queue one tick later. The label goes the same way, from the fake back
        // into the snapshot.
        s.operationDone = fx.operationDone;
        s.presetReceived = fx.presetReceived;
        s.allNamesReceived = fx.allNamesReceived;
        s.label = fx.label;
        runPresetQueueTick (s, q, policy, fx);
        // The clock moves after the step: the first tick runs at 1000 and, with ms = 1, the second
        // at 1001.
        s.now += ms;
        // A drop is offered to one tick only. The row and the other drop fields stay, so a test
        // that drops again need only set dropPending.
        s.dropPending = false;
    }
    // Ticks until the queue and the names wait are over (bounded).
    int runToEnd (int maxTicks = 10000)
    {
        int ticks = 0;
        // The body runs before the check, so a freshly queued run gets its first step. The limit
        // turns a queue that never ends into a failed check instead of a hang.
        do
            tick();
        while (q.isRunning() && ++ticks < maxTicks);
        // One more step after the loop, with the queue over or the limit reached. It is not
        // counted in the returned ticks, but it does move the clock.
        tick();
        return ticks;
    }
    void queue (MemoryOperationQueue ops)
    {
        q.operations = std::move (ops);
        // Filling operations alone starts nothing: pending is the start-next flag that the
        // following tick acts on.
        q.pending = true;
    }

    PresetFamilyPolicy policy;
    PresetQueueState q;
    PresetQueueSnapshot s;
    FakeDeviceEffects fx;
};

// Builds load records through the same planner a drop uses, one slot after another from firstSlot:
// a.brp and b.brp from 10 become loads into slots 10 and 11. Nothing is read from /presets, as the
// fake only looks at the file names.
MemoryOperationQueue loads (std::initializer_list<const char*> names, int firstSlot)
{
    juce::Array<BrevionListItem> items;
    for (auto* n : names)
    {
        BrevionListItem item;
        item.mFile = juce::File ("/presets").getChildFile (n);
        items.add (item);
    }
    return planDeviceDrop ({ firstSlot, false, false }, {}, items, 128).records;
}
} // namespace

// Follows a reset of four slots from the first erase to the restored window: cover hidden, list
// enabled, progress bar gone and the rows selected in the order they were queued.
TEST (PresetQueue, AResetQueueRunsItsPhasesAndEndsWithItsRowsSelected)
{
    QueueRun run (lumoPresetPolicy());
    run.queue (planReset (rows ({ 3, 5, 9, 11 })));
    run.runToEnd();

    // Four records give steps of a quarter: 0/4 before the first is done, then 1/4, 2/4, 3/4 and
    // 4/4.
    EXPECT_EQ (run.fx.progress, (std::vector<double> { 0.0, 0.25, 0.5, 0.75, 1.0 }));
    EXPECT_EQ (run.fx.labels.joinIntoString ("|"), "ERASING...|BUSY|");
    // The list refresh and the request for the names go out once, after the last erase, and not
    // after each record.
    EXPECT_EQ (run.fx.requests.joinIntoString (","), "erase 3,erase 5,erase 9,erase 11,14,9");
    EXPECT_EQ (run.fx.selected, (std::vector<int> { 3, 5, 9, 11 }));
    EXPECT_EQ (run.fx.listRefreshes, 1);
    EXPECT_FALSE (run.fx.coverUp);
    EXPECT_TRUE (run.fx.listEnabled);
    EXPECT_FALSE (run.fx.progressVisible);
    // The timer is switched to the busy period once and back to the idle one once; a period set
    // again on each tick would show up here as extra entries.
    EXPECT_EQ (run.fx.periods, (std::vector<int> { busyTickMs, idleTickMs }));
    EXPECT_TRUE (run.fx.scripted.shown.empty());
    EXPECT_EQ (run.q.operations.size(), 0);
    EXPECT_EQ (run.q.current, 0);
}

// Runs the same save under both policies with the list refresh unanswered. That separates them:
// the Lumo queue ends anyway, while the RX queue has asked for a refresh and stays waiting for it.
TEST (PresetQueue, SaveQueuesDifferByFamily)
{
    for (const bool lumo : { true, false })
    {
        SCOPED_TRACE (lumo ? "Lumo" : "RX");
        QueueRun run (lumo ? lumoPresetPolicy() : rxPresetPolicy());
        run.fx.answerRefresh = false;
        run.queue (planSaveToFolder (rows ({ 2, 7 }), juce::File ("/nowhere/backup")));
        // A fixed number of ticks instead of runToEnd, because the RX queue isn't meant to end
        // here. Forty must be enough for both saves and yet stay within the refresh time limit, or
        // the queue would no longer be running below.
        for (int i = 0; i < 40; ++i)
            run.tick();

        EXPECT_EQ (run.fx.written.joinIntoString (","), "Preset name 2.brp,Preset name 7.brp");
        if (lumo)
        {
            // No {14}, and no wait for its report.
            EXPECT_EQ (run.fx.requests.joinIntoString (","), "107 2,107 7,9");
            EXPECT_FALSE (run.q.isRunning());
            EXPECT_TRUE (run.fx.selected.empty());
            EXPECT_EQ (run.fx.localRefreshes, 1);
        }
        else
        {
            EXPECT_EQ (run.fx.requests.joinIntoString (","), "107 2,107 7,14");
            EXPECT_TRUE (run.q.isRunning());
            EXPECT_EQ (run.fx.label, "BUSY");
            // Stands in for the withheld refresh answer. The queue then goes on to ask for the
            // names, the fourth request and so index 3.
            run.fx.operationDone = true;
            run.runToEnd();
            EXPECT_EQ (run.fx.requests[3], "9");
            EXPECT_EQ (run.fx.localRefreshes, 1);
        }
    }
}

// The fake withholds the preset, so the request for slot 4 stays open and the test decides which
// flag arrives. The file may be written only once presetReceived is up; completing on another flag
// would save a preset that hasn't come in.
TEST (PresetQueue, ASaveCompletesOnlyOnItsOwnPreset)
{
    QueueRun run (lumoPresetPolicy());
    run.fx.answerPresets = false;
    run.queue (planSaveToFolder (rows ({ 4 }), juce::File ("/nowhere")));
    run.tick();
    ASSERT_EQ (run.fx.requests.joinIntoString (","), "107 4");

    // A stray operation report and a stale start-next flag write nothing.
    run.fx.operationDone = true;
    run.q.pending = true;
    run.tick();
    run.tick();
    EXPECT_TRUE (run.fx.written.isEmpty());

    run.fx.presetReceived = true;
    run.tick();
    EXPECT_EQ (run.fx.written.joinIntoString (","), "Preset name 4.brp");
}

// Steps one millisecond at a time, since a tick of the normal length could jump over the end of a
// pause. The fake's own answer is withheld so that the test can raise it right after the send.
TEST (PresetQueue, RXLoadsPauseAfterSendingAndBeforeCompleting)
{
    QueueRun run (rxPresetPolicy());
    run.fx.answerWrites = false;
    run.queue (loads ({ "a.brp", "b.brp" }, 10));
    run.tick (1);
    ASSERT_EQ (run.fx.requests.joinIntoString (","), "load a.brp>10");

    run.fx.operationDone = true; // the device answers at once
    // The send happened at time 1000, so these ticks run from 1001 up to one millisecond short of
    // both pauses added together. The answer is there all along, and still the second load must
    // not go out.
    for (int t = 1; t < rxAfterSendPauseMs + rxBeforeCompletePauseMs; ++t)
        run.tick (1);
    EXPECT_EQ (run.fx.requests.size(), 1) << "the record completed before its pauses";
    // A few ticks more than the pauses need, as completing the first record and sending the next
    // may take separate steps.
    for (int t = 0; t < 10; ++t)
        run.tick (1);
    EXPECT_EQ (run.fx.requests.joinIntoString (","), "load a.brp>10,load b.brp>11");
}

// A failed step doesn't stop the queue: the remaining records run, and what failed is gathered
// into a single message at the end. The first half fails a load before sending, the second half
// fails writes of fetched presets.
TEST (PresetQueue, FailedStepsAreMarkedAndNamedInOneMessageAtTheEnd)
{
    QueueRun run (lumoPresetPolicy());
    run.fx.unreadable = { "bad.brp" };
    run.queue (loads ({ "a.brp", "bad.brp", "c.brp" }, 0));
    run.runToEnd();
    // The file after the unreadable one keeps its planned slot: c.brp goes to 2 and does not move
    // up to 1. Slot 1 is then missing from the selection as well.
    EXPECT_EQ (run.fx.requests.joinIntoString (","), "load a.brp>0,load c.brp>2,14,9");
    EXPECT_EQ (run.fx.selected, (std::vector<int> { 0, 2 }));
    ASSERT_EQ (run.fx.scripted.count ("message"), 1);
    EXPECT_TRUE (run.fx.scripted.shown.back().message.contains ("Not loaded: bad.brp"));

    QueueRun saves (rxPresetPolicy());
    saves.fx.writesFail = true;
    saves.queue (planSaveToFolder (rows ({ 2, 3 }), juce::File ("/nowhere")));
    saves.runToEnd();
    ASSERT_EQ (saves.fx.scripted.count ("message"), 1);
    // Slots count from 0 inside the queue and from 1 in messages, so rows 2 and 3 are named 3 and
    // 4.
    EXPECT_TRUE (saves.fx.scripted.shown.back().message.contains ("Not saved: 3, 4"));
}

// Needs a real folder, because the replace dialog comes up only for a file that exists. The file
// made here has the name that the first save would use.
TEST (PresetQueue, DoNothingForAllEndsTheQueueWithoutAMessage)
{
    const auto folder = rx310test::makeUniqueTemporaryFolder ("doNothing");
    folder.getChildFile ("Preset name 1.brp").create();
    QueueRun run (lumoPresetPolicy());
    run.fx.scripted.replace = { { 13, {} } };
    run.queue (planSaveToFolder (rows ({ 1, 2, 3 }), folder));
    run.runToEnd();
    EXPECT_TRUE (run.fx.written.isEmpty());
    // The scripted answer ends the queue at the first record: slots 2 and 3 are not requested, yet
    // the names are still read back as after any other run.
    EXPECT_EQ (run.fx.requests.joinIntoString (","), "107 1,9");
    EXPECT_EQ (run.fx.scripted.count ("message"), 0);
    // The checks above are EXPECTs, which let the test go on after a failure, so the folder is
    // removed in that case too.
    folder.deleteRecursively();
}

// Withholds one kind of answer per case and checks that the queue gives up after that wait's own
// time limit, says why in one message and hands the window back usable.
TEST (PresetQueue, EveryWaitIsBounded)
{
    struct Case
    {
        const char* what;
        // Switches off a single answer on the fake; the others keep coming, so the run gets as far
        // as the wait under test.
        std::function<void (FakeDeviceEffects&)> withhold;
        MemoryOperationQueue ops;
        int boundMs;
        const char* reason;
    };
    const Case cases[] = {
        { "erase never reported", [] (FakeDeviceEffects& f) { f.answerCommands = false; }, planReset (rows ({ 1, 2 })),
          requestTimeoutMs, "did not answer" },
        { "preset never sent", [] (FakeDeviceEffects& f) { f.answerPresets = false; },
          planSaveToFolder (rows ({ 1 }), juce::File ("/nowhere")), requestTimeoutMs, "did not answer" },
        { "preset write never reported", [] (FakeDeviceEffects& f) { f.answerWrites = false; }, loads ({ "a.brp" }, 0),
          requestTimeoutMs, "did not answer" },
        { "list refresh never reported", [] (FakeDeviceEffects& f) { f.answerRefresh = false; },
          planReset (rows ({ 1 })), refreshListsTimeoutMs, "refreshing" },
        { "names never complete", [] (FakeDeviceEffects& f) { f.answerNames = false; }, planReset (rows ({ 1 })),
          namesTimeoutMs, "preset names" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        QueueRun run (lumoPresetPolicy());
        c.withhold (run.fx);
        // The queue is over while its message is up: a close then asks nothing.
        run.fx.scripted.whileShown = [&run] { EXPECT_FALSE (describeRunningWrite (run.q).isRunning()); };
        run.queue (c.ops);
        const auto start = run.s.now;
        // The tick limit must leave room for the longest of the time limits, otherwise the loop
        // would stop before the queue gives up.
        run.runToEnd (4000);
        EXPECT_FALSE (run.q.isRunning());
        EXPECT_GT (run.s.now - start, c.boundMs);
        // The 200 ms cover the steps before and after the wait. In the first case two erases are
        // queued, and the run must still last little more than one limit, so the queue stops at
        // the first missing answer.
        EXPECT_LT (run.s.now - start, c.boundMs + 200);
        ASSERT_EQ (run.fx.scripted.count ("message"), 1);
        EXPECT_TRUE (run.fx.scripted.shown.back().message.contains (c.reason));
        EXPECT_FALSE (run.fx.coverUp);
        EXPECT_TRUE (run.fx.listEnabled);
        EXPECT_GE (run.fx.listRefreshes, 1);
    }
}

// Covers a drop in four situations: declined, accepted, refused for lack of room, and arriving
// while a queue already runs.
TEST (PresetQueue, DropsOnTheListAskFirstAndNeverReplaceARunningQueue)
{
    QueueRun run (lumoPresetPolicy());
    run.fx.selection = rows ({ 2, 3 });
    run.s.dropPending = true;
    run.s.dropRow = 6;
    run.s.dropFromSelf = true;
    run.fx.scripted.yesNo = { false };
    run.tick();
    EXPECT_EQ (run.fx.scripted.count ("question"), 1);
    EXPECT_EQ (run.fx.scripted.shown[0].title, "Duplicate presets");
    EXPECT_TRUE (run.q.operations.isEmpty());
    // The record of the drop is cleared even though the answer was No, so the same drop doesn't
    // raise the question again on the next tick.
    EXPECT_TRUE (run.fx.dropCleared);

    run.fx.scripted.yesNo = { true };
    run.s.dropPending = true;
    run.tick();
    ASSERT_EQ (run.q.operations.size(), 2);
    // The tick that takes the drop only plans it: both records are there and the start flag is up.
    // The queue gets going with a later tick.
    EXPECT_TRUE (run.q.pending);

    // Refused: more files than slots from the drop row on.
    QueueRun refused (rxPresetPolicy());
    BrevionListItem file;
    file.mName = "f.brp";
    file.mKind = 0;
    file.mFile = juce::File ("/f.brp");
    for (int i = 0; i < 3; ++i)
        refused.fx.files.add (file);
    refused.s.dropPending = true;
    // Three files from row 98 on would need slots 98, 99 and 100, and with 100 presets the last
    // slot is 99.
    refused.s.dropRow = 98;
    refused.tick();
    ASSERT_EQ (refused.fx.scripted.count ("refusal"), 1);
    EXPECT_EQ (refused.fx.scripted.shown[0].message,
               "This operation is not permitted!\nYou can store up to 100 presets in your Brevion device.");
    EXPECT_TRUE (refused.q.operations.isEmpty());

    // While a queue runs a recorded drop is dropped, the queue stays.
    run.tick();
    const auto before = run.q.operations.size();
    run.s.dropPending = true;
    run.s.dropRow = 0;
    run.tick();
    // Still the two questions from the first part of the test: the third drop was cleared away
    // without asking.
    EXPECT_EQ (run.fx.scripted.count ("question"), 2);
    EXPECT_EQ (run.q.operations.size(), before);
}

// A reset, a save to the tree or a move leaves device rows in the queue's
// dragged items; a later drop of files plans with the files being dragged.
TEST (PresetQueue, AFileDropUsesTheDraggedFilesNotRowsOfAnEarlierAction)
{
    QueueRun run (lumoPresetPolicy());
    run.queue (planReset (rows ({ 3, 5 })));
    // Set by hand, since queue fills only the operations. These are the leftover rows that the
    // later file drop must not plan with.
    run.q.dragged = rows ({ 3, 5 });
    run.runToEnd();
    ASSERT_FALSE (run.q.isRunning());

    for (auto* name : { "a.brp", "b.brp" })
    {
        BrevionListItem file;
        file.mName = name;
        file.mFile = juce::File ("/presets").getChildFile (name);
        run.fx.files.add (file);
    }
    run.fx.scripted.yesNo = { true };
    run.s.dropPending = true;
    run.s.dropRow = 7;
    run.tick();
    ASSERT_EQ (run.q.operations.size(), 2);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ (run.q.operations[i].mKind, (int) OpLoadPresetFile);
        EXPECT_EQ (run.q.operations[i].mSourceFile, run.fx.files[i].mFile);
    }
}

// A dropped file whose name leaves nothing a slot can hold is named in the
// rename dialog once the drop is confirmed, before anything is sent: the name
// typed goes into the slot; without one the file is refused at its turn and
// nothing of it goes out. A readable name is never asked about.
TEST (PresetQueue, ADroppedFileOfNoReadableNameIsNamedBeforeAnythingIsSent)
{
    // Written as escaped UTF-8 bytes so that the name doesn't depend on the encoding of the source
    // file.
    const auto cabinet = juce::String::fromUTF8 ("\xd0\x9a\xd0\xb0\xd0\xb1\xd0\xb8\xd0\xbd\xd0\xb5\xd1\x82");
    struct Row
    {
        const char* what;
        bool lumo;
        std::deque<juce::String> typed;
        const char* names; // the names the loads went out under
        const char* loads;
    };
    const Row rows[] = {
        { "named, Lumo", true, { "Den 2" }, "Den 2|Lead", "load <c>.brp>6,load Lead.brp>7" },
        { "named, RX", false, { "Den" }, "Den|Lead", "load <c>.brp>6,load Lead.brp>7" },
        { "no name", false, {}, "Lead", "load Lead.brp>7" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        QueueRun run (row.lumo ? lumoPresetPolicy() : rxPresetPolicy());
        for (const auto& name : { cabinet + ".brp", juce::String ("Lead.brp") })
        {
            BrevionListItem file;
            file.mName = name;
            file.mFile = juce::File ("/presets").getChildFile (name);
            run.fx.files.add (file);
        }
        run.fx.scripted.yesNo = { true };
        // A copy, as the script uses up its answers: row.typed is still full when the last check
        // of the loop looks at it.
        run.fx.scripted.slotNames = row.typed;
        run.s.dropPending = true;
        run.s.dropRow = 6;
        run.tick();
        // Both dialogs come within the one tick that takes the drop, and Lead.brp adds none. An
        // ASSERT, because the lines below index into shown.
        ASSERT_EQ (run.fx.scripted.shown.size(), 2u);
        EXPECT_EQ (run.fx.scripted.shown[0].kind, "question");
        EXPECT_EQ (run.fx.scripted.shown[1].kind, "rename unheld");
        EXPECT_EQ (run.fx.scripted.shown[1].title, cabinet);
        EXPECT_EQ (run.fx.scripted.shown[1].message, row.lumo ? "32" : "13");
        EXPECT_TRUE (run.fx.requests.isEmpty());
        run.runToEnd();
        EXPECT_EQ (run.fx.scripted.count ("rename unheld"), 1);
        EXPECT_EQ (run.fx.slotNames.joinIntoString ("|"), row.names);
        juce::StringArray loaded;
        // Picks out the loads, as the refresh and names requests are in the same list. The file
        // name is replaced by a short mark so the expected texts in the table stay plain ASCII.
        for (const auto& r : run.fx.requests)
            if (r.startsWith ("load "))
                loaded.add (r.replace (cabinet, "<c>"));
        EXPECT_EQ (loaded.joinIntoString (","), row.loads);
        EXPECT_EQ (run.fx.scripted.count ("message"), row.typed.empty() ? 1 : 0);
    }
}

// While a drag is over the list, the label tells what a drop would do: insert mode reads MOVE for
// the list's own rows and INSERT for rows from elsewhere, and without it both read REPLACE. The
// label must go when the drag does.
TEST (PresetQueue, DropModeLabelAndWelcome)
{
    const struct
    {
        bool fromSelf, insert;
        const char* label;
    } cases[] = {
        { true, true, "MOVE" }, { true, false, "REPLACE" }, { false, true, "INSERT" }, { false, false, "REPLACE" }
    };
    for (const auto& c : cases)
    {
        QueueRun run (lumoPresetPolicy());
        run.s.dragOver = run.s.dragActive = true;
        run.s.dropRow = 4;
        run.s.dragFromSelf = c.fromSelf;
        run.s.insertMode = c.insert;
        run.tick();
        EXPECT_EQ (run.fx.label, c.label);
        run.s.dragOver = run.s.dragActive = false;
        run.tick();
        EXPECT_EQ (run.fx.label, "");
    }

    QueueRun run (rxPresetPolicy());
    run.s.welcomeShown = false;
    run.s.showWelcome = true;
    run.tick();
    EXPECT_EQ (run.fx.welcomes, 1);
    // The test sets this itself, as the fake only counts the calls. showWelcome is still true, so
    // it is this flag that holds back a second welcome.
    run.s.welcomeShown = true;
    run.tick();
    EXPECT_EQ (run.fx.welcomes, 1);
}

// A close of the program names the step under way and the presets not done,
// each once: a command that went out is carried out, only its answer is
// missing; saving presets into files writes nothing into the device.
TEST (PresetQueue, TheWriteUnderWayIsNamedForAClose)
{
    // Makes one record with slots counted from 0. Every kind gets the same file, though only the
    // load case expects its name in the text.
    const auto op = [] (int kind, int from, int to, int state = OpPending)
    {
        MemoryOperation o;
        o.mKind = kind;
        o.mSourceSlot = from;
        o.mDeviceSlot = to;
        o.mState = state;
        o.mSourceFile = juce::File ("/presets/Crunch.brp");
        return o;
    };
    struct Case
    {
        const char* what;
        MemoryOperationQueue ops;
        const char *step, *leaves;
    };
    // With current at 1 the second record is under way. In the copy case its slots 3 and 8 read as
    // preset 4 and preset 9, the pending third record appears as "Not copied: 8", and the finished
    // first one isn't mentioned. The load case differs because its current record is still
    // pending: nothing has gone out, so it counts as not loaded.
    const Case cases[] = {
        { "copies",
          { op (OpCopyPreset, 4, 9, OpDone), op (OpCopyPreset, 3, 8, OpCommandSent), op (OpCopyPreset, 2, 7) },
          "copying preset 4 over preset 9 (step 2 of 3)",
          "Not copied: 8\nSent whole, not confirmed by the device: copy of preset 4 over preset 9" },
        { "a reset",
          { op (OpErasePreset, 0, 4, OpDone), op (OpErasePreset, 0, 5, OpEraseSent) },
          "resetting preset 6 (step 2 of 2)",
          "Sent whole, not confirmed by the device: reset of preset 6" },
        { "a move",
          { op (OpMovePreset, 0, 2, OpDone), op (OpMovePreset, 1, 3, OpCommandSent) },
          "moving preset 2 to place 4 (step 2 of 2)",
          "Sent whole, not confirmed by the device: move of preset 2 to place 4" },
        { "a file",
          { op (OpLoadPresetFile, 0, 6, OpDone), op (OpLoadPresetFile, 0, 7) },
          "writing Crunch.brp into preset 8 (step 2 of 2)",
          "Not loaded: Crunch.brp" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        PresetQueueState state;
        state.operations = c.ops;
        state.current = 1;
        const auto write = presetmgr::describeRunningWrite (state);
        EXPECT_EQ (write.what, "The Preset Manager is " + juce::String (c.step) + ".");
        EXPECT_EQ (write.leaves, c.leaves);
        state.current = state.operations.size() + 1; // the names are read back
        EXPECT_FALSE (presetmgr::describeRunningWrite (state).isRunning());
    }
    PresetQueueState saves;
    saves.operations = { op (OpSavePresetToFile, 3, 0, OpTransferSent), op (OpSavePresetToFile, 4, 0) };
    EXPECT_FALSE (presetmgr::describeRunningWrite (saves).isRunning());
}

// Abandons a save of three presets after the first has been written. The two left over get a log
// line each, and slots 1 and 2 are named as 2 and 3 in the message.
TEST (PresetQueue, AnAbandonedQueueLogsEachRecordNotDone)
{
    QueueRun run (lumoPresetPolicy());
    run.fx.answerPresets = false;
    run.queue (planSaveToFolder (rows ({ 0, 1, 2 }), juce::File ("/nowhere")));
    run.tick();
    // Answers only the first request; the fake goes on withholding, so the second save is still
    // waiting when the queue is abandoned.
    run.fx.presetReceived = true;
    run.tick();
    run.tick();

    juce::StringArray logLines;
    const auto message = abandonPresetQueue (run.q, logLines);
    EXPECT_EQ (logLines.size(), 2);
    EXPECT_EQ (message, "The preset manager closed before its work was done.\nNot saved: 2, 3");

    PresetQueueState empty;
    // Without records there is nothing to report, and the caller gets an empty text instead of a
    // message with no names in it.
    EXPECT_TRUE (abandonPresetQueue (empty, logLines).isEmpty());
}
