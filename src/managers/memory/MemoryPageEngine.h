#pragma once

#include "managers/ManagerPageParts.h"
#include "managers/memory/MemoryManagerPage.h"
#include "managers/memory/MemoryPrompts.h"

// The queue of a memory manager page with the effects its tick has: the
// device link, the controller's transfers, and the page while it exists.
// Shared with each running tick, so a page deleted during one of the tick's
// windows leaves the tick a live queue and effects that no longer touch it.
struct MemoryPageEngine final : public MemoryQueueEffects
{
    MemoryPageEngine (MemoryManagerPage& owner, std::shared_ptr<MemoryPrompts> windows);

    // The page is being deleted: log what is left and tell the user once.
    void pageGone();

    void clearOperationDone() override;
    void eraseSlot (int slot, int table) override;
    void moveSlot (int from, int to, int table) override;
    bool sendFile (const juce::File& file, int table, int slot, const juce::String& name) override;
    void refreshLists() override;
    void requestTable (int table) override;
    void resetProgress() override;
    void rebuildLists() override;
    juce::Array<BrevionListItem> deviceRows() override;
    juce::Array<BrevionListItem> selectedDeviceRows() override;
    juce::Array<BrevionListItem> droppedItems() override;
    int numEmptySlots() override;
    void selectRow (int row) override;
    void deselectAllRows() override;
    void clearDropRecord() override;
    void clearLocalDrop() override;
    void showCover() override;
    void hideCover() override;
    void setLabel (const juce::String& text) override;
    void setControlsEnabled (bool enabled) override;
    void setTimerPeriod (int ms) override;
    void closePage() override;
    MemoryPrompts& prompts() override { return mPausing; }
    void log (const juce::String& line) override;

    // Stops the page's timer while a window runs its modal loop.
    class PausingPrompts final : public TimerPausingPrompts<MemoryPrompts>
    {
    public:
        explicit PausingPrompts (MemoryPageEngine& e);
        RenameAnswer askRename (const juce::String& fileName, const juce::StringArray& inUse, bool forAll) override;
    };

    juce::Component::SafePointer<MemoryManagerPage> page;
    MemoryFamilyPolicy policy;
    bool lumo = true;
    MemoryQueueState state;
    std::shared_ptr<MemoryPrompts> windows;
    PausingPrompts mPausing { *this };
    managerparts::QueueCover cover;
};
