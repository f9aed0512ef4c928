#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <bitset>
#include <map>

#include "base/Guarded.h"
#include "model/CabinetEntry.h"
#include "model/CabinetInfo.h"
#include "model/DeviceInfo.h"
#include "model/DeviceTypes.h"
#include "model/MemoryTables.h"

// The controller's state, in parts grouped by the thread that writes them.
// Each part says its writer; everybody else only reads. Values read across
// threads are atomic or Guarded (a copy under a small lock).

// The devices found on USB. Writer: the enumeration thread, which builds a new
// list apart and swaps it in whole; readers take a copy.
struct DeviceList
{
    Guarded<juce::Array<USBDeviceInfo>> mDevices;
    std::atomic<int> mNumDevices { 0 };
};

// The selected device and what it says of itself. Writers: the message thread
// selects the device (serial, name, type) and clears the rest when the device
// changes; the receive thread then fills in the identification and the link's
// life signs (mode, versions, seen, connect time, lost).
struct DeviceIdentity
{
    // An identification byte the device has not sent yet.
    static constexpr juce::uint8 unknown = 255;

    std::atomic<bool> mDeviceLost { false };
    std::atomic<juce::int64> mConnectTime { 0 };
    std::atomic<int> mDeviceMode { 0 };
    std::atomic<juce::uint8> mFirmwareVersionMajor { unknown }, mFirmwareVersionMinor { unknown };
    std::atomic<juce::uint8> mDeviceIdByte2 { unknown }, mDeviceIdByte3 { unknown }, mDeviceIdByte15 { 0 };
    std::atomic<int> mDeviceType { DeviceTypeNone };
    Guarded<juce::String> mSerialNumber, mDeviceName, mDeviceExtraId;
    std::atomic<bool> mDeviceSeen { false };
    // Counts the resets of the device's data (another device chosen, a link
    // lost): what a link reads belongs to the data of the count it started in.
    std::atomic<int> mDeviceDataGeneration { 0 };
    // Counts the links started (the send thread, at each start).
    std::atomic<int> mLinkStarts { 0 };
    std::atomic<int> mLaunchMode { 0 };
    int mLaunchValue = 0;
    std::atomic<juce::int64> mLinkUpTime { 0 };
};

// A unit's firmware update that has not ended.
struct UnfinishedFirmware
{
    // The version the unit took whole without reporting the end, which its
    // identification in normal mode with that version confirms; -1 while the
    // unit has not taken the firmware whole.
    int sentMajor = -1, sentMinor = -1;
    bool sent() const { return sentMajor >= 0 && sentMinor >= 0; }
    bool operator== (const UnfinishedFirmware&) const = default;
};
// By the unit's serial.
using UnfinishedFirmwareUpdates = std::map<juce::String, UnfinishedFirmware>;

// What the main window and its dialogs ask of each other. Writer: the message
// thread (the shell, its dialogs and the controller's timers).
struct ShellRequests
{
    std::atomic<bool> mCabinetCheckPending { false };
    std::atomic<bool> mUpdateCheckRequested { false };
    std::atomic<bool> mAppUpdateCheckRequested { false };
    std::atomic<bool> mFirmwareUpdateRequested { false };
    // The units whose last firmware update did not finish, kept in the
    // configuration. Writers: the firmware page, and the receive thread when
    // a unit runs normally.
    Guarded<UnfinishedFirmwareUpdates> mUnfinishedFirmware;
    std::atomic<bool> mSignInRequested { false };
    std::atomic<int> mMigrationStep { 0 };
    Guarded<juce::String> mDeviceInfoText;
    std::atomic<bool> mPresetSaved { false };
    Guarded<juce::String> mAccountUserId;
    std::atomic<bool> mDeviceStateReset { false };
    juce::StringArray mLastCabinetListTexts;
    std::atomic<bool> mVendoryBusy { false };
    std::atomic<bool> mCatalogueLoginRefused { false };
    std::atomic<bool> mVendoryRequested { false };
    bool mMemoryManagerWelcomeShown = false, mPresetManagerWelcomeShown = false;
    juce::File mFileToInstall;
};

// The configuration file's settings and folders. Writer: the message thread
// (loaded at start, changed by menus and folder choices, saved on change).
struct ControllerSettings
{
    bool mAdvancedMode = false;
    bool mUpdateAlert = true;
    float mGUISize = 0.75f;
    juce::File mPresetFolder, mFactoryImpulsesFolder, mUserImpulsesFolder;
    juce::File mFactoryPresetsFolder, mCurrentPresetFolder, mBinariesFolder, mCurrentPresetFile;
    bool mShowWelcomeMemoryManager = true, mShowWelcomePresetManager = true;
    bool mShowWelcomeVendory = true, mShowConvertPreset = true;
    // Set when a folder was chosen; the editor that shows the folder clears it.
    std::atomic<bool> mFoldersChanged { false };
};

// The device's presets as it reports them. Writer: the receive thread (names,
// arcade flags, the preset rules of the parameter mirror); the message thread
// resets it when the device changes and the views clear the flags they consume.
struct DevicePresetState
{
    std::array<Guarded<juce::String>, MemoryTables::presetNameEntries> mPresetNames;
    std::atomic<bool> mDevicePresetSelected { true };
    std::array<std::atomic<juce::uint8>, MemoryTables::presetSlots> mPresetArcade {};
    std::atomic<bool> mArcadePreset { false };
    std::atomic<bool> mEditorArcadeMode { false };
    std::atomic<bool> mPresetModeKnown { false };
    std::atomic<bool> mPresetListChanged { true };
    std::atomic<bool> mParametersChanged { false };
    std::atomic<bool> mPresetNamesChanged { false };
    std::atomic<bool> mPresetNamesComplete { false };
    std::atomic<bool> mLumoParameterReceived { false };
    // The device's solo and edited-channel settings as it last reported them.
    std::atomic<int> mDeviceValue119 { 0 }, mDeviceValue120 { 0 };
};

// The device's memory tables. Writer: the receive thread, which fills each
// table's receive buffer and takes it over whole (applyReceivedFat); any
// thread reads a snapshot. The message thread resets them with the device.
struct DeviceMemoryState
{
    SwappedTable<LumoCabinetTable> mLumoCabinetSlots;
    SwappedTable<RXCabinetTable> mRXCabinetSlots;
    SwappedTable<UserImpulseTable> mUserImpulseSlots;
    std::atomic<int> mFatCxrLumoSize { 0 };
    std::array<std::atomic<int>, MemoryTables::userImpulseBanks> miNumOfUserImpulses {};
    std::array<std::atomic<bool>, MemoryTables::numTables> mMemoryTableReceived {};
};

// What the computer holds: the maker's cabinets, the user's impulse files and
// the factory cabinet names expected per device type. Writer: the message thread.
struct LocalLists
{
    using ComputerCabinetTable =
        std::array<juce::uint8, MemoryTables::cabinetRecordSize * MemoryTables::maxComputerCabinets>;
    using FactoryCabinetLists = std::array<juce::StringArray, kNumDeviceTypes>;

    ComputerCabinetTable mComputerCabinets {};
    int mNumComputerCabinets = 0;
    juce::StringArray mUserImpulseFiles;
    int mNumUserImpulseFiles = 0;
    FactoryCabinetLists mFactoryCabinetLists;
};

// The RX editor's quick preview of one channel: what the channel had before
// it and the computer's file it plays. Kept with the device, not the page, so
// a page built while the preview plays shows it and gives that back.
struct ChannelPreview
{
    bool on = false;        // the editor last knew the channel in quick preview
    int sourceBefore = 1;   // the channel's source when its preview began
    int listKindBefore = 0; // the list the editor showed then
    int lastSource = 1;     // the last source other than a preview the device played
    juce::String file;      // the previewed file (full path), empty: none
    int fileKind = 0;       // its list: 0 guitar, 1 bass, 2 impulse files
};

// A unit's store visit: what its leave owes it, each step on its own. A step
// is paid once (handed whole to the unit's link, or, for the cabinet, taken
// whole by the unit) and then never judged again; the visit is forgotten
// once nothing is owed.
struct StoreVisit
{
    static constexpr int numSaved = 35;
    using SavedParameters = std::array<float, numSaved>;
    static SavedParameters noneSaved()
    {
        SavedParameters none;
        none.fill (-1.0f);
        return none;
    }
    enum class Step
    {
        none,     // nothing to give back
        owed,     // to give back at the leave (or once the unit's link is back)
        underWay, // the cabinet's download or upload runs; the flag (and the
                  // values with it) handed to a link that has not written it yet
        failed    // the cabinet could not get back; said once, then dropped
    };
    // The values (the Lumo family's sound, the RX family's channel A source)
    // and the store flag go out together; the cabinet after them.
    Step values = Step::none, flag = Step::none, cabinet = Step::none;
    // The Lumo family's sound on entering the store (-1: never saved), and
    // the cabinet it played then.
    SavedParameters savedParameters = noneSaved();
    bool savedArcadePreset = false;
    bool cabinetSaved = false;
    CabinetEntry savedCabinet;
    // The RX family's channel A source before the store (-1: none).
    int storeSource = -1;
    // The cabinet's step under way: the link it runs on, its transfer (an
    // upload) and the cabinet's name.
    int cabinetLink = 0, cabinetTransfer = 0;
    juce::String cabinetName;
    // The cabinet failed on its way to the unit (not its file): it is given
    // again at the unit's next link.
    bool cabinetRetry = false;
    // The leave's flag under way: the store flags written (for the process)
    // before it was handed over, and the link it was handed to.
    int flagsWrittenBefore = 0, flagLink = 0;
    // The values the musician changed on the unit while its leave was due:
    // the leave gives none of them back.
    std::bitset<numSaved> ownChanges;
    bool ownCabinet = false;

    bool owes() const { return values == Step::owed || flag == Step::owed || cabinet == Step::owed; }
    bool open() const
    {
        return owes() || flag == Step::underWay || cabinet == Step::underWay || cabinet == Step::failed;
    }
};

// What the program knows of one unit and owes it, kept by its serial for the
// rest of the run: its store visit, the cabinet it plays (what the Lumo
// views show and send for it) and the channels' quick previews.
struct KeptForUnit
{
    StoreVisit visit;
    CabinetEntry currentCabinet;
    // The quick preview of each channel (0 A, 1 B).
    std::array<ChannelPreview, 2> channelPreviews;
};

// The store preview (online catalogue with the device playing a preview).
// Writer: the message thread.
struct StorePreview
{
    std::atomic<bool> mVendoryMode { false };
    // The link the flag last went to: a later link has not heard it.
    int mVendoryModeLink = 0;
    std::atomic<bool> mVendoryActive { false };
    // The store view's choice.
    CabinetEntry mStoreSelectedCabinet;
    // The catalogue cabinet being previewed.
    CabinetInfo mPreviewCabinet;
    // The unit selected last and what is kept for it; every other unit seen
    // in this run keeps its own here until it is selected again.
    juce::String mKeptSerial;
    KeptForUnit mKept;
    std::map<juce::String, KeptForUnit> mKeptForOthers;
};
