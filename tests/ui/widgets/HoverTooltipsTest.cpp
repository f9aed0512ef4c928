/*
 * Feeds pointer positions to a window's native peer and checks that tooltips are live only while
 * the pointer is inside. The decision arrives in a posted message, so a step moves the pointer,
 * runs the queue and only then looks.
 */
#include <gtest/gtest.h>

#include "support/TestEnvironment.h"
#include "ui/widgets/HoverTooltips.h"

namespace
{
// Runs the messages posted so far, the tooltips' own decision among them.
void runPostedMessages()
{
    // Posted messages run in order, so once this one sets the flag the earlier ones have run.
    bool reached = false;
    juce::MessageManager::callAsync ([&reached] { reached = true; });
    ASSERT_TRUE (rx310test::pumpUntil ([&reached] { return reached; }));
}

// A window of two halves; the pointer moves as the window's peer reports it.
TEST (HoverTooltips, LiveOnlyWhileThePointerIsOverTheWatchedWindow)
{
    juce::Component window, left, right;
    window.setBounds (60, 60, 200, 100);
    left.setBounds (0, 0, 100, 100);
    right.setBounds (100, 0, 100, 100);
    window.addAndMakeVisible (left);
    window.addAndMakeVisible (right);
    // The peer that pointerAt feeds exists only while the window is on the desktop.
    window.addToDesktop (0);
    window.setVisible (true);
    HoverTooltips tooltips (window, 500);
    EXPECT_FALSE (tooltips.isShowingTooltips());

    juce::int64 time = juce::Time::currentTimeMillis();
    const auto pointerAt = [&] (float x, float y)
    {
        window.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, { x, y },
                                            juce::ModifierKeys(), 0.0f, 0.0f, time += 20);
    };
    struct Step
    {
        const char* what;
        float x, y;
        bool showing;
    };
    // The window is 200 by 100, so x 250 and y -30 lie outside, while going from x 50 to 150
    // changes halves and must keep the tooltips.
    const Step steps[] = {
        { "enters the left half", 50.0f, 50.0f, true }, { "moves to the right half", 150.0f, 50.0f, true },
        { "leaves the window", 250.0f, 50.0f, false },  { "comes back", 150.0f, 20.0f, true },
        { "leaves again", 150.0f, -30.0f, false },
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        pointerAt (step.x, step.y);
        runPostedMessages();
        EXPECT_EQ (tooltips.isShowingTooltips(), step.showing);
    }
    window.removeFromDesktop();
}
} // namespace
