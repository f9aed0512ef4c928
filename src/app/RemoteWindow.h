#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The one main window. Its content is the main component; closing it ends the program.
class RemoteWindow : public juce::DocumentWindow
{
public:
    RemoteWindow();
    ~RemoteWindow() override;

    void closeButtonPressed() override;

    juce::Component* mMainComponent = nullptr;
};
