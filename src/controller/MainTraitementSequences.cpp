// The controller's device sequences: factory reset, preset backup and check,
// firmware file lookup.

#include "base/DeviceWaits.h"
#include "controller/DeviceCheckSequence.h"
#include "controller/FirmwareFiles.h"
#include "controller/MainTraitement.h"
#include "controller/PresetBackup.h"
#include "devicelink/LinkThreads.h"
#include "devicelink/USBThread.h"
#include "devicelink/USBThreadR.h"
#include "model/USBProtocol.h"
#include "presets/CurrentPreset.h"

namespace
{
// The longest a dump request waits between its looks at a lost device or a
// stop request, which no link signal announces.
constexpr int stopCheckSliceMs = 50;
// A short rest before each dump request, so requests never reach the device
// back to back; over a whole backup it costs about a second.
constexpr int presetRequestPauseMs = 10;
constexpr int backupPresetCount = 100;

enum AsyncTask
{
    taskNone = 0,
    taskBackupAllPresets = 1,
    taskVerifyBackup = 2
};

// Minimum firmware per family: a device above it needs no update.
constexpr int rxMinimumMajor = 3, rxMinimumMinor = 3;
constexpr int lumoMinimumMajor = 3, lumoMinimumMinor = 13;

enum FirmwareLookup
{
    firmwareNoFamily = 0,
    firmwareFileNewer = 1,
    firmwareNoFile = 2,
    firmwareDeviceRecent = 3
};

// The link as the backup sees it: requests through the send thread, the
// answer from the receive thread's dump.
class LinkBackupDevice : public presetbackup::Device
{
public:
    explicit LinkBackupDevice (MainTraitement& controller) : mController (controller) {}

    bool fetchPreset (int slot) override
    {
        auto* out = linkthreads::currentSendThread();
        if (out == nullptr || linkthreads::currentReceiveThread() == nullptr)
        {
            lostDevice = true;
            return false;
        }
        juce::Thread::sleep (presetRequestPauseMs);
        MainTraitement::clearPresetReceived();
        out->queueMessage ({ MsgRequestPreset, (uint8_t) slot });
        const auto deadline = juce::Time::currentTimeMillis() + devicewaits::requestAnsweredMs;
        for (;;)
        {
            // Taken before the look, so a dump that lands after it wakes the wait.
            const int generation = linkthreads::linkStateGeneration();
            if (MainTraitement::isPresetReceived())
                return true;
            // A run on a worker thread also ends when that thread is asked to stop.
            if (mController.deviceLost())
            {
                lostDevice = true;
                return false;
            }
            const auto left = deadline - juce::Time::currentTimeMillis();
            if (left < 0 || gApplicationQuitting || juce::Thread::currentThreadShouldExit())
                return false;
            linkthreads::waitForLinkStateChange (generation, (int) juce::jmin<juce::int64> (stopCheckSliceMs, left));
        }
    }

    juce::String presetName (int slot) override { return mController.getPresetName (slot); }

    bool saveLastDump (const juce::File& file) override
    {
        mController.setArcadePreset (false);
        return saveLumoPresetFile (file, true);
    }

    void lastDumpValues (int* values) override
    {
        if (auto* in = linkthreads::currentReceiveThread())
            for (int v = 0; v < usb::lumoValuesPerPreset; ++v)
                values[v] = in->mReceivedValues[(size_t) v];
    }

    // The run ended because the device went away. The controller's own mark
    // is brief (the link re-arms at once), so the run keeps what it saw.
    bool lostDevice = false;

private:
    MainTraitement& mController;
};
} // namespace

// --- Factory reset ------------------------------------------------------------

void MainTraitement::setCheckCabinet (bool start)
{
    mCheckSequence->setCheckCabinet (start);
}

int MainTraitement::getCheckState() const
{
    return mCheckSequence->getCheckState();
}

double MainTraitement::getCheckProgress() const
{
    return mCheckSequence->getCheckProgress();
}

bool MainTraitement::isCheckRunning() const
{
    return mCheckSequence->isRunning();
}

juce::String MainTraitement::getCheckFailure() const
{
    return mCheckSequence->getFailure();
}

void MainTraitement::actionListenerCallback (const juce::String& message)
{
    mCheckSequence->handleMessage (message);
}

// --- Preset backup ----------------------------------------------------------

void MainTraitement::requestAsyncTask (int task)
{
    mAsyncTask = task;
    triggerAsyncUpdate();
}

void MainTraitement::handleAsyncUpdate()
{
    switch (mAsyncTask.exchange (taskNone))
    {
    case taskVerifyBackup: verifyPresetBackup (backupPresetCount, 0); break;
    case taskBackupAllPresets: backupAllPresets(); break;
    default: break;
    }
}

juce::File MainTraitement::getPresetBackupFolder() const
{
    const auto root = mFolders.kestrune.getChildFile ("Presets").getChildFile ("Backup");
    const auto folder = presetbackup::backupFolderFor (root, mSerialNumber.get(), juce::Time::getCurrentTime());
    if (! folder.isDirectory())
        folder.createDirectory();
    return folder;
}

bool MainTraitement::backupAllPresets()
{
    LinkBackupDevice device (*this);
    const bool ok =
        presetbackup::backupPresets (device, getPresetBackupFolder(), backupPresetCount, mFactoryPresetIndex);
    mLastBackupSucceeded = ok;
    mLastBackupLostDevice = ! ok && device.lostDevice;
    return ok;
}

bool MainTraitement::verifyPresetBackup (int count, int first)
{
    if (count <= 0)
        return true;
    LinkBackupDevice device (*this);
    return presetbackup::verifyPresets (device, getPresetBackupFolder(), count, first, mFactoryPresetIndex);
}

// --- Firmware lookup ----------------------------------------------------------

int MainTraitement::findFirmwareFile()
{
    mFirmwareFileMajor = 0;
    mFirmwareFileMinor = 0;
    const int type = mDeviceType;
    const int major = mFirmwareVersionMajor, minor = mFirmwareVersionMinor;
    int minimumMajor = 0, minimumMinor = 0;
    if (isRXFamily (type))
        minimumMajor = rxMinimumMajor, minimumMinor = rxMinimumMinor;
    else if (isLumoFamily (type))
        minimumMajor = lumoMinimumMajor, minimumMinor = lumoMinimumMinor;
    else
        return firmwareNoFamily;
    if (FirmwareFiles::isNewer (major, minor, minimumMajor, minimumMinor))
        return firmwareDeviceRecent;

    const auto newest = FirmwareFiles::findNewest (mBinariesFolder, type);
    if (newest.found)
    {
        mFirmwareFileMajor = newest.major;
        mFirmwareFileMinor = newest.minor;
    }
    return newest.found && FirmwareFiles::isNewer (newest.major, newest.minor, minimumMajor, minimumMinor)
               ? firmwareFileNewer
               : firmwareNoFile;
}
