#include "managers/memory/MemoryQueue.h"

#include "base/FileKinds.h"
#include "base/SafeFile.h"
#include "base/UserImpulseFile.h"
#include "managers/memory/MemoryManagerFacts.h"
#include "managers/memory/MemoryPrompts.h"
#include "model/HeldNames.h"

#include <algorithm>

using namespace memmgr;

MemoryFamilyPolicy lumoMemoryPolicy()
{
    MemoryFamilyPolicy p;
    p.cabinetSlots = lumoCabinetSlots;
    p.userSlots = lumoUserSlots;
    p.userTables = lumoUserBanks;
    const int d[2][4] = { { 100, 100, 12000, 12000 }, { 100, 100, 400, 400 } };
    memcpy (p.defaultDurationMs, d, sizeof (d));
    return p;
}

MemoryFamilyPolicy rxMemoryPolicy()
{
    MemoryFamilyPolicy p;
    p.cabinetSlots = rxCabinetSlots;
    p.userSlots = rxUserSlots;
    p.userTables = 1;
    p.keepsRecordsUntilTable = false;
    p.readsBruWhole = true;
    p.estimatesFromProgress = true;
    p.launchChecksFiles = false;
    p.waitsForFilter = false;
    const int d[2][4] = { { 4500, 650, 30000, 30000 }, { 3500, 650, 7200, 7200 } };
    memcpy (p.defaultDurationMs, d, sizeof (d));
    return p;
}

namespace memmgr
{
namespace
{
// An erasure that names its entry knows the place the list showed it at; a
// replacement's erasures all go out at its first row.
int erasedEntry (const MemoryOperation& op)
{
    return op.mName.isNotEmpty() ? op.mSourceSlot : op.mDeviceSlot;
}
} // namespace

bool reachedDevice (const MemoryOperation& op)
{
    if (op.mState == OpDone)
        return true;
    // A command the link has taken is carried out whatever becomes of the page.
    return (op.mKind == OpEraseSlot && op.mState == OpEraseSent)
           || (op.mKind == OpMoveSlot && op.mState == OpCommandSent);
}

juce::StringArray describeUnfinished (const MemoryOperationQueue& operations, int from)
{
    juce::StringArray erased, moved, written;
    for (int i = juce::jmax (0, from); i < operations.size(); ++i)
    {
        const auto& op = operations.getReference (i);
        if (reachedDevice (op))
            continue;
        if (op.mKind == OpWriteSlot || op.mKind == OpReplaceSlot)
            written.add (op.mSourceFile.getFileName());
        else if (op.mKind == OpMoveSlot)
            moved.add (juce::String (op.mSourceSlot + 1));
        else
            erased.add (juce::String (erasedEntry (op) + 1));
    }
    juce::StringArray lines;
    if (! written.isEmpty())
        lines.add ("Not written: " + written.joinIntoString (", "));
    if (! erased.isEmpty())
        lines.add ("Not erased: " + erased.joinIntoString (", "));
    if (! moved.isEmpty())
        lines.add ("Not moved: " + moved.joinIntoString (", "));
    if (const auto emptied = describeEmptied (operations); emptied.isNotEmpty())
        lines.add (emptied);
    return lines;
}

juce::String describeEmptied (const MemoryOperationQueue& operations)
{
    juce::StringArray emptied;
    for (int i = 0; i < operations.size(); ++i)
        if (const auto& op = operations.getReference (i); op.mKind == OpReplaceSlot && op.mState != OpDone)
            if (const auto entry = replacedEntry (operations, i); entry.isNotEmpty())
                emptied.add (entry);
    if (emptied.isEmpty())
        return {};
    return "Erased and not replaced: " + emptied.joinIntoString (", ");
}

juce::String notWrittenMessage (const juce::StringArray& fileNames, const MemoryOperationQueue& operations)
{
    auto message = texts::notWritten (fileNames);
    if (const auto emptied = describeEmptied (operations); emptied.isNotEmpty())
        message << "\n" << emptied;
    return message;
}

juce::String notReadMessage (const juce::StringArray& fileNames, int kept)
{
    auto message = texts::notWritten (fileNames) + "\nThey could not be read on this computer.";
    if (kept > 0)
        message << " Nothing was erased for them: the entries they were to replace are kept.";
    return message;
}

juce::String replacedEntry (const MemoryOperationQueue& operations, int index)
{
    // A replacement's erasures come first, in the order of its writes: the
    // k-th write takes the slot of the k-th erasure done.
    int write = 0;
    for (int i = 0; i < index; ++i)
        write += operations.getReference (i).mKind == OpReplaceSlot ? 1 : 0;
    for (const auto& op : operations)
        if (op.mKind == OpEraseSlot && reachedDevice (op) && op.mName.isNotEmpty() && write-- == 0)
            return juce::String (op.mSourceSlot + 1) + " (" + op.mName + ")";
    return {};
}

DeviceWrite describeRunningWrite (const MemoryQueueState& state)
{
    const auto& ops = state.operations;
    if (! juce::isPositiveAndBelow (state.current, ops.size()))
        return {};
    const auto& op = ops.getReference (state.current);
    const juce::String entry = state.shownTable == 0 ? "cabinet " : "user impulse ";
    const auto file = op.mSourceFile.getFileName();
    juce::String step;
    switch (op.mKind)
    {
    case OpEraseSlot:
        step = "erasing " + entry + juce::String (erasedEntry (op) + 1)
               + (op.mName.isNotEmpty() ? " (" + op.mName + ")" : juce::String());
        break;
    case OpMoveSlot:
        step = "moving " + entry + juce::String (op.mSourceSlot + 1) + " to place " + juce::String (op.mDeviceSlot + 1);
        break;
    case OpReplaceSlot:
    {
        const auto replaced = replacedEntry (ops, state.current);
        step = "replacing " + entry + (replaced.isNotEmpty() ? replaced : juce::String (op.mDeviceSlot + 1)) + " with "
               + file;
        break;
    }
    default: step = "writing " + file + " into " + entry + juce::String (op.mDeviceSlot + 1); break;
    }
    return { "The Memory Manager is " + step + " (step " + juce::String (state.current + 1) + " of "
                 + juce::String (ops.size()) + ").",
             describeUnfinished (ops, 0).joinIntoString ("\n") };
}

void startQueue (MemoryQueueState& state, const MemoryOperationQueue& records, bool autoQueued, int freedFrom,
                 int freedCount)
{
    state.operations = records;
    state.current = 0;
    state.pending = ! records.isEmpty();
    state.autoQueued = autoQueued && ! records.isEmpty();
    state.freedFrom = freedFrom;
    state.freedCount = freedCount;
    state.queueStart = state.operationStart = state.waitSince = 0;
    state.waitingTransfer = false;
    state.notWritten.clear();
    state.notRead.clear();
}

bool confirmErase (MemoryQueueState& state, const juce::Array<BrevionListItem>& selectedRows, bool cabinets,
                   MemoryPrompts& prompts)
{
    // Under the cover a key still reaches the list; the running queue stays.
    if (state.isRunning())
        return false;
    auto records = planErase (selectedRows);
    if (! prompts.askYesNo (cabinets ? texts::eraseCabinetsTitle : texts::eraseUserTitle,
                            texts::eraseQuestion (records.size(), cabinets))
        || records.isEmpty())
        return false;
    state.dragged = selectedRows;
    startQueue (state, records, false);
    return true;
}

juce::String dropModeText (const MemoryQueueSnapshot& s)
{
    if (s.dragFromSelf)
    {
        if (s.dropRow < 0)
            return {};
        // Onto a row the entries move there too (after a question).
        if (! s.insertMode)
            return texts::move;
        return s.singleSelectedRow >= 0 && s.dropRow == s.singleSelectedRow + 1 ? juce::String() : texts::move;
    }
    if (s.insertMode)
        return texts::insert;
    if (s.dropRow >= 0 && s.dropRow < s.deviceRowCount && s.dropRowIsPlaceholder)
        return texts::add;
    return s.dropRow >= 0 ? texts::replace : juce::String();
}
LaunchStep launchStep (juce::int64 openedAt, juce::int64 now, bool listingFinished, bool filterFinished,
                       bool filteredNonEmpty, const MemoryFamilyPolicy& policy)
{
    const bool ready = listingFinished && (! policy.waitsForFilter || (filterFinished && filteredNonEmpty));
    if (ready)
        return LaunchStep::start;
    // The plan reads the listing, not the filter: once the listing is whole,
    // a filter that shows nothing still leaves it the computer's cabinets.
    if (listingFinished)
        return now - openedAt > launchWaitLimitMs ? LaunchStep::start : LaunchStep::wait;
    return now - openedAt > launchListingWaitLimitMs ? LaunchStep::giveUp : LaunchStep::wait;
}
} // namespace memmgr

namespace
{
void setPeriod (MemoryQueueState& q, MemoryQueueEffects& fx, int ms)
{
    managerqueue::setPeriod (q.tickMs, fx, ms);
}

void tell (MemoryQueueState& q, MemoryQueueEffects& fx, const juce::String& message)
{
    if (q.holdMessages)
        q.heldMessages.add (message);
    else
        fx.prompts().tell (texts::warningTitle, message);
}

void resetQueue (MemoryQueueState& q)
{
    q.operations.clear();
    q.current = 0;
    q.pending = false;
    q.waitSince = 0;
    q.waitingTransfer = false;
    q.queueStart = q.operationStart = 0;
    q.notWritten.clear();
    q.notRead.clear();
}

// What the queue did not write: the files that did not read, then the others.
juce::String endMessage (const MemoryQueueState& q)
{
    juce::StringArray parts;
    if (! q.notRead.isEmpty())
        parts.add (notReadMessage (q.notRead, 0));
    if (! q.notWritten.isEmpty())
        parts.add (notWrittenMessage (q.notWritten, q.operations));
    return parts.joinIntoString ("\n");
}

// The device stopped answering (or the link gave the transfer up): one
// message, the table asked for again, the cover down.
void giveUp (const MemoryQueueSnapshot& s, MemoryQueueState& q, MemoryQueueEffects& fx, const juce::String& reason)
{
    auto lines = describeUnfinished (q.operations, 0);
    lines.insert (0, reason);
    fx.log ("Memory queue ended: " + lines.joinIntoString ("; "));
    resetQueue (q);
    q.autoQueued = false;
    fx.requestTable (q.shownTable);
    fx.resetProgress();
    fx.setControlsEnabled (true);
    fx.setLabel ({});
    fx.hideCover();
    setPeriod (q, fx, idleTickMs);
    // Last: the queue is over while its message is up, so a close meanwhile
    // is not told of a write under way.
    tell (q, fx, lines.joinIntoString ("\n"));
    juce::ignoreUnused (s);
}

void store (MemoryQueueState& q, MemoryOperation& w, int state)
{
    w.mState = state;
    q.operations.set (q.current, w);
}

enum class Outcome
{
    done,
    failed,
    // Not written, and said so at once ("Transfer aborted!"): the list of
    // files not written at the end leaves it out.
    declined,
    // Not written as the file did not read: nothing was sent for it.
    unread
};

void complete (const MemoryQueueSnapshot& s, MemoryQueueState& q, MemoryOperation& w, MemoryQueueEffects& fx,
               Outcome outcome = Outcome::done)
{
    store (q, w, outcome == Outcome::done ? OpDone : OpFailed);
    if (outcome != Outcome::done)
    {
        if (outcome == Outcome::failed)
            q.notWritten.add (w.mSourceFile.getFileName());
        else if (outcome == Outcome::unread)
            q.notRead.add (w.mSourceFile.getFileName());
        fx.log ("Memory write not done: " + w.mSourceFile.getFullPathName());
        moveLaterWritesUp (q.operations, q.current);
    }
    ++q.current;
    q.waitSince = 0;
    q.waitingTransfer = false;
    q.pending = true;
    fx.resetProgress();
    juce::ignoreUnused (s);
}

// A ".bru" for the RX family goes only when it can be read whole, read as
// the transfer reads it: a file larger than any is refused unread.
bool readableWhole (const juce::File& file)
{
    juce::MemoryBlock block;
    return loadFileUpTo (file, UserImpulseFile::maxFileBytes, block);
}

// The write's image under name: the one read before the queue's first
// erasure, else read now. False when the file does not read.
bool readImage (const MemoryQueueState& q, MemoryOperation& w, const juce::String& name,
                const MemoryFamilyPolicy& policy, MemoryQueueEffects& fx)
{
    if (w.mImage != nullptr && w.mImageName == name)
        return true;
    const auto& file = w.mSourceFile;
    w.mImage = nullptr;
    w.mImageName = name;
    if (policy.readsBruWhole && q.shownTable != 0 && filekinds::isBruFile (file) && ! readableWhole (file))
        return false;
    w.mImage = fx.buildImage (file, q.shownTable, name);
    return w.mImage != nullptr;
}

bool startTransfer (const MemoryQueueSnapshot& s, MemoryQueueState& q, MemoryOperation& w, const juce::String& name,
                    MemoryQueueEffects& fx)
{
    if (w.mImage == nullptr)
        return false;
    fx.clearOperationDone();
    w.mTransfer = fx.sendImage (*w.mImage, q.shownTable, w.mDeviceSlot, name);
    q.operations.set (q.current, w);
    if (w.mTransfer == 0)
        return false;
    q.waitingTransfer = true;
    q.waitSince = s.now;
    q.lastProgress = s.transferProgress;
    q.lastSent = s.sentProgress;
    return true;
}

// The name a write goes under, after the clash check against the device's
// names (the plan's overwritten rows left out).
enum class NameCheck
{
    write,
    declined,
    cabinetInDevice
};

NameCheck checkNameInDevice (MemoryQueueState& q, const juce::File& source, juce::String& name, MemoryQueueEffects& fx)
{
    const auto inUse = namesInUse (fx.deviceRows(), q.freedFrom, q.freedCount);
    if (q.shownTable != 0 && heldnames::namesNothing (name))
    {
        name = askNameOfUnheld (source, inUse, fx.prompts());
        return name.isNotEmpty() ? NameCheck::write : NameCheck::declined;
    }
    if (! heldnames::isNameIn (name, inUse))
        return NameCheck::write;
    if (q.shownTable == 0)
        return NameCheck::cabinetInDevice;
    const auto answer = fx.prompts().askRename (name, inUse, MemoryPrompts::RenameCase::inUse);
    // The dialog's yes is 0 with or without its for-all buttons.
    if (answer.result != 0 || answer.newName.isEmpty())
        return NameCheck::declined;
    name = getDeviceSafeName (answer.newName);
    return NameCheck::write;
}

// A write goes under its planned name, else under its file's.
juce::String writeName (const MemoryOperation& w)
{
    return w.mName.isNotEmpty() ? w.mName : getDeviceSafeName (w.mSourceFile.getFileNameWithoutExtension());
}

// A queue about to begin, nothing of it sent yet: a queue that erases first
// reads every file it writes before its first erasure. What does not read
// is said at once and left out, its entry kept.
void readFilesFirst (MemoryQueueState& q, MemoryQueueEffects& fx)
{
    const auto writes =
        std::count_if (q.operations.begin(), q.operations.end(),
                       [] (const MemoryOperation& op) { return op.mKind == OpWriteSlot || op.mKind == OpReplaceSlot; });
    // The images built here are the ones sent: the files are not read again
    // once the erasures have begun.
    const auto out = leaveOutUnreadable (q.operations,
                                         [&] (MemoryOperation& w)
                                         {
                                             w.mImageName = writeName (w);
                                             w.mImage = fx.buildImage (w.mSourceFile, q.shownTable, w.mImageName);
                                             return w.mImage != nullptr;
                                         });
    if (out.files.isEmpty())
        return;
    fx.log ("Memory write not done, the file does not read: " + out.files.joinIntoString (", "));
    // The progress counts the files of the plan.
    if (q.dragged.size() == writes)
        for (int k = out.writesOut.size(); --k >= 0;)
            q.dragged.remove (out.writesOut[k]);
    if (q.operations.isEmpty())
    {
        resetQueue (q);
        q.autoQueued = false;
        fx.setControlsEnabled (true);
    }
    tell (q, fx, notReadMessage (out.files, out.keptEntries));
}

const char* labelFor (const MemoryOperation& w, MemoryQueueEffects& fx)
{
    switch (w.mKind)
    {
    case OpEraseSlot:
        return fx.deviceRows()[w.mDeviceSlot].mName == texts::corrupted ? texts::cleaning : texts::erasing;
    case OpMoveSlot: return texts::moving;
    default: return texts::writing;
    }
}

void workCurrent (const MemoryQueueSnapshot& s, MemoryQueueState& q, const MemoryFamilyPolicy& policy,
                  MemoryQueueEffects& fx)
{
    fx.setControlsEnabled (false);
    setPeriod (q, fx, busyTickMs);
    if (q.queueStart == 0)
        q.queueStart = q.operationStart = s.now;

    if (! s.operationDone && ! q.pending)
    {
        // A transfer ends on the link's watchdog; besides, one whose progress
        // stands still (a link that stays busy on a device that went away) or
        // that no report follows once the link is idle is given up. Frames
        // going out are progress too: the Lumo reports none meanwhile.
        if (q.waitingTransfer && (s.transferProgress != q.lastProgress || s.sentProgress != q.lastSent))
        {
            q.lastProgress = s.transferProgress;
            q.lastSent = s.sentProgress;
            q.waitSince = s.now;
        }
        const int bound = s.transferBusy ? transferStallMs : commandTimeoutMs;
        if (q.waitingTransfer && (s.transferFailed || s.now - q.waitSince > bound))
            giveUp (s, q, fx, "The transfer of " + q.operations[q.current].mSourceFile.getFileName() + " failed.");
        else if (! q.waitingTransfer && q.waitSince != 0 && s.now - q.waitSince > commandTimeoutMs)
            giveUp (s, q, fx, "The device did not answer.");
        return;
    }
    // A transfer left over from before a reset must end before a new one.
    if (s.transferBusy && ! q.waitingTransfer && ! s.operationDone)
        return;

    if (q.current > 0 && q.operations[q.current - 1].mDurationMs == 0)
    {
        auto previous = q.operations[q.current - 1];
        previous.mDurationMs = (int) juce::jmax ((juce::int64) 0, s.now - q.operationStart);
        q.operations.set (q.current - 1, previous);
        q.operationStart = s.now;
    }
    fx.clearOperationDone();
    q.pending = false;
    fx.showCover();

    auto w = q.operations[q.current];
    fx.setLabel (labelFor (w, fx));
    const auto sendCommand = [&] (int state)
    {
        store (q, w, state);
        q.waitSince = s.now;
        q.waitingTransfer = false;
    };

    switch (w.mKind)
    {
    case OpEraseSlot:
    case OpMoveSlot:
        if (w.mState == OpPending)
        {
            sendCommand (w.mKind == OpEraseSlot ? OpEraseSent : OpCommandSent);
            if (w.mKind == OpEraseSlot)
                fx.eraseSlot (w.mDeviceSlot, q.shownTable);
            else
                fx.moveSlot (w.mSourceSlot, w.mDeviceSlot, q.shownTable);
        }
        else
            complete (s, q, w, fx);
        break;

    case OpWriteSlot:
    case OpReplaceSlot:
        if (w.mKind == OpReplaceSlot && w.mState == OpPending)
        {
            sendCommand (OpEraseSent);
            fx.eraseSlot (w.mDeviceSlot, q.shownTable);
        }
        else if ((w.mKind == OpWriteSlot && w.mState == OpPending)
                 || (w.mKind == OpReplaceSlot && w.mState == OpEraseSent))
        {
            auto name = writeName (w);
            // Read before anything is asked of it: a file that no longer
            // reads is not worth a name.
            if (! readImage (q, w, name, policy, fx))
            {
                store (q, w, OpTransferSent);
                complete (s, q, w, fx, Outcome::unread);
                break;
            }
            if (const auto check =
                    w.mKind == OpWriteSlot ? checkNameInDevice (q, w.mSourceFile, name, fx) : NameCheck::write;
                check != NameCheck::write)
            {
                // Over before it is said: a close while the refusal is up is
                // not told of a write that will not happen.
                complete (s, q, w, fx, Outcome::declined);
                if (check == NameCheck::cabinetInDevice)
                {
                    fx.prompts().refuse (texts::warningTitle, texts::cabinetInDeviceCheck);
                    fx.clearDropRecord();
                }
                fx.prompts().refuse (texts::warningTitle, texts::transferAborted);
                break;
            }
            // Under a name the user gave, the image is made again.
            const bool read = readImage (q, w, name, policy, fx);
            store (q, w, OpTransferSent);
            if (! read || ! startTransfer (s, q, w, name, fx))
                complete (s, q, w, fx, Outcome::failed);
        }
        else
            complete (s, q, w, fx);
        break;

    default: complete (s, q, w, fx); break;
    }
}

void endOfQueue (const MemoryQueueSnapshot& s, MemoryQueueState& q, const MemoryFamilyPolicy& policy,
                 MemoryQueueEffects& fx)
{
    const int size = q.operations.size();
    if (q.current == size)
    {
        if (const auto message = endMessage (q); message.isNotEmpty())
            tell (q, fx, message);
        q.notWritten.clear();
        q.notRead.clear();
        fx.setLabel (texts::busy);
        fx.clearOperationDone();
        fx.refreshLists();
        ++q.current;
        q.waitSince = s.now;
        return;
    }
    // After {14} the device's report; after {8, t} (Lumo) the table itself,
    // which resets the queue on arrival.
    const bool awaitingTable = q.current > size + 1;
    if (awaitingTable || ! s.operationDone)
    {
        if (q.waitSince != 0 && s.now - q.waitSince > commandTimeoutMs)
            giveUp (s, q, fx, "The device did not answer.");
        return;
    }
    fx.clearOperationDone();
    if (policy.keepsRecordsUntilTable)
    {
        for (const auto& op : q.operations)
            if (op.mState == OpDone)
                fx.selectRow (op.mDeviceSlot);
        q.waitSince = s.now;
        q.current = size + 2;
    }
    else
    {
        const bool autoQueued = q.autoQueued;
        resetQueue (q);
        q.autoQueued = autoQueued;
        fx.setControlsEnabled (true);
    }
    fx.requestTable (q.shownTable);
}
} // namespace

void runMemoryQueueTick (const MemoryQueueSnapshot& s, MemoryQueueState& q, const MemoryFamilyPolicy& policy,
                         MemoryQueueEffects& fx)
{
    if (q.tickMs == 0)
        q.tickMs = idleTickMs;
    if (! q.isRunning())
        q.writeFailuresSeen = s.writeFailures;

    // A newer table: the plan's slots no longer hold.
    if (s.tableReceivedTime > q.tableSeen)
    {
        q.tableSeen = s.tableReceivedTime;
        fx.rebuildLists();
        if (q.isRunning() || q.current != 0)
        {
            juce::String message;
            const auto lines = describeUnfinished (q.operations, q.current);
            if (q.current < q.operations.size() && ! lines.isEmpty())
            {
                // A write whose transfer no longer runs was cut; a failed
                // write makes the link start again and read the tables.
                const bool writeCut = q.waitingTransfer && (s.transferFailed || ! s.transferBusy);
                const bool writeFailed = s.writeFailures != q.writeFailuresSeen;
                juce::String reason;
                if (writeCut)
                    reason = "The transfer of " + q.operations[q.current].mSourceFile.getFileName() + " failed.";
                else if (writeFailed)
                    reason = "A write to your Brevion device failed and the connection started again; "
                             "the remaining operations were stopped.";
                else
                    reason = "Your Brevion device sent its memory again; the remaining operations were stopped.";
                fx.log ("Memory queue reset by a new table: " + reason + " " + lines.joinIntoString ("; "));
                message = reason + "\n" + lines.joinIntoString ("\n");
            }
            resetQueue (q);
            fx.setControlsEnabled (true);
            fx.resetProgress();
            // Once the queue is over, as giveUp tells its end.
            if (message.isNotEmpty())
                tell (q, fx, message);
        }
        if (q.autoQueued && q.operations.isEmpty())
        {
            q.autoQueued = false;
            fx.closePage();
        }
    }

    if (s.localDropPending)
    {
        fx.clearLocalDrop();
        if (! q.isRunning())
            q.operations.clear();
    }

    if (s.dropPending)
    {
        if (! q.isRunning())
        {
            const auto items = s.dropFromSelf ? fx.selectedDeviceRows() : fx.droppedItems();
            const auto reads = [&] (const juce::File& file)
            {
                MemoryOperation w;
                w.mSourceFile = file;
                return readImage (q, w, writeName (w), policy, fx);
            };
            auto plan =
                planMemoryDrop ({ s.dropRow, s.dropFromSelf, s.insertMode }, items, fx.deviceRows(), fx.numEmptySlots(),
                                policy.capacity (q.shownTable), q.shownTable == 0, fx.prompts(), reads);
            // Said before the rest goes out: no record of the queue holds them.
            if (const auto message = leftOutMessage (plan); message.isNotEmpty())
            {
                auto files = plan.notRead;
                files.addArray (plan.notWritten);
                fx.log ("Memory write not done, not read or no name given: " + files.joinIntoString (", "));
                tell (q, fx, message);
            }
            if (! plan.records.isEmpty())
            {
                q.dragged = plan.dragged;
                startQueue (q, plan.records, false, plan.freedFrom, plan.freedCount);
            }
        }
        fx.clearDropRecord();
        fx.deselectAllRows();
        return;
    }

    if (q.isRunning() && q.current == 0 && q.queueStart == 0)
        readFilesFirst (q, fx);
    if (q.current < q.operations.size())
        workCurrent (s, q, policy, fx);
    else if (q.isRunning())
        endOfQueue (s, q, policy, fx);

    if (s.dragOver)
        fx.setLabel (dropModeText (s));
    else if (! s.dragActive && ! q.isRunning() && s.label.isNotEmpty())
    {
        fx.hideCover();
        fx.setLabel ({});
        setPeriod (q, fx, idleTickMs);
    }
}

juce::String abandonMemoryQueue (const MemoryQueueState& state, juce::StringArray& logLines)
{
    if (state.current >= state.operations.size() && state.notWritten.isEmpty() && state.notRead.isEmpty())
        return {};
    for (int i = juce::jmax (0, state.current); i < state.operations.size(); ++i)
    {
        const auto& op = state.operations.getReference (i);
        if (! op.isFinished())
            logLines.add ("Memory operation not done: kind " + juce::String (op.mKind) + ", slot "
                          + juce::String (op.mDeviceSlot) + ", " + op.mSourceFile.getFullPathName());
    }
    juce::StringArray lines (state.notWritten);
    lines.addArray (state.notRead);
    for (int i = juce::jmax (0, state.current); i < state.operations.size(); ++i)
    {
        const auto& op = state.operations.getReference (i);
        if (! op.isFinished() && (op.mKind == OpWriteSlot || op.mKind == OpReplaceSlot))
            lines.add (op.mSourceFile.getFileName());
    }
    if (lines.isEmpty())
        return {};
    return notWrittenMessage (lines, state.operations);
}
