#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A read-only, scrollable, word-wrapped text box with a transparent
// background, for description texts.
class BrevionTextLabel : public juce::TextEditor
{
public:
    explicit BrevionTextLabel (const juce::String& name);
    ~BrevionTextLabel() override;

    // Dragging neither selects text nor moves anything.
    void mouseDrag (const juce::MouseEvent&) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrevionTextLabel)
};

// A plain text field with a name and a password character.
class BrevionTextEditor : public juce::TextEditor
{
public:
    BrevionTextEditor (const juce::String& name, juce::juce_wchar passwordCharacter);
    ~BrevionTextEditor() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrevionTextEditor)
};
