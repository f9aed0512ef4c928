/*
 * Receives what the link threads report and stores it in the attached controller, and answers
 * their questions about the selected device from that same controller. Attach and detach swap the
 * single event object under a lock, while the callbacks run on the reporting thread without taking
 * that lock here. Most callbacks forward to one setter; those with several steps store the value
 * first and raise the changed flag afterwards, so a view that sees the flag finds the new value.
 * Parameter changes go the other way, through sendToCurrentThread to the send thread.
 */
#include "controller/ControllerLinkEvents.h"

#include "controller/MainTraitement.h"
#include "devicelink/LinkThreads.h"
#include "devicelink/USBThread.h"

#include <memory>
#include <mutex>

namespace
{
// Guards the two variables below, so an attach and a detach cannot interleave.
std::mutex attachLock;
std::unique_ptr<ControllerLinkEvents> attached;
// Only compared by address in detach, never called through.
const MainTraitement* attachedController = nullptr;

// The controller's Lumo sender reaches the device through the current send thread.
void sendToCurrentThread (int index, int value)
{
    // The thread is looked up at each call, so a replaced send thread is picked up without
    // registering again. A value sent while there is none is dropped.
    if (auto* sender = linkthreads::getSendThread (false))
        sender->sendParameter (index, value);
}
} // namespace

void ControllerLinkEvents::attach (MainTraitement& controller)
{
    std::lock_guard<std::mutex> lock (attachLock);
    linkthreads::setQuittingFlag (&gApplicationQuitting);
    // The old object is withdrawn before the assignment below destroys it; otherwise the link
    // would still hold a pointer to it.
    linkthreads::setEvents (nullptr);
    attached = std::make_unique<ControllerLinkEvents> (controller);
    attachedController = &controller;
    // Published last, when the new object is fully built.
    linkthreads::setEvents (attached.get());
}

void ControllerLinkEvents::detach (MainTraitement& controller)
{
    std::lock_guard<std::mutex> lock (attachLock);
    // If controller B was attached after A, a late detach from A must leave B's events in place.
    if (attachedController != &controller)
        return;
    linkthreads::setEvents (nullptr);
    attached.reset();
    attachedController = nullptr;
}

int ControllerLinkEvents::deviceType() const
{
    return mController.deviceType();
}

int ControllerLinkEvents::deviceDataGeneration() const
{
    return mController.deviceDataGeneration();
}

// Both outputs are written even when the result is false. An empty serial or type 0 counts as no
// selection.
bool ControllerLinkEvents::selectedDevice (juce::String& serial, int& type) const
{
    serial = mController.serialNumber();
    type = mController.deviceType();
    return serial.isNotEmpty() && type != 0;
}

void ControllerLinkEvents::firmwareVersion (int& major, int& minor) const
{
    major = mController.firmwareVersionMajor();
    minor = mController.firmwareVersionMinor();
}

juce::String ControllerLinkEvents::presetName (int index) const
{
    return mController.getPresetName (index);
}

int ControllerLinkEvents::cabinetCount() const
{
    return mController.lumoCabinetCount();
}

int ControllerLinkEvents::userImpulseCount (int bank) const
{
    return mController.numUserImpulses (bank);
}

juce::int64 ControllerLinkEvents::connectTime() const
{
    return mController.connectTime();
}

juce::Array<USBDeviceInfo> ControllerLinkEvents::knownDevices() const
{
    return mController.devices();
}

void ControllerLinkEvents::sendThreadCreated()
{
    MainTraitement::setParameterSender (&sendToCurrentThread);
}

void ControllerLinkEvents::linkStarting()
{
    mController.noteLinkStart();
    // The complete mark is taken back before the names are cleared, so a reader does not find a
    // list marked complete with its names already gone.
    mController.setPresetNamesComplete (false);
    mController.clearPresetNames();
    for (int i = 0; i < ParameterTable::size; ++i)
    {
        gParameterMirror.set (i, -1, true); // unclamped: -1 is "no value"
        MainTraitement::setSetupValue (i, -1);
    }
}

void ControllerLinkEvents::rxLinkOpened()
{
    mController.setDeviceMode (DeviceModeUpdate);
}

void ControllerLinkEvents::receiveLinkUp()
{
    mController.setConnectTime (juce::Time::currentTimeMillis());
}

void ControllerLinkEvents::reportReceived (juce::int64 now, bool rxFamily)
{
    mController.setDeviceSeen (true);
    // An RX report refreshes the connect time; a Lumo report only marks the device as seen. For
    // both families receiveLinkUp and frameSent refresh the time as well.
    if (rxFamily)
        mController.setConnectTime (now);
}

void ControllerLinkEvents::frameSent()
{
    mController.setConnectTime (juce::Time::currentTimeMillis());
}

void ControllerLinkEvents::transferEnded (int transfer, bool delivered)
{
    mController.noteTransferEnded (transfer, delivered);
}

void ControllerLinkEvents::deviceLost()
{
    mController.setDeviceLost (true);
}

// A pass that could not list the devices sets only the count to 0. The stored list stays as it
// was, so knownDevices still returns the last one that was read.
void ControllerLinkEvents::devicesScanned (bool listed, const juce::Array<USBDeviceInfo>& devices)
{
    if (listed)
    {
        mController.setDevices (devices);
        mController.setNumDevices (devices.size());
    }
    else
        mController.setNumDevices (0);
}

void ControllerLinkEvents::deviceIdentified (const Identification& id)
{
    auto& c = mController;
    // The version first: a unit running normally confirms an update with it.
    c.setFirmwareVersionMajor ((juce::uint8) id.firmwareMajor);
    c.setFirmwareVersionMinor ((juce::uint8) id.firmwareMinor);
    // Passes the versions stored just above on to firmwareRunsNormally when the mode is normal,
    // which is why it cannot move ahead of them.
    deviceModeReceived (id.mode);
    c.setDeviceType (id.type);
    c.rememberIdentifiedType (c.serialNumber(), id.type);
    c.setDeviceIdByte2 ((juce::uint8) id.idByte2);
    c.setDeviceIdByte3 ((juce::uint8) id.idByte3);
    // When the identification lacks this byte, the stored value is left alone rather than
    // overwritten with a filler.
    if (id.hasIdByte15)
        c.setDeviceIdByte15 ((juce::uint8) id.idByte15);
    c.setDeviceSeen (true);
}

void ControllerLinkEvents::parameterReceived (int index, int value, bool lumoFamily)
{
    MainTraitement::setParameterMirror (index, value);
    mController.setParametersChanged (true);
    if (lumoFamily)
        mController.setLumoParameterReceived (true);
}

void ControllerLinkEvents::parametersChanged()
{
    mController.setParametersChanged (true);
}

// Raises no changed flag itself; parametersChanged does that in a separate call, so a run of
// values can be stored and announced once.
void ControllerLinkEvents::deviceValueChanged (Table table, int index, int value)
{
    switch (table)
    {
    case Table::currentSound: MainTraitement::setParameterMirror (index, value); break;
    case Table::storedPresets: MainTraitement::setStoredPresetValue (index, value); break;
    case Table::setup: MainTraitement::setSetupValue (index, value); break;
    }
}

void ControllerLinkEvents::deviceModeReceived (int mode)
{
    mController.setDeviceMode (mode);
    if (mode == DeviceModeNormal)
        mController.firmwareRunsNormally (mController.serialNumber(), mController.firmwareVersionMajor(),
                                          mController.firmwareVersionMinor());
}

void ControllerLinkEvents::soloReceived (int value)
{
    mController.setDeviceSolo (value);
}

void ControllerLinkEvents::editChannelReceived (int value)
{
    mController.setDeviceEditChannel (value);
}

void ControllerLinkEvents::presetNameReceived (int index, const juce::String& name)
{
    mController.setPresetName (index, name);
}

void ControllerLinkEvents::presetNamesChanged()
{
    mController.setPresetNamesChanged (true);
}

void ControllerLinkEvents::presetNamesComplete()
{
    mController.presetNamesCompleted();
}

void ControllerLinkEvents::arcadeFlagReceived (int slot, bool on)
{
    // A slot outside the table is ignored, because the number comes from the device and is used as
    // an index.
    if (juce::isPositiveAndBelow (slot, (int) MemoryTables::presetSlots))
        mController.setPresetArcade (slot, on ? 1 : 0);
}

// The writer fills a record in the table's receive buffer. Readers keep their previous snapshot
// until memoryTableReceived or memoryTablesReceived takes the received data over.
void ControllerLinkEvents::cabinetRecordReceived (bool lumoFamily, int record, const RecordWriter& write)
{
    if (lumoFamily)
        mController.writableLumoCabinetTable().editIncoming (record, write);
    else
        mController.writableRXCabinetTable().editIncoming (record, write);
}

void ControllerLinkEvents::impulseRecordReceived (int record, const RecordWriter& write)
{
    mController.writableUserImpulseTable().editIncoming (record, write);
}

void ControllerLinkEvents::memoryTableReceived (int table, bool refreshFilter)
{
    mController.applyReceivedFat (table, refreshFilter);
}

void ControllerLinkEvents::memoryTablesReceived()
{
    mController.applyReceivedFats();
}
