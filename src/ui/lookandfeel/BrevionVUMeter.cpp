/*
 * Turns levels into whole decibels and shows them on a bar of LED pictures. setLevel and
 * setLevelDb hand the value to the show method of the mode, which jumps to a stronger reading at
 * once but returns to a weaker one by a step per call, so the fall speed depends on how often
 * levels arrive. updateLeds then shows or hides each child. Spacing, orientation, scale and
 * picture sizes take effect in resized(), so they must be set before the bounds.
 */
#include "ui/lookandfeel/BrevionVUMeter.h"

#include <cmath>

namespace
{
constexpr int kThresholdRows = 10;
constexpr int kPeakThresholds[kThresholdRows] = { 0, -3, -6, -9, -12, -15, -18, -24, -30, -36 };
// The repeated -36 makes LEDs 5 to 9 light together.
constexpr int kWidePeakThresholds[kThresholdRows] = { 0, -6, -12, -18, -24, -36, -36, -36, -36, -36 };
constexpr int kReductionThresholds[kThresholdRows] = { -2, -4, -6, -8, -10, -12, -15, -18, -24, -30 };
} // namespace

BrevionVUMeter::BrevionVUMeter (int mode, int numLeds) : mMode (mode), mNumLeds (juce::jmax (0, numLeds))
{
    mLeds.resize ((size_t) mNumLeds);
    setBufferedToImage (true);
}

BrevionVUMeter::~BrevionVUMeter() = default;

void BrevionVUMeter::addLed (int index, const juce::Image& image)
{
    if (index < 0 || index >= mNumLeds)
        return;
    auto& slot = mLeds[(size_t) index];
    if (slot != nullptr)
        removeChildComponent (slot.get());
    slot = std::make_unique<juce::ImageComponent> ("LED " + juce::String (index));
    slot->setImage (image);
    // Added hidden, so a new LED stays dark until updateLeds or setClip shows it.
    addChildComponent (*slot);
}

void BrevionVUMeter::setLedLayout (int spacing, int orientation)
{
    mLedSpacing = spacing;
    mOrientation = orientation;
}

int BrevionVUMeter::getLedThreshold (int index) const
{
    if (index < 0 || index >= mNumLeds)
        return 0;
    // LEDs past the tenth share the last threshold.
    const int row = juce::jmin (index, kThresholdRows - 1);
    if (mMode == 0)
        return kPeakThresholds[row];
    if (mMode == 2)
        return kReductionThresholds[row];
    return kWidePeakThresholds[row];
}

int BrevionVUMeter::levelToDb (float x, int mode)
{
    if (x >= 1.0f)
        return 0;
    if (mode == 2)
    {
        if (x < 0.031f)
            return -30;
        // The cast cuts towards zero: 0.5 is -6.02 dB and gives -6, while the floor used for the
        // peak modes gives -7.
        return (int) (20.0 * std::log10 ((double) x));
    }
    if (x <= 0.01f)
        return -40;
    return (int) std::floor (20.0 * std::log10 ((double) x));
}

void BrevionVUMeter::setLevel (float linearLevel)
{
    const int db = levelToDb (linearLevel, mMode);
    if (mMode == 2)
        showReductionLevel (db);
    else
        showPeakLevel (db);
}

void BrevionVUMeter::setLevelDb (int attenuationDb)
{
    if (mMode == 2)
        showReductionLevel (-attenuationDb);
    else
        showPeakLevel (-attenuationDb);
}

void BrevionVUMeter::showPeakLevel (int newDb)
{
    if (newDb == mPeakLevelDb)
        return;
    // Falls go by 3 dB down from -18 or above and by 6 dB below that. Shown -10 with a new -11
    // drops to -13, and a second -11 then lifts it back to -11.
    if (newDb > mPeakLevelDb)
        mPeakLevelDb = newDb;
    else if (mPeakLevelDb >= -39)
        mPeakLevelDb -= (mPeakLevelDb < -18) ? 6 : 3; // full steps, even past newDb
    updateLeds();
}

void BrevionVUMeter::showReductionLevel (int newDb)
{
    if (newDb == mReductionDb)
        return;
    // Lower means more reduction here, so the jump is downwards. With the input back at 0, -13
    // recovers to -10, then to -8.
    if (newDb < mReductionDb)
        mReductionDb = newDb;
    else if (mReductionDb < 0)
        mReductionDb += (mReductionDb < -12) ? 3 : 2;
    updateLeds();
}

bool BrevionVUMeter::isLedLit (int index) const
{
    if (mMode == 2)
        return mReductionDb <= getLedThreshold (index);
    // The clip flag keeps LED 0 lit through level updates that are below its threshold.
    return (index == 0 && mClip) || mPeakLevelDb >= getLedThreshold (index);
}

void BrevionVUMeter::updateLeds()
{
    for (int i = 0; i < mNumLeds; ++i)
        if (auto* led = mLeds[(size_t) i].get())
            led->setVisible (isLedLit (i));
}

void BrevionVUMeter::setClip (bool clip)
{
    mClip = clip;
    if (auto* led = getLed (0))
        led->setVisible (clip);
}

juce::ImageComponent* BrevionVUMeter::getLed (int index) const
{
    if (index < 0 || index >= mNumLeds)
        return nullptr;
    return mLeds[(size_t) index].get();
}

void BrevionVUMeter::setBackgroundImage (const juce::Image& image)
{
    mBackgroundImage = image;
}

void BrevionVUMeter::paint (juce::Graphics& g)
{
    if (mBackgroundImage.isValid())
        g.drawImageAt (mBackgroundImage, 0, 0);
}

void BrevionVUMeter::resized()
{
    const bool row = mOrientation >= 1 && mOrientation <= 3;
    const bool reversed = mOrientation == 1 || mOrientation == 3;
    for (int i = 0; i < mNumLeds; ++i)
    {
        auto* led = mLeds[(size_t) i].get();
        if (led == nullptr)
            continue;
        const int steps = reversed ? (mNumLeds - 1 - i) : i;
        // Multiplied before rounding, so rounding errors do not add up along the bar. The factor
        // starts at 0, which gives the LEDs no size until setScaleFactor is called.
        const int offset = juce::roundToInt ((float) (steps * mLedSpacing) * mScaleFactor);
        const auto& picture = led->getImage();
        const int w = juce::roundToInt ((float) picture.getWidth() * mScaleFactor);
        const int h = juce::roundToInt ((float) picture.getHeight() * mScaleFactor);
        if (row)
            led->setBounds (offset, 0, w, h);
        else
            led->setBounds (0, offset, w, h);
    }
}
