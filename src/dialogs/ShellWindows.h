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
std::unique_ptr<KestruneMessageWindow> makeAboutWindow (int year);
std::unique_ptr<KestruneMessageWindow> makeHotkeysWindow (int deviceType);
juce::String hotkeysText (int deviceType);
} // namespace shellwindows

// The running factory reset. Its Cancel gives 0; the main window's tick ends
// it with 1 when the device is done. When the device leaves, the window says
// so and its button becomes "Close" (result 0).
class FactoryResetProgressWindow : public KestruneMessageWindow, private juce::Timer
{
public:
    // deviceGone is polled every 100 ms on the message thread; progress, when
    // set, gives the bar's value.
    FactoryResetProgressWindow (std::function<bool()> deviceGone, std::function<double()> progress);
    ~FactoryResetProgressWindow() override;

    bool hasLostDevice() const { return mDeviceLost; }
    static constexpr const char* lostDeviceText =
        "The device was disconnected. The factory reset did not finish: connect the device and run it again.";

private:
    void timerCallback() override;
    std::function<bool()> mDeviceGone;
    std::function<double()> mReadProgress;
    double mProgress = 0.0;
    bool mDeviceLost = false;
};
