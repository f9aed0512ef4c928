#pragma once

#include "dialogs/KestruneMessageWindow.h"

#include <functional>

// The main window's numbered information windows (connection error, the
// factory reset's introduction, progress and success, About, Hotkeys).
namespace shellwindows
{
enum WindowNumber
{
    noConnection = 6,
    connectionError = 7,
    resetIntroduction = 17,
    resetConfirmation = 18,
    resetProgress = 19,
    resetSucceeded = 20,
    about = 21,
    hotkeys = 22,
    resetCancelled = 23
};

std::unique_ptr<KestruneMessageWindow> makeConnectionErrorWindow();
std::unique_ptr<KestruneMessageWindow> makeResetIntroductionWindow (const juce::String& deviceTitle);
std::unique_ptr<KestruneMessageWindow> makeResetSucceededWindow();
// What the device holds after the user cancelled a running reset.
std::unique_ptr<KestruneMessageWindow> makeResetCancelledWindow (const juce::String& report);
// Lays out the report of a reset that ended early in the message window.
void placeReport (KestruneMessageWindow& window, const juce::String& report);
std::unique_ptr<KestruneMessageWindow> makeAboutWindow (int year);
std::unique_ptr<KestruneMessageWindow> makeHotkeysWindow (int deviceType);
juce::String hotkeysText (int deviceType);
} // namespace shellwindows

// The running factory reset. Its Cancel gives 0; the main window's tick ends
// it with 1 when the device is done. When the device leaves, or the run stops
// on the way, the window says so and its button becomes "Close" (result 0);
// a Cancel pressed after that happened and before the window's next look
// shows it too, rather than close on it unsaid.
class FactoryResetProgressWindow : public KestruneMessageWindow, private juce::Timer
{
public:
    // deviceGone and stopReport are polled every 100 ms on the message thread;
    // progress, when set, gives the bar's value; stopReport, when set, gives
    // what the device holds after a run that stopped on the way (empty: none).
    FactoryResetProgressWindow (std::function<bool()> deviceGone, std::function<double()> progress,
                                std::function<juce::String()> stopReport = {});
    ~FactoryResetProgressWindow() override;

    bool hasLostDevice() const { return mDeviceLost; }
    bool hasStopped() const { return mStopped; }
    // The phase the run is in, from the main window's tick. Once the window
    // says how the run ended it keeps that: a tick may have looked at the run
    // before its end (across a question it asked meanwhile).
    void showPhase (const juce::String& text);
    static constexpr const char* lostDeviceText =
        "The device was disconnected. The factory reset did not finish: connect the device and run it again.";
    static constexpr const char* stoppedTitle = "Factory Reset Stopped";
    // A run that ended before it changed anything.
    static constexpr const char* notStartedTitle = "Factory Reset Did Not Start";

    void buttonClicked (juce::Button* button) override;

private:
    void timerCallback() override;
    // Shows the run's end once there is one; true when the window says it now.
    bool lookAtTheRun();
    // The run is over: the bar and the wait go, "Close" ends the window.
    void showEnded (const juce::String& title, const juce::String& message);
    std::function<bool()> mDeviceGone;
    std::function<double()> mReadProgress;
    std::function<juce::String()> mStopReport;
    double mProgress = 0.0;
    bool mDeviceLost = false, mStopped = false;
};
