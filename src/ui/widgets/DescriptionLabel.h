#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A label for a few lines of description: its text wrapped to the label's
// width, the lines at the least line pitch apart and as many whole lines as
// the label holds. A text with more lines ends the last one shown with an
// ellipsis, so a cut is never silent.
class DescriptionLabel : public juce::Label
{
public:
    // No border above or below: the lines keep their own room for their glyphs.
    explicit DescriptionLabel (const juce::String& name = {}, const juce::String& text = {});

    // The lines drawn: the text wrapped at word ends (a word wider than the
    // width at its characters), trailing empty lines left out, and no more
    // than fit, the last then ending with an ellipsis.
    juce::StringArray shownLines() const;

    void paint (juce::Graphics& g) override;

    static juce::StringArray wrap (const juce::String& text, const juce::Font& font, float width);
    // Lines as `lines`, kept to `count` at most: when some are left out, the
    // last kept one loses words (or a lone word letters) until it and the
    // ellipsis fit the width.
    static juce::StringArray keepLines (const juce::StringArray& lines, int count, const juce::Font& font, float width);
    // How many whole lines of the font an area of this height holds.
    static int linesThatFit (const juce::Font& font, float height);

private:
    juce::Rectangle<float> textArea() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DescriptionLabel)
};
