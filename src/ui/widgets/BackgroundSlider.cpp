/*
 * Draws a slider from pictures, choosing the frames of the scale and knob strips from the slider's
 * current value. The setters store images and unscaled positions; paint reads the GUI scale
 * afresh, asks the area methods for scaled rectangles and draws back to front. The knob strip also
 * sets the value range, on which both frame choices depend.
 */
#include "ui/widgets/BackgroundSlider.h"

#include "ui/lookandfeel/GuiScale.h"
#include "ui/widgets/FrameStrip.h"

BackgroundSlider::BackgroundSlider (const juce::String& name)
{
    framestrip::preparePictureSlider (*this, name);
}

BackgroundSlider::~BackgroundSlider() = default;

void BackgroundSlider::setBackgroundImage (const juce::Image& image)
{
    mBackgroundImage = image;
}

void BackgroundSlider::setScaleImage (const juce::Image& strip, int numFrames, bool verticalStrip, bool reversed)
{
    mScale.set (strip, numFrames, verticalStrip);
    // getScaleArea sizes the scale from these copies, whereas the knob's size is read from its
    // strip each time.
    mScaleWidth = mScale.width();
    mScaleHeight = mScale.height();
    mScaleReversed = reversed;
}

void BackgroundSlider::setKnobImage (const juce::Image& strip, int numFrames, bool verticalStrip)
{
    mKnob.set (strip, numFrames, verticalStrip);
    // One step per frame: 31 frames give the values 0 to 30. A strip of a single frame leaves the
    // range as it was.
    if (numFrames > 1)
        setRange (0.0, (double) (numFrames - 1), 1.0);
}

void BackgroundSlider::setKnobPosition (int x, int y)
{
    mKnobX = x;
    mKnobY = y;
}

void BackgroundSlider::setScalePosition (int x, int y)
{
    mScaleX = x;
    mScaleY = y;
}

int BackgroundSlider::frameForValue (int numFrames) const
{
    // Counts whole positions, both ends included. For a 31-frame knob the range 0 to 30 gives 31
    // positions, so value 12 yields 31 x 12 / 31 = frame 12.
    const double positions = getMaximum() - getMinimum() + 1.0;
    return juce::roundToInt ((double) numFrames * (getValue() / positions));
}

int BackgroundSlider::getScaleFrame() const
{
    const int f = frameForValue (mScale.numFrames);
    // Reversed, a 31-frame scale over 31 positions shows frame 30 at value 0 and frame 0 at value
    // 30.
    return mScaleReversed ? mScale.numFrames - 1 - f : f;
}

int BackgroundSlider::getKnobFrame() const
{
    return frameForValue (mKnob.numFrames);
}

juce::Rectangle<int> BackgroundSlider::getBackgroundArea (float scale) const
{
    return framestrip::scaled (0, 0, mBackgroundImage.getWidth(), mBackgroundImage.getHeight(), scale);
}

juce::Rectangle<int> BackgroundSlider::getScaleArea (float scale) const
{
    return framestrip::scaled (mScaleX, mScaleY, mScaleWidth, mScaleHeight, scale);
}

juce::Rectangle<int> BackgroundSlider::getKnobArea (float scale) const
{
    return framestrip::scaled (mKnobX, mKnobY, mKnob.width(), mKnob.height(), scale);
}

void BackgroundSlider::paint (juce::Graphics& g)
{
    const float scale = currentGuiScale();

    if (mBackgroundImage.isValid())
        framestrip::draw (g, mBackgroundImage, mBackgroundImage.getBounds(), getBackgroundArea (scale));

    if (mScale.image.isValid())
        framestrip::draw (g, mScale.image, mScale.sourceOf (getScaleFrame()), getScaleArea (scale));

    framestrip::draw (g, mKnob.image, mKnob.sourceOf (getKnobFrame()), getKnobArea (scale));
}
