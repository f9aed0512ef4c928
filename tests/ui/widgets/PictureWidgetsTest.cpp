/*
 * Checks the frame and layout arithmetic of widgets that draw themselves from image strips,
 * without comparing any pixels. The tests hand a widget blank pictures whose sizes fix the frame
 * size, feed it ticks, values or levels, then read back the chosen frame, scaled area or
 * visibility. The spinner tests need no controller; the slider and meter tests run in a fixture
 * because those widgets read the interface scale from it. Spinner and needle state carries over
 * from one update to the next, so the order of calls within a test matters.
 */
#include "support/ControllerFixture.h"
#include "support/TestEnvironment.h"
#include "ui/widgets/BackgroundSlider.h"
#include "ui/widgets/BrevionAnimImage.h"
#include "ui/widgets/BrevionRotaryVuMeter.h"
#include "ui/widgets/PowerAmpSlider.h"

namespace
{
juce::Image blank (int w, int h)
{
    return juce::Image (juce::Image::ARGB, w, h, true);
}

// Ticks the animation by hand, so no message loop is needed. The frame is noted after each tick,
// so the one shown beforehand is not in the result.
juce::String framesOf (BrevionAnimImage& anim, int ticks)
{
    juce::StringArray frames;
    for (int i = 0; i < ticks; ++i)
    {
        anim.timerCallback();
        frames.add (juce::String (anim.getCurrentFrame()));
    }
    return frames.joinIntoString (",");
}

// The picture widgets read the interface scale from the controller.
class PictureWidgetsTest : public rx310test::ControllerFixture
{
protected:
    void useScale (float scale) { controller().setGuiSize (scale); }
};
} // namespace

TEST (AnimImage, FrameArithmetic)
{
    struct Case
    {
        // A numFrames of -1 leaves the count to the widget, which then takes the frames to be
        // square.
        int w, h, numFrames;
        bool horizontal;
        int expectedFrames, frameW, frameH;
    };
    // Divisions drop the remainder: 2000 / 64 gives 31 frames, and 1984 / 30 gives frames 66 high.
    // A 100 by 50 strip is too short for one square frame, so it counts 0 frames yet keeps the 100
    // by 100 size; an explicit count of 0 gives no size either.
    for (const auto& c : { Case { 64, 1984, 31, false, 31, 64, 64 }, Case { 64, 1984, -1, false, 31, 64, 64 },
                           Case { 640, 64, -1, true, 10, 64, 64 }, Case { 64, 2000, -1, false, 31, 64, 64 },
                           Case { 64, 1984, 30, false, 30, 64, 66 }, Case { 100, 50, -1, false, 0, 100, 100 },
                           Case { 0, 0, -1, false, 0, 0, 0 }, Case { 64, 64, 0, false, 0, 0, 0 } })
    {
        BrevionAnimImage anim ("Wait Icon", c.horizontal);
        anim.setImageStrip (blank (c.w, c.h), c.numFrames);
        EXPECT_EQ (anim.getNumFrames(), c.expectedFrames) << c.w << "x" << c.h << " / " << c.numFrames;
        EXPECT_EQ (anim.mFrameWidth, c.frameW);
        EXPECT_EQ (anim.mFrameHeight, c.frameH);
    }

    BrevionAnimImage strip ("Wait Icon", true);
    strip.setImageStrip (blank (640, 64), -1);
    EXPECT_EQ (strip.getFrameRectangle (3), juce::Rectangle<int> (192, 0, 64, 64));

    BrevionAnimImage anim ("Wait Icon", false);
    EXPECT_EQ (framesOf (anim, 2), "0,0"); // no strip yet
    anim.setImageStrip (blank (64, 1984), 30);
    // The last frame starts at 29 * 66 = 1914 and ends at 1980, so the 4 rows left over from the
    // division are never reached.
    EXPECT_EQ (anim.getFrameRectangle (29), juce::Rectangle<int> (0, 1914, 64, 66));
    anim.setImageStrip (blank (64, 1984), 31);
    // From frame 0, 30 ticks reach frame 30, the 31st wraps to 0 and the 32nd shows 1.
    EXPECT_EQ (framesOf (anim, 32).fromLastOccurrenceOf ("29,", false, false), "30,0,1");
}

TEST (AnimImage, RestsWhileHiddenAndTurnsAgainOnceShown)
{
    BrevionAnimImage anim ("Wait Icon", false);
    anim.setImageStrip (blank (64, 1984), 31);
    anim.startTimer (100);
    anim.timerCallback(); // hidden, as a page's spinner is between searches
    EXPECT_FALSE (anim.isTimerRunning());
    anim.setVisible (true);
    EXPECT_TRUE (anim.isTimerRunning());
    EXPECT_EQ (anim.getTimerInterval(), 100);
    anim.timerCallback();
    EXPECT_TRUE (anim.isTimerRunning());
    // The tick taken while hidden stopped the timer but still advanced the frame, so this second
    // tick lands on 2.
    EXPECT_EQ (anim.getCurrentFrame(), 2);
}

TEST_F (PictureWidgetsTest, StripSliderFramesAndScaledLayers)
{
    BackgroundSlider distance ("Distance Slider");
    distance.setBackgroundImage (blank (354, 111));
    distance.setScaleImage (blank (166, 2790), 45, true, true);
    distance.setKnobImage (blank (93, 4185), 45, true);
    distance.setScalePosition (189, 17);
    distance.setKnobPosition (80, 19);
    // The maximum is the last frame index, 45 - 1.
    EXPECT_EQ (distance.getMaximum(), 44.0);

    EXPECT_EQ (distance.getBackgroundArea (1.0f), juce::Rectangle<int> (0, 0, 354, 111));
    EXPECT_EQ (distance.getScaleArea (1.0f), juce::Rectangle<int> (189, 17, 166, 62));
    EXPECT_EQ (distance.getKnobArea (1.0f), juce::Rectangle<int> (80, 19, 93, 93));
    // Each edge is scaled and rounded by itself, with midpoints going to the even number: the
    // width 354 * 0.75 = 265.5 becomes 266, while the scale's 166 * 0.75 = 124.5 becomes 124.
    EXPECT_EQ (distance.getBackgroundArea (0.75f), juce::Rectangle<int> (0, 0, 266, 83));
    EXPECT_EQ (distance.getScaleArea (0.75f), juce::Rectangle<int> (142, 13, 124, 46));
    EXPECT_EQ (distance.getBackgroundArea (0.5f), juce::Rectangle<int> (0, 0, 177, 56));
    EXPECT_EQ (distance.getKnobArea (0.5f), juce::Rectangle<int> (40, 10, 46, 46));

    // The last argument of setScaleImage runs the scale strip backwards here, so its frame is 44 -
    // value while the knob frame equals the value.
    for (auto [value, scaleFrame] : { std::pair { 0, 44 }, { 10, 34 }, { 44, 0 } })
    {
        distance.setValue (value, juce::dontSendNotification);
        EXPECT_EQ (distance.getScaleFrame(), scaleFrame);
        EXPECT_EQ (distance.getKnobFrame(), value);
    }

    BackgroundSlider half ("half");
    half.setScaleImage (blank (10, 110), 11, true, false);
    half.setKnobImage (blank (10, 220), 22, true);
    // With 22 knob frames over 11 scale frames, odd values fall midway between two scale frames: 3
    // at 1.5 and 5 at 2.5. Both are expected on 2, so rounding midpoints always up or always down
    // would fail.
    for (auto [value, scaleFrame] : { std::pair { 1, 0 }, { 3, 2 }, { 5, 2 }, { 15, 7 }, { 21, 10 } })
    {
        half.setValue (value, juce::dontSendNotification);
        EXPECT_EQ (half.getScaleFrame(), scaleFrame) << value;
    }

    BackgroundSlider volume ("output volume");
    volume.setKnobImage (blank (84, 9072), 108, true);
    // Set after the knob picture, because loading strips sets a maximum of its own, as seen above.
    // The frame then follows the position within the range: 48 / 95 * 107 is about 54.06, so frame
    // 54.
    volume.setRange (0.0, 95.0, 0.0);
    for (auto [value, frame] : { std::pair { 0, 0 }, { 48, 54 }, { 95, 107 } })
    {
        volume.setValue (value, juce::dontSendNotification);
        EXPECT_EQ (volume.getKnobFrame(), frame);
    }

    useScale (0.5f);
    juce::Image canvas (juce::Image::ARGB, 400, 150, true);
    juce::Graphics g (canvas);
    // These bounds are the background's size at the 0.5 scale that paint reads from the
    // controller.
    distance.setBounds (0, 0, 177, 56);
    distance.paint (g); // draws without touching pixels outside its strips
}

TEST_F (PictureWidgetsTest, PowerAmpIndicatorAndHalo)
{
    PowerAmpSlider amp ("Power Amp Slider");
    juce::Image halos[5] = { blank (246, 2745), blank (246, 2745), blank (246, 2745), blank (246, 2745),
                             blank (246, 2745) };
    amp.setBackgroundImage (blank (372, 134), 0, 162);
    amp.setActiveImage (blank (188, 79), 39, 174);
    amp.setKnobImage (blank (80, 2480), 31, 148, 174);
    amp.setIndicatorImage (blank (246, 2928), 16, 63, 15);
    amp.setLevelImages (5, halos, 15, 63, 15);

    // 31 knob positions share 16 indicator frames as (p + 1) / 2 in whole numbers: 0 has a frame
    // to itself, then 1 and 2 share frame 1, and 30 gives 15.
    const int expected[] = { 0, 1, 1, 2, 2 };
    for (int p = 0; p < 5; ++p)
    {
        amp.setValue (p, juce::dontSendNotification);
        EXPECT_EQ (amp.getIndicatorFrame(), expected[p]) << p;
    }
    amp.setValue (30, juce::dontSendNotification);
    EXPECT_EQ (amp.getIndicatorFrame(), 15);

    // The knob must still be at 30 here, since at 0 no halo is chosen. On a 0 to 255 scale the
    // results fit (level + 32) / 64 in whole numbers: 31 gives 0, 32 gives 1, 160 gives 3. Too
    // high a level stops at 4, the last of the five halos. Exactly zero gives -1, but a negative
    // level gives 0.
    for (auto [level, index] : { std::pair { 0.0f, -1 },
                                 { 1.0f / 255, 0 },
                                 { 31.0f / 255, 0 },
                                 { 32.0f / 255, 1 },
                                 { 159.0f / 255, 2 },
                                 { 160.0f / 255, 3 },
                                 { 1.0f, 4 },
                                 { 1.5f, 4 },
                                 { -0.1f, 0 } })
    {
        amp.setLevel (level);
        EXPECT_EQ (amp.getLevelIndex(), index) << level;
    }

    amp.setValue (0, juce::dontSendNotification);
    amp.setLevel (1.0f);
    // At knob value 0 a full level picks no halo, though the same level gave 4 at 30.
    EXPECT_EQ (amp.getLevelIndex(), -1);

    EXPECT_EQ (amp.getIndicatorArea (0.5f), juce::Rectangle<int> (32, 8, 123, 92));
    EXPECT_EQ (amp.getIndicatorArea (0.75f), juce::Rectangle<int> (47, 11, 184, 137));

    PowerAmpSlider bare ("bare"); // painted before any picture: nothing to divide by
    juce::Image canvas (juce::Image::ARGB, 40, 40, true);
    juce::Graphics g (canvas);
    bare.paint (g);
    EXPECT_EQ (bare.getIndicatorFrame(), 0);
}

TEST_F (PictureWidgetsTest, NeedleRisesAtOnceFallsInStepsAndSmooths)
{
    BrevionRotaryVuMeter meter ("Output Vu Meter");
    meter.setRange (0.1f, 1.0f, 2, 1);
    meter.setNeedleImage (blank (173, 6350), 50);
    EXPECT_EQ (meter.mFrameWidth, 173);
    EXPECT_EQ (meter.mFrameHeight, 127);

    // The level's place in the range 0.1 to 1.0 is scaled to frames 0 to 49 and rounded: 27 / 255
    // gives about 0.32, so frame 0, and 28 / 255 about 0.53, so frame 1. Levels under the range
    // stay at 0.
    for (auto [v, frame] : { std::pair { 0, 0 },
                             { 27, 0 },
                             { 28, 1 },
                             { 64, 8 },
                             { 128, 22 },
                             { 192, 36 },
                             { 248, 48 },
                             { 253, 49 },
                             { 255, 49 } })
    {
        // A new meter for each level, so that no earlier needle position can influence the result.
        BrevionRotaryVuMeter fresh ("m");
        fresh.setRange (0.1f, 1.0f, 2, 1);
        fresh.setNeedleImage (blank (173, 6350), 50);
        fresh.setLevel ((float) v / 255.0f);
        EXPECT_EQ (fresh.getShownFrame(), frame) << v;
    }

    meter.setLevel (1.0f);
    EXPECT_EQ (meter.getShownFrame(), 49);
    int updates = 0;
    juce::StringArray path;
    // Each update drops the needle by 2: 24 updates go from 49 to 1, and the 25th stops at 0
    // instead of passing it. The limit of 100 ends the loop if the needle sticks.
    while (meter.getShownFrame() > 0 && updates < 100)
    {
        meter.setLevel (0.0f);
        ++updates;
        if (updates <= 2 || meter.getShownFrame() <= 1)
            path.add (juce::String (meter.getShownFrame()));
    }
    EXPECT_EQ (updates, 25);
    EXPECT_EQ (path.joinIntoString (","), "47,45,1,0");

    // Target 30, then a level whose own frame is 29.
    BrevionRotaryVuMeter fall ("m");
    fall.setRange (0.0f, 1.0f, 2, 1);
    fall.setNeedleImage (blank (10, 500), 50);
    fall.setLevel (30.0f / 49.0f);
    fall.setLevel (29.0f / 49.0f);
    // The fall takes its whole step of 2 even though the target is only 1 lower, so the needle
    // passes 29 and the next update lifts it back.
    EXPECT_EQ (fall.getShownFrame(), 28);
    fall.setLevel (29.0f / 49.0f);
    EXPECT_EQ (fall.getShownFrame(), 29);

    BrevionRotaryVuMeter smooth ("m");
    smooth.setRange (0.0f, 1.0f, 2, 3);
    smooth.setNeedleImage (blank (10, 500), 50);
    juce::StringArray shown;
    for (int i = 0; i < 5; ++i)
    {
        smooth.setLevel (30.0f / 49.0f);
        shown.add (juce::String (smooth.getShownFrame()));
    }
    // With a smoothing period of 3, a steady target of 30 is approached in thirds, and the needle
    // reaches it only at the fifth update.
    EXPECT_EQ (shown.joinIntoString (","), "0,0,10,20,30");

    BrevionRotaryVuMeter degenerate ("m"); // no frames, no smoothing period
    // An empty range and a period of 0 would both be divisors of zero; the meter must still answer
    // with frame 0.
    degenerate.setRange (0.5f, 0.5f, 2, 0);
    degenerate.setLevel (0.7f);
    EXPECT_EQ (degenerate.getShownFrame(), 0);
}

TEST_F (PictureWidgetsTest, ClipLedFollowsTheFlagAtEachUpdateAndTheScale)
{
    BrevionRotaryVuMeter meter ("Output Vu Meter");
    meter.setRange (0.1f, 1.0f, 2, 1);
    meter.setNeedleImage (blank (173, 6350), 50);
    for (auto [scale, bounds] : { std::pair { 0.75f, juce::Rectangle<int> (100, 41, 13, 22) },
                                  { 0.5f, juce::Rectangle<int> (67, 28, 8, 14) } })
    {
        // The scale is set before the picture, so the LED is laid out at that scale: 17 by 29 at
        // 0.75 rounds to 13 by 22.
        useScale (scale);
        meter.setClipLedImage (blank (17, 29));
        EXPECT_EQ (meter.getClipLed().getBounds(), bounds) << scale;
    }

    EXPECT_FALSE (meter.getClipLed().isVisible());
    meter.mClip = true;
    // Setting the flag alone changes nothing on screen; the next setLevel applies it, both for
    // lighting and for clearing.
    EXPECT_FALSE (meter.getClipLed().isVisible());
    meter.setLevel (0.5f);
    EXPECT_TRUE (meter.getClipLed().isVisible());
    meter.mClip = false;
    meter.setLevel (0.5f);
    EXPECT_FALSE (meter.getClipLed().isVisible());
}
