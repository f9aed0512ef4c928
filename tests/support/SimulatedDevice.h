#pragma once

#include "controller/MainTraitement.h"
#include "devicelink/HidAccess.h"
#include "model/USBProtocol.h"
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
        int heartbeatMs = 1000;                     // RX family: a setup report at least this often while linked
        int restartMs = 300;                        // off the bus this long when it restarts
        bool restartsOnSerialWrite = false;         // as a real device: the new serial is a new device
        int idByte2 = 0, idByte3 = 0, idByte15 = 0; // identification bytes kept by the host
        bool restartsAfterFirmware = false;         // in update mode: restart in normal mode after a whole firmware
        bool identifiesInUpdateMode = true;         // false: {1} goes unanswered in update mode (an RX-310
                                                    // started in its program mode)
        // RX family: the version a whole firmware pair brings (its header does
        // not say it), run from the unit's next restart; -1: the unit keeps its own.
        int pairMajor = -1, pairMinor = -1;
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
    bool waitForReports (const std::function<bool (const std::vector<USBReport>&)>& pred, int timeoutMs = 10000) const;
    // Called on the writing thread for every report the device accepts.
    void setReportObserver (std::function<void (const USBReport&)> observer);
    // Called on the reading thread at the start of every read, outside the
    // device's lock: a test holds the host's reader there as a busy machine would.
    void setBeforeRead (std::function<void()> hook);

    // Faults.
    void setWriteFailure (bool fail); // every write fails while set
    void failNextWrites (int count);
    // The next write of a report that matches fails, as a write the bus drops
    // (the report is neither recorded nor answered); andAfter: every write
    // from it on fails too, as setWriteFailure (true) does.
    void failWriteOf (std::function<bool (const USBReport&)> match, bool andAfter = false);
    // When each write refused by the hooks above came (millisecond counter), oldest first.
    std::vector<juce::uint32> refusedWrites() const;
    void setSilent (bool silent); // no input report at all
    void setReplyDelay (int ms);  // replies arrive this much later
    void holdReplies (bool hold); // replies wait until released, in order
    // Held replies go, in order, up to and including the first equal to
    // `last`; the rest wait. False when none is.
    bool releaseHeldRepliesThrough (const USBReport& last);
    void dropNextReplies (int count);
    void unplug(); // open handles fail, listings omit it
    void replug();
    bool isPlugged() const;
    // Restarts as the device does: off the bus for restartMs, then back in
    // the mode under the serial (a new serial is a new device to the host).
    void restart (int mode, const juce::String& serial);
    void restart (int mode);
    int updateModeRequests() const; // {3} messages received
    int mode() const;
    juce::String serial() const;
    // A scripted reply stream: reports sent to the host as they are.
    void pushInputReport (const USBReport& report);
    // A control turned on the device itself.
    void turnKnob (int index, int value);

    // The fields of a cabinet slot record besides its name (byte positions of
    // the record in brackets).
    struct CabinetFields
    {
        int layout = 0;                       // [61] speaker layout code
        bool open = false;                    // [62]
        int instrument = 0;                   // [63] 0 guitar, 1 bass
        std::array<int, 8> micIds {};         // [66 + k]
        std::array<int, 8> micTypes {};       // [76 + k] picture type 0..3
        std::array<juce::String, 8> micNames; // [84 + 12 k], 12 bytes each
        std::vector<uint8_t> written;         // a record a transfer wrote (empty: built from the fields)
    };
    // What a named slot holds until a test says otherwise: layout slot % 7,
    // closed, guitar in even slots and bass in odd ones, eight microphones.
    static CabinetFields defaultCabinetFields (int slot);
    CabinetFields cabinetFields (int slot) const;
    // Names the slot and gives it these fields (an empty name empties it).
    void setCabinetSlot (int slot, const juce::String& name, const CabinetFields& fields);

    // The current sound: parameters 0..38 of channel A, then 39..77 of B, and
    // any other index (93, 96...). What {11} reports and the editors read.
    void setCurrentValue (int index, int value);
    void setCurrentSound (int channel, const std::vector<int>& values);
    // Stored preset slot's values of one channel (RX: 39, Lumo: 35).
    void setPresetValues (int slot, int channel, const std::vector<int>& values);
    int presetValue (int slot, int index) const;

    // Actions made on the device itself, each reported as its status:
    // the edited channel (0 A, 1 B), solo (0, 1 A, 2 B) and compare (0/1).
    void chooseChannel (int channel);
    // RX family: a preset chosen on the device, answered as {101, slot} is.
    void choosePreset (int slot);
    void pressSolo (int value);
    void pressCompare (int value);
    int editedChannel() const;
    // Levels and clip flags (setup values 0..13) of either family, sent in the
    // next setup report; sendSetupReport sends one now.
    void setSetupValue (int index, int value);
    void setLevels (const std::vector<int>& values);
    void sendSetupReport();

    // Reports the device refused because a byte the protocol fixes was out
    // of its layout (transfers record their own refusals), oldest first.
    juce::StringArray refusedReports() const;

    // State.
    juce::String presetName (int slot) const;
    void setPresetName (int slot, const juce::String& name);
    int parameter (int index) const;
    // The store preview flag as the program last set it ({25, flag}); a unit
    // starts out of the store.
    bool inStoreMode() const;
    // One value of a stored preset (RX: channel A 0..38, B from 39).
    void setPresetValue (int slot, int index, int value);
    juce::String cabinetName (int slot) const;
    void setCabinetName (int slot, const juce::String& name);
    juce::String impulseName (int bank, int slot) const;
    void setImpulseName (int bank, int slot, const juce::String& name);
    bool presetArcade (int slot) const;
    void setPresetArcade (int slot, bool arcade);
    int setupValue (int index) const;

    // Lumo family, off by default so other tests keep their traffic: presets
    // chosen, edited, written from a file and stored answer as the device does
    // (see README.md).
    void setLumoPresetAnswers (bool on);
    // Sets setup values 0, 1 (levels), 2, 3 (clips) and 5 (silence) and sends
    // the setup report once, then every periodMs while linked (0: only once).
    void setLevels (int input, int output, int inputClip, int outputClip, int silence, int periodMs = 0);
    // The records of the memory tables as the device sends them.
    std::vector<uint8_t> cabinetRecord (int slot) const;
    std::vector<uint8_t> impulseRecord (int bank, int slot) const;
    int cabinetSlots() const { return rx() ? 50 : 32; }
    int openHandleCount() const;
    // Handles opened so far, closed ones included (every open of a link counts).
    int opensSoFar() const;

    // Preset slots as whole records (SimulatedPresets.cpp): a preset's name,
    // values, cabinet names and arcade flag travel together.
    struct PresetRecord
    {
        juce::String name;
        std::array<int, 78> values {}; // RX: A then B; Lumo: the first 35
        std::array<juce::String, 2> cabinetNames;
        bool arcade = false;
        bool operator== (const PresetRecord& other) const;
    };
    PresetRecord presetRecord (int slot) const;
    void setPresetRecord (int slot, const PresetRecord& record);
    // Every slot of the family a unique name, cabinet names and values that
    // the receive side and the preset files keep as they are.
    void useDistinctPresets();
    // False: a dump {107} sends only the values, no cabinet-name report before
    // them, as devices that keep names apart do (on by default).
    void sendNamesWithDumps (bool send);
    // The device goes away when the n-th (1-based) preset request {107}
    // arrives or the n-th preset write begins (its first report for a new
    // slot), before it answers or stores anything of it; 0 disarms.
    void unplugAtPresetRequest (int n);
    void unplugAtPresetWrite (int n);
    // The next complete preset write is stored but not answered (its {4, 13}
    // is late for ever), as a device whose last answer is lost.
    void dropNextPresetWriteAnswer();

    // Block transfers (see SimulatedTransfer): every transfer so far, the
    // faults, and what the applied images left in the device.
    std::vector<SimulatedTransfer::Record> transfers() const;
    void abortBurstAfterFrame (int n);
    void corruptTransferFrame (int n);
    // Byte 2 of the n-th header report from now (0: the next) arrives
    // changed: the device refuses that transfer (no ready, nothing stored).
    void corruptTransferHeader (int n);
    void setTransferAnswers (bool answering);
    // The device takes the last frame of the next transfer of this kind and
    // answers nothing more for it: no ready, no end status.
    void silenceAfterLastFrameOf (int kind);
    // While held, a completed transfer's operation done {4, 13} is kept back (the
    // device still writing its memory); releasing sends it.
    void holdTransferEnd (bool hold);
    // The host has read every report the device answered so far.
    bool everyAnswerRead() const;
    // Input reports the host has read so far.
    int reportsRead() const;
    std::vector<uint8_t> currentCabinetImage() const;
    std::vector<uint8_t> currentImpulseImage() const;

    // Memory slots as a packed table (SimulatedMemory.cpp), the default: a
    // transfer into a memory slot inserts there, and one beyond the first
    // free slot or into a full table is recorded as an error and not
    // applied. False overwrites the slot unchecked. Slot records follow
    // erase, move and insert in either mode.
    void useInsertingSlotWrites (bool inserting = true);
    // The device goes away when the n-th (1-based) data frame of a transfer
    // arrives, before it is stored; 0 disarms.
    void unplugAtTransferFrame (int n);
    int impulseSlots() const { return rx() ? 50 : 128; }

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
    // False (and the report noted as refused) when a fixed byte is out of its layout.
    bool layoutAcceptedLocked (const USBReport& r);
    void replyLocked (const USBReport& report);
    bool handleUsableLocked (int handle) const;
    bool pluggedLocked() const;
    void restartLocked (int mode, const juce::String& serial);
    void deliverDueLocked();
    void deliverFrontLocked();
    void identificationLocked();
    void namesLocked();
    void presetDumpLocked (int slot);
    void currentSoundLocked();
    void operationDoneLocked();
    void messageLocked (const uint8_t* m);
    void applyTransfersLocked();
    // The RX family's answers to the editor's messages (SimulatedDeviceRX.cpp):
    // true when the message was one of them.
    bool editorMessageLocked (const uint8_t* m);
    void statusLocked (int code, int value);
    void previewAppliedLocked (int source);
    void currentPresetWriteLocked (const USBReport& r);
    void selectPresetLocked (int slot);
    void setupValuesLocked();
    void nameReportLocked (int slot);
    void lumoParameterLocked (int index, int value);
    void lumoStoreLocked (int slot);
    void memoryTableLocked (int area);
    void recordLocked (int kind, int number, const std::vector<uint8_t>& record);
    std::vector<uint8_t> cabinetRecordLocked (int slot) const;
    std::vector<uint8_t> impulseRecordLocked (int bank, int slot) const;
    bool readingQueueFullLocked() const;
    template <typename T> static void removeAndInsert (std::vector<T>& table, int from, int to);
    // A written record enters its table at the slot: later entries shift down,
    // the last one drops out.
    template <typename T> static void insertAt (std::vector<T>& table, int slot, T item);
    // Preset slots as whole records (SimulatedPresets.cpp).
    PresetRecord presetRecordLocked (int slot) const;
    void setPresetRecordLocked (int slot, const PresetRecord& record);
    void movePresetLocked (int from, int to);
    void copyPresetLocked (int from, int to);
    void resetPresetLocked (int slot);
    // False when the device went away at this request or write instead.
    bool presetRequestArrivesLocked();
    bool presetWriteArrivesLocked (int slot);
    void presetWrittenLocked (int slot, int channel);
    void unplugLocked();
    // Memory slots (SimulatedMemory.cpp).
    bool writeMemorySlotLocked (SimulatedTransfer::Record& rec);
    bool transferFrameArrivesLocked (const USBReport& r);

    Config mConfig;
    mutable std::mutex mLock;
    mutable std::condition_variable mReceivedChanged;
    std::condition_variable mInputArrived; // an input report was queued, or a reader was woken
    std::set<int> mWoken;
    std::vector<USBReport> mReceived;
    std::function<void (const USBReport&)> mObserver;
    // Held while the observer runs, and by its setter: once an observer is
    // replaced no call of it is left running (it may read the test's locals).
    std::recursive_mutex mObserverCall;
    std::function<void()> mBeforeRead;

    bool mPlugged = true;
    juce::int64 mReplugAtMs = 0; // a restart in progress: back on the bus at this time
    int mUpdateModeRequests = 0;
    juce::int64 mFirmwareRestartAt = 0; // a finished firmware restarts the device at this time
    // Per handle, the reports answered before that restart and not read yet:
    // the system keeps a report that arrived, so the restart waits for them.
    std::map<int, size_t> mAnswersBeforeRestart;
    void popFrontLocked (int handle, std::deque<USBReport>& queue);
    void firmwareFinishedLocked (const SimulatedTransfer::Record& rec);
    int mPlugGeneration = 0;
    int mNextHandle = 1;
    std::map<int, int> mHandleGeneration;
    std::map<int, std::deque<USBReport>> mQueues;
    std::map<int, bool> mReading; // handles that read input reports
    std::deque<std::pair<juce::int64, USBReport>> mDelayed;

    bool mWriteFailure = false;
    int mFailNext = 0;
    std::function<bool (const USBReport&)> mFailMatch;
    bool mFailAfterMatch = false;
    std::vector<juce::uint32> mRefusedWrites;
    juce::StringArray mRefusedReports;
    bool mSilent = false;
    int mReplyDelayMs = 0;
    bool mRepliesHeld = false;
    int mDropNext = 0;
    bool mLinked = false;
    bool mStoreMode = false;
    juce::int64 mLastInputMs = 0;
    int mReportsRead = 0;
    // The version of a whole firmware taken, run from the next restart in normal mode.
    int mPendingMajor = -1, mPendingMinor = -1;

    bool mLumoPresetAnswers = false;
    bool mNamesWithDumps = true;
    int mLevelPeriodMs = 0;
    juce::int64 mLastLevelMs = 0;
    std::array<int, 256> mParameters {};
    std::array<int, 22> mSetup {};
    std::vector<juce::String> mPresetNames; // 128
    juce::String mCurrentPresetName;        // name report index 128
    // Cabinet names of each preset (RX: channels A and B; Lumo: the first),
    // and a Lumo name waiting for the preset values that follow it.
    std::array<std::array<juce::String, 2>, 128> mPresetCabinetNames;
    juce::String mPendingCabinetName;
    std::vector<std::array<int, 78>> mPresets;          // 128 presets (RX: A then B; Lumo: first 35)
    std::vector<bool> mPresetArcade;                    // 128
    int mUnplugAtRequest = 0, mUnplugAtWrite = 0;       // fault hooks, 0 off
    int mPresetRequests = 0, mPresetWrites = 0;         // counted while armed
    int mLastWriteSlot = -1;                            // the preset write under way
    bool mDropWriteAnswer = false;                      // the next write answer lost
    std::vector<juce::String> mCabinets;                // RX 50, Lumo 32
    std::array<std::vector<juce::String>, 4> mImpulses; // 4 banks of 128
    SimulatedTransfer mTransfer;
    std::vector<CabinetFields> mCabinetFields;                        // beside mCabinets, same order
    std::array<std::vector<std::vector<uint8_t>>, 4> mImpulseRecords; // beside mImpulses: a written record or empty
    bool mInsertingWrites = true;
    int mUnplugAtFrame = 0, mTransferFrames = 0; // fault hook, 0 off
    std::vector<uint8_t> mCurrentCabinet, mCurrentImpulse;
    bool mHoldTransferEnd = false;
    std::vector<USBReport> mHeldTransferEnds;
    int mEditedChannel = 0; // the channel {120, c} last chose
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
// A report whose first bytes are these: what a fault hook such as
// failWriteOf is armed with.
using ReportMatch = std::function<bool (const USBReport&)>;
inline ReportMatch reportStartingWith (std::vector<int> head)
{
    return [head = std::move (head)] (const USBReport& r)
    {
        for (size_t i = 0; i < head.size(); ++i)
            if (r[i] != head[i])
                return false;
        return true;
    };
}
} // namespace rx310test
