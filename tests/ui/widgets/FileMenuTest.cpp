/*
 * Fills popup menus from folders and path lists in a temporary tree and checks the rows, the file
 * lists behind them and the ticks. The fixture creates the menu's lists and points it at a
 * parameter object, which decides the file kinds a folder fill accepts; tests switch that object
 * to go from presets to impulses. A fill replaces the rows, and mFiles and mNames are read next to
 * them. Copies of a menu share the lists of the fill they were taken from.
 */
#include "MenuTestSupport.h"
#include "support/TestEnvironment.h"

#include "ui/widgets/popupmenu/MenuFileListing.h"

using juce::BrevPopupMenu;

namespace
{
// A temporary folder tree removed after each test.
class FileMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = rx310test::makeUniqueTemporaryFolder ("menus");
        root.createDirectory();
        // The lists must exist before the checks, as the tests dereference mFiles and mNames.
        menu.createFileLists();
        menu.mPopupParam = &presets;
    }
    void TearDown() override { root.deleteRecursively(); }

    juce::File make (const juce::String& relative)
    {
        auto f = root.getChildFile (relative);
        f.getParentDirectory().createDirectory();
        f.replaceWithText ("x");
        return f;
    }

    // Writes a row as text#id and a separator as a dash, so one string can check order, ids and
    // wording together. Folder rows carry id 0.
    juce::StringArray texts (const BrevPopupMenu& m) const
    {
        juce::StringArray t;
        for (auto* item : m.items)
            t.add (item->isSeparator ? "-" : item->text + "#" + juce::String (item->itemId));
        return t;
    }

    juce::File root;
    BrevPopupMenu menu;
    PresetPopupParam presets;
    UserImpulsePopupParam impulses;
};
} // namespace

TEST_F (FileMenuTest, FolderFillOrdersByWildcardAndListsFoldersLazily)
{
    // Name order would be a, b, c; the expected rows run .brp, .preset, .ppx instead, so the
    // extension decides first.
    const auto b = make ("b.brp"), a = make ("a.ppx"), c = make ("c.preset");
    make ("notes.txt");
    make ("Old sets/2019/deep.brp");

    EXPECT_FALSE (menu.addItemsFromFolder (root, {}, true, {}, "Select directory...", 5000));
    EXPECT_EQ (texts (menu).joinIntoString ("|"), "Select directory...#5000|-|Old sets#0|b#1|c#2|a#3");
    // File ids start at 1, so the row b#1 belongs to mFiles[0]. mNames begins with the text of the
    // first row, which puts b at index 1, the same as its id.
    EXPECT_EQ (*menu.mFiles,
               (juce::Array<juce::String> { b.getFullPathName(), c.getFullPathName(), a.getFullPathName() }));
    EXPECT_EQ (menu.mNames->joinIntoString ("|"), "Select directory...|b|c|a");

    auto* folderItem = menu.items[2];
    EXPECT_TRUE (folderItem->isFolderItem());
    // The submenu holds no rows yet: mFolder keeps the path to fill it from, and the submenu
    // points at the same mFiles as its parent.
    EXPECT_EQ (folderItem->subMenu->items.size(), 0);
    EXPECT_EQ (folderItem->mFolder, root.getChildFile ("Old sets").getFullPathName());
    EXPECT_EQ (folderItem->mPopupParam, &presets);
    EXPECT_EQ (folderItem->subMenu->mFiles, menu.mFiles);

    // An existing first file is listed first and only once; extensions shown on request.
    menu.mShowExtension = true;
    // The first file takes the place of the text row, so "unused" is not shown. It is then left
    // out of the wildcard listing, which gives three files rather than four.
    menu.addItemsFromFolder (root, {}, true, b, "unused", 5000);
    EXPECT_EQ (texts (menu).joinIntoString ("|"), "b.brp#1|-|Old sets#0|c.preset#2|a.ppx#3");
    EXPECT_EQ (menu.mFiles->size(), 3);
}

TEST_F (FileMenuTest, TicksTheCurrentFileOrItsFolderAndRemembersTheIndex)
{
    make ("x.brp");
    const auto y = make ("y.brp");
    const auto deep = make ("Old sets/2019/deep.brp");

    // Gives false for a missing row as well as for an unticked one.
    const auto tickedOf = [this] (const juce::String& text)
    {
        for (auto* item : menu.items)
            if (item->text == text)
                return item->isTicked;
        return false;
    };
    menu.addItemsFromFolder (root, y, false, {}, {}, 0);
    EXPECT_TRUE (tickedOf ("y"));
    EXPECT_FALSE (tickedOf ("x"));
    // mTickedIndex counts from zero in mFiles; it is not an item id.
    EXPECT_EQ ((*menu.mFiles)[menu.mTickedIndex], y.getFullPathName());

    // The current file lies two folders down, so no file row matches and the top folder's row
    // takes the tick.
    menu.addItemsFromFolder (root, deep, false, {}, {}, 0);
    EXPECT_TRUE (menu.items[0]->isTicked); // the folder holding it
    EXPECT_EQ (menu.items[0]->mCurrentFile, deep);
    EXPECT_EQ ((*menu.mFiles)[menu.mTickedIndex], y.getFullPathName()); // nothing ticked: kept

    // Matching a current path written in another case.
    menu.addItemsFromFolder (root, juce::File (y.getFullPathName().toUpperCase()), false, {}, {}, 0);
    // On a file system that tells cases apart, the upper-case path names no file and the tick
    // isn't checked.
    if (juce::File (y.getFullPathName().toUpperCase()).exists())
    {
        EXPECT_TRUE (tickedOf ("y"));
    }
}

TEST_F (FileMenuTest, EmptyOrMissingFoldersAndExtensionCase)
{
    // An empty folder with no first row gives true and no items. A missing folder still gets its
    // first row and a separator, hence false and two items.
    EXPECT_TRUE (menu.addItemsFromFolder (root, {}, false, {}, {}, 0));
    EXPECT_EQ (menu.items.size(), 0);
    EXPECT_FALSE (menu.addItemsFromFolder (root.getChildFile ("missing"), {}, true, {}, "first", 7));
    EXPECT_EQ (menu.items.size(), 2);

    // Each file with its own kind whatever the case of its extension, once.
    menu.mPopupParam = &impulses;
    const auto room = make ("Room.WAV");
    const auto bru = make ("k.bru"), hall = make ("Hall.BRU");
    const auto amp = make ("Amp.AIF"), box = make ("Box.Aiff");
    make ("notes.TXT");
    menu.addItemsFromFolder (root, {}, false, {}, {}, 0);
    // Both sides are sorted, which leaves the listing order open, while a file listed twice would
    // still make the arrays differ.
    auto listed = *menu.mFiles;
    listed.sort();
    auto expected = juce::Array<juce::String> { room.getFullPathName(), bru.getFullPathName(), hall.getFullPathName(),
                                                amp.getFullPathName(), box.getFullPathName() };
    expected.sort();
    EXPECT_EQ (listed, expected);

    // Every user-impulse file once in the refreshed lists too.
    menu.fillFileListsFromFolder (root, true, root.getChildFile ("current.wav"));
    auto names = *menu.mNames;
    names.sort (true);
    EXPECT_EQ (names.joinIntoString ("|"), "Amp|Box|current|Hall|k|Room");

    // Preset files alike.
    menu.mPopupParam = &presets;
    // The impulse files are still in the folder, so the preset parameter must keep them out of
    // this list.
    const auto lead = make ("Lead.BRP"), rack = make ("Rack.PPX"), old = make ("Old.Preset");
    menu.addItemsFromFolder (root, {}, false, {}, {}, 0);
    listed = *menu.mFiles;
    listed.sort();
    expected = { lead.getFullPathName(), old.getFullPathName(), rack.getFullPathName() };
    expected.sort();
    EXPECT_EQ (listed, expected);
}

TEST_F (FileMenuTest, PathListsGroupRunsBelowSubFolders)
{
    // These paths are never created on disk; the fill has to group them without finding the files.
    const auto path = [this] (const char* p) { return root.getChildFile (p).getFullPathName(); };
    menu.mPopupParam = &impulses;
    menu.addItemsFromPaths (root, { path ("x.wav"), path ("A/y.wav"), path ("A/B/z.wav"), path ("C/w.wav") }, {}, true,
                            "Select directory...", 5000);
    // A/y.wav and A/B/z.wav both lie below A and share one folder row, while x.wav sits directly
    // in root and becomes a file row.
    EXPECT_EQ (texts (menu).joinIntoString ("|"), "Select directory...#5000|-|A#0|C#0|x#1");
    EXPECT_EQ (menu.items[2]->mPaths, (juce::Array<juce::String> { path ("A/y.wav"), path ("A/B/z.wav") }));
    EXPECT_EQ (menu.items[3]->mPaths, (juce::Array<juce::String> { path ("C/w.wav") }));
    EXPECT_TRUE (menu.items[2]->mFromPathList);
    EXPECT_EQ (*menu.mFiles, (juce::Array<juce::String> { path ("x.wav") }));
    EXPECT_EQ (menu.mNames->joinIntoString ("|"), "Select directory...");

    // Only neighbouring paths of one folder join a group, so the run A, C, A gives three groups,
    // with A twice.
    const auto split =
        menufiles::groupPathsBySubFolder (root, { path ("A/1.wav"), path ("C/2.wav"), path ("A/3.wav") });
    ASSERT_EQ (split.subFolders.size(), 3);
    EXPECT_EQ (split.subFolders[2].getFileName(), "A");
    EXPECT_EQ (split.groups[2], (juce::Array<juce::String> { path ("A/3.wav") }));
}

TEST_F (FileMenuTest, AFillLeavesEarlierCopiesWithTheListTheirRowsCameFrom)
{
    const auto first = make ("first.brp");
    menu.addItemsFromFolder (root, {}, false, {}, {}, 0);
    const BrevPopupMenu shown (menu);
    BrevPopupMenu sameTree (menu);

    first.deleteFile();
    const auto second = make ("second.brp");
    // This fill must start new lists instead of clearing the old ones, which shown and sameTree
    // still use.
    menu.addItemsFromFolder (root, {}, false, {}, {}, 0);

    EXPECT_EQ (shown.mFiles->getFirst(), first.getFullPathName());
    EXPECT_EQ (shown.items[0]->text, "first");
    EXPECT_EQ (menu.mFiles->getFirst(), second.getFullPathName());
    EXPECT_EQ (sameTree.mFiles, shown.mFiles); // copies of one fill still share

    // Deleting through menu drops only its own hold on the lists; those of shown must survive.
    menu.deleteFileLists();
    EXPECT_EQ (menu.mFiles, nullptr);
    EXPECT_EQ (shown.mFiles->size(), 1);
}
