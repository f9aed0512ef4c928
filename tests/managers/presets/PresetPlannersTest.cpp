/*
 * Checks the functions that turn drops, saves and resets into queue records, and those that find
 * target folders, gather preset files and choose file names. The planners work on plain values, so
 * their tests compare the returned records with no device or page involved. The folder tests work
 * on real files in a temporary folder made for each test. Name clashes are answered from a script,
 * whose counts also show how often a dialog was asked for.
 */
#include "managers/presets/PresetPlanners.h"
#include "PresetRows.h"
#include "ScriptedPresetPrompts.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace presetmgr;
using rx310test::rows;

namespace
{
juce::Array<BrevionListItem> files (int count)
{
    juce::Array<BrevionListItem> out;
    for (int i = 0; i < count; ++i)
    {
        BrevionListItem item;
        item.mFile = juce::File ("/presets/p" + juce::String (i) + ".brp");
        out.add (item);
    }
    return out;
}

// "kind:from>to" per record, file loads as "load:<file name>>to".
juce::String describe (const MemoryOperationQueue& q)
{
    juce::StringArray out;
    for (const auto& op : q)
    {
        if (op.mKind == OpLoadPresetFile)
            out.add ("load:" + op.mSourceFile.getFileName() + ">" + juce::String (op.mDeviceSlot));
        else
            out.add (juce::String (op.mKind == OpMovePreset ? "move:" : "copy:") + juce::String (op.mSourceSlot) + ">"
                     + juce::String (op.mDeviceSlot));
        // Checked for every record of every case, as a planned record must start out pending.
        EXPECT_EQ (op.mState, OpPending);
    }
    return out.joinIntoString (" ");
}

struct DropCase
{
    const char* what;
    // The values are the row dropped on, whether the drag came from the device list, and a flag
    // that means move for device rows and insert for files.
    PresetDrop drop;
    std::initializer_list<int> selected;
    int numFiles;
    // Copies and files must fit from the row onwards. Three files on 125 of 128 fill slots 125 to
    // 127; on 126 they would need a slot 128 and the whole drop is refused, with nothing planned
    // for the files that would fit.
    int capacity;
    bool refused;
    // A refused drop asks nothing, and neither does a move, as it loses no preset.
    DropQuestion question;
    const char* records;
};
} // namespace

TEST (PresetDropPlanner, TurnsEachDropIntoRecordsOrARefusal)
{
    // The order of the records matters because each move shifts the rows between. Rows 2 and 3
    // dropped before row 6 start with the last: 3>5 gives 0 1 2 4 5 3 6, then 2>4 gives 0 1 4 5 2
    // 3 6, so the pair keeps its order. Moving up starts with the first row instead: 5>1, then
    // 6>2. A row of -1 or an empty drag plans nothing and is not a refusal.
    const DropCase cases[] = {
        { "move down", { 6, true, true }, { 2, 3 }, 0, 128, false, DropQuestion::none, "move:3>5 move:2>4" },
        { "move up", { 1, true, true }, { 5, 6 }, 0, 128, false, DropQuestion::none, "move:5>1 move:6>2" },
        { "copy down", { 6, true, false }, { 2, 3 }, 0, 128, false, DropQuestion::duplicate, "copy:3>7 copy:2>6" },
        { "copy up", { 1, true, false }, { 5, 6 }, 0, 128, false, DropQuestion::duplicate, "copy:5>1 copy:6>2" },
        { "copy onto the last slots",
          { 98, true, false },
          { 2, 3 },
          0,
          100,
          false,
          DropQuestion::duplicate,
          "copy:3>99 copy:2>98" },
        { "copy past the capacity", { 99, true, false }, { 2, 3 }, 0, 100, true, DropQuestion::none, "" },
        { "three files on 126 of 128", { 126, false, false }, {}, 3, 128, true, DropQuestion::none, "" },
        { "three files on 125 of 128",
          { 125, false, false },
          {},
          3,
          128,
          false,
          DropQuestion::replace,
          "load:p0.brp>125 load:p1.brp>126 load:p2.brp>127" },
        { "129 files replacing", { 0, false, false }, {}, 129, 128, true, DropQuestion::none, "" },
        { "129 files inserting", { 0, false, true }, {}, 129, 128, true, DropQuestion::none, "" },
        { "insert past the capacity", { 98, false, true }, {}, 3, 100, true, DropQuestion::none, "" },
        { "insert of two files",
          { 4, false, true },
          {},
          2,
          100,
          false,
          DropQuestion::insert,
          "load:p0.brp>4 load:p1.brp>5" },
        { "no files", { 4, false, false }, {}, 0, 100, false, DropQuestion::none, "" },
        { "row -1", { -1, false, false }, {}, 2, 100, false, DropQuestion::none, "" },
        { "row -1 from the list", { -1, true, true }, { 2 }, 0, 100, false, DropQuestion::none, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Both sources are passed in every case, the unused one being empty, and the drop's second
        // value tells the planner which to read.
        const auto plan = planDeviceDrop (c.drop, rows (c.selected), files (c.numFiles), c.capacity);
        EXPECT_EQ (plan.refused, c.refused);
        EXPECT_EQ (plan.question, c.question);
        EXPECT_EQ (describe (plan.records), juce::String (c.records));
    }
    EXPECT_EQ (texts::capacityWarning (128),
               "This operation is not permitted!\nYou can store up to 128 presets in your Brevion device.");
    // Each question is titled by what it does to presets.
    EXPECT_EQ (questionTitle (DropQuestion::duplicate), "Duplicate presets");
    EXPECT_EQ (questionTitle (DropQuestion::insert), "Insert presets");
    EXPECT_EQ (questionTitle (DropQuestion::replace), "Replace presets");
}

TEST (PresetDropPlanner, SavesAndResetsCarryOnlyTheirFields)
{
    const juce::File folder ("/presets/A");
    const auto saves = planSaveToFolder (rows ({ 4, 9 }), folder);
    ASSERT_EQ (saves.size(), 2);
    EXPECT_EQ (saves[1].mKind, OpSavePresetToFile);
    // A save names its slot as the source, while a reset below names it as the device slot. The
    // fields a kind does not use stay empty.
    EXPECT_EQ (saves[1].mSourceSlot, 9);
    EXPECT_EQ (saves[1].mDestinationFolder, folder);
    EXPECT_EQ (saves[1].mSourceFile, juce::File());

    const auto resets = planReset (rows ({ 7 }));
    ASSERT_EQ (resets.size(), 1);
    EXPECT_EQ (resets[0].mKind, OpErasePreset);
    EXPECT_EQ (resets[0].mDeviceSlot, 7);
    EXPECT_EQ (resets[0].mDestinationFolder, juce::File());
    EXPECT_TRUE (planReset ({}).isEmpty());
}

TEST (MemoryOperationQueue, ReadsPastTheEndGiveAnEmptyRecordAndSetAppends)
{
    MemoryOperationQueue q;
    q.add ({ OpMovePreset, 3, 4, {}, 0, OpPending, {}, {}, {} });
    // Reading outside the queue, past the end or at -1, gives a zeroed record instead of failing,
    // so callers can tell it by its kind of 0.
    EXPECT_EQ (q[1].mKind, 0);
    EXPECT_EQ (q[1].mState, 0);
    EXPECT_EQ (q[-1].mState, 0);
    // This is a copy, so changing it leaves the queue alone until it is passed to set().
    auto done = q[0];
    done.mState = OpDone;
    // Index 1 is just past the end, so the record is appended; -1 is ignored. The size of 2 and
    // the untouched first record show both.
    q.set (1, done);
    q.set (-1, done);
    ASSERT_EQ (q.size(), 2);
    EXPECT_EQ (q[1].mState, OpDone);
    EXPECT_EQ (q[0].mState, OpPending);
}

class PresetFolderTest : public ::testing::Test
{
protected:
    void SetUp() override { root = rx310test::makeUniqueTemporaryFolder ("presetfolders"); }
    void TearDown() override { root.deleteRecursively(); }
    juce::File make (const juce::String& path, bool folder = false)
    {
        // Creating a file also creates its missing parent folders.
        auto f = root.getChildFile (path);
        if (folder)
            f.createDirectory();
        else
            f.create();
        return f;
    }
    juce::File root;
};

TEST_F (PresetFolderTest, ReleasePointFolder)
{
    const auto a = make ("A", true);
    const auto inA = make ("A/x.brp");
    const auto b = make ("B", true);
    // Where the backslash is an ordinary character this is a single folder name, which must come
    // back whole and not be split.
    const auto slashed = make ("C\\D", true);
    const auto gone = make ("E", true);
    const auto inGone = make ("E/y.brp");
    const auto missingPresetFolder = root.getChildFile ("Presets");

    EXPECT_EQ (releasePointFolder (inA, root), a);
    EXPECT_EQ (releasePointFolder (b, root), b);
    EXPECT_EQ (releasePointFolder (slashed, root), slashed);
    // Only the folder on disk goes; the two File values still hold their paths. Both must now give
    // an empty File rather than a folder that no longer exists.
    gone.deleteRecursively();
    EXPECT_EQ (releasePointFolder (inGone, root), juce::File());
    EXPECT_EQ (releasePointFolder (gone, root), juce::File());

    // No item under the release means the preset folder, which is created if missing. A vanished
    // folder in the tree, as above, is not made again.
    EXPECT_EQ (releasePointFolder (std::nullopt, missingPresetFolder), missingPresetFolder);
    EXPECT_TRUE (missingPresetFolder.isDirectory());
}

TEST_F (PresetFolderTest, FilterAndSelectionGiveTheDraggedFiles)
{
    const char* names[] = { "a.brp", "b.ppx", "c.preset", "d.BRP", "e.txt", "f.Ppx", "g.PRESET", "h.brpx" };
    // Matches the names above by position. Case is ignored, but the extension must match whole, so
    // .brpx is not a preset file.
    const bool shown[] = { true, true, true, true, false, true, true, false };
    for (size_t i = 0; i < std::size (names); ++i)
        EXPECT_EQ (isPresetFile (make (names[i])), shown[i]) << names[i];

    const auto folder = make ("F", true);
    make ("F/p10.brp");
    make ("F/p9.brp");
    make ("F/P11.BRP");
    make ("F/notes.txt");

    // Three files.
    auto three =
        gatherPresetFiles ({ root.getChildFile ("a.brp"), root.getChildFile ("b.ppx"), root.getChildFile ("c.preset") },
                           juce::File ("/elsewhere"), ItemWithMode);
    // The second argument is the preset folder; the path given matches none of the selected files,
    // so gathering is not stopped.
    EXPECT_EQ (three.items.size(), 3);
    EXPECT_EQ (three.items[0].mKind, ItemWithMode);
    EXPECT_EQ (three.items[2].mName, "c.preset");
    EXPECT_EQ (dragDescriptionFor (three.items.size()), "0 1 2");

    // A folder: its preset files in the tree's order, whatever the case of
    // their extension, the text file left out.
    auto inFolder = gatherPresetFiles ({ folder, root.getChildFile ("e.txt") }, juce::File ("/elsewhere"), 0);
    // The text file was also selected directly, beside the folder, and is left out there too.
    ASSERT_EQ (inFolder.items.size(), 3);
    // Numbers in names sort by value, so p9 comes before p10, and the capital P does not move P11
    // ahead.
    EXPECT_EQ (inFolder.items[0].mName, "p9.brp");
    EXPECT_EQ (inFolder.items[1].mName, "p10.brp");
    EXPECT_EQ (inFolder.items[2].mName, "P11.BRP");
    EXPECT_EQ (dragDescriptionFor (0), "");

    // The preset folder first: nothing gathered, the description stays.
    auto first = gatherPresetFiles ({ root, root.getChildFile ("a.brp") }, root, 0);
    // The flag tells this case from a selection that merely holds no preset files. The file
    // selected after the folder is not gathered either.
    EXPECT_TRUE (first.stopped);
    EXPECT_TRUE (first.items.isEmpty());
}

struct NamingCase
{
    const char* what;
    const char* deviceName;
    bool clash;
    // Each answer is a code and a new name. 1 replaces, 2 renames and 3 does nothing; 10 more
    // applies the choice to all later clashes, and 0 is a dismissed dialog, which acts like 3.
    std::vector<PresetPrompts::ReplaceAnswer> answers;
    const char* written; // file name written, "" for none
    // Only "do nothing for all" ends the queue; a single skip leaves the later records to run.
    bool endQueue;
    ClashAnswers after;
};

TEST_F (PresetFolderTest, FileNamingResolvesClashesWithoutLosingFiles)
{
    // Slashes, backslashes and tabs become underscores, and so does a leading dot: ".." turns into
    // "_." and with the extension into "_..brp". A name that is empty or only blanks falls back to
    // the preset number. A name typed in the dialog goes through the same rules, so "../up" gives
    // "_._up.brp".
    const NamingCase cases[] = {
        { "plain", "Crunch", false, {}, "Crunch.brp", false, {} },
        { "AC/DC", "AC/DC", false, {}, "AC_DC.brp", false, {} },
        { "..", "..", false, {}, "_..brp", false, {} },
        { "empty", "", false, {}, "Preset 8.brp", false, {} },
        { "blanks", "   ", false, {}, "Preset 8.brp", false, {} },
        { ".x", ".x", false, {}, "_x.brp", false, {} },
        { "back\\slash and tab", "a\\b\tc", false, {}, "a_b_c.brp", false, {} },
        { "replace", "Clash", true, { { 1, {} } }, "Clash.brp", false, {} },
        { "replace for all", "Clash", true, { { 11, {} } }, "Clash.brp", false, { false, true, false } },
        { "rename", "Clash", true, { { 2, "Fresh" } }, "Fresh.brp", false, {} },
        { "rename for all", "Clash", true, { { 12, "Fresh" } }, "Fresh.brp", false, { true, false, false } },
        { "rename to a name that exists asks again",
          "Clash",
          true,
          { { 2, "Taken" }, { 2, "Free" } },
          "Free.brp",
          false,
          {} },
        { "rename to an unsafe name", "Clash", true, { { 2, "../up" } }, "_._up.brp", false, {} },
        { "do nothing", "Clash", true, { { 3, {} } }, "", false, {} },
        { "do nothing for all", "Clash", true, { { 13, {} } }, "", true, { false, false, true } },
        { "dialog dismissed", "Clash", true, { { 0, {} } }, "", false, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case gets a folder numbered by its place in the table, so files of one case cannot
        // clash with another's.
        const auto folder = root.getChildFile (juce::String ("n") + juce::String ((int) (&c - cases)));
        folder.createDirectory();
        // Present in every case, so that renaming to "Taken" meets a second clash and uses up the
        // second answer.
        folder.getChildFile ("Taken.brp").create();
        if (c.clash)
            folder.getChildFile (juce::String (c.deviceName) + ".brp").replaceWithText ("old");

        rx310test::ScriptedPresetPrompts prompts;
        prompts.replace.assign (c.answers.begin(), c.answers.end());
        ClashAnswers answers;
        const auto choice = choosePresetFile (folder, c.deviceName, 8, answers, prompts);

        // Every scripted answer must be used and no further dialog asked for; cases without a
        // clash expect none.
        EXPECT_EQ (prompts.count ("replace"), (int) c.answers.size());
        if (juce::String (c.written).isEmpty())
            EXPECT_EQ (choice.file, juce::File());
        else
        {
            EXPECT_EQ (choice.file, folder.getChildFile (c.written));
            // Whatever the preset is called, the file has to lie directly in the chosen folder.
            EXPECT_EQ (choice.file.getParentDirectory(), folder);
        }
        EXPECT_EQ (choice.endQueue, c.endQueue);
        EXPECT_EQ (answers.renameAll, c.after.renameAll);
        EXPECT_EQ (answers.replaceAll, c.after.replaceAll);
        EXPECT_EQ (answers.skipAll, c.after.skipAll);
    }
}

TEST_F (PresetFolderTest, ApplyToAllAnswersHoldForLaterClashesWithoutADialog)
{
    make ("Clash.brp");
    rx310test::ScriptedPresetPrompts prompts;
    // The values are rename, replace and skip, in that order.
    ClashAnswers renameAll { true, false, false };
    const auto sibling = choosePresetFile (root, "Clash", 1, renameAll, prompts).file;
    EXPECT_EQ (sibling.getParentDirectory(), root);
    // Without a dialog there is no typed name, so a free one beginning with the old name is made
    // up and the existing file stays.
    EXPECT_FALSE (sibling.exists());
    EXPECT_TRUE (sibling.getFileName().startsWith ("Clash"));
    ClashAnswers skipAll { false, false, true };
    EXPECT_EQ (choosePresetFile (root, "Clash", 1, skipAll, prompts).file, juce::File());
    ClashAnswers replaceAll { false, true, false };
    EXPECT_EQ (choosePresetFile (root, "Clash", 1, replaceAll, prompts).file, root.getChildFile ("Clash.brp"));
    // Covers all three calls: an answer given for all must settle the clash without asking.
    EXPECT_EQ (prompts.count ("replace"), 0);
}
