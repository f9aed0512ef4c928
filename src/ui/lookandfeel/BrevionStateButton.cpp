/*
 * Draws a button from a list of pictures picked by an integer state. Clicks and setState change
 * that state and ask for a repaint, and paintButton stretches the picture from getShownImage over
 * the whole button. The size in setBoundsScaled comes from the first picture, whatever the state.
 */
#include "ui/lookandfeel/BrevionStateButton.h"

BrevionStateButton::BrevionStateButton (juce::Image* const* images, int count, bool initialState, const char* name)
    : juce::Button (juce::String (name)), mState (initialState ? 1 : 0)
{
    // A null entry leaves no gap, so the pictures after it move down one state number.
    for (int i = 0; images != nullptr && i < count; ++i)
        if (images[i] != nullptr)
            mImages.add (*images[i]);
}

void BrevionStateButton::setState (int state)
{
    mState = state;
    repaint();
}

void BrevionStateButton::clicked()
{
    // States 0 and 1 go to 2, and 2 goes back to 0.
    setState (mState > 1 ? 0 : 2);
}

juce::Image BrevionStateButton::getShownImage() const
{
    if (mImages.isEmpty())
        return {};
    if (mImages.size() == 1)
        return mImages.getReference (0);
    // A state past the stored pictures shows the last one rather than reading past them.
    return mImages[juce::jlimit (0, mImages.size() - 1, mState)];
}

void BrevionStateButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto image = getShownImage();
    if (image.isValid())
        g.drawImage (image, 0, 0, getWidth(), getHeight(), 0, 0, image.getWidth(), image.getHeight());
}

void BrevionStateButton::setBoundsScaled (float scale, int x, int y)
{
    const auto first = mImages.isEmpty() ? juce::Image() : mImages.getReference (0);
    setBounds (juce::roundToInt ((float) x * scale), juce::roundToInt ((float) y * scale),
               juce::roundToInt ((float) first.getWidth() * scale),
               juce::roundToInt ((float) first.getHeight() * scale));
}
