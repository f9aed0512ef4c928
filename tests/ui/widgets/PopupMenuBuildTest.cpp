/*
 * Checks how menus are put together, copied and walked, mostly by looking at the entries directly
 * rather than opening a window. Entries are built through the add methods, and separators,
 * sub-menus, command shortcuts and custom rows each have rules that the tests read back from the
 * items list or through the iterator. Copying is the recurring theme: entries are duplicated,
 * while file lists and custom rows stay shared. The last test does ask for a menu to be shown, but
 * an empty one, which must open nothing.
 */
#include "MenuTestSupport.h"

using juce::BrevPopupMenu;

namespace
{
// Three items and two separators, so five entries in all. The middle item is inactive and ticked,
// which lets the tests tell those two flags apart.
BrevPopupMenu threeItems()
{
    BrevPopupMenu m;
    m.addItem (1, "one");
    m.addSeparator();
    m.addItem (2, "two", false, true);
    m.addSeparator();
    m.addItem (3, "three");
    return m;
}
} // namespace

TEST (PopupMenuBuild, SeparatorsNeverLeadOrRepeatAndAreNotCounted)
{
    BrevPopupMenu m;
    m.addSeparator();
    EXPECT_EQ (m.items.size(), 0);
    m.addItem (1, "a");
    m.addSeparator();
    m.addSeparator();
    // The leading separator and the repeated one were dropped. The single one after the item stays
    // in the list although nothing follows it yet.
    EXPECT_EQ (m.items.size(), 2);

    auto t = threeItems();
    EXPECT_EQ (t.getNumItems(), 3);
    EXPECT_EQ (t.items.size(), 5);
    EXPECT_TRUE (t.items[1]->isSeparator);
    // Separators keep the default colour, while ordinary items are given black.
    EXPECT_EQ (t.items[1]->textColour, juce::Colour());
    EXPECT_EQ (t.items[0]->textColour, juce::Colours::black);
    EXPECT_FALSE (t.items[2]->active);
    EXPECT_TRUE (t.items[2]->isTicked);
}

TEST (PopupMenuBuild, SubMenuEntriesHoldTheirOwnDeepCopy)
{
    auto inner = threeItems();
    BrevPopupMenu m;
    m.addItem (7, "plain");
    m.addSubMenu ("sub", inner, true, juce::Image(), true, 9);
    // The index counts entries: 0 is the plain item, which has no sub-menu, and 1 is the sub-menu
    // entry.
    ASSERT_EQ (m.getSubMenu (0), nullptr);
    auto* copy = m.getSubMenu (1);
    ASSERT_NE (copy, nullptr);
    EXPECT_NE (copy, &inner);
    EXPECT_EQ (m.items[1]->image, nullptr); // a null picture gives no icon
    EXPECT_EQ (m.items[1]->itemId, 9);
    // Adding to the copy must leave the original at three items, which shows that the entries
    // themselves were duplicated.
    copy->addItem (4, "four");
    EXPECT_EQ (inner.getNumItems(), 3);

    // An empty sub-menu keeps the activity it was given.
    m.addSubMenu ("empty", BrevPopupMenu(), true);
    EXPECT_TRUE (m.items.getLast()->active);

    juce::Image picture (juce::Image::ARGB, 4, 4, true);
    m.addItem (5, "icon", true, false, picture);
    EXPECT_NE (m.items.getLast()->image, nullptr);
}

TEST (PopupMenuBuild, CopiesShareListsAndOwnerButNotEntriesOrTickedIndex)
{
    auto a = std::make_unique<BrevPopupMenu> (threeItems());
    a->createFileLists();
    a->mFiles->add ("/x/y.brp");
    // The ticked index stays with each menu: the copy constructor starts b at 0 instead of 4, and
    // assignment leaves c at its own 2.
    a->mTickedIndex = 4;
    a->mShowExtension = true;

    BrevPopupMenu b (*a);
    BrevPopupMenu c;
    c.mTickedIndex = 2;
    c = *a;
    EXPECT_EQ (b.mTickedIndex, 0);
    EXPECT_EQ (c.mTickedIndex, 2);
    EXPECT_TRUE (b.mShowExtension);
    // Both sides name the same list object, not equal copies, so a file added through one menu is
    // seen through the other.
    EXPECT_EQ (b.mFiles, a->mFiles);
    EXPECT_EQ (c.mNames, a->mNames);

    a.reset(); // the copies keep their entries and the shared lists
    EXPECT_EQ (b.getNumItems(), 3);
    EXPECT_EQ (c.items[4]->text, "three");
    ASSERT_NE (b.mFiles, nullptr);
    EXPECT_EQ (b.mFiles->getFirst(), "/x/y.brp");

    BrevPopupMenu moved (std::move (b));
    EXPECT_EQ (moved.getNumItems(), 3);
    // Moving hands the entries over and leaves the source with none.
    EXPECT_EQ (b.items.size(), 0);
}

TEST (PopupMenuBuild, CommandItemsCarryTheirShortcuts)
{
    // Declared before the manager, so it is destroyed after it and the manager's pointer stays
    // valid throughout.
    struct Target : juce::ApplicationCommandTarget
    {
        juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
        void getAllCommands (juce::Array<juce::CommandID>& c) override { c.addArray ({ 10, 11, 12 }); }
        void getCommandInfo (juce::CommandID id, juce::ApplicationCommandInfo& info) override
        {
            info.setInfo ("Command " + juce::String (id), {}, "test", 0);
            if (id == 12)
                info.setTicked (true);
        }
        bool perform (const InvocationInfo&) override { return true; }
    } target;

    juce::ApplicationCommandManager manager;
    manager.registerAllCommandsForTarget (&target);
    // Makes the manager ask this target first, so the lookup does not depend on which component
    // has the focus.
    manager.setFirstCommandTarget (&target);
    manager.getKeyMappings()->addKeyPress (10, juce::KeyPress ('a'));
    manager.getKeyMappings()->addKeyPress (11, juce::KeyPress ('a', juce::ModifierKeys::shiftModifier, 0));
    manager.getKeyMappings()->addKeyPress (11, juce::KeyPress ('b'));

    BrevPopupMenu m;
    m.addCommandItem (&manager, 10);
    m.addCommandItem (&manager, 11, "Two keys");
    m.addCommandItem (&manager, 12);
    m.addCommandItem (&manager, 99); // unknown: nothing added
    ASSERT_EQ (m.items.size(), 3);
    // The shortcut follows the name after an "<end>" marker. Command 12 has no key, so its text
    // carries no marker.
    EXPECT_EQ (m.items[0]->text, "Command 10<end>shortcut: 'A'");
    EXPECT_TRUE (m.items[1]->text.startsWith ("Two keys<end>"));
    // Several keys are joined with commas. Only the start and end are checked, which leaves the
    // wording of the Shift key press between them open.
    EXPECT_TRUE (m.items[1]->text.endsWith (", shortcut: 'B'"));
    EXPECT_EQ (m.items[2]->text, "Command 12");
    EXPECT_TRUE (m.items[2]->isTicked);
    EXPECT_TRUE (m.items[0]->active);
    EXPECT_TRUE (m.containsCommandItem (11));
    EXPECT_FALSE (m.containsCommandItem (99));
}

TEST (PopupMenuBuild, IteratorSkipsOnlyATrailingSeparator)
{
    const auto names = [] (const BrevPopupMenu& m)
    {
        juce::StringArray seen;
        // The iterator starts before the first entry, so next must succeed before its fields are
        // read.
        for (BrevPopupMenu::MenuItemIterator it (m); it.next();)
            seen.add (it.isSeparator ? "-" : it.itemName);
        return seen.joinIntoString (",");
    };

    BrevPopupMenu itemThenSeparator;
    itemThenSeparator.addItem (1, "item");
    itemThenSeparator.addSeparator();
    EXPECT_EQ (names (itemThenSeparator), "item");

    BrevPopupMenu separatorThenItem;
    // Put into the list directly, since addSeparator refuses to add one at the head of a menu.
    separatorThenItem.items.add (new BrevPopupMenu::Item());
    separatorThenItem.items.getLast()->isSeparator = true;
    separatorThenItem.addItem (1, "item");
    EXPECT_EQ (names (separatorThenItem), "-,item");

    BrevPopupMenu headed;
    headed.addSectionHeader ("Title");
    headed.addColouredItem (3, "red", juce::Colours::red);
    BrevPopupMenu::MenuItemIterator it (headed);
    ASSERT_TRUE (it.next());
    EXPECT_TRUE (it.isSectionHeader);
    EXPECT_FALSE (it.isCustomComponent);
    EXPECT_EQ (it.itemName, "Title");
    // A header is an entry with a reserved id, and it is not reported as a custom component.
    EXPECT_EQ (it.itemId, BrevPopupMenu::sectionHeaderId);
    ASSERT_TRUE (it.next());
    ASSERT_NE (it.customColour, nullptr);
    EXPECT_EQ (*it.customColour, juce::Colours::red);
    EXPECT_FALSE (it.next());
}

TEST (PopupMenuBuild, CustomRowsAreSharedBetweenCopiesAndActivityIsFoundInSubMenus)
{
    // Declared before the menu, so it outlives the row that refers to it.
    juce::Component content;
    BrevPopupMenu m;
    m.addCustomItem (4, &content, 30, 12, true);
    auto* custom = m.items[0]->customComp.get();
    {
        // The inner scope ends the copy's life: the count goes from 1 to 2 while both menus hold
        // the row, then back to 1.
        BrevPopupMenu copy (m);
        EXPECT_EQ (copy.items[0]->customComp.get(), custom);
        EXPECT_EQ (custom->getReferenceCount(), 2);
    }
    EXPECT_EQ (custom->getReferenceCount(), 1);

    BrevPopupMenu inactive;
    inactive.addItem (1, "off", false);
    BrevPopupMenu outer;
    outer.addSubMenu ("sub", inactive);
    EXPECT_FALSE (outer.containsAnyActiveItems());
    inactive.addItem (2, "on");
    // The first sub-menu was copied before "on" was added and stays inactive, so the changed menu
    // has to be added again for an active item to be found.
    outer.addSubMenu ("sub2", inactive);
    EXPECT_TRUE (outer.containsAnyActiveItems());
}

TEST (PopupMenuBuild, EmptyMenusShowNothing)
{
    menutest::ScriptedEnvironment env;
    BrevPopupMenu empty;
    EXPECT_EQ (empty.showMenu (BrevPopupMenu::Options()), 0);
    EXPECT_TRUE (BrevPopupMenu::Window::getOpenWindows().isEmpty());

    bool called = false;
    struct Flag : juce::ModalComponentManager::Callback
    {
        explicit Flag (bool& f) : flag (f) {}
        void modalStateFinished (int) override { flag = true; }
        bool& flag;
    };
    empty.showMenuAsync (BrevPopupMenu::Options(), new Flag (called));
    // Gives a posted callback time to arrive, so that the check below means it was not called
    // rather than not called yet.
    rx310test::pumpFor (50);
    EXPECT_FALSE (called);
    EXPECT_FALSE (BrevPopupMenu::dismissAllActiveMenus());
}
