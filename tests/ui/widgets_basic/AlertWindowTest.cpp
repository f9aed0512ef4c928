/*
 * Builds a modal alert window from a button-set number (0, 1 or 2) and a scale, then checks its
 * layout, its shortcuts and the number its loop returns. The layout tests construct a window and
 * read it straight away. The modal tests go through runModal, where a timer clicks or types while
 * the loop runs, and compare the loop's result with the pressed button's command. Keys and drags
 * are sent as X events, so those tests are skipped without a display. The fixture installs the
 * pictures before a test builds a window and removes them after the test's windows are gone.
 */
#include <gtest/gtest.h>

#include "ui/lookandfeel/BrevionAlertWindow.h"

#include "StandInPictures.h"
#include "support/StateSteps.h"
#include "support/TestEnvironment.h"
#include "support/XEvents.h"

#include <vector>


namespace
{
constexpr unsigned long kReturn = 0xff0d, kEscape = 0xff1b;

// The native handle is a pointer type that carries the X window id, so it passes through a
// pointer-sized integer first. A component that is not on the desktop has no handle and gives 0.
unsigned long windowId (juce::Component& c)
{
    return (unsigned long) (juce::pointer_sized_uint) c.getWindowHandle();
}

// Messages are pumped between press and release, so the window may already have reacted to the
// press. The id is looked up again for the release, so the component has to outlive the whole
// call.
void stroke (juce::Component& window, unsigned long keysym)
{
    xevents::key (windowId (window), keysym, true);
    rx310test::pumpFor (30);
    xevents::key (windowId (window), keysym, false);
}

// Runs the window modally; `during` acts once the loop runs, and again every
// 300 ms while it runs when `untilClosed` is set (a key sent before a busy
// machine has mapped the window is lost). A stuck loop ends after 5 s with -99.
int runModal (BrevionAlertWindow& window, std::function<void()> during, bool untilClosed = false)
{
    // A juce::Timer stops itself when destroyed, so a repeating actor ends when runModal returns.
    struct Actor : juce::Timer
    {
        std::function<void()> act;
        bool repeat = false;
        void timerCallback() override
        {
            // The timer stops before the action runs, so an action that pumps messages cannot set
            // off a one-shot actor a second time.
            if (! repeat)
                stopTimer();
            act();
        }
    } actor;
    actor.act = std::move (during);
    actor.repeat = untilClosed;
    window.setCentrePosition (960, 600);
    // The timer has to start before the modal loop, because runModalLoop blocks and it is that
    // loop which delivers the ticks.
    actor.startTimer (300);
    const rx310test::ModalLoopLimit limit (window, 5000);
    return window.runModalLoop();
}

class AlertWindow : public ::testing::Test
{
protected:
    void SetUp() override { standin::installAlertPictures(); }
    void TearDown() override { standin::removePictures(); }
};
} // namespace

TEST_F (AlertWindow, ButtonSetsLayoutAndShortcuts)
{
    struct ButtonRow
    {
        const char* name;
        int command;
        juce::Rectangle<int> bounds;
        int key;
    };
    struct Row
    {
        int set;
        std::vector<ButtonRow> buttons;
    };
    // Each button row gives name, command, bounds at scale 1.0 and shortcut key, where 13 is
    // Return, 27 is Escape and 0 means neither. Commands do not follow position: in set 1 "Yes" is
    // 0 but sits to the right of "No", which is 1.
    const Row rows[] = {
        { 0, { { "Ok", 1, { 220, 150, 54, 24 }, 13 } } },
        { 1, { { "Yes", 0, { 350, 150, 54, 24 }, 13 }, { "No", 1, { 120, 150, 54, 24 }, 27 } } },
        { 2,
          { { "Yes", 0, { 38, 150, 54, 24 }, 13 },
            { "Yes for all", 1, { 123, 150, 112, 24 }, 0 },
            { "No", 2, { 265, 150, 54, 24 }, 0 },
            { "Cancel", 3, { 350, 150, 112, 24 }, 27 } } },
    };
    for (const auto& r : rows)
    {
        BrevionAlertWindow window ("Question", "Erase the preset?", r.set, 1.0f);
        EXPECT_EQ (window.getName(), "Question");
        // One child is expected beyond the buttons, so the three sets give 2, 3 and 5.
        EXPECT_EQ (window.getNumChildComponents(), 1 + (int) r.buttons.size());
        for (const auto& b : r.buttons)
        {
            auto* button = window.findButton (b.name);
            ASSERT_NE (button, nullptr) << b.name;
            EXPECT_EQ (button->getCommandID(), b.command) << b.name;
            EXPECT_EQ (button->getBounds(), b.bounds) << b.name;
            // Both keys are tried on each button, so a shortcut on the wrong button fails too. A
            // lone "Ok" answers Escape as well as Return, which the table's single key field
            // cannot say, hence the extra condition for set 0.
            for (const int key : { 13, 27 })
                EXPECT_EQ (button->isRegisteredForShortcut (juce::KeyPress (key)),
                           key == b.key || (r.set == 0 && key == 27))
                    << b.name << " " << key;
        }
    }
}

TEST_F (AlertWindow, SizesAndFontsPerScale)
{
    struct Row
    {
        float scale;
        int w, h;
        float font;
        juce::Rectangle<int> yes;
    };
    // Scaled positions are cut down to whole pixels, not rounded up: at 0.75 the "Yes" button's
    // 350, 150, 54 become 262.5, 112.5, 40.5 and are expected as 262, 112, 40.
    const Row rows[] = {
        { 0.5f, 250, 100, 10.0f, { 175, 75, 27, 12 } },
        { 0.75f, 375, 150, 15.0f, { 262, 112, 40, 18 } },
        { 1.0f, 500, 200, 20.0f, { 350, 150, 54, 24 } },
    };
    for (const auto& r : rows)
    {
        BrevionAlertWindow window ("Question", "Erase?", 1, r.scale);
        EXPECT_EQ (window.getWidth(), r.w);
        EXPECT_EQ (window.getHeight(), r.h);
        EXPECT_FLOAT_EQ (window.getMessageLabel()->getFont().getHeight(), r.font);
        EXPECT_EQ (window.findButton ("Yes")->getBounds(), r.yes);
        EXPECT_FALSE (window.getMessageLabel()->isEditable());
        EXPECT_EQ (window.getMessageLabel()->getJustificationType(), juce::Justification::centred);
    }
}

// Each set's row of buttons keeps clear of the window's edges, at every size,
// with room between its buttons.
TEST_F (AlertWindow, ButtonRowsKeepTheirMarginsAtEverySize)
{
    // Names are listed from left to right, since front() and back() below stand for the outermost
    // buttons. That is why set 1 starts with "No".
    const std::pair<int, std::vector<const char*>> sets[] = { { 0, { "Ok" } },
                                                              { 1, { "No", "Yes" } },
                                                              { 2, { "Yes", "Yes for all", "No", "Cancel" } } };
    for (const float scale : { 0.5f, 0.75f, 1.0f })
        for (const auto& [set, names] : sets)
        {
            SCOPED_TRACE (juce::String (scale) + " set " + juce::String (set));
            BrevionAlertWindow window ("Question", "Go on?", set, scale);
            std::vector<juce::Rectangle<int>> row;
            for (auto* name : names)
                row.push_back (window.findButton (name)->getBounds());
            // At scale 1.0 the margin is 500 / 20 = 25 pixels. Set 2 starts at 38 and ends at 462,
            // which leaves 38 on both sides.
            EXPECT_GE (row.front().getX(), window.getWidth() / 20);
            EXPECT_GE (window.getWidth() - row.back().getRight(), window.getWidth() / 20);
            // The smallest gap allowed at scale 1.0 is 500 / 25 = 20 pixels, and set 2 has 31, 30
            // and 31. A set with one button has no gap to check.
            for (size_t i = 1; i < row.size(); ++i)
                EXPECT_GE (row[i].getX() - row[i - 1].getRight(), window.getWidth() / 25) << names[i];
        }
}

TEST_F (AlertWindow, ClicksEndTheLoopWithTheCommand)
{
    struct Row
    {
        int set;
        const char* button;
        int result;
    };
    const Row rows[] = { { 0, "Ok", 1 },          { 1, "Yes", 0 }, { 1, "No", 1 },
                         { 2, "Yes for all", 1 }, { 2, "No", 2 },  { 2, "Cancel", 3 } };
    for (const auto& r : rows)
    {
        BrevionAlertWindow window ("Question", "Go on?", r.set, 0.75f);
        auto* button = window.findButton (r.button);
        // One click is enough here, since it does not depend on the window being mapped.
        // triggerClick only posts the click, so the loop handles it after the timer callback has
        // returned.
        EXPECT_EQ (runModal (window, [button] { button->triggerClick(); }), r.result) << r.button;
    }
}

TEST_F (AlertWindow, ReturnAndEscapeKeys)
{
    if (! xevents::available())
        GTEST_SKIP() << "no X display";
    struct Row
    {
        int set;
        unsigned long key;
        int result;
    };
    // Return gives the result of "Ok" or "Yes". Escape gives that of "Ok", "No" or "Cancel", so in
    // set 2 it ends with 3 and not with the 2 of "No".
    const Row rows[] = { { 0, kReturn, 1 }, { 0, kEscape, 1 }, { 1, kReturn, 0 },
                         { 1, kEscape, 1 }, { 2, kReturn, 0 }, { 2, kEscape, 3 } };
    for (const auto& r : rows)
    {
        BrevionAlertWindow window ("Question", "Go on?", r.set, 1.0f);
        const auto key = r.key;
        juce::Component* w = &window;
        EXPECT_EQ (runModal (
                       window, [w, key] { stroke (*w, key); }, true),
                   r.result)
            << r.set << " " << std::hex << r.key;
    }
}

TEST_F (AlertWindow, DraggingStopsAtTheScreenEdge)
{
    if (! xevents::available())
        GTEST_SKIP() << "no X display";
    BrevionAlertWindow window ("Question", "Drag me", 0, 1.0f);
    window.setCentrePosition (960, 600);
    window.setVisible (true);
    rx310test::pumpFor (100);
    const auto screen = juce::Desktop::getInstance().getDisplays().getTotalBounds (true);

    // Grab the body (no child there) and pull far past each corner.
    auto drag = [&] (juce::Point<int> to)
    {
        // The id stays the same for the whole drag, while the window's position changes under it
        // and is read afresh at each step.
        const auto id = windowId (window);
        const juce::Point<int> grip (8, 8);
        auto at = window.getScreenPosition() + grip;
        // The pointer is first moved onto the grip without a button held, then pressed. The moves
        // that follow pass true until the release.
        xevents::motion (id, grip.x, grip.y, at.x, at.y, false);
        xevents::button (id, grip.x, grip.y, at.x, at.y, true);
        rx310test::pumpFor (50);
        for (const auto& p : { (at + to) / 2, to })
        {
            // Local coordinates are worked out again for each point, because the previous move may
            // have shifted the window.
            const auto local = p - window.getScreenPosition();
            xevents::motion (id, local.x, local.y, p.x, p.y, true);
            rx310test::pumpFor (50);
        }
        const auto local = to - window.getScreenPosition();
        xevents::button (id, local.x, local.y, to.x, to.y, false);
        rx310test::pumpFor (50);
    };
    // On a 1920 by 1200 screen at the origin, the 500 by 200 window would stop at (1420, 1000).
    // The second drag starts from there and must end at the screen's own top left corner.
    drag ({ screen.getRight() + 3000, screen.getBottom() + 3000 });
    EXPECT_EQ (window.getScreenBounds().getBottomRight(), screen.getBottomRight());
    drag ({ -3000, -3000 });
    EXPECT_EQ (window.getScreenPosition(), screen.getPosition());
}
