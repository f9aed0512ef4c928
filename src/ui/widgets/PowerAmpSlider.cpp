#include "ui/widgets/PowerAmpSlider.h"

#include "ui/lookandfeel/GuiScale.h"
#include "ui/widgets/FrameStrip.h"

PowerAmpSlider::PowerAmpSlider (const juce::String& name)
    : juce::Slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox)
{
    setName (name);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
}

PowerAmpSlider::~PowerAmpSlider() = default;

void PowerAmpSlider::setKnobImage (const juce::Image& strip, int numPositions, int x, int y)
{
    mKnobImage = strip;
    mNumPositions = numPositions;
    const auto size = framestrip::frameSize (strip, numPositions, true);
    mKnobWidth = size.getWidth();
    mKnobHeight = size.getHeight();
    if (numPositions > 1)
        setRange (0.0, (double) (numPositions - 1), 1.0);
    mKnobX = x;
    mKnobY = y;
}

void PowerAmpSlider::setIndicatorImage (const juce::Image& strip, int numFrames, int x, int y)
{
    mIndicatorImage = strip;
    mIndicatorFrames = numFrames;
    const auto size = framestrip::frameSize (strip, numFrames, true);
    mIndicatorWidth = size.getWidth();
    mIndicatorHeight = size.getHeight();
    mIndicatorX = x;
    mIndicatorY = y;
}

void PowerAmpSlider::setLevelImages (int count, const juce::Image* strips, int numFrames, int x, int y)
{
    mNumLevelImages = juce::jmax (0, count);
    mLevelImages.assign (strips, strips + mNumLevelImages);
    mLevelFrames = numFrames;
    const auto size = mLevelImages.empty() ? juce::Rectangle<int>()
                                           : framestrip::frameSize (mLevelImages.front(), numFrames, true);
    mLevelWidth = size.getWidth();
    mLevelHeight = size.getHeight();
    mLevelX = x;
    mLevelY = y;
}

void PowerAmpSlider::setBackgroundImage (const juce::Image& image, int x, int y)
{
    mBackgroundImage = image;
    mBackgroundX = x;
    mBackgroundY = y;
}

void PowerAmpSlider::setActiveImage (const juce::Image& image, int x, int y)
{
    mActiveImage = image;
    mActiveX = x;
    mActiveY = y;
}

void PowerAmpSlider::setLevel (float level)
{
    if (getValue() <= 0.0)
    {
        mLevelIndex = -1;
        return;
    }
    int index = -1;
    if (level != 0.0f)
        // Levels past the strongest strip keep the strongest.
        index = juce::jlimit (-1, mNumLevelImages - 1,
                              juce::roundToInt ((float) (mNumLevelImages - 1) * level));
    if (index != mLevelIndex)
    {
        mLevelIndex = index;
        repaint();
    }
}

int PowerAmpSlider::getKnobFrame() const
{
    return juce::roundToInt (getValue());
}

int PowerAmpSlider::getIndicatorFrame() const
{
    if (mNumPositions <= 0)
        return 0;
    return juce::roundToInt ((double) mIndicatorFrames * getValue() / (double) mNumPositions);
}

juce::Rectangle<int> PowerAmpSlider::getIndicatorArea (float scale) const
{
    return framestrip::scaled (mIndicatorX, mIndicatorY, mIndicatorWidth, mIndicatorHeight, scale);
}

void PowerAmpSlider::paint (juce::Graphics& g)
{
    const float s = currentGuiScale();
    const auto whole = [&] (const juce::Image& image, int x, int y) {
        framestrip::draw (g, image, image.getBounds(),
                          framestrip::scaled (x, y, image.getWidth(), image.getHeight(), s));
    };

    whole (mBackgroundImage, mBackgroundX, mBackgroundY);
    framestrip::draw (g, mKnobImage,
                      framestrip::frame ({ mKnobWidth, mKnobHeight }, getKnobFrame(), mNumPositions, true),
                      framestrip::scaled (mKnobX, mKnobY, mKnobWidth, mKnobHeight, s));

    if (getValue() > 0.0)
        whole (mActiveImage, mActiveX, mActiveY);

    const int indicatorFrame = getIndicatorFrame();
    if (indicatorFrame > 0 && juce::isPositiveAndBelow (mLevelIndex, (int) mLevelImages.size()))
        framestrip::draw (g, mLevelImages[(size_t) mLevelIndex],
                          framestrip::frame ({ mLevelWidth, mLevelHeight }, indicatorFrame - 1, mLevelFrames, true),
                          framestrip::scaled (mLevelX, mLevelY, mLevelWidth, mLevelHeight, s));

    framestrip::draw (g, mIndicatorImage,
                      framestrip::frame ({ mIndicatorWidth, mIndicatorHeight }, indicatorFrame, mIndicatorFrames, true),
                      getIndicatorArea (s));
}
