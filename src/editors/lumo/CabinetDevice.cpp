/*
 * Connects a cabinet transfer to the rest of the program: writes go through the controller, erases
 * and raw messages to the send thread, the done flag and the progress reset to the receive thread.
 * Both threads are looked up at each use instead of being kept, and when a lookup gives null the
 * call does nothing and reports nothing. The free functions at the end read the link state, the
 * progress and a package's path.
 */
#include "editors/lumo/CabinetDevice.h"

#include "base/DebugLog.h"
#include "controller/MainTraitement.h"
#include "devicelink/USBThread.h"
#include "devicelink/USBThreadR.h"
#include "online/CxrListThread.h"
#include "online/OnlineThreads.h"

namespace lumo::cabinet
{
// Builds the slot image as a trial and drops it; only whether it could be built counts. The path
// is tested first because a juce::File must be made from an absolute one.
bool ControllerTransferEffects::prepareWrite (const TransferJob& job)
{
    juce::MemoryBlock image;
    return juce::File::isAbsolutePath (job.file)
           && mController.buildSlotImage (false, juce::File (job.file), job.area, job.name, image);
}

// Area 0 takes the cabinet route, any other area the user impulse route; the controller's answer
// is returned unchanged.
bool ControllerTransferEffects::startWrite (const TransferJob& job)
{
    if (job.area == 0)
        return mController.sendLumoCabinetToSlot (juce::File (job.file), 0, job.slot, job.name);
    return mController.sendLumoUserImpulse (6, job.file, job.area, job.slot, job.name, false);
}

void ControllerTransferEffects::eraseSlot (int slot, int area)
{
    if (auto* sender = MainTraitement::getUSBThread (false))
        sender->eraseMemorySlot (slot, area);
}

void ControllerTransferEffects::queueMessage (std::vector<juce::uint8> bytes)
{
    if (auto* sender = MainTraitement::getUSBThread (false))
        sender->queueMessage ((int) bytes.size(), bytes.data());
}

void ControllerTransferEffects::clearOperationDone()
{
    if (auto* receiver = MainTraitement::getUSBThreadR (false))
        receiver->mOperationDone = false;
}

void ControllerTransferEffects::sendParameter (int parameter, int value)
{
    MainTraitement::sendLumoParameter (parameter, value);
}

void ControllerTransferEffects::resetProgress()
{
    if (auto* receiver = MainTraitement::getUSBThreadR (false))
        receiver->setReceiveProgress (0.0f);
}

void ControllerTransferEffects::refilter()
{
    onlineThreads().filter.startFiltering (0);
}

void ControllerTransferEffects::log (const juce::String& line)
{
    gDebugLog.logText (line);
}

TransferInputs readTransferInputs (double nowMs)
{
    TransferInputs in;
    in.nowMs = nowMs;
    in.operationDone = MainTraitement::isOperationDone();
    in.linkBusy = MainTraitement::isTransferBusy();
    return in;
}

double transferProgress()
{
    return MainTraitement::getOperationProgress();
}

// A refused name gives an empty juce::File, which a caller has to tell apart from a real path.
juce::File qrlFileFor (const juce::String& cabinetName)
{
    // A name that could point outside the cabinets folder names no package.
    if (! isUsableCabinetName (cabinetName))
        return {};
    return MainTraitement::getQrlFile (cabinetName);
}
} // namespace lumo::cabinet
