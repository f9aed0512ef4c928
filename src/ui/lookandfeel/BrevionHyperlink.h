#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class BrevionHyperlink : public juce::HyperlinkButton
{
public:
    using juce::HyperlinkButton::HyperlinkButton;
};
