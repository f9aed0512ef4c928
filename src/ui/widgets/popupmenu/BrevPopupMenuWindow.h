#pragma once

#include "ui/widgets/popupmenu/BrevPopupMenu.h"

namespace juce
{
// One row of a menu window: its own copy of one menu entry.
class BrevPopupMenu::ItemComponent : public Component
{
public:
    ItemComponent (const Item& item, int standardItemHeight, Component* parentWindow);
    ~ItemComponent() override;

    void getIdealSize (int& width, int& height, int standardItemHeight);
    void setHighlighted (bool shouldBeHighlighted);
    void paint (Graphics& g) override;
    void resized() override;

    // Splits "main<end>key" into the two texts a row draws.
    static void splitKeyText (const String& text, String& mainText, String& keyText);

    Item item;
    bool isHighlighted = false;

    JUCE_DECLARE_NON_COPYABLE (ItemComponent)
};

// The desktop window of one open level of a menu.
class BrevPopupMenu::Window : public Component, private Timer
{
public:
    Window (const BrevPopupMenu& menu, Window* parentWindow, const Options& options, bool alignToRectangle,
            bool dismissOnRelease, ApplicationCommandManager** chosenCommandManagerSlot);
    ~Window() override;

    static Array<Window*>& getOpenWindows();
    // The message that closes a menu asynchronously.
    static constexpr int dismissCommandId = 0x6287345f;

    void mouseMove (const MouseEvent&) override;
    void mouseDown (const MouseEvent&) override;
    void mouseDrag (const MouseEvent&) override;
    void mouseUp (const MouseEvent&) override;
    void mouseWheelMove (const MouseEvent&, const MouseWheelDetails&) override;
    void paint (Graphics& g) override;
    void paintOverChildren (Graphics& g) override;
    bool keyPressed (const KeyPress& key) override;
    void handleCommandMessage (int commandId) override;
    void inputAttemptWhenModal() override;

    bool showSubMenuFor (ItemComponent* row);
    void dismissMenu (const Item* item);
    // One poll of the pointer and the buttons (the timer's work).
    void tick() { timerCallback(); }

    Window* getSubWindow() const noexcept { return subWindow.get(); }
    Window* getParentWindow() const noexcept { return parentWindow; }
    Component* getTargetComponent() const noexcept { return options.targetComponent; }
    ItemComponent* getHighlightedRow() const noexcept { return highlightedRow.getComponent(); }
    const OwnedArray<ItemComponent>& getRows() const noexcept { return rows; }
    Rectangle<int> getPlacedBounds() const noexcept { return placedBounds; }
    int getNumColumns() const noexcept { return numColumns; }
    int getContentHeight() const noexcept { return contentHeight; }
    int getScrollOffset() const noexcept { return scrollOffset; }
    bool isScrollingNeeded() const noexcept { return needsScrolling; }
    bool canScroll() const noexcept { return scrollOffset != 0 || needsScrolling; }
    const Array<String>& getCollectedFiles() const noexcept { return mCollectedFiles; }

private:
    void timerCallback() override;

    // Placement and layout.
    void computeWindowBounds (Rectangle<int> target, bool alignToRectangle);
    void chooseColumns (int maxWidth, int maxHeight, int& width, int& height);
    int measureColumns (int maxWidth);
    int positionRows();
    void fitToContent();
    void scrollRowIntoView (int itemId, int wantedY);

    // Input.
    void updateHighlight (Point<int> global, Point<int> local, uint32 now);
    void setHighlightedRow (ItemComponent* row);
    bool scrollAtEdge (Point<int> local, uint32 now);
    bool scrollStep (uint32 now, int direction);
    void moveContent (int delta);
    void checkRelease (Point<int> local, uint32 now, bool wasDown, bool overScrollArea, bool overAny);
    bool isPointerOverAnyWindow() const;
    void updatePointerOver (Point<int> global);
    bool isInMyChain (const Component* component) const;
    bool isSubWindowVisible() const;
    bool highlightedRowTriggers() const;
    void triggerHighlightedRow();
    void closeWindow (const Item* item, bool makeInvisible);
    void stepHighlight (int delta);
    void freezePointerMoves();
    bool containsLocal (Point<int> local);
    Window* getTopLevelWindow();

    // Folder rows and the hand-off of a sub-menu's files to its combo box.
    void refillFolderSubMenu (const Item& item);
    void handFileListToComboBox();

    Window* parentWindow;
    BrevPopupMenu::Options options;
    OwnedArray<ItemComponent> rows;
    SafePointer<ItemComponent> highlightedRow;
    std::unique_ptr<Window> subWindow;
    ApplicationCommandManager** chosenCommandManagerSlot;
    WeakReference<Component> attachedComponent;
    Rectangle<int> placedBounds;
    Point<int> lastPointerPos { -1, -1 };
    bool pointerOver = false, pointerHasBeenOver = false, buttonDown = false, needsScrolling = false;
    bool dismissOnRelease, hideWhenPointerLeaves = false, pointerMovesIgnored = false, appHadFocus = false;
    int numColumns = 0, contentHeight = 0, scrollOffset = 0;
    Array<int> columnWidths;
    uint32 creationTime, lastFocusedTime, lastScrollTime, lastPointerMoveTime = 0, highlightTime = 0;
    double scrollAcceleration = 1.0;
    Array<String> mCollectedFiles;
    Array<String> mCollectedNames;
    BrevPopupMenu* mLastSubMenu = nullptr;
    // The sub-menu that the collected files were listed into.
    const BrevPopupMenu* mCollectedFor = nullptr;

    JUCE_DECLARE_NON_COPYABLE (Window)
};
} // namespace juce

// Finishes a shown menu: invokes a chosen command, deletes the window and
// gives the focus back.
class PopupMenuCompletionCallback : public juce::ModalComponentManager::Callback
{
public:
    PopupMenuCompletionCallback();
    ~PopupMenuCompletionCallback() override;
    void modalStateFinished (int result) override;

    juce::ApplicationCommandManager* chosenCommandManager = nullptr;
    std::unique_ptr<juce::Component> window;
    juce::WeakReference<juce::Component> previouslyFocused, previousTopLevel;

    // Set when a menu closed because the application lost the focus; then the
    // focus is not handed back. Message thread only.
    static inline bool sClosedByFocusLoss = false;
};
