/*
 * Tests a button that plays a film strip according to a shared progress value, and a panel that
 * greys out and blocks what lies under it. The button divides its strip into frames, turns
 * progress from 0 to 1 into a frame number on each update, and works out which part of the strip
 * to draw and how large. Its timer repeats that update until progress reaches 1. The panel is
 * painted into an image to read its colour, then laid over another component to see which one a
 * click would hit.
 */
#include <gtest/gtest.h>

#include "ui/lookandfeel/BrevionAnimButton.h"
#include "ui/lookandfeel/BrevionHideComponent.h"

#include "StandInPictures.h"

#include <limits>

TEST (FilmStripButton, FrameGeometry)
{
    struct Row
    {
        int w, h;
        bool horizontal;
        int count;
        int frames, fw, fh;
    };
    // A count of -1 means square frames as wide as the strip's short side: 400 / 100 gives 4, and
    // 450 / 100 also gives 4 with the last 50 pixels unused. A given count divides the length:
    // 2945 / 31 = 95, and 400 / 3 = 133 after cutting off the fraction.
    const Row rows[] = {
        { 103, 2945, false, 31, 31, 103, 95 },
        { 400, 100, true, -1, 4, 100, 100 },
        { 100, 450, false, -1, 4, 100, 100 },
        { 400, 100, true, 3, 3, 133, 100 },
        // a picture that failed to decode, or a count of 0: no frames, no division
        { 0, 0, true, -1, 0, 0, 0 },
        { 0, 0, false, -1, 0, 0, 0 },
        { 400, 100, true, 0, 0, 0, 0 },
        { 400, 100, true, -7, 0, 0, 0 },
        { 0, 0, true, 5, 5, 0, 0 },
    };
    // The button is given the address of this value, so it is declared outside the loop and
    // outlives each button.
    std::atomic<double> progress { 0.0 };
    for (const auto& r : rows)
    {
        BrevionAnimButton b ("b", &progress, r.horizontal);
        const juce::Image strip = r.w > 0 ? standin::picture (r.w, r.h, juce::Colours::blue) : juce::Image();
        b.setFilmStrip (strip, r.count);
        EXPECT_EQ (b.getFrameCount(), r.frames) << r.w << "x" << r.h << " " << r.count;
        EXPECT_EQ (b.getFrameWidth(), r.fw);
        EXPECT_EQ (b.getFrameHeight(), r.fh);
        b.setScale (1.0f);
        progress = 0.5;
        b.updateFrame(); // must not fail whatever the strip
    }
}

TEST (FilmStripButton, FrameForProgress)
{
    struct Row
    {
        double progress;
        int frames;
        int frame;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The frame is progress times (frames - 1), rounded, with exact halves going to the even
    // number: 0.25 x 30 = 7.5 gives 8, but 0.75 x 30 = 22.5 gives 22. Progress outside 0 to 1 is
    // held to the first or last frame, and NaN gives 0.
    const Row rows[] = {
        { 0.0, 31, 0 },  { 0.25, 31, 8 }, { 0.5, 31, 15 }, { 0.75, 31, 22 }, { 1.0, 31, 30 },
        { -0.5, 31, 0 }, { 1.5, 31, 30 }, { nan, 31, 0 },  { 0.5, 0, 0 },    { 0.5, 1, 0 },
    };
    for (const auto& r : rows)
        EXPECT_EQ (BrevionAnimButton::frameForProgress (r.progress, r.frames), r.frame) << r.progress;
}

TEST (FilmStripButton, TimerStopsOnlyWhenFinished)
{
    // 0.9999 x 30 = 29.997 already rounds to the last frame, 30, so the frame number alone cannot
    // tell that the work is finished. The timer has to go on until progress is 1.0.
    std::atomic<double> progress { 0.9999 };
    BrevionAnimButton b ("Download", &progress, false);
    b.setFilmStrip (standin::picture (103, 2945, juce::Colours::blue), 31);
    b.startTimer (50);
    b.updateFrame();
    EXPECT_EQ (b.getCurrentFrame(), 30);
    EXPECT_TRUE (b.isTimerRunning());
    progress = 1.0;
    b.updateFrame();
    EXPECT_FALSE (b.isTimerRunning());

    // Written from another thread, followed by the ticks.
    progress = 0.0;
    // Takes the button back to frame 0, so the 15 expected below can only come from a timer tick.
    b.updateFrame();
    b.startTimer (10);
    std::thread writer ([&progress] { progress = 0.5; });
    // The write is complete before the loop starts, so the ticks within the next 100 ms must see
    // 0.5, and 0.5 x 30 gives frame 15.
    writer.join();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    EXPECT_EQ (b.getCurrentFrame(), 15);
    b.stopTimer();
}

TEST (FilmStripButton, DrawnAreaFollowsScale)
{
    std::atomic<double> progress { 0.5 };
    BrevionAnimButton b ("b", &progress, false);
    b.setFilmStrip (standin::picture (103, 2945, juce::Colours::blue), 31);
    b.updateFrame();
    EXPECT_TRUE (b.getFrameTargetArea().isEmpty()); // nothing before a scale is set
    b.setScale (0.75f);
    // The frame of 103 by 95 shrinks to 77.25 by 71.25 and is expected in whole pixels. The source
    // area below stays unscaled and begins 15 frames down the strip, at 1425.
    EXPECT_EQ (b.getFrameTargetArea(), juce::Rectangle<int> (0, 0, 77, 71));
    EXPECT_EQ (b.getFrameSourceArea(), juce::Rectangle<int> (0, 95 * 15, 103, 95));

    BrevionAnimButton row ("row", &progress, true);
    row.setFilmStrip (standin::picture (400, 100, juce::Colours::blue), -1);
    row.updateFrame(); // 3 x 0.5 = 1.5 -> 2
    EXPECT_EQ (row.getFrameSourceArea(), juce::Rectangle<int> (200, 0, 100, 100));
}

TEST (CoverPanel, PaintsGreyAtHalfOpacityAndCatchesClicks)
{
    struct Row
    {
        juce::Colour colour;
        float opacity;
        juce::uint8 alpha;
    };
    // An opacity of 0 or more replaces the colour's own alpha: 0.5 gives about 128, and 1.0 gives
    // 255 even for a colour with alpha 0x40. The value -1 keeps the colour's alpha, 0x40 = 64.
    const Row rows[] = {
        { juce::Colour (0xff808080u), 0.5f, 128 },
        { juce::Colour (0x40808080u), -1.0f, 64 },
        { juce::Colour (0x40808080u), 1.0f, 255 },
    };
    for (const auto& r : rows)
    {
        BrevionHideComponent cover (r.colour, r.opacity);
        cover.setBounds (0, 0, 20, 20);
        // The image starts out fully transparent, so the alpha read back is what the panel
        // painted. The checks allow 1 either way for rounding.
        juce::Image image (juce::Image::ARGB, 20, 20, true);
        juce::Graphics g (image);
        cover.paintEntireComponent (g, false);
        const auto pixel = image.getPixelAt (10, 10);
        EXPECT_NEAR (pixel.getAlpha(), r.alpha, 1) << r.opacity;
        EXPECT_NEAR (pixel.getRed(), 0x80, 1);
    }

    juce::Component parent;
    parent.setBounds (0, 0, 100, 100);
    parent.setVisible (true);
    juce::Component control;
    control.setBounds (0, 0, 100, 100);
    parent.addAndMakeVisible (control);
    BrevionHideComponent cover (juce::Colours::grey, 0.5f);
    cover.setBounds (0, 0, 50, 50);
    // Added after the control, the cover lies above it and takes the hit at (10, 10). Once hidden
    // it must let the hit through to the control again.
    parent.addAndMakeVisible (cover);
    EXPECT_EQ (parent.getComponentAt (10, 10), &cover);
    cover.setVisible (false);
    EXPECT_EQ (parent.getComponentAt (10, 10), &control);
}
