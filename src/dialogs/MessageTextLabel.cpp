#include "dialogs/MessageTextLabel.h"

#include "ui/lookandfeel/TextContrast.h"

namespace
{
constexpr float fontStep = 0.5f;
// A text that would otherwise be drawn smaller to fit has its lines closer
// first (roomyLeading, then closeLeading).
constexpr float roomyLeading = MessageTextLabel::roomyLeading;
// A justified line's spaces grow by at most this share of the font height; a
// line that would need more is left as it is rather than full of gaps.
constexpr float mostGrowthPerSpace = 0.25f;

// Places one wrapped line [start, end) of glyphs in width: spread to both
// edges when justified and not the last of its paragraph, else aligned.
void placeLine (juce::GlyphArrangement& glyphs, int start, int end, float width, juce::Justification justification,
                bool lastOfParagraph, float fontHeight)
{
    int last = end - 1;
    while (last > start && glyphs.getGlyph (last).isWhitespace())
        --last;
    const float extra = width - (glyphs.getGlyph (last).getRight() - glyphs.getGlyph (start).getLeft());
    if (extra <= 0.0f)
        return;
    if (justification.testFlags (juce::Justification::horizontallyJustified))
    {
        int gaps = 0;
        for (int i = start; i < last; ++i)
            gaps += glyphs.getGlyph (i).isWhitespace() && ! glyphs.getGlyph (i + 1).isWhitespace() ? 1 : 0;
        if (lastOfParagraph || gaps == 0 || extra / (float) gaps > mostGrowthPerSpace * fontHeight)
            return;
        float shift = 0.0f;
        for (int i = start + 1; i <= last; ++i)
        {
            if (glyphs.getGlyph (i - 1).isWhitespace() && ! glyphs.getGlyph (i).isWhitespace())
                shift += extra / (float) gaps;
            glyphs.moveRangeOfGlyphs (i, 1, shift, 0.0f);
        }
        return;
    }
    const float shift = justification.testFlags (juce::Justification::horizontallyCentred) ? extra * 0.5f
                        : justification.testFlags (juce::Justification::right)             ? extra
                                                                                           : 0.0f;
    glyphs.moveRangeOfGlyphs (start, end - start, shift, 0.0f);
}

// The text wrapped into width, a paragraph for each line feed, its lines a
// little apart; height is from the first line's top to the last one's bottom.
juce::GlyphArrangement arrange (const juce::String& text, const juce::Font& font, float leadingShare, float width,
                                juce::Justification justification, float& height)
{
    juce::GlyphArrangement glyphs;
    // Whole pixels from line to line: the lines of a text sit evenly.
    const float lineStep = std::round (font.getHeight() * (1.0f + leadingShare));
    const float leading = lineStep - font.getHeight();
    float baseline = std::round (font.getAscent());
    int lines = 0;
    for (const auto& paragraph : juce::StringArray::fromLines (text.trimEnd()))
    {
        const int first = glyphs.getNumGlyphs();
        if (paragraph.isNotEmpty())
            glyphs.addJustifiedText (font, paragraph, 0.0f, baseline, width, juce::Justification::left, leading);
        const int end = glyphs.getNumGlyphs();
        int lineStart = first, paragraphLines = first == end ? 1 : 0;
        for (int i = first; i < end; ++i)
        {
            if (i + 1 < end && glyphs.getGlyph (i + 1).getBaselineY() == glyphs.getGlyph (lineStart).getBaselineY())
                continue;
            placeLine (glyphs, lineStart, i + 1, width, justification, i + 1 == end, font.getHeight());
            lineStart = i + 1;
            ++paragraphLines;
        }
        lines += paragraphLines;
        baseline += lineStep * (float) paragraphLines;
    }
    height = lines > 0 ? lineStep * (float) lines - leading : 0.0f;
    return glyphs;
}
} // namespace

MessageTextLabel::MessageTextLabel (const juce::String& name) : juce::Label (name, {})
{
    // The scrolling box underneath takes the wheel and the scroll bar.
    setInterceptsMouseClicks (false, true);
}

float MessageTextLabel::textHeight (const juce::String& text, const juce::Font& font, float width, float leading)
{
    float height = 0.0f;
    arrange (text, font, leading, width, juce::Justification::left, height);
    return height;
}

void MessageTextLabel::refit()
{
    // A font set from outside becomes the one to start from.
    if (getFont() != mAppliedFont)
        mBaseFont = getFont();
    const auto area = getBorderSize().subtractedFrom (getLocalBounds()).toFloat();
    if (area.isEmpty())
        return;

    auto fitted = mBaseFont;
    const auto text = shownText();
    bool fits = false;
    for (;;)
    {
        for (const float leading : { roomyLeading, closeLeading })
        {
            if (! fits && textHeight (text, fitted, area.getWidth(), leading) <= area.getHeight())
            {
                fits = true;
                mLeading = leading;
            }
        }
        if (fits || fitted.getHeight() - fontStep < minimumHeight)
            break;
        fitted = fitted.withHeight (fitted.getHeight() - fontStep);
    }

    mAppliedFont = fits ? fitted : mBaseFont;
    setFont (mAppliedFont);
    if (fits)
    {
        mScroller.reset();
        return;
    }
    if (mScroller == nullptr)
    {
        mScroller = std::make_unique<juce::TextEditor> (getName() + " Text");
        mScroller->setMultiLine (true, true);
        mScroller->setReadOnly (true);
        mScroller->setCaretVisible (false);
        mScroller->setScrollbarsShown (true);
        mScroller->setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
        mScroller->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
        mScroller->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
        mScroller->setColour (juce::TextEditor::shadowColourId, juce::Colours::transparentBlack);
        addAndMakeVisible (*mScroller);
    }
    mScroller->setColour (juce::TextEditor::textColourId, textColour());
    mScroller->setFont (mBaseFont);
    mScroller->setText (text, false);
    mScroller->setBounds (getLocalBounds());
    mScroller->setCaretPosition (0);
}

void MessageTextLabel::resized()
{
    juce::Label::resized();
    refit();
}

void MessageTextLabel::textWasChanged()
{
    juce::Label::textWasChanged();
    refit();
}

void MessageTextLabel::visibilityChanged()
{
    juce::Label::visibilityChanged();
    refit();
}

juce::Colour MessageTextLabel::textColour() const
{
    // The one rule of text colours, as the look-and-feel's labels follow it.
    return textcontrast::textColourFor (*this, findColour (juce::Label::backgroundColourId),
                                        findColour (juce::Label::textColourId));
}

juce::String MessageTextLabel::shownText() const
{
    return getText().removeCharacters ("\t");
}

void MessageTextLabel::paint (juce::Graphics& g)
{
    g.fillAll (findColour (juce::Label::backgroundColourId));
    if (mScroller != nullptr)
        return;
    const auto area = getBorderSize().subtractedFrom (getLocalBounds()).toFloat();
    const auto placing = getJustificationType();
    float height = 0.0f;
    const auto glyphs = arrange (shownText(), getFont(), mLeading, area.getWidth(), placing, height);
    const float room = area.getHeight() - height;
    const float top = std::round (placing.testFlags (juce::Justification::verticallyCentred) ? room * 0.5f
                                  : placing.testFlags (juce::Justification::bottom)          ? room
                                                                                             : 0.0f);
    g.setColour (textColour().withMultipliedAlpha (isEnabled() ? 1.0f : 0.5f));
    glyphs.draw (g, juce::AffineTransform::translation (area.getX(), area.getY() + juce::jmax (0.0f, top)));
}
