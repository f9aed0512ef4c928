#pragma once

#include "ui/widgets/FrameStrip.h"

// A rotary control drawn from pictures: an optional background, an optional
// scale strip and a knob strip with one frame per whole value.
class BackgroundSlider : public juce::Slider
{
public:
    explicit BackgroundSlider (const juce::String& name);
    ~BackgroundSlider() override;

    void setBackgroundImage (const juce::Image& image);
    void setScaleImage (const juce::Image& strip, int numFrames, bool verticalStrip, bool reversed);
    void setKnobImage (const juce::Image& strip, int numFrames, bool verticalStrip);
    void setKnobPosition (int x, int y);
    void setScalePosition (int x, int y);
    void paint (juce::Graphics& g) override;

    // The frames the current value shows.
    int getScaleFrame() const;
    int getKnobFrame() const;
    // The three drawn areas at a scale, in slider pixels.
    juce::Rectangle<int> getBackgroundArea (float scale) const;
    juce::Rectangle<int> getScaleArea (float scale) const;
    juce::Rectangle<int> getKnobArea (float scale) const;

    juce::Image mBackgroundImage;
    int mScaleWidth = 0, mScaleHeight = 0;

private:
    int frameForValue (int numFrames) const;

    framestrip::Strip mScale, mKnob;
    int mKnobX = 0, mKnobY = 0;
    int mScaleX = 0, mScaleY = 0;
    bool mScaleReversed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BackgroundSlider)
};
