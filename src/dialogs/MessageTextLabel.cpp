#include "dialogs/MessageTextLabel.h"

namespace
{
constexpr float fontStep = 0.5f;
}

MessageTextLabel::MessageTextLabel (const juce::String& name) : juce::Label (name, {})
{
    // The scrolling box underneath takes the wheel and the scroll bar.
    setInterceptsMouseClicks (false, true);
}

float MessageTextLabel::textHeight (const juce::String& text, const juce::Font& font, float width)
{
    juce::GlyphArrangement layout;
    layout.addJustifiedText (font, text, 0.0f, 0.0f, width, juce::Justification::left);
    // From the first line's top (its baseline is at 0) to the last line's bottom.
    return layout.getNumGlyphs() > 0 ? layout.getBoundingBox (0, -1, true).getHeight() : 0.0f;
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
    while (textHeight (text, fitted, area.getWidth()) > area.getHeight()
           && fitted.getHeight() - fontStep >= minimumHeight)
        fitted = fitted.withHeight (fitted.getHeight() - fontStep);
    const bool fits = textHeight (text, fitted, area.getWidth()) <= area.getHeight();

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
    mScroller->setColour (juce::TextEditor::textColourId, findColour (juce::Label::textColourId));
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

juce::String MessageTextLabel::shownText() const
{
    return getText().removeCharacters ("\t");
}

void MessageTextLabel::paint (juce::Graphics& g)
{
    g.fillAll (findColour (juce::Label::backgroundColourId));
    if (mScroller != nullptr)
        return;
    const auto shown = getFont();
    const auto area = getBorderSize().subtractedFrom (getLocalBounds());
    g.setColour (findColour (juce::Label::textColourId).withMultipliedAlpha (isEnabled() ? 1.0f : 0.5f));
    g.setFont (shown);
    g.drawFittedText (shownText(), area, getJustificationType(),
                      juce::jmax (1, (int) ((float) area.getHeight() / shown.getHeight())),
                      getMinimumHorizontalScale());
}
