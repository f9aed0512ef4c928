#pragma once

#include "managers/ManagerPageParts.h"
#include "managers/presets/PresetQueue.h"
#include "ui/lookandfeel/ResizableEditor.h"
#include "ui/widgets/BrevionListBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "base/FrameTimer.h"
#include "ui/Navigator.h"
#include <map>
#include <memory>
#include <optional>

class PresetPrompts;
struct PresetPageEngine;

// What the two preset manager classes do differently besides their queue.
struct PresetPageFamily
{
    PresetFamilyPolicy queue;
    bool lumo = true;
    // Writes the preset the device just sent; false when nothing was written.
    bool (*writeFetchedPreset) (const juce::File&) = nullptr;
    // Reads a preset file and sends it into a slot.
    SlotLoadResult (*sendPresetFile) (const juce::File&, int slot, const juce::String& name) = nullptr;
};

// The preset manager page: the preset files on the computer as a tree on the
// left, the device's preset slots on the right, the LCD status line, the
// trash and the progress of the running queue. One implementation for both
// families; LumoPresetManager and RXPresetManager give it their family.
// Construction and layout here, the actions in PresetManagerActions.cpp, the
// timer in PresetManagerTick.cpp.
class PresetManagerPage : public juce::Component,
                          public NavigatedPage,
                          public juce::DragAndDropContainer,
                          public FrameTimer,
                          public juce::Button::Listener,
                          public juce::DragAndDropTarget,
                          public juce::KeyListener,
                          public ResizableEditor,
                          public juce::FileBrowserListener,
                          public DeviceWritingPage
{
public:
    static constexpr int designWidth = 1554, designHeight = 700;

    ~PresetManagerPage() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    void timerCallback() override;
    void buttonClicked (juce::Button* b) override;
    void selectionChanged() override;
    void fileClicked (const juce::File&, const juce::MouseEvent&) override {}
    void fileDoubleClicked (const juce::File&) override {}
    void browserRootChanged (const juce::File& newRoot) override;
    bool isInterestedInDragSource (const SourceDetails&) override { return true; }
    void itemDragEnter (const SourceDetails&) override {}
    void itemDragMove (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails&) override {}
    void itemDropped (const SourceDetails& details) override;
    bool shouldDrawDragImageWhenOver() override { return true; }
    using juce::Component::keyPressed;
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;

    // Rebuilds the rows from the controller's preset names.
    void refreshDeviceList();

    // The actions behind the mouse, callable as such.
    // Device rows released over the tree: itemFile is the tree item under the
    // release point, none below the last row. False when nothing was queued.
    bool dropDeviceRowsOnTree (const std::optional<juce::File>& itemFile);
    // 1 resets the selected device presets, 0 erases the dragged local files.
    void erasePresets (int target);
    // The browser's selection (or the given files) becomes the drag items.
    void useSelection (const juce::Array<juce::File>& selection);

    // The filter of the local tree: ".brp", ".ppx" and ".preset" files, every folder.
    class PresetFileFilter : public juce::FileFilter
    {
    public:
        PresetFileFilter() : juce::FileFilter ("*.brp;*.ppx;*.preset") {}
        bool isFileSuitable (const juce::File& file) const override;
        bool isDirectorySuitable (const juce::File&) const override { return true; }
    };

    const PresetQueueState& queueState() const;
    PresetQueueState& queueState();
    DeviceWrite runningWrite() const override;
    BrevionListBox* getDeviceList() const noexcept { return mDeviceList.get(); }
    juce::FileBrowserComponent* getFileBrowser() const noexcept { return mFileBrowser.get(); }
    juce::Label* getActionLabel() const noexcept { return mActionLabel.get(); }
    juce::Label* getSelectedFilesLabel() const noexcept { return mSelectedFilesLabel.get(); }
    juce::ProgressBar* getProgressBar() const noexcept { return mProgressBar.get(); }
    juce::Label* getTotalProgressLabel() const noexcept { return mTotalProgressLabel.get(); }
    juce::Button* getCloseButton() const noexcept { return mCloseButton.get(); }
    // How many folders shown in the tree have had their time taken.
    int numFollowedFolders() const noexcept { return (int) mShownFolders.size(); }

protected:
    PresetManagerPage (const PresetPageFamily& family, std::shared_ptr<PresetPrompts> prompts);

private:
    friend struct PresetPageEngine;
    juce::FileTreeComponent* tree() const;
    void setPathBoxTooltip (const juce::String& text);
    void keepTreeState();
    void restoreTreeState();
    void refreshLocalFiles();
    // Files another program copied in, removed or renamed show: the folders
    // the tree shows are looked at once a second, and read again when one's
    // modification time moved.
    void followShownFolders();
    juce::Rectangle<int> trashArea() const;

    PresetPageFamily mFamily;
    std::shared_ptr<PresetPageEngine> mEngine;
    PresetFileFilter mPresetFileFilter;
    juce::Typeface::Ptr mCaptionFace, mLcdFace;

    std::unique_ptr<juce::ImageComponent> mLcdImage, mDragDropImage, mTrashImage;
    std::unique_ptr<juce::Label> mLocalPresetsLabel, mSelectedFilesLabel, mActionLabel, mTotalProgressLabel;
    std::unique_ptr<juce::ImageButton> mCloseButton;
    managerparts::CloseCover mCloseCover;
    std::unique_ptr<juce::FileBrowserComponent> mFileBrowser;
    std::unique_ptr<BrevionListBox> mDeviceList;
    double mProgress = 0.0;
    std::unique_ptr<juce::ProgressBar> mProgressBar;
    std::unique_ptr<juce::Label> mDeviceLabel;

    // The tree's open folders and scroll position, kept across a re-read.
    std::unique_ptr<juce::XmlElement> mTreeOpennessState;
    int mTreeScrollY = 0;
    bool mTreeStateSaved = false;
    int mRestoreTicksLeft = 0, mStableTicks = 0;
    // The shown folders with their times when last looked at, and when that was.
    std::map<juce::String, juce::int64> mShownFolders;
    juce::uint32 mFoldersLookedAt = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManagerPage)
};

// The page of the Lumo and K.V.D. (128 slots, Simulation or Arcade per row).
class LumoPresetManager final : public PresetManagerPage
{
public:
    // Without prompts the program's windows are used.
    explicit LumoPresetManager (std::shared_ptr<PresetPrompts> prompts = {});
};

// The page of the RX-310 and Zendra (100 slots).
class RXPresetManager final : public PresetManagerPage
{
public:
    explicit RXPresetManager (std::shared_ptr<PresetPrompts> prompts = {});
};

// The program's windows behind the preset managers' prompts.
std::shared_ptr<PresetPrompts> createWindowPresetPrompts();
