#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Loops the frames of one strip picture; the owner starts the timer. Hidden,
// the strip rests (its timer stops) and turns again once it shows.
class BrevionAnimImage : public juce::Component, public juce::Timer
{
public:
    BrevionAnimImage (const juce::String& name, bool horizontalStrip);
    ~BrevionAnimImage() override;

    // numFrames -1 asks for square frames counted from the strip's proportions.
    void setImageStrip (const juce::Image& strip, int numFrames);
    void paint (juce::Graphics& g) override;
    void timerCallback() override;
    void visibilityChanged() override;

    juce::Rectangle<int> getFrameRectangle (int frame) const;
    int getNumFrames() const noexcept { return mNumFrames; }
    int getCurrentFrame() const noexcept { return mCurrentFrame; }

    int mFrameWidth = 0, mFrameHeight = 0;

private:
    int mNumFrames = 0;
    juce::Image mImageStrip;
    const bool mHorizontalStrip;
    int mCurrentFrame = 0;
    int mRestingPeriodMs = 0; // the period of a timer stopped while hidden

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrevionAnimImage)
};
