#pragma once

#include "controller/MainTraitement.h"
#include "devicelink/HidAccess.h"
#include "devicelink/USBProtocol.h"
#include "support/SimulatedTransfer.h"

#include <juce_core/juce_core.h>

#include <array>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace rx310test
{
// A 64-byte report that starts with the given bytes, zeros after them.
USBReport report (std::initializer_list<int> bytes);

// A device of the family as the link sees it over HID: it records every output
// report, keeps a small state (presets, names, memory slot names, setup values,
// the current sound) and answers as the device would (see README.md here).
// Fault hooks let a test break the link in the ways a real device can.
class SimulatedDevice
{
public:
    struct Config
    {
        int type = 1; // DeviceType: 1 RX-310, 3 Lumo, 4 K.V.D., 6 Zendra
        juce::String serial = "00012345";
        juce::String manufacturer = "Kestrune";
        juce::String product = "Brevion RX-310";
        juce::String secondName;
        int vendorId = usb::vendorId;
        int productId = usb::productId;
        int firmwareMajor = 3;
        int firmwareMinor = 20;
        int mode = DeviceModeNormal;
        int heartbeatMs = 1000; // RX family: a setup report at least this often while linked
        int idByte2 = 0, idByte3 = 0, idByte15 = 0; // identification bytes kept by the host
    };

    explicit SimulatedDevice (Config config);
    static Config rx310 (const juce::String& serial = "00012345");
    static Config lumo (const juce::String& serial = "00054321", int type = 3);

    const Config& config() const { return mConfig; }
    UsbDeviceDescription description() const;

    // Output reports received, oldest first (report ID 2 stripped).
    std::vector<USBReport> received() const;
    void clearReceived();
    // Waits (bounded) until pred holds for the reports received so far.
    bool waitForReports (const std::function<bool (const std::vector<USBReport>&)>& pred, int timeoutMs = 5000) const;
    // Called on the writing thread for every report the device accepts.
    void setReportObserver (std::function<void (const USBReport&)> observer);

    // Faults.
    void setWriteFailure (bool fail); // every write fails while set
    void failNextWrites (int count);
    void setSilent (bool silent);   // no input report at all
    void setReplyDelay (int ms);    // replies arrive this much later
    void dropNextReplies (int count);
    void unplug();                  // open handles fail, listings omit it
    void replug();
    bool isPlugged() const;
    // A scripted reply stream: reports sent to the host as they are.
    void pushInputReport (const USBReport& report);
    // A control turned on the device itself.
    void turnKnob (int index, int value);

    // State.
    juce::String presetName (int slot) const;
    void setPresetName (int slot, const juce::String& name);
    int parameter (int index) const;
    juce::String cabinetName (int slot) const;
    void setCabinetName (int slot, const juce::String& name);
    juce::String impulseName (int bank, int slot) const;
    void setImpulseName (int bank, int slot, const juce::String& name);
    bool presetArcade (int slot) const;
    void setPresetArcade (int slot, bool arcade);
    int setupValue (int index) const;
    // The records of the memory tables as the device sends them.
    std::vector<uint8_t> cabinetRecord (int slot) const;
    std::vector<uint8_t> impulseRecord (int bank, int slot) const;
    int cabinetSlots() const { return rx() ? 50 : 32; }
    int openHandleCount() const;

    // Block transfers (see SimulatedTransfer): every transfer so far, the
    // faults, and what the applied images left in the device.
    std::vector<SimulatedTransfer::Record> transfers() const;
    void abortBurstAfterFrame (int n);
    void corruptTransferFrame (int n);
    void setTransferAnswers (bool answering);
    // While held, a completed transfer's operation done {4, 13} is kept back (the
    // device still writing its memory); releasing sends it.
    void holdTransferEnd (bool hold);
    std::vector<uint8_t> currentCabinetImage() const;
    std::vector<uint8_t> currentImpulseImage() const;

    // Handle side (used by the simulated platform).
    int openHandle();
    void closeHandle (int handle);
    long write (int handle, uint8_t reportId, const uint8_t* data);
    // Waits up to timeoutMs for an input report; wake ends the wait of the handle early.
    HidDevice::ReadResult read (int handle, uint8_t* dest, int timeoutMs = 0);
    void wake (int handle);

private:
    bool rx() const { return isRXFamily (mConfig.type); }
    int nameLength() const;
    void respondLocked (const USBReport& r);
    void replyLocked (const USBReport& report);
    bool handleUsableLocked (int handle) const;
    void deliverDueLocked();
    void identificationLocked();
    void namesLocked();
    void presetDumpLocked (int slot);
    void currentSoundLocked();
    void operationDoneLocked();
    void messageLocked (const uint8_t* m);
    void applyTransfersLocked();
    void setupValuesLocked();
    void memoryTableLocked (int area);
    void recordLocked (int kind, int number, const std::vector<uint8_t>& record);
    std::vector<uint8_t> cabinetRecordLocked (int slot) const;
    std::vector<uint8_t> impulseRecordLocked (int bank, int slot) const;
    bool readingQueueFullLocked() const;
    static void removeAndInsert (std::vector<juce::String>& table, int from, int to);

    Config mConfig;
    mutable std::mutex mLock;
    mutable std::condition_variable mReceivedChanged;
    std::condition_variable mInputArrived; // an input report was queued, or a reader was woken
    std::set<int> mWoken;
    std::vector<USBReport> mReceived;
    std::function<void (const USBReport&)> mObserver;

    bool mPlugged = true;
    int mPlugGeneration = 0;
    int mNextHandle = 1;
    std::map<int, int> mHandleGeneration;
    std::map<int, std::deque<USBReport>> mQueues;
    std::map<int, bool> mReading; // handles that read input reports
    std::deque<std::pair<juce::int64, USBReport>> mDelayed;

    bool mWriteFailure = false;
    int mFailNext = 0;
    bool mSilent = false;
    int mReplyDelayMs = 0;
    int mDropNext = 0;
    bool mLinked = false;
    juce::int64 mLastInputMs = 0;

    std::array<int, 256> mParameters {};
    std::array<int, 22> mSetup {};
    std::vector<juce::String> mPresetNames;              // 128
    juce::String mCurrentPresetName;                     // name report index 128
    // Cabinet names of each preset (RX: channels A and B; Lumo: the first),
    // and a Lumo name waiting for the preset values that follow it.
    std::array<std::array<juce::String, 2>, 128> mPresetCabinetNames;
    juce::String mPendingCabinetName;
    std::vector<std::array<int, 78>> mPresets;           // 128 presets (RX: A then B; Lumo: first 35)
    std::vector<bool> mPresetArcade;                     // 128
    std::vector<juce::String> mCabinets;                 // RX 50, Lumo 32
    std::array<std::vector<juce::String>, 4> mImpulses;  // 4 banks of 128
    SimulatedTransfer mTransfer;
    std::map<int, std::vector<uint8_t>> mCabinetRecords;   // slot -> record
    std::map<int, std::vector<uint8_t>> mImpulseRecords;   // bank * 128 + slot -> record
    std::vector<uint8_t> mCurrentCabinet, mCurrentImpulse;
    bool mHoldTransferEnd = false;
    std::vector<USBReport> mHeldTransferEnds;
};

// The platform the link threads see in tests: a set of simulated devices.
class SimulatedHidPlatform : public HidPlatform
{
public:
    void add (std::shared_ptr<SimulatedDevice> device);
    void remove (const std::shared_ptr<SimulatedDevice>& device);
    void setListingFails (bool fails);

    bool listDevices (std::vector<UsbDeviceDescription>& out) override;
    std::unique_ptr<HidDevice> open (int vendorId, int productId, const juce::String& serial) override;

private:
    std::mutex mLock;
    std::vector<std::shared_ptr<SimulatedDevice>> mDevices;
    bool mListingFails = false;
};

// Installs a simulated platform as the one new link threads use, for a scope.
class ScopedSimulatedPlatform
{
public:
    ScopedSimulatedPlatform();
    ~ScopedSimulatedPlatform();
    SimulatedHidPlatform& operator*() { return *mPlatform; }
    SimulatedHidPlatform* operator->() { return mPlatform.get(); }
    std::shared_ptr<SimulatedHidPlatform> get() const { return mPlatform; }

private:
    std::shared_ptr<SimulatedHidPlatform> mPlatform;
};
} // namespace rx310test
