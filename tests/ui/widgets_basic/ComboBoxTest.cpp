/*
 * Exercises a combo box both as a plain list and as a list filled from a folder. The plain tests
 * add items by hand and then step with the wheel or type a letter. The folder tests hand the box a
 * fake menu that scans a temporary folder and answers with a scripted id. A mouse press then runs
 * from the box to the menu and back to the selection and the listener. Each test keeps a raw
 * pointer to the fake after giving it away, so that it can script the answer and read the
 * counters.
 */
#include <gtest/gtest.h>

#include "ui/lookandfeel/BrevionComboBox.h"

#include "support/TestEnvironment.h"

#include "TestEvents.h"
#include <functional>

namespace
{
// Stands in for the program's popup menu: lists a folder's files that match
// its wildcards, wildcard by wildcard; "shows" by answering a scripted id.
struct FakeFolderMenu : ComboFolderMenu
{
    juce::StringArray wildcards;
    bool showExtension = false;
    // Entry i of paths and entry i of names describe the same file, and menu id n stands for entry
    // n - 1. Both lists have to be cleared and filled together.
    juce::Array<juce::String> paths;
    juce::StringArray names;
    // The id the menu hands back when shown, where 0 means that it was dismissed.
    int answer = 0;
    int shown = 0;
    // Counts calls of addItemsFromFolder only. A refill through fillFileListsFromFolder leaves it
    // alone.
    int built = 0;

    explicit FakeFolderMenu (juce::StringArray w) : wildcards (std::move (w)) {}

    // Appends to both lists, so callers clear them first. The search does not go into subfolders,
    // and a file that matched two wildcards would be listed twice. Names are cut or kept whole at
    // this moment, so a later change of showExtension needs a new listing to take effect.
    void list (const juce::File& folder)
    {
        for (auto& w : wildcards)
            for (const auto& entry : juce::RangedDirectoryIterator (folder, false, w, juce::File::findFiles))
            {
                const auto f = entry.getFile();
                paths.add (f.getFullPathName());
                names.add (showExtension ? f.getFileName() : f.getFileNameWithoutExtension());
            }
    }
    bool addItemsFromFolder (const juce::File& folder, const juce::File&, bool, const juce::File&, const juce::String&,
                             int) override
    {
        ++built;
        paths.clear();
        names.clear();
        list (folder);
        // True means nothing to offer: no matching file and no subfolder either. A folder that
        // holds only "notes.txt" counts as empty, while one with just a subfolder does not.
        return paths.isEmpty() && folder.findChildFiles (juce::File::findDirectories, false).isEmpty();
    }
    void fillFileListsFromFolder (const juce::File& folder, bool, const juce::File&) override
    {
        paths.clear();
        names.clear();
        list (folder);
    }
    std::function<void()> whileShown; // runs inside the menu's loop
    int showMenu (juce::Component*, int) override
    {
        ++shown;
        if (whileShown)
            whileShown();
        return answer;
    }
    const juce::Array<juce::String>& getPaths() const override { return paths; }
    const juce::StringArray& getNames() const override { return names; }
    void setShowExtension (bool show) override { showExtension = show; }
};

struct ChangeCounter : juce::ComboBox::Listener
{
    int changes = 0;
    void comboBoxChanged (juce::ComboBox*) override { ++changes; }
};


void fill (BrevionComboBox& box, std::initializer_list<const char*> items)
{
    // Ids start at 1 because a juce::ComboBox keeps 0 for "nothing selected". An item's index is
    // therefore its id minus 1 in boxes filled this way.
    int id = 1;
    for (auto* text : items)
        box.addItem (text, id++);
}

// The MIDI function list of the setup window.
void fillMidiFunctions (BrevionComboBox& box)
{
    // Ids do not follow position here: "Rev Bypass" is 9 and comes before "Mute", which is 8.
    // Tests on this list compare ids, not indexes.
    const std::pair<const char*, int> items[] = { { "None", 1 },      { "Preset -", 2 },   { "Preset +", 3 },
                                                  { "Bypass", 4 },    { "PA Bypass", 5 },  { "Cab Bypass", 6 },
                                                  { "EQ Bypass", 7 }, { "Rev Bypass", 9 }, { "Mute", 8 } };
    for (auto& [text, id] : items)
        box.addItem (text, id);
}
} // namespace

TEST (ComboBox, WheelWrapsAndSkipsDisabledItems)
{
    struct Row
    {
        int disabledId;
        int start;
        float deltaY;
        int steps;
        int expected;
    };
    // A positive deltaY moves up and a negative one down. With nothing selected the count starts
    // at -1, so one step up reaches -2, which wraps to index 3 in a list of five.
    const Row rows[] = {
        { 0, 0, 1.0f, 1, 4 },                          // up from the first: the last
        { 0, 4, -1.0f, 1, 0 },                         // down from the last: the first
        { 0, 2, -1.0f, 1, 3 },  { 3, 1, -1.0f, 1, 3 }, // item id 3 (index 2) skipped going down
        { 3, 3, 1.0f, 1, 1 },                          // and going up
        { 0, -1, -1.0f, 1, 0 },                        // nothing selected: down gives the first
        { 0, -1, 1.0f, 1, 3 },                         // and up the second-to-last
    };
    for (const auto& r : rows)
    {
        BrevionComboBox box ("box", false, nullptr, false);
        fill (box, { "A", "B", "C", "D", "E" });
        if (r.disabledId != 0)
            box.setItemEnabled (r.disabledId, false);
        // A start of -1 leaves the new box with nothing selected.
        if (r.start >= 0)
            box.setSelectedItemIndex (r.start, juce::dontSendNotification);
        box.stepSelection (r.deltaY);
        EXPECT_EQ (box.getSelectedItemIndex(), r.expected) << r.start << " " << r.deltaY;
    }
}

TEST (ComboBox, WheelLoopIsBounded)
{
    BrevionComboBox box ("box", false, nullptr, false);
    fill (box, { "A", "B", "C" });
    for (int id = 1; id <= 3; ++id)
        box.setItemEnabled (id, false);
    // A disabled item can still be selected from code, which gives the search a starting point it
    // is able to meet again: from 1 it tries 2, 0 and then 1.
    box.setSelectedItemIndex (1, juce::dontSendNotification);
    box.stepSelection (-1.0f);
    EXPECT_EQ (box.getSelectedItemIndex(), 1); // came back to the start

    // Without a selection there is no start to come back to, so only the step limit ends the
    // search. Attempt n lands on index (n - 1) mod 3, and 4999 = 3 x 1666 + 1 gives index 1. A
    // different limit could change the expected index.
    BrevionComboBox none ("none", false, nullptr, false);
    fill (none, { "A", "B", "C" });
    for (int id = 1; id <= 3; ++id)
        none.setItemEnabled (id, false);
    none.stepSelection (-1.0f);                 // never back at -1: stops after 5000 steps
    EXPECT_EQ (none.getSelectedItemIndex(), 1); // 0, 1, 2, 0, ... attempt 5000 lands on 1

    BrevionComboBox empty ("empty", false, nullptr, false);
    // With no items there is nothing to step to, and the call has to return with the selection
    // still at -1.
    empty.stepSelection (1.0f);
    EXPECT_EQ (empty.getSelectedItemIndex(), -1);

    // Wheel events from other components are not the box's own.
    BrevionComboBox own ("own", false, nullptr, false);
    fill (own, { "A", "B" });
    own.setSelectedItemIndex (0, juce::dontSendNotification);
    juce::Component other;
    juce::MouseWheelDetails down {};
    down.deltaY = -1.0f;
    // The same wheel movement is sent twice and only the event's component differs, so the first
    // must be ignored and the second must move from 0 to 1.
    own.mouseWheelMove (testevents::mouseAt (other, {}), down);
    EXPECT_EQ (own.getSelectedItemIndex(), 0);
    own.mouseWheelMove (testevents::mouseAt (own, {}), down);
    EXPECT_EQ (own.getSelectedItemIndex(), 1);
}

TEST (ComboBox, TypeAheadFindsFirstItemByUpperCaseLetter)
{
    struct Row
    {
        int key;
        juce::ModifierKeys mods;
        int expectedId;
    };
    const juce::ModifierKeys none, shift (juce::ModifierKeys::shiftModifier), ctrl (juce::ModifierKeys::ctrlModifier),
        alt (juce::ModifierKeys::altModifier);
    // An expectedId of -1 means that no item is picked and the selection stays where it was. The
    // letter is matched against the first character only: "b" finds "Bypass" (4) and not "PA
    // Bypass" (5). Of the three items starting with P, the first one wins.
    const Row rows[] = {
        { 'b', none, 4 }, { 'B', shift, 4 }, { 'p', none, 2 }, { 'r', none, 9 },  { 'm', none, 8 },
        { 'n', none, 1 }, { 'b', ctrl, -1 }, { 'b', alt, -1 }, { 'z', none, -1 }, { '1', none, -1 },
    };
    for (const auto& r : rows)
    {
        BrevionComboBox box ("MIDI", false, nullptr, false);
        fillMidiFunctions (box);
        // Id 6 is no row's expected result, so a hit always shows as a change and a miss as 6.
        box.setSelectedId (6, juce::dontSendNotification);
        // The key counts as handled even when it finds nothing or comes with ctrl or alt.
        EXPECT_TRUE (box.keyPressed (juce::KeyPress (r.key, r.mods, 0)));
        EXPECT_EQ (box.getSelectedId(), r.expectedId == -1 ? 6 : r.expectedId) << (char) r.key;
    }

    BrevionComboBox box ("MIDI", false, nullptr, false);
    fillMidiFunctions (box);
    box.keyPressed (juce::KeyPress ('p'));
    // A second press does not move on to "Preset +" (3) either, since each search begins at the
    // top of the list.
    box.keyPressed (juce::KeyPress ('p'));
    EXPECT_EQ (box.getSelectedId(), 2); // no accumulation: still "Preset -"

    BrevionComboBox lower ("lower", false, nullptr, false);
    fill (lower, { "alpha", "Beta" });
    lower.keyPressed (juce::KeyPress ('a'));
    EXPECT_EQ (lower.getSelectedItemIndex(), -1); // lower-case items are never found
}

// Gives each test a folder with two .brp files and one .txt, plus a subfolder "Sub" with two more
// .brp files. The box under test already has its fake menu and a listener attached.
class FolderComboBox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The random number keeps folders of different tests and runs apart.
        root = rx310test::temporaryHome().getChildFile ("combo-"
                                                        + juce::String (juce::Random::getSystemRandom().nextInt()));
        root.getChildFile ("Sub").createDirectory();
        for (auto* name : { "Clean.brp", "Lead.brp", "notes.txt" })
            root.getChildFile (name).create();
        for (auto* name : { "Deep.brp", "Warm.brp" })
            root.getChildFile ("Sub").getChildFile (name).create();
        auto fake = std::make_unique<FakeFolderMenu> (juce::StringArray { "*.brp" });
        // The raw pointer has to be taken before the move, which leaves the unique_ptr empty.
        menu = fake.get();
        box.setFolderMenu (std::move (fake));
        box.setBounds (0, 0, 200, 30);
        box.addListener (&counter);
    }
    void TearDown() override
    {
        // counter is declared after box and so is destroyed before it. Removing it here keeps the
        // box from holding a dead listener while it is torn down.
        box.removeListener (&counter);
        root.deleteRecursively();
    }

    juce::File root;
    BrevionComboBox box { "Preset Combo Box", true, nullptr, false };
    FakeFolderMenu* menu = nullptr;
    ChangeCounter counter;
};

TEST_F (FolderComboBox, RebuildListsTheCurrentFilesFolderAndSelectsIt)
{
    box.setRootFolder (root);
    // The current file decides which folder is listed: its parent "Sub", not the root. The order
    // of files in a folder is not fixed, so the checks go by the selected item's text and not by a
    // set index.
    box.setCurrentFile (root.getChildFile ("Sub/Warm.brp"));
    box.rebuildFromFolder (juce::dontSendNotification);
    EXPECT_EQ (box.getNumItems(), 2);
    EXPECT_EQ (box.getItemText (box.getSelectedItemIndex()), "Warm");
    EXPECT_EQ (box.getSelectedFile(), root.getChildFile ("Sub/Warm.brp"));
    EXPECT_EQ (counter.changes, 0);

    // Without a current file the box falls back to the root folder, and no item is selected.
    box.setCurrentFile ({});
    box.rebuildFromFolder (juce::dontSendNotification);
    EXPECT_EQ (box.getNumItems(), 2); // the root's two presets
    EXPECT_EQ (box.getSelectedItemIndex(), -1);

    // A folder that does not exist must empty the list, not leave the earlier items in it.
    box.setRootFolder (root.getChildFile ("missing"));
    box.rebuildFromFolder (juce::dontSendNotification);
    EXPECT_EQ (box.getNumItems(), 0);
}

TEST_F (FolderComboBox, UserFilesKeepTheirExtension)
{
    auto impulses = std::make_unique<FakeFolderMenu> (juce::StringArray { "*.bru", "*.wav", "*.aif", "*.aiff" });
    auto* impulseMenu = impulses.get();
    BrevionComboBox cab ("Cab Box", false, nullptr, false);
    cab.setFolderMenu (std::move (impulses));
    root.getChildFile ("Room.wav").create();
    root.getChildFile ("Box.bru").create();

    for (const bool userFiles : { true, false })
    {
        // The flag has to be set before the rebuild, because the item texts are made while the
        // files are listed. The second pass turns it off on the same box, so the setting must work
        // in both directions.
        cab.setUserFilesFlag (userFiles);
        EXPECT_EQ (impulseMenu->showExtension, userFiles);
        cab.setRootFolder (root);
        cab.setCurrentFile (root.getChildFile ("Room.wav"));
        cab.rebuildFromFolder (juce::dontSendNotification);
        // A failed lookup stops the test here, since the next check uses this index to read a
        // text.
        ASSERT_GE (cab.getSelectedItemIndex(), 0) << userFiles;
        EXPECT_EQ (cab.getItemText (cab.getSelectedItemIndex()), userFiles ? "Room.wav" : "Room");
        EXPECT_EQ (cab.getItemText (0), userFiles ? "Box.bru" : "Box"); // wildcard order
    }
}

TEST_F (FolderComboBox, ClickOpensTheTreeAndSelectsThePick)
{
    box.setRootFolder (root);
    menu->answer = 2;
    box.mouseDown (testevents::mouseAt (box, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (menu->shown, 1);
    EXPECT_EQ (counter.changes, 1); // heard before the click returned
    EXPECT_EQ (box.getSelectedId(), 2);
    // Id 2 belongs to the second path. The test compares against the box's own path list because
    // either preset may come second on disk.
    EXPECT_EQ (box.getSelectedFile().getFileName(), box.getItemPaths()[1].fromLastOccurrenceOf ("/", false, false));

    menu->answer = 0; // dismissed: nothing changes
    box.mouseDown (testevents::mouseAt (box, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (box.getSelectedId(), 2);
    EXPECT_EQ (counter.changes, 1);

    // ctrl-click, right-click and a disabled box open nothing
    box.mouseDown (testevents::mouseAt (
        box, juce::ModifierKeys (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::leftButtonModifier)));
    box.mouseDown (testevents::mouseAt (box, juce::ModifierKeys::rightButtonModifier));
    box.setEnabled (false);
    box.mouseDown (testevents::mouseAt (box, juce::ModifierKeys::leftButtonModifier));
    // Only the first two presses, the pick and the dismissal, reached the menu. The last three
    // raised neither counter.
    EXPECT_EQ (menu->built, 2);
    EXPECT_EQ (menu->shown, 2);
}

TEST_F (FolderComboBox, SelectedFileOutsideThePathsIsEmpty)
{
    box.setRootFolder (root);
    box.rebuildFromFolder (juce::dontSendNotification);
    // Id 50 has no path behind it, as the folder supplied only two, so the selected file must come
    // out empty and not be read past the end of the paths.
    box.addItem ("added by the view", 50);
    box.setSelectedId (50, juce::dontSendNotification);
    EXPECT_EQ (box.getSelectedFile(), juce::File());

    // Applying a result rebuilds the items from the menu's lists, so the extra item goes and the
    // count drops from 3 to 2.
    BrevionComboBox::applyMenuResult (1, &box, juce::dontSendNotification);
    EXPECT_EQ (box.getSelectedId(), 1);
    EXPECT_EQ (box.getNumItems(), 2); // refilled from the menu's lists
}

// The view deletes the box while its menu's loop runs (a page change): the
// box must not touch itself when the loop returns (AddressSanitizer checks).
TEST_F (FolderComboBox, BoxDeletedWhileItsMenuIsOpen)
{
    auto doomed = std::make_unique<BrevionComboBox> ("doomed", true, nullptr, false);
    auto fake = std::make_unique<FakeFolderMenu> (juce::StringArray { "*.brp" });
    auto* doomedMenu = fake.get();
    doomed->setFolderMenu (std::move (fake));
    doomed->setBounds (0, 0, 200, 30);
    doomed->setRootFolder (root);
    ChangeCounter changes;
    doomed->addListener (&changes);
    doomedMenu->answer = 2;
    // The box is destroyed while its own mouseDown is still on the call stack.
    doomedMenu->whileShown = [&doomed] { doomed.reset(); };
    auto* raw = doomed.get();
    raw->mouseDown (testevents::mouseAt (*raw, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (doomed, nullptr);
    // The menu still answers 2, but with the box gone that pick must reach no listener.
    EXPECT_EQ (changes.changes, 0);
}

// The view puts its device list in the box while the file menu is open (the
// device's data were reset meanwhile): the file picked in that menu is not
// handed over, where the view would take its number for a slot.
TEST_F (FolderComboBox, AFilePickedAfterTheBoxLeftItsFolderIsNotHandedOver)
{
    box.setRootFolder (root);
    box.rebuildFromFolder (juce::dontSendNotification);
    menu->answer = 2;
    menu->whileShown = [this]
    {
        box.setFolderMode (false);
        box.clear (juce::dontSendNotification);
        for (int slot = 0; slot < 5; ++slot)
            box.addItem ("0" + juce::String (slot) + " Slot", slot + 1);
        // Slot ids overlap the menu's ids. If the answer 2 were applied to this new list it would
        // select "01 Slot", so a selection still at id 1 with "00 Slot" shows that the pick was
        // dropped.
        box.setSelectedId (1, juce::dontSendNotification);
    };
    box.mouseDown (testevents::mouseAt (box, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (menu->shown, 1);
    EXPECT_EQ (counter.changes, 0);
    EXPECT_EQ (box.getSelectedId(), 1);
    EXPECT_EQ (box.getText(), "00 Slot");
}
