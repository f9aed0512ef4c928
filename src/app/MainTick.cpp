#include "app/MainTick.h"

#include "app/MainView.h"
#include "controller/MainTraitement.h"

juce::String buildWindowTitle (int deviceType, const juce::String& deviceName, const juce::String& userLogin)
{
    juce::String title ("Brevion ");
    const auto model = MainTraitement::getDeviceModelName (deviceType);
    if (model.isNotEmpty())
        title << model << " - " << deviceName;
    else
        title << "Remote";
    if (userLogin.isNotEmpty())
        title << " - " << userLogin;
    return title;
}

bool isIdentificationComplete (const MainTickSnapshot& s)
{
    const auto& tables = s.memoryTableReceived;
    if (isLumoFamily (s.deviceType))
        return tables[0] && tables[1] && tables[2] && tables[3] && tables[4] && s.presetNamesComplete;
    if (isRXFamily (s.deviceType))
        return tables[0] && tables[1] && s.presetNamesComplete;
    return false;
}

bool isOldLumoFirmware (int deviceType, int major, int minor)
{
    return isLumoFamily (deviceType) && major != 0 && (major < 2 || (major == 2 && minor < 29));
}

namespace
{
constexpr int normalMode = 2, updateMode = 1;
const juce::String blankSerial ("FFFFFFFF");

class Tick
{
public:
    Tick (const MainTickSnapshot& snapshot, MainTickState& tickState, MainTickEffects& effects)
        : s (snapshot), st (tickState), fx (effects), launchMode (snapshot.launchMode),
          migrationStep (snapshot.migrationStep)
    {
    }

    void run()
    {
        fx.followPageSize();

        if (fx.isSerialWriterOpen())
        {
            if (s.serial != blankSerial)
                fx.closeSerialWriter();
            return;
        }

        if (s.numDevices == 0)
        {
            fx.setWindowTitle (MainTickTexts::noDeviceTitle);
            return waiting();
        }
        fx.setWindowTitle (buildWindowTitle (s.deviceType, s.deviceName, s.userLogin));

        if (s.serial.isEmpty() || ! s.deviceSeen)
            return waiting();
        if (! identificationDone())
            return waiting();

        if (s.serial == blankSerial && s.deviceMode == normalMode)
        {
            idle (MainTickTexts::noSerial);
            if (st.mSerialWriterRequested)
            {
                st.mSerialWriterRequested = false;
                fx.openSerialWriter();
            }
            return;
        }

        if (s.signInRequested)
        {
            fx.stopTimer();
            fx.openDialogChain (20);
            fx.sleep (50);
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
    int launchMode, migrationStep;

    bool lumo() const { return isLumoFamily (s.deviceType); }
    bool oldLumo() const { return isOldLumoFirmware (s.deviceType, s.firmwareMajor, s.firmwareMinor); }

    void idle (const char* text)
    {
        fx.setView (ViewIdle);
        fx.setIdleText (text);
    }

    void waiting() { idle (MainTickTexts::waiting); }

    bool identificationDone() const
    {
        if (s.firstReportTime == 0)
            return false;
        const bool complete = isIdentificationComplete (s);
        if (s.now - s.firstReportTime <= 1999 && ! complete)
            return false;
        const bool waitsForTables = lumo() || s.deviceType == DeviceTypeZendra;
        return ! (s.deviceMode == normalMode && ! complete && waitsForTables);
    }

    void connectionResult()
    {
        if (st.mConnectResult == 1 && ! fx.isDialogStored())
        {
            fx.openModalWindow (7);
            st.mConnectResult = -1;
        }
        else if (st.mConnectResult == 0 && ! fx.isDialogStored())
        {
            fx.openModalWindow (6);
            st.mConnectResult = -1;
        }
    }

    // True when an offer was shown (the tick ends).
    bool updateChecksAndOffers()
    {
        if (launchMode != 0 || (s.deviceMode != normalMode && st.mUpdateCheckCounter == 0))
            return false;
        if (migrationStep == 1 || migrationStep == 2 || migrationStep == 6 || migrationStep == 7
            || migrationStep == 8)
            return false;

        // Requests and offers wait while a run is busy: a request made during a
        // run could be cleared by it, and its items are being written.
        if (s.updateThreadRunning)
            return false;

        if (s.updateAlert)
        {
            bool requested = false;
            if (! s.appUpdateCheckRequested)
            {
                fx.requestApplicationUpdateCheck();
                requested = true;
            }
            if (s.deviceType != DeviceTypeNone && ! s.firmwareCheckRequested)
            {
                fx.requestFirmwareUpdateCheck();
                requested = true;
            }
            if (requested)
            {
                fx.startUpdateThread();
                return false;
            }
        }

        if (! st.mUpdateResultsReady || s.firmwareUpdateRequested || fx.isDialogOpen())
            return false;

        if (offerOne())
            return true;

        if (st.mUpdateCheckCounter == 1)
            fx.showUpdateWindow (5, true, 0);
        st.mUpdateCheckCounter = 0;
        st.mUpdateResultsReady = false;
        return false;
    }

    void offer (int kind, int dispatchCode)
    {
        if (st.mUpdateCheckCounter != 0)
            ++st.mUpdateCheckCounter;
        fx.showUpdateWindow (kind, kind != 4, dispatchCode);
    }

    bool offerOne()
    {
        if (s.applicationItemStatus == 3)
            return offer (1, 13), true;
        if (s.applicationItemStatus == 1)
            return offer (0, 12), true;

        int major = 0, minor = 0;
        switch (s.firmwareItemStatus)
        {
        case 3:
            if (fx.findNewerFirmwareFile (major, minor) && s.deviceMode == normalMode && ! s.firmwareUpdateRequested)
                return offer (3, 15), true;
            return false;
        case 0:
            if (! fx.findNewerFirmwareFile (major, minor))
                return false;
            fx.setFirmwareItemVersion (juce::String (major) + "." + (minor < 10 ? "0" : "") + juce::String (minor));
            return offer (3, 15), true;
        case 1: return offer (2, 14), true;
        default: return false;
        }
    }

    void connectionWatch()
    {
        if (s.connectState == 1 && ! fx.isDialogOpen() && s.now - s.connectStartTime > 2000
            && ! st.mConnectionWindowShown)
        {
            st.mConnectionWindowShown = true;
            fx.showContactingWindow (16);
        }
        if (s.connectState == 2 && st.mConnectionWindowShown && fx.isDialogOpen())
            fx.endDialog (0);
    }

    // True when the tick ends here.
    bool firmwareGates()
    {
        if (s.deviceMode != normalMode || oldLumo())
            return false;

        switch (fx.findFirmwareFile())
        {
        case 2: return idle (MainTickTexts::downloadFirmware), true;
        case 1:
            fx.setView (ViewIdle);
            if (! st.mRequiredFirmwareOffered && ! s.firmwareUpdateRequested && ! fx.isDialogOpen())
            {
                fx.setNormalCursor();
                fx.showUpdateWindow (4, false, 15);
                st.mRequiredFirmwareOffered = true;
            }
            fx.setIdleText (MainTickTexts::updateFirmware);
            return true;
        case 0: return true;
        default: break;
        }

        defaultCabinetCheck();
        return false;
    }

    void defaultCabinetCheck()
    {
        // "No slot busy" is what matters here: the state is 3 while any slot is in state 1.
        if (! s.cabinetCheckPending || fx.getCabinetMemoryState() == 3)
            return;
        fx.clearCabinetCheckPending();
        if (! s.cabinetSlot0Empty)
            return;

        const int answer = fx.askDefaultCabinets();
        if (lumo())
            fx.setView (ViewIdle);
        if (answer != 0)
        {
            gShowMemoryManager = true;
            return;
        }
        fx.fillFactoryCabinetLists (! lumo());
        setLaunchMode (1);
    }

    void setLaunchMode (int mode)
    {
        launchMode = mode;
        fx.setLaunchMode (mode);
    }

    void launchModeCheck()
    {
        if (launchMode != 1)
            return;
        const int result = fx.checkFactoryCabinets();
        if (result == 0 || result == 1)
            gShowMemoryManager = true;
        else if (result >= 2 && result <= 5)
            setLaunchMode (0);
    }

    // The requested manager, the store or -1 for "the family's own page".
    // Keeps mRequestedView while a firmware update has been asked for.
    int requestedPage() const
    {
        if (gShowMemoryManager)
            return ViewMemoryManager;
        if (gShowPresetManager)
            return ViewPresetManager;
        if (gShowSetupManager)
            return ViewSetupManager;
        if (s.firmwareUpdateRequested)
            return st.mRequestedView;
        if (s.vendoryActive)
            return ViewStore;
        return -1;
    }

    void applyView (int view)
    {
        st.mRequestedView = view;
        fx.setView (view);
    }

    void runMigration()
    {
        fx.stopTimer();
        fx.runMigrationWindow();
        fx.startTimer (100);
    }

    // True when the tick ends here.
    bool pageChoice()
    {
        if (isRXFamily (s.deviceType))
        {
            if (s.deviceMode == normalMode)
            {
                if (s.firmwareMajor == 255)
                    return waiting(), true;
                if (s.firmwareMajor == 0 || s.firmwareMajor == 1)
                    return idle (MainTickTexts::updateFirmware), true;
                launchModeCheck();
                const int page = requestedPage();
                applyView (page >= 0 ? page : ViewEditor);
            }
            else if (s.deviceMode == updateMode)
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
            if (migrationStep == 7 && s.firmwareUpdateRequested)
            {
                if (s.deviceMode == updateMode)
                    fx.setView (ViewFirmwareUpdate);
                return true;
            }
            if (s.deviceMode == updateMode)
                return fx.setView (ViewFirmwareUpdate), true;
            idle (MainTickTexts::migrate);
            if (migrationStep != 1)
                runMigration();
            return true;
        }

        if (migrationStep == 7)
        {
            const bool from311 = s.firmwareMajor > 3 || (s.firmwareMajor == 3 && s.firmwareMinor >= 11);
            migrationStep = (from311 || fx.verifyPresetBackup (64, 64)) ? 9 : 10;
            fx.setMigrationStep (migrationStep);
            runMigration();
            return true;
        }
        if (migrationStep == 11)
        {
            migrationStep = 9;
            fx.setMigrationStep (9);
            gShowPresetManager = true;
        }

        if (s.deviceMode == normalMode)
        {
            if (s.firmwareMajor == 255 || ! s.lumoParameterReceived)
            {
                st.mRequestedView = ViewIdle;
                return waiting(), true;
            }
            launchModeCheck();
            int page = requestedPage();
            if (page < 0)
                page = s.presetModeKnown ? (s.arcadePreset ? ViewArcade : ViewEditor) : ViewIdle;
            applyView (page);
        }
        else if (s.deviceMode == updateMode)
            fx.setView (ViewFirmwareUpdate);
        return false;
    }

    void checkSequenceProgress()
    {
        if (st.mOpenWindowNumber != 19 || ! fx.isDialogStored())
            return;
        switch (s.checkState)
        {
        case 1: fx.setDialogMessage ("Kestrune Cabinet Processing..."); break;
        case 3: fx.setDialogMessage ("User Cabinet Erasing..."); break;
        case 5: fx.setDialogMessage ("Preset Processing..."); break;
        case 7: fx.setDialogMessage ("Setup Checking..."); break;
        case 8: fx.endDialog (1); break;
        // Stopped early: the window stays with the reason until the user closes it.
        case 9: fx.setDialogMessage ("Factory reset stopped: " + s.checkFailure + "."); break;
        default: break;
        }
    }
};
} // namespace

void runMainTick (const MainTickSnapshot& s, MainTickState& state, MainTickEffects& fx)
{
    Tick (s, state, fx).run();
}
