#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A plain cover laid over a group of controls to grey them out and catch
// their clicks while shown.
class BrevionHideComponent : public juce::Component
{
public:
    // A negative opacity keeps the colour's own alpha.
    BrevionHideComponent (const juce::Colour& colour, float opacity);

    void paint (juce::Graphics& g) override;

private:
    float mOpacity;
    juce::Colour mColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrevionHideComponent)
};
