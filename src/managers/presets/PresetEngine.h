#pragma once

#include "managers/ManagerPageParts.h"
#include "managers/presets/PresetManagerPage.h"
#include "managers/presets/PresetPrompts.h"

// The queue of a preset manager page with the effects its tick has: the
// device link, the preset files, and the page while it exists. Shared with
// each running tick, so a page deleted during one of the tick's windows
// leaves the tick a live queue and effects that no longer touch the page.
struct PresetPageEngine final : public PresetQueueEffects
{
    PresetPageEngine (PresetManagerPage& owner, std::shared_ptr<PresetPrompts> windows);

    // The page is being deleted: log what is left and tell the user once.
    void pageGone();

    void clearOperationDone() override;
    void clearPresetReceived() override;
    void clearAllNamesReceived() override;
    void erasePreset (int slot) override;
    void movePreset (int from, int to) override;
    void copyPreset (int from, int to) override;
    void requestPreset (int slot) override;
    void refreshLists() override;
    void requestNames() override;
    void resetProgress() override;
    void keepDeviceAwake() override;
    juce::String presetName (int slot) override;
    bool writeFetchedPreset (const juce::File& file) override;
    bool sendPresetFile (const juce::File& file, int slot) override;
    void refreshLocalFiles() override;
    juce::Array<BrevionListItem> fileSelection() override;
    void showCover() override;
    void hideCover() override;
    void setLabel (const juce::String& text) override;
    void setProgress (double value, bool visible) override;
    void setListEnabled (bool enabled) override;
    juce::Array<BrevionListItem> selectedRows() override;
    void selectRow (int row) override;
    void deselectRow (int row) override;
    void deselectAllRows() override;
    void clearDropRecord() override;
    void refreshDeviceList() override;
    void setTimerPeriod (int ms) override;
    void showWelcome() override;
    PresetPrompts& prompts() override { return mPausing; }
    void log (const juce::String& line) override;

    // Stops the page's timer while a window runs its modal loop.
    class PausingPrompts final : public TimerPausingPrompts<PresetPrompts>
    {
    public:
        explicit PausingPrompts (PresetPageEngine& e);
        ReplaceAnswer askReplace (const juce::File& existing) override;
    };

    juce::Component::SafePointer<PresetManagerPage> page;
    PresetFamilyPolicy policy;
    PresetPageFamily family;
    PresetQueueState state;
    std::shared_ptr<PresetPrompts> windows;
    PausingPrompts mPausing { *this };
    managerparts::QueueCover cover;
};
