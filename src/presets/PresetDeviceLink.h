#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

// What the preset transfers need of the device link: the send thread's
// mailbox setters and the last preset dump of the receive thread. The default
// goes to the link threads of the controller; tests put in a recorder.
class PresetDeviceLink
{
public:
    virtual ~PresetDeviceLink() = default;

    virtual void sendName (int index, const juce::String& name, int count) = 0;
    virtual void queueMessage (int length, const uint8_t* bytes) = 0;
    // Waits until no message with this id waits in the mailbox; false after the time-out.
    virtual bool waitUntilMessageSent (int messageId, int timeoutMs) = 0;
    // Waits until the name deposited last has left the mailbox: a message
    // deposited after that reaches the device after the name.
    virtual bool waitUntilNameSent (int timeoutMs) = 0;
    virtual void sendPresetValues (int slot, const int* values) = 0;
    virtual void sendDualPresetValues (int slot, const int* valuesA, const int* valuesB) = 0;

    // Whether deposits reached the device (a failed write ends the link and its
    // mailbox goes with it): the failures so far; whether the pass after the
    // caller's deposits ended with none; whether a link takes deposits within
    // the time (0: now). A link that cannot tell answers as a sound one.
    virtual int writeFailures() { return 0; }
    virtual bool waitUntilWritten (int /*timeoutMs*/) { return true; }
    virtual bool waitUntilLinked (int /*timeoutMs*/) { return true; }
    // Waits until the preset values deposited last have left the mailbox
    // (both channels of a dual preset); false after the time-out.
    virtual bool waitUntilValuesSent (int /*timeoutMs*/) { return true; }

    // What went out: the reports of each kind the link has written whole so
    // far (a failed write counts none). A link that cannot tell counts none.
    struct Written
    {
        int names = 0, values = 0, cabinetNames = 0, stores = 0;
    };
    virtual Written written() { return {}; }

    // The last Lumo-family dump: 35 values (34 is the arcade flag) and the cabinet name.
    virtual void getLumoPresetDump (int* values, juce::String& cabinetName) = 0;
    // The last dual-channel dump as a 2 x 128 block and the two channels' cabinet names.
    virtual void getDualPresetDump (int* block, juce::String* cabinetNames) = 0;
};

struct SlotSaveResult;

PresetDeviceLink& getPresetDeviceLink();
// nullptr puts the controller's link back.
void setPresetDeviceLink (PresetDeviceLink* link);

// Stores a Lumo-family device's working preset into a slot under this name, a
// save that completes or says what the slot holds (SlotSave.h). The device
// stores under the name it holds, so the store goes in only once the name has
// left the mailbox on a sound link.
SlotSaveResult saveLumoSlot (PresetDeviceLink& link, int slot, const juce::String& name);

// Cabinet name of the sound being edited on a Lumo-family device.
juce::String getCurrentLumoCabinetName();
// The name in a Lumo-family device's cabinet slot (empty outside the table or for a free slot).
juce::String getLumoCabinetNameAt (int slot);
// The Lumo-family cabinet slot holding a used cabinet of that name; -1 for none.
int lumoCabinetSlotNamed (const juce::String& name);
