/*
 * Listens to its own Return and Escape keys and keeps the text from the last mouse press for
 * Escape to restore.
 */
#include "ui/lookandfeel/ModalTextEditor.h"

ModalTextEditor::ModalTextEditor() : juce::TextEditor ("ModalTextEditor", 0)
{
    addListener (this);
}

ModalTextEditor::~ModalTextEditor()
{
    removeListener (this);
}

void ModalTextEditor::mouseDown (const juce::MouseEvent& e)
{
    juce::TextEditor::mouseDown (e);
    mRememberedText = getText();
    grabKeyboardFocus();
}

void ModalTextEditor::textEditorReturnKeyPressed (juce::TextEditor&)
{
    moveKeyboardFocusToSibling (true);
}

void ModalTextEditor::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    moveKeyboardFocusToSibling (true);
    // The true argument sends a change message, so listeners hear of the restored text too.
    setText (mRememberedText, true);
}
