/*
 * Turns the result of a filter pass into the cabinet box's content in two steps. First the
 * filtered entries are sorted into a tree of plain nodes by category, then layout or bank, with a
 * flat list of ids and texts beside it and the current cabinet ticked; then the tree becomes a
 * juce::PopupMenu. An id stands for a position in the filtered list, with the favourites numbered
 * on after its end, so an id has meaning only with the snapshot it was made from. User files
 * travel through the tree as bare paths and get their ids back by path in the second step.
 */
#include "editors/lumo/CabinetMenu.h"

#include "base/BrevionTables.h"

#include <map>
#include <string>
#include <unordered_map>

namespace lumo::cabinet
{
namespace
{
MenuNode subMenu (const juce::String& text, bool ticked)
{
    MenuNode n;
    n.kind = MenuNode::Kind::SubMenu;
    n.text = text;
    n.ticked = ticked;
    return n;
}

MenuNode item (int id, const juce::String& text, bool ticked, MenuNode::Icon icon)
{
    MenuNode n;
    n.id = id;
    n.text = text;
    n.ticked = ticked;
    n.icon = icon;
    return n;
}

MenuNode::Icon iconFor (int location)
{
    return location == AtCatalogue  ? MenuNode::Icon::Catalogue
           : location == AtComputer ? MenuNode::Icon::Computer
                                    : MenuNode::Icon::None;
}

// A menu whose only entry is a sub-menu stands for that sub-menu.
MenuNode collapsed (MenuNode menu)
{
    if (menu.children.size() == 1 && menu.children.front().kind != MenuNode::Kind::Item)
    {
        // The child keeps its kind and content but takes the outer label and tick: a user category
        // holding just the computer's files becomes a UserFiles node under the category's name.
        // One level is removed per call, so inner menus are collapsed before they are put into
        // outer ones.
        auto only = std::move (menu.children.front());
        only.text = menu.text;
        only.ticked = menu.ticked;
        return only;
    }
    return menu;
}
} // namespace

MenuShape buildCabinetMenu (const FilterSnapshot& snapshot, const CabinetEntry& cur, const MenuToggles& toggles,
                            const juce::File& userFolder)
{
    MenuShape shape;
    const auto numLayouts = snapshot.mLayoutNames.size();
    // Without layout names there is nothing to sort the entries under, and the shape goes back
    // before `built` is set.
    if (numLayouts == 0)
        return shape;
    shape.built = true;

    // A current cabinet chosen as a favourite is ticked under Favorites and not a second time in
    // its category.
    const bool notFav = ! cur.isFavourite;
    // One node per layout, indexed by the entry's layout number, so the menus follow the order of
    // the layout names whatever the order of the list.
    std::vector<MenuNode> guitarLayouts ((size_t) numLayouts), bassLayouts ((size_t) numLayouts);
    std::array<MenuNode, numBanks> banks;
    int selectedId = 0;

    const auto& filtered = snapshot.mFilteredList;
    for (int p = 0; p < filtered.size(); ++p)
    {
        const auto& e = filtered.getReference (p);
        const auto id = CombinedList::idForPosition (p);
        if (e.category == categoryGuitar || e.category == categoryBass)
        {
            // The layout number indexes the vectors below, so an entry out of range is left out of
            // menu and box alike. Its position still counts, which keeps the ids of later entries
            // right.
            if (e.location < AtDevice || e.location > AtCatalogue || e.layoutIndex < 0 || e.layoutIndex >= numLayouts)
                continue;
            // The name alone would not do: the same cabinet can be listed at several locations,
            // and just the one in use gets the tick.
            const bool ticked =
                notFav && e.name == cur.name && e.category == cur.category && e.location == cur.location;
            shape.comboItems.emplace_back (id, e.name);
            auto& menus = e.category == categoryGuitar ? guitarLayouts : bassLayouts;
            menus[(size_t) e.layoutIndex].children.push_back (item (id, e.name, ticked, iconFor (e.location)));
            if (ticked)
                selectedId = id;
        }
        else if (e.category == categoryUser && e.location == AtDevice)
        {
            // The bank is compared too, as two banks may hold impulses of the same name.
            const bool ticked = notFav && e.name == cur.name && e.category == cur.category && e.location == cur.location
                                && e.userBank == cur.userBank;
            shape.comboItems.emplace_back (id, e.name);
            if (e.userBank >= 0 && e.userBank < numBanks)
                banks[(size_t) e.userBank].children.push_back (item (id, e.name, ticked, MenuNode::Icon::None));
            if (ticked)
                selectedId = id;
        }
        else if (e.category == categoryUser && e.location == AtComputer)
        {
            // These entries reach the menu by way of the path list further down, and none sets
            // `selectedId` here; the box then shows the current name as plain text.
            shape.comboItems.emplace_back (id, e.file.getFileName());
        }
    }

    std::array<MenuNode, 3> categories;
    for (int f = 0; f < 2; ++f)
    {
        // `f` is also the category number, 0 for guitar and 1 for bass, which is why it can be
        // compared with `cur.category` below.
        auto& layouts = f == 0 ? guitarLayouts : bassLayouts;
        for (int i = 0; i < numLayouts; ++i)
        {
            auto& m = layouts[(size_t) i];
            if (m.children.empty())
                continue;
            m.kind = MenuNode::Kind::SubMenu;
            m.text = snapshot.mLayoutNames[i];
            m.ticked = notFav && i == cur.layoutIndex && f == cur.category;
            categories[(size_t) f].children.push_back (std::move (m));
        }
    }

    auto deviceMenu =
        subMenu (gPresetSourceNames[0], notFav && cur.category == categoryUser && cur.location == AtDevice);
    for (int b = 0; b < numBanks; ++b)
    {
        auto& m = banks[(size_t) b];
        if (m.children.empty())
            continue;
        m.kind = MenuNode::Kind::SubMenu;
        m.text = gUserBankNames[b];
        m.ticked = notFav && b == cur.userBank;
        deviceMenu.children.push_back (std::move (m));
    }

    MenuNode computerMenu;
    computerMenu.kind = MenuNode::Kind::UserFiles;
    computerMenu.text = gPresetSourceNames[1];
    computerMenu.ticked = notFav && cur.category == categoryUser && cur.location == AtComputer;
    computerMenu.id = selectDirectoryId;
    for (const auto& path : snapshot.mFilteredUserFilePaths)
        computerMenu.userFilePaths.add (path);
    computerMenu.userFolder = userFolder;
    if (computerMenu.ticked)
        computerMenu.tickedPath = cur.file.getFullPathName();

    // A device menu with a single filled bank shows that bank's impulses directly under the source
    // name.
    if (deviceMenu.hasItems() && toggles.device)
        categories[categoryUser].children.push_back (collapsed (std::move (deviceMenu)));
    // Added even when no file passed the filter, because its popup also offers the directory
    // choice.
    if (toggles.computer)
        categories[categoryUser].children.push_back (std::move (computerMenu));

    MenuNode root = subMenu ({}, false);
    const bool shown[3] = { toggles.guitar, toggles.bass, toggles.user };
    for (int i = 0; i < 3; ++i)
    {
        auto& m = categories[(size_t) i];
        if (! shown[i] || ! m.hasItems())
            continue;
        m.kind = MenuNode::Kind::SubMenu;
        m.text = gCabinetCategoryNames[i];
        m.ticked = i == cur.category && notFav;
        root.children.push_back (collapsed (std::move (m)));
    }

    auto favourites = subMenu ("Favorites", cur.isFavourite);
    // Favourite ids follow those of the filtered list: with 10 filtered entries, ids 1 to 10 are
    // taken and the first favourite gets 11.
    const auto n = filtered.size();
    for (int q = 0; q < snapshot.mFilteredFavourites.size(); ++q)
    {
        const auto& e = snapshot.mFilteredFavourites.getReference (q);
        const auto id = n + 1 + q;
        // Favourites match by name only. Unless the toggle asks for a current favourite, a match
        // also counts for a cabinet picked from its category, and its id then replaces the one
        // found above; the last match wins.
        const bool ticked =
            e.name == cur.name && e.isFavourite && (! toggles.favouriteTickNeedsFavourite || cur.isFavourite);
        if (ticked)
            selectedId = id;
        shape.comboItems.emplace_back (id, e.name);
        favourites.children.push_back (item (id, e.name, ticked, iconFor (e.location)));
    }
    if (favourites.hasItems())
        root.children.push_back (std::move (favourites));

    // The root has no label of its own, so a lone sub-menu replaces it whole, keeping its text and
    // tick. That can make the top node a UserFiles one, which toPopupMenu handles separately.
    shape.menu =
        root.children.size() == 1 && root.children.front().kind != MenuNode::Kind::Item ? root.children.front() : root;

    if (cur.name.isEmpty())
    {
        shape.shownText = impulseNotFoundText;
        return shape;
    }
    // The box's items are in id order without gaps only up to the user files, so look the id up.
    for (const auto& [id, text] : shape.comboItems)
        if (id == selectedId && text == cur.name)
        {
            shape.selectedId = selectedId;
            shape.shownText = text;
            return shape;
        }
    // Reached when nothing was ticked, since ids start at 1 and `selectedId` is still 0, or when
    // the ticked item's text differs from the current name.
    shape.shownText = cur.name;
    return shape;
}

namespace
{
using PathIds = std::unordered_map<std::string, int>;

// The user files as the folders they sit in under the root: sub-folders
// first (by name), then the folder's own files in list order.
struct FileFolder
{
    // Kept sorted by the map; a folder comes into being when fileTree meets the first file inside
    // it.
    std::map<juce::String, FileFolder> folders;
    struct File
    {
        juce::String name;
        int id = 0;
        bool ticked = false;
    };
    std::vector<File> files;
    bool ticked = false;
};

// Splits each path below the root into folder names and walks down them: with root /ir, the file
// /ir/amp/old/a.wav lands in "amp", then "old", as "a.wav". A path without an id is left out, as
// choosing it could not be traced to an entry.
FileFolder fileTree (const MenuNode& node, const PathIds& pathIds)
{
    FileFolder root;
    for (const auto& path : node.userFilePaths)
    {
        const auto it = pathIds.find (path.toStdString());
        if (it == pathIds.end())
            continue;
        const juce::File file (path);
        const bool ticked = path == node.tickedPath;
        auto* folder = &root;
        // Each folder on the way to the ticked file is ticked as well; the |= keeps that when a
        // later file in it is not ticked.
        folder->ticked |= ticked;
        // A file outside the root is listed at the top.
        if (node.userFolder != juce::File() && file.isAChildOf (node.userFolder))
            for (const auto& part :
                 juce::StringArray::fromTokens (file.getParentDirectory().getRelativePathFrom (node.userFolder),
                                                juce::File::getSeparatorString(), ""))
                if (part.isNotEmpty() && part != ".")
                {
                    folder = &folder->folders[part];
                    folder->ticked |= ticked;
                }
        folder->files.push_back ({ file.getFileName(), it->second, ticked });
    }
    return root;
}

void addFileTree (juce::PopupMenu& menu, const FileFolder& folder)
{
    for (const auto& [name, sub] : folder.folders)
    {
        juce::PopupMenu subMenu;
        // Filled before it is added, because addSubMenu takes a copy and later additions would not
        // show.
        addFileTree (subMenu, sub);
        menu.addSubMenu (name, subMenu, true, nullptr, sub.ticked);
    }
    for (const auto& f : folder.files)
        menu.addItem (f.id, f.name, true, f.ticked);
}

// "Select directory...", a separator, then the files by folder.
juce::PopupMenu userFilesPopup (const MenuNode& node, const PathIds& pathIds)
{
    juce::PopupMenu files;
    files.addItem (selectDirectoryId, "Select directory...");
    files.addSeparator();
    addFileTree (files, fileTree (node, pathIds));
    return files;
}

// Recurses through the sub-menus and stops at items and user files. The icon callback may be
// empty, which gives items without a picture.
juce::PopupMenu popupFor (const MenuNode& node, const PathIds& pathIds, const MenuIconFor& iconFor)
{
    juce::PopupMenu menu;
    for (const auto& child : node.children)
    {
        if (child.kind == MenuNode::Kind::Item)
            menu.addItem (child.id, child.text, true, child.ticked,
                          iconFor != nullptr ? iconFor (child) : juce::Image());
        else if (child.kind == MenuNode::Kind::UserFiles)
            menu.addSubMenu (child.text, userFilesPopup (child, pathIds), true, nullptr, child.ticked);
        else
            menu.addSubMenu (child.text, popupFor (child, pathIds, iconFor), true, nullptr, child.ticked);
    }
    return menu;
}
} // namespace

// `list` must hold the snapshot the tree was built from, or the ids found here would belong to
// other entries. With no snapshot the user files are left out and only the directory choice
// remains.
juce::PopupMenu toPopupMenu (const MenuNode& node, const CombinedList& list, const MenuIconFor& iconFor)
{
    // Thousands of user files: look their ids up once, not per file.
    PathIds pathIds;
    if (const auto* s = list.snapshot())
        for (int i = s->mFilteredList.size(); --i >= 0;)
            if (const auto& f = s->mFilteredList.getReference (i).file; f != juce::File())
                pathIds[f.getFullPathName().toStdString()] = CombinedList::idForPosition (i);
    // Only user files pass the filters: the box's popup is their tree.
    if (node.kind == MenuNode::Kind::UserFiles)
        return userFilesPopup (node, pathIds);
    return popupFor (node, pathIds, iconFor);
}
} // namespace lumo::cabinet
