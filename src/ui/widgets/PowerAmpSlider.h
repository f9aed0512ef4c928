#pragma once

#include "ui/widgets/FrameStrip.h"

#include <vector>

// The power-amp control: a knob strip with one frame per position, a lamp, a
// tube picture that heats with the position and a halo whose strength follows
// a level the owner passes in.
class PowerAmpSlider : public juce::Slider
{
public:
    explicit PowerAmpSlider (const juce::String& name);
    ~PowerAmpSlider() override;

    void setKnobImage (const juce::Image& strip, int numPositions, int x, int y);
    void setIndicatorImage (const juce::Image& strip, int numFrames, int x, int y);
    void setLevelImages (int count, const juce::Image* strips, int numFrames, int x, int y);
    void setBackgroundImage (const juce::Image& image, int x, int y);
    void setActiveImage (const juce::Image& image, int x, int y);
    void setLevel (float level);
    void paint (juce::Graphics& g) override;

    int getKnobFrame() const;
    int getIndicatorFrame() const;
    int getLevelIndex() const noexcept { return mLevelIndex; }
    // The indicator's area at a scale, in slider pixels.
    juce::Rectangle<int> getIndicatorArea (float scale) const;

private:
    juce::Image mBackgroundImage;
    int mBackgroundX = 0, mBackgroundY = 0;
    juce::Image mActiveImage;
    int mActiveX = 0, mActiveY = 0;
    framestrip::Strip mKnob; // one frame per position
    int mKnobX = 0, mKnobY = 0;
    framestrip::Strip mIndicator;
    int mIndicatorX = 0, mIndicatorY = 0;
    std::vector<framestrip::Strip> mLevelImages; // weakest first
    int mLevelX = 0, mLevelY = 0;
    int mLevelIndex = -1;
    int mNumLevelImages = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PowerAmpSlider)
};
