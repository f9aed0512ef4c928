#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Label whose in-place editor is a ModalTextEditor in the label's colours.
class BrevionLabel : public juce::Label
{
public:
    using juce::Label::Label;

protected:
    juce::TextEditor* createEditorComponent() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrevionLabel)
};
