#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "controller/ControllerAccess.h"

// The menu bar's indexes.
enum MainMenuIndex
{
    MenuFile = 0,
    MenuDevice,
    MenuManagers,
    MenuUser,
    MenuView,
    MenuFolders,
    MenuHelp,
    MenuUpdate
};

// The item ids of each menu (the Device menu's ids are list index + 1).
enum FileMenuItem
{
    FileExit = 1
};

enum ManagersMenuItem
{
    ManagersEditWindow = 1,
    ManagersMemory = 2,
    ManagersPreset = 3,
    ManagersSetup = 4
};

enum UserMenuItem
{
    UserLogIn = 1,
    UserLogOut = 2,
    UserMyAccount = 3,
    UserFactoryReset = 8
};

enum ViewMenuItem
{
    ViewSizeSmall = 1, // the GUI sizes in guiScales order
    ViewSizeMedium = 2,
    ViewSizeLarge = 3
};

enum FoldersMenuItem
{
    FoldersImpulses = 1,
    FoldersPresets = 2
};

enum HelpMenuItem
{
    HelpManual = 1,
    HelpWebsite = 2,
    HelpCheckUpdates = 3,
    HelpAbout = 4,
    HelpHotkeys = 5
};

enum UpdateMenuItem
{
    UpdateMenuFirmware = 6,
    UpdateMenuSerial = 12
};

// What the menus read when one is opened.
struct MainMenuState
{
    int currentView = -1;
    bool userSignedIn = false;
    int deviceType = 0;
    float storedGUISize = 0.75f;
    bool advancedMode = false;
    juce::Array<ShellDevice> devices;
    juce::String selectedSerial;
    bool manualExists = false;
};

juce::StringArray getMainMenuBarNames (bool advancedMode);

// The device's name with its model suffix, as the Device menu lists it.
juce::String getDeviceMenuText (const ShellDevice& device);

juce::PopupMenu buildMainMenu (int topLevelMenuIndex, const MainMenuState& state);

// The device to step to with Page Up (previous) or Page Down, or -1 when there
// is none (fewer than two devices, the selected one not listed).
int findHotkeyTarget (const juce::Array<ShellDevice>& devices, const juce::String& selectedSerial, bool previous);
