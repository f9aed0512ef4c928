#pragma once

// What the main window and its dialogs read of and ask from the controller, the device
// link and the account thread, in one place.

#include <juce_core/juce_core.h>

class MainTraitement;

// One entry of the device list as the main window needs it.
struct ShellDevice
{
    int type = 0; // as the enumeration lists it
    juce::String serial, name, infoText;
    int identifiedType = 0; // what the device identified itself as; 0 never
};

namespace ControllerAccess
{
// The enumerated devices, copied under the controller's lock.
juce::Array<ShellDevice> readDeviceList();

// Runs one enumeration pass on the calling thread (a listing of the HID
// devices, no device I/O). A pass of the controller's enumeration thread
// under way is waited for on the scan's own lock, not polled. False while
// quitting or before the controller has its enumeration.
bool refreshDeviceList();

// Makes the device the selected one; the controller's device tick then drops
// the current link and opens it.
void selectDevice (MainTraitement& controller, const ShellDevice& device);

// Time of the first input report of the current link, 0 before it.
juce::int64 readFirstReportTime();

// Asks the device to enter its firmware update mode.
void queueEnterUpdateMode();

// A FirmwareFileState.
int findFirmwareFile (MainTraitement& controller);
int getCabinetMemoryState (MainTraitement& controller);
int checkFactoryCabinets (MainTraitement& controller);
bool verifyPresetBackup (MainTraitement& controller, int count, int first);
// A CheckState.
int readCheckState (MainTraitement& controller);
bool chooseFolder (MainTraitement& controller, int which);
void logOut (MainTraitement& controller);
bool hasCurrentUser();

// The update thread: whether a run is busy, its two offers' statuses
// (0 nothing, 1 to download, 3 downloaded, 4 failed, 5 declined), requests.
bool isUpdateThreadRunning();
int readApplicationItemStatus();
int readFirmwareItemStatus();
void requestApplicationUpdateCheck();
void requestFirmwareUpdateCheck();
void startUpdateThread();
void setFirmwareItemVersion (const juce::String& version);
void declineApplicationItem();
void declineFirmwareItem();

// The background account check: its ConnectState and its start.
int readConnectState();
juce::int64 readConnectStartTime();
} // namespace ControllerAccess
