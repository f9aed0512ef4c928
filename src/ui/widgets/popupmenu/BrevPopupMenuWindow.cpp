/*
 * Runs one open menu level: it lays rows out in columns, follows the pointer and keys, and opens a
 * child window for a sub-menu. Windows form a chain through parentWindow and subWindow. Mouse
 * events and a timer lead into timerCallback, which updates the highlight, scrolls, and then looks
 * for a button release. A choice climbs to the top window, which ends its modal state with the
 * row's id, or 0 for none. The completion callback at the end then invokes a chosen command,
 * destroys the window and gives the focus back.
 */
#include "ui/widgets/popupmenu/BrevPopupMenuWindow.h"

#include "ui/widgets/popupmenu/MenuEnvironment.h"

namespace juce
{
namespace
{
// Height in pixels of the strips at the top and bottom that scroll the menu and carry the arrows.
constexpr int kScrollZone = 24;
constexpr int kTickMs = 50;

// Compares the side of the three edges on which p lies; mixed signs mean outside, and a point on
// an edge counts as inside. With a (0,0), b (10,-5) and c (10,5), point (5,0) gives 25, 50 and 25
// and is inside, while (-5,0) gives -25 and 150 and is outside. The 64-bit products keep large
// coordinates from overflowing.
bool insideTriangle (Point<int> p, Point<int> a, Point<int> b, Point<int> c)
{
    const auto side = [] (Point<int> p1, Point<int> p2, Point<int> p3)
    { return (juce::int64) (p1.x - p3.x) * (p2.y - p3.y) - (juce::int64) (p2.x - p3.x) * (p1.y - p3.y); };
    const auto d1 = side (p, a, b), d2 = side (p, b, c), d3 = side (p, c, a);
    const bool hasNegative = d1 < 0 || d2 < 0 || d3 < 0;
    const bool hasPositive = d1 > 0 || d2 > 0 || d3 > 0;
    return ! (hasNegative && hasPositive);
}

// Rounds up, so the last columns may be short: 10 rows in 3 columns give 4, 4 and 2.
int rowsPerColumn (int numRows, int numColumns)
{
    return numColumns <= 0 ? numRows : (numRows + numColumns - 1) / numColumns;
}
} // namespace

BrevPopupMenu::Window::Window (const BrevPopupMenu& menu, Window* parent, const Options& opts, bool alignToRectangle,
                               bool shouldDismissOnRelease, ApplicationCommandManager** managerSlot)
    : Component ("menu"),
      parentWindow (parent),
      options (opts),
      chosenCommandManagerSlot (managerSlot),
      attachedComponent (opts.targetComponent),
      dismissOnRelease (shouldDismissOnRelease)
{
    const auto now = MenuEnvironment::get().getMillisecondCounter();
    creationTime = lastFocusedTime = lastScrollTime = now;

    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
    setAlwaysOnTop (true);
    // Set before the rows are made, as they take their ideal sizes from the look and feel they
    // inherit from this window.
    setLookAndFeel (menu.lookAndFeel);
    setOpaque (getLookAndFeel().findColour (PopupMenu::backgroundColourId).isOpaque()
               || ! Desktop::canUseSemiTransparentWindows());

    for (int i = 0; i < menu.items.size(); ++i)
    {
        const auto* item = menu.items.getUnchecked (i);
        // A separator at the very end would divide nothing, so it gets no row.
        if (i == menu.items.size() - 1 && item->isSeparator)
            break;
        rows.add (new ItemComponent (*item, options.standardItemHeight, this));
    }

    computeWindowBounds (options.targetArea, alignToRectangle);
    // positionRows subtracts the distance between the window's top and placedBounds, so the window
    // has to be moved there before the rows are placed again.
    setTopLeftPosition (placedBounds.getPosition());
    positionRows();

    if (options.visibleItemId != 0)
    {
        // When the target's top falls within the window's height, the wanted row is put level with
        // it; otherwise -1 lets scrollRowIntoView choose the place.
        const int y = options.targetArea.getY() - placedBounds.getY();
        scrollRowIntoView (options.visibleItemId, isPositiveAndBelow (y, placedBounds.getHeight()) ? y : -1);
    }
    fitToContent();

    addToDesktop (ComponentPeer::windowIsTemporary | ComponentPeer::windowIgnoresKeyPresses
                  | getLookAndFeel().getMenuWindowFlags());

    // From here on the window can be found in the list, and the global listener brings mouse
    // events from outside its bounds too.
    getOpenWindows().add (this);
    Desktop::getInstance().addGlobalMouseListener (this);
}

BrevPopupMenu::Window::~Window()
{
    // Taken off the list and the listener first, so neither reaches a window that is being torn
    // down.
    getOpenWindows().removeFirstMatchingValue (this);
    Desktop::getInstance().removeGlobalMouseListener (this);
    // The child goes before the rows, whose items own the sub-menu it was built from.
    subWindow.reset();
    rows.clear();
}

Array<BrevPopupMenu::Window*>& BrevPopupMenu::Window::getOpenWindows()
{
    static Array<Window*> openWindows;
    return openWindows;
}

//==============================================================================
void BrevPopupMenu::Window::computeWindowBounds (Rectangle<int> target, bool alignToRectangle)
{
    const auto mon = MenuEnvironment::get().getUserAreaAt (target.getCentre());
    int width = 0, height = 0;
    chooseColumns (mon.getWidth() - 24, mon.getHeight() - 24, width, height);
    int x, y;

    if (alignToRectangle)
    {
        x = target.getX();
        const int spaceUnder = mon.getBottom() - target.getBottom();
        const int spaceOver = target.getY() - mon.getY();
        // Opens upwards when there is more room above and the menu nearly fills the room below.
        // With 200 pixels below and 500 above, a height of 170 goes up and 169 goes down.
        if (spaceUnder < spaceOver && height >= spaceUnder - 30)
            y = target.getY() - height;
        else
            y = target.getBottom();
    }
    else
    {
        // Starts towards the roomier half of the monitor; the steps that follow may override this
        // for sub-menus.
        bool goRight = target.getCentreX() < mon.getCentreX();
        if (parentWindow != nullptr)
        {
            if (auto* grandParent = parentWindow->parentWindow)
            {
                // Deeper levels go on in the direction the parent took from the grandparent, as
                // long as there is room, so the chain does not zigzag.
                const bool parentGoesRight =
                    parentWindow->getBounds().getCentreX() > grandParent->getBounds().getCentreX();
                if (parentGoesRight && target.getRight() + width < mon.getRight() - 4)
                    goRight = true;
                else if (! parentGoesRight && target.getX() > width + 4)
                    goRight = false;
            }
            else if (target.getRight() + width < mon.getRight() - 32)
            {
                goRight = true;
            }
        }

        const int biggestSpace = jmax (mon.getRight() - target.getRight(), target.getX() - mon.getX()) - 32;
        if (biggestSpace < width)
        {
            // Neither side is wide enough, so the columns are chosen again for the larger side. A
            // third of the target's width may be overlapped, but a result of several columns is
            // measured once more without that allowance.
            chooseColumns (biggestSpace + target.getWidth() / 3, mon.getHeight() - 24, width, height);
            if (numColumns > 1)
                chooseColumns (biggestSpace - 4, mon.getHeight() - 24, width, height);
            goRight = (mon.getRight() - target.getRight()) >= (target.getX() - mon.getX());
        }

        x = goRight ? jmin (mon.getRight() - width - 4, target.getRight())
                    : jmax (mon.getX() + 4, target.getX() - width);
        y = target.getY();
        // In the lower half of the monitor the menu's bottom lines up with the target's bottom, so
        // it grows upwards.
        if (target.getCentreY() > mon.getCentreY())
            y = jmax (mon.getY(), target.getBottom() - height);
    }

    // jmax is applied last, so a menu larger than the monitor keeps its left and top edges
    // visible.
    x = jmax (mon.getX() + 1, jmin (mon.getRight() - (width + 6), x));
    y = jmax (mon.getY() + 1, jmin (mon.getBottom() - (height + 6), y));
    placedBounds = { x, y, width, height };

    // A sub-menu that covers its parent by more than the 4 pixel margin hides the parent's rows,
    // so it closes when the pointer leaves; see timerCallback.
    hideWhenPointerLeaves = parentWindow != nullptr && parentWindow->placedBounds.intersects (placedBounds.reduced (4));
}

// Adds columns one at a time until the rows fit the height, the width passes half of maxWidth, or
// the column limit is reached. On return columnWidths, contentHeight and the row positions match
// the chosen count.
void BrevPopupMenu::Window::chooseColumns (int maxWidth, int maxHeight, int& width, int& height)
{
    numColumns = 0;
    contentHeight = 0;
    const int maxCols = options.maxColumns > 0 ? options.maxColumns : 7;

    for (;;)
    {
        ++numColumns;
        const int total = measureColumns (maxWidth);
        if (total > maxWidth)
        {
            // One column too many: it goes back by one and measures again, because the failed try
            // has overwritten columnWidths and contentHeight. A single column is kept even if it
            // is too wide.
            numColumns = jmax (1, numColumns - 1);
            measureColumns (maxWidth);
            break;
        }
        if (total > maxWidth / 2 || contentHeight < maxHeight || numColumns >= maxCols)
            break;
    }

    needsScrolling = contentHeight > maxHeight;
    width = positionRows();
    // The extra 4 pixels are a margin of 2 above and below; positionRows starts its rows at y = 2.
    height = jmin (contentHeight, maxHeight) + 4;
}

int BrevPopupMenu::Window::measureColumns (int maxWidth)
{
    const int perColumn = rowsPerColumn (rows.size(), numColumns);
    columnWidths.clearQuick();
    contentHeight = 0;
    int total = 0, index = 0;

    for (int column = 0; column < numColumns; ++column)
    {
        int columnWidth = options.standardItemHeight, columnHeight = 0;
        for (int i = 0; i < perColumn && index < rows.size(); ++i, ++index)
        {
            auto* row = rows.getUnchecked (index);
            columnWidth = jmax (columnWidth, row->getWidth());
            columnHeight += row->getHeight();
        }
        // Up to three columns may each take the full maxWidth; with five the cap is a third of it.
        // The 4 pixels are added to the widest row.
        columnWidth = jmin (maxWidth / jmax (1, numColumns - 2), columnWidth + 4);
        columnWidths.add (columnWidth);
        total += columnWidth;
        contentHeight = jmax (contentHeight, columnHeight);
    }

    // A menu narrower than the minimum shares that width evenly: 200 over 4 columns gives 50 each.
    if (total < options.minWidth && numColumns > 0)
    {
        total = options.minWidth;
        for (auto& w : columnWidths)
            w = options.minWidth / numColumns;
    }
    return total;
}

int BrevPopupMenu::Window::positionRows()
{
    const int perColumn = rowsPerColumn (rows.size(), numColumns);
    int x = 0, index = 0;
    for (int column = 0; column < columnWidths.size(); ++column)
    {
        const int columnWidth = columnWidths.getUnchecked (column);
        // Removes both the scroll offset and the shift that fitToContent gave the window. With an
        // offset of -30 the window's top sits 30 lower, the two cancel out, and the first row is
        // still at 2.
        int y = 2 - (scrollOffset + (getY() - placedBounds.getY()));
        for (int i = 0; i < perColumn && index < rows.size(); ++i, ++index)
        {
            auto* row = rows.getUnchecked (index);
            row->setBounds (x, y, columnWidth, row->getHeight());
            y += row->getHeight();
        }
        x += columnWidth;
    }
    return x;
}

// Trims the window to the part that has content. A negative offset lowers the top edge; with
// content of 500, an offset of 350 and a height of 200, the height becomes 150. placedBounds stays
// unchanged as the base for later scrolling.
void BrevPopupMenu::Window::fitToContent()
{
    auto r = placedBounds;
    if (scrollOffset < 0)
        r.setTop (jmin (r.getBottom(), r.getY() - scrollOffset));
    else if (scrollOffset > 0 && r.getHeight() > contentHeight - scrollOffset)
        r.setHeight (jmax (0, contentHeight - scrollOffset));
    setBounds (r);
    positionRows();
}

// Brings the row with this id to wantedY, or to a spot between the scroll strips when wantedY is
// negative. Windows up to 96 pixels high are left alone, and among rows with the same id the last
// one is used.
void BrevPopupMenu::Window::scrollRowIntoView (int itemId, int wantedY)
{
    if (placedBounds.getHeight() <= 4 * kScrollZone)
        return;

    for (int i = rows.size(); --i >= 0;)
    {
        auto* row = rows.getUnchecked (i);
        if (row->item.itemId != itemId)
            continue;

        const int currentY = row->getY();
        if (! (wantedY > 0 || currentY < 0 || row->getBottom() > placedBounds.getHeight()))
            return;
        if (wantedY < 0)
            wantedY = jlimit (
                kScrollZone, jmax (kScrollZone, placedBounds.getHeight() - (kScrollZone + row->getHeight())), currentY);

        const auto mon = MenuEnvironment::get().getUserAreaAt (placedBounds.getPosition());
        placedBounds.setSize (jmin (placedBounds.getWidth(), mon.getWidth()),
                              jmin (placedBounds.getHeight(), mon.getHeight()));

        int delta = wantedY - currentY;
        // Moves the window first and scrolls for the rest. For a row at 160 wanted at 100, delta
        // is -60; a window at y 40 under a monitor top of 0 can rise by 40, so the remaining -20
        // adds 20 to scrollOffset.
        const int newY = jlimit (mon.getY(), mon.getBottom() - placedBounds.getHeight(), placedBounds.getY() + delta);
        delta -= newY - placedBounds.getY();
        scrollOffset -= delta;
        placedBounds.setY (newY);
        positionRows();
        return;
    }
}

//==============================================================================
void BrevPopupMenu::Window::paint (Graphics& g)
{
    // An opaque component must cover its whole area, and the look and feel's background may leave
    // gaps.
    if (isOpaque())
        g.fillAll (Colours::white);
    getLookAndFeel().drawPopupMenuBackground (g, getWidth(), getHeight());
}

void BrevPopupMenu::Window::paintOverChildren (Graphics& g)
{
    if (! canScroll())
        return;
    auto& lf = getLookAndFeel();
    if (scrollOffset > 0)
        lf.drawPopupMenuUpDownArrow (g, getWidth(), kScrollZone, true);
    if (scrollOffset < contentHeight - placedBounds.getHeight())
    {
        g.setOrigin (0, getHeight() - kScrollZone);
        lf.drawPopupMenuUpDownArrow (g, getWidth(), kScrollZone, false);
    }
}

//==============================================================================
void BrevPopupMenu::Window::mouseMove (const MouseEvent&)
{
    // The mouse handlers run the same pass as the timer, so there is one place that decides what
    // the pointer does.
    timerCallback();
}
void BrevPopupMenu::Window::mouseDown (const MouseEvent&)
{
    timerCallback();
}
void BrevPopupMenu::Window::mouseDrag (const MouseEvent&)
{
    timerCallback();
}
void BrevPopupMenu::Window::mouseUp (const MouseEvent&)
{
    timerCallback();
}

void BrevPopupMenu::Window::mouseWheelMove (const MouseEvent&, const MouseWheelDetails& wheel)
{
    // A wheel step of 0.1 gives -24 pixels, which moves back towards the first row.
    moveContent (roundToInt (-10.0f * wheel.deltaY * (float) kScrollZone));
    // The rows have moved under a still pointer; an impossible last position makes updateHighlight
    // look again.
    lastPointerPos = { -1, -1 };
}

BrevPopupMenu::Window* BrevPopupMenu::Window::getTopLevelWindow()
{
    auto* w = this;
    while (w->parentWindow != nullptr)
        w = w->parentWindow;
    return w;
}

// Searches from the top window down through the open children, so parents and sub-menus count
// alike.
bool BrevPopupMenu::Window::isInMyChain (const Component* component) const
{
    for (auto* w = const_cast<Window*> (this)->getTopLevelWindow(); w != nullptr; w = w->subWindow.get())
        if (w == component)
            return true;
    return false;
}

bool BrevPopupMenu::Window::isSubWindowVisible() const
{
    return subWindow != nullptr && subWindow->isVisible();
}

bool BrevPopupMenu::Window::containsLocal (Point<int> local)
{
    return getLocalBounds().contains (local) && hitTest (local.x, local.y);
}

void BrevPopupMenu::Window::timerCallback()
{
    if (! isVisible())
        return;

    // The component the menu was opened for has been deleted, so nobody is left to take the
    // choice.
    if (options.targetComponent != nullptr && attachedComponent.get() == nullptr)
    {
        dismissMenu (nullptr);
        return;
    }

    // Another menu is modal and this window is not part of its chain, so it must not react to the
    // pointer.
    if (auto* modal = dynamic_cast<Window*> (Component::getCurrentlyModalComponent()))
        if (! isInMyChain (modal))
            return;

    startTimer (kTickMs);

    auto& env = MenuEnvironment::get();
    const auto global = env.getPointerPosition();
    const auto local = getLocalPoint (nullptr, global);
    const auto now = env.getMillisecondCounter();

    // A row has to stay highlighted for more than 100 ms before its sub-menu opens, so passing
    // over rows does not open them.
    if (now > highlightTime + 100 && containsLocal (local) && highlightedRow != nullptr && ! pointerMovesIgnored
        && ! isSubWindowVisible())
        showSubMenuFor (highlightedRow);

    updateHighlight (global, local, now);
    const bool overScrollArea = scrollAtEdge (local, now);
    // Kept before checkRelease overwrites buttonDown; a release is the change from down to up
    // between two passes.
    const bool wasDown = buttonDown;
    bool overAny = isPointerOverAnyWindow();

    // The child's pointerOver flag may date from its last pass. It is refreshed before deciding,
    // or moving into the child could close the chain.
    if (subWindow != nullptr && hideWhenPointerLeaves && pointerHasBeenOver && ! overAny)
    {
        subWindow->updatePointerOver (global);
        overAny = isPointerOverAnyWindow();
    }

    if (hideWhenPointerLeaves && pointerHasBeenOver && ! overAny)
        closeWindow (nullptr, true);
    else
        checkRelease (local, now, wasDown, overScrollArea, overAny);
}

void BrevPopupMenu::Window::updatePointerOver (Point<int> global)
{
    pointerOver = containsLocal (getLocalPoint (nullptr, global));
    if (subWindow != nullptr)
        subWindow->updatePointerOver (global);
}

bool BrevPopupMenu::Window::isPointerOverAnyWindow() const
{
    for (const Window* w = const_cast<Window*> (this)->getTopLevelWindow(); w != nullptr;
         w = w->isSubWindowVisible() ? w->subWindow.get() : nullptr)
        if (w->pointerOver)
            return true;
    return false;
}

void BrevPopupMenu::Window::updateHighlight (Point<int> global, Point<int> local, uint32 now)
{
    // A still pointer is left alone for 350 ms after its last real move. After that the row under
    // it is taken even if the move had seemed to aim at the sub-menu.
    if (global == lastPointerPos && now <= lastPointerMoveTime + 350)
        return;

    pointerOver = containsLocal (local);
    if (pointerOver)
        pointerHasBeenOver = true;

    // Jitter of up to 2 pixels is no move; a larger one over the window gives control back to the
    // pointer after key navigation.
    if ((int) lastPointerPos.getDistanceFrom (global) > 2)
    {
        lastPointerMoveTime = now;
        if (pointerOver)
            pointerMovesIgnored = false;
    }
    if (pointerMovesIgnored)
        return;

    // The pointer is over an open sub-menu, whose own window handles the highlight there.
    for (auto* w = subWindow.get(); w != nullptr && w->isVisible(); w = w->subWindow.get())
        if (w->getScreenBounds().contains (global))
            return;

    bool towardsSub = false;
    if (pointerOver && subWindow != nullptr && global != lastPointerPos)
    {
        // Checks whether the pointer is heading for the sub-menu: the triangle runs from the last
        // position, set back 2 pixels, to the sub-menu's near edge. Inside it the highlight is
        // kept, so crossing other rows on the way does not close the sub-menu.
        const auto subBounds = subWindow->getScreenBounds();
        int subX = subBounds.getX();
        if (subBounds.getX() > getScreenX())
        {
            lastPointerPos -= Point<int> (2, 0);
        }
        else
        {
            lastPointerPos += Point<int> (2, 0);
            subX += subBounds.getWidth();
        }
        towardsSub =
            insideTriangle (global, lastPointerPos, { subX, subBounds.getY() }, { subX, subBounds.getBottom() });
    }
    lastPointerPos = global;

    if (towardsSub)
        return;

    // The hit may be a child of a custom row, so the search goes up to the row that holds it.
    auto* c = getComponentAt (local);
    if (c == this)
        c = nullptr;
    auto* row = dynamic_cast<ItemComponent*> (c);
    if (row == nullptr && c != nullptr)
        row = c->findParentComponentOfClass<ItemComponent>();

    // With the pointer outside, the highlight is kept while a sub-menu is open, so the row it
    // belongs to stays marked.
    if (row != highlightedRow.getComponent() && (pointerOver || ! isSubWindowVisible()))
    {
        if (pointerOver && c != nullptr && subWindow != nullptr)
            subWindow->closeWindow (nullptr, true);
        if (! pointerOver)
            row = nullptr;
        setHighlightedRow (row);
    }
}

void BrevPopupMenu::Window::setHighlightedRow (ItemComponent* row)
{
    if (auto* old = highlightedRow.getComponent())
        old->setHighlighted (false);
    highlightedRow = row;
    if (row != nullptr)
    {
        row->setHighlighted (true);
        // Starts the 100 ms wait after which timerCallback opens the row's sub-menu.
        highlightTime = MenuEnvironment::get().getMillisecondCounter();
    }
}

//==============================================================================
bool BrevPopupMenu::Window::scrollAtEdge (Point<int> local, uint32 now)
{
    // While the button is held, the pointer may leave the window above or below and scrolling goes
    // on, as long as it stays within the width.
    if (canScroll() && (pointerOver || (buttonDown && isPositiveAndBelow (local.x, getWidth()))))
    {
        if (scrollOffset > 0 && local.y < kScrollZone)
            return scrollStep (now, -1);
        if (scrollOffset < contentHeight - placedBounds.getHeight() && local.y > getHeight() - kScrollZone)
            return scrollStep (now, 1);
    }
    scrollAcceleration = 1.0;
    return false;
}

// Scrolls at most once in 20 ms but returns true on each call, so a release over a scroll strip
// does not choose a row.
bool BrevPopupMenu::Window::scrollStep (uint32 now, int direction)
{
    if (now > lastScrollTime + 20)
    {
        scrollAcceleration = jmin (4.0, scrollAcceleration * 1.04);
        int amount = 0;
        for (auto* row : rows)
        {
            // The cast cuts the factor to a whole number: a 20 pixel row gives steps of 20 until
            // the factor reaches 2 at the 18th step, then 40. Rows of zero height are passed over.
            amount = (int) scrollAcceleration * row->getHeight();
            if (amount != 0)
                break;
        }
        moveContent (amount * direction);
        lastScrollTime = now;
    }
    lastPointerPos = { -1, -1 };
    return true;
}

void BrevPopupMenu::Window::moveContent (int delta)
{
    if (canScroll())
    {
        scrollOffset += delta;
        // The limit applies to the side moved towards. Content of 500 in a window of 200 stops at
        // an offset of 302.
        if (delta < 0)
            scrollOffset = jmax (scrollOffset, 0);
        else if (delta > 0)
            scrollOffset = jmin (scrollOffset, contentHeight - placedBounds.getHeight() + 2);
        positionRows();
    }
    else
    {
        scrollOffset = 0;
    }
    fitToContent();
    repaint();
}

//==============================================================================
void BrevPopupMenu::Window::checkRelease (Point<int> local, uint32 now, bool wasDown, bool overScrollArea, bool overAny)
{
    auto& env = MenuEnvironment::get();
    // A press counts once the pointer has been over the menu, so a button held from elsewhere is
    // not taken for one of ours.
    buttonDown = pointerHasBeenOver && env.isMouseButtonDown();

    if (! env.applicationHasFocus (appHadFocus))
    {
        // lastFocusedTime is renewed by passes that find the focus in place; the flag keeps the
        // completion callback from pulling the program back to the front.
        if (now > lastFocusedTime + 10)
        {
            ::PopupMenuCompletionCallback::sClosedByFocusLoss = true;
            dismissMenu (nullptr);
        }
        return;
    }

    // Releases in the first 250 ms belong to the click that opened the menu: for one created at
    // 1000, a release at 1250 is ignored and one at 1251 counts.
    if (wasDown && now > creationTime + 250 && ! buttonDown && ! overScrollArea)
    {
        pointerOver = containsLocal (local);
        if (pointerOver)
        {
            // The list must be handed over before the trigger, which ends the menu and delivers
            // the id that indexes it.
            handFileListToComboBox();
            triggerHighlightedRow();
        }
        else if ((pointerHasBeenOver || ! dismissOnRelease) && ! overAny)
        {
            dismissMenu (nullptr);
        }
        return;
    }

    lastFocusedTime = now;
}

// Rows that open a sub-menu cannot be chosen themselves, nor can separators, inactive rows or
// custom rows that handle their own clicks.
bool BrevPopupMenu::Window::highlightedRowTriggers() const
{
    const auto* row = highlightedRow.getComponent();
    if (row == nullptr)
        return false;
    const auto& item = row->item;
    return item.active && ! item.isSeparator && item.subMenu == nullptr
           && (item.customComp == nullptr || item.customComp->triggeredAutomatically);
}

void BrevPopupMenu::Window::triggerHighlightedRow()
{
    if (highlightedRowTriggers())
        dismissMenu (&highlightedRow->item);
}

// Passes the request up to the top window, because closing that one takes the open children with
// it.
void BrevPopupMenu::Window::dismissMenu (const Item* item)
{
    if (parentWindow != nullptr)
    {
        parentWindow->dismissMenu (item);
        return;
    }
    if (item != nullptr)
    {
        // The row holding item goes away on the way.
        const Item chosen (*item);
        closeWindow (&chosen, false);
    }
    else
    {
        closeWindow (nullptr, false);
    }
}

void BrevPopupMenu::Window::closeWindow (const Item* item, bool makeInvisible)
{
    // An invisible window has already been closed, so a second request does nothing.
    if (! isVisible())
        return;

    // Leaving the modal state can lead to this window's deletion, so it is watched before being
    // touched again.
    WeakReference<Component> self (this);
    subWindow.reset();
    highlightedRow = nullptr;

    // Written before the modal state ends, as the completion callback needs the manager to run the
    // command.
    if (item != nullptr && item->commandManager != nullptr && item->itemId != 0 && chosenCommandManagerSlot != nullptr)
        *chosenCommandManagerSlot = item->commandManager;

    exitModalState (item != nullptr ? item->itemId : 0);

    if (makeInvisible && self != nullptr)
        setVisible (false);
}

void BrevPopupMenu::Window::handleCommandMessage (int commandId)
{
    Component::handleCommandMessage (commandId);
    if (commandId == dismissCommandId)
        dismissMenu (nullptr);
}

void BrevPopupMenu::Window::inputAttemptWhenModal()
{
    WeakReference<Component> self (this);
    // Refreshes the pointer flags for this click first; the pass may itself close or delete the
    // window, hence the check after it.
    timerCallback();
    if (self == nullptr || isPointerOverAnyWindow())
        return;

    if (auto* target = attachedComponent.get())
    {
        const auto pointer = target->getLocalPoint (nullptr, MenuEnvironment::get().getPointerPosition());
        if (target->reallyContains (pointer, true))
        {
            // Closing later keeps the click on the combo box from reopening the menu.
            postCommandMessage (dismissCommandId);
            return;
        }
    }
    dismissMenu (nullptr);
}

//==============================================================================
void BrevPopupMenu::Window::freezePointerMoves()
{
    // Keeps a resting pointer from taking the highlight back during key navigation, in this window
    // and the ones above it.
    for (auto* w = this; w != nullptr; w = w->parentWindow)
        w->pointerMovesIgnored = true;
}

void BrevPopupMenu::Window::stepHighlight (int delta)
{
    freezePointerMoves();
    const int n = rows.size();
    if (n == 0)
        return;

    // With nothing highlighted, the first selectable row from the chosen end is taken; otherwise
    // the search has to pass the current row first.
    bool passedCurrent = highlightedRow == nullptr;
    ItemComponent* row = nullptr;
    for (int i = 0; i <= n; ++i)
    {
        int index = delta > 0 ? i : n - 1 - i;
        // Wraps at both ends: going up through 4 rows, the last round has index -1, which becomes
        // 3. That extra round lets the search step from one end to the other.
        index = ((index % n) + n) % n;
        row = rows.getUnchecked (index);
        const auto& item = row->item;
        const bool selectable = item.active
                                && ((! item.isSeparator && item.subMenu == nullptr)
                                    || (item.subMenu != nullptr && item.subMenu->getNumItems() > 0));
        if (selectable && passedCurrent)
            break;
        if (row == highlightedRow.getComponent())
            passedCurrent = true;
    }
    setHighlightedRow (row);
}

bool BrevPopupMenu::Window::keyPressed (const KeyPress& key)
{
    const int code = key.getKeyCode();
    if (code == KeyPress::downKey)
    {
        stepHighlight (1);
    }
    else if (code == KeyPress::upKey)
    {
        stepHighlight (-1);
    }
    else if (code == KeyPress::leftKey)
    {
        // Left closes this level and hands the highlight back to the row that opened it. In the
        // top window the key goes to the attached component instead.
        if (parentWindow != nullptr)
        {
            SafePointer<Window> parent (parentWindow);
            SafePointer<ItemComponent> parentRow (parentWindow->highlightedRow.getComponent());
            closeWindow (nullptr, true);
            if (parent != nullptr)
                parent->setHighlightedRow (parentRow.getComponent());
            freezePointerMoves();
        }
        else if (auto* target = attachedComponent.get())
        {
            target->keyPressed (key);
        }
    }
    else if (code == KeyPress::rightKey)
    {
        freezePointerMoves();
        // A sub-menu opened by key starts with its first selectable row highlighted; if nothing
        // opens, the attached component gets the key.
        if (showSubMenuFor (highlightedRow.getComponent()))
        {
            if (isSubWindowVisible())
                subWindow->stepHighlight (1);
        }
        else if (auto* target = attachedComponent.get())
        {
            target->keyPressed (key);
        }
    }
    else if (code == KeyPress::returnKey)
    {
        // A row chosen by key tells the combo box its list as a release does,
        // or the box would take the row for one of the list chosen before.
        if (highlightedRowTriggers())
            handFileListToComboBox();
        triggerHighlightedRow();
    }
    else if (code == KeyPress::escapeKey)
    {
        dismissMenu (nullptr);
    }
    else
    {
        return false;
    }
    return true;
}

//==============================================================================
bool BrevPopupMenu::Window::showSubMenuFor (ItemComponent* row)
{
    // The old child goes first, since refilling a folder row replaces the entries it was built
    // from.
    subWindow.reset();
    if (row == nullptr)
        return false;

    auto& item = row->item;
    // Remembered even if nothing opens; the child reads it through its parent when it hands the
    // file list over.
    mLastSubMenu = item.subMenu.get();
    // Has to run before the test for an empty menu, because a folder row has no entries until it
    // is listed.
    if (item.isFolderItem())
        refillFolderSubMenu (item);

    if (! item.active || item.subMenu == nullptr || item.subMenu->getNumItems() == 0)
        return false;

    auto subOptions = options;
    // The child is placed beside this row. It drops the target component, so watching that one and
    // taking its keys stays with the top window, and the minimum width does not apply to
    // sub-menus.
    subOptions.targetArea = row->getScreenBounds();
    subOptions.targetComponent = nullptr;
    subOptions.minWidth = 0;
    subWindow =
        std::make_unique<Window> (*item.subMenu, this, subOptions, false, dismissOnRelease, chosenCommandManagerSlot);
    subWindow->setVisible (true);
    subWindow->enterModalState (false);
    subWindow->toFront (false);
    return true;
}
} // namespace juce

//==============================================================================
PopupMenuCompletionCallback::PopupMenuCompletionCallback()
    : previouslyFocused (juce::Component::getCurrentlyFocusedComponent()),
      previousTopLevel (previouslyFocused != nullptr ? previouslyFocused->getTopLevelComponent() : nullptr)
{
    // The flag is static and shared by all menus, so a focus loss in an earlier one is cleared
    // here. The focused component is recorded at construction, which therefore has to come before
    // the focus changes.
    PopupMenuCompletionCallback::sClosedByFocusLoss = false;
}

PopupMenuCompletionCallback::~PopupMenuCompletionCallback() = default;

void PopupMenuCompletionCallback::modalStateFinished (int result)
{
    // For command rows the result is the command id; 0 means nothing was chosen.
    if (chosenCommandManager != nullptr && result != 0)
    {
        juce::ApplicationCommandTarget::InvocationInfo info (result);
        info.invocationMethod = juce::ApplicationCommandTarget::InvocationInfo::fromMenu;
        chosenCommandManager->invoke (info, true);
    }

    // The window goes before the focus is restored, so it is no longer on the screen when the old
    // top-level component comes forward.
    window.reset();

    // If the menu closed because the program lost the focus, bringing the old window to the front
    // would take it from the program the user went to.
    if (! PopupMenuCompletionCallback::sClosedByFocusLoss)
    {
        if (auto* top = previousTopLevel.get())
            top->toFront (true);
        // The component may have been deleted or hidden while the menu was open, so both are
        // checked.
        if (auto* focused = previouslyFocused.get())
            if (focused->isShowing())
                focused->grabKeyboardFocus();
    }
}
