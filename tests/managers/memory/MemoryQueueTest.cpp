#include "managers/memory/MemoryQueue.h"
#include "base/UserImpulseFile.h"
#include "managers/memory/MemoryManagerFacts.h"
#include "managers/memory/MemoryProgress.h"
#include "ScriptedMemoryPrompts.h"

#include <gtest/gtest.h>

#include <set>

using namespace memmgr;

namespace
{
// A device behind the effects: it answers each command by raising the flag
// the receive thread would raise, and {8, t} with a new table, unless a test
// withholds that answer.
class FakeMemoryDevice : public MemoryQueueEffects
{
public:
    bool operationDone = false, answerCommands = true, answerTransfers = true, answerTable = true;
    bool transferFailed = false, sendsNothing = false;
    juce::int64 now = 1000, tableTime = 0;
    juce::StringArray sent, labels, logs, read, unreadable;
    std::vector<int> selected;
    bool coverUp = false, controlsEnabled = true, closed = false;
    int rebuilds = 0, progressResets = 0;
    juce::Array<BrevionListItem> rows, selection, dropped;
    juce::String label;
    rx310test::ScriptedMemoryPrompts scripted;

    void clearOperationDone() override { operationDone = false; }
    void eraseSlot (int slot, int table) override
    {
        sent.add ("108 " + juce::String (slot) + " " + juce::String (table));
        operationDone = operationDone || answerCommands;
    }
    void moveSlot (int from, int to, int table) override
    {
        sent.add ("109 " + juce::String (from) + ">" + juce::String (to) + " " + juce::String (table));
        operationDone = operationDone || answerCommands;
    }
    // The image names the file it was read from.
    int sendImage (const juce::MemoryBlock& image, int table, int slot, const juce::String& name) override
    {
        if (sendsNothing)
            return 0;
        sent.add ("send " + image.toString() + ">" + juce::String (slot) + " " + juce::String (table) + " '" + name
                  + "'");
        operationDone = operationDone || answerTransfers;
        return ++transfers;
    }
    // As the controller reads: a file that is there (and not named unreadable).
    std::shared_ptr<const juce::MemoryBlock> buildImage (const juce::File& file, int, const juce::String&) override
    {
        read.add (file.getFileName());
        if (! file.existsAsFile() || unreadable.contains (file.getFileName()))
            return {};
        const auto text = file.getFileName();
        return std::make_shared<juce::MemoryBlock> (text.toRawUTF8(), text.getNumBytesAsUTF8());
    }
    int transfers = 0;
    void refreshLists() override
    {
        sent.add ("14");
        operationDone = operationDone || answerCommands;
    }
    void requestTable (int table) override
    {
        sent.add ("8 " + juce::String (table));
        if (answerTable)
            tableTime = now;
    }
    void resetProgress() override { ++progressResets; }
    void rebuildLists() override { ++rebuilds; }
    juce::Array<BrevionListItem> deviceRows() override { return rows; }
    juce::Array<BrevionListItem> selectedDeviceRows() override { return selection; }
    juce::Array<BrevionListItem> droppedItems() override { return dropped; }
    int numEmptySlots() override { return 10; }
    void selectRow (int row) override { selected.push_back (row); }
    void deselectAllRows() override {}
    void clearDropRecord() override {}
    void clearLocalDrop() override {}
    void showCover() override { coverUp = true; }
    void hideCover() override { coverUp = false; }
    void setLabel (const juce::String& text) override
    {
        if (labels.isEmpty() || labels[labels.size() - 1] != text)
            labels.add (text);
        label = text;
    }
    void setControlsEnabled (bool enabled) override { controlsEnabled = enabled; }
    void setTimerPeriod (int) override {}
    void closePage() override { closed = true; }
    MemoryPrompts& prompts() override { return scripted; }
    void log (const juce::String& line) override { logs.add (line); }
};

struct Rig
{
    FakeMemoryDevice fx;
    MemoryQueueState q;
    MemoryFamilyPolicy policy = lumoMemoryPolicy();
    MemoryQueueSnapshot extra;

    void tick (int stepMs = 5)
    {
        fx.now += stepMs;
        auto s = extra;
        s.now = fx.now;
        s.operationDone = fx.operationDone;
        s.tableReceivedTime = fx.tableTime;
        s.transferFailed = fx.transferFailed;
        s.label = fx.label;
        runMemoryQueueTick (s, q, policy, fx);
    }
    // Ticks until the queue is idle again (bounded).
    void runToIdle (int maxTicks = 200)
    {
        for (int i = 0; i < maxTicks && (q.isRunning() || fx.label.isNotEmpty() || fx.tableTime > q.tableSeen); ++i)
            tick();
    }
};

juce::Array<BrevionListItem> rowsNamed (juce::StringArray names)
{
    juce::Array<BrevionListItem> out;
    for (int i = 0; i < names.size(); ++i)
    {
        BrevionListItem r;
        r.mName = names[i];
        r.mSlot = i;
        out.add (r);
    }
    return out;
}

MemoryOperation op (int kind, int slot, const juce::File& file = {}, const juce::String& name = {},
                    int state = OpPending)
{
    MemoryOperation o;
    o.mKind = kind;
    o.mDeviceSlot = slot;
    o.mSourceFile = file;
    o.mName = name;
    o.mState = state;
    return o;
}

class TempFiles
{
public:
    TempFiles() { dir.createDirectory(); }
    ~TempFiles() { dir.deleteRecursively(); }
    juce::File make (const juce::String& name)
    {
        auto f = dir.getChildFile (name);
        f.replaceWithText ("RIFF");
        return f;
    }
    juce::File dir = juce::File::getSpecialLocation (juce::File::tempDirectory)
                         .getChildFile ("memqueue" + juce::String (juce::Random::getSystemRandom().nextInt()));
};

// An RX user bank "Room A" to "Room D" whose entries 2 and 3 a drop of
// New1.wav and New2.wav replaces, its question answered "Yes".
MemoryDropPlan replaceRoomsBAndC (Rig& rig, TempFiles& tmp)
{
    rig.policy = rxMemoryPolicy();
    rig.q.shownTable = 1;
    rig.fx.rows = rowsNamed ({ "Room A", "Room B", "Room C", "Room D" });
    juce::Array<BrevionListItem> files;
    for (auto name : { "New1.wav", "New2.wav" })
    {
        BrevionListItem item;
        item.mFile = tmp.make (name);
        files.add (item);
    }
    rig.fx.scripted.yesNo = { true };
    return planMemoryDrop ({ 1, false, false }, files, rig.fx.rows, 0, 50, false, rig.fx.scripted);
}
} // namespace

TEST (MemoryQueue, OneWriteRunsThroughBusyRefreshTableAndIdle)
{
    TempFiles tmp;
    Rig rig;
    rig.q.shownTable = 2;
    rig.fx.rows = rowsNamed ({ "a", "b" });
    startQueue (rig.q, { op (OpWriteSlot, 2, tmp.make ("Kick.wav")) }, false);
    rig.runToIdle();

    EXPECT_EQ (rig.fx.sent.joinIntoString (","), "send Kick.wav>2 2 'Kick',14,8 2");
    EXPECT_EQ (rig.fx.labels.joinIntoString (","), "WRITING...,BUSY,");
    EXPECT_EQ (rig.fx.selected, std::vector<int> { 2 });
    EXPECT_EQ (rig.fx.rebuilds, 1);
    EXPECT_FALSE (rig.q.isRunning());
    EXPECT_FALSE (rig.fx.coverUp);
    EXPECT_TRUE (rig.fx.controlsEnabled);
    EXPECT_TRUE (rig.fx.scripted.shown.empty());
}

TEST (MemoryQueue, ReplaceCleaningAndAutomaticQueue)
{
    TempFiles tmp;
    Rig rig;
    rig.policy = rxMemoryPolicy();
    rig.q.shownTable = 1;
    // "Kick" is in use, but a planned replace writes without a name check.
    rig.fx.rows = rowsNamed ({ "Kick", "Corrupted" });
    startQueue (rig.q, { op (OpEraseSlot, 1), op (OpReplaceSlot, 0, tmp.make ("Kick.wav"), "Kick", OpEraseSent) },
                true);
    rig.runToIdle();
    EXPECT_EQ (rig.fx.sent.joinIntoString (","), "108 1 1,send Kick.wav>0 1 'Kick',14,8 1");
    EXPECT_EQ (rig.fx.labels[0], texts::cleaning);
    EXPECT_TRUE (rig.fx.scripted.shown.empty());
    EXPECT_TRUE (rig.fx.closed);
}

TEST (MemoryQueue, FailedWritesMoveLaterOnesUpAndAreNamedOnce)
{
    TempFiles tmp;
    Rig rig;
    rig.q.shownTable = 1;
    rig.fx.rows = rowsNamed ({ "Kick" });
    // A missing file, a declined rename, then a write that goes through.
    rig.fx.scripted.rename = { { 2, "" } };
    startQueue (rig.q,
                { op (OpWriteSlot, 1, tmp.dir.getChildFile ("Gone.wav")), op (OpWriteSlot, 2, tmp.make ("Kick.wav")),
                  op (OpWriteSlot, 3, tmp.make ("Tom.wav")) },
                false);
    rig.runToIdle();
    EXPECT_EQ (rig.fx.sent.joinIntoString (","), "send Tom.wav>1 1 'Tom',14,8 1");
    ASSERT_EQ (rig.fx.scripted.count ("refusal"), 1);
    EXPECT_EQ (rig.fx.scripted.shown[1].message, texts::transferAborted);
    // The declined one was told at once: the end names only the file that failed.
    ASSERT_EQ (rig.fx.scripted.count ("message"), 1);
    EXPECT_EQ (rig.fx.scripted.shown.back().message,
               texts::notWritten ({ "Gone.wav" }) + "\nThey could not be read on this computer.");
    EXPECT_FALSE (rig.fx.coverUp);
}

// An RX user impulse ".bru" goes only when the transfer will read it: one
// larger than any such file is named as not written before anything is sent,
// without reading it whole; one of the largest size still goes.
TEST (MemoryQueue, ABruLargerThanAnyIsNotWrittenUnread)
{
    TempFiles tmp;
    const auto bru = [&] (const char* name, juce::int64 size)
    {
        auto f = tmp.dir.getChildFile (name);
        juce::MemoryBlock data ((size_t) size, true);
        EXPECT_TRUE (f.replaceWithData (data.getData(), data.getSize()));
        return f;
    };
    Rig rig;
    rig.policy = rxMemoryPolicy();
    rig.q.shownTable = 1;
    rig.fx.rows = rowsNamed ({ "Kick" });
    startQueue (rig.q,
                { op (OpWriteSlot, 1, bru ("Huge.bru", UserImpulseFile::maxFileBytes + 1)),
                  op (OpWriteSlot, 2, bru ("Largest.bru", UserImpulseFile::maxFileBytes)) },
                false);
    rig.runToIdle();
    EXPECT_EQ (rig.fx.sent.joinIntoString (","), "send Largest.bru>1 1 'Largest',14,8 1");
    ASSERT_EQ (rig.fx.scripted.count ("message"), 1);
    EXPECT_TRUE (rig.fx.scripted.shown.back().message.contains ("Huge.bru"));
    EXPECT_FALSE (rig.fx.scripted.shown.back().message.contains ("Largest.bru"));
}

// A file handed over by another view that is not written after the user's
// "No" (or the refusal of a cabinet the device holds) is told once, by
// "Transfer aborted!", and the page closes after it.
TEST (MemoryQueue, AHandedOverFileNotWrittenIsToldOnce)
{
    struct Case
    {
        const char* what;
        int table;
        const char* file;
        std::vector<juce::String> kinds;
    } cases[] = {
        { "a user file whose name is in use", 1, "Kick.wav", { "rename", "refusal" } },
        // Stored by an earlier build with a blank for a character it could not hold.
        { "a user file whose name is in use with other blanks", 1, "Room 2.wav", { "rename", "refusal" } },
        { "a user file whose name the device keeps nothing of", 1, "\xd0\xa7.wav", { "rename unheld", "refusal" } },
        { "a cabinet the device holds", 0, "Kick.qrl", { "refusal", "refusal" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TempFiles tmp;
        Rig rig;
        rig.q.shownTable = c.table;
        rig.fx.rows = rowsNamed ({ "Kick", "Room  2" });
        startQueue (rig.q, { planInstall (tmp.make (juce::CharPointer_UTF8 (c.file)), 1, c.table == 0) }, true);
        rig.runToIdle();
        std::vector<juce::String> kinds;
        for (const auto& shown : rig.fx.scripted.shown)
            kinds.push_back (shown.kind);
        EXPECT_EQ (kinds, c.kinds);
        EXPECT_EQ (rig.fx.scripted.shown.back().message, texts::transferAborted);
        for (const auto& line : rig.fx.sent)
            EXPECT_FALSE (line.startsWith ("send")) << line;
        EXPECT_TRUE (rig.fx.closed);
    }
}

// A replacement erases first: a write that then fails names the device
// entry it left erased.
TEST (MemoryQueue, AFailedReplacementNamesTheEntriesItErased)
{
    TempFiles tmp;
    Rig rig;
    const auto plan = replaceRoomsBAndC (rig, tmp);
    ASSERT_EQ (plan.records.size(), 4);
    startQueue (rig.q, plan.records, false, plan.freedFrom, plan.freedCount);
    // The transfer is ended by the link's watchdog.
    rig.fx.answerTransfers = false;
    rig.fx.answerTable = false;
    for (int i = 0; i < 10; ++i)
        rig.tick();
    rig.fx.transferFailed = true;
    rig.runToIdle();
    ASSERT_EQ (rig.fx.scripted.count ("message"), 1);
    const auto message = rig.fx.scripted.shown.back().message;
    EXPECT_TRUE (message.contains ("New1.wav")) << message;
    EXPECT_TRUE (message.endsWith ("Erased and not replaced: 2 (Room B), 3 (Room C)")) << message;
}

// The images a replacement read before its first erasure are the ones it
// sends: files removed once the erasures began are written all the same,
// and nothing is read again.
TEST (MemoryQueue, AReplacementSendsTheImagesItReadBeforeItErased)
{
    TempFiles tmp;
    Rig rig;
    const auto plan = replaceRoomsBAndC (rig, tmp);
    startQueue (rig.q, plan.records, false, plan.freedFrom, plan.freedCount);
    rig.tick();
    ASSERT_TRUE (rig.fx.sent.contains ("108 1 1"));
    for (const auto& item : plan.dragged)
        ASSERT_TRUE (item.mFile.deleteFile());
    rig.runToIdle();
    EXPECT_EQ (rig.fx.sent.joinIntoString (","),
               "108 1 1,108 1 1,send New1.wav>1 1 'New1',send New2.wav>2 1 'New2',14,8 1");
    EXPECT_EQ (rig.fx.read.joinIntoString (","), "New1.wav,New2.wav");
    EXPECT_EQ (rig.fx.scripted.count ("message"), 0) << rig.fx.scripted.shown.back().message;
}

// A replacement reads every file it writes before its first erasure: one
// that does not read is named at once and its entry kept; the rest goes on.
// A queue that erases nothing first reads nothing ahead.
TEST (MemoryQueue, AReplacementLeavesOutAFileThatDoesNotReadBeforeItErases)
{
    struct Case
    {
        const char* what;
        juce::StringArray unreadable;
        const char* sent;
    } cases[] = {
        { "the first of two", { "New1.wav" }, "108 2 1,send New2.wav>2 1 'New2',14,8 1" },
        { "the second of two", { "New2.wav" }, "108 1 1,send New1.wav>1 1 'New1',14,8 1" },
        { "both", { "New1.wav", "New2.wav" }, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TempFiles tmp;
        Rig rig;
        const auto plan = replaceRoomsBAndC (rig, tmp);
        rig.fx.unreadable = c.unreadable;
        startQueue (rig.q, plan.records, false, plan.freedFrom, plan.freedCount);
        rig.q.dragged = plan.dragged;
        // Said before anything goes out.
        juce::StringArray sentWhileSaid { "(not said)" };
        rig.fx.scripted.whileShown = [&] { sentWhileSaid = rig.fx.sent; };
        rig.tick();
        EXPECT_TRUE (sentWhileSaid.isEmpty()) << sentWhileSaid.joinIntoString (",");
        ASSERT_EQ (rig.fx.scripted.count ("message"), 1);
        EXPECT_EQ (rig.fx.scripted.shown.back().message,
                   texts::notWritten (c.unreadable)
                       + "\nThey could not be read on this computer. Nothing was erased for them: the entries "
                         "they were to replace are kept.");
        EXPECT_EQ (rig.q.dragged.size(), 2 - c.unreadable.size());
        rig.runToIdle();
        EXPECT_EQ (rig.fx.sent.joinIntoString (","), c.sent);
        EXPECT_EQ (rig.fx.scripted.count ("message"), 1);
        EXPECT_FALSE (rig.q.isRunning());
        EXPECT_TRUE (rig.fx.controlsEnabled);
    }

    // Writes into free slots: each file is read when its turn comes.
    TempFiles tmp;
    Rig rig;
    rig.q.shownTable = 1;
    startQueue (rig.q, { op (OpWriteSlot, 0, tmp.make ("Kick.wav")), op (OpWriteSlot, 1, tmp.make ("Tom.wav")) },
                false);
    rig.tick();
    EXPECT_EQ (rig.fx.read.joinIntoString (","), "Kick.wav");
    rig.runToIdle();
    EXPECT_EQ (rig.fx.read.joinIntoString (","), "Kick.wav,Tom.wav");
    EXPECT_EQ (rig.fx.sent[0], "send Kick.wav>0 1 'Kick'");
}

// A close of the program names the step under way and what the records not
// done leave, a replacement's erased entry included; a queue whose records
// have all had their turn writes nothing any more.
TEST (MemoryQueue, TheWriteUnderWayIsNamedForAClose)
{
    const auto op =
        [] (int kind, int slot, int state, const juce::String& file = {}, int source = 0, const juce::String& name = {})
    {
        MemoryOperation o;
        o.mKind = kind;
        o.mDeviceSlot = slot;
        o.mSourceSlot = source;
        o.mState = state;
        o.mSourceFile = juce::File ("/computer/" + file);
        o.mName = name;
        return o;
    };
    struct Case
    {
        const char* what;
        int table, current;
        MemoryOperationQueue ops;
        const char *step, *leaves;
    };
    const Case cases[] = {
        // An erasure that went out is carried out whatever comes.
        { "erase sent", 0, 0, { op (OpEraseSlot, 4, OpEraseSent) }, "erasing cabinet 5 (step 1 of 1)", "" },
        { "erase", 0, 0, { op (OpEraseSlot, 4, OpPending) }, "erasing cabinet 5 (step 1 of 1)", "Not erased: 5" },
        { "a replacement's erasure sent",
          1,
          0,
          { op (OpEraseSlot, 1, OpEraseSent, {}, 1, "Room B"), op (OpReplaceSlot, 1, OpEraseSent, "New1.wav") },
          "erasing user impulse 2 (Room B) (step 1 of 2)",
          "Not written: New1.wav\nErased and not replaced: 2 (Room B)" },
        { "move",
          0,
          0,
          { op (OpMoveSlot, 6, OpPending, {}, 2) },
          "moving cabinet 3 to place 7 (step 1 of 1)",
          "Not moved: 3" },
        { "write",
          0,
          0,
          { op (OpWriteSlot, 5, OpTransferSent, "Blue.qrl") },
          "writing Blue.qrl into cabinet 6 (step 1 of 1)",
          "Not written: Blue.qrl" },
        { "the second of two replacements",
          1,
          3,
          { op (OpEraseSlot, 1, OpDone, {}, 1, "Room B"), op (OpEraseSlot, 1, OpDone, {}, 2, "Room C"),
            op (OpReplaceSlot, 1, OpDone, "New1.wav"), op (OpReplaceSlot, 2, OpTransferSent, "New2.wav") },
          "replacing user impulse 3 (Room C) with New2.wav (step 4 of 4)",
          "Not written: New2.wav\nErased and not replaced: 3 (Room C)" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        MemoryQueueState state;
        state.shownTable = c.table;
        state.operations = c.ops;
        state.current = c.current;
        const auto write = describeRunningWrite (state);
        EXPECT_EQ (write.what, "The Memory Manager is " + juce::String (c.step) + ".");
        EXPECT_EQ (write.leaves, c.leaves);

        state.current = state.operations.size(); // the table is read back
        EXPECT_FALSE (describeRunningWrite (state).isRunning());
    }
}

// What a close would leave names each entry an erasure empties once, by the
// place the list showed it at: a replacement's erasures all go out at its
// first row, a deletion's and the factory set's at the places the erasures
// before them have freed.
TEST (MemoryQueue, EachErasureIsNamedByItsOwnEntry)
{
    TempFiles tmp;
    const auto device = rowsNamed ({ "Room A", "Room B", "Room C", "Room D", "Room E", "Room F", "Room G" });
    juce::Array<BrevionListItem> files, chosen, factorySet;
    for (auto name : { "New1.wav", "New2.wav", "New3.wav" })
    {
        BrevionListItem item;
        item.mFile = tmp.make (name);
        item.mName = item.mFile.getFileNameWithoutExtension();
        files.add (item);
    }
    for (int row : { 2, 4, 6 })
        chosen.add (device[row]);
    for (auto name : { "Alpha", "Beta" })
    {
        BrevionListItem item;
        item.mName = name;
        item.mFile = tmp.make (juce::String (name) + ".qrl");
        factorySet.add (item);
    }
    rx310test::ScriptedMemoryPrompts yes;
    yes.yesNo = { true };
    struct Case
    {
        const char* what;
        int table;
        MemoryOperationQueue records;
        const char *step, *leaves;
    };
    const Case cases[] = {
        { "three entries replaced", 1, planMemoryDrop ({ 4, false, false }, files, device, 0, 50, false, yes).records,
          "erasing user impulse 5 (Room E) (step 1 of 6)",
          "Not written: New1.wav, New2.wav, New3.wav\nNot erased: 5, 6, 7" },
        { "three entries deleted", 1, planErase (chosen), "erasing user impulse 3 (Room C) (step 1 of 3)",
          "Not erased: 3, 5, 7" },
        { "the table emptied for the factory set", 0,
          planLaunch (3, rowsNamed ({ "Room A", "Room B" }), factorySet, 2, true).records,
          "erasing cabinet 1 (Room A) (step 1 of 4)", "Not written: Alpha.qrl, Beta.qrl\nNot erased: 1, 2" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        MemoryQueueState state;
        state.shownTable = c.table;
        startQueue (state, c.records, false);
        const auto write = describeRunningWrite (state);
        EXPECT_EQ (write.what, "The Memory Manager is " + juce::String (c.step) + ".");
        EXPECT_EQ (write.leaves, c.leaves);
    }
}

TEST (MemoryQueue, UnansweredStepsEndTheQueueWithOneMessage)
{
    struct Case
    {
        const char* what;
        bool answerCommands, answerTransfers, watchdog;
        const char* mentions;
    } cases[] = {
        { "erase never answered", false, true, false, "did not answer" },
        { "transfer ended by the watchdog", true, false, true, "Kick.wav" },
    };
    for (const auto& c : cases)
    {
        TempFiles tmp;
        Rig rig;
        rig.q.shownTable = 1;
        rig.fx.answerCommands = c.answerCommands;
        rig.fx.answerTransfers = c.answerTransfers;
        rig.fx.answerTable = false;
        // The queue is over while its message is up: a close then asks nothing.
        rig.fx.scripted.whileShown = [&rig, &c] { EXPECT_FALSE (describeRunningWrite (rig.q).isRunning()) << c.what; };
        startQueue (rig.q, { op (OpEraseSlot, 0), op (OpWriteSlot, 0, tmp.make ("Kick.wav")) }, false);
        if (! c.answerCommands)
            for (int i = 0; i < 4; ++i)
                rig.tick (commandTimeoutMs / 2);
        else
        {
            for (int i = 0; i < 10; ++i)
                rig.tick();
            rig.fx.transferFailed = c.watchdog;
            rig.tick();
        }
        EXPECT_FALSE (rig.q.isRunning()) << c.what;
        ASSERT_EQ (rig.fx.scripted.count ("message"), 1) << c.what;
        EXPECT_TRUE (rig.fx.scripted.shown.back().message.contains (c.mentions)) << c.what;
        EXPECT_TRUE (rig.fx.sent.contains ("8 1")) << c.what;
        EXPECT_FALSE (rig.fx.coverUp) << c.what;
        EXPECT_TRUE (rig.fx.controlsEnabled) << c.what;
    }
}

TEST (MemoryQueue, NewTableMidQueueResetsAndNamesWhatWasNotDone)
{
    TempFiles tmp;
    Rig rig;
    rig.q.shownTable = 0;
    rig.fx.answerTransfers = false;
    startQueue (rig.q, { op (OpWriteSlot, 0, tmp.make ("A.qrl")), op (OpWriteSlot, 1, tmp.make ("B.qrl")) }, false);
    rig.tick();
    rig.tick();
    rig.fx.tableTime = rig.fx.now;
    rig.tick();
    EXPECT_FALSE (rig.q.isRunning());
    ASSERT_EQ (rig.fx.scripted.count ("message"), 1);
    EXPECT_TRUE (rig.fx.scripted.shown.back().message.contains ("Not written: A.qrl, B.qrl"));
    EXPECT_EQ (rig.fx.rebuilds, 1);

    // A transfer the reset left running holds the next plan back.
    startQueue (rig.q, { op (OpWriteSlot, 0, tmp.make ("C.qrl")) }, false);
    rig.extra.transferBusy = true;
    rig.tick();
    EXPECT_FALSE (rig.fx.sent.joinIntoString (",").contains ("C.qrl"));
    rig.extra.transferBusy = false;
    rig.tick();
    EXPECT_TRUE (rig.fx.sent.joinIntoString (",").contains ("C.qrl"));
}

// A table that arrives while a write is in flight: a transfer still running
// means the device sent its memory unasked, unless a write to it failed (the
// link then starts again and reads the tables); one that stopped was cut.
TEST (MemoryQueue, ATableThatEndsAWriteInFlightNamesTheFailedWrite)
{
    const struct
    {
        bool busy, failed;
        int writeFailures;
        const char* reason;
    } cases[] = {
        { true, false, 0, "Your Brevion device sent its memory again" },
        { true, false, 1, "A write to your Brevion device failed and the connection started again" },
        { false, false, 0, "The transfer of A.qrl failed." },
        { false, true, 0, "The transfer of A.qrl failed." },
    };
    for (const auto& c : cases)
    {
        TempFiles tmp;
        Rig rig;
        rig.fx.answerTransfers = false;
        startQueue (rig.q, { op (OpWriteSlot, 0, tmp.make ("A.qrl")), op (OpWriteSlot, 1, tmp.make ("B.qrl")) }, false);
        rig.tick();
        rig.tick();
        ASSERT_TRUE (rig.q.waitingTransfer);
        rig.extra.transferBusy = c.busy;
        rig.extra.writeFailures = c.writeFailures;
        rig.fx.transferFailed = c.failed;
        rig.fx.tableTime = rig.fx.now;
        rig.fx.scripted.whileShown = [&rig, &c]
        { EXPECT_FALSE (describeRunningWrite (rig.q).isRunning()) << c.reason; };
        rig.tick();
        EXPECT_FALSE (rig.q.isRunning());
        ASSERT_EQ (rig.fx.scripted.count ("message"), 1) << c.reason;
        const auto message = rig.fx.scripted.shown.back().message;
        EXPECT_TRUE (message.startsWith (c.reason)) << message;
        EXPECT_TRUE (message.contains ("Not written: A.qrl, B.qrl")) << message;
    }
}

TEST (MemoryQueue, DeleteDuringAQueueAndNoNeverChangeIt)
{
    Rig rig;
    rx310test::ScriptedMemoryPrompts prompts;
    auto rows = rowsNamed ({ "a", "b", "c" });
    prompts.yesNo = { false };
    EXPECT_FALSE (confirmErase (rig.q, rows, true, prompts));
    EXPECT_FALSE (rig.q.isRunning());
    EXPECT_EQ (prompts.shown.back().message, texts::eraseQuestion (3, true));

    startQueue (rig.q, { op (OpMoveSlot, 4) }, false);
    prompts.yesNo = { true };
    EXPECT_FALSE (confirmErase (rig.q, rows, false, prompts));
    EXPECT_EQ (rig.q.operations.size(), 1);
    EXPECT_EQ (rig.q.operations[0].mKind, (int) OpMoveSlot);
    EXPECT_EQ (prompts.count ("question"), 1);
}

TEST (MemoryQueue, AbandonedQueueNamesFilesNotWritten)
{
    TempFiles tmp;
    MemoryQueueState q;
    startQueue (q, { op (OpEraseSlot, 0), op (OpWriteSlot, 0, tmp.make ("A.wav")) }, false);
    juce::StringArray log;
    const auto message = abandonMemoryQueue (q, log);
    EXPECT_EQ (log.size(), 2);
    EXPECT_TRUE (message.contains ("A.wav"));
    MemoryQueueState idle;
    EXPECT_TRUE (abandonMemoryQueue (idle, log).isEmpty());
}

TEST (MemoryQueue, DropModeTexts)
{
    struct Case
    {
        bool fromSelf, insert;
        int row, single;
        bool placeholder;
        const char* text;
    } cases[] = {
        { true, true, 3, -1, false, "MOVE" },      { true, true, 3, 2, false, "" },
        { true, false, 3, -1, false, "MOVE" },     { true, true, -1, -1, false, "" },
        { false, true, 3, -1, false, "INSERT" },   { false, false, 3, -1, true, "ADD" },
        { false, false, 2, -1, false, "REPLACE" }, { false, false, -1, -1, false, "" },
    };
    for (const auto& c : cases)
    {
        MemoryQueueSnapshot s;
        s.dragFromSelf = c.fromSelf;
        s.insertMode = c.insert;
        s.dropRow = c.row;
        s.singleSelectedRow = c.single;
        s.deviceRowCount = 5;
        s.dropRowIsPlaceholder = c.placeholder;
        EXPECT_EQ (dropModeText (s), c.text) << c.row << c.fromSelf << c.insert;
    }
}

TEST (MemoryProgress, RemainingTimeCountsDownFromTheMeasuredAverage)
{
    const auto policy = lumoMemoryPolicy();
    MemoryQueueState q;
    q.shownTable = 0;
    startQueue (q, { op (OpWriteSlot, 0), op (OpWriteSlot, 1), op (OpWriteSlot, 2) }, false);
    q.operations.getReference (0).mDurationMs = 8000;
    q.queueStart = 100000;
    RemainingTime rt;
    EXPECT_FALSE (updateRemainingTime (rt, q, 0.1, q.queueStart + 4000, 0, policy).has_value());
    juce::StringArray shown;
    for (int i = 0; i < 6; ++i)
        shown.add (*updateRemainingTime (rt, q, 0.5, q.queueStart + 10000 + 1000 * i, 0, policy));
    EXPECT_EQ (shown.joinIntoString ("|"), "Remaining time : 0min 14s|Remaining time : 0min 13s|"
                                           "Remaining time : 0min 12s|Remaining time : 0min 11s|"
                                           "Remaining time : 0min 10s|Remaining time : 0min 9s");

    RemainingTime late;
    EXPECT_EQ (*updateRemainingTime (late, q, 0.375, q.queueStart + 60000, 1, policy), "37%        0min 0s left");

    // The progress-based test of the RX family is skipped at progress 0
    // (it would divide by it); the count-down comes from the durations.
    RemainingTime rx;
    EXPECT_EQ (*updateRemainingTime (rx, q, 0.0, q.queueStart + 10000, 0, rxMemoryPolicy()),
               "Remaining time : 0min 14s");
}

TEST (MemoryProgress, CountersAndABarThatNeverGoesBack)
{
    TempFiles tmp;
    const auto a = op (OpReplaceSlot, 4, juce::File ("/u/a.wav")), b = op (OpReplaceSlot, 5, juce::File ("/u/b.wav"));
    EXPECT_EQ (fileCounterText (op (OpEraseSlot, 4), true, 0, 4, 2, false), "");
    EXPECT_EQ (fileCounterText (a, true, 2, 4, 2, false), "a.wav [1/2]");
    EXPECT_EQ (fileCounterText (b, true, 3, 4, 2, false), "b.wav [2/2]");
    EXPECT_EQ (fileCounterText (op (OpWriteSlot, 0, juce::File ("/c/Big.qrl")), false, 0, 1, 0, false), "Big [1/1]");
    EXPECT_EQ (fileCounterText (op (OpWriteSlot, 0, juce::File ("/c/Big.qrl")), false, 4, 9, 5, true), "Big [5/9]");

    double bar = advanceProgress (0.0, 0, 2, 0.8);
    EXPECT_DOUBLE_EQ (bar, 0.4);
    EXPECT_DOUBLE_EQ (advanceProgress (bar, 0, 2, 0.0), 0.4);
    EXPECT_DOUBLE_EQ (advanceProgress (bar, 1, 2, 0.5), 0.75);
}

TEST (MemoryQueue, LaunchWaitIsBounded)
{
    const auto lumo = lumoMemoryPolicy(), rx = rxMemoryPolicy();
    struct Case
    {
        const MemoryFamilyPolicy* policy;
        juce::int64 after;
        bool listing, filter, nonEmpty;
        LaunchStep step;
    } cases[] = {
        { &rx, 10, true, false, false, LaunchStep::start },
        { &lumo, 10, true, true, false, LaunchStep::wait }, // no cabinet passed the filters yet
        { &lumo, 10, true, true, true, LaunchStep::start },
        // A whole listing plans without the filter once its wait is over.
        { &lumo, launchWaitLimitMs, true, true, false, LaunchStep::wait },
        { &lumo, launchWaitLimitMs + 1, true, true, false, LaunchStep::start },
        // A listing still under way is waited for longer, then given up.
        { &rx, launchWaitLimitMs + 1, false, false, false, LaunchStep::wait },
        { &lumo, launchListingWaitLimitMs, false, true, true, LaunchStep::wait },
        { &rx, launchListingWaitLimitMs + 1, false, false, false, LaunchStep::giveUp },
    };
    for (const auto& c : cases)
        EXPECT_EQ (launchStep (1000, 1000 + c.after, c.listing, c.filter, c.nonEmpty, *c.policy), c.step) << c.after;
}

TEST (MemoryQueue, ATransferStandingStillWhileTheLinkStaysBusyIsGivenUp)
{
    // Either keeps it waited for: what the device reports of it, or its
    // frames going out (over a slow link the Lumo reports nothing meanwhile).
    const std::pair<const char*, double MemoryQueueSnapshot::*> movers[] = {
        { "the device's progress", &MemoryQueueSnapshot::transferProgress },
        { "the frames sent", &MemoryQueueSnapshot::sentProgress },
    };
    for (const auto& [what, moving] : movers)
    {
        SCOPED_TRACE (what);
        TempFiles tmp;
        Rig rig;
        rig.q.shownTable = 0;
        rig.fx.answerTransfers = false;
        rig.fx.answerTable = false;
        startQueue (rig.q, { op (OpWriteSlot, 0, tmp.make ("Blue.qrl")) }, false);
        rig.tick();
        ASSERT_TRUE (rig.fx.sent.joinIntoString (",").contains ("Blue.qrl"));
        rig.extra.transferBusy = true;
        for (int i = 0; i < 5; ++i)
        {
            rig.extra.*moving = 0.1 * (i + 1); // moving: still waiting
            rig.tick (transferStallMs / 2);
        }
        EXPECT_TRUE (rig.q.isRunning());
        EXPECT_EQ (rig.fx.scripted.count ("message"), 0);
        rig.tick (transferStallMs / 2);
        rig.tick (transferStallMs / 2 + 10);
        EXPECT_FALSE (rig.q.isRunning());
        ASSERT_EQ (rig.fx.scripted.count ("message"), 1);
        EXPECT_TRUE (rig.fx.scripted.shown.back().message.contains ("Blue.qrl"));
    }
}

// The name check of a write reads the rows the plan overwrites from the plan
// itself, not from the list's drop record (cleared by then).
TEST (MemoryQueue, NameCheckUsesThePlansOwnOverwrittenRows)
{
    for (int freed : { 1, 0 })
    {
        TempFiles tmp;
        Rig rig;
        rig.q.shownTable = 1;
        rig.fx.rows = rowsNamed ({ "Kick", "Snare" });
        rig.fx.scripted.rename = { { 0, "Kick B" } };
        startQueue (rig.q, { op (OpWriteSlot, 0, tmp.make ("Kick.wav"), "Kick") }, false, 0, freed);
        rig.runToIdle();
        EXPECT_EQ (rig.fx.scripted.count ("rename"), freed == 1 ? 0 : 1) << freed;
        EXPECT_TRUE (rig.fx.sent[0].endsWith (freed == 1 ? "'Kick'" : "'Kick B'")) << rig.fx.sent[0];
    }
}

// A user file is read before its name is asked for: one that no longer reads
// is left out unasked and said to be unreadable. A replacement that leaves a
// file out, unread or unnamed, erases nothing for it, and says the entry it
// was to replace is kept. The same for a file handed over to install.
TEST (MemoryQueue, AFileIsReadBeforeItsNameIsAskedFor)
{
    const auto cyrillic = juce::String::fromUTF8 ("\xd0\xa7.wav");
    const juce::String notRead = "\nThey could not be read on this computer.";
    const juce::String roomKept = "\nNothing was erased for them: the entries they were to replace are kept: 2 (Room)";
    struct Case
    {
        const char* what;
        juce::String file;
        bool reads;
        int dropRow; // -1: handed over to install into slot 2
        bool insert;
        std::vector<juce::String> kinds;
        juce::String message;
    };
    const Case cases[] = {
        { "a name in use, unreadable, inserted", "Kick.wav", false, 0, true, { "message" }, notRead },
        { "a name in use, unreadable, replacing",
          "Kick.wav",
          false,
          1,
          false,
          { "question", "message" },
          notRead + roomKept },
        { "a name of nothing held, unreadable",
          cyrillic,
          false,
          1,
          false,
          { "question", "message" },
          notRead + roomKept },
        { "a name of nothing held, no name given",
          cyrillic,
          true,
          1,
          false,
          { "question", "rename unheld", "message" },
          roomKept },
        { "a name in use handed over, unreadable", "Kick.wav", false, -1, true, { "message" }, notRead },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TempFiles tmp;
        Rig rig;
        rig.q.shownTable = 1;
        rig.fx.rows = rowsNamed ({ "Kick", "Room" });
        const auto file = tmp.make (c.file);
        if (! c.reads)
            rig.fx.unreadable.add (file.getFileName());
        rig.fx.scripted.yesNo = { true };
        rig.fx.scripted.rename = { { 2, {} } };
        if (c.dropRow < 0)
            startQueue (rig.q, { planInstall (file, 2, false) }, false);
        else
        {
            BrevionListItem item;
            item.mFile = file;
            rig.fx.dropped = { item };
            rig.extra.dropPending = true;
            rig.extra.dropRow = c.dropRow;
            rig.extra.insertMode = c.insert;
            rig.tick();
            rig.extra.dropPending = false;
        }
        rig.runToIdle();
        std::vector<juce::String> kinds;
        for (const auto& shown : rig.fx.scripted.shown)
            kinds.push_back (shown.kind);
        EXPECT_EQ (kinds, c.kinds);
        EXPECT_EQ (rig.fx.scripted.shown.back().message, texts::notWritten ({ file.getFileName() }) + c.message);
        for (const auto& line : rig.fx.sent)
            EXPECT_FALSE (line.startsWith ("send") || line.startsWith ("108")) << line;
    }
}
