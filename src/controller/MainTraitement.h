#pragma once

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "base/DebugLog.h"
#include "base/DelayedCall.h"
#include "base/FFTReal.h"
#include "base/Guarded.h"
#include "base/KSActionBroadcaster.h"
#include "base/ParameterMirror.h"
#include "base/SpectrumInterpolator.h"
#include "controller/AppFolders.h"
#include "controller/ControllerState.h"
#include "model/AccountForm.h"
#include "model/CabinetInfo.h"
#include "model/DeviceTypes.h"
#include "model/FactoryPreset.h"
#include "model/MemoryTables.h"
#include "model/MicrophoneInfo.h"

// Process-wide state defined by the controller's source file.
extern std::atomic<bool> gApplicationQuitting;
extern Guarded<juce::String> gUserLogin, gUserPassword, gEncryptedPassword;
extern Guarded<juce::String> serverRootURL, moduleURL, apiURL, cabinetDataURL;
extern juce::String gAppVersionString;
extern const juce::String gApiDeviceKey;
extern int gAppVersionMajor, gAppVersionMinor, gAppVersionRevision;
extern juce::File gCabinetsFolder;
extern std::atomic<bool> gServerReachable, gUserLoggedIn;

struct OnlineThreads;
// The online threads of the live controller (a page built without one gets
// a detached set of its own).
OnlineThreads& onlineThreads();
// The set a listener registered with, while that set still exists (a
// controller's goes with it; the set of a page built without one lasts until
// exit); nullptr once it is gone.
OnlineThreads* liveOnlineThreads (OnlineThreads* registeredWith);

class DownloadThread;
class DeviceCheckSequence;
class FilterThread;
class USBList;
class USBThread;
class USBThreadR;
namespace juce
{
class Component;
}


// A Lumo-family page's upload of what it plays from the computer, built
// before anything goes out (MainTraitement::buildLumoImpulseUpload).
struct LumoUpload
{
    bool cabinet = false; // a maker cabinet's package, else an impulse file
    juce::MemoryBlock image;
    juce::String name;
};

// The controller. Its state is grouped into the parts of ControllerState.h,
// each with the one thread that writes it; the members keep their own names.
class MainTraitement : public juce::MultiTimer,
                       public juce::AsyncUpdater,
                       public juce::ActionListener,
                       private DeviceList,
                       private DeviceIdentity,
                       private ShellRequests,
                       private ControllerSettings,
                       private DevicePresetState,
                       private DeviceMemoryState,
                       private LocalLists,
                       private StorePreview
{
public:
    // Objects that want to hear when the device link is rebuilt.
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void deviceLinkReset() = 0;
        virtual void deviceListChanged() {}
        virtual void deviceIdentified() {}
    };

    static void createInstance();
    static MainTraitement* getInstance();
    // Tells one run's controller from the next one's (a test makes several).
    int instanceId() const { return mInstanceId; }
    static void deleteInstance();

    void start();
    // What the program's end needs besides freeing: the online threads left
    // and stopped, the ticks stopped, the settings and the account saved. The
    // destructor starts with it; the program's end calls it alone when the
    // controller must stay (a thread still uses it). Safe to repeat.
    void windDown();
    // Lists the computer's cabinets (the listing's end refreshes the
    // catalogue's description files) and, when a log-in was restored, reads
    // the online catalogue once after it, so the cabinet browsers hold the
    // online cabinets before any catalogue page is opened.
    void startCabinetLists();
    // Once the main window is known, the link supervision ticks ride its
    // frames and share its wakes; null gives them back their own timers. The
    // window calls it with null before it goes.
    void followFramesOf (juce::Component* window);
    bool hasUserStoreFile() const;
    bool loadStoredLogin();

    void addListener (Listener* listener);
    void removeListener (Listener* listener);
    Listener* getListener (int index) const;
    int getNumListeners() const;
    void notifyListeners();

    juce::String getDeviceModelName() const;
    static juce::String getDeviceModelName (int deviceType);
    // "Brevion " + model, then " - " + the unit's name when one is known.
    static juce::String getDeviceTitle (int deviceType, const juce::String& deviceName);
    juce::String getDeviceTitle() const;
    // The kind each device identified itself as, by serial, for the rest of
    // the run (DeviceTypeNone for one never identified). Any thread.
    int identifiedType (const juce::String& serial) const;
    void rememberIdentifiedType (const juce::String& serial, int deviceType);
    // The selected device's kind as the title and the menus name it: what it
    // identified itself as, else the type it was selected with (the
    // enumeration cannot tell the models apart).
    int shownDeviceType() const;
    void resetDeviceData();

    // The devices found on USB (the enumeration writes them, a list at a time).
    juce::Array<USBDeviceInfo> devices() const { return mDevices.get(); }
    void setDevices (const juce::Array<USBDeviceInfo>& devices) { mDevices = devices; }
    int numDevices() const { return mNumDevices.load(); }
    void setNumDevices (int count) { mNumDevices = count; }

    // The selected device and what it says of itself: the message thread
    // selects it, the receive thread fills in the rest (see DeviceIdentity).
    bool deviceLost() const { return mDeviceLost.load(); }
    // Lost: the link is rearmed at the supervision's next look, and until
    // then no thread opens a device.
    void setDeviceLost (bool lost);
    juce::int64 connectTime() const { return mConnectTime.load(); }
    void setConnectTime (juce::int64 time) { mConnectTime = time; }
    int deviceMode() const { return mDeviceMode.load(); }
    void setDeviceMode (int mode) { mDeviceMode = mode; }
    juce::uint8 firmwareVersionMajor() const { return mFirmwareVersionMajor.load(); }
    void setFirmwareVersionMajor (juce::uint8 major) { mFirmwareVersionMajor = major; }
    juce::uint8 firmwareVersionMinor() const { return mFirmwareVersionMinor.load(); }
    void setFirmwareVersionMinor (juce::uint8 minor) { mFirmwareVersionMinor = minor; }
    juce::uint8 deviceIdByte2() const { return mDeviceIdByte2.load(); }
    void setDeviceIdByte2 (juce::uint8 value) { mDeviceIdByte2 = value; }
    juce::uint8 deviceIdByte3() const { return mDeviceIdByte3.load(); }
    void setDeviceIdByte3 (juce::uint8 value) { mDeviceIdByte3 = value; }
    juce::uint8 deviceIdByte15() const { return mDeviceIdByte15.load(); }
    void setDeviceIdByte15 (juce::uint8 value) { mDeviceIdByte15 = value; }
    int deviceType() const { return mDeviceType.load(); }
    int deviceDataGeneration() const { return mDeviceDataGeneration.load(); }
    void setDeviceType (int type) { mDeviceType = type; }
    juce::String serialNumber() const { return mSerialNumber.get(); }
    // What is kept for each unit (see keepFor) follows the serial.
    void setSerialNumber (const juce::String& serial);
    juce::String deviceName() const { return mDeviceName.get(); }
    void setDeviceName (const juce::String& name) { mDeviceName = name; }
    juce::String deviceExtraId() const { return mDeviceExtraId.get(); }
    void setDeviceExtraId (const juce::String& id) { mDeviceExtraId = id; }
    bool deviceSeen() const { return mDeviceSeen.load(); }
    void setDeviceSeen (bool seen) { mDeviceSeen = seen; }
    // How the program was launched (command line), read by the pages it opens.
    int launchMode() const { return mLaunchMode.load(); }
    void setLaunchMode (int mode) { mLaunchMode = mode; }
    int launchValue() const { return mLaunchValue; }
    void setLaunchValue (int value) { mLaunchValue = value; }
    juce::int64 linkUpTime() const { return mLinkUpTime.load(); }
    void setLinkUpTime (juce::int64 time) { mLinkUpTime = time; }

    // The device's presets as it reports them (see DevicePresetState). A take
    // reads a change flag and clears it in one step.
    void clearPresetNames();
    bool devicePresetSelected() const { return mDevicePresetSelected.load(); }
    void setDevicePresetSelected (bool selected) { mDevicePresetSelected = selected; }
    using PresetArcadeFlags = std::array<std::atomic<juce::uint8>, MemoryTables::presetSlots>;
    const PresetArcadeFlags& presetArcadeFlags() const { return mPresetArcade; }
    juce::uint8 presetArcade (int slot) const { return mPresetArcade[(size_t) slot].load(); }
    void setPresetArcade (int slot, juce::uint8 arcade) { mPresetArcade[(size_t) slot] = arcade; }
    bool arcadePreset() const { return mArcadePreset.load(); }
    void setArcadePreset (bool arcade) { mArcadePreset = arcade; }
    bool editorArcadeMode() const { return mEditorArcadeMode.load(); }
    void setEditorArcadeMode (bool arcade) { mEditorArcadeMode = arcade; }
    bool presetModeKnown() const { return mPresetModeKnown.load(); }
    void setPresetModeKnown (bool known) { mPresetModeKnown = known; }
    bool presetListChanged() const { return mPresetListChanged.load(); }
    void setPresetListChanged (bool changed) { mPresetListChanged = changed; }
    bool takePresetListChanged() { return mPresetListChanged.exchange (false); }
    bool parametersChanged() const { return mParametersChanged.load(); }
    void setParametersChanged (bool changed) { mParametersChanged = changed; }
    bool takeParametersChanged() { return mParametersChanged.exchange (false); }
    bool presetNamesChanged() const { return mPresetNamesChanged.load(); }
    void setPresetNamesChanged (bool changed) { mPresetNamesChanged = changed; }
    bool takePresetNamesChanged() { return mPresetNamesChanged.exchange (false); }
    bool presetNamesComplete() const { return mPresetNamesComplete.load(); }
    void setPresetNamesComplete (bool complete) { mPresetNamesComplete = complete; }
    bool lumoParameterReceived() const { return mLumoParameterReceived.load(); }
    void setLumoParameterReceived (bool received) { mLumoParameterReceived = received; }
    // The device's solo and edited-channel settings as it last reported them.
    int deviceSolo() const { return mDeviceValue119.load(); }
    void setDeviceSolo (int value) { mDeviceValue119 = value; }
    int deviceEditChannel() const { return mDeviceValue120.load(); }
    void setDeviceEditChannel (int value) { mDeviceValue120 = value; }

    // The device's memory tables (see DeviceMemoryState): readers take a
    // snapshot of the shown table; the receive side and test scenes write
    // through the writable table.
    const SwappedTable<LumoCabinetTable>& lumoCabinetTable() const { return mLumoCabinetSlots; }
    SwappedTable<LumoCabinetTable>& writableLumoCabinetTable() { return mLumoCabinetSlots; }
    const SwappedTable<RXCabinetTable>& rxCabinetTable() const { return mRXCabinetSlots; }
    SwappedTable<RXCabinetTable>& writableRXCabinetTable() { return mRXCabinetSlots; }
    const SwappedTable<UserImpulseTable>& userImpulseTable() const { return mUserImpulseSlots; }
    SwappedTable<UserImpulseTable>& writableUserImpulseTable() { return mUserImpulseSlots; }
    // Named cabinets in the Lumo-family cabinet table.
    int lumoCabinetCount() const { return mFatCxrLumoSize.load(); }
    void setLumoCabinetCount (int count) { mFatCxrLumoSize = count; }
    int numUserImpulses (int bank) const { return miNumOfUserImpulses[(size_t) bank].load(); }
    void setNumUserImpulses (int bank, int count) { miNumOfUserImpulses[(size_t) bank] = count; }
    bool memoryTableReceived (int table) const { return mMemoryTableReceived[(size_t) table].load(); }
    void setMemoryTableReceived (int table, bool received) { mMemoryTableReceived[(size_t) table] = received; }

    // Settings and folders of the configuration file (message thread). The
    // writers are the menus, the folder choices and the pages' own options;
    // saveConfiguration stores them.
    bool advancedMode() const { return mAdvancedMode; }
    void setAdvancedMode (bool on) { mAdvancedMode = on; }
    bool updateAlert() const { return mUpdateAlert; }
    void setUpdateAlert (bool on) { mUpdateAlert = on; }
    float guiSize() const { return mGUISize; }
    void setGuiSize (float scale) { mGUISize = scale; }
    const juce::File& presetFolder() const { return mPresetFolder; }
    void setPresetFolder (const juce::File& folder) { mPresetFolder = folder; }
    const juce::File& factoryImpulsesFolder() const { return mFactoryImpulsesFolder; }
    const juce::File& userImpulsesFolder() const { return mUserImpulsesFolder; }
    void setUserImpulsesFolder (const juce::File& folder) { mUserImpulsesFolder = folder; }
    const juce::File& factoryPresetsFolder() const { return mFactoryPresetsFolder; }
    const juce::File& binariesFolder() const { return mBinariesFolder; }
    void setBinariesFolder (const juce::File& folder) { mBinariesFolder = folder; }
    // The preset file last read or saved and the folder the save panel opens.
    const juce::File& currentPresetFile() const { return mCurrentPresetFile; }
    void setCurrentPresetFile (const juce::File& file) { mCurrentPresetFile = file; }
    const juce::File& currentPresetFolder() const { return mCurrentPresetFolder; }
    void setCurrentPresetFolder (const juce::File& folder) { mCurrentPresetFolder = folder; }
    bool showWelcomeMemoryManager() const { return mShowWelcomeMemoryManager; }
    void setShowWelcomeMemoryManager (bool show) { mShowWelcomeMemoryManager = show; }
    bool showWelcomePresetManager() const { return mShowWelcomePresetManager; }
    void setShowWelcomePresetManager (bool show) { mShowWelcomePresetManager = show; }
    bool showWelcomeVendory() const { return mShowWelcomeVendory; }
    void setShowWelcomeVendory (bool show) { mShowWelcomeVendory = show; }
    bool showConvertPreset() const { return mShowConvertPreset; }
    void setShowConvertPreset (bool show) { mShowConvertPreset = show; }
    // A folder was chosen; the editor showing it takes the flag.
    bool foldersChanged() const { return mFoldersChanged.load(); }
    void setFoldersChanged (bool changed) { mFoldersChanged = changed; }
    bool takeFoldersChanged() { return mFoldersChanged.exchange (false); }

    // What the main window and its dialogs ask of each other (message thread
    // writes; the flags are atomic because the link's sequences read some).
    // A take reads a request and clears it in one step.
    bool cabinetCheckPending() const { return mCabinetCheckPending.load(); }
    void setCabinetCheckPending (bool on) { mCabinetCheckPending = on; }
    bool updateCheckRequested() const { return mUpdateCheckRequested.load(); }
    void setUpdateCheckRequested (bool on) { mUpdateCheckRequested = on; }
    bool appUpdateCheckRequested() const { return mAppUpdateCheckRequested.load(); }
    void setAppUpdateCheckRequested (bool on) { mAppUpdateCheckRequested = on; }
    bool firmwareUpdateRequested() const { return mFirmwareUpdateRequested.load(); }
    void setFirmwareUpdateRequested (bool on) { mFirmwareUpdateRequested = on; }
    bool takeFirmwareUpdateRequested() { return mFirmwareUpdateRequested.exchange (false); }
    // Firmware updates that have not ended, per unit (serial), kept in the
    // configuration so that the unit's firmware page says so after a new
    // start too. Any thread; a change is saved on the message thread.
    bool firmwareUpdateUnfinished (const juce::String& serial) const;
    UnfinishedFirmwareUpdates unfinishedFirmwareUpdates() const { return mUnfinishedFirmware.get(); }
    // An update went to the unit and has not ended (it runs, or it failed).
    void noteFirmwareUnfinished (const juce::String& serial);
    // The unit took every frame of that version and did not report the end.
    void noteFirmwareSent (const juce::String& serial, int major, int minor);
    // The unit reported the end of its update.
    void forgetUnfinishedFirmware (const juce::String& serial);
    // The unit runs normally: it does so only on a whole firmware, so an
    // update it had has ended, unless it took a version it does not run.
    void firmwareRunsNormally (const juce::String& serial, int major, int minor);
    bool signInRequested() const { return mSignInRequested.load(); }
    void setSignInRequested (bool on) { mSignInRequested = on; }
    int migrationStep() const { return mMigrationStep.load(); }
    void setMigrationStep (int step) { mMigrationStep = step; }
    juce::String deviceInfoText() const { return mDeviceInfoText.get(); }
    void setDeviceInfoText (const juce::String& text) { mDeviceInfoText = text; }
    bool presetSaved() const { return mPresetSaved.load(); }
    void setPresetSaved (bool saved) { mPresetSaved = saved; }
    bool takePresetSaved() { return mPresetSaved.exchange (false); }
    juce::String accountUserId() const { return mAccountUserId.get(); }
    void setAccountUserId (const juce::String& id) { mAccountUserId = id; }
    bool deviceStateReset() const { return mDeviceStateReset.load(); }
    void setDeviceStateReset (bool reset) { mDeviceStateReset = reset; }
    bool takeDeviceStateReset() { return mDeviceStateReset.exchange (false); }
    bool vendoryBusy() const { return mVendoryBusy.load(); }
    void setVendoryBusy (bool busy) { mVendoryBusy = busy; }
    bool catalogueLoginRefused() const { return mCatalogueLoginRefused.load(); }
    void setCatalogueLoginRefused (bool refused) { mCatalogueLoginRefused = refused; }
    bool vendoryRequested() const { return mVendoryRequested.load(); }
    void setVendoryRequested (bool requested) { mVendoryRequested = requested; }
    bool memoryManagerWelcomeShown() const { return mMemoryManagerWelcomeShown; }
    void setMemoryManagerWelcomeShown (bool shown) { mMemoryManagerWelcomeShown = shown; }
    bool presetManagerWelcomeShown() const { return mPresetManagerWelcomeShown; }
    void setPresetManagerWelcomeShown (bool shown) { mPresetManagerWelcomeShown = shown; }
    // The file a page hands to the memory manager to install.
    const juce::File& fileToInstall() const { return mFileToInstall; }
    void setFileToInstall (const juce::File& file) { mFileToInstall = file; }
    // The RX editor's last chosen text of each cabinet list (computer cabinets,
    // maker cabinets, user impulses), kept between openings of the editor.
    juce::String lastCabinetListText (int kind) const { return mLastCabinetListTexts[kind]; }
    void setLastCabinetListText (int kind, const juce::String& text);
    void clearLastCabinetListTexts();

    // The store preview (message thread).
    bool vendoryMode() const { return mVendoryMode.load(); }
    // Records whether the device was told to enter store preview mode.
    void setVendoryModeFlag (bool on) { mVendoryMode = on; }
    bool vendoryActive() const { return mVendoryActive.load(); }
    void setVendoryActive (bool active) { mVendoryActive = active; }
    // The RX family's store preview plays on channel A's source: the source A
    // had before it is kept here, for leaving the store to put back (the
    // editor page is gone while the store page is up). -1: none.
    int storeSource() const { return mKept.visit.storeSource; }
    void setStoreSource (int source);
    // Channel A's source put back on leaving the store, for the editor page
    // built next: until the device has answered after it, a store or preview
    // source in the mirror is an answer from before (as after quick preview).
    struct StoreSourceReturn
    {
        int entry = -1; // none
        int source = -1;
        juce::int64 at = 0;
        uint64_t ownStores = 0; // the mirror's store count once this side's stores are in
    };
    StoreSourceReturn takeStoreSourceReturn() { return std::exchange (mStoreSourceReturn, {}); }
    // The RX editor's quick preview of a channel (0 A, 1 B), kept here for
    // the page built next (see ChannelPreview).
    ChannelPreview& channelPreview (int channel) { return mKept.channelPreviews[(size_t) (channel != 0)]; }
    const ChannelPreview& channelPreview (int channel) const { return mKept.channelPreviews[(size_t) (channel != 0)]; }
    // The store mode's second step waits for the send thread (see setVendoryMode).
    bool storeStepWaiting() const { return mVendoryModeDelay.isWaiting(); }
    // A device whose link went while it was in the store (or leaving it) is
    // taken out of the store once its link is back and its sound is in (the
    // link watch does it); until then no page is built on it.
    bool storeLeaveOwed() const;
    // Sends that leave once the link is up and the device's sound is in (the
    // link watch calls it on every look while the link is up).
    void settleStoreVisit();
    // Leaves the store as the store page's own button does (the page changes).
    void leaveStore();
    // An editor's store entry that ends before the store page came (its
    // page went): the flag goes back off, over the link it went on over.
    void abandonStoreEntry();
    // A Lumo-family leave gives the unit back the cabinet it played before
    // the store: an upload, after a download for a catalogue cabinet. Under
    // way until the device has taken it whole or it ended otherwise (failed:
    // its file cannot be read, the download or the transfer did not end
    // well); its name, for what the program says of it.
    enum class CabinetReturn
    {
        none,
        underWay,
        given,
        failed
    };
    CabinetReturn storeCabinetReturn();
    // A block transfer ended (any thread): a leave's cabinet upload keeps
    // its end in its unit's visit (on the message thread).
    void noteTransferEnded (int transfer, bool delivered);
    juce::String storeCabinetReturnName() const { return mKept.visit.cabinetName; }
    // The musician was told the cabinet did not get back: a cabinet that
    // cannot be read is not owed any more (one that failed on its way is
    // given again at the unit's next link).
    void storeCabinetFailureSaid();
    // A leave is under way: its second step waits, its flag is not written
    // yet, or its cabinet is on its way.
    bool storeLeaveUnderWay();
    // The units seen in this run whose store visit still owes them their
    // leave (the selected one only once its store page has gone), by serial.
    juce::StringArray unitsOwedALeave() const;
    // Ends each RX channel's quick preview the device still plays, as its
    // "off" does: the source from before it goes back. True when one went out.
    bool endQuickPreviews();
    // An editor's upload into the sound the device plays (a Lumo cabinet or
    // impulse, an RX channel's quick preview) that the link still carries:
    // its name, empty when none runs. It ends without its page; a change of
    // link cuts it (message thread).
    struct SoundUpload
    {
        juce::String name;
        bool cabinet = true;
    };
    SoundUpload runningSoundUpload() const;
    // A link starts (the send thread): a step meant for one link does not
    // go to the next.
    void noteLinkStart() { ++mLinkStarts; }
    // The cabinet the selected unit plays, as the Lumo views show and send
    // it; each unit keeps its own. An edit changes fields of it in place.
    const CabinetEntry& currentCabinet() const { return mKept.currentCabinet; }
    void setCurrentCabinet (const CabinetEntry& entry) { mKept.currentCabinet = entry; }
    template <typename Edit> void editCurrentCabinet (Edit&& edit) { edit (mKept.currentCabinet); }
    const CabinetEntry& storeSelectedCabinet() const { return mStoreSelectedCabinet; }
    void setStoreSelectedCabinet (const CabinetEntry& entry) { mStoreSelectedCabinet = entry; }
    template <typename Edit> void editStoreSelectedCabinet (Edit&& edit) { edit (mStoreSelectedCabinet); }
    const CabinetInfo& previewCabinet() const { return mPreviewCabinet; }
    void setPreviewCabinet (const CabinetInfo& cabinet) { mPreviewCabinet = cabinet; }
    template <typename Edit> void editPreviewCabinet (Edit&& edit) { edit (mPreviewCabinet); }

    // What the computer holds (message thread): rebuilt by
    // updateComputerCabinets and scanUserImpulseFolder.
    const LocalLists::ComputerCabinetTable& computerCabinets() const { return mComputerCabinets; }
    int numComputerCabinets() const { return mNumComputerCabinets; }
    const juce::StringArray& userImpulseFiles() const { return mUserImpulseFiles; }
    int numUserImpulseFiles() const { return mNumUserImpulseFiles; }
    // The factory cabinet names expected on each device type.
    const LocalLists::FactoryCabinetLists& factoryCabinetLists() const { return mFactoryCabinetLists; }
    void setFactoryCabinetList (int deviceType, const juce::StringArray& names);

    // Configuration file.
    void loadConfiguration();
    void saveConfiguration();

    // Parameter mirror, stored-preset and setup values.
    static ParameterValue getParameterMirror (int parameter, int channel);
    static ParameterValue getParameterMirrorAt (int index);
    // Clears the changed flag of what was read, unless a newer value came since.
    static void clearParameterChanged (int index, const ParameterValue& seen);
    static int clampParameterValue (int index, int value);
    static void setParameterMirror (int index, int value);
    // The device's name dump is in (receive thread): from now on a preset
    // without a name counts as known, the current one included.
    void presetNamesCompleted();
    static void setStoredPresetValue (int index, int value);
    static int getSetupValue (int index);
    static void setSetupValue (int index, int value);
    static void sendLumoParameter (int index, int value);
    static int lumoPercentToDevice (int percent);

    // Where sendLumoParameter hands a value to the device link (the send thread
    // installs itself; tests install a recorder).
    using ParameterSender = void (*) (int index, int value);
    static void setParameterSender (ParameterSender sender) { sParameterSender = sender; }

    // Preset names are written by the receive thread and read by the views.
    juce::String getPresetName (int index) const;
    void setPresetName (int index, const juce::String& name);

    // Factory preset list of a device type, from the embedded preset files.
    void loadFactoryPresetList (int deviceType);
    // Display name and slot of a factory preset's resource name for a device
    // type; false when the name is not one of that type's presets.
    static bool parseFactoryPresetName (const juce::String& resourceName, int deviceType, juce::String& displayName,
                                        int& number);
    // The list loadFactoryPresetList built last and its device type (message thread).
    const juce::Array<FactoryPreset>& factoryPresets() const { return mFactoryPresets; }
    // Tests put a damaged preset text in the list.
    void replaceFactoryPreset (int index, const FactoryPreset& preset) { mFactoryPresets.set (index, preset); }
    int factoryPresetsType() const { return mFactoryPresetsType; }

    // Account form kept between openings of the sign-in form (message thread);
    // the dialogs fill in fields of it in place.
    const AccountForm& accountForm() const { return mAccountForm; }
    void setAccountForm (const AccountForm& form) { mAccountForm = form; }
    template <typename Edit> void editAccountForm (Edit&& edit) { edit (mAccountForm); }
    // The service's check of a log-in on the calling thread (0 no reply, 1
    // unexpected reply, 2 refused, 3 accepted); sets gServerReachable and gUserLoggedIn.
    int verifyPrestashopInfos (const juce::String& login, const juce::String& password);
    // Forgets the account: the store drops the remembered log-in at this save,
    // the online threads and the filter drop their lists.
    void logOut();
    int notifyLogin (const juce::String& login);
    // Saves the account form, its favourites and filters when the form is the
    // signed-in account's (at quit and log-out); otherwise writes nothing.
    void saveSignedInAccount();
    // The memory manager's own filter of the merged list (null before start).
    FilterThread* localFilterThread() const { return mLocalFilterThread.get(); }

    // Store preview mode (message thread). Entering it saves the Lumo-family
    // sound and sets the device up for previews; leaving restores both.
    void sendVendoryModeFlag (bool on);
    void setVendoryMode (bool on);
    bool loadPreviewCabinet (const juce::String& name);
    // Sends the previewed cabinet again; the transfer's identity, 0 when none.
    int refreshPreviewCabinet();
    // Starts the preview thread's download into the preview package, for the
    // unit selected now: it is loaded only if that unit is still selected.
    void startPreviewDownload (const juce::URL& address, const juce::String& name);
    // The catalogue cabinet whose preview was downloaded last (message thread).
    const juce::String& previewCabinetName() const { return mPreviewCabinetName; }
    void setPreviewCabinetName (const juce::String& name) { mPreviewCabinetName = name; }

    // Downloads catalogue previews (its results are read on the message thread;
    // null before start).
    DownloadThread* previewDownloadThread() const { return mPreviewDownloadThread.get(); }

    // Device memory tables and local cabinet and impulse lists
    void applyReceivedFat (int table, bool refreshFilter);
    void applyReceivedFats();
    void refreshCabinetFilter();
    void updateComputerCabinets();
    void scanUserImpulseFolder();
    bool chooseFolder (int which);
    int checkFactoryCabinets() const;
    int getCabinetMemoryState() const;
    // A snapshot of the shown cabinet table of a device type and its slot count
    // (null, 0 for other types).
    std::shared_ptr<const juce::uint8> cabinetTableOf (int deviceType, int& slots) const;
    // The ".qrl" package of a maker cabinet on the computer.
    static juce::File getQrlFile (const juce::String& name);
    // Where chooseFolder asks the user (the shell hands the desktop's chooser
    // over; none: nothing is chosen): true with the chosen folder, false when
    // cancelled.
    using FolderChooser = std::function<bool (const juce::File& start, juce::File& chosen)>;
    const FolderChooser& folderChooser() const { return mFolderChooser; }
    void setFolderChooser (FolderChooser chooser) { mFolderChooser = std::move (chooser); }

    // FFT, spectrum workspaces and microphone tables
    const Fix_2048_FFT& fft() const { return *mFFT; }
    int fftSize() const { return mFFTSize; }
    const std::array<SpectrumInterpolator, 3>& spectrumWorkspaces() const { return mSpectrumWorkspaces; }
    const std::array<std::vector<float>, 3>& timeBuffers() const { return mTimeBuffers; }
    // The microphones of each channel's cabinet (0, 1) and of the previewed
    // cabinet (2); the views that read a cabinet record fill them in place
    // (message thread).
    using MicrophoneTables = std::array<std::array<MicrophoneInfo, 8>, 3>;
    const MicrophoneTables& microphoneTables() const { return mMicrophoneTables; }
    template <typename Edit> void editMicrophoneTables (Edit&& edit) { edit (mMicrophoneTables); }
    // A microphone read from a cabinet record: both its names and its type.
    void setMicrophone (int table, int index, const juce::String& name, int type)
    {
        auto& mic = mMicrophoneTables[(size_t) table][(size_t) index];
        mic.name = mic.secondName = name;
        mic.type = type;
    }
    // Bins 0..1023 of a magnitude and phase spectrum to 1792 samples (bin 1024 is 0).
    void impulseFromSpectrum (const float* magnitudes, const float* phases, float* block);

    // User impulse import. The send operations return whether a transfer
    // started; an unreadable or silent file sends nothing, and says so through
    // unreadable when given (false: the file read, the link did not take it).
    static bool readAudioFileImpulse (const juce::File& file, float* block, int sampleRate);
    int readUserImpulseFile (const juce::File& file, float* block, int blockIndex, bool to48k);
    bool buildUserImpulseImage (bool rxFamily, const juce::String& path, const juce::String& name,
                                juce::MemoryBlock& image);
    // The file reads as a user impulse of the family (nothing is sent).
    bool userImpulseReads (bool rxFamily, const juce::File& file);
    bool sendRXUserImpulse (int kind, const juce::String& path, int headerA, int headerB, const juce::String& name,
                            bool asCurrent, bool* unreadable = nullptr);
    bool sendLumoUserImpulse (int kind, const juce::String& path, int headerA, int headerB, const juce::String& name,
                              bool asCurrent);
    bool sendUserImpulse (bool rxFamily, int kind, const juce::String& path, int headerA, int headerB,
                          const juce::String& name, bool asCurrent, bool* unreadable = nullptr);

    // What a Lumo-family page plays from the computer, in two steps, so that
    // it sends the source only for a file that reads: the image is built
    // first (false: the file cannot be read, cut short or silent; nothing
    // went out), then sent as it was built.
    bool buildLumoImpulseUpload (const juce::File& file, const juce::String& name, LumoUpload& upload);
    bool buildLumoCabinetUpload (const juce::File& package, int mic, int position, LumoUpload& upload);
    // The transfer's identity (USBThread::sendMemoryBlock), 0 when none started.
    // The musician's choice: a store leave due no longer gives its cabinet back.
    int sendLumoUpload (const LumoUpload& upload);

    // Cabinet and image uploads
    static bool readCabinetPackage (const CabinetInfo& cabinet, juce::MemoryBlock& decoded);
    static bool decodeCabinetPackage (const CabinetInfo& cabinet, juce::MemoryBlock& decoded);
    static bool buildRXCurrentCabinetImage (const juce::MemoryBlock& decoded, juce::MemoryBlock& image, int mic,
                                            int position);
    static bool buildLumoCurrentCabinetImage (const juce::MemoryBlock& decoded, juce::MemoryBlock& image, int mic,
                                              int position);
    static bool buildLumoCabinetSlotImage (const juce::MemoryBlock& decoded, juce::MemoryBlock& image);
    static bool refreshRXCabinetSums (juce::MemoryBlock& decoded);
    static int readSample24 (const juce::uint8* bytes);
    bool sendRXCurrentCabinet (const juce::File& file, int mic, int position);
    bool sendLumoCurrentCabinet (const juce::File& file, int mic, int position);
    bool sendCurrentCabinet (bool rxImage, const juce::File& file, int mic, int position, int headerB);
    bool buildCurrentCabinetImage (bool rxImage, const juce::File& file, int mic, int position,
                                   juce::MemoryBlock& image, juce::String& name);
    // The transfer's identity, 0 when none started.
    int sendCurrentCabinetImage (const juce::MemoryBlock& image, int headerB, const juce::String& name);
    // The transfer's identity (USBThread::sendMemoryBlock), 0 when none started.
    int sendLumoCabinetToSlot (const juce::File& file, int headerA, int headerB, const juce::String& name);
    // The same for a cabinet read from its file rather than found in the listing.
    int sendLumoCabinetToSlot (const CabinetInfo& cabinet, int headerA, int headerB, const juce::String& name);
    bool sendRXCabinetToSlot (int kind, const juce::File& file, int headerA, int headerB, const juce::String& name,
                              bool asCurrent);
    // The image a write of file into a memory slot sends (area 0: a maker
    // cabinet's package, else a user impulse under name), built as the send
    // builds it; false when the file is gone, cut short, unreadable or
    // silent. Nothing goes out: a write that erases first checks this before.
    bool buildSlotImage (bool rxFamily, const juce::File& file, int area, const juce::String& name,
                         juce::MemoryBlock& image);
    // The transfer's identity, 0 when nothing went out.
    int sendPreviewCabinet (const CabinetInfo& cabinet, int mic, int position);

    // The link threads, created on first use; recreate replaces the old object.
    static USBThread* getUSBThread (bool recreate = false);
    static USBThreadR* getUSBThreadR (bool recreate = false);
    static USBList* getUSBList();

    // Factory reset of a Lumo-family device (message thread).
    void setCheckCabinet (bool start);
    int getCheckState() const;
    double getCheckProgress() const;
    // Why the last factory reset ended early; empty when it did not.
    juce::String getCheckFailure() const;
    bool isCheckRunning() const;
    DeviceCheckSequence& checkSequence() { return *mCheckSequence; }
    // The preset slot handled last by the factory reset, the backup or the check.
    int factoryPresetIndex() const { return mFactoryPresetIndex.load(); }
    void setFactoryPresetIndex (int index) { mFactoryPresetIndex = index; }

    // Preset backup before a firmware update (any one thread at a time; on a
    // worker thread a stop request ends it). Every wait for the device is
    // bounded; a preset that does not arrive fails the run.
    void requestAsyncTask (int task);
    bool backupAllPresets();
    bool verifyPresetBackup (int count, int first);
    juce::File getPresetBackupFolder() const;
    // The last backup stopped because the device went away.
    bool lastBackupLostDevice() const { return mLastBackupLostDevice.load(); }

    // Newest firmware file on the computer for the connected device.
    int findFirmwareFile();
    int firmwareFileMajor() const { return mFirmwareFileMajor.load(); }
    int firmwareFileMinor() const { return mFirmwareFileMinor.load(); }
    void setFirmwareFileMajor (int major) { mFirmwareFileMajor = major; }

    // Longest wait for the old link threads to leave their link at a re-arm.
    static constexpr int linkReleaseTimeoutMs = 2000;
    // Both link threads have the selected device open (no rearm waits).
    static bool isLinkUp();
    // At quit: the link threads end their link and stop (a bounded wait).
    static void stopLinkThreads();
    // Waits up to timeoutMs until what was handed to the link before the call
    // has been written; false on time-out, a failed write or no link.
    static bool waitUntilSent (int timeoutMs);

    // The link's state for the views, read (and cleared where a view starts a
    // new wait) here rather than on a link thread. Without a link thread each
    // reads as idle: not busy, nothing received, the last operation done.
    // Block transfer: progress 0..1 (reset to 0 before a new one), busy from its
    // start to the device's end, failed when the device stopped answering.
    static float getTransferProgress();
    static void resetTransferProgress();
    static bool isTransferBusy();
    static bool hasTransferFailed();
    // A device operation (erase, move, write, table) reported done, and its progress 0..1.
    static bool isOperationDone();
    static void clearOperationDone();
    static double getOperationProgress();
    static void resetOperationProgress();
    // A preset dump has arrived (both channels of an RX preset).
    static bool isPresetReceived();
    static void clearPresetReceived();
    // Every preset name of the device has arrived.
    static bool areNamesReceived();
    static void clearNamesReceived();

    // The online threads, made with the controller and stopped before it goes.
    OnlineThreads& onlineThreads() const { return *mOnlineThreads; }
    // The service root came from the local configuration file.
    bool usesLocalServer() const { return mUseLocalServer; }
    // The last downloaded preview package: the preview download thread writes
    // it, the message thread reads a copy.
    Guarded<juce::MemoryBlock>& previewPackage() { return mPreviewPackage; }
    const AppFolders& folders() const { return mFolders; }

private:
    // Declared first, as when they were public, so they are built first and go last.
    static std::atomic<ParameterSender> sParameterSender;
    juce::Array<FactoryPreset> mFactoryPresets;
    int mFactoryPresetsType = -1; // the type mFactoryPresets was built for
    AccountForm mAccountForm;
    std::unique_ptr<FilterThread> mLocalFilterThread;
    std::unique_ptr<DownloadThread> mPreviewDownloadThread;
    std::unique_ptr<Fix_2048_FFT> mFFT = std::make_unique<Fix_2048_FFT>();
    int mFFTSize = 2048;
    std::array<SpectrumInterpolator, 3> mSpectrumWorkspaces;
    std::array<std::vector<float>, 3> mTimeBuffers { std::vector<float> (2048), std::vector<float> (2048),
                                                     std::vector<float> (2048) };
    MicrophoneTables mMicrophoneTables;

    MainTraitement();
    ~MainTraitement() override;

    // The Lumo family's rules for the current preset and its source: once
    // the preset's name is known, the page of its mode may open.
    void presetRules (int index, int v);
    bool presetNameKnown (int slot) const;

    std::unique_ptr<OnlineThreads> mOnlineThreads;
    bool mUseLocalServer = false;
    Guarded<juce::MemoryBlock> mPreviewPackage;
    AppFolders mFolders;

    void timerCallback (int timerId) override;
    // The two supervision ticks (0: link watch, 1: device list), on the main
    // window's frames when there is one, else on this object's own timers.
    struct WindowFrames;
    std::unique_ptr<WindowFrames> mWindowFrames;
    void startSupervision (int timerId, int periodMs);
    void stopSupervision (int timerId);
    // Device link supervision (message thread).
    void refreshDeviceList();
    void watchLink();
    void rearmLink();
    void keepLaunchSelection();
    void selectListedDevice (bool rebuildPresets);
    Guarded<juce::String> mLaunchSerial;
    int mLaunchType = 0;
    bool mLaunchSelectionKept = false;
    void handleAsyncUpdate() override;
    // Hears the online threads end (defined beside the controller's code).
    struct OnlineListeners;
    std::unique_ptr<OnlineListeners> mOnlineListeners;
    // Leaves every online thread's listeners, then stops the threads (bounded).
    void leaveOnlineThreads();
    // What the online threads' ends lead to: posted to the message thread.
    void cxrListFinished();
    void catalogueFinished();
    void previewDownloadFinished();
    void previewDownloaded (const juce::String& name);
    void computerCabinetsListed (int status);
    void listCabinetsAgainAfterReset();
    // The computer-cabinet table from the last finished listing (empty while
    // none has ended), and from a list.
    void restoreComputerCabinetTable();
    void fillComputerCabinetTable (const juce::Array<CabinetInfo>& cabinets);
    void catalogueRead();
    void loadCatalogueOnce();
    // Set by startCabinetLists until the first catalogue read has started
    // (message thread); then until that read has ended (either thread).
    bool mFirstCatalogueLoadPending = false;
    std::atomic<bool> mFirstCatalogueLoadRunning { false };
    void restoreStoreCabinet();
    void returnStoreSource();
    // The musician's own change of a Lumo-family value while the unit's store
    // leave is due: what it replaced is not given back by the leave (a preset
    // chosen replaces the whole sound, a source or slot the cabinet).
    void noteOwnChange (int index);
    void noteOwnCabinet();
    int uploadLumoSound (const LumoUpload& upload);
    // -1: not loaded; else the preview's transfer identity (0: none went out).
    int loadAndSendPreview (const juce::String& name);
    // What a store visit and the channels' previews keep belongs to the unit
    // by its serial: kept across a new link to it (a reset of the device data
    // keeps it) and while other units are selected, for the rest of the run.
    void keepFor (const juce::String& serial);
    // The selected unit's visit is forgotten once it owes nothing.
    void forgetPaidVisit();
    // The leave's flag handed to a link is paid once a store flag has been
    // written since; owed again when that link has ended first (linkEnds: it
    // ends now).
    void judgeHandedLeave (bool linkEnds);
    // The leave's cabinet: an upload started (its transfer, 0: none), one
    // that could not get back, and the look at an upload under way.
    void startCabinetUpload (int transfer);
    void cabinetNotBack (bool retry);
    void followStoreCabinet();
    void storeTransferEnded (int transfer, bool delivered);
    bool deviceSoundIn() const;
    // What the store mode's second step belongs to: the call that started
    // it, the device's data and the link it was meant for.
    struct StoreStep
    {
        bool on = false;
        int generation = 0, deviceData = 0, links = 0;
        juce::String serial;
    };
    void finishVendoryMode (StoreStep step, int looks = 0);
    // Runs f on the message thread if this controller still exists then.
    void postToMessageThread (std::function<void (MainTraitement&)> f);
    // Changes the unfinished updates in one hold of their lock; edit says
    // whether it changed them, and a change is saved.
    void editUnfinishedFirmware (const std::function<bool (UnfinishedFirmwareUpdates&)>& edit);
    int mVendoryGeneration = 0;
    DelayedCall mVendoryModeDelay;
    int mInstanceId = 0;
    void actionListenerCallback (const juce::String& message) override;

    void setUpVersion();
    void setUpFolders();
    void setUpLogFile();
    void setUpServerAddresses();

    mutable juce::CriticalSection mListenerLock;
    juce::Array<Listener*> mListeners;

    std::unique_ptr<DeviceCheckSequence> mCheckSequence;
    std::unique_ptr<juce::FileLogger> mFileLogger;
    juce::File mLogFile;

    static std::atomic<MainTraitement*> sInstance;

    // Store preview of the RX family (message thread).
    StoreSourceReturn mStoreSourceReturn;
    // Since when the unit linked last has been missing from the device list
    // (0: it is listed, or none was linked), message thread.
    juce::int64 mKeptMissingSince = 0;
    // Since when an owed leave waits for the device's sound (message thread).
    juce::int64 mStoreLeaveWaitSince = 0;
    // The unit the preview download was started for (message thread).
    juce::String mPreviewDownloadSerial;
    // The editors' last upload into the sound played, and its transfer's identity.
    SoundUpload mSoundUpload;
    int mSoundUploadTransfer = 0;
    int noteSoundUpload (int transfer, const juce::String& name, bool cabinet);
    juce::String mPreviewCabinetName;
    std::function<bool (const juce::File& start, juce::File& chosen)> mFolderChooser;
    mutable std::mutex mIdentifiedTypesLock;
    std::map<juce::String, int> mIdentifiedTypes; // by serial, under the lock
    // The preset slot handled last by the factory reset, the backup or the check.
    std::atomic<int> mFactoryPresetIndex { 0 };
    std::atomic<int> mAsyncTask { 0 };
    std::atomic<bool> mLastBackupSucceeded { false };
    std::atomic<bool> mLastBackupLostDevice { false };
    std::atomic<int> mFirmwareFileMajor { 0 }, mFirmwareFileMinor { 0 };

    JUCE_DECLARE_NON_COPYABLE (MainTraitement)
};
