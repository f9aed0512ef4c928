#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Label that hands its mouse-downs, unchanged, to its parent.
class BrevionLabelNoAction : public juce::Label
{
public:
    using juce::Label::Label;

    void mouseDown (const juce::MouseEvent& e) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrevionLabelNoAction)
};
