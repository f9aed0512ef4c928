/*
 * Paints a fixed 800 by 450 dark panel with one line of text centred over its whole area.
 */
#include "app/WaitingComponent.h"

WaitingComponent::WaitingComponent()
{
    setSize (800, 450);
}

void WaitingComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1e1f22));
    g.setColour (juce::Colours::white.withAlpha (0.85f));
    g.setFont (juce::Font (22.0f));
    g.drawText ("Waiting for connection...", getLocalBounds(), juce::Justification::centred);
}
