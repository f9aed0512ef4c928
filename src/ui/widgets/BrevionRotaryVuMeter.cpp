/*
 * Converts a level into a frame of a needle strip and moves the shown frame towards it. Each
 * setLevel call first finds the target frame, then every mSmoothingSteps calls derives a new step
 * from the distance left, and adds that step to mShownFrame. Time is therefore counted in calls,
 * so the speed of the needle depends on how often the owner calls.
 */
#include "ui/widgets/BrevionRotaryVuMeter.h"

#include "ui/lookandfeel/GuiScale.h"
#include "ui/widgets/FrameStrip.h"

namespace
{
constexpr int kClipLedX = 134, kClipLedY = 55;
}

BrevionRotaryVuMeter::BrevionRotaryVuMeter (const juce::String& name)
    : juce::Component (name), mClipLed (std::make_unique<juce::ImageComponent> ("clip LED Image comp"))
{
    // The drawing is cached, so a change of frame shows only after repaint.
    setBufferedToImage (true);
    addChildComponent (*mClipLed);
}

BrevionRotaryVuMeter::~BrevionRotaryVuMeter() = default;

void BrevionRotaryVuMeter::setRange (float minLevel, float maxLevel, int maxFallFrames, int smoothingSteps)
{
    mMinLevel = minLevel;
    mMaxLevel = maxLevel;
    mMaxFallFrames = maxFallFrames;
    mSmoothingSteps = smoothingSteps;
}

void BrevionRotaryVuMeter::setNeedleImage (const juce::Image& strip, int numFrames)
{
    mNeedleImage = strip;
    mNumFrames = numFrames;
    const auto size = framestrip::frameSize (strip, numFrames, true);
    mFrameWidth = size.getWidth();
    mFrameHeight = size.getHeight();
}

void BrevionRotaryVuMeter::setClipLedImage (const juce::Image& image)
{
    mClipLed->setImage (image);
    // The bounds of the LED depend on the size of its picture, so they are worked out again.
    resized();
}

void BrevionRotaryVuMeter::setLevel (float level)
{
    const int lastFrame = juce::jmax (0, mNumFrames - 1);
    int t;
    // Handling both limits first also keeps an empty range, such as the initial 0 to 0, away from
    // the division. From -60 to 0 with 101 frames, -30 gives frame 50.
    if (level <= mMinLevel)
        t = 0;
    else if (level >= mMaxLevel)
        t = lastFrame;
    else
        t = juce::roundToInt ((float) lastFrame * ((level - mMinLevel) / (mMaxLevel - mMinLevel)));

    if (t < mTargetFrame)
        t = juce::jmax (mTargetFrame - mMaxFallFrames, 0);
    mTargetFrame = t;

    // A smoothing count below 1 would never complete a period.
    if (++mCallCount >= juce::jmax (1, mSmoothingSteps))
    {
        // The division drops the remainder: 10 frames over 4 calls give steps of 2. With a count
        // of 1 the needle reaches the target in the same call.
        mStep = (t - mShownFrame) / mCallCount;
        mCallCount = 0;
    }

    if (mStep != 0)
    {
        mShownFrame += mStep;
        repaint();
    }
    mClipLed->setVisible (mClip);
}

void BrevionRotaryVuMeter::paint (juce::Graphics& g)
{
    const juce::Rectangle<int> size (mFrameWidth, mFrameHeight);
    framestrip::draw (g, mNeedleImage, framestrip::frame (size, mShownFrame, mNumFrames, true), getLocalBounds());
}

void BrevionRotaryVuMeter::resized()
{
    const auto led = mClipLed->getImage();
    mClipLed->setBounds (framestrip::scaled (kClipLedX, kClipLedY, led.getWidth(), led.getHeight(), currentGuiScale()));
}
