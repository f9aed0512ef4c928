/*
 * Drives the queue of preset operations as a state machine that moves at most one step per timer
 * tick. Input comes in as a snapshot, and whatever touches the device or the page goes out through
 * PresetQueueEffects. While current is below the record count, a record is started or completed;
 * at the count the lists are refreshed; one above it the queue waits for that refresh, asks for
 * the names and empties itself. The wait for the names then hangs on awaitingNames alone. Losing
 * the device ends a wait by timeout, with one message naming what was not done.
 */
#include "managers/presets/PresetQueue.h"

#include "managers/presets/PresetManagerFacts.h"
#include "managers/presets/PresetPrompts.h"

#include <utility>

using namespace presetmgr;

PresetFamilyPolicy lumoPresetPolicy()
{
    PresetFamilyPolicy p;
    p.capacity = lumoPresetSlots;
    p.fileItemKind = ItemWithMode;
    p.refreshAfterSaves = false;
    return p;
}

// Unlike the Lumo family, this one refreshes its lists after saves too, keeps the device awake
// while it works, and pauses both after sending a file and before completing it.
PresetFamilyPolicy rxPresetPolicy()
{
    PresetFamilyPolicy p;
    p.capacity = rxPresetSlots;
    p.fileItemKind = ItemDetailed;
    p.refreshAfterSaves = true;
    p.keepsDeviceAwake = true;
    p.presetNameLength = usb::rxPresetNameLength;
    p.afterSendPauseMs = rxAfterSendPauseMs;
    p.beforeCompletePauseMs = rxBeforeCompletePauseMs;
    return p;
}

namespace presetmgr
{
// Speaks for commands only. Loads and saves give false whatever their state, so callers test a
// load that went out by OpTransferSent themselves.
bool commandSent (const MemoryOperation& op)
{
    switch (op.mKind)
    {
    case OpErasePreset: return op.mState == OpEraseSent;
    case OpMovePreset:
    case OpCopyPreset: return op.mState == OpCommandSent;
    default: return false;
    }
}

juce::StringArray describeUnfinished (const MemoryOperationQueue& operations, int from)
{
    // Indexed by the operation kind, as items is, so the order of these texts must follow the
    // values of the kinds.
    const char* heads[] = { "Not reset: ", "Not moved: ", "Not saved: ", "Not loaded: ", "Not copied: " };
    juce::StringArray items[5], unconfirmed, partial;
    for (int i = juce::jmax (0, from); i < operations.size(); ++i)
    {
        const auto& op = operations.getReference (i);
        // Failed records are not OpDone and are therefore listed. A kind outside the table is
        // skipped, since it would index past both arrays.
        if (op.mState == OpDone || ! juce::isPositiveAndBelow (op.mKind, 5))
            continue;
        // A save is known by the slot it reads, the other kinds by the slot they write. Slot 4 is
        // shown as 5.
        const auto slot = juce::String ((op.mKind == OpSavePresetToFile ? op.mSourceSlot : op.mDeviceSlot) + 1);
        const juce::String source (op.mSourceSlot + 1);
        // A command that went out is carried out: only the device's answer is missing.
        if (commandSent (op))
            unconfirmed.add (op.mKind == OpErasePreset  ? "reset of preset " + slot
                             : op.mKind == OpMovePreset ? "move of preset " + source + " to place " + slot
                                                        : "copy of preset " + source + " over preset " + slot);
        else if (op.mKind != OpLoadPresetFile)
            items[op.mKind].add (slot);
        // A load in this state went out whole: only the device's answer is missing.
        else if (op.mState == OpTransferSent)
            unconfirmed.add (op.mSourceFile.getFileName() + " (slot " + slot + ")");
        else if (op.mOutcome.isNotEmpty())
            partial.add (op.mSourceFile.getFileName() + ": " + op.mOutcome + ".");
        else
            items[op.mKind].add (op.mSourceFile.getFileName());
    }
    juce::StringArray lines;
    for (int k = 0; k < 5; ++k)
        if (! items[k].isEmpty())
            lines.add (heads[k] + items[k].joinIntoString (", "));
    if (! unconfirmed.isEmpty())
        lines.add ("Sent whole, not confirmed by the device: " + unconfirmed.joinIntoString (", "));
    // These come last, each on a line of its own, because an outcome is already a sentence and
    // cannot be joined into a comma list.
    lines.addArray (partial);
    return lines;
}

juce::String refusedNameOutcome (int deviceSlot)
{
    return slotname::unheldNameText() + " Nothing was sent: slot " + juce::String (deviceSlot + 1)
           + " holds what it held. Rename the file, then copy it again";
}

DeviceWrite describeRunningWrite (const PresetQueueState& state)
{
    const auto& ops = state.operations;
    // Only records from the current one on count, and saves do not write to the device. Once
    // current has passed the last record the loop finds nothing, and the early return keeps the
    // lookup below within the array.
    bool writes = false;
    for (int i = juce::jmax (0, state.current); i < ops.size(); ++i)
        writes = writes || ops.getReference (i).mKind != OpSavePresetToFile;
    if (! writes)
        return {};
    const auto& op = ops.getReference (state.current);
    const juce::String to (op.mDeviceSlot + 1), from (op.mSourceSlot + 1);
    juce::String step;
    switch (op.mKind)
    {
    case OpErasePreset: step = "resetting preset " + to; break;
    case OpMovePreset: step = "moving preset " + from + " to place " + to; break;
    case OpSavePresetToFile: step = "saving preset " + from + " into a file"; break;
    case OpLoadPresetFile: step = "writing " + op.mSourceFile.getFileName() + " into preset " + to; break;
    default: step = "copying preset " + from + " over preset " + to; break;
    }
    return { "The Preset Manager is " + step + " (step " + juce::String (state.current + 1) + " of "
                 + juce::String (ops.size()) + ").",
             describeUnfinished (ops, 0).joinIntoString ("\n") };
}
} // namespace presetmgr

namespace
{
// The first record speaks for the whole queue, since each planner builds records of one kind. The
// queue must not be empty.
bool isSaveQueue (const PresetQueueState& q)
{
    return q.operations.getReference (0).mKind == OpSavePresetToFile;
}

const char* labelFor (int kind)
{
    switch (kind)
    {
    case OpErasePreset: return texts::erasing;
    case OpMovePreset: return texts::moving;
    default: return texts::writing;
    }
}

// The records from the head on are given up: one message for the whole
// queue, the cover comes down and the list shows the names that arrived.
void endQueue (PresetQueueState& q, PresetQueueEffects& fx, const juce::String& reason)
{
    // Has to be read before the records are cleared. It starts from 0, not from the current
    // record, so that earlier failures are named as well.
    auto lines = describeUnfinished (q.operations, 0);
    lines.insert (0, reason);
    q.operations.clear();
    q.current = 0;
    q.pending = false;
    q.awaitingNames = false;
    q.notDone.clear();
    fx.refreshDeviceList();
    // The exchange resets the flag as it reads it, so the files written so far cause one re-read
    // of the tree.
    if (std::exchange (q.filesChanged, false))
        fx.refreshLocalFiles();
    fx.setLabel ({});
    fx.setProgress (0.0, false);
    fx.setListEnabled (true);
    fx.hideCover();
    // Last: while the message is up the queue is over, and a close asks
    // nothing of it.
    fx.prompts().tell (texts::notFinishedTitle, lines.joinIntoString ("\n"));
}

// Ends the current record, whether it worked or not, and moves to the next: a failure does not
// stop the queue. The caller's w is a copy, so writing it back is also what keeps its mOutcome for
// the final message. Setting pending lets the next record start without a report from the device.
void complete (PresetQueueState& q, MemoryOperation& w, PresetQueueEffects& fx, bool failed = false)
{
    w.mState = failed ? OpFailed : OpDone;
    q.operations.set (q.current, w);
    ++q.current;
    q.waitSince = 0;
    q.notBefore = 0;
    q.reportSeen = false;
    q.pending = true;
    fx.resetProgress();
}

// Writes the copy back in its new state and starts the clock for requestTimeoutMs. It is called
// before the command goes out, so a command that was sent is not left standing as pending.
void store (PresetQueueState& q, MemoryOperation& w, int state, juce::int64 now)
{
    w.mState = state;
    q.operations.set (q.current, w);
    q.waitSince = now;
}

// A drop on the device list becomes a queue, after its question.
void handleDrop (const PresetQueueSnapshot& s, PresetQueueState& q, const PresetFamilyPolicy& policy,
                 PresetQueueEffects& fx)
{
    // The cover keeps the mouse away while a queue runs; a drop recorded
    // anyway must not replace the running queue.
    if (q.isRunning() || s.dropRow < 0)
    {
        // An ignored drop must be cleared too, or it would be pending again on every tick and keep
        // the running queue from its turn.
        fx.clearDropRecord();
        return;
    }

    // The items of the drag are preferred; the browser's selection fills in when there are none.
    if (! s.dropFromSelf)
        q.dragged = q.files.isEmpty() ? fx.fileSelection() : q.files;

    PresetDrop drop { s.dropRow, s.dropFromSelf, s.insertMode };
    const auto rows = s.dropFromSelf ? fx.selectedRows() : juce::Array<BrevionListItem>();
    auto plan = planDeviceDrop (drop, rows, q.dragged, policy.capacity);
    // Cleared before any window opens, so the same drop is not taken up a second time. The
    // selected rows have been read by then.
    fx.clearDropRecord();

    if (plan.refused)
    {
        fx.setTimerPeriod (q.tickMs = busyTickMs);
        fx.prompts().refuse (texts::warningTitle, texts::capacityWarning (policy.capacity));
        if (! s.dropFromSelf && ! s.insertMode)
            fx.deselectAllRows();
        return;
    }
    if (plan.question != DropQuestion::none)
    {
        fx.setTimerPeriod (q.tickMs = busyTickMs);
        if (! fx.prompts().askYesNo (questionTitle (plan.question), questionMessage (plan.question)))
            return;
    }
    // Empty when the row was out of range or nothing was dragged; the drop then ends without a
    // message.
    if (plan.records.isEmpty())
        return;
    // Asked before anything is sent, as the memory managers ask.
    askSlotNames (plan.records, policy.presetNameLength, fx.prompts());

    if (s.dropFromSelf)
        q.dragged = rows;
    q.operations = plan.records;
    q.current = 0;
    q.notDone.clear();
    fx.deselectAllRows();
    // There is no report to wait for yet, so this flag is what starts the first record, on the
    // next tick.
    q.pending = true;
}

// Takes the current record one step further: a pending one is sent, a waiting one is completed
// once its own report is in. Each call ends after that step, so the next record starts on a later
// tick.
void working (const PresetQueueSnapshot& s, PresetQueueState& q, const PresetFamilyPolicy& policy,
              PresetQueueEffects& fx)
{
    fx.setListEnabled (false);
    if (policy.keepsDeviceAwake)
        fx.keepDeviceAwake();

    // A copy: changes count only once store() or complete() has written them back.
    auto w = q.operations[q.current];
    const bool waiting = w.mState != OpPending;

    // Checked ahead of the pause and the reports, so a silent device ends the whole queue rather
    // than holding it and the disabled list for good.
    if (waiting && s.now - q.waitSince > requestTimeoutMs)
    {
        q.timedOut = true;
        fx.log ("Preset manager: no answer from the device for record " + juce::String (q.current) + " of kind "
                + juce::String (w.mKind));
        endQueue (q, fx, "The Brevion device did not answer.");
        return;
    }
    // Nothing is cleared before this return, so a report that arrives during the pause after
    // sending is still there when the pause ends.
    if (s.now < q.notBefore)
        return;

    // Each wait takes only the report of its own request: a stray
    // operation report must not complete a preset fetch.
    bool trigger = false;
    if (! waiting)
        trigger = q.pending || s.operationDone || s.presetReceived;
    else if (w.mKind == OpSavePresetToFile)
        trigger = s.presetReceived;
    else
        trigger = s.operationDone || q.reportSeen;
    if (! trigger)
        return;

    // With such a pause a load completes in two stages. The first report is noted in reportSeen
    // and the link's flag cleared; the record completes on the first tick at or after notBefore.
    // If the pause were 300 ms, a report seen at 1000 would complete the record at 1300 or later.
    // Since the flag is gone by then, reportSeen is what triggers it.
    if (waiting && w.mKind == OpLoadPresetFile && ! q.reportSeen && policy.beforeCompletePauseMs > 0)
    {
        fx.clearOperationDone();
        q.reportSeen = true;
        q.notBefore = s.now + policy.beforeCompletePauseMs;
        return;
    }

    if (s.presetReceived)
        fx.clearPresetReceived();
    // Old reports are cleared before the next command goes out; one left standing would complete
    // the new record before the device had dealt with it.
    fx.clearOperationDone();
    q.pending = false;
    fx.showCover();
    fx.setLabel (labelFor (w.mKind));

    if (! waiting)
    {
        switch (w.mKind)
        {
        case OpErasePreset:
            store (q, w, OpEraseSent, s.now);
            fx.erasePreset (w.mDeviceSlot);
            break;
        case OpMovePreset:
            store (q, w, OpCommandSent, s.now);
            fx.movePreset (w.mSourceSlot, w.mDeviceSlot);
            break;
        case OpCopyPreset:
            store (q, w, OpCommandSent, s.now);
            fx.copyPreset (w.mSourceSlot, w.mDeviceSlot);
            break;
        case OpSavePresetToFile:
            store (q, w, OpTransferSent, s.now);
            // Cleared before the request, so that the next preset received is the one asked for
            // here.
            fx.clearAllNamesReceived();
            fx.clearPresetReceived();
            fx.requestPreset (w.mSourceSlot);
            fx.deselectRow (w.mSourceSlot);
            break;
        case OpLoadPresetFile:
        {
            store (q, w, OpTransferSent, s.now);
            // The name typed at the drop, else the file's: one with nothing
            // readable left (no name given for it) is refused.
            const auto name = w.mName.isNotEmpty() ? w.mName : w.mSourceFile.getFileNameWithoutExtension();
            if (! slotname::hasHeldForm (name, policy.presetNameLength))
            {
                w.mOutcome = refusedNameOutcome (w.mDeviceSlot);
                fx.log ("Preset manager: " + w.mSourceFile.getFullPathName() + ": no name the slot can hold");
                complete (q, w, fx, true);
                break;
            }
            const auto load = fx.sendPresetFile (w.mSourceFile, w.mDeviceSlot, name);
            // No mOutcome is set here, so the final message lists the file under "Not loaded"; the
            // two other failures get a line with their reason.
            if (! load.read)
            {
                fx.log ("Preset manager: " + w.mSourceFile.getFullPathName() + " could not be read, slot "
                        + juce::String (w.mDeviceSlot) + " left as it was");
                complete (q, w, fx, true);
                break;
            }
            if (! load.write.saved())
            {
                // The device will not answer a write that did not complete: the row fails now.
                w.mOutcome = slotWriteOutcome (load.write, juce::String (w.mDeviceSlot + 1));
                fx.log ("Preset manager: " + w.mSourceFile.getFullPathName() + ": " + w.mOutcome);
                complete (q, w, fx, true);
                break;
            }
            // Only a load that went out whole gets here. It now waits for the device's report,
            // which is not looked at before this pause is over.
            q.notBefore = s.now + policy.afterSendPauseMs;
            if (! q.dragged.isEmpty())
                q.dragged.remove (0);
            break;
        }
        // An unknown kind is failed at once, as no report would ever complete it and the records
        // behind it would be held up.
        default: complete (q, w, fx, true); break;
        }
        return;
    }

    if (w.mKind == OpSavePresetToFile)
    {
        const auto name = fx.presetName (w.mSourceSlot).trimEnd();
        // The list number is one above the slot, so slot 0 falls back to "Preset 1". q.clash
        // carries an "apply to all" answer from this record to the next ones.
        const auto choice = choosePresetFile (w.mDestinationFolder, name, w.mSourceSlot + 1, q.clash, fx.prompts());
        bool failed = false;
        // When the user chose to write nothing, failed stays false and the record counts as done,
        // so a declined save does not show up in the final message as not saved.
        if (choice.file != juce::File())
        {
            failed = ! fx.writeFetchedPreset (choice.file);
            if (failed)
                fx.log ("Preset manager: " + choice.file.getFullPathName() + " could not be written");
            else
                q.filesChanged = true;
        }
        // Must come before the removal below: it moves current past this record, so the cut takes
        // only those not yet begun and keeps the finished ones for the summary.
        complete (q, w, fx, failed);
        // "Do Nothing" for all: the presets after this one are neither fetched nor saved.
        if (choice.endQueue)
            q.operations.removeRange (q.current, q.operations.size() - q.current);
        return;
    }
    complete (q, w, fx);
}

void finishing (const PresetQueueSnapshot& s, PresetQueueState& q, const PresetFamilyPolicy& policy,
                PresetQueueEffects& fx)
{
    // A save queue changes nothing on the device, so where the policy allows it the refresh is
    // left out.
    if (policy.refreshAfterSaves || ! isSaveQueue (q))
    {
        // Cleared first, so that the report closing() waits for is that of the refresh and not of
        // the last record.
        fx.clearOperationDone();
        fx.refreshLists();
    }
    q.waitSince = s.now;
    fx.setLabel (texts::busy);
    fx.setProgress (1.0, true);
    // One above the count tells closing() apart from finishing(): with three records, current is 0
    // to 2 while working, 3 here and 4 afterwards.
    q.current = q.operations.size() + 1;
}

void closing (const PresetQueueSnapshot& s, PresetQueueState& q, const PresetFamilyPolicy& policy,
              PresetQueueEffects& fx)
{
    // This must stay the exact opposite of the condition in finishing(). If they differed, the
    // queue would wait for the report of a refresh it never asked for, until the timeout.
    const bool noReportAwaited = ! policy.refreshAfterSaves && isSaveQueue (q);
    if (! noReportAwaited && ! s.operationDone)
    {
        if (s.now - q.waitSince > refreshListsTimeoutMs)
        {
            q.timedOut = true;
            fx.log ("Preset manager: no report after the list refresh");
            endQueue (q, fx, "The Brevion device did not finish refreshing its preset list.");
        }
        return;
    }

    // Shows the user where the presets ended up: the slots of the records that succeeded. Saves
    // change no slot and are left out.
    for (const auto& op : q.operations)
        if (op.mKind != OpSavePresetToFile && op.mState == OpDone)
            fx.selectRow (op.mDeviceSlot);

    // Kept aside because the records are cleared below, while the message has to wait until the
    // names have settled.
    q.notDone = describeUnfinished (q.operations, 0);
    fx.clearOperationDone();
    fx.clearAllNamesReceived();
    fx.requestNames();
    // From here on no record is left, and this flag with its restarted clock is all that remembers
    // the names are still owed.
    q.awaitingNames = true;
    q.waitSince = s.now;
    q.current = 0;
    q.pending = false;
    q.operations.clear();
    if (std::exchange (q.filesChanged, false))
        fx.refreshLocalFiles();
}

// The names are in (or will not come): the list is rebuilt and the one
// message about what was not done is shown.
void namesSettled (PresetQueueState& q, PresetQueueEffects& fx, bool complete)
{
    q.awaitingNames = false;
    fx.refreshDeviceList();
    fx.setListEnabled (true);
    // Taken out and cleared before the window opens, so the same lines cannot be shown again by a
    // later round of names.
    auto lines = q.notDone;
    q.notDone.clear();
    if (! complete)
    {
        fx.log ("Preset manager: not every preset name arrived");
        lines.insert (0, "The Brevion device did not send all preset names.");
    }
    else if (! lines.isEmpty())
        lines.insert (0, "Some presets could not be transferred.");
    if (! lines.isEmpty())
        fx.prompts().tell (texts::notFinishedTitle, lines.joinIntoString ("\n"));
}
} // namespace

// One tick: welcome window, progress, names, then either a drop or one step of the queue, and last
// the label and the timer period. A recorded drop takes the place of the queue's step for that
// tick.
void runPresetQueueTick (const PresetQueueSnapshot& s, PresetQueueState& q, const PresetFamilyPolicy& policy,
                         PresetQueueEffects& fx)
{
    if (! s.welcomeShown && s.showWelcome)
        fx.showWelcome();

    const int n = q.operations.size();
    // With one of four records behind it the bar stands at 0.25. Once all records are through,
    // neither branch applies and the full bar set by finishing() stays until the queue is emptied.
    if (q.current < n)
        fx.setProgress ((double) q.current / (double) n, true);
    else if (n == 0)
        fx.setProgress (0.0, false);

    // Names can also arrive when the queue did not ask for them; the list is then rebuilt without
    // any message.
    if (s.allNamesReceived)
    {
        fx.clearAllNamesReceived();
        if (q.awaitingNames)
            namesSettled (q, fx, true);
        else
            fx.refreshDeviceList();
    }
    else if (q.awaitingNames && s.now - q.waitSince > namesTimeoutMs)
        namesSettled (q, fx, false);

    if (s.dropPending)
    {
        handleDrop (s, q, policy, fx);
    }
    else if (n > 0)
    {
        if (q.current < n)
            working (s, q, policy, fx);
        else if (q.current == n)
            finishing (s, q, policy, fx);
        else
            closing (s, q, policy, fx);
    }

    if (! s.dropPending)
    {
        // While a drag hovers over a row, the label names what releasing it would do. A running
        // queue keeps its own label.
        if (s.dragOver && s.dropRow >= 0 && ! q.isRunning())
            fx.setLabel (s.dragFromSelf ? (s.insertMode ? texts::move : texts::replace)
                                        : (s.insertMode ? texts::insert : texts::replace));
        else if (! s.dragActive && ! q.isRunning() && s.label.isNotEmpty())
        {
            // A label still showing while nothing runs and nothing is dragged is the sign that
            // cover, label and disabled list are left over, so all three are reset together.
            fx.hideCover();
            fx.setLabel ({});
            fx.setListEnabled (true);
        }
    }

    managerqueue::setPeriod (q.tickMs, fx, q.isRunning() ? busyTickMs : idleTickMs);
}

// Leaves the queue as it is, so the caller can still hand it on. Logs each record that is not
// OpDone, failed ones included, and returns an empty string when there is none.
juce::String abandonPresetQueue (const PresetQueueState& q, juce::StringArray& logLines)
{
    int count = 0;
    for (int i = 0; i < q.operations.size(); ++i)
    {
        const auto& op = q.operations.getReference (i);
        if (op.mState == OpDone)
            continue;
        ++count;
        // The log gives slots as the code counts them, from zero; the message returned to the user
        // counts from one.
        logLines.add ("Preset manager closed: record " + juce::String (i) + " (kind " + juce::String (op.mKind)
                      + ", slot " + juce::String (op.mKind == OpSavePresetToFile ? op.mSourceSlot : op.mDeviceSlot)
                      + (op.mSourceFile != juce::File() ? ", file " + op.mSourceFile.getFullPathName() : juce::String())
                      + ") not done");
    }
    if (count == 0)
        return {};
    // Each preset is named once, on the line that says what became of it.
    auto lines = describeUnfinished (q.operations, 0);
    lines.insert (0, "The preset manager closed before its work was done.");
    return lines.joinIntoString ("\n");
}
