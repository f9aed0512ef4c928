#include "app/BrevionRemoteApplication.h"

#include "app/MessageLoopWake.h"
#include "app/PresetAlerts.h"
#include "app/RemoteWindow.h"
#include "base/DebugLog.h"
#include "controller/MainTraitement.h"
#include "dialogs/DialogRunner.h"
#include "dialogs/MigrationWindow.h"

BrevionRemoteApplication::BrevionRemoteApplication() = default;
BrevionRemoteApplication::~BrevionRemoteApplication() = default;

const juce::String BrevionRemoteApplication::getApplicationName()
{
    return "Brevion Remote RX310";
}
const juce::String BrevionRemoteApplication::getApplicationVersion()
{
    return {};
}
// The framework's own check locks machine-wide (one user's copy would stop
// another's): the per-user lock below takes its place.
bool BrevionRemoteApplication::moreThanOneInstanceAllowed()
{
    return true;
}

void BrevionRemoteApplication::initialise (const juce::String& commandLine)
{
    if (! mInstanceLock.acquire())
    {
        // This user's program already runs: this copy ends at once.
        quit();
        return;
    }
    messageloop::start();
    routePresetAlertsThroughRunner();
    MainTraitement::createInstance();
    // Every folder the menus and pages ask for is chosen in the desktop's
    // chooser, which a close ends.
    MainTraitement::getInstance()->setFolderChooser (
        [] (const juce::File& start, juce::File& chosen)
        {
            chosen = dialogs::runner().chooseFile (
                nullptr, { dialogs::FileChoice::Kind::folder, "Select the folder", start, "*", false });
            return chosen != juce::File();
        });
    MainTraitement::getInstance()->start();
    mMainWindow.reset();
    mMainWindow = std::make_unique<RemoteWindow>();
    applyLaunchArgument (commandLine);
}

void BrevionRemoteApplication::shutdown()
{
    endController (backupEndWaitMs);
    mMainWindow.reset();
    mInstanceLock.release();
    messageloop::stop();
}

bool BrevionRemoteApplication::endController (int backupWaitMs)
{
    // Whatever asked the program to end (the window, File > Exit, an
    // interrupt), the device is let go first: a backup left running by a
    // closed migration window sees it and ends within a moment.
    gApplicationQuitting = true;
    MainTraitement::stopLinkThreads();
    if (BackupAndMigrateStep1Window::waitForBackups (backupWaitMs))
    {
        MainTraitement::deleteInstance();
        return true;
    }
    // A backup still inside the controller: the controller stays until the
    // process ends rather than go from under it; its threads and saving end now.
    gDebugLog.logMessage ("A preset backup did not end in time: the controller stays until the end");
    if (auto* controller = MainTraitement::getInstance())
        controller->windDown();
    return false;
}

void BrevionRemoteApplication::anotherInstanceStarted (const juce::String&) {}

void BrevionRemoteApplication::systemRequestedQuit()
{
    if (mMainWindow == nullptr)
        return quit();
    mMainWindow->exitProgram();
}

void BrevionRemoteApplication::applyLaunchArgument (const juce::String& commandLine)
{
    auto* controller = MainTraitement::getInstance();
    if (controller == nullptr)
        return;

    controller->setLaunchMode (0);
    juce::StringArray fields;
    fields.addTokens (commandLine, "#", "");
    if (fields.isEmpty())
        return;

    controller->setLaunchMode (fields[0].getIntValue());
    controller->setSerialNumber (fields[1]);
    controller->setDeviceType (fields[2].getIntValue());
    controller->setLaunchValue (fields[3].getIntValue());
    controller->loadFactoryPresetList (controller->deviceType());
}
