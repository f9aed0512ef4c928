#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// Needle meter drawn from a strip of needle positions, with fall-back,
// optional smoothing and a clip LED. It moves only when setLevel is called.
class BrevionRotaryVuMeter : public juce::Component
{
public:
    explicit BrevionRotaryVuMeter (const juce::String& name);
    ~BrevionRotaryVuMeter() override;

    void setRange (float minLevel, float maxLevel, int maxFallFrames, int smoothingSteps);
    void setNeedleImage (const juce::Image& strip, int numFrames);
    void setClipLedImage (const juce::Image& image);
    void setLevel (float level);
    void paint (juce::Graphics& g) override;
    void resized() override;

    int getShownFrame() const noexcept { return mShownFrame; }
    int getTargetFrame() const noexcept { return mTargetFrame; }
    juce::ImageComponent& getClipLed() noexcept { return *mClipLed; }

    int mFrameWidth = 0, mFrameHeight = 0;
    bool mClip = false;

private:
    int mNumFrames = 0;
    juce::Image mNeedleImage;
    std::unique_ptr<juce::ImageComponent> mClipLed;
    float mMinLevel = 0.0f, mMaxLevel = 0.0f;
    int mMaxFallFrames = 1;
    int mSmoothingSteps = 1;
    int mShownFrame = 0;
    int mCallCount = 0;
    int mTargetFrame = 0;
    int mStep = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrevionRotaryVuMeter)
};
