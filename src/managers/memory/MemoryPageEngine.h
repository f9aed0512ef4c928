#pragma once

#include "managers/ManagerEngine.h"
#include "managers/memory/MemoryManagerPage.h"
#include "managers/memory/MemoryPrompts.h"

// The queue of a memory manager page with the effects its tick has: the
// device link, the controller's transfers, and the page while it exists.
struct MemoryPageEngine final
    : public ManagerPageEngine<MemoryManagerPage, MemoryQueueState, MemoryPrompts, MemoryQueueEffects>
{
    MemoryPageEngine (MemoryManagerPage& owner, std::shared_ptr<MemoryPrompts> windows);

    // The page is being deleted: log what is left and tell the user once.
    // before: lines the page's own message puts first.
    void pageGone (const juce::StringArray& before = {});

    void eraseSlot (int slot, int table) override;
    void moveSlot (int from, int to, int table) override;
    std::shared_ptr<const juce::MemoryBlock> buildImage (const juce::File& file, int table,
                                                         const juce::String& name) override;
    int sendImage (const juce::MemoryBlock& image, int table, int slot, const juce::String& name) override;
    void requestTable (int table) override;
    void rebuildLists() override;
    juce::Array<BrevionListItem> deviceRows() override;
    juce::Array<BrevionListItem> selectedDeviceRows() override;
    juce::Array<BrevionListItem> droppedItems() override;
    int numEmptySlots() override;
    void clearLocalDrop() override;
    void setControlsEnabled (bool enabled) override;
    void closePage() override;
    MemoryPrompts& prompts() override { return mPausing; }

    // Stops the page's timer while a window runs its modal loop.
    class PausingPrompts final : public TimerPausingPrompts<MemoryPrompts>
    {
    public:
        explicit PausingPrompts (MemoryPageEngine& e);
        RenameAnswer askRename (const juce::String& fileName, const juce::StringArray& inUse, RenameCase why) override;
    };

    MemoryFamilyPolicy policy;
    PausingPrompts mPausing { *this };
};
