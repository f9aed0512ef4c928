/*
 * Moves a cabinet or impulse into device memory as a small state machine, after working out which
 * slot it should go to. The plan functions choose a slot or a question, start() issues the first
 * command, and tick() advances one phase per operation-done report: erase if asked, write, refresh
 * the lists, read the table back. mPhase, mJob and mPhaseStartMs carry the state between ticks.
 * The device, link and window are reached through TransferEffects, and a transfer moves on or
 * times out only while tick() keeps being called.
 */
#include "editors/lumo/CabinetTransfer.h"

#include "model/HeldNames.h"
#include "model/USBProtocol.h"

namespace lumo::cabinet
{
juce::String CabinetTransfer::windowTitle (const TransferJob& job)
{
    return job.area == 0 ? "Cabinet transfer" : "User Impulse transfer";
}

juce::String CabinetTransfer::progressMessage (const TransferJob& job)
{
    return "Transferring " + job.name + (job.area == 0 ? " cabinet" : " user impulse") + " into your Brevion "
           + job.model + " ...";
}

juce::String CabinetTransfer::successMessage (const TransferJob& job)
{
    return "The " + job.name + (job.area == 0 ? " cabinet" : " user impulse")
           + " has been successfully transferred into your Brevion " + job.model + ".";
}

juce::String CabinetTransfer::failureMessage (const TransferJob& job)
{
    return "The " + job.name + (job.area == 0 ? " cabinet" : " user impulse")
           + " could not be transferred into your Brevion " + job.model + ".";
}

// Covers Erasing and Writing alone, because from Refreshing on the data is already stored. With
// eraseFirst, breaking off leaves the slot empty; without it, the new data is merely missing.
// Slots count from 0 in the job and from 1 in the text, so slot 4 reads "Slot 5".
DeviceWrite CabinetTransfer::runningWrite() const
{
    if (mPhase != TransferPhase::Erasing && mPhase != TransferPhase::Writing)
        return {};
    const juce::String kind = mJob.area == 0 ? " cabinet" : " user impulse";
    const juce::String place = mJob.area == 0 ? "of the cabinets" : "of user bank " + juce::String (mJob.area);
    return { "The " + mJob.name + kind + " is being transferred into your Brevion " + mJob.model + ".",
             mJob.eraseFirst ? "Slot " + juce::String (mJob.slot + 1) + " " + place
                                   + " is left empty: what it held is erased, the" + kind + " is not stored."
                             : "The" + kind + " is not stored." };
}

void CabinetTransfer::enter (TransferPhase phase, double nowMs)
{
    mPhase = phase;
    mPhaseStartMs = nowMs;
}

// The phase leaves Idle once a command has been issued, so each early return leaves the object
// ready for another start.
bool CabinetTransfer::start (const TransferJob& job, double nowMs, TransferEffects& fx)
{
    if (isBusy())
        return false;
    // The cabinet memory and the user banks have their own slot counts, so the limit has to follow
    // the area.
    const auto slots = job.area == 0 ? numCabinetSlots : slotsPerBank;
    if (job.area < 0 || job.area > numBanks || job.slot < 0 || job.slot >= slots)
    {
        fx.log ("Transfer refused: slot " + juce::String (job.slot) + " of area " + juce::String (job.area));
        return false;
    }
    mJob = job;
    // Nothing is erased before the package or image is known to be good.
    if (! fx.prepareWrite (job))
    {
        fx.log ("Transfer not started: cannot read " + job.file);
        fx.showError (failureTitle, failureMessage (job));
        return false;
    }
    // A stale report must not move the first phase.
    fx.clearOperationDone();
    if (job.eraseFirst)
    {
        fx.eraseSlot (job.slot, job.area);
        enter (TransferPhase::Erasing, nowMs);
    }
    else
    {
        if (! fx.startWrite (job))
        {
            fx.log ("Transfer not started: the link refused " + job.file);
            fx.showError (failureTitle, failureMessage (job));
            return false;
        }
        enter (TransferPhase::Writing, nowMs);
    }
    // Cover and window come last, so the refusals above have nothing to take down.
    fx.showCover (true);
    fx.showProgressWindow (windowTitle (job), progressMessage (job));
    return true;
}

// Shared end for a silent device and a refused write. The window stays open with the failure text
// while the cover goes away.
void CabinetTransfer::fail (const juce::String& why, TransferEffects& fx)
{
    fx.log ("Transfer of " + mJob.name + " failed: " + why);
    mPhase = TransferPhase::Idle;
    fx.resetProgress();
    fx.finishWindow (failureTitle, failureMessage (mJob));
    fx.showCover (false);
}

void CabinetTransfer::tick (const TransferInputs& in, TransferEffects& fx)
{
    if (! isBusy())
        return;
    // While the link moves a block, its own watchdog is in charge; the bound
    // counts the silence after it.
    if (in.linkBusy)
    {
        // The report is left uncleared here, so one that arrives while the link is busy is handled
        // on the first tick after it is free.
        mPhaseStartMs = in.nowMs;
        return;
    }
    if (! in.operationDone)
    {
        if (in.nowMs - mPhaseStartMs > transferPhaseBoundMs)
            fail ("no answer from the device", fx);
        return;
    }

    // Cleared before the next command goes out; clearing later could wipe that command's own
    // report.
    fx.clearOperationDone();
    switch (mPhase)
    {
    case TransferPhase::Erasing:
        // The phase changes before the write starts: entering it afterwards would overwrite the
        // Idle that fail() sets.
        enter (TransferPhase::Writing, in.nowMs);
        if (! fx.startWrite (mJob))
            fail ("the write could not start", fx);
        return;
    case TransferPhase::Writing:
        fx.queueMessage ({ MsgRefreshLists });
        fx.setWindowMessage (refreshingText);
        enter (TransferPhase::Refreshing, in.nowMs);
        return;
    case TransferPhase::Refreshing:
        fx.queueMessage ({ MsgReadMemory, (juce::uint8) mJob.area });
        enter (TransferPhase::Reading, in.nowMs);
        return;
    case TransferPhase::Reading:
    case TransferPhase::Idle: break;
    }

    // Reached from Reading, once the table has been read back. Being Idle first means the effects
    // below already see isBusy() as false.
    mPhase = TransferPhase::Idle;
    fx.finishWindow (successTitle, successMessage (mJob));
    fx.resetProgress();
    fx.refilter();
    fx.transferStored (mJob);
    // The slot goes out before the source, so the new slot is already chosen when the device
    // switches to that memory.
    fx.sendParameter (mJob.area == 0 ? parameterCabinetSlot : parameterCabinetSlot + mJob.area, mJob.slot);
    fx.sendParameter (parameterSource, mJob.area);
    fx.showCover (false);
}

//==============================================================================
CabinetTransferStart planCabinetTransfer (const CabinetEntry& current, const juce::StringArray& deviceNames,
                                          int cabinetsInDevice)
{
    if (current.location != AtComputer || ! current.isMakerCabinet || heldnames::isNameIn (current.name, deviceNames))
        return {};
    // Cabinets fill the memory from slot 0, so the count is also the next free slot: with 3 held,
    // the write goes to slot 3. A negative count is taken as 0.
    if (cabinetsInDevice < numCabinetSlots)
        return { CabinetTransferStart::Kind::Write, std::max (0, cabinetsInDevice) };
    return { CabinetTransferStart::Kind::AskReplace, -1 };
}

ImpulseTransferStart planImpulseTransfer (const juce::File& file, const juce::StringArray& bankNames)
{
    ImpulseTransferStart s;
    s.name = deviceImpulseName (file);
    s.renameAsked = impulseNameAsked (s.name, bankNames);
    // A full bank keeps slot at -1, to be settled by a replace question; otherwise the first slot
    // after the held names is used.
    if (bankNames.size() >= slotsPerBank)
        s.kind = ImpulseTransferStart::Kind::BankFull;
    else
        s.slot = bankNames.size();
    return s;
}

// Item ids start at 1, so id 1 is slot 0 and id 0 means no selection. With 5 names, id 6 gives
// slot 5 and is refused.
int replaceSlotFor (int selectedId, int numNames, int memorySlots)
{
    const auto slot = selectedId - 1;
    if (selectedId <= 0 || slot >= numNames || slot >= memorySlots)
        return -1;
    return slot;
}

juce::StringArray deviceCabinetNames (const FilterSnapshot* snapshot, std::span<const juce::uint8> cabinetSlots,
                                      int cabinetsInDevice)
{
    if (snapshot != nullptr && snapshot->mState == filterPassFinished && ! snapshot->mDeviceCabinetNames.isEmpty())
        return snapshot->mDeviceCabinetNames;
    juce::StringArray names;
    // A record outside the table still adds an empty name, which keeps each index equal to its
    // slot number.
    for (int s = 0; s < std::min (cabinetsInDevice, numCabinetSlots); ++s)
        names.add (recordText (recordAt (cabinetSlots, s, cabinetRecordSize), recordNameOffset, deviceNameLength));
    return names;
}
} // namespace lumo::cabinet
