/*
 * Configures a text editor for display only, with wrapping and a vertical scroll bar, and adds a
 * second editor class that merely passes its name and password character on.
 */
#include "ui/widgets/BrevionTextLabel.h"

BrevionTextLabel::BrevionTextLabel (const juce::String& name) : juce::TextEditor (name, 0)
{
    setReadOnly (true);
    setCaretVisible (false);
    setMultiLine (true, true);
    setScrollbarsShown (true);
    setMouseCursor (juce::MouseCursor::NormalCursor);
    // White with zero alpha, so whatever lies behind the box shows through; the shadow colour does
    // the same for the inner shadow.
    setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00ffffff));
    setColour (juce::TextEditor::shadowColourId, juce::Colour (0x00ffffff));

    // The editor's first child is its viewport; its scroll bar gets a dark thumb.
    if (auto* view = dynamic_cast<juce::Viewport*> (getChildComponent (0)))
    {
        auto& bar = view->getVerticalScrollBar();
        bar.setColour (juce::ScrollBar::thumbColourId, juce::Colour::fromRGB (38, 38, 38));
        bar.setColour (juce::ScrollBar::trackColourId, juce::Colour (0xff808080));
    }
}

BrevionTextLabel::~BrevionTextLabel() = default;

// The empty body keeps the drag from the base class, which would start selecting text.
void BrevionTextLabel::mouseDrag (const juce::MouseEvent&) {}

BrevionTextEditor::BrevionTextEditor (const juce::String& name, juce::juce_wchar passwordChar)
    : juce::TextEditor (name, passwordChar)
{
}

BrevionTextEditor::~BrevionTextEditor() = default;
