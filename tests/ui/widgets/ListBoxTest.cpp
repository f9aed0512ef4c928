/*
 * Exercises the list box without a window on the desktop: the fixture places it in a plain parent,
 * and the tests hand it drags, selections and mouse events, then read its public members or paint
 * single rows into images. A drag goes through itemDragEnter and itemDragMove, which leave the
 * target row, the insert mode and the marked rows behind, and itemDropped then settles whether the
 * drop is taken. These members keep their values after the drop, which the checks rely on. Rows
 * are 26 pixels high in the fixture, so a y position divided by 26 gives the row.
 */
#include "support/TestEnvironment.h"
#include "ui/lookandfeel/BrevionInfoBubbleComp.h"
#include "ui/widgets/BrevionListBox.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
BrevionListItem entry (const juce::String& name, int kind = ItemDetailed)
{
    BrevionListItem item;
    item.mName = name;
    item.mKind = kind;
    return item;
}

// A manager-like parent holding one list box of 26-pixel rows.
struct ListBoxFixture : ::testing::Test
{
    // Each call replaces the previous list, so a test can try several set-ups in turn. The box is
    // 260 pixels high, room for ten rows before it has to scroll. The new list is empty until
    // fill() or the test itself adds items.
    void make (bool slotMode, bool acceptsDrops, bool externalInsert, bool internalReplace, int numSlots)
    {
        list = std::make_unique<BrevionListBox> (slotMode, acceptsDrops, externalInsert, internalReplace, numSlots);
        list->setMultipleSelectionEnabled (true);
        list->setRowHeight (26);
        parent.setBounds (0, 0, 600, 400);
        parent.addAndMakeVisible (*list);
        list->setBounds (0, 0, 420, 260);
    }

    void fill (std::initializer_list<BrevionListItem> items)
    {
        list->mItems.clear();
        list->mUsedSlots = 0;
        for (auto& item : items)
        {
            list->mItems.add (item);
            // The placeholder row takes no slot: three entries and a placeholder count as 3 used
            // slots. The count has to be kept here because the items are written straight into the
            // list.
            if (item.mKind != ItemPlaceholder)
                ++list->mUsedSlots;
        }
        list->updateContent();
    }

    // Sends enter and move at the same point, x 50, and no exit, so the target stays set for the
    // test to read. The description holds the dragged row numbers with spaces between them.
    void drag (juce::Component* source, const juce::String& description, int y)
    {
        const juce::DragAndDropTarget::SourceDetails details (description, source, { 50, y });
        list->itemDragEnter (details);
        list->itemDragMove (details);
    }

    // Runs the drag first, so that itemDropped meets the state a real drag would have left.
    void drop (juce::Component* source, const juce::String& description, int y)
    {
        drag (source, description, y);
        list->itemDropped ({ description, source, { 50, y } });
    }

    // Joins the marked rows in their stored order, so a check on the string covers their order and
    // number as well.
    juce::String marked() const
    {
        juce::StringArray rows;
        for (int i = 0; i < list->mTargetRows.size(); ++i)
            rows.add (juce::String (list->mTargetRows[i]));
        return rows.joinIntoString (",");
    }

    // Paints one row alone into an image of the row's size: y counts from the top of the row, not
    // of the list. The image starts transparent, so a colour found in it was painted by the row.
    juce::Colour pixelOfRow (int row, int x, int y, bool selected = false)
    {
        juce::Image image (juce::Image::ARGB, 420, 26, true);
        juce::Graphics g (image);
        list->paintListBoxItem (row, g, 420, 26, selected);
        return image.getPixelAt (x, y);
    }

    juce::Component parent;
    juce::Component otherList;
    std::unique_ptr<BrevionListBox> list;
};
} // namespace

TEST_F (ListBoxFixture, DropTargetsOfANumberedDeviceList)
{
    make (true, true, true, false, 32);
    fill ({ entry ("a"), entry ("b"), entry ("c"), entry ("Drop your local cabinets here.", ItemPlaceholder) });

    struct Case
    {
        int y;
        const char* description;
        int targetRow;
        bool insert;
        const char* marked;
    };
    // Row 1 covers y 26 to 51: 36 is 10 pixels inside it, 28 just 2, which falls in the band that
    // means insertion. Two dragged entries mark two rows from the target, 1 and 2. The four rows
    // end at 104, so 200 has no row, and three entries counted from -1 mark -1, 0 and 1.
    for (const auto& c : { Case { 36, "0 1", 1, false, "1,2" },          // inside row 1: replace
                           Case { 28, "0 1", 1, true, "1,2" },           // its top band: insert
                           Case { 200, "4 5 6", -1, false, "-1,0,1" } }) // below the rows
    {
        drag (&otherList, c.description, c.y);
        EXPECT_EQ (list->mTargetRow, c.targetRow) << c.y;
        EXPECT_EQ (list->mInsertMode, c.insert) << c.y;
        EXPECT_EQ (marked(), c.marked) << c.y;
        EXPECT_TRUE (list->mDragOver);
        EXPECT_FALSE (list->mDragFromSelf);
    }

    list->itemDragExit ({ "0", &otherList, { 0, 0 } });
    EXPECT_EQ (list->mTargetRow, -1);
    EXPECT_TRUE (list->mTargetRows.isEmpty());

    // Row 3 starts at y 78, so 80 is on the placeholder. Its index equals the number of real
    // entries, and inserting there puts the new ones behind them.
    drop (&otherList, "0", 80); // on the placeholder: always appended
    EXPECT_TRUE (list->mDropped);
    EXPECT_EQ (list->mTargetRow, 3);
    EXPECT_TRUE (list->mInsertMode);
}

TEST_F (ListBoxFixture, PlaceholderOnlyListsAndListsThatTakeNoDrops)
{
    make (true, true, true, false, 32);
    fill ({ entry ("Drop your local user files here.", ItemPlaceholder) });
    // The only row ends at y 26, yet a drag at 200 still gets row 0 as its target, unlike the list
    // with entries above, which gave -1.
    drag (&otherList, "0", 200);
    EXPECT_EQ (list->mTargetRow, 0);
    EXPECT_EQ (marked(), ""); // N - 1 rows from the placeholder
    drop (&otherList, "0", 200);
    EXPECT_TRUE (list->mDropped);
    EXPECT_EQ (list->mTargetRow, 0);
    EXPECT_TRUE (list->mInsertMode);

    make (false, false, false, false, -1);
    fill ({ entry ("x"), entry ("y") });
    // A list that takes no drops still sets mDropped but has no target row, so mDropped by itself
    // does not say that entries are to be placed.
    drop (&otherList, "0 1", 10);
    EXPECT_EQ (list->mTargetRow, -1);
    EXPECT_TRUE (list->mTargetRows.isEmpty());
    EXPECT_TRUE (list->mDropped);

    make (true, true, false, true, 128); // a preset list: outside drags only replace
    fill ({ entry ("p1", ItemWithMode), entry ("p2", ItemWithMode), entry ("p3", ItemWithMode) });
    // The point is 2 pixels inside row 1, in the band that meant insertion for the device list.
    // With externalInsert false the same point means replacement.
    drag (&otherList, "0", 28);
    EXPECT_FALSE (list->mInsertMode);
}

TEST_F (ListBoxFixture, DragsWithinTheSameList)
{
    make (true, true, true, false, 32);
    fill ({ entry ("a"), entry ("b"), entry ("c"), entry ("d") });
    // The last argument of selectRow says whether the other rows are deselected first: row 1 is
    // selected alone, then row 2 joins it.
    list->selectRow (1, false, true);
    list->selectRow (2, false, false);

    // Row 2 covers y 52 to 77, so 62 lies 10 pixels inside it, while the 53 used further down lies
    // in its top band.
    drag (list.get(), "1 2", 62); // onto a selected row: no target
    EXPECT_TRUE (list->mDragFromSelf);
    EXPECT_EQ (list->mTargetRow, -1);
    EXPECT_TRUE (list->mTargetRows.isEmpty());
    list->itemDropped ({ "1 2", list.get(), { 50, 62 } });
    EXPECT_FALSE (list->mDropped); // a replacement within the list is refused

    drop (list.get(), "1 2", 53); // in the top band of a selected row: accepted, nowhere to go
    EXPECT_TRUE (list->mDropped);
    EXPECT_EQ (list->mTargetRow, -1);
    EXPECT_FALSE (list->mMovedWithin);

    // One row selected: the band above its successor means replacement.
    list->mDropped = false;
    // Row 0 is dragged to y 28, the top band of row 1. Inserting it there would leave the order as
    // it is, so the band counts as replacement, and that is refused within the same list.
    list->selectRow (0, false, true);
    drag (list.get(), "0", 28);
    EXPECT_FALSE (list->mInsertMode);
    list->itemDropped ({ "0", list.get(), { 50, 28 } });
    EXPECT_FALSE (list->mDropped);

    // y 80 is 2 pixels inside row 3. Row 0 can really move there, so mMovedWithin becomes true,
    // which it did not for the accepted drop without a target.
    drop (list.get(), "0", 80);
    EXPECT_TRUE (list->mDropped);
    EXPECT_TRUE (list->mMovedWithin);
    EXPECT_EQ (list->mTargetRow, 3);

    make (false, true, false, false, -1); // a plain list ignores its own drags
    fill ({ entry ("a"), entry ("b") });
    drag (list.get(), "0", 30);
    EXPECT_EQ (list->mTargetRow, -1);
}

TEST_F (ListBoxFixture, FitFeedbackColours)
{
    make (true, true, true, false, 5);
    fill ({ entry ("a"), entry ("b"), entry ("c"), entry ("", ItemPlaceholder) });
    // Drags the given entries onto the top band of row 3, then reads a pixel near the top of that
    // row, where the insertion line is drawn in the colour that tells whether they fit.
    const auto insertLine = [this] (const char* description)
    {
        drag (&otherList, description, 80); // top band of the placeholder row 3
        EXPECT_TRUE (list->mInsertMode);
        return pixelOfRow (3, 410, 1);
    };
    EXPECT_EQ (insertLine ("0 1"), juce::Colours::lightgreen); // 3 + 2 = 5 slots
    // Three used slots and three new entries make 6, one more than the list's 5.
    EXPECT_EQ (insertLine ("0 1 2"), juce::Colours::indianred);

    make (true, true, true, false, 5);
    fill ({ entry ("a"), entry ("b"), entry ("c"), entry ("d") });
    // A replacement does not add to the used slots. What counts is the room from the target row to
    // the last slot, so entries may run past the last filled row: four from row 1 take slots 1 to
    // 4, and a fifth finds none.
    const auto replaced = [this] (const char* description)
    {
        drag (&otherList, description, 36); // row 1, replace
        return pixelOfRow (1, 410, 13);
    };
    EXPECT_EQ (replaced ("0 1 2 3"), juce::Colours::lightgreen); // 4 = 5 - 1
    EXPECT_EQ (replaced ("0 1 2 3 4"), juce::Colours::indianred);
    // The drag starts its marks at row 1, so row 0 shows the plain selection colour. The selected
    // look comes from the argument here, as no row of the list has been selected.
    EXPECT_EQ (pixelOfRow (0, 410, 13, true), juce::Colours::lightblue);
}

TEST_F (ListBoxFixture, DescriptionsSelectionTooltipsAndListeners)
{
    make (true, true, true, false, 32);
    fill ({ entry ("a"), entry ("b"), entry ("c"), entry ("d"), entry ("e"), entry ("f"), entry ("g"), entry ("h"),
            entry ("Drop here", ItemPlaceholder) });
    // A juce range leaves out its end: { 2, 4 } is rows 2 and 3, { 7, 9 } is rows 7 and 8. Row 8
    // is the placeholder and is dropped from the description, which leaves "2 3 7".
    juce::SparseSet<int> rows;
    rows.addRange ({ 2, 4 });
    rows.addRange ({ 7, 9 });
    EXPECT_EQ (list->getDragSourceDescription (rows).toString(), "2 3 7");
    juce::SparseSet<int> placeholderOnly;
    placeholderOnly.addRange ({ 8, 9 });
    EXPECT_EQ (list->getDragSourceDescription (placeholderOnly).toString(), "");
    // The empty description that a placeholder alone gives must count as no entries, not as one
    // empty entry.
    EXPECT_EQ (BrevionListBox::countDraggedEntries (""), 0);

    // Both recorders write to one shared log, so it shows the order in which they are called as
    // well as the row each one hears.
    struct Recorder : BrevionListBox::Listener
    {
        Recorder (juce::StringArray& l, const char* n) : log (l), name (n) {}
        void listBoxSelectionChanged (int last) override { log.add (juce::String (name) + juce::String (last)); }
        juce::StringArray& log;
        const char* name;
    };
    juce::StringArray log;
    Recorder first (log, "first"), second (log, "second");
    // first is added twice and yet appears once for each change. The log also fixes the calling
    // order: the listener added later is called before the earlier one.
    list->addListener (&first);
    list->addListener (&second);
    list->addListener (&first);
    list->selectRow (7, false, true);
    list->selectRow (8, false, false);
    EXPECT_EQ (log.joinIntoString (","), "second7,first7,second8,first8");

    // Rows 7 and 8 are both selected and the listeners heard of both, but the placeholder in row 8
    // is left out of the selected items, so "h" of row 7 stands alone.
    const auto selected = list->getSelectedItems();
    ASSERT_EQ (selected.size(), 1);
    EXPECT_EQ (selected[0].mName, "h");

    // The limit lies between the two lengths: a name of 41 characters gets a tooltip with its full
    // text, one of 40 gets none.
    list->mItems.getReference (0).mName = juce::String::repeatedString ("n", 41);
    list->mItems.getReference (1).mName = juce::String::repeatedString ("n", 40);
    EXPECT_EQ (list->getTooltipForRow (0).length(), 41);
    EXPECT_TRUE (list->getTooltipForRow (1).isEmpty());
}

TEST_F (ListBoxFixture, InfoButtonsAndTheirBubble)
{
    make (false, false, false, false, -1);
    list->mShowInfoButtons = true;
    fill ({ entry ("a"), entry ("b") });
    juce::Image picture (juce::Image::RGB, 8, 8, true);
    list->mItems.getReference (1).mPicture = picture;

    // As with any juce list box model, the caller owns the returned component. Later calls hand it
    // back through release(), so that the list can reuse it or delete it.
    std::unique_ptr<juce::Component> line (list->refreshComponentForRow (1, false, nullptr));
    ASSERT_NE (line, nullptr);
    auto* button = line->getChildComponent (0);
    EXPECT_EQ (button->getName(), "info button");
    EXPECT_EQ ((int) button->getProperties()["Line"], 1);
    EXPECT_EQ (button->getBounds(),
               juce::Rectangle<int> (384 + list->getViewport()->getScrollBarThickness(), 0, 26, 26));
    // The list has two rows, so row 5 gets no component.
    EXPECT_EQ (list->refreshComponentForRow (5, false, nullptr), nullptr);

    // Thirteen more entries make 15 rows, 390 pixels against the 260 of the box. A scroll bar is
    // needed now, and the button loses the bar's thickness and moves left to x 384.
    for (int i = 0; i < 13; ++i)
        list->mItems.add (entry ("more"));
    line.reset (list->refreshComponentForRow (0, false, line.release()));
    EXPECT_EQ (line->getChildComponent (0)->getX(), 384);

    // Hovering row 1's button shows its picture and the stand-in text; leaving deletes it.
    line.reset (list->refreshComponentForRow (1, false, line.release()));
    // The button is fetched again because the refresh may have deleted the old row component
    // together with its child.
    button = line->getChildComponent (0);
    // The event goes to the list itself but names the button as its component, and the button
    // carries its row in the "Line" property.
    list->mouseEnter (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0, 0, 0, 0, 0,
                                        button, button, juce::Time(), {}, juce::Time(), 1, false));
    auto* bubble = list->getInfoBubble();
    ASSERT_NE (bubble, nullptr);
    // The bubble is a child of the list's parent and not of the list, so the edges of the list do
    // not clip it.
    EXPECT_EQ (bubble->getParentComponent(), &parent);
    EXPECT_EQ (bubble->mImage, picture);
    list->mouseExit (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0, 0, 0, 0, 0, button,
                                       button, juce::Time(), {}, juce::Time(), 1, false));
    EXPECT_EQ (list->getInfoBubble(), nullptr);
    // The one child left is the list, which shows that the bubble has left the parent too.
    EXPECT_EQ (parent.getNumChildComponents(), 1);
}

// A page at half size shows a bubble at half size, not one that covers half of it.
TEST_F (ListBoxFixture, InfoBubbleFollowsThePagesSize)
{
    make (false, false, false, false, -1);
    list->mShowInfoButtons = true;
    fill ({ entry ("a") });
    list->mItems.getReference (0).mDescription = "A closed back cabinet with two speakers, recorded in a warm room.";
    std::unique_ptr<juce::Component> line (list->refreshComponentForRow (0, false, nullptr));
    auto* button = line->getChildComponent (0);
    std::map<float, juce::Rectangle<int>> shown;
    // Full size comes first. The second mouseEnter follows without a mouseExit, so the half-size
    // bubble has to come out right even though one is already showing.
    for (float size : { 1.0f, 0.5f })
    {
        list->setColumnScale (size);
        list->mouseEnter (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0, 0, 0, 0, 0,
                                            button, button, juce::Time(), {}, juce::Time(), 1, false));
        ASSERT_NE (list->getInfoBubble(), nullptr);
        shown[size] = list->getInfoBubble()->getBounds();
    }
    // Exact halves are not asked for, because text and rounding do not scale evenly. The limit is
    // 60 percent in whole numbers: a width of 300 at full size allows at most 180 at half size.
    EXPECT_LE (shown[0.5f].getWidth(), shown[1.0f].getWidth() * 6 / 10) << shown[1.0f].toString();
    EXPECT_LE (shown[0.5f].getHeight(), shown[1.0f].getHeight() * 6 / 10) << shown[1.0f].toString();
}

TEST_F (ListBoxFixture, RowsOfEveryKindPaintWithoutReadingOutsideTheTables)
{
    make (true, true, true, false, 32);
    auto mode = entry ("Lead", ItemWithMode);
    mode.mSimulationMode = 7;
    fill ({ mode, entry ("impulse", ItemNameOnly), entry ("cab", ItemDetailed), entry ("end", ItemPlaceholder) });
    // Each pass paints a row of another kind. Finding the line at the top shows that the painting
    // ran for that kind.
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ (pixelOfRow (row, 5, 0), juce::Colours::darkgrey) << row; // the line across the top
}

// A numbered list's slot numbers read whole, up to 128, at the row heights of
// every size: left of the column's line, and a digit more reads as a digit's
// width more ink ("100" is no "10" cut short, "128" no "12").
TEST_F (ListBoxFixture, SlotNumbersReadWholeLeftOfTheirLine)
{
    make (true, true, true, false, 128);
    // The 128 entries are added in a loop because fill() takes a fixed list of them. It also means
    // that mUsedSlots is not counted here.
    list->mItems.clear();
    for (int i = 0; i < 128; ++i)
        list->mItems.add (entry ("Preset " + juce::String (i + 1), ItemNameOnly));
    list->updateContent();
    // Holds the first and last column of the number's ink and the column of the line, with -1 for
    // not found. Without any ink width() gives 1 and not 0, since -1 - -1 + 1 is 1.
    struct Ink
    {
        int left = -1, right = -1, line = -1;
        int width() const { return right - left + 1; }
    };
    for (const int h : { 13, 19, 26 })
    {
        // Where the number of a slot shows, and the column's line right of it.
        const auto inkOf = [this, h] (int slot)
        {
            juce::Image image (juce::Image::RGB, 420, h, true);
            {
                juce::Graphics g (image);
                list->paintListBoxItem (slot - 1, g, 420, h, false);
            }
            const auto dark = [&image] (int x, int y) { return image.getPixelAt (x, y).getBrightness() < 0.6f; };
            Ink ink;
            // The line: the first column dark over the whole row under its top edge.
            for (int x = 0; x < image.getWidth() && ink.line < 0; ++x)
            {
                bool whole = true;
                // The top pixel row is left out because the dark line along the top of a row would
                // count as ink in each column. The bottom pixel row is left out as well.
                for (int y = 1; y < h - 1 && whole; ++y)
                    whole = dark (x, y);
                ink.line = whole ? x : -1;
            }
            // Columns are visited from left to right, so left keeps the first dark column and
            // right ends at the last. If no line was found, ink.line is -1 and the loop does not
            // run.
            for (int x = 0; x < ink.line; ++x)
                for (int y = 1; y < h - 1; ++y)
                    if (dark (x, y))
                    {
                        ink.left = ink.left < 0 ? x : ink.left;
                        ink.right = x;
                    }
            return ink;
        };
        // The longer number of each pair starts with the digits of the shorter one, so a number
        // cut short would come out as wide as its partner.
        for (const auto& [shorter, longer] : { std::pair { 1, 10 }, std::pair { 10, 100 }, std::pair { 12, 128 } })
        {
            const auto a = inkOf (shorter), b = inkOf (longer);
            // A line at column 0 would mean that the first column is dark, as in an image left
            // black by missing paint, and -1 that there is no line. Either would make the checks
            // below meaningless.
            ASSERT_GT (b.line, 0) << h;
            // The extra digit has to add at least h / 4 columns in whole numbers: 3, 4 and 6 for
            // rows 13, 19 and 26 pixels high.
            EXPECT_GE (b.width(), a.width() + h / 4) << longer << " against " << shorter << ", rows " << h << " high";
            // The column just before the line must stay clear: with the line at 30 the last ink
            // may be at 28.
            EXPECT_LT (b.right, b.line - 1) << longer << ", rows " << h << " high";
        }
    }
}

// A Lumo preset's name as long as the device keeps runs into no mode: the
// mode's word reads as it does beside a short name, with blank columns
// between the two, at the row heights of every size.
TEST_F (ListBoxFixture, ALongNameStopsShortOfItsMode)
{
    make (true, true, true, false, 128);
    auto shortName = entry ("Lead", ItemWithMode), longName = entry ("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", ItemWithMode);
    for (const int mode : { 0, 1 })
        for (const int h : { 13, 19, 26 })
        {
            SCOPED_TRACE (juce::String (mode) + ", rows " + juce::String (h) + " high");
            shortName.mSimulationMode = longName.mSimulationMode = mode;
            fill ({ shortName, longName });
            const auto rowImage = [&] (int row)
            {
                juce::Image image (juce::Image::RGB, 420, h, true);
                juce::Graphics g (image);
                list->paintListBoxItem (row, g, 420, h, false);
                return image;
            };
            const auto alone = rowImage (0), beside = rowImage (1);
            // Tells whether a column holds any ink, again without the top and bottom pixel rows.
            // The limit of 0.8 is higher than the 0.6 used for slot numbers, so the paler edges of
            // letters count too.
            const auto inked = [] (const juce::Image& image, int x)
            {
                for (int y = 1; y < image.getHeight() - 1; ++y)
                    if (image.getPixelAt (x, y).getBrightness() < 0.8f)
                        return true;
                return false;
            };
            // The mode's word: the first ink right of the row's middle beside the short name.
            int word = -1;
            // "Lead" is short enough to end left of the middle, 210 of 420, so the first ink from
            // there on belongs to the mode's word. The loop stops as soon as word is set.
            for (int x = 210; x < 420 && word < 0; ++x)
                word = inked (alone, x) ? x : -1;
            ASSERT_GT (word, 0);
            // The comparison starts three columns before the word, so a long name that touches it
            // or comes right up to it fails here as well.
            for (int x = word - 3; x < 420; ++x)
                for (int y = 1; y < h - 1; ++y)
                    ASSERT_EQ (alone.getPixelAt (x, y), beside.getPixelAt (x, y)) << "at " << x << "," << y;
            int blank = 0;
            // Walks left from the word and counts clear columns until it meets the name's ink.
            // With the word at 300 and ink at 294, columns 299 to 295 are clear and blank is 5.
            for (int x = word - 1; x > 0 && ! inked (beside, x); --x)
                ++blank;
            EXPECT_GE (blank, 3) << "the name's ink ends " << blank << " columns before the word";
            // The column where the walk stopped, 300 - 5 - 1 = 294 in that example, must hold ink.
            // Without this a name that was not drawn at all would pass the check on the gap.
            EXPECT_TRUE (inked (beside, word - blank - 1)) << "the name is drawn up to there";
        }
}
