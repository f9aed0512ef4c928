#pragma once

#include "editors/lumo/CabinetUnit.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The cabinet box's popup as data, built from one filter snapshot: the page
// turns it into menus, and tests read it without a screen.
namespace lumo::cabinet
{
struct MenuNode
{
    enum class Icon
    {
        None,
        Catalogue,
        Computer
    };
    enum class Kind
    {
        Item,
        SubMenu,
        UserFiles
    };

    Kind kind = Kind::Item;
    int id = 0; // items only
    juce::String text;
    bool ticked = false;
    Icon icon = Icon::None;
    std::vector<MenuNode> children;  // sub-menus
    juce::StringArray userFilePaths; // the user-file tree, under "Select directory..."
    juce::File userFolder;           // the tree's root: its sub-folders become sub-menus
    juce::String tickedPath;         // the user file playing, ticked with its folders

    bool hasItems() const { return kind == Kind::UserFiles || ! children.empty(); }
};

struct MenuToggles
{
    bool guitar = true, bass = true, user = true, device = true, computer = true;
    // The arcade ticks a favourite only while the current cabinet was chosen among the favourites.
    bool favouriteTickNeedsFavourite = false;
};

struct MenuShape
{
    bool built = false;                                   // false: keep the box as it is
    std::vector<std::pair<int, juce::String>> comboItems; // id, text
    MenuNode menu;                                        // the box's popup (a sub-menu node)
    int selectedId = 0;                                   // 0: show `shownText` without a selection
    juce::String shownText;
};

// Main page.
MenuShape buildCabinetMenu (const FilterSnapshot& snapshot, const CabinetEntry& current, const MenuToggles& toggles,
                            const juce::File& userFolder = {});
// An item's icon in the popup; none when empty.
using MenuIconFor = std::function<juce::Image (const MenuNode& item)>;
// The popup for a menu node; user files get the ids of their list entries.
juce::PopupMenu toPopupMenu (const MenuNode& node, const CombinedList& list, const MenuIconFor& iconFor = nullptr);
} // namespace lumo::cabinet
