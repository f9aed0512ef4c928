#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Stand-in content of the main window until the main component exists.
class WaitingComponent : public juce::Component
{
public:
    WaitingComponent();
    void paint (juce::Graphics& g) override;
};
