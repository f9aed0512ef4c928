#include "ui/widgets/BackgroundSlider.h"

#include "ui/lookandfeel/GuiScale.h"
#include "ui/widgets/FrameStrip.h"

BackgroundSlider::BackgroundSlider (const juce::String& name)
    : juce::Slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox)
{
    setName (name);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
}

BackgroundSlider::~BackgroundSlider() = default;

void BackgroundSlider::setBackgroundImage (const juce::Image& image)
{
    mBackgroundImage = image;
}

void BackgroundSlider::setScaleImage (const juce::Image& strip, int numFrames, bool verticalStrip, bool reversed)
{
    mScaleImage = strip;
    mScaleVertical = verticalStrip;
    mScaleNumFrames = numFrames;
    const auto size = framestrip::frameSize (strip, numFrames, verticalStrip);
    mScaleWidth = size.getWidth();
    mScaleHeight = size.getHeight();
    mScaleReversed = reversed;
}

void BackgroundSlider::setKnobImage (const juce::Image& strip, int numFrames, bool verticalStrip)
{
    mKnobImage = strip;
    mKnobVertical = verticalStrip;
    mKnobNumFrames = numFrames;
    const auto size = framestrip::frameSize (strip, numFrames, verticalStrip);
    mKnobWidth = size.getWidth();
    mKnobHeight = size.getHeight();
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
    const double positions = getMaximum() - getMinimum() + 1.0;
    return juce::roundToInt ((double) numFrames * (getValue() / positions));
}

int BackgroundSlider::getScaleFrame() const
{
    const int f = frameForValue (mScaleNumFrames);
    return mScaleReversed ? mScaleNumFrames - 1 - f : f;
}

int BackgroundSlider::getKnobFrame() const
{
    return frameForValue (mKnobNumFrames);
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
    return framestrip::scaled (mKnobX, mKnobY, mKnobWidth, mKnobHeight, scale);
}

void BackgroundSlider::paint (juce::Graphics& g)
{
    const float scale = currentGuiScale();

    if (mBackgroundImage.isValid())
        framestrip::draw (g, mBackgroundImage, mBackgroundImage.getBounds(), getBackgroundArea (scale));

    if (mScaleImage.isValid())
    {
        const auto size = juce::Rectangle<int> (mScaleWidth, mScaleHeight);
        framestrip::draw (g, mScaleImage, framestrip::frame (size, getScaleFrame(), mScaleNumFrames, mScaleVertical),
                          getScaleArea (scale));
    }

    const auto knobSize = juce::Rectangle<int> (mKnobWidth, mKnobHeight);
    framestrip::draw (g, mKnobImage, framestrip::frame (knobSize, getKnobFrame(), mKnobNumFrames, mKnobVertical),
                      getKnobArea (scale));
}
