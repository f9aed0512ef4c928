/*
 * Turns a progress value owned elsewhere into one frame of a film strip and paints it scaled. Each
 * timer tick loads the atomic value, selects a frame, and repaints and reports only when the frame
 * changes. Starting the timer is left to the owner; it stops itself once progress reaches 1.
 * Nothing is drawn until both a strip and a scale above 0 have been set, and the progress value
 * must outlive the button's use of it.
 */
#include "ui/lookandfeel/BrevionAnimButton.h"

#include <cmath>

BrevionAnimButton::BrevionAnimButton (const juce::String& name, const std::atomic<double>* progress, bool horizontal)
    : juce::Button (name), mHorizontal (horizontal), mProgress (progress)
{
}

BrevionAnimButton::~BrevionAnimButton()
{
    stopTimer();
}

void BrevionAnimButton::setFilmStrip (const juce::Image& strip, int frameCount)
{
    mFilmStrip = strip;
    const int w = strip.getWidth(), h = strip.getHeight();
    mFrameCount = 0;
    mFrameWidth = 0;
    mFrameHeight = 0;

    if (frameCount == -1)
    {
        // Square frames: the side across the strip is the frame size. A strip
        // that failed to decode has no side to divide by, hence no frames.
        const int side = mHorizontal ? h : w;
        if (side > 0)
        {
            // A vertical strip of 40 by 400 gives 400 / 40 = 10 frames of 40 by 40.
            mFrameCount = (mHorizontal ? w : h) / side;
            mFrameWidth = mFrameHeight = side;
        }
    }
    else if (frameCount >= 1)
    {
        mFrameCount = frameCount;
        mFrameWidth = mHorizontal ? w / frameCount : w;
        mFrameHeight = mHorizontal ? h : h / frameCount;
    }
    // A shorter strip pulls the current frame back into range: frame 12 becomes 9 with ten frames,
    // and 0 with none.
    mCurrentFrame = juce::jlimit (0, juce::jmax (0, mFrameCount - 1), mCurrentFrame);
}

void BrevionAnimButton::setScale (float scale)
{
    mScale = scale;
}

// Rounds to the nearest frame, so with 11 frames 0.5 gives 5 and 0.96 already gives the last one,
// 10. NaN is caught first because it has no place in the range to clamp to.
int BrevionAnimButton::frameForProgress (double progress, int frameCount)
{
    if (frameCount <= 0 || std::isnan (progress))
        return 0;
    progress = juce::jlimit (0.0, 1.0, progress);
    return juce::roundToInt ((double) (frameCount - 1) * progress);
}

void BrevionAnimButton::updateFrame()
{
    // Without a progress source, ticks leave the frame alone.
    if (mProgress == nullptr)
        return;
    const int frame = frameForProgress (mProgress->load(), mFrameCount);
    if (frame != mCurrentFrame)
    {
        mCurrentFrame = frame;
        repaint();
        if (onFrameShown)
            onFrameShown (frame);
    }
    // Only a finished operation stops the ticks; 0.9999 keeps them going.
    if (mProgress->load() >= 1.0)
        stopTimer();
}

void BrevionAnimButton::showFrame (int frame)
{
    frame = juce::jlimit (0, juce::jmax (0, mFrameCount - 1), frame);
    if (frame != mCurrentFrame)
    {
        mCurrentFrame = frame;
        repaint();
        if (onFrameShown)
            onFrameShown (frame);
    }
}

void BrevionAnimButton::timerCallback()
{
    updateFrame();
}

juce::Rectangle<int> BrevionAnimButton::getFrameSourceArea() const
{
    if (mFrameCount <= 0 || ! mFilmStrip.isValid())
        return {};
    // Frame 3 of a vertical strip with frames 40 high starts at y = 120.
    return mHorizontal ? juce::Rectangle<int> (mFrameWidth * mCurrentFrame, 0, mFrameWidth, mFrameHeight)
                       : juce::Rectangle<int> (0, mFrameHeight * mCurrentFrame, mFrameWidth, mFrameHeight);
}

juce::Rectangle<int> BrevionAnimButton::getFrameTargetArea() const
{
    return { 0, 0, (int) ((float) mFrameWidth * mScale), (int) ((float) mFrameHeight * mScale) };
}

void BrevionAnimButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto source = getFrameSourceArea();
    const auto target = getFrameTargetArea();
    if (source.isEmpty() || target.isEmpty())
        return;
    g.drawImage (mFilmStrip, target.getX(), target.getY(), target.getWidth(), target.getHeight(), source.getX(),
                 source.getY(), source.getWidth(), source.getHeight());
    // A target 90 high leaves a band of 30 from y = 60, narrowed by 2 on each side.
    if (captionForFrame)
    {
        // The frame leaves its lowest third free for the words.
        const auto band = target.withTrimmedTop (target.getHeight() * 2 / 3).reduced (2, 0);
        g.setColour (juce::Colour (0xffe4e7eb));
        g.setFont (captionFont);
        g.drawFittedText (captionForFrame (mCurrentFrame), band, juce::Justification::centred, 1, 0.8f);
    }
}
