/*
 * Turns table bytes, list selections, drops and launch requests into queues of slot operations,
 * and composes the texts that ask about them or report what was left out. Nothing here talks to
 * the device: each planner builds records from the rows it is given, and the caller runs them. The
 * planners share one slot model, in which an erasure moves every later entry up by one, so a
 * record's slot is the one valid when its turn comes, and records must run in queue order.
 * Changing a queue afterwards means renumbering what follows, which the last two functions do.
 */
#include "managers/memory/MemoryPlanners.h"

#include "base/BrevionTables.h"
#include "base/FileKinds.h"
#include "devicelink/USBThreadR.h"
#include "dialogs/DeviceSafeNames.h"
#include "managers/memory/MemoryManagerFacts.h"
#include "managers/memory/MemoryPrompts.h"
#include "model/HeldNames.h"

namespace memmgr
{
namespace
{
MemoryOperation record (int kind, int deviceSlot, int state = OpPending)
{
    MemoryOperation op;
    op.mKind = kind;
    op.mDeviceSlot = deviceSlot;
    op.mState = state;
    return op;
}

// The erasure of a row, sent to deviceSlot (where the erasures before it
// have moved the row); it keeps the row's place and name for what it names.
MemoryOperation erasureOf (const BrevionListItem& row, int deviceSlot)
{
    auto op = record (OpEraseSlot, deviceSlot);
    op.mSourceSlot = row.mSlot;
    op.mName = row.mName;
    return op;
}

BrevionListItem placeholder (const char* text, int slot)
{
    BrevionListItem row;
    row.mKind = ItemPlaceholder;
    row.mName = text;
    row.mSlot = slot;
    return row;
}

juce::String slotName (const uint8_t* slot)
{
    return devicetext::fromLatin1 (slot + nameOffset, nameBytes);
}

// Erasures and moves are not writes. Slot renumbering and the pairing of files with erasures both
// depend on this distinction.
bool isWrite (const MemoryOperation& op)
{
    return op.mKind == OpWriteSlot || op.mKind == OpReplaceSlot;
}
} // namespace

juce::String texts::replaceQuestion (int n, bool cabinets)
{
    return cabinets ? "This operation will replace " + juce::String (n)
                          + " Kestrune cabinet(s) on your Brevion device. The replaced cabinets will remain "
                            "available on your hard drive and online. Do you want to proceed?"
                    : "This operation will replace " + juce::String (n)
                          + " user file(s) on your Brevion device. Do you want to proceed?";
}

// Slots count from 0 in the plans and from 1 in the text, so slot 4 is shown as 5.
juce::String texts::moveQuestion (int n, int slot, bool cabinets)
{
    return "This operation will move " + juce::String (n) + (cabinets ? " Kestrune cabinet(s)" : " user file(s)")
           + " to slot " + juce::String (slot + 1) + " on your Brevion device. Do you want to proceed?";
}

namespace
{
// A list the message window shows whole: a long one names its first few.
juce::String cabinetList (const juce::StringArray& names)
{
    constexpr int named = 8;
    // Nine names are still shown in full, because cutting there would only replace the last one
    // with "and 1 more". Ten names give the first eight "and 2 more".
    if (names.size() <= named + 1)
        return names.joinIntoString (", ");
    return juce::StringArray (names.begin(), named).joinIntoString (", ") + " and "
           + juce::String (names.size() - named) + " more";
}
} // namespace

juce::String texts::factoryCabinetsMissing (const juce::StringArray& names)
{
    return "These factory cabinets are not on this computer: " + cabinetList (names);
}

juce::String texts::factoryCabinetsNotInstalled (const juce::StringArray& names)
{
    return "These factory cabinets were not installed: " + cabinetList (names);
}

juce::String texts::notWritten (const juce::StringArray& fileNames)
{
    return "These files were not written into your Brevion device:\n" + fileNames.joinIntoString ("\n");
}

juce::String texts::eraseQuestion (int n, bool cabinets)
{
    return cabinets ? "This operation will erase " + juce::String (n)
                          + " Kestrune cabinet(s) from your Brevion device. The erased cabinets will remain "
                            "available on your hard drive and online. Do you want to proceed?"
                    : "This operation will erase " + juce::String (n)
                          + " user file(s) from your Brevion device. Do you want to proceed?";
}

juce::String getDeviceSafeName (const juce::String& name)
{
    return heldnames::readableName (name, heldnames::memoryCharacters, deviceNameLength);
}

juce::String makeUniqueName (const juce::String& name, const juce::StringArray& namesInUse, int maximumLength)
{
    // The rename windows number a clash the same way: one rule for both.
    return devicenames::makeUniqueDeviceName (name, maximumLength, namesInUse);
}

// Returns an empty string when the answer's result is not 0. The drop planner takes that as a file
// not to write.
juce::String askNameOfUnheld (const juce::File& file, const juce::StringArray& namesInUse, MemoryPrompts& prompts)
{
    // Blanks would name nothing in the question: the file's own name does.
    const auto answer =
        prompts.askRename (file.getFileNameWithoutExtension(), namesInUse, MemoryPrompts::RenameCase::nothingHeld);
    return answer.result == 0 ? answer.newName : juce::String();
}

// Reads the table as a run of used slots from the start: rows are collected until the first slot
// that is not in use, and nothing beyond it is looked at. The table must hold at least slots
// records of cabinetRecordBytes each.
DeviceListContents buildCabinetList (const uint8_t* table, int slots)
{
    DeviceListContents list;
    for (int d = 0; d < slots; ++d)
    {
        const uint8_t* slot = table + (size_t) d * cabinetRecordBytes;
        // A state byte above stateUsed ends the list without a placeholder row, and the empty-slot
        // count and first free slot keep their initial values.
        if (slot[0] > stateUsed)
            break;
        if (slot[0] == stateFree)
        {
            list.rows.add (placeholder (texts::dropCabinets, d));
            // Everything from the first free slot on counts as empty: with 10 slots and the first
            // free one at 7, that makes 3.
            list.numEmptySlots = slots - d;
            list.firstFree = d;
            break;
        }
        BrevionListItem row;
        row.mKind = ItemDetailed;
        row.mName = slotName (slot);
        row.mSlot = d;
        row.mColumn2 = slot[instrumentOffset] == 0 ? texts::guitar : texts::bass;
        row.mColumn3 = getSpeakerLayoutName (slot[layoutOffset]);
        list.rows.add (row);
        ++list.numEntries;
    }
    return list;
}

// Works like the cabinet list, but two state values mean free and any other value is listed as an
// entry. A full bank gets no placeholder row.
DeviceListContents buildUserList (const uint8_t* bank, int slots)
{
    DeviceListContents list;
    for (int i = 0; i < slots; ++i)
    {
        const uint8_t* slot = bank + (size_t) i * userRecordBytes;
        if (slot[0] == stateFree || slot[0] == userFreeAlt)
        {
            list.rows.add (placeholder (texts::dropUserFiles, i));
            list.numEmptySlots = slots - i;
            list.firstFree = i;
            break;
        }
        BrevionListItem row;
        row.mKind = ItemNameOnly;
        row.mName = slotName (slot);
        row.mSlot = i;
        list.rows.add (row);
        ++list.numEntries;
    }
    return list;
}

juce::String emptySlotsText (int numEmptySlots)
{
    return texts::emptySlots + juce::String (numEmptySlots);
}

// Each erasure shifts the later entries up, so a row's slot is lowered by the number of erasures
// queued before it: rows 2, 5 and 7 are erased at 2, 4 and 5. This needs the selection in
// ascending slot order. Placeholders are skipped without being counted.
MemoryOperationQueue planErase (const juce::Array<BrevionListItem>& selectedRows)
{
    MemoryOperationQueue out;
    int i = 0;
    for (const auto& row : selectedRows)
        if (row.mKind != ItemPlaceholder)
            out.add (erasureOf (row, row.mSlot - i++));
    return out;
}

bool isCabinetPackage (const juce::File& file)
{
    return filekinds::isQrlFile (file);
}

// The slot is taken as given, so the caller must have found a free one first. Only a cabinet gets
// its name here; a user file's record leaves mName as it was created.
MemoryOperation planInstall (const juce::File& file, int firstFree, bool cabinets)
{
    auto op = record (OpWriteSlot, firstFree);
    op.mSourceFile = file;
    if (cabinets)
        op.mName = getDeviceSafeName (file.getFileNameWithoutExtension());
    return op;
}

MemoryOperationQueue planCorruptedCleanup (const juce::Array<BrevionListItem>& deviceRows)
{
    MemoryOperationQueue out;
    // Runs from the last row to the first, so an erasure moves only rows already dealt with and
    // each index is still the right slot when its record runs.
    for (int k = deviceRows.size(); --k >= 0;)
        if (deviceRows.getReference (k).mName == texts::corrupted)
            out.add (record (OpEraseSlot, k));
    return out;
}

// Mode 1 adds the cabinets the device lacks and skips those without a file, listing them in
// missing. Mode 3 replaces the whole table and is all or nothing. Any other mode gives an empty
// plan.
LaunchPlan planLaunch (int launchMode, const juce::Array<BrevionListItem>& deviceRows,
                       const juce::Array<BrevionListItem>& localRows, int numCabinets, bool checkFilesExist)
{
    LaunchPlan plan;
    if (launchMode != 1 && launchMode != 3)
        return plan;

    MemoryOperationQueue writes;
    int used = 0, missing = 0;
    for (const auto& row : deviceRows)
        used += row.mKind != ItemPlaceholder ? 1 : 0;
    // Mode 3 empties the table first; a write never lands beyond the entries
    // the device will hold by then.
    const int base = launchMode == 3 ? 0 : used;
    for (int i = 0; i < numCabinets; ++i)
    {
        const auto row = localRows[i];
        // A cabinet of the set with no file on this computer is known by its name.
        const auto safe =
            getDeviceSafeName (row.mFile == juce::File() ? row.mName : row.mFile.getFileNameWithoutExtension());
        if (launchMode == 1)
        {
            bool inDevice = false;
            for (const auto& d : deviceRows)
                inDevice = inDevice || d.mName == safe;
            if (inDevice)
                continue;
        }
        if (row.mFile == juce::File() || (checkFilesExist && ! row.mFile.existsAsFile()))
        {
            ++missing;
            plan.missing.add (row.mName);
            continue;
        }
        // A cabinet goes to its place in the set, or to the end of the entries if that comes
        // sooner. In mode 1, with one entry on the device and the first write being cabinet 3,
        // min(3, 1 + 0) puts it in slot 1.
        auto op = record (OpWriteSlot, juce::jmin (i, base + writes.size()));
        op.mSourceSlot = i;
        op.mSourceFile = row.mFile;
        op.mName = safe;
        writes.add (op);
    }

    if (launchMode == 3)
    {
        // Checked before any erasure is added, so a refused plan has no records and the device
        // keeps its table. An empty set is refused too, as it would only erase.
        if (numCabinets <= 0 || missing > 0)
        {
            plan.refusal = "The factory cabinets were not installed: " + juce::String (missing) + " of "
                           + juce::String (numCabinets)
                           + " cabinet files are missing on this computer. Nothing was erased.";
            return plan;
        }
        for (int k = 0; k < deviceRows.size(); ++k)
            plan.records.add (erasureOf (deviceRows.getReference (k), deviceRows.getReference (k).mSlot - k));
    }
    // The writes follow the erasures because in mode 3 their slots were counted from an emptied
    // table.
    plan.records.addArray (writes);
    return plan;
}

// The freed range is given in row indexes: from 2 with a count of 3, rows 2, 3 and 4 are left out.
// A count of 0 leaves out none.
juce::StringArray namesInUse (const juce::Array<BrevionListItem>& deviceRows, int freedFrom, int freedCount)
{
    juce::StringArray names;
    for (int k = 0; k < deviceRows.size(); ++k)
        if (k < freedFrom || k >= freedFrom + freedCount)
            names.add (deviceRows.getReference (k).mName.trimEnd());
    return names;
}

juce::String leftOutMessage (const MemoryDropPlan& plan)
{
    juce::StringArray parts;
    if (! plan.notRead.isEmpty())
        parts.add (texts::notWritten (plan.notRead) + "\nThey could not be read on this computer.");
    if (! plan.notWritten.isEmpty())
        parts.add (texts::notWritten (plan.notWritten));
    // Kept entries are mentioned only beside files named above. When the user merely skipped
    // files, both lists are empty and so is the message.
    if (! parts.isEmpty() && ! plan.keptEntries.isEmpty())
        parts.add ("Nothing was erased for them: the entries they were to replace are kept: "
                   + plan.keptEntries.joinIntoString (", "));
    return parts.joinIntoString ("\n");
}

// Questions are asked while planning, so a refusal or a dismissed question leaves nothing to undo
// on the device. A discarded plan can still carry files and kept entries for the message about
// what was left out.
MemoryDropPlan planMemoryDrop (const MemoryDrop& drop, const juce::Array<BrevionListItem>& items,
                               const juce::Array<BrevionListItem>& deviceRows, int numEmptySlots, int capacity,
                               bool cabinets, MemoryPrompts& prompts,
                               const std::function<bool (const juce::File&)>& reads)
{
    MemoryDropPlan plan;
    const int r = drop.row;
    // Without a target row the plan would address slot -1.
    if (r < 0 || items.isEmpty())
    {
        plan.discarded = true;
        return plan;
    }

    if (drop.fromSelf)
    {
        const int f = items.getReference (0).mSlot;
        // Onto a row (not between two): the entries take that row's place, which
        // a drop between that row and the next gives when moving down.
        int before = r;
        if (! drop.insertMode)
        {
            if (! prompts.askYesNo (texts::moveTitle, texts::moveQuestion (items.size(), r, cabinets)))
            {
                plan.discarded = true;
                return plan;
            }
            before = r > f ? r + 1 : r;
        }
        plan.dragged = items;
        for (int i = 0; i < items.size(); ++i)
        {
            // Moving down, each entry leaves its place and the next one slides into it, so rows 1
            // and 2 dropped before 5 become 1 to 4, twice. Moving up, sources stay put and targets
            // advance: rows 4 and 5 dropped before 1 become 4 to 1, then 5 to 2.
            auto op = record (OpMoveSlot, before > f ? before - 1 : before + i);
            op.mSourceSlot = before > f ? items.getReference (i).mSlot - i : items.getReference (i).mSlot;
            plan.records.add (op);
        }
        return plan;
    }

    const int n = items.size();
    // An insertion needs that many empty slots, while a replacement needs room from the target row
    // to the end: with a capacity of 10, three files dropped on row 8 are refused. This comes
    // before the replace question, so the user never confirms a drop that cannot fit.
    const bool refused = drop.insertMode ? (n > capacity || n > numEmptySlots) : (n > capacity || n > capacity - r);
    if (refused)
    {
        prompts.refuse (texts::warningTitle, cabinets ? texts::noRoomCabinets : texts::noRoomUser);
        plan.discarded = true;
        return plan;
    }
    if (! drop.insertMode && ! prompts.askYesNo (texts::replaceTitle, texts::replaceQuestion (n, cabinets)))
    {
        plan.discarded = true;
        return plan;
    }

    if (! drop.insertMode)
    {
        plan.freedFrom = r;
        plan.freedCount = n;
    }
    // Names of the rows to be replaced do not count as in use, so a file can take the place of an
    // entry with the same name.
    auto inUse = namesInUse (deviceRows, plan.freedFrom, plan.freedCount);
    bool renameAll = false, skipAll = false;
    juce::StringArray targets;
    for (const auto& item : items)
    {
        const auto base = item.mFile.getFileNameWithoutExtension();
        auto target = getDeviceSafeName (base);
        // A name is asked for only for a file that reads.
        const bool asks = ! cabinets && (heldnames::namesNothing (target) || inUse.contains (target));
        // Without a reads function no file is tested here.
        if (asks && reads && ! reads (item.mFile))
        {
            plan.notRead.add (item.mFile.getFileName());
            continue;
        }
        if (! cabinets && heldnames::namesNothing (target))
        {
            // Asked before anything of the plan is erased.
            target = askNameOfUnheld (item.mFile, inUse, prompts);
            if (target.isEmpty())
            {
                plan.notWritten.add (item.mFile.getFileName());
                continue;
            }
        }
        else if (cabinets && heldnames::isNameIn (target, inUse))
        {
            prompts.refuse (texts::warningTitle, texts::cabinetInDevice);
            // One clashing cabinet discards the whole drop, including the items already accepted.
            // Clashing user files are settled one by one below.
            plan = {};
            plan.discarded = true;
            return plan;
        }
        bool skipped = false;
        // A name just typed for a file whose own name held nothing passes through here too, so it
        // can still lead to the rename question.
        if (heldnames::isNameIn (target, inUse))
        {
            // Outcome 0 renames this file, 1 renames it and numbers later clashes without asking,
            // and 3 skips it and later clashes. The initial 2 skips this file alone, and is what
            // remains once skipAll is set.
            int outcome = 2;
            if (renameAll)
            {
                target = makeUniqueName (base, inUse);
                outcome = 0;
            }
            else if (! skipAll)
            {
                const auto answer = prompts.askRename (base, inUse, MemoryPrompts::RenameCase::inUseForAll);
                outcome = answer.result;
                if (outcome == 0 || outcome == 1)
                    target = answer.newName;
            }
            renameAll = renameAll || outcome == 1;
            skipAll = skipAll || outcome == 3;
            // A dismissed dialog writes nothing either.
            skipped = outcome != 0 && outcome != 1;
        }
        if (skipped)
            continue;
        // Every name the drop writes joins the names in use, so two items
        // never land under one name.
        inUse.add (target);
        auto kept = item;
        kept.mSpare2 = target;
        plan.dragged.add (kept);
        targets.add (target);
    }

    // A replacement erases only for the files that stay: the entries the
    // others were to replace are kept.
    const int left = plan.dragged.size();
    // The files that stay close ranks from the target row, so the rows spared are the last ones of
    // the range. With three files dropped on row 2 and one left out, rows 2 and 3 are replaced and
    // row 4 is kept, shown as 5.
    if (! drop.insertMode)
        for (int i = left; i < items.size(); ++i)
            if (r + i < deviceRows.size() && deviceRows.getReference (r + i).mKind != ItemPlaceholder)
                plan.keptEntries.add (juce::String (r + i + 1) + " (" + deviceRows.getReference (r + i).mName.trimEnd()
                                      + ")");
    if (plan.dragged.isEmpty())
    {
        plan.discarded = true;
        return plan;
    }

    // Each erasure keeps what it empties, so a replacement that fails can name it.
    if (! drop.insertMode)
        for (int i = 0; i < left; ++i)
            if (r + i < deviceRows.size() && deviceRows.getReference (r + i).mKind != ItemPlaceholder)
                plan.records.add (erasureOf (deviceRows.getReference (r + i), r));
    // All erasures go to the target row, since the next entry moves into it each time. Two files
    // replacing rows 2 and 3 give erase 2, erase 2, replace 2, replace 3. The replacements start
    // as OpEraseSent because their erasures are separate records ahead of them.
    for (int i = 0; i < left; ++i)
    {
        auto op = drop.insertMode ? record (OpWriteSlot, r + i) : record (OpReplaceSlot, r + i, OpEraseSent);
        op.mSourceFile = plan.dragged.getReference (i).mFile;
        op.mName = targets[i];
        plan.records.add (op);
    }
    return plan;
}

// Closes the gap a write that did not happen would leave: if writes to 3, 4 and 5 lose the first,
// the others go to 3 and 4. The failed record itself stays in the queue.
void moveLaterWritesUp (MemoryOperationQueue& queue, int failed)
{
    if (! isWrite (queue[failed]))
        return;
    for (int k = failed + 1; k < queue.size(); ++k)
        if (isWrite (queue.getReference (k)))
            queue.getReference (k).mDeviceSlot = juce::jmax (0, queue.getReference (k).mDeviceSlot - 1);
}

// Tries every file before the queue starts, so that no entry is erased for a replacement that
// cannot be read. A queue with no erasure ahead of its first write is returned unchanged, and its
// files are not tried.
UnreadableLeftOut leaveOutUnreadable (MemoryOperationQueue& queue, const std::function<bool (MemoryOperation&)>& reads)
{
    UnreadableLeftOut out;
    // The k-th replacement writes where the k-th erasure made room.
    juce::Array<int> erasures;
    for (int i = 0; i < queue.size(); ++i)
        if (queue.getReference (i).mKind == OpEraseSlot)
            erasures.add (i);
    bool erasesFirst = false;
    for (const auto& op : queue)
    {
        if (isWrite (op))
            break;
        erasesFirst = erasesFirst || op.mKind == OpEraseSlot;
    }
    if (! erasesFirst)
        return out;

    // Records are only marked in the loop, because the erasure list holds indexes into the queue
    // that a removal would shift.
    std::vector<bool> leaves ((size_t) queue.size(), false);
    int write = 0, replacement = 0;
    for (int i = 0; i < queue.size(); ++i)
    {
        auto& op = queue.getReference (i);
        if (! isWrite (op))
            continue;
        // Counts every write, left out or not, so writesOut refers to positions among the writes
        // of the original queue.
        const int ordinal = write++;
        int paired = -1;
        if (op.mKind == OpReplaceSlot && replacement < erasures.size())
            paired = erasures[replacement];
        // Advances for readable files as well, otherwise later replacements would be paired with
        // the wrong erasure.
        replacement += op.mKind == OpReplaceSlot ? 1 : 0;
        if (reads (op))
            continue;
        leaves[(size_t) i] = true;
        out.files.add (op.mSourceFile.getFileName());
        out.writesOut.add (ordinal);
        if (paired >= 0)
        {
            // Its entry stays: the later erasures of entries after it find
            // theirs one place further on, and the later writes land around it.
            leaves[(size_t) paired] = true;
            ++out.keptEntries;
            // Take rows 2, 3 and 4, all erased at slot 2, with the file for 3 unreadable. Row 3
            // stays, so the erasure of row 4 goes to slot 3, and the writes keep slots 2 and 4 on
            // either side of it.
            const int kept = queue.getReference (paired).mSourceSlot;
            for (int k = paired + 1; k < queue.size(); ++k)
                if (auto& e = queue.getReference (k); e.mKind == OpEraseSlot && e.mSourceSlot > kept)
                    ++e.mDeviceSlot;
        }
        else
            moveLaterWritesUp (queue, i);
    }
    // Removes from the end, so the marks still match the indexes not yet visited.
    for (int i = queue.size(); --i >= 0;)
        if (leaves[(size_t) i])
            queue.remove (i);
    return out;
}
} // namespace memmgr
