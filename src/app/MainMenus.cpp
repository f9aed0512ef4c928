/*
 * Builds the main window's menus from a MainMenuState and picks the device the hotkeys step to.
 * The functions keep no state: the caller fills the record, and the item ids of the built menu
 * tell it what was chosen. Bar names, the index passed to buildMainMenu() and MainMenuIndex must
 * stay in the same order.
 */
#include "app/MainMenus.h"

#include "controller/MainTraitement.h"
#include "ui/Navigator.h"

juce::StringArray getMainMenuBarNames (bool advancedMode)
{
    // The closing nullptr is needed, as StringArray reads names until it meets one. "Update" comes
    // last, so the other menus keep their indexes in both modes.
    static const char* const names[] = { "File", "Device", "Managers", "User", "View", "Folders", "Help", nullptr };
    static const char* const advancedNames[] = { "File",    "Device", "Managers", "User", "View",
                                                 "Folders", "Help",   "Update",   nullptr };
    return juce::StringArray (advancedMode ? advancedNames : names);
}

// A type of none, or one without a model name, gives the bare device name, so no dangling " - " is
// shown.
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
    case MenuFile: menu.addItem (FileExit, "Exit", true, false); break;

    case MenuDevice:
        for (int i = 0; i < state.devices.size(); ++i)
        {
            // A copy, so the type can be corrected for display without touching the listing.
            auto device = state.devices.getReference (i);
            const bool selected = device.serial == state.selectedSerial;
            // The listing keeps the type the USB enumeration gave: a device
            // that identified itself names its own model (as the title does),
            // the selected one at least the type it was selected with.
            if (device.identifiedType != DeviceTypeNone)
                device.type = device.identifiedType;
            else if (selected && state.deviceType != DeviceTypeNone)
                device.type = state.deviceType;
            // Ids start at 1 because a PopupMenu returns 0 when it is dismissed without a choice.
            menu.addItem (i + 1, getDeviceMenuText (device), true, selected);
        }
        break;

    case MenuManagers:
        // The editor and the arcade page share this item, so either one ticks it. On the idle page
        // the managers are greyed out.
        menu.addItem (ManagersEditWindow, "Edit window", view != ViewIdle, view == ViewEditor || view == ViewArcade);
        menu.addSeparator();
        menu.addItem (ManagersMemory, "Memory manager", view != ViewIdle, view == ViewMemoryManager);
        menu.addItem (ManagersPreset, "Preset manager", view != ViewIdle, view == ViewPresetManager);
        menu.addItem (ManagersSetup, "Setup manager", view != ViewIdle, view == ViewSetupManager);
        break;

    case MenuUser:
        menu.addItem (UserLogIn, "Log In", ! state.userSignedIn, false);
        menu.addItem (UserLogOut, "Log Out", state.userSignedIn, false);
        menu.addSeparator();
        menu.addItem (UserMyAccount, "Go to my Kestrune account...", state.userSignedIn, false);
        if (isLumoFamily (state.deviceType))
            menu.addItem (UserFactoryReset, "Factory Reset", state.userSignedIn, false);
        break;

    case MenuView:
    {
        const bool enabled = view != ViewIdle && view != ViewFirmwareUpdate;
        // Exact comparison works here, since 0.5, 0.75 and 1.0 have exact float values. Any other
        // stored size leaves all three items unticked.
        menu.addItem (ViewSizeSmall, "S", enabled, state.storedGUISize == 0.5f);
        menu.addItem (ViewSizeMedium, "M", enabled, state.storedGUISize == 0.75f);
        menu.addItem (ViewSizeLarge, "XL", enabled, state.storedGUISize == 1.0f);
        break;
    }

    case MenuFolders:
        menu.addItem (FoldersImpulses, "Select user impulse directory", true, false);
        menu.addItem (FoldersPresets, "Select preset directory", true, false);
        break;

    case MenuHelp:
        if (state.manualExists)
            menu.addItem (HelpManual, "User manual", true, false);
        menu.addItem (HelpWebsite, "Go to Kestrune website", true, false);
        menu.addItem (HelpCheckUpdates, "Check for updates", true, false);
        menu.addItem (HelpAbout, "About", true, false);
        menu.addItem (HelpHotkeys, "Hotkeys", true, false);
        break;

    case MenuUpdate:
        menu.addItem (UpdateMenuFirmware, "Update firmware", true, false);
        if (state.advancedMode)
            menu.addItem (UpdateMenuSerial, "Update Serial", true, false);
        break;

    default: break;
    }
    return menu;
}

// Steps through the list and wraps at both ends. With three devices and the last selected, the
// next one is index 0; with the first selected, the previous one is index 2.
int findHotkeyTarget (const juce::Array<ShellDevice>& devices, const juce::String& selectedSerial, bool previous)
{
    const int count = devices.size();
    if (count < 2)
        return -1;

    // Out of range reads as an empty record (type 0).
    const auto record = [&devices] (int i) { return devices[i]; };

    int n = 0;
    // The search stops at the first record without a type, so a device listed behind such a record
    // is not found. The bound of 100 ends the search in any case.
    while (n < 100 && record (n).type != DeviceTypeNone && record (n).serial != selectedSerial)
        ++n;
    if (n == 100 || record (n).serial != selectedSerial || record (n).type == DeviceTypeNone)
        return -1;

    if (previous)
    {
        if (n > 0)
            return n - 1;
        // Wrapping back from the first device lands on the last record only if that one has a
        // type; otherwise there is no target.
        return record (count - 1).type != DeviceTypeNone ? count - 1 : -1;
    }
    if (n < count - 1)
        return n + 1;
    return record (count - 1).type != DeviceTypeNone ? 0 : -1;
}
