#pragma once

#include "ui/widgets/BrevionListItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class BrevionInfoBubbleComp;

// The list of the device managers: device slots (numbered) or local files
// (plain). It is its own row model and a drag source and target; on a drop it
// only works out where the entries would go and raises mDropped for its owner.
class BrevionListBox : public juce::ListBox,
                       public juce::ListBoxModel,
                       public juce::DragAndDropTarget,
                       public juce::Button::Listener
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void listBoxSelectionChanged (int lastRowSelected) = 0;
    };

    BrevionListBox (bool slotMode, bool acceptsDrops, bool externalInsert, bool internalReplace, int numSlots);
    ~BrevionListBox() override;

    void setNumSlots (int numSlots) { mNumSlots = numSlots; }
    // The page's GUI size: the plain rows' column offsets are design pixels.
    void setColumnScale (float scale) { mColumnScale = scale; }
    void addListener (Listener* listener);
    juce::Array<BrevionListItem> getSelectedItems();

    // Component
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    // ListBoxModel
    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool selected) override;
    juce::Component* refreshComponentForRow (int row, bool selected, juce::Component* existing) override;
    juce::String getTooltipForRow (int row) override;
    juce::var getDragSourceDescription (const juce::SparseSet<int>& rows) override;
    juce::MouseCursor getMouseCursorForRow (int row) override;
    void selectedRowsChanged (int lastRowSelected) override;

    // DragAndDropTarget
    bool isInterestedInDragSource (const SourceDetails&) override { return true; }
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragMove (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;
    bool shouldDrawDragImageWhenOver() override { return true; }

    // Button::Listener (the info buttons show their bubble on hover only)
    void buttonClicked (juce::Button*) override {}

    // The number of entries a drag description names.
    static int countDraggedEntries (const juce::var& description);
    BrevionInfoBubbleComp* getInfoBubble() const noexcept { return mInfoBubble.get(); }

    juce::Array<BrevionListItem> mItems;
    bool mInsertMode = false;
    bool mDragOver = false;
    bool mDragFromSelf = false;
    int mTargetRow = -1;
    bool mDropped = false;
    bool mMovedWithin = false;
    juce::SparseSet<int> mTargetRows;
    int mNumSlots = -1;
    int mUsedSlots = 0;
    bool mAcceptsDrops, mExternalInsert, mInternalReplace, mSlotMode;
    bool mShowInfoButtons = false;
    float mColumnScale = 1.0f;

private:
    bool isPlaceholderRow (int row) const;
    bool isSingleSelectionJustAbove (int row);
    void paintSlotRow (juce::Graphics& g, const BrevionListItem& item, int row, int w, int h);
    void paintPlainRow (juce::Graphics& g, const BrevionListItem& item, int w, int h);
    void showBubbleFor (juce::Component* infoButton);

    std::unique_ptr<BrevionInfoBubbleComp> mInfoBubble;
    juce::Array<Listener*> mListeners;
    juce::CriticalSection mListenersLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrevionListBox)
};
