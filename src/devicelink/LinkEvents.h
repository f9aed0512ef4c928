#pragma once

#include <juce_core/juce_core.h>

#include "devicelink/USBDeviceInfo.h"

#include <cstdint>
#include <functional>

// What the device link tells the program it serves, and the little it asks of
// it. Every call comes on the link thread that saw the event, in the order the
// device caused them; the implementation keeps that order in what it stores.
class LinkEvents
{
public:
    virtual ~LinkEvents() = default;

    // Queries.
    // The device type the link speaks to (its family decides the decoding); 0 when none.
    virtual int deviceType() const = 0;
    // Goes up each time the device's data is reset: a link that started
    // before speaks of data that is gone.
    virtual int deviceDataGeneration() const { return 0; }
    // The device chosen to link with; false when none is (no serial or no type).
    virtual bool selectedDevice (juce::String& serial, int& type) const = 0;
    virtual void firmwareVersion (int& major, int& minor) const = 0;
    virtual juce::String presetName (int index) const = 0;
    // Slots the device's cabinet table and each impulse bank fill.
    virtual int cabinetCount() const = 0;
    virtual int userImpulseCount (int bank) const = 0;
    // When the link last showed the device alive (ms since the epoch).
    virtual juce::int64 connectTime() const = 0;
    virtual juce::Array<USBDeviceInfo> knownDevices() const = 0;

    // Link life.
    virtual void sendThreadCreated() = 0;
    // A link starts: what the program knew of the device is forgotten.
    virtual void linkStarting() = 0;
    // The receive side opened an RX-family link: the device may be in its update mode.
    virtual void rxLinkOpened() = 0;
    virtual void receiveLinkUp() = 0;
    // A report arrived; the RX family counts it as a sign of life.
    virtual void reportReceived (juce::int64 now, bool rxFamily) = 0;
    virtual void frameSent() = 0;
    // A block transfer ended, once per transfer, on the thread that ended it
    // (delivered: the device took every frame and reported the end).
    virtual void transferEnded (int /*transfer*/, bool /*delivered*/) {}
    virtual void deviceLost() = 0;
    // A scan ended; false: the listing failed and nothing is listed.
    virtual void devicesScanned (bool listed, const juce::Array<USBDeviceInfo>& devices) = 0;

    struct Identification
    {
        int mode = 0, firmwareMajor = 0, firmwareMinor = 0, type = 0;
        int idByte2 = 0, idByte3 = 0;
        // Only the RX family sends it.
        bool hasIdByte15 = false;
        int idByte15 = 0;
    };
    virtual void deviceIdentified (const Identification& identification) = 0;

    // Values.
    // A parameter the device reports: stored, and the views told.
    virtual void parameterReceived (int index, int value, bool lumoFamily) = 0;
    virtual void parametersChanged() = 0;
    // A value the device now holds, stored without telling the views: reported
    // by it, or handed to it by the send side (the mirror runs a step ahead).
    enum class Table
    {
        currentSound,
        storedPresets,
        setup
    };
    virtual void deviceValueChanged (Table table, int index, int value) = 0;
    virtual void deviceModeReceived (int mode) = 0;
    virtual void soloReceived (int value) = 0;
    virtual void editChannelReceived (int value) = 0;

    // Presets.
    virtual void presetNameReceived (int index, const juce::String& name) = 0;
    virtual void presetNamesChanged() = 0;
    virtual void presetNamesComplete() = 0;
    virtual void arcadeFlagReceived (int slot, bool on) = 0;

    // Memory tables. A record is edited in place by the writer, in the receive copy.
    using RecordWriter = std::function<void (uint8_t* record)>;
    virtual void cabinetRecordReceived (bool lumoFamily, int record, const RecordWriter& write) = 0;
    virtual void impulseRecordReceived (int record, const RecordWriter& write) = 0;
    virtual void memoryTableReceived (int table, bool refreshFilter) = 0;
    virtual void memoryTablesReceived() = 0;
};
