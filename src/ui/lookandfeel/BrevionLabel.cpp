/*
 * Builds the editor that juce::Label opens in place; the label takes ownership of the returned
 * pointer, so nothing here deletes it.
 */
#include "ui/lookandfeel/BrevionLabel.h"

#include "ui/lookandfeel/ModalTextEditor.h"

juce::TextEditor* BrevionLabel::createEditorComponent()
{
    auto* textEditor = new ModalTextEditor();
    textEditor->setFont (juce::Font (15.0f, juce::Font::plain));
    // Colours set on the label win; otherwise its look-and-feel's values are copied.
    for (const int id : { (int) juce::TextEditor::backgroundColourId, (int) juce::TextEditor::textColourId,
                          (int) juce::TextEditor::highlightColourId, (int) juce::TextEditor::highlightedTextColourId,
                          (int) juce::TextEditor::outlineColourId, (int) juce::TextEditor::focusedOutlineColourId,
                          (int) juce::TextEditor::shadowColourId, (int) juce::CaretComponent::caretColourId })
        textEditor->setColour (id, findColour (id));
    return textEditor;
}
