// Open popup menus: thirty rows with a sub-menu, and the preset combo box
// with its device and folder sub-menus, hovered as a user would.

#include "Screens.h"

#include "ui/lookandfeel/ResizableEditor.h"
#include "ui/widgets/popupmenu/BrevPopupMenuWindow.h"
#include "ui/widgets/popupmenu/MenuEnvironment.h"
#include "ui/widgets/SubMenuComboBox.h"

using juce::BrevPopupMenu;

namespace
{
// A pointer and clock moved by hand, so hovering opens sub-menus at once.
class ScriptedEnvironment : public MenuEnvironment
{
public:
    ScriptedEnvironment() { install (this); }
    ~ScriptedEnvironment() override { install (nullptr); }

    juce::Point<int> getPointerPosition() override { return pointer; }
    bool isMouseButtonDown() override { return false; }
    juce::uint32 getMillisecondCounter() override { return now; }
    bool applicationHasFocus (bool&) override { return true; }
    juce::Rectangle<int> getUserAreaAt (juce::Point<int>) override { return userArea; }

    juce::Point<int> pointer { 5000, 5000 };
    juce::uint32 now = 1000000;
    juce::Rectangle<int> userArea { 0, 0, 1600, 1000 };
};

BrevPopupMenu::Window* topWindow()
{
    for (auto* w : BrevPopupMenu::Window::getOpenWindows())
        if (w->getParentWindow() == nullptr)
            return w;
    return nullptr;
}

juce::Point<int> centreOfRow (BrevPopupMenu::Window& window, int rowIndex)
{
    return window.getRows()[rowIndex]->getScreenBounds().getCentre();
}

void hover (ScriptedEnvironment& env, juce::Point<int> p, int ms = 60)
{
    env.pointer = p;
    env.now += (juce::uint32) ms;
    const auto windows = BrevPopupMenu::Window::getOpenWindows();
    for (auto* w : windows)
        if (BrevPopupMenu::Window::getOpenWindows().contains (w))
            w->tick();
}

struct ShownMenu
{
    void show (BrevPopupMenu& menu, const BrevPopupMenu::Options& options)
    {
        menu.showMenuAsync (options, juce::ModalCallbackFunction::create ([] (int) {}));
    }
};

// Pastes a component and every open menu window at their screen places.
juce::Image compose (juce::Component* base, juce::Rectangle<int> area)
{
    juce::Image canvas (juce::Image::RGB, area.getWidth(), area.getHeight(), true);
    juce::Graphics g (canvas);
    g.fillAll (juce::Colour (0xff3a3a3a));
    const auto paste = [&] (juce::Component& c)
    {
        const auto where = c.getScreenPosition() - area.getPosition();
        g.drawImageAt (c.createComponentSnapshot (c.getLocalBounds()), where.x, where.y);
    };
    if (base != nullptr)
        paste (*base);
    for (auto* w : BrevPopupMenu::Window::getOpenWindows())
        if (w->isVisible())
            paste (*w);
    return canvas;
}

void closeMenus()
{
    BrevPopupMenu::dismissAllActiveMenus();
    const auto end = juce::Time::getMillisecondCounter() + 2000;
    while (! BrevPopupMenu::Window::getOpenWindows().isEmpty() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
}
} // namespace

RX310_SCREEN (menu - thirty - rows)
{
    ScriptedEnvironment env;
    for (const float scale : { shot.scale() })
    {
        BrevPopupMenu factory;
        for (int i = 1; i <= 6; ++i)
            factory.addItem (100 + i, "Factory preset " + juce::String (i), true, i == 2);
        BrevPopupMenu m;
        m.addSubMenu ("Factory", factory);
        m.addSeparator();
        for (int i = 1; i <= 30; ++i)
            m.addItem (i, "Preset " + juce::String (i), i != 7, i == 3);
        env.userArea = { 0, 0, 900, 600 };
        ShownMenu shown;
        shown.show (m,
                    BrevPopupMenu::Options()
                        .withTargetScreenArea ({ 20, 20, 0, 0 })
                        .withMaximumNumColumns (1)
                        .withStandardItemHeight (SubMenuComboBox::popupRowHeightFor (juce::roundToInt (22 * scale))));
        auto* top = topWindow();
        hover (env, centreOfRow (*top, 0));
        hover (env, centreOfRow (*top, 0), 150);
        if (top->getSubWindow() == nullptr)
        {
            closeMenus();
            return; // no picture: the tool reports it
        }
        hover (env, centreOfRow (*top->getSubWindow(), 1));
        shot.save (compose (nullptr, { 0, 0, 900, 620 }), "menu-thirty-rows");
        closeMenus();
    }
}

RX310_SCREEN (menu - combo - submenus)
{
    ScriptedEnvironment env;
    auto presets =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("rx310-presets", "", false);
    for (auto name : { "Crunch.brp", "Clean.brp", "Lead.preset", "Old sets/Blues.brp", "Live/Set1.brp" })
    {
        presets.getChildFile (name).getParentDirectory().createDirectory();
        presets.getChildFile (name).replaceWithText ("x");
    }
    shot.controller().mPresetFolder = presets;

    for (const float scale : { shot.scale() })
    {
        juce::Component view;
        view.setBounds (0, 0, 700, 420);
        SubMenuComboBox box ("Preset Combo Box");
        ResizableEditor layout;
        layout.mScaleFactor = scale;
        view.addAndMakeVisible (box);
        layout.setBoundsScaled (&box, 40, 30, 300, 24);
        for (int i = 1; i <= 4; ++i)
            box.addItem ("Preset " + juce::String (i), i);
        box.selectItemId (2, juce::dontSendNotification);

        PresetPopupParam kind;
        BrevPopupMenu folderMenu;
        folderMenu.createFileLists();
        folderMenu.mPopupParam = &kind;
        folderMenu.setOwnerComboBox (&box);
        folderMenu.addItemsFromFolder (presets, {}, true, {}, "Select directory...", 5000);
        BrevPopupMenu device;
        for (int i = 1; i <= 4; ++i)
            device.addItem (i, "Preset " + juce::String (i), true, i == 2);
        device.setOwnerComboBox (&box);
        BrevPopupMenu top;
        top.addSubMenu ("Brevion", device, true, juce::Image(), true);
        top.addSubMenu ("Computer", folderMenu);
        box.setMenu (top);
        box.setFolderMenu (&folderMenu);
        box.setExtraItem (5000, "Select directory...");

        box.showPopup();
        auto* menuWindow = topWindow();
        hover (env, centreOfRow (*menuWindow, 1));
        hover (env, centreOfRow (*menuWindow, 1), 150);
        auto* computer = menuWindow->getSubWindow();
        if (computer == nullptr)
            break;                               // no picture: the tool reports it
        hover (env, centreOfRow (*computer, 2)); // a folder row
        hover (env, centreOfRow (*computer, 2), 150);
        shot.save (compose (&view, view.getBounds()), "menu-combo-submenus");
        closeMenus();
    }
    closeMenus();
    presets.deleteRecursively();
}
