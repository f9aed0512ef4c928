#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MainComponent;

// The one main window. Its content is the main component, which is also its
// menu bar model; closing it ends the program.
class RemoteWindow : public juce::DocumentWindow
{
public:
    RemoteWindow();
    ~RemoteWindow() override;

    void closeButtonPressed() override;
    // The close road up to quitting: menu bar gone, quit flag set, main
    // component and its page deleted.
    void closeMainComponent();

    MainComponent* mMainComponent = nullptr;
};
