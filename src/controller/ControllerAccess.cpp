/*
 * Passes the main window's reads and requests on to whoever owns the state: the controller, the
 * current link threads, or the update and account threads reached through onlineThreads(). Apart
 * from the order of steps in selectDevice and a few guards for quitting or for an absent
 * controller or thread, it adds no logic and keeps no state. Requests such as queueEnterUpdateMode
 * return before the work is done, so their outcome has to be read separately.
 */
#include "controller/ControllerAccess.h"

#include "controller/MainTraitement.h"
#include "devicelink/LinkThreads.h"
#include "devicelink/USBList.h"
#include "devicelink/USBThread.h"
#include "devicelink/USBThreadR.h"
#include "model/USBProtocol.h"
#include "online/account/ConnectThread.h"
#include "online/account/UserStore.h"
#include "online/OnlineThreads.h"

// Thin calls into the controller, the link threads and the online threads.
namespace ControllerAccess
{
juce::Array<ShellDevice> readDeviceList()
{
    juce::Array<ShellDevice> devices;
    // Without a controller the list stays empty, which the caller cannot tell from no device being
    // connected.
    if (auto* controller = MainTraitement::getInstance())
        for (const auto& info : controller->devices())
            devices.add ({ info.type, info.serial, info.name, info.extraId, controller->identifiedType (info.serial) });
    return devices;
}

bool refreshDeviceList()
{
    // The pass itself, not the thread: USBList::run serialises passes on its
    // scan lock and swaps the merged list in whole.
    auto* enumeration = MainTraitement::getUSBList();
    if (enumeration == nullptr || gApplicationQuitting)
        return false;
    enumeration->run();
    // True means that a pass was run, not that it found a device; the result is read with
    // readDeviceList.
    return true;
}

void selectDevice (MainTraitement& controller, const ShellDevice& device)
{
    // First: no link opens the new selection before the rearm does.
    controller.setDeviceLost (true);
    // The previous unit's data is reset before the new serial, type and name are stored, so the
    // reset is not done under the new unit's identity.
    controller.resetDeviceData();
    controller.setSerialNumber (device.serial);
    controller.setDeviceType (device.type);
    controller.setDeviceName (device.name);
    controller.setDeviceInfoText (device.infoText);
}

juce::int64 readFirstReportTime()
{
    // Read only: the tick never creates a link thread.
    if (auto* receiver = linkthreads::currentReceiveThread())
        return receiver->mFirstReportTime;
    return 0;
}

void queueEnterUpdateMode()
{
    if (gApplicationQuitting)
        return;
    // With no send thread the request is dropped and the caller is not told.
    if (auto* sender = linkthreads::getSendThread (false))
        sender->queueMessage ({ MsgEnterUpdateMode });
}

int findFirmwareFile (MainTraitement& controller)
{
    return controller.findFirmwareFile();
}

int getCabinetMemoryState (MainTraitement& controller)
{
    return controller.getCabinetMemoryState();
}

int checkFactoryCabinets (MainTraitement& controller)
{
    return controller.checkFactoryCabinets();
}

// Both numbers are ints with the count first, so the compiler accepts them swapped.
bool verifyPresetBackup (MainTraitement& controller, int count, int first)
{
    return controller.verifyPresetBackup (count, first);
}

int readCheckState (MainTraitement& controller)
{
    return controller.getCheckState();
}

bool chooseFolder (MainTraitement& controller, int which)
{
    return controller.chooseFolder (which);
}

void logOut (MainTraitement& controller)
{
    controller.logOut();
}

bool hasCurrentUser()
{
    return UserStore::getInstance()->hasCurrentUser();
}

bool isUpdateThreadRunning()
{
    return onlineThreads().downloadUpdate.isThreadRunning();
}

int readApplicationItemStatus()
{
    return onlineThreads().downloadUpdate.getApplicationItem().status;
}

int readFirmwareItemStatus()
{
    // Item 0 is the one firmware offer handled here; setFirmwareItemVersion and
    // declineFirmwareItem address the same item.
    return onlineThreads().downloadUpdate.getFirmwareItem (0).status;
}

void requestApplicationUpdateCheck()
{
    onlineThreads().downloadUpdate.requestApplicationUpdateCheck();
}

void requestFirmwareUpdateCheck()
{
    onlineThreads().downloadUpdate.requestFirmwareUpdateCheck();
}

void startUpdateThread()
{
    // No new run is started once the application is quitting, so shutdown does not meet a thread
    // begun after it.
    if (! gApplicationQuitting)
        onlineThreads().downloadUpdate.startThread();
}

void setFirmwareItemVersion (const juce::String& version)
{
    onlineThreads().downloadUpdate.setFirmwareItemVersion (0, version);
}

void declineApplicationItem()
{
    onlineThreads().downloadUpdate.setApplicationItemStatus (DownloadItemDeclined);
}

void declineFirmwareItem()
{
    onlineThreads().downloadUpdate.setFirmwareItemStatus (0, DownloadItemDeclined);
}

int readConnectState()
{
    return onlineThreads().connect.mRunState.load();
}

// Loaded apart from the state in readConnectState, so the two values may come from different
// moments if the check starts in between.
juce::int64 readConnectStartTime()
{
    return onlineThreads().connect.mStartTime.load();
}
} // namespace ControllerAccess
