/*
 * Drives real popup menu windows with a scripted pointer, clock and focus state, and checks their
 * layout, scrolling, keys and closing. A test builds a menu, opens it through shown, takes the
 * window from menutest::topWindow(), changes env and then calls or ticks the window. The outcome
 * arrives later through the message loop in shown.result: an item id for a choice, 0 for a menu
 * closed without one, -1 while there is no answer. Tests therefore pump messages before they read
 * it.
 */
#include "MenuTestSupport.h"

using juce::BrevPopupMenu;
using menutest::centreOfRow;
using menutest::hover;
using menutest::tickAll;

namespace
{
class PopupWindowTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Closing finishes in the message loop, so the windows are pumped away here. The helpers'
        // menus point at lf, which dies with the fixture after this method, and no window may
        // outlive it.
        BrevPopupMenu::dismissAllActiveMenus();
        rx310test::pumpUntil ([] { return BrevPopupMenu::Window::getOpenWindows().isEmpty(); }, 2000);
    }

    // Ids start at 1 and row indexes at 0, so the row at index 24 holds id 25.
    BrevPopupMenu rowsMenu (int count)
    {
        BrevPopupMenu m;
        m.setLookAndFeel (&lf);
        for (int i = 1; i <= count; ++i)
            m.addItem (i, "row " + juce::String (i));
        return m;
    }

    // a (1), More > (x 11, y 12), c (3)
    BrevPopupMenu withSubMenu()
    {
        BrevPopupMenu sub;
        sub.addItem (11, "x");
        sub.addItem (12, "y");
        BrevPopupMenu m;
        m.setLookAndFeel (&lf);
        m.addItem (1, "a");
        m.addSubMenu ("More", sub);
        m.addItem (3, "c");
        return m;
    }

    BrevPopupMenu::Options at (int x, int y) const
    {
        return BrevPopupMenu::Options().withTargetScreenArea ({ x, y, 0, 0 });
    }

    // Tests that show a second menu rely on show() putting -1 back; otherwise the wait would end
    // at once on the old result.
    bool waitForResult()
    {
        return rx310test::pumpUntil ([this] { return shown.result != -1; }, 3000);
    }

    menutest::ScriptedEnvironment env;
    menutest::FixedRowLookAndFeel lf;
    menutest::ShownMenu shown;
};
} // namespace

TEST_F (PopupWindowTest, ThirtyRowsInOneScrollingColumnOrTwoColumns)
{
    env.userArea = { 0, 0, 1600, 400 };
    auto menu = rowsMenu (30);
    shown.show (menu, at (100, 10).withMaximumNumColumns (1));
    auto* w = menutest::topWindow();
    ASSERT_NE (w, nullptr);
    EXPECT_EQ (w->getNumColumns(), 1);
    EXPECT_EQ (w->getContentHeight(), 600);
    EXPECT_EQ (w->getPlacedBounds().getHeight(), 380);
    EXPECT_TRUE (w->isScrollingNeeded());

    // Holding the pointer in the bottom zone scrolls a row per step at first, never past the end.
    env.pointer = w->getScreenPosition() + juce::Point<int> (10, w->getHeight() - 5);
    env.now += 30;
    w->tick();
    EXPECT_EQ (w->getScrollOffset(), 20);
    // At one row per step 11 steps would reach the end, so 200 prove that the offset stops there.
    // The pointer is worked out anew on each pass to stay 5 pixels above the window's current
    // bottom edge.
    for (int i = 0; i < 200; ++i)
    {
        env.pointer = w->getScreenPosition() + juce::Point<int> (10, w->getHeight() - 5);
        env.now += 30;
        w->tick();
    }
    // 30 rows of 20 pixels make 600; less the 380 of the window, 220 remain to scroll, with 2
    // pixels of slack.
    const int end = w->getScrollOffset();
    EXPECT_GE (end, 220);
    EXPECT_LE (end, 222);

    // The wheel moves 24 pixels per tenth; never above the first row.
    w->mouseWheelMove (menutest::mouseEventOn (*w), menutest::wheel (0.1f));
    EXPECT_EQ (w->getScrollOffset(), end - 24);
    // Twenty steps of 24 ask for 480 pixels where at most 198 remain, so only a clamp gives
    // exactly 0.
    for (int i = 0; i < 20; ++i)
        w->mouseWheelMove (menutest::mouseEventOn (*w), menutest::wheel (0.1f));
    EXPECT_EQ (w->getScrollOffset(), 0);
    // The first menu must be gone and its result in before shown is used again, or topWindow()
    // could still find the old window.
    w->dismissMenu (nullptr);
    ASSERT_TRUE (waitForResult());

    auto wide = rowsMenu (30);
    shown.show (wide, at (100, 10));
    w = menutest::topWindow();
    EXPECT_EQ (w->getNumColumns(), 2);
    // Each column holds 15 rows: 15 * 20 = 300, plus 4.
    EXPECT_EQ (w->getPlacedBounds().getHeight(), 304);
    EXPECT_EQ (w->getWidth(), 2 * (lf.rowWidth + 4));
    EXPECT_FALSE (w->isScrollingNeeded());
}

TEST_F (PopupWindowTest, RowsAreMeasuredWithinLimitsAndATrailingSeparatorHasNoRow)
{
    BrevPopupMenu m;
    m.setLookAndFeel (&lf);
    m.addItem (1, "height 1");
    m.addSeparator();
    m.addItem (2, "height 900");
    m.addItem (3, "Save<end>  ctrl + S ");
    m.addSeparator();
    shown.show (m, at (100, 10).withMinimumWidth (400));
    auto* w = menutest::topWindow();
    ASSERT_EQ (w->getRows().size(), 4);
    // Row heights are held between 2 and 600: the request for 1 is raised and the one for 900 is
    // cut.
    EXPECT_EQ (w->getRows()[0]->getHeight(), 2);
    EXPECT_EQ (w->getRows()[1]->getHeight(), 10); // the separator
    EXPECT_EQ (w->getRows()[2]->getHeight(), 600);
    EXPECT_EQ (w->getWidth(), 400); // widened to the minimum

    // The text splits at the <end> marker and both halves lose their outer spaces. Without a
    // marker all of it is main text. The bar shows which half came out empty.
    const auto split = [] (const juce::String& text)
    {
        juce::String mainText, keyText;
        BrevPopupMenu::ItemComponent::splitKeyText (text, mainText, keyText);
        return mainText + "|" + keyText;
    };
    EXPECT_EQ (split (w->getRows()[3]->item.text), "Save|ctrl + S");
    EXPECT_EQ (split ("Plain"), "Plain|");
    EXPECT_EQ (split ("Ends<end>"), "Ends|");
}

TEST_F (PopupWindowTest, VisibleItemIsScrolledIntoTheWindow)
{
    env.userArea = { 0, 0, 1600, 400 };
    auto menu = rowsMenu (30);
    shown.show (menu, BrevPopupMenu::Options()
                          .withTargetScreenArea ({ 100, 10, 120, 20 })
                          .withMaximumNumColumns (1)
                          .withItemThatMustBeVisible (25));
    auto* w = menutest::topWindow();
    // Row 25 starts 24 * 20 = 480 pixels down the list, below the whole 400-pixel screen, so it
    // can only show after scrolling.
    auto* row = w->getRows()[24];
    EXPECT_GT (w->getScrollOffset(), 0);
    EXPECT_GE (row->getY(), 0);
    EXPECT_LT (row->getY(), w->getHeight());
}

TEST_F (PopupWindowTest, HoverOpensTheSubMenuAndAReleaseChoosesItsRow)
{
    auto menu = withSubMenu();
    shown.show (menu, at (100, 100));
    auto* top = menutest::topWindow();

    hover (env, centreOfRow (*top, 1));
    EXPECT_EQ (top->getHighlightedRow(), top->getRows()[1]);
    EXPECT_EQ (top->getSubWindow(), nullptr);
    hover (env, centreOfRow (*top, 1), 150); // resting on it opens it
    auto* sub = top->getSubWindow();
    ASSERT_NE (sub, nullptr);
    EXPECT_TRUE (sub->isVisible());
    EXPECT_GT (sub->getX(), top->getX());

    hover (env, centreOfRow (*sub, 1));
    EXPECT_EQ (sub->getHighlightedRow(), sub->getRows()[1]);
    menutest::click (env);
    ASSERT_TRUE (waitForResult());
    // The id of a sub-menu row comes out through the menu that was shown, not through the
    // sub-menu.
    EXPECT_EQ (shown.result, 12);
}

TEST_F (PopupWindowTest, AReleaseSoonAfterOpeningOrOutsideWithoutVisitChoosesNothing)
{
    auto menu = withSubMenu();
    shown.show (menu, at (100, 100));
    auto* top = menutest::topWindow();
    hover (env, centreOfRow (*top, 0));
    menutest::setButton (env, true, 0);
    menutest::setButton (env, false, 0); // within 250 ms of opening
    // Gives a wrongly made choice time to arrive; without this wait the -1 would prove nothing.
    rx310test::pumpFor (20);
    EXPECT_EQ (shown.result, -1);

    // Held inside, released outside every window: closed without a choice.
    menutest::setButton (env, true, 300);
    env.pointer = { 1500, 900 };
    menutest::setButton (env, false, 50);
    ASSERT_TRUE (waitForResult());
    EXPECT_EQ (shown.result, 0);
}

TEST_F (PopupWindowTest, KeysMoveOpenCloseAndChoose)
{
    auto menu = withSubMenu();
    shown.show (menu, at (100, 100));
    auto* top = menutest::topWindow();

    top->keyPressed (menutest::key (juce::KeyPress::upKey)); // no highlight: the last selectable row
    EXPECT_EQ (top->getHighlightedRow(), top->getRows()[2]);
    top->keyPressed (menutest::key (juce::KeyPress::downKey)); // wraps to the first
    EXPECT_EQ (top->getHighlightedRow(), top->getRows()[0]);
    top->keyPressed (menutest::key (juce::KeyPress::downKey));
    EXPECT_TRUE (top->keyPressed (menutest::key (juce::KeyPress::rightKey)));
    auto* sub = top->getSubWindow();
    ASSERT_NE (sub, nullptr);
    EXPECT_EQ (sub->getHighlightedRow(), sub->getRows()[0]);

    // Closing by key must hide the window without deleting it at once, as sub is read again on the
    // next line. The highlight stays on More, so the later down key reaches c, id 3.
    sub->keyPressed (menutest::key (juce::KeyPress::leftKey));
    EXPECT_FALSE (sub->isVisible());
    EXPECT_EQ (top->getHighlightedRow(), top->getRows()[1]);
    EXPECT_FALSE (top->keyPressed (menutest::key ('q')));

    top->keyPressed (menutest::key (juce::KeyPress::downKey));
    top->keyPressed (menutest::key (juce::KeyPress::returnKey));
    ASSERT_TRUE (waitForResult());
    EXPECT_EQ (shown.result, 3);

    auto again = withSubMenu();
    shown.show (again, at (100, 100));
    menutest::topWindow()->keyPressed (menutest::key (juce::KeyPress::escapeKey));
    ASSERT_TRUE (waitForResult());
    EXPECT_EQ (shown.result, 0);
}

TEST_F (PopupWindowTest, KeyboardSkipsSeparatorsInactiveRowsAndEmptySubMenus)
{
    BrevPopupMenu m;
    // The rows at index 1 to 3 cannot be highlighted, so the second down key goes from index 0
    // straight to index 4.
    m.addItem (1, "first");
    m.addSeparator();
    m.addItem (2, "off", false);
    m.addSubMenu ("empty", BrevPopupMenu());
    m.addItem (5, "last");
    shown.show (m, at (100, 100));
    auto* w = menutest::topWindow();
    w->keyPressed (menutest::key (juce::KeyPress::downKey));
    w->keyPressed (menutest::key (juce::KeyPress::downKey));
    EXPECT_EQ (w->getHighlightedRow()->item.itemId, 5);
}

TEST_F (PopupWindowTest, ClicksOutsideLostFocusAndLostTargetsCloseWithNoChoice)
{
    auto menu = withSubMenu();
    shown.show (menu, at (100, 100));
    env.pointer = { 1500, 900 };
    menutest::topWindow()->inputAttemptWhenModal();
    ASSERT_TRUE (waitForResult());
    EXPECT_EQ (shown.result, 0);

    shown.show (menu, at (100, 100));
    env.focused = false;
    env.now += 100;
    tickAll();
    ASSERT_TRUE (waitForResult());
    EXPECT_EQ (shown.result, 0);
    EXPECT_TRUE (PopupMenuCompletionCallback::sClosedByFocusLoss);
    // Focus returns before the next menu opens, so that the deleted target, not missing focus, is
    // what closes it.
    env.focused = true;

    auto target = std::make_unique<juce::Component>();
    target->setBounds (100, 100, 50, 20);
    shown.show (menu, BrevPopupMenu::Options().withTargetComponent (target.get()));
    // The flag is static and outlives the menu that set it; showing a new menu clears it.
    EXPECT_FALSE (PopupMenuCompletionCallback::sClosedByFocusLoss);
    target.reset();
    tickAll();
    ASSERT_TRUE (waitForResult());
    EXPECT_EQ (shown.result, 0);
}

TEST_F (PopupWindowTest, DismissAllClosesEveryOpenMenu)
{
    auto one = withSubMenu(), two = rowsMenu (3);
    menutest::ShownMenu other;
    shown.show (one, at (100, 100));
    other.show (two, at (600, 100));
    EXPECT_TRUE (BrevPopupMenu::dismissAllActiveMenus());
    // Both results come through the message loop, and other is a local, so both must be in before
    // it leaves scope.
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return shown.result != -1 && other.result != -1; }));
    EXPECT_EQ (shown.result, 0);
    EXPECT_EQ (other.result, 0);
}
