#include "app/MainMenus.h"

#include "app/MainView.h"
#include "controller/MainTraitement.h"

juce::StringArray getMainMenuBarNames (bool advancedMode)
{
    static const char* const names[] = { "File", "Device", "Managers", "User", "View", "Folders", "Help", nullptr };
    static const char* const advancedNames[] = { "File", "Device", "Managers", "User", "View",
                                                 "Folders", "Help", "Update", nullptr };
    return juce::StringArray (advancedMode ? advancedNames : names);
}

juce::String getDeviceMenuText (const ShellDevice& device)
{
    const auto model = MainTraitement::getDeviceModelName (device.type);
    if (device.type == DeviceTypeNone || model.isEmpty())
        return device.name;
    return device.name + " - " + model;
}

juce::PopupMenu buildMainMenu (int index, const MainMenuState& state)
{
    juce::PopupMenu menu;
    const int view = state.currentView;
    switch (index)
    {
    case MenuFile: menu.addItem (1, "Exit", true, false); break;

    case MenuDevice:
        for (int i = 0; i < state.devices.size(); ++i)
        {
            const auto& device = state.devices.getReference (i);
            menu.addItem (i + 1, getDeviceMenuText (device), true, device.serial == state.selectedSerial);
        }
        break;

    case MenuManagers:
        menu.addItem (1, "Edit window", view != ViewIdle, view == ViewEditor || view == ViewArcade);
        menu.addSeparator();
        menu.addItem (2, "Memory manager", view != ViewIdle, view == ViewMemoryManager);
        menu.addItem (3, "Preset manager", view != ViewIdle, view == ViewPresetManager);
        menu.addItem (4, "Setup manager", view != ViewIdle, view == ViewSetupManager);
        break;

    case MenuUser:
        menu.addItem (1, "Log In", ! state.userSignedIn, false);
        menu.addItem (2, "Log Out", state.userSignedIn, false);
        menu.addSeparator();
        menu.addItem (3, "Go to my Kestrune account...", state.userSignedIn, false);
        if (isLumoFamily (state.deviceType))
            menu.addItem (8, "Factory Reset", state.userSignedIn, false);
        break;

    case MenuView:
    {
        const bool enabled = view != ViewIdle && view != ViewFirmwareUpdate;
        menu.addItem (1, "S", enabled, state.storedGUISize == 0.5f);
        menu.addItem (2, "M", enabled, state.storedGUISize == 0.75f);
        menu.addItem (3, "XL", enabled, state.storedGUISize == 1.0f);
        break;
    }

    case MenuFolders:
        menu.addItem (1, "Select user impulse directory", true, false);
        menu.addItem (2, "Select preset directory", true, false);
        break;

    case MenuHelp:
        if (state.manualExists)
            menu.addItem (1, "User manual", true, false);
        menu.addItem (2, "Go to Kestrune website", true, false);
        menu.addItem (3, "Check for updates", true, false);
        menu.addItem (4, "About", true, false);
        menu.addItem (5, "Hotkeys", true, false);
        break;

    case MenuUpdate:
        menu.addItem (6, "Update firmware", true, false);
        if (state.advancedMode)
            menu.addItem (12, "Update Serial", true, false);
        break;

    default: break;
    }
    return menu;
}

int findHotkeyTarget (const juce::Array<ShellDevice>& devices, const juce::String& selectedSerial, bool previous)
{
    const int count = devices.size();
    if (count < 2)
        return -1;

    // Out of range reads as an empty record (type 0).
    const auto record = [&devices] (int i) { return devices[i]; };

    int n = 0;
    while (n < 100 && record (n).type != DeviceTypeNone && record (n).serial != selectedSerial)
        ++n;
    if (n == 100 || record (n).serial != selectedSerial || record (n).type == DeviceTypeNone)
        return -1;

    if (previous)
    {
        if (n > 0)
            return n - 1;
        return record (count - 1).type != DeviceTypeNone ? count - 1 : -1;
    }
    if (n < count - 1)
        return n + 1;
    return record (count - 1).type != DeviceTypeNone ? 0 : -1;
}
