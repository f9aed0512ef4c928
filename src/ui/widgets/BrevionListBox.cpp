/*
 * Draws the rows of mItems and works out where dragged entries would land. A drag runs through
 * itemDragEnter, which resets the flags, then itemDragMove, which recomputes mTargetRow,
 * mInsertMode and mTargetRows on each move, and painting colours the rows from these. itemDropped
 * makes the last corrections and raises mDropped; mItems itself is not changed here, so the owner
 * carries out the move. Separately, rows can carry an info button whose hover events come back to
 * the list and open a bubble.
 */
#include "ui/widgets/BrevionListBox.h"

#include "base/BrevionTables.h"
#include "resources/EmbeddedResources.h"
#include "ui/lookandfeel/BrevionDrawableButton.h"
#include "ui/lookandfeel/BrevionInfoBubbleComp.h"
#include "ui/lookandfeel/EmbeddedAssets.h"

namespace
{
const juce::Colour kFits = juce::Colours::lightgreen;
const juce::Colour kDoesNotFit = juce::Colours::indianred;

// The row component of a list with info buttons; it owns its button.
class InfoButtonLine final : public juce::Component
{
public:
    explicit InfoButtonLine (juce::MouseListener* listBox) : juce::Component ("line Element")
    {
        // The row component lets clicks through to the row beneath, so selecting and dragging
        // still work, while its button receives the mouse.
        setInterceptsMouseClicks (false, true);
        button = std::make_unique<BrevionDrawableButton> ("info button");
        button->setClickingTogglesState (false);
        using namespace EmbeddedResources;
        button->setTwoImages (BrevionAssets::image (infos_up_png, infos_up_pngSize),
                              BrevionAssets::image (infos_survol_png, infos_survol_pngSize));
        // The hover events of the button, and of its children, arrive in the list's own mouseEnter
        // and mouseExit.
        button->addMouseListener (listBox, true);
        addAndMakeVisible (*button);
    }

    std::unique_ptr<BrevionDrawableButton> button;
};
} // namespace

BrevionListBox::BrevionListBox (bool slotMode, bool acceptsDrops, bool externalInsert, bool internalReplace,
                                int numSlots)
    : juce::ListBox ({}, nullptr),
      mNumSlots (numSlots),
      mAcceptsDrops (acceptsDrops),
      mExternalInsert (externalInsert),
      mInternalReplace (internalReplace),
      mSlotMode (slotMode)
{
    // The base class was given no model, because mItems did not exist yet; a list asks its model
    // for rows as soon as it has one.
    setModel (this);
    setMultipleSelectionEnabled (false);
}

BrevionListBox::~BrevionListBox()
{
    mInfoBubble.reset();
    // The ListBoxModel part of this object is destroyed before the ListBox part, so the list must
    // let go of it first.
    setModel (nullptr);
}

void BrevionListBox::addListener (Listener* listener)
{
    // Adding a listener twice has no effect. The list keeps plain pointers and does not own them,
    // so a listener must outlive it.
    const juce::ScopedLock sl (mListenersLock);
    mListeners.addIfNotAlreadyThere (listener);
}

juce::Array<BrevionListItem> BrevionListBox::getSelectedItems()
{
    juce::Array<BrevionListItem> items;
    const auto rows = getSelectedRows();
    for (int i = 0; i < rows.size(); ++i)
    {
        const int row = rows[i];
        // The selection can still name rows that mItems has since lost, hence the range check.
        // Placeholders stand for no entry and are left out.
        if (juce::isPositiveAndBelow (row, mItems.size()) && ! isPlaceholderRow (row))
            items.add (mItems.getReference (row));
    }
    return items;
}

bool BrevionListBox::isPlaceholderRow (int row) const
{
    // An index out of range, such as -1 for no row, yields a default item and therefore false.
    return mItems[row].mKind == ItemPlaceholder;
}

bool BrevionListBox::isSingleSelectionJustAbove (int row)
{
    // True where an insertion would change nothing: with only row 4 selected, putting it before
    // row 5 leaves it in place.
    return getNumSelectedRows() == 1 && row == getSelectedRow (0) + 1;
}

int BrevionListBox::getNumRows()
{
    return mItems.size();
}

void BrevionListBox::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white);
}

//==============================================================================
void BrevionListBox::paintListBoxItem (int row, juce::Graphics& g, int w, int h, bool isSelected)
{
    // In insert mode the marked rows are not coloured; only their number counts, as the number of
    // entries being dragged.
    const int numMarked = mTargetRows.size();
    const int fullWidth = getWidth();

    g.fillAll (isSelected ? juce::Colours::lightblue : juce::Colours::white);

    if (row == mTargetRow && mInsertMode && ! isSingleSelectionJustAbove (row))
    {
        // A move within the list needs no new slot and is shown as fitting. Otherwise, with 126 of
        // 128 slots used, 2 entries fit and 3 do not.
        g.setColour (mDragFromSelf || mUsedSlots + numMarked <= mNumSlots ? kFits : kDoesNotFit);
        g.drawHorizontalLine (1, 0.0f, (float) fullWidth);
        g.drawHorizontalLine (2, 0.0f, (float) fullWidth);
    }

    if (mTargetRows.contains (row) && ! mInsertMode && ! (mDragFromSelf && ! mInternalReplace))
        g.fillAll (numMarked > mNumSlots - mTargetRow ? kDoesNotFit : kFits);

    // paintSlotRow takes its italic size from this font, so it has to be set before the row is
    // painted.
    g.setFont (BrevionAssets::font (BrevionAssets::Face::sans, 0.7f * (float) h));
    const auto item = mItems[row];
    if (mSlotMode)
        paintSlotRow (g, item, row, w, h);
    else
        paintPlainRow (g, item, w, h);
}

void BrevionListBox::paintSlotRow (juce::Graphics& g, const BrevionListItem& item, int row, int w, int h)
{
    const float fullWidth = (float) getWidth();
    const auto name = item.mName.trim();
    const bool lastRow = row == mItems.size() - 1;

    g.setColour (juce::Colours::darkgrey);
    g.drawHorizontalLine (0, 0.0f, fullWidth);

    if (item.mKind == ItemPlaceholder)
    {
        g.setColour (juce::Colours::black);
        g.setFont (BrevionAssets::font (BrevionAssets::Face::sansItalic, g.getCurrentFont().getHeight()));
        g.drawText (name, 0, 0, w, h, juce::Justification::centred, true);
    }
    else
    {
        // The number column is as wide as the row height over 0.6: a height of 20 puts the line at
        // 33, and the names start at 40.
        const int line = (int) (h / 0.6);
        g.drawVerticalLine (line, 0.0f, (float) h);
        g.setColour (juce::Colours::black);
        // The number takes the room up to its line: three digits read whole
        // ("100" is no "10"), narrowed a little rather than cut where it must.
        g.drawFittedText (juce::String (row + 1), 2, 0, line - 5, h, juce::Justification::centredRight, 1, 0.8f);

        if (item.mKind == ItemWithMode || item.mKind == ItemNameOnly)
        {
            // Only the modes the shared table knows get a label; a long name
            // ends short of its column rather than running into it.
            const bool modeShown =
                item.mKind == ItemWithMode && juce::isPositiveAndBelow (item.mSimulationMode, kNumSimulationModes);
            // With a width of 400 and a height of 20 the mode starts at 260, so the name runs from
            // 40 to 250; without a mode it may run to 400.
            const int modeX = juce::roundToInt (0.65 * w);
            const int nameEnd = modeShown ? modeX - h / 2 : w;
            g.drawText (name, 2 * h, 0, nameEnd - 2 * h, h, juce::Justification::centredLeft, true);
            if (modeShown)
            {
                g.setColour (juce::Colours::darkgrey);
                g.drawText (gSimulationModes[item.mSimulationMode].name, modeX, 0, juce::roundToInt (0.35 * w), h,
                            juce::Justification::centred, true);
            }
        }
        else
        {
            // The columns are shares of the width: at 400 wide and 20 high the name covers 40 to
            // 240, the second column 240 to 340 and the third 340 to 400.
            g.drawText (name, 2 * h, 0, w / 2, h, juce::Justification::centredLeft, true);
            g.setColour (juce::Colours::darkgrey);
            g.drawText (item.mColumn2, (int) (0.6f * (float) w), 0, (int) (0.25f * (float) w), h,
                        juce::Justification::centredLeft, true);
            g.drawText (item.mColumn3, (int) (0.85f * (float) w), 0, (int) (0.15f * (float) w), h,
                        juce::Justification::centredLeft, true);
        }
    }

    // Each row draws only its top rule, so the last one also has to close the table at the bottom.
    if (lastRow)
    {
        g.setColour (juce::Colours::darkgrey);
        g.drawHorizontalLine (h - 1, 0.0f, fullWidth);
    }
}

void BrevionListBox::paintPlainRow (juce::Graphics& g, const BrevionListItem& item, int w, int h)
{
    g.setColour (item.mInDevice == 1 ? juce::Colours::darkgrey : juce::Colours::black);
    const int m = w / 2;
    const auto offset = [this] (int designPixels) { return juce::roundToInt ((float) designPixels * mColumnScale); };
    // Columns are placed from the middle of the row. At scale 1 and a width of 400 they start at
    // 280 and 350, or at 250 and 320 when the rows carry info buttons.
    const int column2 = m + offset (mShowInfoButtons ? 50 : 80);
    const int column3 = m + offset (mShowInfoButtons ? 120 : 150);
    g.drawText (item.mName.trim(), 5, 0, m, h, juce::Justification::centredLeft, true);
    g.drawText (item.mColumn2, column2, 0, m - 5, h, juce::Justification::centredLeft, true);
    g.drawText (item.mColumn3, column3, 0, m - 5, h, juce::Justification::centredLeft, true);
}

//==============================================================================
juce::var BrevionListBox::getDragSourceDescription (const juce::SparseSet<int>& rows)
{
    // Rows 0, 2 and 3 become "0 2 3". If only placeholders are selected the text is empty, and the
    // list box then starts no drag.
    juce::String description;
    for (int i = 0; i < rows.size(); ++i)
        if (! isPlaceholderRow (rows[i]))
            description << rows[i] << ' ';
    return description.trim();
}

int BrevionListBox::countDraggedEntries (const juce::var& description)
{
    // Reads the format that getDragSourceDescription writes: "0 2 3" counts as 3 and an empty
    // description as 0.
    juce::StringArray pieces;
    pieces.addTokens (description.toString(), " ", {});
    pieces.removeEmptyStrings();
    return pieces.size();
}

juce::String BrevionListBox::getTooltipForRow (int row)
{
    const auto name = mItems[row].mName;
    // Names of up to 40 characters get an empty string, which means no tooltip.
    return name.length() > 40 ? name : juce::String();
}

juce::MouseCursor BrevionListBox::getMouseCursorForRow (int)
{
    return getMouseCursor();
}

void BrevionListBox::selectedRowsChanged (int lastSelected)
{
    // The lock is held only to read the list, not during the call, so a listener may take its time
    // or add another without holding up other threads. One added meanwhile lies past count and is
    // first called at the next change.
    int count;
    {
        const juce::ScopedLock sl (mListenersLock);
        count = mListeners.size();
    }
    for (int i = count; --i >= 0;)
    {
        Listener* listener;
        {
            const juce::ScopedLock sl (mListenersLock);
            listener = mListeners[i];
        }
        // An index that is out of range by now reads as null.
        if (listener != nullptr)
            listener->listBoxSelectionChanged (lastSelected);
    }
}

//==============================================================================
void BrevionListBox::itemDragEnter (const SourceDetails& details)
{
    // A result left from an earlier drop is cleared, so that mDropped speaks only for the current
    // drag.
    mDropped = false;
    mDragOver = true;
    mDragFromSelf = details.sourceComponent.get() == this;
}

void BrevionListBox::itemDragMove (const SourceDetails& details)
{
    const bool fromSelf = details.sourceComponent.get() == this;
    // A plain list takes no drags from itself, as its rows have no slot order to change.
    if ((fromSelf && ! mSlotMode) || ! mAcceptsDrops)
        return;

    const auto p = details.localPosition;
    const int target = getRowContainingPosition (p.x, p.y);
    mTargetRow = target;

    const int top = getRowPosition (target, true).getY();
    // In a slot list only the top five pixels of a row mean insert: for a row starting at 60, that
    // is 60 to 64, and from 65 on the row is to be replaced. A plain list inserts at every height.
    if (p.y < top || p.y > top + 4)
        mInsertMode = ! mSlotMode;
    else
        mInsertMode = ! (mSlotMode && isSingleSelectionJustAbove (target));

    bool before = false, after = false;
    if (! fromSelf)
    {
        // Entries from elsewhere can then only overwrite slots, wherever in the row the pointer
        // is.
        if (mSlotMode && ! mExternalInsert)
            mInsertMode = false;
    }
    else
    {
        const auto rows = getSelectedRows();
        for (int i = 0; i < rows.size(); ++i)
        {
            // Both flags end up set when the target lies between the first and last selected row,
            // these two included. With rows 2 to 4 selected, row 3 sets both and row 5 only the
            // first.
            before = before || rows[i] <= target;
            after = after || rows[i] >= target;
        }
    }

    mTargetRows.clear();
    const int end = target + countDraggedEntries (details.description);
    // If the list opens with a placeholder, the blank area below the rows counts as that
    // placeholder, so an empty list can still be a target.
    if (mTargetRow == -1 && isPlaceholderRow (0) && ! mItems.isEmpty())
        mTargetRow = 0;

    // The target lies within the dragged rows themselves, so there is no place to move to.
    if (before && after)
        mTargetRow = -1;
    else if (juce::jmax (mTargetRow, end) > mTargetRow)
        mTargetRows.addRange ({ mTargetRow, end });

    if (auto* view = getViewport())
    {
        // autoScroll expects viewport coordinates. It scrolls when the pointer is within 20 pixels
        // of an edge, by at most three row heights at a time.
        const auto inViewport = view->getLocalPoint (this, p.toInt());
        view->autoScroll (inViewport.x, inViewport.y, 20, 3 * getRowHeight());
    }
    // Repeats the drag event every 50 ms even when the mouse rests, so scrolling goes on while the
    // pointer is held near an edge.
    beginDragAutoRepeat (50);
    repaint();
}

void BrevionListBox::itemDragExit (const SourceDetails&)
{
    mDragOver = false;
    // An interval of 0 ends the repeated drag events that itemDragMove asked for.
    beginDragAutoRepeat (0);
    mInsertMode = false;
    mTargetRow = -1;
    mTargetRows.clear();
    repaint();
}

void BrevionListBox::itemDropped (const SourceDetails& details)
{
    mDragOver = false;

    if (details.sourceComponent.get() == this)
    {
        // From itself a plain list accepts nothing, and a slot list accepts a replacement only if
        // mInternalReplace allows it. mDropped stays false.
        if (! mSlotMode || (! mInsertMode && ! mInternalReplace))
            return;
        mMovedWithin = mTargetRow != -1;
    }

    if (mTargetRow == -1 && ! mItems.isEmpty() && isPlaceholderRow (0))
        mTargetRow = 0;

    // The entry already sits there, so no drop is reported.
    if (mInsertMode && isSingleSelectionJustAbove (mTargetRow))
        return;

    // A placeholder holds nothing that could be replaced, so a drop on it counts as an insertion.
    if (juce::isPositiveAndBelow (mTargetRow, mItems.size()) && isPlaceholderRow (mTargetRow))
        mInsertMode = true;

    // mTargetRow, mInsertMode and mTargetRows keep their values, so the owner can still read them
    // when it finds this flag set.
    mDropped = true;
    repaint();
}

//==============================================================================
juce::Component* BrevionListBox::refreshComponentForRow (int row, bool, juce::Component* existing)
{
    // The list owns the row components it hands out: one it does not keep is deleted.
    if (! mShowInfoButtons || row >= mItems.size())
    {
        delete existing;
        return nullptr;
    }

    // A component of another kind, or none, is replaced by a new line; a fitting one is reused.
    auto* line = dynamic_cast<InfoButtonLine*> (existing);
    if (line == nullptr)
    {
        delete existing;
        line = new InfoButtonLine (this);
    }

    // Rows are recycled as the list scrolls, so the number is written on every call; showBubbleFor
    // reads it to find the item.
    line->button->getProperties().set ("Line", row);
    // Design pixels at the list's scale, as its columns: at 0.5 and 0.75 the
    // unscaled place lies past the row's end.
    const auto scaled = [this] (int designPixels) { return juce::roundToInt ((float) designPixels * mColumnScale); };
    // At scale 1 the button sits at 384 with 15 items, and one scroll bar width further right with
    // 14 or fewer. That width is already in real pixels and so is not scaled.
    const int x = scaled (384) + (mItems.size() > 14 ? 0 : getViewport()->getScrollBarThickness());
    line->button->setBounds (x, 0, scaled (26), scaled (26));
    return line;
}

void BrevionListBox::mouseEnter (const juce::MouseEvent& e)
{
    // The list's own mouse events arrive here too; the name picks out those of the info buttons.
    if (e.eventComponent != nullptr && e.eventComponent->getName() == "info button")
        showBubbleFor (e.eventComponent);
}

void BrevionListBox::mouseExit (const juce::MouseEvent& e)
{
    if (e.eventComponent != nullptr && e.eventComponent->getName() == "info button")
        mInfoBubble.reset();
}

void BrevionListBox::showBubbleFor (juce::Component* infoButton)
{
    // The bubble becomes a child of the parent, because as a child of the list it would be clipped
    // at the list's edges.
    auto* parent = getParentComponent();
    if (parent == nullptr)
        return;

    const int row = infoButton->getProperties()["Line"];
    const auto item = mItems[row];

    // The old bubble goes before the new one is made, so the list never has two on screen.
    mInfoBubble.reset();
    mInfoBubble = std::make_unique<BrevionInfoBubbleComp> (500);
    parent->addChildComponent (*mInfoBubble);
    mInfoBubble->setScale (mColumnScale);
    mInfoBubble->mImage = item.mPicture;

    juce::AttributedString text;
    text.append (item.mDescription.isNotEmpty() ? item.mDescription : juce::String ("No description available"),
                 BrevionAssets::font (BrevionAssets::Face::sans, 15.0f * mColumnScale));
    mInfoBubble->setAllowedPlacement (juce::BubbleComponent::right);
    mInfoBubble->showAt (infoButton, text, -1, true, false);
}
