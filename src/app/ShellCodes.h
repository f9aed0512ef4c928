#pragma once

// The main window's numbers by name, with the values the dialogs and the
// controller share: the tick, the menus and the dialog seam (ShellDialogs)
// speak these. Unscoped with int values, so the seam's int parameters take
// them as they are.

// Windows the main component opens without blocking. Each one's number goes
// with its modal callback and comes back to handleModalResult as the
// dispatch code; openModalWindow builds the ones from 6 on.
enum ShellWindow : int
{
    WindowNoUpdate = 0,            // update window "No update available."
    WindowNoConnection = 6,        // check-internet window, no-connection form
    WindowConnectionError = 7,     // "Internet Connection Error"
    WindowAppToDownload = 12,      // update window: application update to download
    WindowAppDownloaded = 13,      // update window: application update on the computer
    WindowFirmwareToDownload = 14, // update window: firmware to download
    WindowFirmwareOnComputer = 15, // update window: firmware on the computer, or required
    WindowContacting = 16,         // check-internet window, contacting form
    WindowFactoryResetIntro = 17,
    WindowFactoryResetConfirm = 18,
    WindowFactoryResetRunning = 19,
    WindowFactoryResetDone = 20,
    WindowAbout = 21,
    WindowHotkeys = 22,
    WindowFactoryResetCancelled = 23, // what the device holds after a cancel
    WindowNone = -1                   // no window opened yet
};

// The factory reset's windows, from its introduction to its last report.
constexpr bool isFactoryResetWindow (int windowNumber)
{
    return (windowNumber >= WindowFactoryResetIntro && windowNumber <= WindowFactoryResetDone)
           || windowNumber == WindowFactoryResetCancelled;
}

// The answers of a two-button question (ShellDialogs::createQuestionWindow).
enum QuestionAnswer : int
{
    AnswerLeft = 0, // "Load default cabinets", "No", "Cancel"
    AnswerRight = 1 // "Load cabinets manually", "Yes", "Update"
};

// What a window's modal result of -1 means to handleModalResult: still open.
inline constexpr int modalResultStillOpen = -1;

// Codes of the dialog chain (openDialogChain): a code that names no window ends it.
enum DialogChainCode : int
{
    ChainSignIn = 8,          // the sign-in window; its result is the next code
    ChainStoreOpened = 16,    // the store's page was opened: no window
    ChainSignInRequested = 20 // the controller asked for a sign-in: as ChainSignIn
};

// The kinds of update window (ShellDialogs::createUpdateWindow).
enum UpdateWindowKind : int
{
    UpdateAppToDownload = 0,
    UpdateAppDownloaded = 1,
    UpdateFirmwareToDownload = 2,
    UpdateFirmwareOnComputer = 3,
    UpdateFirmwareRequired = 4,
    UpdateNothingFound = 5
};

// The forms of the check-internet window.
enum CheckInternetMode : int
{
    CheckInternetContacting = 0,
    CheckInternetNoConnection = 1
};

// The controller's migration step (MainTraitement::mMigrationStep): the
// critical firmware update of old Lumo-family firmware with its preset backup.
enum MigrationStep : int
{
    MigrationOffered = 0,       // the value at start and after a device change
    MigrationDeclined = 1,      // the window is not opened again
    MigrationBeforeBackup = 2,  // no window of ours writes 2, 6 or 8; the
    MigrationBackupRunning = 3, // update checks still wait during them
    MigrationBackupFailed = 4,
    MigrationBeforeUpdate = 6,
    MigrationUpdateRequested = 7, // presets saved and checked, update mode asked for
    MigrationAfterUpdate = 8,
    MigrationDone = 9,               // firmware updated, presets migrated
    MigrationPresetsDiffer = 10,     // firmware updated, migrated presets differ
    MigrationPresetManagerAsked = 11 // becomes MigrationDone with the preset manager shown
};

// The phase of the controller's device check sequence (mCheckState), which
// the factory-reset progress window follows.
enum CheckState : int
{
    CheckIdle = 0,
    CheckCabinetsRunning = 1,
    CheckCabinetsDone = 2,
    CheckUserImpulsesErasing = 3,
    CheckUserImpulsesErased = 4,
    CheckPresetsRunning = 5,
    CheckPresetsDone = 6,
    CheckSetupRunning = 7,
    CheckFinished = 8,
    CheckFailed = 9 // ended early: no answer, or the device went away
};

// The background account check as the tick sees it.
enum ConnectState : int
{
    ConnectIdle = 0,
    ConnectRunning = 1,
    ConnectFinished = 2
};

// Who asked for a background account check (startConnectThread), which
// decides the update checks it starts once the server answered.
enum ConnectRequest : int
{
    ConnectRequestUserCheck = 0,   // Help, "Check for updates": application, firmware, cabinet list
    ConnectRequestStoreUpgrade = 1 // an editor after the store-upgrade notice: application only
};

// What the background account check left for the tick (mConnectResult).
enum ConnectOutcome : int
{
    ConnectOutcomeNone = -1,
    ConnectOutcomeNoReply = 0,   // opens WindowNoConnection
    ConnectOutcomeUnexpected = 1 // opens WindowConnectionError
};

// How the firmware files on the computer fit the device (findFirmwareFile).
enum FirmwareFileState : int
{
    FirmwareFileUnknownDevice = 0,   // not of a family with firmware files: the tick ends
    FirmwareFileUpdateAvailable = 1, // incompatible, a newer file is on the computer
    FirmwareFileDownloadNeeded = 2,  // incompatible, no newer file on the computer
    FirmwareFileCompatible = 3
};

// The controller's summary of the cabinet slots (getCabinetMemoryState).
enum CabinetMemoryState : int
{
    CabinetMemoryIdle = 1,
    CabinetMemoryBusy = 3 // some slot is being written
};

// What checkFactoryCabinets found, as the tick reads it: 0 and 1 send the
// user to the memory manager, 2 to 5 end the default-cabinet installation.
constexpr bool factoryCabinetsNeedTheManager (int result)
{
    return result == 0 || result == 1;
}
constexpr bool factoryCabinetsSettled (int result)
{
    return result >= 2 && result <= 5;
}

// The controller's launch mode: 0 normal, 1 installing the default cabinets.
enum LaunchMode : int
{
    LaunchNormal = 0,
    LaunchDefaultCabinets = 1
};
