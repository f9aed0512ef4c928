#include "controller/ControllerLinkEvents.h"

#include "controller/MainTraitement.h"
#include "devicelink/LinkThreads.h"
#include "devicelink/USBThread.h"

#include <memory>
#include <mutex>

namespace
{
std::mutex attachLock;
std::unique_ptr<ControllerLinkEvents> attached;
const MainTraitement* attachedController = nullptr;

// The controller's Lumo sender reaches the device through the current send thread.
void sendToCurrentThread (int index, int value)
{
    if (auto* sender = linkthreads::getSendThread (false))
        sender->sendParameter (index, value);
}
} // namespace

void ControllerLinkEvents::attach (MainTraitement& controller)
{
    std::lock_guard<std::mutex> lock (attachLock);
    linkthreads::setQuittingFlag (&gApplicationQuitting);
    linkthreads::setEvents (nullptr);
    attached = std::make_unique<ControllerLinkEvents> (controller);
    attachedController = &controller;
    linkthreads::setEvents (attached.get());
}

void ControllerLinkEvents::detach (MainTraitement& controller)
{
    std::lock_guard<std::mutex> lock (attachLock);
    if (attachedController != &controller)
        return;
    linkthreads::setEvents (nullptr);
    attached.reset();
    attachedController = nullptr;
}

int ControllerLinkEvents::deviceType() const
{
    return mController.mDeviceType.load();
}

bool ControllerLinkEvents::selectedDevice (juce::String& serial, int& type) const
{
    serial = mController.mSerialNumber.get();
    type = mController.mDeviceType.load();
    return serial.isNotEmpty() && type != 0;
}

void ControllerLinkEvents::firmwareVersion (int& major, int& minor) const
{
    major = mController.mFirmwareVersionMajor.load();
    minor = mController.mFirmwareVersionMinor.load();
}

juce::String ControllerLinkEvents::presetName (int index) const
{
    return mController.getPresetName (index);
}

int ControllerLinkEvents::cabinetCount() const
{
    return mController.mFatCxrLumoSize.load();
}

int ControllerLinkEvents::userImpulseCount (int bank) const
{
    return mController.miNumOfUserImpulses[(size_t) bank].load();
}

juce::int64 ControllerLinkEvents::connectTime() const
{
    return mController.mConnectTime.load();
}

juce::Array<USBDeviceInfo> ControllerLinkEvents::knownDevices() const
{
    return mController.mDevices.get();
}

void ControllerLinkEvents::sendThreadCreated()
{
    MainTraitement::sParameterSender = &sendToCurrentThread;
}

void ControllerLinkEvents::linkStarting()
{
    mController.mPresetNamesComplete = false;
    for (auto& name : mController.mPresetNames)
        name = juce::String();
    for (int i = 0; i < ParameterTable::size; ++i)
    {
        gParameterMirror.set (i, -1, true); // unclamped: -1 is "no value"
        MainTraitement::setSetupValue (i, -1);
    }
}

void ControllerLinkEvents::rxLinkOpened()
{
    mController.mDeviceMode = DeviceModeUpdate;
}

void ControllerLinkEvents::receiveLinkUp()
{
    mController.mConnectTime = juce::Time::currentTimeMillis();
}

void ControllerLinkEvents::reportReceived (juce::int64 now, bool rxFamily)
{
    mController.mDeviceSeen = true;
    if (rxFamily)
        mController.mConnectTime = now;
}

void ControllerLinkEvents::frameSent()
{
    mController.mConnectTime = juce::Time::currentTimeMillis();
}

void ControllerLinkEvents::deviceLost()
{
    mController.mDeviceLost = true;
}

void ControllerLinkEvents::devicesScanned (bool listed, const juce::Array<USBDeviceInfo>& devices)
{
    if (listed)
    {
        mController.mDevices = devices;
        mController.mNumDevices = devices.size();
    }
    else
        mController.mNumDevices = 0;
}

void ControllerLinkEvents::deviceIdentified (const Identification& id)
{
    auto& c = mController;
    c.mDeviceMode = id.mode;
    c.mFirmwareVersionMajor = (juce::uint8) id.firmwareMajor;
    c.mFirmwareVersionMinor = (juce::uint8) id.firmwareMinor;
    c.mDeviceType = id.type;
    c.mDeviceIdByte2 = (juce::uint8) id.idByte2;
    c.mDeviceIdByte3 = (juce::uint8) id.idByte3;
    if (id.hasIdByte15)
        c.mDeviceIdByte15 = (juce::uint8) id.idByte15;
    c.mDeviceSeen = true;
}

void ControllerLinkEvents::parameterReceived (int index, int value, bool lumoFamily)
{
    MainTraitement::setParameterMirror (index, value);
    mController.mParametersChanged = true;
    if (lumoFamily)
        mController.mLumoParameterReceived = true;
}

void ControllerLinkEvents::parametersChanged()
{
    mController.mParametersChanged = true;
}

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
    mController.mDeviceMode = mode;
}

void ControllerLinkEvents::soloReceived (int value)
{
    mController.mDeviceValue119 = value;
}

void ControllerLinkEvents::editChannelReceived (int value)
{
    mController.mDeviceValue120 = value;
}

void ControllerLinkEvents::presetNameReceived (int index, const juce::String& name)
{
    mController.setPresetName (index, name);
}

void ControllerLinkEvents::presetNamesChanged()
{
    mController.mPresetNamesChanged = true;
}

void ControllerLinkEvents::presetNamesComplete()
{
    mController.mPresetNamesComplete = true;
}

void ControllerLinkEvents::arcadeFlagReceived (int slot, bool on)
{
    if (juce::isPositiveAndBelow (slot, (int) mController.mPresetArcade.size()))
        mController.mPresetArcade[(size_t) slot] = on ? 1 : 0;
}

void ControllerLinkEvents::cabinetRecordReceived (bool lumoFamily, int record, const RecordWriter& write)
{
    if (lumoFamily)
        mController.mLumoCabinetSlots.editIncoming (record, write);
    else
        mController.mRXCabinetSlots.editIncoming (record, write);
}

void ControllerLinkEvents::impulseRecordReceived (int record, const RecordWriter& write)
{
    mController.mUserImpulseSlots.editIncoming (record, write);
}

void ControllerLinkEvents::memoryTableReceived (int table, bool refreshFilter)
{
    mController.applyReceivedFat (table, refreshFilter);
}

void ControllerLinkEvents::memoryTablesReceived()
{
    mController.applyReceivedFats();
}
