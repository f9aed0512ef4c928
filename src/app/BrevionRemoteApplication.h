#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/SingleInstanceLock.h"

class RemoteWindow;

class BrevionRemoteApplication : public juce::JUCEApplication
{
public:
    BrevionRemoteApplication();
    ~BrevionRemoteApplication() override;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override;
    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void anotherInstanceStarted (const juce::String& commandLine) override;
    // The desktop's quit ends the program as File > Exit does, question included.
    void systemRequestedQuit() override;

    // Applies the launch argument "mode#serial#type#value" to the controller.
    static void applyLaunchArgument (const juce::String& commandLine);

    RemoteWindow* getMainWindow() const { return mMainWindow.get(); }

    // The longest the end waits for a backup left running by a closed window.
    static constexpr int backupEndWaitMs = 6000;
    // The program's end of the controller: the link let go, a running backup
    // waited for (bounded), then the controller deleted. False when a backup
    // still ran: the controller then only winds down and stays.
    static bool endController (int backupWaitMs);

private:
    std::unique_ptr<RemoteWindow> mMainWindow;
    SingleInstanceLock mInstanceLock;
};
