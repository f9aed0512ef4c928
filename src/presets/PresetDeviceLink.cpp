/*
 * Carries preset saves and dumps between the preset code and the link threads, behind an interface
 * whose default implementation can be replaced. Deposits and waits look up the send thread on each
 * call, dumps copy what the receive thread holds, and the written counts come from counters of the
 * USBThread class. Cabinet names of the device's table come from the installed device access
 * instead. A slot save ties the link calls together: deposit the name, wait until it has left with
 * no new write failure, then queue the store.
 */
#include "presets/PresetDeviceLink.h"

#include "base/DebugLog.h"
#include "devicelink/LinkThreads.h"
#include "devicelink/USBThread.h"
#include "devicelink/USBThreadR.h"
#include "model/USBProtocol.h"
#include "presets/PresetDeviceAccess.h"
#include "presets/PresetFormat.h"
#include "presets/RXPresetFile.h"
#include "presets/SlotSave.h"

#include <atomic>

namespace
{
// The controller's link threads. A preset dump is what the receive thread
// kept of the last one the device sent; without a receive thread it reads as
// zeros and empty names.
class ControllerPresetLink : public PresetDeviceLink
{
public:
    // The send thread is looked up on every call and not kept, because there may be none. A
    // deposit made without one is dropped, and the caller is not told.
    void sendName (int index, const juce::String& name, int count) override
    {
        if (auto* sender = linkthreads::getSendThread (false))
            sender->sendName (index, name, count);
    }
    void queueMessage (int length, const uint8_t* bytes) override
    {
        if (auto* sender = linkthreads::getSendThread (false))
            sender->queueMessage (length, bytes);
    }
    bool waitUntilMessageSent (int messageId, int timeoutMs) override
    {
        auto* sender = linkthreads::getSendThread (false);
        // Without a send thread there is no mailbox for a message to wait in, so the wait succeeds
        // at once. True therefore does not prove that anything went out; waitUntilWritten is the
        // call that answers false in that case.
        return sender == nullptr || sender->waitUntilMessageTaken (messageId, timeoutMs);
    }
    bool waitUntilNameSent (int timeoutMs) override
    {
        auto* sender = linkthreads::getSendThread (false);
        return sender == nullptr || sender->waitUntilNameTaken (timeoutMs);
    }
    void sendPresetValues (int slot, const int* values) override
    {
        if (auto* sender = linkthreads::getSendThread (false))
            sender->sendPresetValues (slot, values);
    }
    void sendDualPresetValues (int slot, const int* valuesA, const int* valuesB) override
    {
        if (auto* sender = linkthreads::getSendThread (false))
            sender->sendDualPresetValues (slot, valuesA, valuesB);
    }
    int writeFailures() override
    {
        auto* sender = linkthreads::getSendThread (false);
        return sender != nullptr ? sender->writeFailures() : 0;
    }
    // Without a send thread nothing reaches a device.
    bool waitUntilWritten (int timeoutMs) override
    {
        auto* sender = linkthreads::getSendThread (false);
        return sender != nullptr && sender->waitForPassEnd (timeoutMs);
    }
    bool waitUntilLinked (int timeoutMs) override
    {
        auto* sender = linkthreads::getSendThread (false);
        return sender != nullptr && sender->waitUntilLinked (timeoutMs);
    }
    bool waitUntilValuesSent (int timeoutMs) override
    {
        auto* sender = linkthreads::getSendThread (false);
        return sender == nullptr || sender->waitUntilPresetValuesTaken (timeoutMs);
    }
    Written written() override
    {
        // The values are positional and must keep the order of the fields in Written: names,
        // values, cabinetNames, stores. The counters belong to the class, so they can be read
        // while there is no send thread.
        return { USBThread::namesWritten(), USBThread::presetValuesWritten(),
                 USBThread::messagesWritten (MsgCabinetName), USBThread::messagesWritten (MsgSavePreset) };
    }
    void getLumoPresetDump (int* values, juce::String& cabinetName) override
    {
        // Cleared before the thread is looked up, so the caller never sees old contents of its own
        // buffer as a dump.
        std::fill (values, values + lumoparam::numPresetParameters, 0);
        cabinetName.clear();
        if (auto* receiver = linkthreads::currentReceiveThread())
        {
            for (int i = 0; i < lumoparam::numPresetParameters; ++i)
                values[i] = receiver->mReceivedValues[(size_t) i].load();
            cabinetName = receiver->mCabinetName.get();
        }
    }
    void getDualPresetDump (int* block, juce::String* cabinetNames) override
    {
        // The caller provides room for both channels' values and for two names.
        std::fill (block, block + rx::numChannels * kRXPresetBlockStride, 0);
        cabinetNames[0].clear();
        cabinetNames[1].clear();
        if (auto* receiver = linkthreads::currentReceiveThread())
        {
            // The block is flat, channel after channel: with a stride of 128, value 5 of the
            // second channel lands at 1 * 128 + 5 = 133.
            for (size_t c = 0; c < rx::numChannels; ++c)
                for (size_t n = 0; n < kRXPresetBlockStride; ++n)
                    block[c * kRXPresetBlockStride + n] = receiver->mReceivedPresetValues[c][n].load();
            cabinetNames[0] = receiver->mCabinetNameA.get();
            cabinetNames[1] = receiver->mCabinetNameB.get();
        }
    }
};

// Null stands for the controller's link. The pointer is not owned, so an installed link must
// outlive its use here.
std::atomic<PresetDeviceLink*> gInstalledLink { nullptr };
} // namespace

PresetDeviceLink& getPresetDeviceLink()
{
    // Loaded once into a local, so the pointer tested is the one returned even if another thread
    // replaces it in between.
    if (auto* link = gInstalledLink.load())
        return *link;
    // Built on the first call that finds no installed link, then shared by all later ones; it has
    // no members, so nothing carries over between callers.
    static ControllerPresetLink controllerLink;
    return controllerLink;
}

void setPresetDeviceLink (PresetDeviceLink* link)
{
    gInstalledLink = link;
}

namespace
{
// The name of a used record of a Lumo-family cabinet table; empty for a free one.
juce::String usedLumoCabinetName (const uint8_t* cabinets, int slot)
{
    using namespace MemoryTables;
    // The slot is not checked here; both callers keep it within 0 to lumoCabinetSlots - 1.
    const auto* record = cabinets + slot * cabinetRecordSize;
    return record[stateByte] == stateUsed ? nameFromSlotField (record + nameOffset) : juce::String();
}
} // namespace

juce::String getLumoCabinetNameAt (int slot)
{
    auto* access = presetDeviceAccess();
    if (access == nullptr || slot < 0 || slot >= MemoryTables::lumoCabinetSlots)
        return {};
    // The local shared pointer keeps this table alive while the name is read from it, even if the
    // device state moves on to another one.
    const auto cabinets = access->lumoCabinets();
    return cabinets != nullptr ? usedLumoCabinetName (cabinets->data(), slot) : juce::String();
}

int lumoCabinetSlotNamed (const juce::String& name)
{
    auto* access = presetDeviceAccess();
    // An empty name must be refused: free slots read as empty names, so the search would otherwise
    // report the first free slot as a match.
    if (access == nullptr || name.isEmpty())
        return -1;
    const auto cabinets = access->lumoCabinets();
    if (cabinets == nullptr)
        return -1;
    // The comparison is case-sensitive, and among cabinets of the same name the lowest slot wins.
    for (int slot = 0; slot < MemoryTables::lumoCabinetSlots; ++slot)
        if (usedLumoCabinetName (cabinets->data(), slot) == name)
            return slot;
    return -1;
}

juce::String getCurrentLumoCabinetName()
{
    // The Lumo views keep their current cabinet in the controller (message thread).
    if (auto* access = presetDeviceAccess())
        return access->currentLumoCabinetName();
    return {};
}

SlotSaveResult saveLumoSlot (PresetDeviceLink& link, int slot, const juce::String& name)
{
    // The name of the working preset, then the store; no store when the name
    // did not leave on a sound link.
    return runSlotSave (link,
                        [slot, name] (PresetDeviceLink& l)
                        {
                            // Read before the name is deposited, so that a failure while the name
                            // is going out shows up as a difference in the check below.
                            const int failures = l.writeFailures();
                            l.sendName (usb::presetSlots, name, usb::lumoPresetNameLength);
                            if (! l.waitUntilNameSent (slotSaveMailboxWaitMs))
                            {
                                gDebugLog.logMessage ("Preset %s: name still waiting to be sent", name.toRawUTF8());
                                return false;
                            }
                            // A name lost with a failed write would store the slot under the old one.
                            if (! l.waitUntilMessageSent (MsgSavePreset, slotSaveMailboxWaitMs)
                                || l.writeFailures() != failures)
                                return false;
                            // The message is the id and the slot in one byte each. It is queued
                            // last because the device stores under the name it holds at that
                            // moment.
                            const uint8_t store[] = { (uint8_t) MsgSavePreset, (uint8_t) slot };
                            l.queueMessage (2, store);
                            return true;
                        },
                        // Only the store writes the slot, all at once.
                        { 1, [] (const PresetDeviceLink::Written& w) { return w.stores; } });
}
