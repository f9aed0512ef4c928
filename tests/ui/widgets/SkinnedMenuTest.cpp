/*
 * Runs popup menus through the skin, set as JUCE's default look-and-feel, on top of a controller
 * fixture. The scaled tests set the scale, build a menu or combo box, rest the pointer on a row
 * until its sub-menu opens, move into that window and close everything again. The scale lives in
 * objects that outlast a pass, so the menus are gone before it changes.
 */
#include "MenuTestSupport.h"

#include "support/ControllerFixture.h"
#include "ui/lookandfeel/BrevionLookAndFeel.h"
#include "ui/lookandfeel/ResizableEditor.h"
#include "ui/widgets/SubMenuComboBox.h"

using juce::BrevPopupMenu;

namespace
{
// Menus with the program's skin at the three interface scales: rows, sub-menus
// opened by hovering, the combo box's device and folder menus (their pictures
// are drawn by tools/screens).
class SkinnedMenu : public rx310test::ControllerFixture
{
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        juce::LookAndFeel::setDefaultLookAndFeel (BrevionLookAndFeel::getInstance());
    }

    void TearDown() override
    {
        // The windows go first, while the skin and the controller still exist. Then JUCE's own
        // look-and-feel becomes the default again, so later tests do not inherit the skin, and the
        // controller is taken down last.
        BrevPopupMenu::dismissAllActiveMenus();
        rx310test::pumpUntil ([] { return BrevPopupMenu::Window::getOpenWindows().isEmpty(); }, 2000);
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        ControllerFixture::TearDown();
    }

    void setScale (float scale)
    {
        // The controller and the skin each hold the scale, so both are set together to agree.
        controller().setGuiSize (scale);
        BrevionLookAndFeel::getInstance()->mScaleFactor = scale;
    }

    menutest::ScriptedEnvironment env;
};

const float kScales[] = { 0.5f, 0.75f, 1.0f };
} // namespace

TEST_F (SkinnedMenu, SkinnedSeparatorRowSize)
{
    BrevPopupMenu m;
    m.addItem (1, "one");
    m.addSeparator();
    m.addItem (2, "two");
    menutest::ShownMenu shown;
    shown.show (m, BrevPopupMenu::Options().withTargetScreenArea ({ 50, 50, 0, 0 }).withStandardItemHeight (20));
    auto* w = menutest::topWindow();
    // The separator takes 10 pixels, half of the standard height of 20 asked for above.
    EXPECT_EQ (w->getRows()[1]->getHeight(), 10);
    EXPECT_EQ (w->getRows()[0]->getHeight(), 20);
}

TEST_F (SkinnedMenu, MenuOfThirtyRowsWithASubMenu)
{
    for (float scale : kScales)
    {
        setScale (scale);
        BrevPopupMenu factory;
        // The sub-menu's ids start at 101, clear of the parent's 1 to 30, so an id names one row
        // of the whole tree.
        for (int i = 1; i <= 6; ++i)
            factory.addItem (100 + i, "Factory preset " + juce::String (i), true, i == 2);
        BrevPopupMenu m;
        m.addSubMenu ("Factory", factory);
        m.addSeparator();
        for (int i = 1; i <= 30; ++i)
            m.addItem (i, "Preset " + juce::String (i), i != 7, i == 3);
        // At scale 1 the 31 rows of 22 pixels need 682, more than this 600-pixel area, so the
        // single column cannot show them all. At scale 0.5 the height 11 is raised to 12, and 31
        // rows need only 372.
        env.userArea = { 0, 0, 900, 600 };
        menutest::ShownMenu shown;
        shown.show (m,
                    BrevPopupMenu::Options()
                        .withTargetScreenArea ({ 20, 20, 0, 0 })
                        .withMaximumNumColumns (1)
                        .withStandardItemHeight (SubMenuComboBox::popupRowHeightFor (juce::roundToInt (22 * scale))));
        auto* top = menutest::topWindow();
        menutest::hover (env, menutest::centreOfRow (*top, 0));
        menutest::hover (env, menutest::centreOfRow (*top, 0), 150);
        ASSERT_NE (top->getSubWindow(), nullptr);
        menutest::hover (env, menutest::centreOfRow (*top->getSubWindow(), 1));
        // The windows must be gone before shown leaves scope and before topWindow() is asked for
        // the next scale's menu.
        BrevPopupMenu::dismissAllActiveMenus();
        rx310test::pumpUntil ([] { return BrevPopupMenu::Window::getOpenWindows().isEmpty(); });
    }
}

TEST_F (SkinnedMenu, ComboBoxWithDeviceAndFolderSubMenus)
{
    auto presets = mHome.getChildFile ("presets");
    menuscene::writePresetFolder (presets);
    controller().setPresetFolder (presets);

    for (float scale : kScales)
    {
        setScale (scale);
        // Built after the scale is set and destroyed at the end of the pass; the popup belongs to
        // its box, so it is closed before then.
        menuscene::PresetComboScene scene (presets, scale);
        auto& box = scene.box;

        box.showPopup();
        auto* topWindow = menutest::topWindow();
        menutest::hover (env, menutest::centreOfRow (*topWindow, 1));
        menutest::hover (env, menutest::centreOfRow (*topWindow, 1), 150);
        auto* computer = topWindow->getSubWindow();
        ASSERT_NE (computer, nullptr);
        menutest::hover (env, menutest::centreOfRow (*computer, 2)); // a folder row
        menutest::hover (env, menutest::centreOfRow (*computer, 2), 150);
        BrevPopupMenu::dismissAllActiveMenus();
        rx310test::pumpUntil ([] { return BrevPopupMenu::Window::getOpenWindows().isEmpty(); });
    }
}
