/*
 * Free functions through which the shell reaches the controller, the link threads, the user store
 * and the download thread. Most pass one call or value through, and a few answer with a constant.
 * Those that take a controller need a live one from the caller, while readDeviceList looks it up
 * and copes with none. Starting a thread or queueing a device message is refused once
 * gApplicationQuitting is set.
 */
#include "app/ControllerAccess.h"

#include "controller/MainTraitement.h"
#include "online/account/UserStore.h"
#include "devicelink/LinkThreads.h"
#include "devicelink/USBList.h"
#include "devicelink/USBProtocol.h"
#include "devicelink/USBThread.h"
#include "devicelink/USBThreadR.h"
#include "online/OnlineGlobals.h"

// Stand-ins until the check sequence, the preset backup check, the firmware
// lookup and the account thread are in: each keeps the shell's calls in place and does the least.
namespace ControllerAccess
{
// An empty array means no controller as well as no device.
juce::Array<ShellDevice> readDeviceList()
{
    juce::Array<ShellDevice> devices;
    if (auto* controller = MainTraitement::getInstance())
        for (const auto& info : controller->mDevices.get())
            devices.add ({ info.type, info.serial, info.name, info.extraId });
    return devices;
}

// Blocks the caller, looking every millisecond. True says that the pass ended in time, not that it
// found a device. After a timeout the pass goes on running, so a later call joins it.
bool refreshDeviceList (int timeoutMs)
{
    // The controller's own enumeration thread: a pass it is running already counts.
    auto* enumeration = MainTraitement::getUSBList();
    if (enumeration == nullptr || gApplicationQuitting)
        return false;
    if (! enumeration->isThreadRunning())
        enumeration->startThread();
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (enumeration->isThreadRunning())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;
        juce::Thread::sleep (1);
    }
    return true;
}

// The reset comes first, so that nothing it clears can undo the fields set after it. Nothing here
// opens a link, and mDeviceLost stays true after the choice.
void selectDevice (MainTraitement& controller, const ShellDevice& device)
{
    controller.resetDeviceData();
    controller.mSerialNumber = device.serial;
    controller.mDeviceType = device.type;
    controller.mDeviceName = device.name;
    controller.mDeviceInfoText = device.infoText;
    controller.mDeviceLost = true;
}

// Zero when there is no receive thread.
juce::int64 readFirstReportTime()
{
    // Read only: the tick never creates a link thread.
    if (auto* receiver = linkthreads::currentReceiveThread())
        return receiver->mFirstReportTime;
    return 0;
}

// The request is dropped silently when the program is quitting or no send thread is returned.
void queueEnterUpdateMode()
{
    if (gApplicationQuitting)
        return;
    if (auto* sender = linkthreads::getSendThread (false))
        sender->queueMessage ({ MsgEnterUpdateMode });
}

int findFirmwareFile (MainTraitement& controller)
{
    // The condition is the whole "or": either family gives 3, any other type 0. No folder is read.
    return isRXFamily (controller.mDeviceType) || isLumoFamily (controller.mDeviceType) ? 3 : 0;
}

int getCabinetMemoryState (MainTraitement& controller)
{
    return controller.getCabinetMemoryState();
}

int checkFactoryCabinets (MainTraitement& controller)
{
    return controller.checkFactoryCabinets();
}

bool verifyPresetBackup (MainTraitement&, int, int)
{
    return true;
}

int readCheckState (MainTraitement&)
{
    return 0;
}

bool chooseFolder (MainTraitement& controller, int which)
{
    return controller.chooseFolder (which);
}

// Clears the form and the login globals only. The user store is not touched here, so
// hasCurrentUser, which asks the store, does not follow from this call.
void logOut (MainTraitement& controller)
{
    controller.mAccountForm = AccountForm();
    gUserLogin = juce::String();
    gUserPassword = juce::String();
    gEncryptedPassword = juce::String();
}

// Only the result code counts, and the record filled in is dropped. Both 0 and 5 mean that there
// is a user.
bool hasCurrentUser()
{
    UserInfos user;
    const int result = UserStore::getInstance()->getCurrentUser (user);
    return result == 0 || result == 5;
}

bool isUpdateThreadRunning()
{
    return gDownloadUpdateThread.isThreadRunning();
}

int readApplicationItemStatus()
{
    return gDownloadUpdateThread.getApplicationItem().status;
}

// Reading, setting the version and declining all use firmware item 0, so they must keep the same
// index.
int readFirmwareItemStatus()
{
    return gDownloadUpdateThread.getFirmwareItem (0).status;
}

void requestApplicationUpdateCheck()
{
    gDownloadUpdateThread.requestApplicationUpdateCheck();
}

void requestFirmwareUpdateCheck()
{
    gDownloadUpdateThread.requestFirmwareUpdateCheck();
}

// Checked here so that no download thread starts once the end of the program has begun.
void startUpdateThread()
{
    if (! gApplicationQuitting)
        gDownloadUpdateThread.startThread();
}

void setFirmwareItemVersion (const juce::String& version)
{
    gDownloadUpdateThread.setFirmwareItemVersion (0, version);
}

void declineApplicationItem()
{
    gDownloadUpdateThread.setApplicationItemStatus (DownloadItemDeclined);
}

void declineFirmwareItem()
{
    gDownloadUpdateThread.setFirmwareItemStatus (0, DownloadItemDeclined);
}

int readConnectState()
{
    return 0;
}

juce::int64 readConnectStartTime()
{
    return 0;
}
} // namespace ControllerAccess
