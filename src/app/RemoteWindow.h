#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/MessageLoopWake.h"
#include "app/ShellDialogs.h"

#include <functional>
#include <memory>

class MainComponent;

// The one main window. Its content is the main component, which is also its
// menu bar model; closing it ends the program.
class RemoteWindow : public juce::DocumentWindow, private juce::Timer
{
public:
    // quit ends the program (tests give their own).
    explicit RemoteWindow (std::unique_ptr<ShellDialogs> dialogs = createProgramDialogs(),
                           std::function<void()> quit = &messageloop::quitProgram);
    ~RemoteWindow() override;

    // The close button and the window manager's close request: asks first
    // while a write into the device runs (MainComponent::askToClose).
    void closeButtonPressed() override;
    // File > Exit and the desktop's quit: the same question, then the program
    // quits with the main component left in the window, for after the controller.
    void exitProgram();
    // The close road up to quitting: menu bar gone, quit flag set, main
    // component and its page deleted.
    void closeMainComponent();
    // Closes as the close button does, then calls afterClose. While a nested
    // loop runs (a blocking dialog, a page's question) the loops are ended
    // first and the main component is deleted only after they have returned:
    // deleting it under a running loop would return into freed memory. A
    // loop still running after closeWaitMs (one nobody can end) does not hold
    // the close: afterClose runs then, the main component stays for the
    // window's own deletion, after the loops have unwound.
    void closeWhenLoopsEnd (std::function<void()> afterClose);

    static constexpr int closeWaitMs = 2000;

    MainComponent* mMainComponent = nullptr;

private:
    void resized() override;
    void focusGained (FocusChangeType cause) override;
    void timerCallback() override;
    void finishClose();

    std::function<void()> mQuit, mAfterClose;
    juce::uint32 mCloseAskedAt = 0;
    // Checks made since the close was asked: a message thread held up
    // elsewhere (a long first paint on a busy machine) checks seldom, and
    // that time does not count as a loop that cannot end.
    int mCloseChecks = 0;
    static constexpr int closeCheckMs = 10;
};
