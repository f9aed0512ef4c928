/*
 * Gives a plain component a tooltip that callers can set.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class BrevionMenuComponent : public juce::Component, public juce::SettableTooltipClient
{
public:
    using juce::Component::Component;
};
