#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// In-place text editor: Return moves on, Escape moves on and restores the
// text it had when it was clicked.
class ModalTextEditor : public juce::TextEditor, public juce::TextEditor::Listener
{
public:
    ModalTextEditor();
    ~ModalTextEditor() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;

private:
    juce::String mRememberedText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModalTextEditor)
};
