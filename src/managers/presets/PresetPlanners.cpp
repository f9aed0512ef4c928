/*
 * Decides what a drop, a save or a reset becomes: a list of pending records, one per preset, in
 * the order they must run. Nothing here talks to the device; the queue carries the records out
 * later. Slots count from zero, and the numbers shown to the user are one higher. The name helpers
 * run at different times: askSlotNames before a load queue starts, choosePresetFile after each
 * preset has been fetched. They ask through PresetPrompts, and the "apply to all" answers live in
 * the caller's ClashAnswers.
 */
#include "managers/presets/PresetPlanners.h"

#include "base/FileKinds.h"
#include "base/FileNameSanitiser.h"
#include "base/SafeFile.h"
#include "managers/presets/PresetPrompts.h"
#include "presets/SlotSave.h"

namespace presetmgr
{
namespace
{
// Which slot counts depends on the kind: saves read mSourceSlot, loads and resets mDeviceSlot,
// moves and copies both. Callers pass 0 for the one that is not used.
MemoryOperation record (int kind, int sourceSlot, int deviceSlot)
{
    MemoryOperation op;
    op.mKind = kind;
    op.mSourceSlot = sourceSlot;
    op.mDeviceSlot = deviceSlot;
    op.mState = OpPending;
    return op;
}

// Moves inside the list: the rows land as one block just before the drop row.
// Moving down, the last row goes first so the ones above it keep their slots.
void planMoves (int r, const juce::Array<BrevionListItem>& rows, MemoryOperationQueue& out)
{
    // Needs at least one row; planDeviceDrop returns before this when there is none. Rows 1 and 2
    // dropped before row 5 give 2 to 4, then 1 to 3, as taking a row out shifts those below it up
    // by one. Rows 4 and 5 dropped before row 1 give 4 to 1, then 5 to 2.
    const int m = rows.size(), f = rows.getReference (0).mSlot;
    for (int k = 0; k < m; ++k)
        out.add (r > f ? record (OpMovePreset, rows.getReference (m - 1 - k).mSlot, r - 1 - k)
                       : record (OpMovePreset, rows.getReference (k).mSlot, r + k));
}

// Copies land as one block from the drop row; the order keeps a source from
// being overwritten before it is copied.
void planCopies (int r, const juce::Array<BrevionListItem>& rows, MemoryOperationQueue& out)
{
    const int m = rows.size(), f = rows.getReference (0).mSlot;
    for (int k = 0; k < m; ++k)
    {
        // Rows 2 and 3 copied to row 3 run as 3 to 4, then 2 to 3; the other way round, slot 3
        // would be overwritten before it was read. Upwards, rows 2 and 3 to row 1 run as 2 to 1,
        // then 3 to 2.
        const int i = r > f ? m - 1 - k : k;
        out.add (record (OpCopyPreset, rows.getReference (i).mSlot, r + i));
    }
}

void planLoads (int r, const juce::Array<BrevionListItem>& files, MemoryOperationQueue& out)
{
    for (int i = 0; i < files.size(); ++i)
    {
        auto op = record (OpLoadPresetFile, 0, r + i);
        op.mSourceFile = files.getReference (i).mFile;
        out.add (op);
    }
}
} // namespace

juce::String texts::capacityWarning (int capacity)
{
    return "This operation is not permitted!\nYou can store up to " + juce::String (capacity)
           + " presets in your Brevion device.";
}

juce::String questionTitle (DropQuestion q)
{
    switch (q)
    {
    case DropQuestion::duplicate: return texts::duplicateTitle;
    case DropQuestion::insert: return texts::insertTitle;
    case DropQuestion::replace: return texts::replaceTitle;
    case DropQuestion::none: break;
    }
    return {};
}

juce::String questionMessage (DropQuestion q)
{
    // Duplicating and replacing share one text, because both overwrite the slots they land on.
    return q == DropQuestion::insert ? texts::insertInDevice : texts::replaceInDevice;
}

DropPlan planDeviceDrop (const PresetDrop& drop, const juce::Array<BrevionListItem>& selectedRows,
                         const juce::Array<BrevionListItem>& files, int capacity)
{
    DropPlan plan;
    const int r = drop.row;
    // The row may equal capacity, which is the gap below the last slot. A move can end there;
    // copies and files would run past the end and are refused further down.
    if (r < 0 || r > capacity)
        return plan;

    if (drop.fromSelf)
    {
        if (selectedRows.isEmpty())
            return plan;
        // A move only reorders what the device holds, so it is queued without a question.
        if (drop.insertMode)
        {
            planMoves (r, selectedRows, plan.records);
            return plan;
        }
        // Copies running past the last slot would name slots the device does not have.
        if (r + selectedRows.size() > capacity)
        {
            plan.refused = true;
            return plan;
        }
        plan.question = DropQuestion::duplicate;
        planCopies (r, selectedRows, plan.records);
        return plan;
    }

    const int m = files.size();
    // With 100 slots, two files dropped at row 98 fill slots 98 and 99, while three would need
    // slot 100 and the whole drop is refused. Inserting is held to the same limit as replacing.
    if (m > capacity || (m > 0 && r + m > capacity))
    {
        plan.refused = true;
        return plan;
    }
    if (m == 0)
        return plan;
    plan.question = drop.insertMode ? DropQuestion::insert : DropQuestion::replace;
    planLoads (r, files, plan.records);
    return plan;
}

MemoryOperationQueue planSaveToFolder (const juce::Array<BrevionListItem>& rows, const juce::File& folder)
{
    MemoryOperationQueue out;
    for (const auto& row : rows)
    {
        auto op = record (OpSavePresetToFile, row.mSlot, 0);
        op.mDestinationFolder = folder;
        out.add (op);
    }
    return out;
}

// The slot goes into mDeviceSlot, the one the erase command is sent for, whereas a save names its
// slot in mSourceSlot.
MemoryOperationQueue planReset (const juce::Array<BrevionListItem>& rows)
{
    MemoryOperationQueue out;
    for (const auto& row : rows)
        out.add (record (OpErasePreset, 0, row.mSlot));
    return out;
}

juce::File releasePointFolder (const std::optional<juce::File>& itemFile, const juce::File& presetFolder)
{
    if (itemFile.has_value())
    {
        // The tree can still show an item that has since been deleted. Such a drop goes nowhere
        // rather than falling back to the preset folder.
        if (! itemFile->exists())
            return {};
        const auto folder = itemFile->isDirectory() ? *itemFile : itemFile->getParentDirectory();
        return folder.isDirectory() ? folder : juce::File();
    }
    if (presetFolder == juce::File())
        return {};
    if (! presetFolder.isDirectory() && createPrivateDirectory (presetFolder).failed())
        return {};
    return presetFolder;
}

bool isPresetFile (const juce::File& file)
{
    return filekinds::isPresetFile (file);
}

SelectionItems gatherPresetFiles (const juce::Array<juce::File>& selection, const juce::File& presetFolder,
                                  int itemKind)
{
    SelectionItems out;
    auto add = [&] (const juce::File& f)
    {
        BrevionListItem item;
        item.mName = f.getFileName();
        item.mKind = itemKind;
        item.mFile = f;
        out.items.add (item);
    };
    for (const auto& f : selection)
    {
        // What was gathered before this point is still returned, so the result depends on the
        // order of the selection.
        if (f == presetFolder)
        {
            out.stopped = true;
            return out;
        }
        if (f.existsAsFile() && isPresetFile (f))
            add (f);
        else if (f.isDirectory())
        {
            auto children = filekinds::childFiles (f, filekinds::isPresetFile);
            // The order the tree shows them in, not the file system's.
            std::sort (children.begin(), children.end(),
                       [] (const juce::File& a, const juce::File& b)
                       { return a.getFileName().compareNatural (b.getFileName()) < 0; });
            for (const auto& child : children)
                add (child);
        }
    }
    return out;
}

juce::String dragDescriptionFor (int count)
{
    juce::StringArray indices;
    for (int i = 0; i < count; ++i)
        indices.add (juce::String (i));
    return indices.joinIntoString (" ");
}

// Changes the records in place. When the user gives no name, mName stays empty, the queue falls
// back to the file's own name and refuses that record without sending it.
void askSlotNames (MemoryOperationQueue& records, int maximumLength, PresetPrompts& prompts)
{
    for (auto& op : records)
        if (op.mKind == OpLoadPresetFile
            && ! slotname::hasHeldForm (op.mSourceFile.getFileNameWithoutExtension(), maximumLength))
            op.mName = prompts.askSlotName (op.mSourceFile.getFileNameWithoutExtension(), maximumLength);
}

PresetFileChoice choosePresetFile (const juce::File& folder, const juce::String& deviceName, int listNumber,
                                   ClashAnswers& answers, PresetPrompts& prompts)
{
    const auto emptyName = "Preset " + juce::String (listNumber);
    auto file = safeChildFile (folder, deviceName, ".brp", emptyName);
    // Returns at once when no usable path could be formed, which the caller takes as "write
    // nothing", or when the name is free.
    if (file == juce::File() || ! file.existsAsFile())
        return { file };

    // An earlier "rename all" asks nothing more: a clash on "Bass.brp" becomes "Bass (2).brp", or
    // the next free number.
    if (answers.renameAll)
        return { file.getNonexistentSibling (true) };
    if (answers.skipAll)
        return {};
    if (answers.replaceAll)
        return { file };

    // A typed name that clashes again is asked about again.
    while (file.existsAsFile())
    {
        const auto answer = prompts.askReplace (file);
        // Answers 11 to 13 are 1 to 3 given for all: 12 is above 10, so choice becomes 2 and
        // forAll is true.
        const bool forAll = answer.result > 10;
        const int choice = forAll ? answer.result - 10 : answer.result;
        if (choice == 1)
        {
            answers.replaceAll = answers.replaceAll || forAll;
            return { file };
        }
        if (choice == 2)
        {
            // The answer for all is kept even if the typed name proves unusable. The typed name
            // itself serves this one file; later clashes get numbered names.
            answers.renameAll = answers.renameAll || forAll;
            const auto renamed = safeChildFile (file.getParentDirectory(), answer.newName, ".brp", emptyName);
            if (renamed == juce::File())
                return {};
            file = renamed;
            continue;
        }
        // "Do Nothing", or the dialog closed without an answer: nothing is written.
        if (choice == 3 && forAll)
        {
            answers.skipAll = true;
            return { {}, true };
        }
        return {};
    }
    return { file };
}
} // namespace presetmgr
