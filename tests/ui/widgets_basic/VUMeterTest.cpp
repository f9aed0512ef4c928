/*
 * Drives a BrevionVUMeter through its public calls and reads the outcome back: which LEDs are
 * visible, where they sit and the dB value shown. setLevel takes a linear level, setLevelDb a
 * count of dB below zero, so 24 means -24. The meter remembers the level it shows and a call's
 * result depends on the calls before it, which is why many checks start with a fresh meter.
 */
#include <gtest/gtest.h>

#include "ui/lookandfeel/BrevionVUMeter.h"

#include "StandInPictures.h"

#include <vector>

namespace
{
std::unique_ptr<BrevionVUMeter> makeMeter (int mode, int leds, int w = 28, int h = 33)
{
    auto meter = std::make_unique<BrevionVUMeter> (mode, leds);
    for (int i = 0; i < leds; ++i)
        meter->addLed (i, standin::picture (w, h, juce::Colours::green));
    return meter;
}

// Gives the visible LEDs in ascending order. getLed (i) is dereferenced unchecked, so the meter
// must have a picture added for each index below leds, as makeMeter does.
std::vector<int> lit (const BrevionVUMeter& m, int leds)
{
    std::vector<int> result;
    for (int i = 0; i < leds; ++i)
        if (m.getLed (i)->isVisible())
            result.push_back (i);
    return result;
}
} // namespace

TEST (VUMeter, ThresholdsPerMode)
{
    // The row is the mode, the column the LED. Each scale has only ten steps, so the eleventh LED
    // repeats the tenth's threshold.
    const int expected[3][11] = {
        { 0, -3, -6, -9, -12, -15, -18, -24, -30, -36, -36 },
        { 0, -6, -12, -18, -24, -36, -36, -36, -36, -36, -36 },
        { -2, -4, -6, -8, -10, -12, -15, -18, -24, -30, -30 },
    };
    for (int mode = 0; mode < 3; ++mode)
    {
        BrevionVUMeter meter (mode, 11);
        for (int i = 0; i < 11; ++i)
            EXPECT_EQ (meter.getLedThreshold (i), expected[mode][i]) << mode << "/" << i;
        EXPECT_EQ (meter.getLedThreshold (-1), 0);
        EXPECT_EQ (meter.getLedThreshold (11), 0);
    }
    BrevionVUMeter other (7, 10); // unknown modes use the wide peak scale
    // LED 5 tells the scales apart: -36 in mode 1, but -15 in mode 0 and -12 in mode 2.
    EXPECT_EQ (other.getLedThreshold (5), -36);
}

TEST (VUMeter, LinearLevelToDb)
{
    struct Row
    {
        float level;
        int peak;
        int reduction;
    };
    // Peak modes round down and stop at -40; reduction drops the fraction and stops at -30. For
    // 0.5f the exact value is about -6.02, hence -7 and -6. Levels above 1 give 0, zero and
    // negative levels the lower limit.
    const Row rows[] = {
        { 1.0f, 0, 0 },       { 1.5f, 0, 0 },        { 0.5f, -7, -6 },
        { 0.01f, -40, -30 },  { 0.0f, -40, -30 },    { -1.0f / 255.0f, -40, -30 },
        { 0.031f, -31, -30 }, { 0.0309f, -31, -30 }, { 0.1f, -20, -19 }, // 0.1f lies just above 0.1
    };
    for (const auto& r : rows)
    {
        EXPECT_EQ (BrevionVUMeter::levelToDb (r.level, 0), r.peak) << r.level;
        EXPECT_EQ (BrevionVUMeter::levelToDb (r.level, 1), r.peak) << r.level;
        EXPECT_EQ (BrevionVUMeter::levelToDb (r.level, 2), r.reduction) << r.level;
    }
}

TEST (VUMeter, LitLedsFollowLevel)
{
    auto peak = makeMeter (0, 10);
    peak->setLevel (1.0f);
    EXPECT_EQ (lit (*peak, 10), (std::vector<int> { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }));

    auto half = makeMeter (0, 10);
    half->setLevel (0.5f); // -7 dB
    // A peak LED lights once the shown level reaches its threshold: -7 misses LED 2 (-6) but
    // passes LED 3 (-9).
    EXPECT_EQ (lit (*half, 10), (std::vector<int> { 3, 4, 5, 6, 7, 8, 9 }));

    auto wide = makeMeter (1, 6, 17, 29);
    wide->setLevelDb (24);
    EXPECT_EQ (lit (*wide, 6), (std::vector<int> { 4, 5 }));
    wide->setLevelDb (25); // a fall: -24 -> -30 in one step (below -18)
    EXPECT_EQ (lit (*wide, 6), (std::vector<int> { 5 }));

    auto reduction = makeMeter (2, 10);
    reduction->setLevel (0.5f); // -6 dB
    // Reduction fills from the other end: -6 reaches the thresholds -2, -4 and -6, but not -8.
    EXPECT_EQ (lit (*reduction, 10), (std::vector<int> { 0, 1, 2 }));
    auto deep = makeMeter (2, 10);
    deep->setLevelDb (255);
    EXPECT_EQ (deep->getShownDb(), -255);
    EXPECT_EQ (lit (*deep, 10).size(), 10u);
}

TEST (VUMeter, FallAndRiseSequences)
{
    auto peak = makeMeter (0, 10);
    peak->setLevelDb (0);
    std::vector<int> shown { peak->getShownDb() };
    // Each call falls one step, 3 dB as far as -21 and 6 dB after that. The last step starts at
    // -39, still above -40, and overshoots to -45.
    for (int i = 0; i < 11; ++i)
    {
        peak->setLevelDb (40);
        shown.push_back (peak->getShownDb());
    }
    EXPECT_EQ (shown, (std::vector<int> { 0, -3, -6, -9, -12, -15, -18, -21, -27, -33, -39, -45 }));
    EXPECT_TRUE (lit (*peak, 10).empty());
    peak->setLevelDb (50);
    EXPECT_EQ (peak->getShownDb(), -45); // below -39 it no longer falls
    peak->setLevelDb (10);
    EXPECT_EQ (peak->getShownDb(), -10); // a higher level shows at once

    auto step = makeMeter (0, 10);
    step->setLevelDb (3);
    step->setLevelDb (4);
    EXPECT_EQ (step->getShownDb(), -6); // the full 3 dB step, past the new level
    step->setLevelDb (4);
    EXPECT_EQ (step->getShownDb(), -4);

    auto reduction = makeMeter (2, 10);
    reduction->setLevelDb (24);
    // The return to 0 is gradual too: 3 dB a call as far as -12, then 2 dB, stopping at 0.
    std::vector<int> back { reduction->getShownDb() };
    for (int i = 0; i < 11; ++i)
    {
        reduction->setLevelDb (0);
        back.push_back (reduction->getShownDb());
    }
    EXPECT_EQ (back, (std::vector<int> { -24, -21, -18, -15, -12, -10, -8, -6, -4, -2, 0, 0 }));
    EXPECT_TRUE (lit (*reduction, 10).empty());
}

TEST (VUMeter, ClipDrivesLedZero)
{
    auto meter = makeMeter (0, 10);
    meter->setLevelDb (30);
    meter->setClip (true);
    EXPECT_TRUE (meter->getLed (0)->isVisible());
    // -20 is a rise and -36 starts a fall. Neither reaches LED 0's threshold of 0 dB, so only the
    // clip state keeps it lit.
    meter->setLevelDb (20);
    meter->setLevelDb (36);
    EXPECT_TRUE (meter->getLed (0)->isVisible()); // level changes leave the clip LED lit

    auto full = makeMeter (0, 10);
    full->setLevelDb (0);
    full->setClip (false);
    EXPECT_FALSE (full->getLed (0)->isVisible());
    full->setLevelDb (0); // same level: nothing is touched
    EXPECT_FALSE (full->getLed (0)->isVisible());
    EXPECT_TRUE (full->getLed (1)->isVisible());
}

TEST (VUMeter, OrientationGeometry)
{
    struct Row
    {
        int orientation, leds, spacing, w, h;
        float scale;
        int led;
        juce::Rectangle<int> bounds;
    };
    // Orientations 1 and 3 put LED 0 at the right end, 2 puts the last LED there, 0 and the
    // unknown 9 stack downwards. Halves round to the even number: at scale 0.75, LED 0 lies at 5 *
    // 14 * 0.75 = 52.5, giving 52, and LED 2 at 31.5, giving 32.
    const Row rows[] = {
        { 3, 6, 14, 17, 29, 1.0f, 0, { 70, 0, 17, 29 } },  { 3, 6, 14, 17, 29, 1.0f, 5, { 0, 0, 17, 29 } },
        { 3, 6, 14, 17, 29, 0.75f, 0, { 52, 0, 13, 22 } }, { 3, 6, 14, 17, 29, 0.75f, 2, { 32, 0, 13, 22 } },
        { 3, 6, 14, 17, 29, 0.75f, 4, { 10, 0, 13, 22 } }, { 1, 6, 14, 17, 29, 1.0f, 0, { 70, 0, 17, 29 } },
        { 2, 6, 14, 17, 29, 1.0f, 5, { 70, 0, 17, 29 } },  { 0, 10, 20, 28, 33, 0.5f, 3, { 0, 30, 14, 16 } },
        { 9, 10, 20, 28, 33, 0.5f, 9, { 0, 90, 14, 16 } },
    };
    for (const auto& r : rows)
    {
        auto meter = makeMeter (0, r.leds, r.w, r.h);
        meter->setLedLayout (r.spacing, r.orientation);
        meter->setScaleFactor (r.scale);
        meter->setBounds (0, 0, 200, 300);
        EXPECT_EQ (meter->getLed (r.led)->getBounds(), r.bounds) << r.orientation << "/" << r.scale << "/" << r.led;
    }

    auto unscaled = makeMeter (0, 10);
    unscaled->setLedLayout (20, 0);
    unscaled->setBounds (0, 0, 28, 204); // before any scale: every LED is 0 x 0 at the origin
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (unscaled->getLed (i)->getBounds(), juce::Rectangle<int>());
}

TEST (VUMeter, MissingLedsAreSkipped)
{
    BrevionVUMeter meter (0, 10);
    meter.addLed (-1, standin::picture (5, 5, juce::Colours::red));
    meter.addLed (10, standin::picture (5, 5, juce::Colours::red));
    EXPECT_EQ (meter.getNumChildComponents(), 0);
    meter.setClip (true);
    meter.setLevel (1.0f);
    meter.setScaleFactor (1.0f);
    meter.setBounds (0, 0, 30, 300);
    meter.addLed (4, standin::picture (28, 33, juce::Colours::red));
    EXPECT_EQ (meter.getLed (4)->getName(), "LED 4");
    EXPECT_FALSE (meter.getLed (4)->isVisible()); // added unlit
    // Adding an LED does not apply the level already shown; it takes a changed level to light it.
    meter.setLevel (0.5f);
    EXPECT_TRUE (meter.getLed (4)->isVisible());
}
