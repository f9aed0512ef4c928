#include "managers/memory/MemoryPlanners.h"
#include "managers/memory/LocalCabinetSource.h"
#include "managers/memory/MemoryManagerFacts.h"
#include "ScriptedMemoryPrompts.h"

#include <gtest/gtest.h>

#include <vector>

using namespace memmgr;

namespace
{
// A cabinet table whose slots 0..used-1 hold "Cab<i>", then `next` as state.
std::vector<uint8_t> cabinetBytes (int slots, int used, uint8_t next = stateFree)
{
    std::vector<uint8_t> t ((size_t) slots * cabinetRecordBytes, 0);
    for (int i = 0; i < slots; ++i)
    {
        uint8_t* s = t.data() + (size_t) i * cabinetRecordBytes;
        s[0] = i < used ? stateUsed : (i == used ? next : stateFree);
        if (i < used)
        {
            const auto name = "Cab" + juce::String (i);
            memcpy (s + nameOffset, name.toRawUTF8(), (size_t) name.length());
        }
    }
    return t;
}

// Rows named as given, placeholder ("+") at the end if asked.
juce::Array<BrevionListItem> deviceRows (juce::StringArray names)
{
    juce::Array<BrevionListItem> out;
    for (int i = 0; i < names.size(); ++i)
    {
        BrevionListItem row;
        row.mSlot = i;
        row.mName = names[i];
        if (names[i] == "+")
        {
            row.mKind = ItemPlaceholder;
            row.mName = texts::dropUserFiles;
        }
        out.add (row);
    }
    return out;
}

juce::Array<BrevionListItem> files (juce::StringArray names)
{
    juce::Array<BrevionListItem> out;
    for (const auto& n : names)
    {
        BrevionListItem item;
        item.mFile = juce::File ("/impulses/" + n);
        item.mName = n;
        out.add (item);
    }
    return out;
}

juce::Array<BrevionListItem> slots (std::initializer_list<int> list)
{
    juce::Array<BrevionListItem> out;
    for (int s : list)
    {
        BrevionListItem row;
        row.mSlot = s;
        out.add (row);
    }
    return out;
}

// "kind:slot" per record, moves "move:from>to", writes "write:slot=name".
juce::String describe (const MemoryOperationQueue& q)
{
    juce::StringArray out;
    for (const auto& op : q)
    {
        switch (op.mKind)
        {
        case OpEraseSlot: out.add ("erase:" + juce::String (op.mDeviceSlot)); break;
        case OpMoveSlot: out.add ("move:" + juce::String (op.mSourceSlot) + ">" + juce::String (op.mDeviceSlot)); break;
        case OpWriteSlot: out.add ("write:" + juce::String (op.mDeviceSlot) + "=" + op.mName); break;
        case OpReplaceSlot:
            out.add ("replace:" + juce::String (op.mDeviceSlot) + "=" + op.mName
                     + (op.mState == OpEraseSent ? "" : "!state"));
            break;
        default: out.add ("?"); break;
        }
    }
    return out.joinIntoString (" ");
}
} // namespace

TEST (MemoryDeviceList, CabinetTablesFromSlotBytes)
{
    auto t = cabinetBytes (lumoCabinetSlots, 5);
    t[(size_t) 1 * cabinetRecordBytes + layoutOffset] = 8;
    t[(size_t) 2 * cabinetRecordBytes + layoutOffset] = 25;
    t[(size_t) 3 * cabinetRecordBytes + instrumentOffset] = 2;
    auto list = buildCabinetList (t.data(), lumoCabinetSlots);
    ASSERT_EQ (list.rows.size(), 6);
    EXPECT_EQ (list.numEntries, 5);
    EXPECT_EQ (list.firstFree, 5);
    EXPECT_EQ (emptySlotsText (list.numEmptySlots), "Empty slots : 27");
    EXPECT_EQ (list.rows[4].mName, "Cab4");
    EXPECT_EQ (list.rows[5].mKind, ItemPlaceholder);
    EXPECT_EQ (list.rows[5].mSlot, 5);
    EXPECT_EQ (list.rows[5].mName, texts::dropCabinets);
    EXPECT_EQ (list.rows[1].mColumn3, "ERR");
    EXPECT_EQ (list.rows[2].mColumn3, " -- ");
    EXPECT_EQ (list.rows[0].mColumn2, "Guitar");
    EXPECT_EQ (list.rows[3].mColumn2, "Bass");

    // Not received yet (the controller's reset state 8), and a full table.
    struct Case
    {
        int slots, used;
        uint8_t next;
        int rows, empty;
    } cases[] = { { lumoCabinetSlots, 0, 8, 0, 0 },
                  { rxCabinetSlots, 50, stateFree, 50, 0 },
                  { lumoCabinetSlots, 3, 8, 3, 0 } };
    for (const auto& c : cases)
    {
        auto table = cabinetBytes (c.slots, c.used, c.next);
        auto l = buildCabinetList (table.data(), c.slots);
        EXPECT_EQ (l.rows.size(), c.rows) << c.used;
        EXPECT_EQ (l.numEmptySlots, c.empty) << c.used;
        EXPECT_EQ (l.firstFree, -1) << c.used;
    }
}

TEST (MemoryDeviceList, UserBanksFromSlotBytes)
{
    std::vector<uint8_t> bank ((size_t) userBankBytes, 255);
    auto empty = buildUserList (bank.data(), lumoUserSlots);
    ASSERT_EQ (empty.rows.size(), 1);
    EXPECT_EQ (empty.rows[0].mSlot, 0);
    EXPECT_EQ (empty.numEmptySlots, 128);

    for (int i = 0; i < rxUserSlots; ++i)
    {
        bank[(size_t) i * userRecordBytes] = 1;
        // A name without its terminating zero still gives 58 characters.
        memset (bank.data() + (size_t) i * userRecordBytes + nameOffset, 'a', nameBytes);
    }
    auto full = buildUserList (bank.data(), rxUserSlots);
    EXPECT_EQ (full.rows.size(), 50);
    EXPECT_EQ (full.numEmptySlots, 0);
    EXPECT_EQ (full.rows[49].mKind, ItemNameOnly);
    EXPECT_EQ (full.rows[49].mName.length(), 58);
}

// The name a file goes in under: what the device cannot hold is dropped,
// never a blank standing for nothing, cut to the 57 characters an upload
// keeps; a clash takes one blank and a counter.
TEST (MemoryPlanners, SafeAndUniqueNames)
{
    const auto cyrillic = juce::String::fromUTF8 ("\xd0\x9a\xd0\xb0\xd0\xb1\xd0\xb8\xd0\xbd\xd0\xb5\xd1\x82");
    for (const auto& [name, safe] : std::initializer_list<std::pair<juce::String, juce::String>> {
             { "Crunch_01 (dark)", "Crunch 01 dark" },
             { cyrillic + " 1", "1" },
             { "Ab " + cyrillic, "Ab" },
             { juce::String::fromUTF8 ("Room\xc3\xa9"), "Room" },
             { cyrillic, "" },
             { "", "" },
             { juce::String::repeatedString ("ab", 30), juce::String::repeatedString ("ab", 30).substring (0, 57) } })
        EXPECT_EQ (getDeviceSafeName (name), safe) << name;
    EXPECT_EQ (makeUniqueName ("Kick", { "Kick" }), "Kick 1");
    EXPECT_EQ (makeUniqueName ("Kick", { "Kick", "Kick 1" }), "Kick 2");
    EXPECT_EQ (makeUniqueName (juce::String::repeatedString ("x", 58), { juce::String::repeatedString ("x", 57) }),
               juce::String::repeatedString ("x", 56) + "1");
    EXPECT_EQ (makeUniqueName ("Snare", { "Kick" }), "Snare");
    // A device name that ends in a blank reads without it.
    EXPECT_EQ (namesInUse (deviceRows ({ "Room ", "Kick" }), 1, 1), juce::StringArray ("Room"));
}

// A computer cabinet is in the device under the name it goes in under now,
// or under the one earlier versions gave it (a blank for each character the
// device cannot hold); another name is another cabinet.
TEST (MemoryPlanners, ListedCabinetsInTheDeviceUnderTheirNewOrEarlierName)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory);
    juce::Array<CabinetInfo> records;
    for (auto name : { "Crunch 01 (dark)", "Open (x)", "US Open 2x12", "Bright", "Lead" })
    {
        CabinetInfo info;
        info.name = name;
        info.packageFile = folder.getChildFile (juce::String (name) + ".qrl");
        records.add (info);
    }
    const auto rows = listedCabinetRows (records, { "Crunch 01  dark ", "Open  x ", "US Open 2x12", "Bright x" });
    juce::StringArray inDevice;
    for (const auto& row : rows)
        if (row.mInDevice != 0)
            inDevice.add (row.mName);
    EXPECT_EQ (inDevice.joinIntoString ("|"), "Crunch 01 (dark)|Open (x)|US Open 2x12");
}

TEST (MemoryPlanners, EraseInstallCleanupAndLaunch)
{
    EXPECT_EQ (describe (planErase (slots ({ 2, 5, 7 }))), "erase:2 erase:4 erase:5");

    const auto install = planInstall (juce::File ("/cabs/Big_Box.qrl"), 7, true);
    EXPECT_EQ (describe ({ install }), "write:7=Big Box");
    EXPECT_TRUE (planInstall (juce::File ("/u/Kick.wav"), 3, false).mName.isEmpty());
    EXPECT_TRUE (isCabinetPackage (juce::File ("/c/a.qrl")));
    EXPECT_TRUE (isCabinetPackage (juce::File ("/c/a.QRL")));
    EXPECT_FALSE (isCabinetPackage (juce::File ("/c/a.qrl.wav")));

    auto rows = deviceRows ({ "a", "b", "c", "Corrupted", "d", "e", "f", "g", "h", "Corrupted" });
    EXPECT_EQ (describe (planCorruptedCleanup (rows)), "erase:9 erase:3");

    auto tmp = juce::File::createTempFile ("launch");
    tmp.createDirectory();
    juce::Array<BrevionListItem> local;
    for (auto name : { "Alpha", "Beta", "Gamma" })
    {
        BrevionListItem row;
        row.mName = name;
        row.mFile = tmp.getChildFile (juce::String (name) + ".qrl");
        row.mFile.replaceWithText ("x");
        local.add (row);
    }
    auto device = deviceRows ({ "Alpha", "X", "Y", "+" });
    device.getReference (3).mKind = ItemPlaceholder;
    EXPECT_EQ (describe (planLaunch (1, device, local, 3, true).records), "write:1=Beta write:2=Gamma");
    EXPECT_EQ (describe (planLaunch (3, device, local, 3, true).records),
               "erase:0 erase:0 erase:0 erase:0 write:0=Alpha write:1=Beta write:2=Gamma");
    EXPECT_TRUE (planLaunch (1, device, local, 0, true).records.isEmpty());

    // Mode 3 without the complete set erases nothing and says why.
    local.getReference (1).mFile.deleteFile();
    auto guarded = planLaunch (3, device, local, 3, true);
    EXPECT_TRUE (guarded.records.isEmpty());
    EXPECT_TRUE (guarded.refusal.contains ("Nothing was erased"));
    EXPECT_TRUE (planLaunch (3, device, local, 0, true).records.isEmpty());
    // Mode 1 writes what is there, never beyond the first free slot.
    EXPECT_EQ (describe (planLaunch (1, deviceRows ({ "+" }), local, 3, true).records), "write:0=Alpha write:1=Gamma");
    // The set's cabinets that neither the device nor this computer has are named:
    // here Beta's file, and with nothing listed every one the device lacks.
    EXPECT_EQ (planLaunch (1, device, local, 3, true).missing.joinIntoString (","), "Beta");
    EXPECT_EQ (planLaunch (1, device, factorySetRows ({}, { "Alpha", "Beta", "Gamma" }), 3, false)
                   .missing.joinIntoString (","),
               "Beta,Gamma");
    tmp.deleteRecursively();
}

TEST (MemoryDropPlanner, RoomReplaceInsertAndMoves)
{
    rx310test::ScriptedMemoryPrompts prompts;
    const int cap = 32;
    juce::StringArray names;
    for (int i = 0; i < cap; ++i)
        names.add ("n" + juce::String (i));
    auto full = deviceRows (names);
    auto three = files ({ "a.wav", "b.wav", "c.wav" });

    // Replace of three items: refused two rows from the end, asked three rows from it.
    auto refused = planMemoryDrop ({ cap - 2, false, false }, three, full, 0, cap, false, prompts);
    EXPECT_TRUE (refused.discarded);
    ASSERT_EQ (prompts.count ("refusal"), 1);
    EXPECT_EQ (prompts.shown.back().message, texts::noRoomUser);
    prompts.yesNo = { false };
    EXPECT_TRUE (planMemoryDrop ({ cap - 3, false, false }, three, full, 0, cap, false, prompts).discarded);
    EXPECT_EQ (prompts.shown.back().title, texts::replaceTitle);
    EXPECT_EQ (prompts.shown.back().message, texts::replaceQuestion (3, false));

    // Insert beyond the free slots, though the capacity would allow it.
    auto rows10 = deviceRows ({ "a0", "a1", "a2", "a3", "a4", "a5", "a6", "a7", "+" });
    EXPECT_TRUE (planMemoryDrop ({ 2, false, true }, three, rows10, 2, cap, true, prompts).discarded);
    EXPECT_EQ (prompts.shown.back().message, texts::noRoomCabinets);

    // Rows 4-6 replaced; and a replace running into the placeholder.
    prompts.yesNo = { true, true };
    EXPECT_EQ (describe (planMemoryDrop ({ 4, false, false }, three, rows10, 1, cap, false, prompts).records),
               "erase:4 erase:4 erase:4 replace:4=a replace:5=b replace:6=c");
    EXPECT_EQ (describe (planMemoryDrop ({ 7, false, false }, three, rows10, 1, cap, false, prompts).records),
               "erase:7 replace:7=a replace:8=b replace:9=c");
    EXPECT_EQ (
        describe (planMemoryDrop ({ 2, false, true }, files ({ "x y.wav" }), rows10, 5, cap, false, prompts).records),
        "write:2=x y");

    // Moves.
    EXPECT_EQ (describe (planMemoryDrop ({ 8, true, true }, slots ({ 2, 3 }), rows10, 1, cap, false, prompts).records),
               "move:2>7 move:2>7");
    EXPECT_EQ (describe (planMemoryDrop ({ 2, true, true }, slots ({ 8, 9 }), rows10, 1, cap, false, prompts).records),
               "move:8>2 move:9>3");
    // Onto a row, after a question: the entries take that row's place.
    prompts.yesNo = { true, true };
    EXPECT_EQ (describe (planMemoryDrop ({ 6, true, false }, slots ({ 2, 3 }), rows10, 1, cap, true, prompts).records),
               "move:2>6 move:2>6");
    EXPECT_EQ (prompts.shown.back().message, texts::moveQuestion (2, 6, true));
    EXPECT_EQ (describe (planMemoryDrop ({ 1, true, false }, slots ({ 5 }), rows10, 1, cap, false, prompts).records),
               "move:5>1");

    // No target row: discarded without a word.
    const auto before = prompts.shown.size();
    EXPECT_TRUE (planMemoryDrop ({ -1, false, true }, three, rows10, 5, cap, false, prompts).discarded);
    EXPECT_EQ (prompts.shown.size(), before);
}

TEST (MemoryDropPlanner, NameClashes)
{
    using Answer = MemoryPrompts::RenameAnswer;
    // " Bell" and "Old  Amp" as earlier builds stored "_Bell" and "Old_ Amp".
    auto device = deviceRows ({ "Kick", "Snare", "Big Box", " Bell", "Old  Amp", "+" });
    struct Case
    {
        const char* what;
        std::vector<const char*> dropped; // UTF-8
        bool cabinets;
        std::vector<Answer> answers;
        const char* expected; // "" for discarded
        int dialogs;
        int unheldDialogs = 0; // names the device would hold as blanks
        const char* notWritten = "";
    } cases[] = {
        { "cabinet clash after the safe filter", { "Big_Box.qrl" }, true, {}, "", 0 },
        { "cabinet clash with a run of blanks", { "Old Amp.qrl" }, true, {}, "", 0 },
        { "clash with a blank before", { "Bell.wav" }, false, { { 0, "Bell B" } }, "write:3=Bell B", 1 },
        { "rename one", { "Kick.wav", "Hat.wav" }, false, { { 0, "Kick2" } }, "write:3=Kick2 write:4=Hat", 1 },
        { "rename all", { "Kick.wav", "Snare.wav" }, false, { { 1, "Kick B" } }, "write:3=Kick B write:4=Snare 1", 1 },
        { "skip all", { "Kick.wav", "Snare.wav", "Hat.wav" }, false, { { 3, "" } }, "write:3=Hat", 1 },
        { "dismissed", { "Kick.wav" }, false, {}, "", 1 },
        // The second of two equal safe names clashes with the first, even
        // after an earlier clash in the same drop.
        { "equal safe names",
          { "Kick.wav", "Tom_1.wav", "Tom 1.aif" },
          false,
          { { 0, "K" }, { 2, "" } },
          "write:3=K write:4=Tom 1",
          2 },
        // Nothing of the name held: always asked, whatever was answered for
        // the clashes; no name leaves the file out and says so.
        { "nothing held, named",
          { "Комната.wav", "Hat.wav" },
          false,
          { { 0, "Den" } },
          "write:3=Den write:4=Hat",
          0,
          1 },
        { "nothing held, no name",
          { "Комната.wav", "Hat.wav" },
          false,
          { { 2, "" } },
          "write:3=Hat",
          0,
          1,
          "Комната.wav" },
        { "nothing held after skip all",
          { "Kick.wav", "Комната.wav", "Snare.wav" },
          false,
          { { 3, "" }, { 0, "Den" } },
          "write:3=Den",
          1,
          1 },
        { "blanks only after the safe filter", { "(  ).wav" }, false, { { 2, "" } }, "", 0, 1, "(  ).wav" },
        // A cabinet goes in under the name its package carries: nothing to ask.
        { "a cabinet of nothing held", { "Кабинет.qrl" }, true, {}, "write:3=", 0, 0 },
    };
    for (const auto& c : cases)
    {
        rx310test::ScriptedMemoryPrompts prompts;
        prompts.rename.assign (c.answers.begin(), c.answers.end());
        juce::StringArray dropped;
        for (const auto* name : c.dropped)
            dropped.add (juce::String::fromUTF8 (name));
        auto plan = planMemoryDrop ({ 3, false, true }, files (dropped), device, 10, 128, c.cabinets, prompts);
        EXPECT_EQ (describe (plan.records), c.expected) << c.what;
        EXPECT_EQ (plan.discarded, juce::String (c.expected).isEmpty()) << c.what;
        EXPECT_EQ (prompts.count ("rename all"), c.dialogs) << c.what;
        EXPECT_EQ (prompts.count ("rename unheld"), c.unheldDialogs) << c.what;
        EXPECT_EQ (plan.notWritten.joinIntoString (","), juce::String::fromUTF8 (c.notWritten)) << c.what;
        if (c.cabinets && plan.discarded)
        {
            EXPECT_EQ (prompts.shown.back().message, texts::cabinetInDevice);
        }
    }
}

TEST (MemoryPlanners, LaterWritesMoveUpAfterAFailedOne)
{
    MemoryOperationQueue q;
    for (int k : { OpEraseSlot, OpWriteSlot, OpWriteSlot, OpReplaceSlot })
    {
        MemoryOperation op;
        op.mKind = k;
        op.mDeviceSlot = 4 + q.size();
        q.add (op);
    }
    moveLaterWritesUp (q, 0); // an erase moves nothing
    moveLaterWritesUp (q, 1);
    EXPECT_EQ (q[1].mDeviceSlot, 5);
    EXPECT_EQ (q[2].mDeviceSlot, 5);
    EXPECT_EQ (q[3].mDeviceSlot, 6);
}

// What a table holds after a queue, as the device packs it: an erasure
// closes its gap, a write inserts at its slot.
juce::StringArray afterQueue (juce::StringArray entries, const MemoryOperationQueue& q)
{
    for (const auto& op : q)
    {
        if (op.mKind == OpEraseSlot)
            entries.remove (op.mDeviceSlot);
        else if (op.mKind == OpWriteSlot || op.mKind == OpReplaceSlot)
            entries.insert (op.mDeviceSlot, op.mName);
    }
    return entries;
}

// Files that no longer read leave a replacement before anything is erased:
// each one's entry stays where it was and the other files take theirs.
TEST (MemoryPlanners, AReplacementLeavesOutFilesThatDoNotRead)
{
    rx310test::ScriptedMemoryPrompts prompts;
    const auto rows = deviceRows ({ "a0", "a1", "a2", "a3", "a4", "a5", "a6", "a7", "+" });
    const juce::StringArray entries { "a0", "a1", "a2", "a3", "a4", "a5", "a6", "a7" };
    struct Case
    {
        int row;
        juce::StringArray unreadable;
        const char* after;
        int kept;
    } cases[] = {
        { 4, {}, "a0 a1 a2 a3 x y z a7", 0 },
        { 4, { "y.wav" }, "a0 a1 a2 a3 x a5 z a7", 1 },
        { 4, { "x.wav" }, "a0 a1 a2 a3 a4 y z a7", 1 },
        { 4, { "x.wav", "z.wav" }, "a0 a1 a2 a3 a4 y a6 a7", 2 },
        { 4, { "x.wav", "y.wav", "z.wav" }, "a0 a1 a2 a3 a4 a5 a6 a7", 3 },
        // Past the last entry the writes have no erasure: they close up.
        { 7, { "y.wav" }, "a0 a1 a2 a3 a4 a5 a6 x z", 0 },
        { 7, { "x.wav" }, "a0 a1 a2 a3 a4 a5 a6 a7 y z", 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.unreadable.joinIntoString (",") + " at " + juce::String (c.row));
        prompts.yesNo = { true };
        auto q =
            planMemoryDrop ({ c.row, false, false }, files ({ "x.wav", "y.wav", "z.wav" }), rows, 1, 32, false, prompts)
                .records;
        const auto out = leaveOutUnreadable (q, [&] (const MemoryOperation& w)
                                             { return ! c.unreadable.contains (w.mSourceFile.getFileName()); });
        EXPECT_EQ (out.files, c.unreadable);
        EXPECT_EQ (out.keptEntries, c.kept);
        EXPECT_EQ (afterQueue (entries, q).joinIntoString (" "), c.after) << describe (q);
    }

    // Writes into free slots, erasing nothing first: each is read at its turn.
    prompts.yesNo = { true };
    auto inserts = planMemoryDrop ({ 2, false, true }, files ({ "x.wav" }), rows, 1, 32, false, prompts).records;
    EXPECT_TRUE (leaveOutUnreadable (inserts, [] (const MemoryOperation&) { return false; }).files.isEmpty());
    EXPECT_EQ (describe (inserts), "write:2=x");
}

// The factory install's message names every cabinet of a short list, and the
// first few of a long one, so the message window shows it whole.
TEST (MemoryPlanners, FactoryCabinetListsFitTheMessage)
{
    juce::StringArray fifty;
    for (int i = 1; i <= 50; ++i)
        fifty.add ("Cab " + juce::String (i));
    EXPECT_EQ (texts::factoryCabinetsMissing ({ "Blue 2x12", "Gone 1x10" }),
               "These factory cabinets are not on this computer: Blue 2x12, Gone 1x10");
    EXPECT_EQ (texts::factoryCabinetsNotInstalled (juce::StringArray (fifty.begin(), 9)),
               "These factory cabinets were not installed: Cab 1, Cab 2, Cab 3, Cab 4, Cab 5, Cab 6, Cab 7, Cab 8, "
               "Cab 9");
    EXPECT_EQ (texts::factoryCabinetsMissing (fifty), "These factory cabinets are not on this computer: Cab 1, Cab 2, "
                                                      "Cab 3, Cab 4, Cab 5, Cab 6, Cab 7, Cab 8 and 42 more");
}
