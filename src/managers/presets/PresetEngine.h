#pragma once

#include "managers/ManagerEngine.h"
#include "managers/presets/PresetManagerPage.h"
#include "managers/presets/PresetPrompts.h"

// The queue of a preset manager page with the effects its tick has: the
// device link, the preset files, and the page while it exists.
struct PresetPageEngine final
    : public ManagerPageEngine<PresetManagerPage, PresetQueueState, PresetPrompts, PresetQueueEffects>
{
    PresetPageEngine (PresetManagerPage& owner, std::shared_ptr<PresetPrompts> windows);

    // The page is being deleted: log what is left and tell the user once.
    void pageGone();

    void clearPresetReceived() override;
    void clearAllNamesReceived() override;
    void erasePreset (int slot) override;
    void movePreset (int from, int to) override;
    void copyPreset (int from, int to) override;
    void requestPreset (int slot) override;
    void requestNames() override;
    void keepDeviceAwake() override;
    juce::String presetName (int slot) override;
    bool writeFetchedPreset (const juce::File& file) override;
    SlotLoadResult sendPresetFile (const juce::File& file, int slot, const juce::String& name) override;
    void refreshLocalFiles() override;
    juce::Array<BrevionListItem> fileSelection() override;
    void setProgress (double value, bool visible) override;
    void setListEnabled (bool enabled) override;
    juce::Array<BrevionListItem> selectedRows() override;
    void deselectRow (int row) override;
    void refreshDeviceList() override;
    void showWelcome() override;
    PresetPrompts& prompts() override { return mPausing; }

    // Stops the page's timer while a window runs its modal loop.
    class PausingPrompts final : public TimerPausingPrompts<PresetPrompts>
    {
    public:
        explicit PausingPrompts (PresetPageEngine& e);
        ReplaceAnswer askReplace (const juce::File& existing) override;
        juce::String askSlotName (const juce::String& fileName, int maximumLength) override;
    };

    PresetFamilyPolicy policy;
    PresetPageFamily family;
    PausingPrompts mPausing { *this };
};
