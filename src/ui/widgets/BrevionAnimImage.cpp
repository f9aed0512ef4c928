/*
 * Plays a strip image as a looping animation. setImageStrip fixes the frame count and frame size,
 * each timer tick moves mCurrentFrame on by one, and paint draws the matching rectangle of the
 * strip. mRestingPeriodMs ties timerCallback to visibilityChanged: the tick that finds the
 * component hidden stores the period there, and showing the component restarts the timer with it.
 */
#include "ui/widgets/BrevionAnimImage.h"

#include "ui/widgets/FrameStrip.h"

BrevionAnimImage::BrevionAnimImage (const juce::String& name, bool horizontalStrip)
    : juce::Component (name), mHorizontalStrip (horizontalStrip)
{
}

BrevionAnimImage::~BrevionAnimImage()
{
    // Stopped while the derived part still exists, so that no tick can reach an object half torn
    // down.
    stopTimer();
}

void BrevionAnimImage::setImageStrip (const juce::Image& strip, int numFrames)
{
    mImageStrip = strip;
    const int w = strip.getWidth(), h = strip.getHeight();

    if (numFrames == -1)
    {
        // A 320 x 32 horizontal strip gives 10 frames of 32 x 32. Left-over pixels make no frame,
        // so 100 x 32 gives 3.
        const int side = mHorizontalStrip ? h : w;
        // A strip without a usable side has no frames at all.
        mNumFrames = side > 0 ? (mHorizontalStrip ? w : h) / side : 0;
        mFrameWidth = mFrameHeight = side > 0 ? side : 0;
        return;
    }
    if (numFrames < 1)
    {
        mNumFrames = 0;
        mFrameWidth = mFrameHeight = 0;
        return;
    }
    mNumFrames = numFrames;
    const auto size = framestrip::frameSize (strip, numFrames, ! mHorizontalStrip);
    mFrameWidth = size.getWidth();
    mFrameHeight = size.getHeight();
}

juce::Rectangle<int> BrevionAnimImage::getFrameRectangle (int frame) const
{
    return mHorizontalStrip ? juce::Rectangle<int> (frame * mFrameWidth, 0, mFrameWidth, mFrameHeight)
                            : juce::Rectangle<int> (0, frame * mFrameHeight, mFrameWidth, mFrameHeight);
}

void BrevionAnimImage::timerCallback()
{
    const int next = mCurrentFrame + 1;
    // This also returns to frame 0 when there are no frames, or when a new strip has fewer than
    // the old.
    mCurrentFrame = next < mNumFrames ? next : 0;
    repaint();
    // A hidden spinner would wake the program ten times a second for nothing.
    if (! isVisible() && isTimerRunning())
    {
        mRestingPeriodMs = getTimerInterval();
        stopTimer();
    }
}

void BrevionAnimImage::visibilityChanged()
{
    if (isVisible() && mRestingPeriodMs > 0 && ! isTimerRunning())
        startTimer (mRestingPeriodMs);
    mRestingPeriodMs = 0;
}

void BrevionAnimImage::paint (juce::Graphics& g)
{
    const auto source = getFrameRectangle (mCurrentFrame);
    // setImageStrip leaves mCurrentFrame alone, so after a shorter strip is set the index can lie
    // past its end until the next tick.
    if (! mImageStrip.getBounds().contains (source))
        return;
    framestrip::draw (g, mImageStrip, source, getLocalBounds());
}
