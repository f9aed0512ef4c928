/*
 * Builds the main menus and carries out their commands. A chosen item is first given a road,
 * passes the gate for it, and then reaches the handler of its menu. Commands that may open a
 * window over the page wait in mAfterPaint until the page has been painted or a timer runs out.
 * The controller singleton can be absent, so the entry points test for it before the handlers
 * dereference it.
 */
#include "app/MainComponent.h"

#include "app/MainMenus.h"
#include "app/MessageLoopWake.h"
#include "app/RemoteWindow.h"
#include "ui/lookandfeel/GuiScale.h"
#include "ui/lookandfeel/PageModalScope.h"

#include <utility>

juce::StringArray MainComponent::getMenuBarNames()
{
    auto* controller = MainTraitement::getInstance();
    return getMainMenuBarNames (controller != nullptr && controller->advancedMode());
}

juce::PopupMenu MainComponent::getMenuForIndex (int topLevelMenuIndex, const juce::String&)
{
    auto* controller = MainTraitement::getInstance();
    if (controller == nullptr)
        return {};

    // A snapshot for buildMainMenu(). The costlier parts are filled only for the menu that shows
    // them: the disk is probed for the manual only under Help, and the device list is refreshed
    // only under Device.
    MainMenuState state;
    state.currentView = mCurrentView;
    state.userSignedIn = ControllerAccess::hasCurrentUser();
    state.deviceType = controller->deviceType();
    state.storedGUISize = controller->guiSize();
    state.advancedMode = controller->advancedMode();
    state.selectedSerial = controller->serialNumber();
    state.manualExists = topLevelMenuIndex == MenuHelp && getUserManualFile().existsAsFile();
    if (topLevelMenuIndex == MenuDevice)
    {
        ControllerAccess::refreshDeviceList();
        state.devices = ControllerAccess::readDeviceList();
    }
    return buildMainMenu (topLevelMenuIndex, state);
}

void MainComponent::menuItemSelected (int menuItemID, int topLevelMenuIndex)
{
    if (MainTraitement::getInstance() == nullptr)
        return;
    // Every command passes the gate of the road it takes before it runs.
    passGate (menuRoad (topLevelMenuIndex, menuItemID),
              [this, menuItemID, topLevelMenuIndex] { runMenuCommand (menuItemID, topLevelMenuIndex); });
}

// Picks the gate for a command without running it. Unknown items fall to Road::page. The
// controller is dereferenced unchecked here, so the caller must have tested it, as
// menuItemSelected() does.
MainComponent::Road MainComponent::menuRoad (int topLevelMenuIndex, int menuItemID) const
{
    switch (topLevelMenuIndex)
    {
    // The close and the device change pass the gate on every way they are asked for.
    case MenuFile: return menuItemID == FileExit ? Road::none : Road::page;
    case MenuDevice: return Road::none;
    case MenuManagers:
    {
        int view = -1;
        switch (menuItemID)
        {
        // The same choice as in managersCommand(); the two must agree, or the gate would be judged
        // for a different page than the one shown.
        case ManagersEditWindow: view = MainTraitement::getInstance()->arcadePreset() ? ViewArcade : ViewEditor; break;
        case ManagersMemory: view = ViewMemoryManager; break;
        case ManagersPreset: view = ViewPresetManager; break;
        case ManagersSetup: view = ViewSetupManager; break;
        default: break;
        }
        // Choosing the page already on screen leaves nothing, so it needs no gate: ManagersMemory
        // while ViewMemoryManager is current gives Road::none.
        return view == mCurrentView ? Road::none : Road::page;
    }
    case MenuUser: return menuItemID == UserMyAccount || menuItemID == UserFactoryReset ? Road::none : Road::page;
    case MenuView: return menuItemID >= ViewSizeSmall && menuItemID <= ViewSizeLarge ? Road::none : Road::page;
    case MenuFolders: return menuItemID == FoldersImpulses || menuItemID == FoldersPresets ? Road::none : Road::page;
    case MenuHelp: return menuItemID >= HelpManual && menuItemID <= HelpHotkeys ? Road::none : Road::page;
    case MenuUpdate: return menuItemID == UpdateMenuFirmware ? Road::firmware : Road::page;
    default: return Road::page;
    }
}

void MainComponent::runMenuCommand (int menuItemID, int topLevelMenuIndex)
{
    if (MainTraitement::getInstance() == nullptr)
        return;
    switch (topLevelMenuIndex)
    {
    case MenuFile:
        if (menuItemID == FileExit)
            exitCommand();
        break;
    // Device items are numbered from 1, as JUCE keeps 0 for no choice: item 3 is index 2 in the
    // device list.
    case MenuDevice: selectDeviceCommand (menuItemID - 1); break;
    case MenuManagers: managersCommand (menuItemID); break;
    case MenuUser: afterPagePainted ([this, menuItemID] { userCommand (menuItemID); }); break;
    case MenuView: viewCommand (menuItemID); break;
    case MenuFolders:
        if (menuItemID == FoldersImpulses || menuItemID == FoldersPresets)
            afterPagePainted (
                [menuItemID]
                {
                    // The folder chooser runs a nested loop: a close waits for it.
                    PageModalScope chooserLoop;
                    ControllerAccess::chooseFolder (*MainTraitement::getInstance(),
                                                    menuItemID == FoldersImpulses ? 0 : 1);
                });
        break;
    case MenuHelp: afterPagePainted ([this, menuItemID] { helpCommand (menuItemID); }); break;
    case MenuUpdate: updateCommand (menuItemID); break;
    default: break;
    }
}

// An owner window, if there is one, runs the exit itself. Otherwise the quit happens only in the
// callback given to askToClose().
void MainComponent::exitCommand()
{
    if (mOwner != nullptr)
        return mOwner->exitProgram();
    askToClose ([this] { quitLeavingThisComponent (&messageloop::quitProgram); });
}

// Ends the background work before calling quit, which may be empty. The quitting flag goes up
// first, so it is already set while the link threads are being stopped. The component itself is
// not deleted here.
void MainComponent::quitLeavingThisComponent (const std::function<void()>& quit)
{
    // The link threads end here, each within its bound.
    gApplicationQuitting = true;
    MainTraitement::stopLinkThreads();
    stopTimer();
    if (quit)
        quit();
}

// Takes a zero-based position in the device list. The list is read without a refresh, since a
// refresh could shift the positions the menu numbered its items by; the bound check covers a list
// that has become shorter.
void MainComponent::selectDeviceCommand (int index)
{
    auto& controller = *MainTraitement::getInstance();
    if (controller.launchMode() != LaunchNormal || index < 0)
        return;
    const auto devices = ControllerAccess::readDeviceList();
    if (index >= devices.size())
        return;
    chooseDevice (devices.getReference (index), true);
}

void MainComponent::managersCommand (int item)
{
    int view = -1;
    switch (item)
    {
    case ManagersEditWindow: view = MainTraitement::getInstance()->arcadePreset() ? ViewArcade : ViewEditor; break;
    case ManagersMemory: view = ViewMemoryManager; break;
    case ManagersPreset: view = ViewPresetManager; break;
    case ManagersSetup: view = ViewSetupManager; break;
    default: return;
    }
    requestPage (view);
    // Past the gate (menuItemSelected).
    showView (view);
}

void MainComponent::userCommand (int item)
{
    auto& controller = *MainTraitement::getInstance();
    switch (item)
    {
    case UserLogIn:
        showView (ViewIdle);
        setWindowTitle (getWindowTitle());
        // The password is emptied before the sign-in dialogs open, so it has to be typed again.
        controller.editAccountForm ([&] (auto& edited) { edited.Password = juce::String(); });
        openDialogChain (ChainSignIn);
        repaint();
        break;
    case UserLogOut:
        // AnswerRight is the "Yes" button that confirmLogOut() places on the right; any other
        // result keeps the user logged in.
        if (confirmLogOut() != AnswerRight)
            return;
        // The store page goes with the account: the device leaves the store
        // first, as the page's own button has it leave.
        if (controller.vendoryActive())
            controller.leaveStore();
        showView (ViewIdle);
        ControllerAccess::logOut (controller);
        // Set after the log out, because the title is built from the current gUserLogin.
        setWindowTitle (getWindowTitle());
        openDialogChain (ChainSignIn);
        break;
    case UserMyAccount: mLauncher->openURL (juce::URL (serverRootURL.get() + "index.php?controller=my-account")); break;
    case UserFactoryReset: openModalWindow (WindowFactoryResetIntro); break;
    default: break;
    }
}

void MainComponent::viewCommand (int item)
{
    if (item < ViewSizeSmall || item > ViewSizeLarge)
        return;
    // The range check above keeps the index from going negative: ViewSizeSmall gives 0 and the
    // next id gives 1. The size ids must stay consecutive and in the order of guiScales.
    mGUISize = guiScales[(size_t) (item - ViewSizeSmall)];
    setGuiScale (mGUISize);
    MainTraitement::getInstance()->saveConfiguration();
    if (mCurrentPage != nullptr)
    {
        // Called directly, so the page is laid out at the new scale even if its bounds have not
        // changed.
        mCurrentPage->resized();
        mCurrentPage->repaint();
    }
}

void MainComponent::helpCommand (int item)
{
    switch (item)
    {
    case HelpManual: mLauncher->openFile (getUserManualFile()); break;
    case HelpWebsite:
        if (checkOnlineAccess())
            mLauncher->openURL (juce::URL (serverRootURL.get()));
        break;
    // The answer arrives later in connectCheckEnded(), where this request id leads to the
    // application, firmware and cabinet checks.
    case HelpCheckUpdates: startConnectThread (ConnectRequestUserCheck); break;
    case HelpAbout: openModalWindow (WindowAbout); break;
    case HelpHotkeys: openModalWindow (WindowHotkeys); break;
    default: break;
    }
}

// The menu's window has gone by now, but the screen may keep its pixels until
// the page is painted there: a window the command opens comes after that
// paint, so it never turns modal over a stale strip of the menu. A paint the
// system holds back runs the command after a bound; off screen it runs at once.
void MainComponent::afterPagePainted (std::function<void()> command)
{
    auto* peer = getPeer();
    // With no visible window there may be no paint to wait for, and once a close is requested the
    // command is not held back either.
    if (peer == nullptr || ! isShowing() || mCloseRequested)
    {
        command();
        return;
    }
    // Stored before the repaint is forced, since paintOverChildren() looks for it during that very
    // paint. There is room for one waiting command.
    mAfterPaint = std::move (command);
    getTopLevelComponent()->repaint();
    peer->performAnyPendingRepaintsNow();
    mPaintBound.onEnd = [this] { runAfterPaint(); };
    // The bound is 500 ms. Whichever comes first, the paint or the timer, runs the command.
    mPaintBound.startTimer (500);
}

void MainComponent::runAfterPaint()
{
    mPaintBound.stopTimer();
    // The member is emptied before the call. A later message or timer then finds nothing to run,
    // and the command may itself store a new one.
    if (auto command = std::exchange (mAfterPaint, nullptr))
        command();
}

// Runs after the children have painted, which is when the page is complete. The command is posted,
// not called, because it may open a modal window and must not do that inside a paint. Several
// paints may post several messages; only the first finds a command.
void MainComponent::paintOverChildren (juce::Graphics&)
{
    if (mAfterPaint != nullptr)
        juce::MessageManager::callAsync (
            [self = SafePointer<MainComponent> (this)]
            {
                if (self != nullptr)
                    self->runAfterPaint();
            });
}

// Neither item does its update here: both leave a request behind, the serial one in the tick
// state.
void MainComponent::updateCommand (int item)
{
    if (item == UpdateMenuFirmware)
    {
        ControllerAccess::queueEnterUpdateMode();
        MainTraitement::getInstance()->setFirmwareUpdateRequested (true);
    }
    else if (item == UpdateMenuSerial)
        mTickState.mSerialWriterRequested = true;
}
