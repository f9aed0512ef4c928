#include "app/MainComponent.h"

#include "app/MainMenus.h"
#include "ui/lookandfeel/BrevionLookAndFeel.h"

juce::StringArray MainComponent::getMenuBarNames()
{
    auto* controller = MainTraitement::getInstance();
    return getMainMenuBarNames (controller != nullptr && controller->mAdvancedMode);
}

juce::PopupMenu MainComponent::getMenuForIndex (int topLevelMenuIndex, const juce::String&)
{
    auto* controller = MainTraitement::getInstance();
    if (controller == nullptr)
        return {};

    MainMenuState state;
    state.currentView = gCurrentView;
    state.userSignedIn = ControllerAccess::hasCurrentUser();
    state.deviceType = controller->mDeviceType;
    state.storedGUISize = controller->mGUISize;
    state.advancedMode = controller->mAdvancedMode;
    state.selectedSerial = controller->mSerialNumber.get();
    state.manualExists = topLevelMenuIndex == MenuHelp && getUserManualFile().existsAsFile();
    if (topLevelMenuIndex == MenuDevice)
    {
        ControllerAccess::refreshDeviceList (enumerationWaitMs);
        state.devices = ControllerAccess::readDeviceList();
    }
    return buildMainMenu (topLevelMenuIndex, state);
}

void MainComponent::menuItemSelected (int menuItemID, int topLevelMenuIndex)
{
    if (MainTraitement::getInstance() == nullptr)
        return;
    switch (topLevelMenuIndex)
    {
    case MenuFile:
        if (menuItemID == 1)
            exitCommand();
        break;
    case MenuDevice: selectDeviceCommand (menuItemID - 1); break;
    case MenuManagers: managersCommand (menuItemID); break;
    case MenuUser: userCommand (menuItemID); break;
    case MenuView: viewCommand (menuItemID); break;
    case MenuFolders:
        if (menuItemID == 1 || menuItemID == 2)
            ControllerAccess::chooseFolder (*MainTraitement::getInstance(), menuItemID == 1 ? 0 : 1);
        break;
    case MenuHelp: helpCommand (menuItemID); break;
    case MenuUpdate: updateCommand (menuItemID); break;
    default: break;
    }
}

void MainComponent::exitCommand()
{
    gApplicationQuitting = true;
    MainTraitement::stopLinkThreads();
    stopTimer();
    juce::JUCEApplicationBase::quit();
}

void MainComponent::selectDeviceCommand (int index)
{
    auto& controller = *MainTraitement::getInstance();
    if (controller.mLaunchMode != 0 || index < 0)
        return;
    const auto devices = ControllerAccess::readDeviceList();
    if (index >= devices.size())
        return;
    ControllerAccess::selectDevice (controller, devices.getReference (index));
    setView (ViewIdle);
}

void MainComponent::managersCommand (int item)
{
    int view = -1;
    switch (item)
    {
    case 1:
        gShowMemoryManager = gShowPresetManager = gShowSetupManager = false;
        view = MainTraitement::getInstance()->mArcadePreset ? ViewArcade : ViewEditor;
        break;
    case 2:
    case 3:
    case 4:
        gShowMemoryManager = item == 2;
        gShowPresetManager = item == 3;
        gShowSetupManager = item == 4;
        view = item;
        break;
    default: return;
    }
    mTickState.mRequestedView = view;
    setView (view);
}

void MainComponent::userCommand (int item)
{
    auto& controller = *MainTraitement::getInstance();
    switch (item)
    {
    case 1:
        setView (ViewIdle);
        setWindowTitle (getWindowTitle());
        controller.mAccountForm.Password = juce::String();
        openDialogChain (8);
        repaint();
        break;
    case 2:
        if (confirmLogOut() != 1)
            return;
        setView (ViewIdle);
        ControllerAccess::logOut (controller);
        setWindowTitle (getWindowTitle());
        openDialogChain (8);
        break;
    case 3:
        mLauncher->openURL (juce::URL (serverRootURL.get() + "index.php?controller=my-account"));
        break;
    case 8: openModalWindow (17); break;
    default: break;
    }
}

void MainComponent::viewCommand (int item)
{
    static const float sizes[] = { 0.5f, 0.75f, 1.0f };
    if (item < 1 || item > 3)
        return;
    auto& controller = *MainTraitement::getInstance();
    mGUISize = sizes[item - 1];
    controller.mGUISize = mGUISize;
    controller.saveConfiguration();
    BrevionLookAndFeel::getInstance()->mScaleFactor = mGUISize;
    if (mCurrentPage != nullptr)
    {
        mCurrentPage->resized();
        mCurrentPage->repaint();
    }
}

void MainComponent::helpCommand (int item)
{
    switch (item)
    {
    case 1: mLauncher->openFile (getUserManualFile()); break;
    case 2:
        if (checkOnlineAccess())
            mLauncher->openURL (juce::URL (serverRootURL.get()));
        break;
    case 3: startConnectThread (0); break;
    case 4: openModalWindow (21); break;
    case 5: openModalWindow (22); break;
    default: break;
    }
}

void MainComponent::updateCommand (int item)
{
    if (item == 6)
    {
        ControllerAccess::queueEnterUpdateMode();
        MainTraitement::getInstance()->mFirmwareUpdateRequested = true;
    }
    else if (item == 12)
        mTickState.mSerialWriterRequested = true;
}
