/*
 * Shows a bubble with a picture and text, and takes it down again by polling. Both show methods
 * lay out the text, position the bubble and then start a timer; each tick compares the desktop's
 * click and wheel counters and the clock with the values stored at showing. The text must be laid
 * out before positioning, because the base asks getContentSize for the size, and that reads the
 * layout. The same geometry functions serve sizing and painting, so the two agree.
 */
#include "ui/lookandfeel/BrevionInfoBubbleComp.h"

namespace
{
constexpr int kWrapWidth = 256;
constexpr int kPictureX = 10, kPictureY = 7, kPictureWidth = 150;
constexpr int kTextX = 160;
constexpr int kMarginX = 20, kMarginY = 14;
constexpr int kMinContentHeight = 180;
constexpr int kTickMs = 77;
// Added to the click count when clicks must not remove the bubble.
constexpr int kIgnoreClicks = 0xFFFFF;
} // namespace

BrevionInfoBubbleComp::BrevionInfoBubbleComp (int fadeOutMs) : mFadeOutMs (fadeOutMs) {}

BrevionInfoBubbleComp::~BrevionInfoBubbleComp()
{
    stopTimer();
}

void BrevionInfoBubbleComp::layOutText (const juce::AttributedString& text)
{
    mTextLayout.createLayoutWithBalancedLineLengths (text, (float) kWrapWidth * mScale);
}

// Replaces the layout only; the bubble's bounds stay as they were until it is positioned again.
void BrevionInfoBubbleComp::setText (const juce::AttributedString& text)
{
    layOutText (text);
}

void BrevionInfoBubbleComp::showAt (juce::Component* target, const juce::AttributedString& text, int timeoutMs,
                                    bool removeWhenMouseClicked, bool deleteSelfAfterUse)
{
    layOutText (text);
    setPosition (target);
    show (timeoutMs, removeWhenMouseClicked, deleteSelfAfterUse);
}

void BrevionInfoBubbleComp::showAtArea (juce::Rectangle<int> area, const juce::AttributedString& text, int timeoutMs,
                                        bool removeWhenMouseClicked, bool deleteSelfAfterUse)
{
    layOutText (text);
    setPosition (area);
    show (timeoutMs, removeWhenMouseClicked, deleteSelfAfterUse);
}

void BrevionInfoBubbleComp::show (int timeoutMs, bool removeWhenMouseClicked, bool deleteSelfAfterUse)
{
    setAlpha (1.0f);
    setVisible (true);
    mDeleteAfterUse = deleteSelfAfterUse;
    // Zero stands for no time-out. With the counter at 10000 and a time-out of 3000 this is 13000,
    // and the first tick past that hides the bubble.
    mExpiryTime = timeoutMs > 0
                      ? (juce::int64) (juce::uint32) (juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs)
                      : 0;
    auto& desktop = juce::Desktop::getInstance();
    // Storing the present counts means that the click which opened the bubble does not close it.
    mMouseClickCounter = desktop.getMouseButtonClickCounter();
    mMouseWheelCounter = desktop.getMouseWheelMoveCounter();
    // This lifts the threshold for clicks only; a wheel move still removes the bubble.
    if (! removeWhenMouseClicked || ! isShowing())
        mMouseClickCounter += kIgnoreClicks;
    startTimer (kTickMs);
    repaint();
}

BrevionInfoBubbleComp::Geometry BrevionInfoBubbleComp::geometryFor (float layoutWidth, float layoutHeight, float scale)
{
    const float marginX = (float) kMarginX * scale, marginY = (float) kMarginY * scale;
    const int w = (int) (layoutWidth + marginX + (float) kPictureWidth * scale);
    // At scale 1 a 200 by 100 layout gives a width of 200 + 20 + 150 = 370 and a height of max
    // (180, 114) = 180.
    const int h = juce::jmax ((int) ((float) kMinContentHeight * scale), (int) (layoutHeight + marginY));
    return geometryFor (layoutWidth, layoutHeight, w, h, scale);
}

BrevionInfoBubbleComp::Geometry BrevionInfoBubbleComp::geometryFor (float, float layoutHeight, int w, int h,
                                                                    float scale)
{
    Geometry g { w, h, {}, {} };
    const float marginX = (float) kMarginX * scale, marginY = (float) kMarginY * scale;
    // The spare height is split evenly above and below the text: content 180 high with a layout of
    // 100 leaves 80, so the text starts at 40.
    const float p = ((float) h == layoutHeight + marginY) ? marginY : (float) h - layoutHeight;
    g.textArea = { (float) kTextX * scale, p / 2.0f, (float) w - marginX, (float) h - p };
    // The height h is already scaled, so it is divided back before the transform scales the whole
    // rectangle.
    g.imageArea = juce::Rectangle<float> ((float) kPictureX, (float) kPictureY, (float) kPictureWidth,
                                          (float) h / scale - (float) kMarginY)
                      .transformedBy (juce::AffineTransform::scale (scale))
                      .toNearestInt();
    return g;
}

void BrevionInfoBubbleComp::getContentSize (int& width, int& height)
{
    const auto g = geometryFor (mTextLayout.getWidth(), mTextLayout.getHeight(), mScale);
    width = g.contentWidth;
    height = g.contentHeight;
}

void BrevionInfoBubbleComp::paintContent (juce::Graphics& g, int width, int height)
{
    // Only the first run of a line is recoloured; later runs keep the colours of the attributed
    // string. Empty lines have no run to touch.
    for (auto& line : mTextLayout)
        if (line.runs.size() > 0)
            line.runs.getFirst()->colour = mTextColour;

    const auto geometry = geometryFor (mTextLayout.getWidth(), mTextLayout.getHeight(), width, height, mScale);
    mTextLayout.draw (g, geometry.textArea);

    if (mImage.isValid())
        g.drawImage (mImage, geometry.imageArea.getX(), geometry.imageArea.getY(), geometry.imageArea.getWidth(),
                     geometry.imageArea.getHeight(), 0, 0, mImage.getWidth(), mImage.getHeight());
}

// Clicks and wheel moves hide at once, only the time-out fades. Each hide call is the last act of
// its branch, since it may delete this object.
void BrevionInfoBubbleComp::timerCallback()
{
    auto& desktop = juce::Desktop::getInstance();
    if (desktop.getMouseButtonClickCounter() > mMouseClickCounter)
        hide (false);
    else if (desktop.getMouseWheelMoveCounter() > mMouseWheelCounter)
        hide (false);
    else if (mExpiryTime != 0 && (juce::int64) juce::Time::getMillisecondCounter() > mExpiryTime)
        hide (true);
}

void BrevionInfoBubbleComp::hide (bool fadeOut)
{
    stopTimer();
    // The animator fades a snapshot, so deleting the bubble below does not cut the fade short.
    if (fadeOut)
        juce::Desktop::getInstance().getAnimator().fadeOut (this, mFadeOutMs);
    else
        setVisible (false);
    if (mDeleteAfterUse)
        delete this; // the owner must not touch the bubble after this
}
