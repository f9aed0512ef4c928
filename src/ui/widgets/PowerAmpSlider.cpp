/*
 * Paints one slider from several pictures that follow its value: the knob's frame is the value
 * itself, the indicator's frame is the value scaled to its own strip. The owner passes in pictures
 * and offsets first, then calls setLevel as the level changes; that picks a halo strip, and paint
 * picks the frame within it. Offsets are unscaled, since paint applies the current GUI scale.
 */
#include "ui/widgets/PowerAmpSlider.h"

#include "ui/lookandfeel/GuiScale.h"
#include "ui/widgets/FrameStrip.h"

PowerAmpSlider::PowerAmpSlider (const juce::String& name)
{
    framestrip::preparePictureSlider (*this, name);
}

PowerAmpSlider::~PowerAmpSlider() = default;

void PowerAmpSlider::setKnobImage (const juce::Image& strip, int numPositions, int x, int y)
{
    mKnob.set (strip, numPositions, true);
    // Ten positions give the values 0 to 9 in steps of 1, so the value can serve as the frame
    // number.
    if (numPositions > 1)
        setRange (0.0, (double) (numPositions - 1), 1.0);
    mKnobX = x;
    mKnobY = y;
}

void PowerAmpSlider::setIndicatorImage (const juce::Image& strip, int numFrames, int x, int y)
{
    mIndicator.set (strip, numFrames, true);
    mIndicatorX = x;
    mIndicatorY = y;
}

void PowerAmpSlider::setLevelImages (int count, const juce::Image* strips, int numFrames, int x, int y)
{
    mNumLevelImages = juce::jmax (0, count);
    // Drops the earlier strips; the array passed in must hold at least count images.
    mLevelImages.assign ((size_t) mNumLevelImages, {});
    for (int i = 0; i < mNumLevelImages; ++i)
        mLevelImages[(size_t) i].set (strips[i], numFrames, true);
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
    // Position 0 has no halo whatever the level, and paint skips the halo at indicator frame 0
    // anyway.
    if (getValue() <= 0.0)
    {
        mLevelIndex = -1;
        return;
    }
    int index = -1;
    // With 5 strips, 0.6 gives 4 * 0.6 = 2.4, so strip 2, and 0.1 still gives strip 0; a level of
    // exactly 0 leaves -1, no halo.
    if (level != 0.0f)
        // Levels past the strongest strip keep the strongest.
        index = juce::jlimit (-1, mNumLevelImages - 1, juce::roundToInt ((float) (mNumLevelImages - 1) * level));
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
    if (mKnob.numFrames <= 0)
        return 0;
    // With 10 knob frames and 20 indicator frames, value 9 gives 20 * 9 / 10 = frame 18.
    return juce::roundToInt ((double) mIndicator.numFrames * getValue() / (double) mKnob.numFrames);
}

juce::Rectangle<int> PowerAmpSlider::getIndicatorArea (float scale) const
{
    return framestrip::scaled (mIndicatorX, mIndicatorY, mIndicator.width(), mIndicator.height(), scale);
}

void PowerAmpSlider::paint (juce::Graphics& g)
{
    const float s = currentGuiScale();
    const auto whole = [&] (const juce::Image& image, int x, int y) {
        framestrip::draw (g, image, image.getBounds(),
                          framestrip::scaled (x, y, image.getWidth(), image.getHeight(), s));
    };

    whole (mBackgroundImage, mBackgroundX, mBackgroundY);
    framestrip::draw (g, mKnob.image, mKnob.sourceOf (getKnobFrame()),
                      framestrip::scaled (mKnobX, mKnobY, mKnob.width(), mKnob.height(), s));

    if (getValue() > 0.0)
        whole (mActiveImage, mActiveX, mActiveY);

    const int indicatorFrame = getIndicatorFrame();
    // Halo strips have no frame for indicator frame 0, so indicator frame 3 uses halo frame 2. The
    // index test rejects -1 and an index left from a longer set of strips.
    if (indicatorFrame > 0 && juce::isPositiveAndBelow (mLevelIndex, (int) mLevelImages.size()))
    {
        // Every halo strip is drawn in the first one's frame size.
        const auto& halo = mLevelImages[(size_t) mLevelIndex];
        const auto& first = mLevelImages.front();
        framestrip::draw (g, halo.image, first.sourceOf (indicatorFrame - 1),
                          framestrip::scaled (mLevelX, mLevelY, first.width(), first.height(), s));
    }

    framestrip::draw (g, mIndicator.image, mIndicator.sourceOf (indicatorFrame), getIndicatorArea (s));
}
