#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A plain cover laid over a group of controls to grey them out and catch
// their clicks while shown.
class BrevionHideComponent : public juce::Component
{
public:
    // The editors' covers: a veil of the panels' own dark colour, so what
    // lies under it reads as a dimmed knob and caption rather than as a flat
    // grey block with its edges cutting through the captions.
    static juce::Colour dimmingColour() { return juce::Colour (0xff1b1e23); }
    static constexpr float dimmingOpacity = 0.6f;

    // A negative opacity keeps the colour's own alpha.
    BrevionHideComponent (const juce::Colour& colour, float opacity);

    void paint (juce::Graphics& g) override;

private:
    float mOpacity;
    juce::Colour mColour;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrevionHideComponent)
};
