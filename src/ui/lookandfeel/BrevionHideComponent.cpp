/*
 * Fills the component with one colour; setOpacity replaces that colour's alpha, so it must come
 * after setColour.
 */
#include "ui/lookandfeel/BrevionHideComponent.h"

BrevionHideComponent::BrevionHideComponent (const juce::Colour& colour, float opacity)
    : mOpacity (opacity), mColour (colour)
{
}

void BrevionHideComponent::paint (juce::Graphics& g)
{
    g.setColour (mColour);
    if (mOpacity >= 0.0f)
        g.setOpacity (mOpacity);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 0.5f);
}
