#pragma once

#include "devicelink/LinkEvents.h"

class MainTraitement;

// The controller's side of the device link: what the link threads report is
// stored into the controller's state, on the reporting thread, in report order.
class ControllerLinkEvents final : public LinkEvents
{
public:
    explicit ControllerLinkEvents (MainTraitement& controller) : mController (controller) {}

    // Makes the link report to this controller (attach) and stops it (detach,
    // once the link threads have ended). One controller is attached at a time.
    static void attach (MainTraitement& controller);
    static void detach (MainTraitement& controller);

    int deviceType() const override;
    int deviceDataGeneration() const override;
    bool selectedDevice (juce::String& serial, int& type) const override;
    void firmwareVersion (int& major, int& minor) const override;
    juce::String presetName (int index) const override;
    int cabinetCount() const override;
    int userImpulseCount (int bank) const override;
    juce::int64 connectTime() const override;
    juce::Array<USBDeviceInfo> knownDevices() const override;

    void sendThreadCreated() override;
    void linkStarting() override;
    void rxLinkOpened() override;
    void receiveLinkUp() override;
    void reportReceived (juce::int64 now, bool rxFamily) override;
    void frameSent() override;
    void transferEnded (int transfer, bool delivered) override;
    void deviceLost() override;
    void devicesScanned (bool listed, const juce::Array<USBDeviceInfo>& devices) override;
    void deviceIdentified (const Identification& identification) override;

    void parameterReceived (int index, int value, bool lumoFamily) override;
    void parametersChanged() override;
    void deviceValueChanged (Table table, int index, int value) override;
    void deviceModeReceived (int mode) override;
    void soloReceived (int value) override;
    void editChannelReceived (int value) override;

    void presetNameReceived (int index, const juce::String& name) override;
    void presetNamesChanged() override;
    void presetNamesComplete() override;
    void arcadeFlagReceived (int slot, bool on) override;

    void cabinetRecordReceived (bool lumoFamily, int record, const RecordWriter& write) override;
    void impulseRecordReceived (int record, const RecordWriter& write) override;
    void memoryTableReceived (int table, bool refreshFilter) override;
    void memoryTablesReceived() override;

private:
    MainTraitement& mController;
};
