/*
 * Decides what the main window does on one timer tick. Tick::run() passes through gates in a fixed
 * order: serial writer, device presence, identification, blank serial, then sign-in, update
 * offers, firmware file and page choice. A step that returns true ends the tick, so later steps
 * can rely on what earlier ones ruled out. Device facts come from the snapshot, memory between
 * ticks lives in MainTickState, and actions go out through MainTickEffects, which also answers a
 * few questions asked on the spot.
 */
#include "app/MainTick.h"

#include "app/ShellCodes.h"
#include "controller/MainTraitement.h"
#include "model/USBProtocol.h"
#include "online/DownloadUpdateThread.h"
#include "ui/Navigator.h"

juce::String buildWindowTitle (int deviceType, const juce::String& deviceName, const juce::String& userLogin)
{
    // A type without a model name falls back to the program's own title. The login is appended to
    // either form.
    auto title = MainTraitement::getDeviceModelName (deviceType).isNotEmpty()
                     ? MainTraitement::getDeviceTitle (deviceType, deviceName)
                     : juce::String ("Brevion Remote");
    if (userLogin.isNotEmpty())
        title << " - " << userLogin;
    return title;
}

// Lumo devices need tables 0 to 4, the RX family tables 0 and 1, and both need the preset names.
// Other types never count as complete here and get through identificationDone() by its time limit.
bool isIdentificationComplete (const MainTickSnapshot& s)
{
    const auto& tables = s.memoryTableReceived;
    if (isLumoFamily (s.deviceType))
        return tables[0] && tables[1] && tables[2] && tables[3] && tables[4] && s.presetNamesComplete;
    if (isRXFamily (s.deviceType))
        return tables[0] && tables[1] && s.presetNamesComplete;
    return false;
}

// Old means below 2.29: 1.40 and 2.28 are old, 2.29 and 3.0 are not. A major of 0 is not counted
// as old, so it does not start the migration.
bool isOldLumoFirmware (int deviceType, int major, int minor)
{
    return isLumoFamily (deviceType) && major != 0 && (major < 2 || (major == 2 && minor < 29));
}

namespace
{
// In normal mode this serial lets the writer open; a serial that differs from it closes the writer
// again.
const juce::String blankSerial ("FFFFFFFF");

// Lives for a single tick and holds references only, so whatever must outlast the tick belongs in
// MainTickState.
class Tick
{
public:
    Tick (const MainTickSnapshot& snapshot, MainTickState& tickState, MainTickEffects& effects)
        : s (snapshot),
          st (tickState),
          fx (effects),
          launchMode (snapshot.launchMode),
          migrationStep (snapshot.migrationStep)
    {
    }

    void run()
    {
        fx.followPageSize();

        // While the writer is open the rest of the tick is skipped, so no page or dialog is
        // brought up over it.
        if (fx.isSerialWriterOpen())
        {
            if (s.serial != blankSerial)
                fx.closeSerialWriter();
            return;
        }

        if (s.numDevices == 0)
        {
            fx.setWindowTitle (MainTickTexts::noDeviceTitle);
            return waitingForDevice();
        }
        // The shown type wins when it is set; 0 means there is none and the device's own type
        // names the title.
        fx.setWindowTitle (
            buildWindowTitle (s.shownDeviceType != 0 ? s.shownDeviceType : s.deviceType, s.deviceName, s.userLogin));

        if (s.serial.isEmpty() || ! s.deviceSeen)
            return waitingForDevice();
        if (! identificationDone())
            return waitingForDevice();
        // A device left in the store when its link went leaves it first: no
        // page is built on the store's sound.
        if (s.storeLeaveOwed && s.deviceMode == DeviceModeNormal)
            return waitingForDevice();

        if (s.serial == blankSerial && s.deviceMode == DeviceModeNormal)
        {
            idle (MainTickTexts::noSerial);
            // The request is used up when the writer opens. Made at another time, it stays set
            // until a device with a blank serial is there in normal mode.
            if (st.mSerialWriterRequested)
            {
                st.mSerialWriterRequested = false;
                fx.openSerialWriter();
            }
            return;
        }

        if (s.signInRequested)
        {
            // The timer is stopped so that no tick comes in while the dialog chain is opened. The
            // request is cleared before ticks resume, or the next one would open the chain again.
            fx.stopTimer();
            fx.openDialogChain (ChainSignInRequested);
            fx.clearSignInRequested();
            fx.startTimer (100);
        }

        connectionResult();
        if (updateChecksAndOffers())
            return;
        connectionWatch();
        if (firmwareGates())
            return;
        if (pageChoice())
            return;
        checkSequenceProgress();
    }

private:
    const MainTickSnapshot& s;
    MainTickState& st;
    MainTickEffects& fx;
    // Working copies of the snapshot's values. A step may change them, and later steps of the same
    // tick must see the new value, not the one the tick began with.
    int launchMode, migrationStep;

    bool lumo() const { return isLumoFamily (s.deviceType); }
    bool oldLumo() const { return isOldLumoFirmware (s.deviceType, s.firmwareMajor, s.firmwareMinor); }

    void idle (const char* text)
    {
        fx.setView (ViewIdle);
        fx.setIdleText (text);
    }

    void waiting() { idle (MainTickTexts::waiting); }

    // The device gates end the tick before the update steps. A check the user
    // asked for (Help, "Check for updates") is answered all the same: its
    // connection windows, then the application's offer or "No update
    // available.". Firmware offers and the automatic check wait for a device;
    // a device being identified is waited for (within a bound), so the check
    // ends with its firmware result.
    void waitingForDevice()
    {
        connectionResult();
        connectionWatch();
        // The order of these tests matters, because offerApplication() opens a window. It comes
        // after the plain conditions, and before the wait for identification so that an
        // application offer is not delayed by it.
        if (st.mUpdateCheckCounter != 0 && ! updatesHeldBack() && ! s.updateThreadRunning && st.mUpdateResultsReady
            && ! fx.isDialogOpen() && ! offerApplication() && ! heldForIdentification())
            concludeOffers();
        waiting();
    }

    // The selected device reports and has not told all it is yet.
    bool identifying() const
    {
        return s.numDevices > 0 && s.serial.isNotEmpty() && s.deviceSeen && ! identificationDone();
    }

    bool heldForIdentification()
    {
        if (! identifying())
            return false;
        // 0 means the wait has not begun. The first call stamps the time, later ones measure from
        // it, and concludeOffers() sets it back for the next check.
        if (st.mCheckHeldSince == 0)
            st.mCheckHeldSince = s.now;
        return s.now - st.mCheckHeldSince < checkWaitsForIdentificationMs;
    }

    // Complete data passes at once. Incomplete data waits for the first 1999 ms after the first
    // report; from 2000 ms on an RX-310 passes anyway, while a Lumo or Zendra device in normal
    // mode waits until it is complete.
    bool identificationDone() const
    {
        if (s.firstReportTime == 0)
            return false;
        const bool complete = isIdentificationComplete (s);
        if (s.now - s.firstReportTime <= 1999 && ! complete)
            return false;
        const bool waitsForTables = lumo() || s.deviceType == DeviceTypeZendra;
        return ! (s.deviceMode == DeviceModeNormal && ! complete && waitsForTables);
    }

    // A result stays in mConnectResult while a dialog is stored, and is cleared once its window
    // has been opened, so it is shown one time and not lost behind another window.
    void connectionResult()
    {
        if (st.mConnectResult == ConnectOutcomeUnexpected && ! fx.isDialogStored())
        {
            fx.openModalWindow (WindowConnectionError);
            st.mConnectResult = ConnectOutcomeNone;
        }
        else if (st.mConnectResult == ConnectOutcomeNoReply && ! fx.isDialogStored())
        {
            fx.openModalWindow (WindowNoConnection);
            st.mConnectResult = ConnectOutcomeNone;
        }
    }

    // True when an offer was shown (the tick ends).
    // A factory-cabinet launch or a firmware migration in progress holds the
    // update checks and offers back.
    bool updatesHeldBack() const
    {
        if (launchMode != LaunchNormal)
            return true;
        // The steps not listed, such as MigrationDone and MigrationPresetsDiffer, let update
        // checks and offers go on.
        switch (migrationStep)
        {
        case MigrationDeclined:
        case MigrationBeforeBackup:
        case MigrationBeforeUpdate:
        case MigrationUpdateRequested:
        case MigrationAfterUpdate: return true;
        default: return false;
        }
    }

    // No offer was left: a user's check that found nothing says so.
    void concludeOffers()
    {
        // offer() raises a running count, so 1 means that nothing was offered. A check that led to
        // one offer arrives here with 2 and ends silently; 0 means no user's check was running.
        if (st.mUpdateCheckCounter == 1)
            fx.showUpdateWindow (UpdateNothingFound, true, WindowNoUpdate);
        st.mUpdateCheckCounter = 0;
        st.mUpdateResultsReady = false;
        st.mCheckHeldSince = 0;
    }

    bool updateChecksAndOffers()
    {
        // Outside normal mode only a check counted in mUpdateCheckCounter goes on; the automatic
        // one waits.
        if (updatesHeldBack() || (s.deviceMode != DeviceModeNormal && st.mUpdateCheckCounter == 0))
            return false;

        // Requests and offers wait while a run is busy: a request made during a
        // run could be cleared by it, and its items are being written.
        if (s.updateThreadRunning)
            return false;

        // Each missing request is made once and one thread start serves both. With both flags set
        // already, the code falls through to the offers.
        if (s.updateAlert)
        {
            bool requested = false;
            if (! s.appUpdateCheckRequested)
            {
                fx.requestApplicationUpdateCheck();
                requested = true;
            }
            // Without a device type only the application is checked.
            if (s.deviceType != DeviceTypeNone && ! s.firmwareCheckRequested)
            {
                fx.requestFirmwareUpdateCheck();
                requested = true;
            }
            if (requested)
            {
                fx.startUpdateThread();
                // The tick goes on to the pages while the thread works; the offers come on a later
                // tick, when the results are ready.
                return false;
            }
        }

        // An offer leads to the update mode, which would cut a write under way: it waits.
        if (! st.mUpdateResultsReady || s.firmwareUpdateRequested || fx.isDialogOpen() || s.writeRunning)
            return false;

        if (offerOne())
            return true;
        concludeOffers();
        return false;
    }

    void offer (int kind, int dispatchCode)
    {
        if (st.mUpdateCheckCounter != 0)
            ++st.mUpdateCheckCounter;
        fx.showUpdateWindow (kind, kind != UpdateFirmwareRequired, dispatchCode);
    }

    // A finished download is offered ahead of one still to be fetched. The application goes before
    // firmware, as offerOne() asks here first.
    bool offerApplication()
    {
        if (s.applicationItemStatus == DownloadItemReady)
            return offer (UpdateAppDownloaded, WindowAppDownloaded), true;
        if (s.applicationItemStatus == DownloadItemToFetch)
            return offer (UpdateAppToDownload, WindowAppToDownload), true;
        return false;
    }

    bool offerOne()
    {
        if (offerApplication())
            return true;

        int major = 0, minor = 0;
        switch (s.firmwareItemStatus)
        {
        case DownloadItemReady:
            // The search fills major and minor, but here only its yes or no counts. A file that is
            // not newer means no offer, and the check can conclude.
            if (fx.findNewerFirmwareFile (major, minor) && s.deviceMode == DeviceModeNormal
                && ! s.firmwareUpdateRequested)
                return offer (UpdateFirmwareOnComputer, WindowFirmwareOnComputer), true;
            return false;
        case DownloadItemNone:
            if (! fx.findNewerFirmwareFile (major, minor))
                return false;
            // The minor is padded to two digits: 3 and 5 give "3.05", 2 and 29 give "2.29".
            fx.setFirmwareItemVersion (juce::String (major) + "." + (minor < 10 ? "0" : "") + juce::String (minor));
            return offer (UpdateFirmwareOnComputer, WindowFirmwareOnComputer), true;
        case DownloadItemToFetch: return offer (UpdateFirmwareToDownload, WindowFirmwareToDownload), true;
        default: return false;
        }
    }

    void connectionWatch()
    {
        // A connection attempt that ends within 2000 ms shows no window. The flag keeps the window
        // from being opened again on each following tick.
        if (s.connectState == ConnectRunning && ! fx.isDialogOpen() && s.now - s.connectStartTime > 2000
            && ! st.mConnectionWindowShown)
        {
            st.mConnectionWindowShown = true;
            fx.showContactingWindow (WindowContacting);
        }
        // The open dialog may be a different one; endConnectionWindow() ends it only if it is the
        // connection window.
        if (s.connectState == ConnectFinished && st.mConnectionWindowShown && fx.isDialogOpen())
            fx.endConnectionWindow();
    }

    // True when the tick ends here.
    bool firmwareGates()
    {
        // Old Lumo firmware skips the file check, because pageChoice() sends it through the
        // migration instead.
        if (s.deviceMode != DeviceModeNormal || oldLumo())
            return false;

        switch (fx.findFirmwareFile())
        {
        case FirmwareFileDownloadNeeded: return idle (MainTickTexts::downloadFirmware), true;
        case FirmwareFileUpdateAvailable:
            fx.setView (ViewIdle);
            // The required update is offered once, but the idle page and its text are set on each
            // tick, so the page still says what is needed after the window was closed.
            if (! st.mRequiredFirmwareOffered && ! s.firmwareUpdateRequested && ! fx.isDialogOpen())
            {
                fx.setNormalCursor();
                fx.showUpdateWindow (UpdateFirmwareRequired, false, WindowFirmwareOnComputer);
                st.mRequiredFirmwareOffered = true;
            }
            fx.setIdleText (MainTickTexts::updateFirmware);
            return true;
        // The tick ends with the current page left as it is.
        case FirmwareFileUnknownDevice: return true;
        default: break;
        }

        // Reached only when the firmware file asks for nothing. A launch mode set in there is
        // already seen by pageChoice() in this tick.
        defaultCabinetCheck();
        return false;
    }

    void defaultCabinetCheck()
    {
        // An RX-310 may be identified before its cabinet table is in: slot 0
        // reads empty until then, which is not what the device holds.
        if (! s.cabinetCheckPending || ! s.memoryTableReceived[0] || fx.getCabinetMemoryState() == CabinetMemoryBusy)
            return;
        // A factory reset empties the cabinet slots on its way and refills
        // them itself: the question waits until it and its windows are over.
        if (s.checkRunning || (isFactoryResetWindow (st.mOpenWindowNumber) && fx.isDialogStored()))
            return;
        // Cleared before the question is asked, so the question comes once, whatever the answer. A
        // filled slot 0 settles the check without asking.
        fx.clearCabinetCheckPending();
        if (! s.cabinetSlot0Empty)
            return;

        const int answer = fx.askDefaultCabinets();
        if (lumo())
            fx.setView (ViewIdle);
        // Any answer but AnswerLeft leads to the memory manager. AnswerLeft goes on to the default
        // cabinets, whose name lists are filled before the launch mode announces them.
        if (answer != AnswerLeft)
        {
            st.mShowMemoryManager = true;
            return;
        }
        fx.fillFactoryCabinetLists (! lumo());
        setLaunchMode (LaunchDefaultCabinets);
    }

    void setLaunchMode (int mode)
    {
        launchMode = mode;
        fx.setLaunchMode (mode);
    }

    // A result that neither needs the manager nor is settled changes nothing, so the check is
    // repeated on the next tick.
    void launchModeCheck()
    {
        if (launchMode != LaunchDefaultCabinets)
            return;
        const int result = fx.checkFactoryCabinets();
        if (factoryCabinetsNeedTheManager (result))
            st.mShowMemoryManager = true;
        else if (factoryCabinetsSettled (result))
            setLaunchMode (LaunchNormal);
    }

    // The requested manager, the store or -1 for "the family's own page".
    // Keeps mRequestedView while a firmware update has been asked for.
    int requestedPage() const
    {
        // The order is the priority: a manager asked for wins over a pending firmware update, and
        // that wins over the store. With several flags set, the memory manager comes first.
        if (st.mShowMemoryManager)
            return ViewMemoryManager;
        if (st.mShowPresetManager)
            return ViewPresetManager;
        if (st.mShowSetupManager)
            return ViewSetupManager;
        if (s.firmwareUpdateRequested)
            return st.mRequestedView;
        if (s.vendoryActive)
            return ViewStore;
        return -1;
    }

    // The view is remembered because requestedPage() returns it while a firmware update is
    // pending, which keeps the page from changing under the request.
    void applyView (int view)
    {
        st.mRequestedView = view;
        fx.showRequestedView (view);
    }

    void runMigration()
    {
        // No tick may come in while the migration window is up, as it would find the same step and
        // open the window again.
        fx.stopTimer();
        fx.runMigrationWindow();
        fx.startTimer (100);
    }

    // True when the tick ends here.
    bool pageChoice()
    {
        if (isRXFamily (s.deviceType))
        {
            if (s.deviceMode == DeviceModeNormal)
            {
                // Major 255 is waited out, 0 and 1 get the update text, and the remaining majors
                // reach the pages.
                if (s.firmwareMajor == 255)
                    return waiting(), true;
                if (s.firmwareMajor == 0 || s.firmwareMajor == 1)
                    return idle (MainTickTexts::updateFirmware), true;
                // Must run before requestedPage(), since it may set the memory manager flag that
                // is read there.
                launchModeCheck();
                const int page = requestedPage();
                applyView (page >= 0 ? page : ViewEditor);
            }
            else if (s.deviceMode == DeviceModeUpdate)
                fx.setView (ViewFirmwareUpdate);
            return false;
        }

        if (! lumo())
        {
            fx.setView (ViewIdle);
            return false;
        }

        if (oldLumo())
        {
            // The update has been asked for: until the device reports update mode the page stays
            // as it is, and the migration window is not opened again.
            if (migrationStep == MigrationUpdateRequested && s.firmwareUpdateRequested)
            {
                if (s.deviceMode == DeviceModeUpdate)
                    fx.setView (ViewFirmwareUpdate);
                return true;
            }
            if (s.deviceMode == DeviceModeUpdate)
                return fx.setView (ViewFirmwareUpdate), true;
            // After a declined migration the text stays up but the window no longer opens.
            idle (MainTickTexts::migrate);
            if (migrationStep != MigrationDeclined)
                runMigration();
            return true;
        }

        if (migrationStep == MigrationUpdateRequested)
        {
            // From 3.11 on the preset check is skipped: 3.11 and 4.0 go straight to MigrationDone,
            // while 3.10 must have its presets checked first.
            const bool from311 = s.firmwareMajor > 3 || (s.firmwareMajor == 3 && s.firmwareMinor >= 11);
            const bool checked = st.mPresetCheck == PresetCheckPassed || st.mPresetCheck == PresetCheckFailed;
            if (! from311 && ! checked)
            {
                // The device is asked for 64 presets: not on the message thread.
                if (st.mPresetCheck == PresetCheckNone)
                {
                    // Set before the start call, because a start that fails puts the state back to
                    // none. In the other order the state would stay at running and the migration
                    // would wait for ever.
                    st.mPresetCheck = PresetCheckRunning;
                    fx.startPresetBackupCheck (64, 64);
                }
                idle (MainTickTexts::checkingPresets);
                return true;
            }
            migrationStep = (from311 || st.mPresetCheck == PresetCheckPassed) ? MigrationDone : MigrationPresetsDiffer;
            // Back to none, so a later migration begins with a fresh check and not with this
            // result.
            st.mPresetCheck = PresetCheckNone;
            fx.setMigrationStep (migrationStep);
            runMigration();
            return true;
        }
        // The step is closed at once and becomes the preset manager flag, which requestedPage()
        // picks up further down in this tick.
        if (migrationStep == MigrationPresetManagerAsked)
        {
            migrationStep = MigrationDone;
            fx.setMigrationStep (MigrationDone);
            st.mShowPresetManager = true;
        }

        if (s.deviceMode == DeviceModeNormal)
        {
            if (s.firmwareMajor == 255 || ! s.lumoParameterReceived)
            {
                // The remembered view is reset too, or a pending firmware update would bring back
                // a page from before the device was ready.
                st.mRequestedView = ViewIdle;
                return waiting(), true;
            }
            launchModeCheck();
            int page = requestedPage();
            // A negative page means nothing was requested. The preset mode then picks arcade or
            // editor, and while that mode is unknown the idle page is shown.
            if (page < 0)
                page = s.presetModeKnown ? (s.arcadePreset ? ViewArcade : ViewEditor) : ViewIdle;
            applyView (page);
        }
        else if (s.deviceMode == DeviceModeUpdate)
            fx.setView (ViewFirmwareUpdate);
        return false;
    }

    // Touches only the running factory reset window, so a check in progress under another window
    // does not change that window's text or close it.
    void checkSequenceProgress()
    {
        if (st.mOpenWindowNumber != WindowFactoryResetRunning || ! fx.isDialogStored())
            return;
        switch (s.checkState)
        {
        case CheckCabinetsRunning: fx.setDialogMessage ("Kestrune Cabinet Processing..."); break;
        case CheckUserImpulsesErasing: fx.setDialogMessage ("User Cabinet Erasing..."); break;
        case CheckPresetsRunning: fx.setDialogMessage ("Preset Processing..."); break;
        case CheckSetupRunning: fx.setDialogMessage ("Setup Checking..."); break;
        case CheckFinished: fx.endDialog (1); break;
        // Ended early (CheckFailed): the window shows that the run is over and
        // why until the user closes it.
        default: break;
        }
    }
};
} // namespace

void runMainTick (const MainTickSnapshot& s, MainTickState& state, MainTickEffects& fx)
{
    Tick (s, state, fx).run();
}
