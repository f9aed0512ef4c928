#pragma once

#include <juce_events/juce_events.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "controller/DebugLog.h"
#include "controller/Guarded.h"
#include "controller/KSActionBroadcaster.h"
#include "controller/ParameterMirror.h"
#include "controller/FFTReal.h"
#include "controller/MicrophoneInfo.h"
#include "controller/SpectrumInterpolator.h"
#include "model/AccountForm.h"
#include "model/CabinetInfo.h"
#include "model/DeviceInfo.h"
#include "model/DeviceTypes.h"
#include "model/MemoryTables.h"
#if __has_include("model/CabinetEntry.h")
    #include "model/CabinetEntry.h"
#else
    #include "online/account/CabinetEntry.h"
#endif

// Process-wide state defined by the controller's source file.
extern std::atomic<bool> gApplicationQuitting;
extern Guarded<juce::String> gUserLogin, gUserPassword, gEncryptedPassword;
extern Guarded<juce::String> serverRootURL, moduleURL, apiURL, cabinetDataURL;
extern juce::String gAppVersionString;
extern const juce::String gApiDeviceKey;
extern int gAppVersionMajor, gAppVersionMinor, gAppVersionRevision, gAppBuildNumber;
extern juce::File gKestruneFolder, gAppDataFolder, gLicensesFolder, gCommonFilesFolder;
extern juce::File gQrlCabinetsFolder, gCabinetsFolder, gUserStoreFile, gConfigFile;
extern std::atomic<bool> gServerReachable, gUserLoggedIn;
extern int gControllerCount;
extern bool gUseLocalServer;
extern juce::CriticalSection gOperationMutex;
// Last downloaded catalogue preview package; written by the preview download
// thread, read on the message thread once it has finished.
extern juce::MemoryBlock gPreviewCabinetData;




class DownloadThread;
class USBList;
class USBThread;
class USBThreadR;

// One factory preset of the selected model.
struct FactoryPreset
{
    juce::String name;
    juce::String xmlText;
    int number = 0;
};

class MainTraitement : public juce::MultiTimer,
                       public juce::AsyncUpdater,
                       public juce::ActionListener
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
    static void deleteInstance();

    void start();
    bool hasUserStoreFile() const;
    bool loadStoredLogin();

    void addListener (Listener* listener);
    void removeListener (Listener* listener);
    Listener* getListener (int index) const;
    int getNumListeners() const;
    void notifyListeners();

    juce::String getDeviceModelName() const;
    static juce::String getDeviceModelName (int deviceType);
    juce::String getDeviceTitle() const;
    void resetDeviceData();

    // Configuration file.
    void loadConfiguration();
    void saveConfiguration();

    // Parameter mirror, stored-preset and setup values.
    static ParameterValue getParameterMirror (int parameter, int channel);
    static ParameterValue getParameterMirrorAt (int index);
    static void clearParameterChanged (int index);
    static int clampParameterValue (int index, int value);
    static void setParameterMirror (int index, int value);
    static void setStoredPresetValue (int index, int value);
    static int getSetupValue (int index);
    static void setSetupValue (int index, int value);
    static void sendLumoParameter (int index, int value);
    static int lumoPercentToDevice (int percent);

    // Where sendLumoParameter hands a value to the device link (the send thread
    // installs itself; tests install a recorder).
    using ParameterSender = void (*) (int index, int value);
    static std::atomic<ParameterSender> sParameterSender;

    // Preset names are written by the receive thread and read by the views.
    juce::String getPresetName (int index) const;
    void setPresetName (int index, const juce::String& name);

    // Factory preset list of a device type, from the embedded preset files.
    void loadFactoryPresetList (int deviceType);
    // Display name and slot of a factory preset's resource name for a device
    // type; false when the name is not one of that type's presets.
    static bool parseFactoryPresetName (const juce::String& resourceName, int deviceType, juce::String& displayName,
                                        int& number);
    juce::Array<FactoryPreset> mFactoryPresets; // message thread only
    int mFactoryPresetsType = -1;               // the type mFactoryPresets was built for

    // Account
    AccountForm mAccountForm;

    // Device selection and identity
    std::atomic<bool> mDeviceLost { false };
    std::atomic<juce::int64> mConnectTime { 0 };
    std::atomic<int> mDeviceMode { 0 };
    std::atomic<juce::uint8> mFirmwareVersionMajor { 255 }, mFirmwareVersionMinor { 255 };
    std::atomic<juce::uint8> mDeviceIdByte2 { 255 }, mDeviceIdByte3 { 255 }, mDeviceIdByte15 { 0 };
    std::atomic<int> mDeviceType { DeviceTypeNone };
    Guarded<juce::String> mSerialNumber, mDeviceName, mDeviceExtraId;
    std::atomic<bool> mDeviceSeen { false };
    std::atomic<int> mLaunchMode { 0 };
    int mLaunchValue = 0;
    std::atomic<juce::int64> mLinkUpTime { 0 };

    // Main-window hand-offs
    std::atomic<bool> mCabinetCheckPending { false };
    std::atomic<bool> mUpdateCheckRequested { false };
    std::atomic<bool> mAppUpdateCheckRequested { false };
    std::atomic<bool> mFirmwareUpdateRequested { false };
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

    // Catalogue preview
    std::unique_ptr<DownloadThread> mPreviewDownloadThread;
    CabinetInfo mPreviewCabinet;

    // Store preview mode
    std::atomic<bool> mVendoryMode { false };
    std::atomic<bool> mVendoryActive { false };

    // Configuration
    bool mAdvancedMode = false;
    bool mUpdateAlert = true;
    float mGUISize = 0.75f;
    juce::File mPresetFolder, mFactoryImpulsesFolder, mUserImpulsesFolder;
    juce::File mFactoryPresetsFolder, mCurrentPresetFolder, mBinariesFolder, mCurrentPresetFile;
    bool mShowWelcomeMemoryManager = true, mShowWelcomePresetManager = true;
    bool mShowWelcomeVendory = true, mShowConvertPreset = true;

    // Preset state mirrored from the device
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
    std::atomic<int> mDeviceValue119 { 0 }, mDeviceValue120 { 0 };

    // Device memory tables. The receive thread fills each one's receive buffer
    // and takes it over (applyReceivedFat); any thread reads a snapshot.
    SwappedTable<LumoCabinetTable> mLumoCabinetSlots;
    SwappedTable<RXCabinetTable> mRXCabinetSlots;
    SwappedTable<UserImpulseTable> mUserImpulseSlots;
    std::atomic<int> mFatCxrLumoSize { 0 };
    std::array<std::atomic<int>, MemoryTables::userImpulseBanks> miNumOfUserImpulses {};
    std::array<std::atomic<bool>, MemoryTables::numTables> mMemoryTableReceived {};
    std::atomic<bool> mFoldersChanged { false };
    std::array<juce::uint8, MemoryTables::cabinetRecordSize * MemoryTables::maxComputerCabinets> mComputerCabinets {};
    int mNumComputerCabinets = 0;
    juce::StringArray mUserImpulseFiles;
    int mNumUserImpulseFiles = 0;
    std::array<juce::StringArray, kNumDeviceTypes> mFactoryCabinetLists;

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
    // Where chooseFolder asks the user (a native chooser unless replaced):
    // true with the chosen folder, false when cancelled.
    std::function<bool (const juce::File& start, juce::File& chosen)> mFolderChooser;

    // FFT, spectrum workspaces and microphone tables
    std::unique_ptr<Fix_2048_FFT> mFFT = std::make_unique<Fix_2048_FFT>();
    int mFFTSize = 2048;
    std::array<SpectrumInterpolator, 3> mSpectrumWorkspaces;
    std::array<std::vector<float>, 3> mTimeBuffers { std::vector<float> (2048), std::vector<float> (2048),
                                                     std::vector<float> (2048) };
    std::array<std::array<MicrophoneInfo, 8>, 3> mMicrophoneTables;
    // Bins 0..1023 of a magnitude and phase spectrum to 1792 samples (bin 1024 is 0).
    void impulseFromSpectrum (const float* magnitudes, const float* phases, float* block);

    // User impulse import. The send operations return whether a transfer
    // started; an unreadable or silent file sends nothing.
    bool readAudioFileImpulse (const juce::File& file, float* block, int sampleRate);
    int readUserImpulseFile (const juce::File& file, float* block, int blockIndex, bool to48k);
    bool buildUserImpulseImage (bool rxFamily, const juce::String& path, const juce::String& name,
                                juce::MemoryBlock& image);
    bool sendRXUserImpulse (int kind, const juce::String& path, int headerA, int headerB, const juce::String& name,
                            bool asCurrent);
    bool sendLumoUserImpulse (int kind, const juce::String& path, int headerA, int headerB,
                              const juce::String& name, bool asCurrent);
    bool sendUserImpulse (bool rxFamily, int kind, const juce::String& path, int headerA, int headerB,
                          const juce::String& name, bool asCurrent);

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
    bool sendLumoCabinetToSlot (const juce::File& file, int headerA, int headerB, const juce::String& name);
    bool sendRXCabinetToSlot (int kind, const juce::File& file, int headerA, int headerB, const juce::String& name,
                              bool asCurrent);
    void sendPreviewCabinet (const CabinetInfo& cabinet, int mic, int position);

    // Store preview mode: the Lumo views' current cabinet and the store view's choice.
    CabinetEntry mCurrentCabinet, mStoreSelectedCabinet;

    // Device link: the enumerated devices. A scan builds a new list apart and
    // swaps it in whole; readers take a copy.
    Guarded<juce::Array<USBDeviceInfo>> mDevices;
    std::atomic<int> mNumDevices { 0 };
    // The link threads, created on first use; recreate replaces the old object.
    static USBThread* getUSBThread (bool recreate = false);
    static USBThreadR* getUSBThreadR (bool recreate = false);
    static USBList* getUSBList();

    // Device link: receive side (the burst abort is read by the block transfer)
    std::atomic<bool> mBurstAbort { false };
    // Longest wait for the old link threads to leave their link at a re-arm.
    static constexpr int linkReleaseTimeoutMs = 2000;
    // Both link threads have the device open.
    static bool isLinkUp();

private:
    MainTraitement();
    ~MainTraitement() override;

    void timerCallback (int timerId) override;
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
    void actionListenerCallback (const juce::String& message) override;

    void setUpVersion();
    void setUpFolders();
    void setUpLogFile();
    void setUpServerAddresses();

    mutable juce::CriticalSection mListenerLock;
    juce::Array<Listener*> mListeners;

    std::unique_ptr<juce::FileLogger> mFileLogger;
    juce::File mLogFile;

    static std::atomic<MainTraitement*> sInstance;

    JUCE_DECLARE_NON_COPYABLE (MainTraitement)
};
