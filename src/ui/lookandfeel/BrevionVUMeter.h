#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

// LED bar meter: one picture child per LED, lit by showing it. Modes 0 and 1
// are peak scales (LED 0 doubles as the clip LED), mode 2 gain reduction.
class BrevionVUMeter : public juce::Component
{
public:
    BrevionVUMeter (int mode, int numLeds);
    ~BrevionVUMeter() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    void addLed (int index, const juce::Image& image);
    // orientation 0 column (LED 0 on top), 1 and 3 row with LED 0 on the right,
    // 2 row with LED 0 on the left.
    void setLedLayout (int spacing, int orientation);
    int getLedThreshold (int index) const;

    void setLevel (float linearLevel);
    void setLevelDb (int attenuationDb);
    void setClip (bool clip);
    void setBackgroundImage (const juce::Image& image);
    void setScaleFactor (float scale) noexcept { mScaleFactor = scale; }

    // Whole dB a linear level converts to in the given mode.
    static int levelToDb (float linearLevel, int mode);

    int getShownDb() const noexcept { return mMode == 2 ? mReductionDb : mPeakLevelDb; }
    juce::ImageComponent* getLed (int index) const;
    bool isLedLit (int index) const;

private:
    void showPeakLevel (int newDb);
    void showReductionLevel (int newDb);
    void updateLeds();

    bool mClip = false;
    std::vector<std::unique_ptr<juce::ImageComponent>> mLeds;
    juce::Image mBackgroundImage;
    int mPeakLevelDb = -40;
    int mReductionDb = 0;
    float mScaleFactor = 0.0f;
    int mMode;
    int mLedSpacing = 0;
    int mNumLeds;
    int mOrientation = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrevionVUMeter)
};
