#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The message of a dialog window: wrapped at words, never squeezed, with
// room between lines; a justified line is spread only while its gaps stay
// small. A text too long for its box is drawn smaller (down to
// minimumHeight); one that still does not fit scrolls in a read-only text
// box over the same area, so nothing is cut off. Tab
// characters in the texts were alignment for another platform's typeface,
// where they took no room: they are not drawn.
class MessageTextLabel : public juce::Label
{
public:
    static constexpr float minimumHeight = 12.0f;
    // The least room between lines, as a share of the font height.
    static constexpr float closeLeading = 0.12f;
    // The room a text that fits gets: descenders stay clear of the capitals below.
    static constexpr float roomyLeading = 0.25f;

    explicit MessageTextLabel (const juce::String& name);

    // True when the text scrolls rather than fits.
    bool isScrolling() const { return mScroller != nullptr; }
    juce::TextEditor* getScroller() const { return mScroller.get(); }
    // The height of text laid out in width with font, as this label draws it
    // with that room between lines.
    static float textHeight (const juce::String& text, const juce::Font& font, float width,
                             float leading = closeLeading);

    void refit();
    // The text as drawn, and its colour.
    juce::String shownText() const;
    juce::Colour textColour() const;

protected:
    void resized() override;
    void textWasChanged() override;
    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;

private:
    juce::Font mBaseFont, mAppliedFont;
    float mLeading = closeLeading;
    std::unique_ptr<juce::TextEditor> mScroller;
};
