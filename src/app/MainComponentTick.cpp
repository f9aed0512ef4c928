/*
 * Runs the main window's periodic work on the message thread. timerCallback() first holds back
 * while the program closes or a page's nested loop runs, then reads the controller once into a
 * MainTickSnapshot and hands it to runMainTick() with mTickState, which lasts from tick to tick.
 * The decisions come back as calls on TickEffects, which turns them into page changes, dialogs and
 * controller requests. The window's size follows the current page and the measured width of the
 * menu bar.
 */
#include "app/MainComponent.h"

#include "app/PageFactory.h"
#include "base/BrevionTables.h"
#include "setup/UpdateSerialComponent.h"
#include "ui/lookandfeel/PageModalScope.h"
#include "ui/widgets/IdleComponent.h"

// Carries the tick's decisions out on this component, the controller and the
// update thread.
class MainComponent::TickEffects : public MainTickEffects
{
public:
    explicit TickEffects (MainComponent& owner) : o (owner) {}

    void followPageSize() override { o.followPageSize(); }

    bool isSerialWriterOpen() override { return o.mUpdateSerialComponent != nullptr; }

    void openSerialWriter() override
    {
        o.mUpdateSerialComponent = std::make_unique<UpdateSerialComponent> (0);
        // At the top-left corner, over the idle page, which keeps the window's size.
        o.addAndMakeVisible (*o.mUpdateSerialComponent);
        o.mUpdateSerialComponent->setTopLeftPosition (0, 0);
    }

    void closeSerialWriter() override { o.mUpdateSerialComponent.reset(); }
    // The device's state makes these pages; the requests' pages pass the gate.
    void setView (int view) override { o.showView (view); }
    void showRequestedView (int view) override { o.showRequestedView (view); }

    void setIdleText (const juce::String& text) override
    {
        // With no idle component the text is dropped, so the tick sets the idle view before it
        // sets its text.
        if (o.mIdleComponent != nullptr)
            o.mIdleComponent->setText (text);
    }

    void setWindowTitle (const juce::String& title) override { o.setWindowTitle (title); }
    void setNormalCursor() override { o.setPageMouseCursor (juce::MouseCursor::NormalCursor); }
    void stopTimer() override { o.stopTimer(); }
    void startTimer (int intervalMs) override
    {
        // A close may be requested while the tick has the timer stopped around a window. Starting
        // it again then would bring ticks back to a component that is closing.
        if (! o.isCloseRequested())
            o.startTimer (intervalMs);
    }

    // Stored means only that the pointer is set. The tick asks this before it opens a result
    // window, and asks isDialogOpen() before it makes an offer.
    bool isDialogStored() override { return o.mDialogWindow != nullptr; }
    bool isDialogOpen() override { return o.isDialogOpen(); }

    void endDialog (int result) override
    {
        if (o.mDialogWindow != nullptr)
            o.mDialogWindow->exitModalState (result);
    }

    void endConnectionWindow() override
    {
        // The tick calls this when some dialog is open, which need not be the connection window.
        // The test keeps any other dialog from being ended with result 0.
        if (o.isConnectionWindowUp())
            o.mDialogWindow->exitModalState (0);
    }

    void setDialogMessage (const juce::String& text) override
    {
        if (o.mDialogWindow != nullptr)
            o.mDialogs->setMessageText (*o.mDialogWindow, text);
    }

    void showUpdateWindow (int kind, bool showToggle, int dispatchCode) override
    {
        // The window does not block the tick. The dispatch code goes along with it to tell which
        // window's answer is being handled.
        o.showWindowWithoutBlocking (o.mDialogs->createUpdateWindow (kind, showToggle), dispatchCode);
    }

    void showContactingWindow (int dispatchCode) override
    {
        o.showWindowWithoutBlocking (o.mDialogs->createCheckInternetWindow (CheckInternetContacting), dispatchCode);
    }

    void openModalWindow (int windowNumber) override { o.openModalWindow (windowNumber); }
    void openDialogChain (int code) override { o.openDialogChain (code); }
    int askDefaultCabinets() override { return o.askDefaultCabinets(); }
    int runMigrationWindow() override { return o.runMigrationWindow(); }

    int findFirmwareFile() override { return ControllerAccess::findFirmwareFile (controller()); }
    bool findNewerFirmwareFile (int& major, int& minor) override
    {
        // The search runs before the two members are read. Both outputs are written whatever the
        // result, so the caller must look at the returned flag before using them.
        const bool newer = o.findNewerFirmwareFile();
        major = o.mNewFirmwareMajor;
        minor = o.mNewFirmwareMinor;
        return newer;
    }
    int getCabinetMemoryState() override { return ControllerAccess::getCabinetMemoryState (controller()); }
    int checkFactoryCabinets() override { return ControllerAccess::checkFactoryCabinets (controller()); }
    void startPresetBackupCheck (int count, int first) override
    {
        // The completion callback holds the component itself, since the result belongs in its
        // mTickState. The work callback takes only the two numbers by value and fetches the
        // controller when it runs.
        auto& owner = o;
        const bool started = o.mPresetCheckCall.start (
            o,
            [count, first]
            {
                auto* c = MainTraitement::getInstance();
                // Without a controller the check yields false, which is recorded as
                // PresetCheckFailed and so still ends the wait.
                return juce::var (c != nullptr && ControllerAccess::verifyPresetBackup (*c, count, first));
            },
            [&owner] (const juce::var& passed)
            { owner.mTickState.mPresetCheck = (bool) passed ? PresetCheckPassed : PresetCheckFailed; });
        if (! started)
            o.mTickState.mPresetCheck = PresetCheckNone; // the next tick asks again
    }

    void fillFactoryCabinetLists (bool rxFamily) override
    {
        // Generic over the table's type, so the RX and Lumo name tables can both be passed
        // whatever their lengths.
        const auto fill = [] (int type, const auto& names)
        {
            juce::StringArray list;
            for (const auto& name : names)
                list.add (name);
            controller().setFactoryCabinetList (type, list);
        };
        if (rxFamily)
        {
            fill (DeviceTypeRX310, gRXFactoryCabinetNames);
            fill (DeviceTypeZendra, gRXFactoryCabinetNames);
        }
        else
        {
            fill (DeviceTypeLumo, gLumoFactoryCabinetNames);
            fill (DeviceTypeKVD, gLumoFactoryCabinetNames);
        }
    }

    void setLaunchMode (int mode) override { controller().setLaunchMode (mode); }
    void clearCabinetCheckPending() override { controller().setCabinetCheckPending (false); }
    void clearSignInRequested() override { controller().setSignInRequested (false); }
    void setMigrationStep (int step) override { controller().setMigrationStep (step); }

    void requestApplicationUpdateCheck() override
    {
        ControllerAccess::requestApplicationUpdateCheck();
        // The next snapshot carries this flag, which keeps an update alert that is still up from
        // making the same request on every tick.
        controller().setAppUpdateCheckRequested (true);
    }

    void requestFirmwareUpdateCheck() override
    {
        ControllerAccess::requestFirmwareUpdateCheck();
        controller().setUpdateCheckRequested (true);
    }

    void startUpdateThread() override { ControllerAccess::startUpdateThread(); }

    void setFirmwareItemVersion (const juce::String& version) override
    {
        ControllerAccess::setFirmwareItemVersion (version);
    }

private:
    MainComponent& o;
    // Dereferenced without a test: timerCallback() returns before it reaches the effects when
    // there is no instance. A call from elsewhere must make the same check.
    static MainTraitement& controller() { return *MainTraitement::getInstance(); }
};

// Gives the window the page's height and the wider of page and menu bar, then centres the page. A
// 600 wide page under a 700 wide bar makes the window 700 wide and puts the page at x = 50.
void MainComponent::followPageSize()
{
    auto* page = mCurrentPage.get();
    if (page == nullptr)
        return;
    const int width = juce::jmax (page->getWidth(), menuBarWidth());
    if (width != getWidth() || page->getHeight() != getHeight())
        setSize (width, page->getHeight());
    page->setTopLeftPosition ((getWidth() - page->getWidth()) / 2, 0);
}

// This is asked on each tick, so the width is cached under the joined names and measured again
// only when the names change, as when the Update menu appears.
int MainComponent::menuBarWidth()
{
    const auto names = getMenuBarNames();
    if (const auto key = names.joinIntoString ("|"); key != mMeasuredMenuNames)
    {
        // Measured as the window's own bar lays its names out.
        juce::MenuBarComponent bar (this);
        // The look and feel can derive an item's width from the bar's height, so the height is set
        // before the items are measured.
        bar.setSize (1, bar.getLookAndFeel().getDefaultMenuBarHeight());
        mMenuBarWidth = 0;
        for (int i = 0; i < names.size(); ++i)
            mMenuBarWidth += bar.getLookAndFeel().getMenuBarItemWidth (bar, i, names[i]);
        mMeasuredMenuNames = key;
    }
    return mMenuBarWidth;
}

// The null test must stay first, as the other tests call through the pointer. A listed device
// whose type is DeviceTypeNone counts as gone too.
bool MainComponent::isDeviceGone() const
{
    auto* c = MainTraitement::getInstance();
    return c == nullptr || c->deviceLost() || c->numDevices() <= 0 || c->deviceType() == DeviceTypeNone;
}

// Collects what one tick decides on, so its steps work from the same values even if the controller
// changes meanwhile. Without a controller the snapshot keeps its default values.
MainTickSnapshot MainComponent::takeSnapshot() const
{
    MainTickSnapshot s;
    auto* c = MainTraitement::getInstance();
    if (c == nullptr)
        return s;

    // The one clock reading of the tick: the elapsed times for identification and connection are
    // both measured against it.
    s.now = juce::Time::currentTimeMillis();
    const auto devices = ControllerAccess::readDeviceList();
    s.numDevices = devices.size();
    s.serial = c->serialNumber();
    s.deviceName = c->deviceName();
    s.userLogin = gUserLogin.get();
    s.deviceType = c->deviceType();
    s.shownDeviceType = c->shownDeviceType();
    s.deviceMode = c->deviceMode();
    s.deviceSeen = c->deviceSeen();
    s.firmwareMajor = c->firmwareVersionMajor();
    s.firmwareMinor = c->firmwareVersionMinor();
    s.firstReportTime = ControllerAccess::readFirstReportTime();
    for (size_t i = 0; i < s.memoryTableReceived.size(); ++i)
        s.memoryTableReceived[i] = c->memoryTableReceived (i);
    s.presetNamesComplete = c->presetNamesComplete();
    s.lumoParameterReceived = c->lumoParameterReceived();
    s.presetModeKnown = c->presetModeKnown();
    s.arcadePreset = c->arcadePreset();
    s.launchMode = c->launchMode();
    s.cabinetCheckPending = c->cabinetCheckPending();
    // The Lumo family has its own cabinet table; any other type reads slot 0 of the RX table, even
    // when no device is identified.
    const auto slot0 = isLumoFamily (s.deviceType) ? c->lumoCabinetTable().entry (0) : c->rxCabinetTable().entry (0);
    s.cabinetSlot0Empty = slot0->state() == MemoryTables::stateEmpty;
    s.firmwareUpdateRequested = c->firmwareUpdateRequested();
    s.vendoryActive = c->vendoryActive();
    s.storeLeaveOwed = c->storeLeaveOwed();
    s.migrationStep = c->migrationStep();
    s.checkState = ControllerAccess::readCheckState (*c);
    s.checkRunning = c->isCheckRunning();
    s.writeRunning = ! runningWrites (Road::firmware).empty();
    s.signInRequested = c->signInRequested();
    s.updateAlert = c->updateAlert();
    s.appUpdateCheckRequested = c->appUpdateCheckRequested();
    s.firmwareCheckRequested = c->updateCheckRequested();
    s.updateThreadRunning = ControllerAccess::isUpdateThreadRunning();
    s.applicationItemStatus = ControllerAccess::readApplicationItemStatus();
    s.firmwareItemStatus = ControllerAccess::readFirmwareItemStatus();
    s.connectState = ControllerAccess::readConnectState();
    s.connectStartTime = ControllerAccess::readConnectStartTime();
    return s;
}

void MainComponent::timerCallback()
{
    if (MainTraitement::getInstance() == nullptr || gApplicationQuitting || mCloseRequested)
        return;
    // A page runs a nested loop: no page change and no dialog until it returns;
    // a device lost during the loop ends it as Cancel (a loop begun with no
    // device, such as the folder chooser, runs on).
    if (const int loop = PageModalScope::currentLoopId(); loop != 0)
    {
        const bool gone = isDeviceGone();
        // The first tick that sees a new loop only notes whether a device was present. Cancelling
        // starts with a later tick of the same loop, and only if the device was there at that
        // first look.
        if (loop != mWatchedLoopId)
        {
            mWatchedLoopId = loop;
            mDeviceAtLoopStart = ! gone;
        }
        else if (mDeviceAtLoopStart && gone)
            PageModalScope::cancelAll();
        return;
    }
    // The member is set back to -1 before showView() runs, so a view deferred again during that
    // call is not wiped out afterwards. Negative means nothing is deferred.
    if (mDeferredView >= 0)
        showView (std::exchange (mDeferredView, -1));
    tellUnitsLeftInTheStore();

    // Made on the first tick that gets this far and kept, since it holds nothing but the reference
    // to this component.
    if (mTickEffects == nullptr)
        mTickEffects = std::make_unique<TickEffects> (*this);
    runMainTick (takeSnapshot(), mTickState, *mTickEffects);
    // A cut let go on has been served by now.
    mGrantedRoad = Road::none;
}
