#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

// The codes below are named in ShellCodes.h.

// What one 100 ms tick of the main window reads of the controller and the
// worker threads, copied once at its start (locked copies and atomics).
struct MainTickSnapshot
{
    juce::int64 now = 0;
    int numDevices = 0;
    juce::String serial, deviceName, userLogin;
    int deviceType = 0;
    int shownDeviceType = 0; // the kind the title names; 0: deviceType
    int deviceMode = 0;      // DeviceMode
    bool deviceSeen = false;
    int firmwareMajor = 255, firmwareMinor = 255;
    juce::int64 firstReportTime = 0;
    std::array<bool, 5> memoryTableReceived {};
    bool presetNamesComplete = false;
    bool lumoParameterReceived = false;
    bool presetModeKnown = false;
    bool arcadePreset = false;
    int launchMode = 0; // LaunchMode
    bool cabinetCheckPending = false;
    bool cabinetSlot0Empty = false;
    bool firmwareUpdateRequested = false;
    bool vendoryActive = false;
    // The device leaves the store it was left in before a page is built on it.
    bool storeLeaveOwed = false;
    int migrationStep = 0;     // MigrationStep
    int checkState = 0;        // CheckState
    bool checkRunning = false; // a factory reset runs
    // A write into the device runs that the firmware's update mode would cut.
    bool writeRunning = false;
    bool signInRequested = false;
    bool updateAlert = false;
    bool appUpdateCheckRequested = false;
    bool firmwareCheckRequested = false;
    bool updateThreadRunning = false;
    int applicationItemStatus = 0, firmwareItemStatus = 0; // DownloadItemStatus
    int connectState = 0;                                  // ConnectState
    juce::int64 connectStartTime = 0;
};

// The check of the migrated presets against the backup, which runs off the
// message thread (MainTickState::mPresetCheck).
enum PresetCheck : int
{
    PresetCheckNone = 0,
    PresetCheckRunning = 1,
    PresetCheckPassed = 2,
    PresetCheckFailed = 3
};

// The main component's own state that the tick reads and writes.
struct MainTickState
{
    int mRequestedView = 0;
    int mConnectResult = -1; // ConnectOutcome
    std::atomic<bool> mUpdateResultsReady { false };
    int mUpdateCheckCounter = 0;
    // When a user's check that had ended first waited for the device's
    // identification (0: not waiting).
    juce::int64 mCheckHeldSince = 0;
    bool mRequiredFirmwareOffered = false;
    std::atomic<bool> mConnectionWindowShown { false };
    bool mSerialWriterRequested = false;
    int mOpenWindowNumber = -1; // ShellWindow
    int mPresetCheck = 0;       // PresetCheck, set on the message thread
    // Manager pages asked for by a page, a menu or the tick; cleared when the
    // user leaves the manager.
    bool mShowMemoryManager = false, mShowPresetManager = false, mShowSetupManager = false;
};

// Everything the tick does to the window, the dialogs, the controller and the
// update thread. The main component carries it out; tests record it.
class MainTickEffects
{
public:
    virtual ~MainTickEffects() = default;

    // Window and pages
    virtual void followPageSize() = 0;
    virtual bool isSerialWriterOpen() = 0;
    virtual void openSerialWriter() = 0;
    virtual void closeSerialWriter() = 0;
    virtual void setView (int view) = 0;
    // A page the requests chose (a manager, the editor, the store): the
    // window may keep the page shown while it writes into the device.
    virtual void showRequestedView (int view) { setView (view); }
    virtual void setIdleText (const juce::String& text) = 0;
    virtual void setWindowTitle (const juce::String& title) = 0;
    virtual void setNormalCursor() = 0;
    virtual void stopTimer() = 0;
    virtual void startTimer (int intervalMs) = 0;

    // Dialogs: "stored" is any window held, "open" one that is also modal.
    virtual bool isDialogStored() = 0;
    virtual bool isDialogOpen() = 0;
    virtual void endDialog (int result) = 0;
    // Ends the contacting window the connection watch showed, if it is still
    // the one up; any other window stays.
    virtual void endConnectionWindow() = 0;
    virtual void setDialogMessage (const juce::String& text) = 0;
    virtual void showUpdateWindow (int kind, bool showToggle, int dispatchCode) = 0;
    virtual void showContactingWindow (int dispatchCode) = 0;
    virtual void openModalWindow (int windowNumber) = 0;
    virtual void openDialogChain (int code) = 0;
    virtual int askDefaultCabinets() = 0;
    virtual int runMigrationWindow() = 0;

    // Controller
    virtual int findFirmwareFile() = 0;
    virtual bool findNewerFirmwareFile (int& major, int& minor) = 0;
    virtual int getCabinetMemoryState() = 0;
    virtual int checkFactoryCabinets() = 0;
    // Compares device presets first.. with the backup off the message
    // thread; the outcome lands in MainTickState::mPresetCheck.
    virtual void startPresetBackupCheck (int count, int first) = 0;
    virtual void fillFactoryCabinetLists (bool rxFamily) = 0;
    virtual void setLaunchMode (int mode) = 0;
    virtual void clearCabinetCheckPending() = 0;
    virtual void clearSignInRequested() = 0;
    virtual void setMigrationStep (int step) = 0;

    // Update thread (each request also raises the controller's once-flag)
    virtual void requestApplicationUpdateCheck() = 0;
    virtual void requestFirmwareUpdateCheck() = 0;
    virtual void startUpdateThread() = 0;
    virtual void setFirmwareItemVersion (const juce::String& version) = 0;
};

namespace MainTickTexts
{
inline const char* const waiting = "Waiting for connection...";
inline const char* const noSerial = "No serial...";
inline const char* const downloadFirmware =
    "Incompatible firmware version.\nPlease download a new firmware and update your Brevion.";
inline const char* const updateFirmware = "Incompatible firmware version.\nPlease update your Brevion.";
inline const char* const migrate = "You need to update your firmware to use this Remote version...";
inline const char* const checkingPresets = "Checking presets backup...";
inline const char* const noDeviceTitle = "Brevion Remote RX310 ";
} // namespace MainTickTexts

// The longest a user's update check that has ended waits for the device's
// identification before it concludes without the device's firmware.
inline constexpr int checkWaitsForIdentificationMs = 20000;

// The window title for a device type, device name and account e-mail.
juce::String buildWindowTitle (int deviceType, const juce::String& deviceName, const juce::String& userLogin);

// All memory tables and preset names a device of that type reports are in.
bool isIdentificationComplete (const MainTickSnapshot& s);

// A Lumo-family firmware older than 2.29, which first needs the migration.
bool isOldLumoFirmware (int deviceType, int major, int minor);

// One tick: decides from scratch what the main window shows.
void runMainTick (const MainTickSnapshot& s, MainTickState& state, MainTickEffects& fx);
