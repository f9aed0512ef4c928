// Open popup menus: thirty rows with a sub-menu, and the preset combo box
// with its device and folder sub-menus, hovered as a user would.

#include "Screens.h"

#include "MenuDriver.h"

using juce::BrevPopupMenu;

using namespace screens::menus;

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

namespace
{
// The preset combo box with its "Computer" menu open over a folder the
// writer fills, and the sub-menu of that menu's row folderRow when >= 0.
void comboComputerMenu (screens::Shot& shot, void (*write) (const juce::File&), int folderRow, const char* name)
{
    ScriptedEnvironment env;
    const auto presets = screens::scratchFolder ("Menu presets");
    write (presets);
    screens::fixDates (presets);
    shot.controller().setPresetFolder (presets);

    PresetComboScene scene (presets, shot.scale());
    auto& box = scene.box;
    auto& view = scene.view;
    box.showPopup();
    auto* menuWindow = topWindow();
    hover (env, centreOfRow (*menuWindow, 1));
    hover (env, centreOfRow (*menuWindow, 1), 150);
    auto* computer = menuWindow->getSubWindow();
    if (computer != nullptr && folderRow >= 0)
    {
        hover (env, centreOfRow (*computer, folderRow));
        hover (env, centreOfRow (*computer, folderRow), 150);
    }
    if (computer != nullptr) // else no picture: the tool reports it
        shot.save (compose (&view, view.getBounds()), name);
    closeMenus();
    presets.deleteRecursively();
}

// Files named in other alphabets and with typographic marks.
void writeNamesFolder (const juce::File& presets)
{
    for (auto name : { "Sunday’s lead.brp", "V30 – SM57.brp", "Кабинет 1.brp", "Ελληνικά.brp", "Łódź €.brp" })
        presets.getChildFile (juce::String::fromUTF8 (name)).replaceWithText ("x");
}
} // namespace

RX310_SCREEN (menu - combo - submenus)
{
    comboComputerMenu (shot, writePresetFolder, 2, "menu-combo-submenus");
}
RX310_SCREEN (menu - preset - names)
{
    comboComputerMenu (shot, writeNamesFolder, -1, "menu-preset-names");
}
