#pragma once

#include "managers/ManagerPageParts.h"
#include "managers/memory/LocalCabinetSource.h"
#include "managers/memory/MemoryLayout.h"
#include "managers/memory/MemoryProgress.h"
#include "managers/memory/MemoryQueue.h"
#include "managers/memory/UserFileTree.h"
#include "ui/lookandfeel/BrevionDrawableButton.h"
#include "ui/lookandfeel/ResizableEditor.h"
#include "ui/widgets/BrevionListBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "base/FrameTimer.h"
#include "ui/Navigator.h"
#include <atomic>
#include <memory>

class MemoryPrompts;
struct MemoryPageEngine;

// The memory manager page: what the computer holds on the left (the local
// cabinets, or the user-impulse folder as a tree), one memory table of the
// device on the right, the status line, the trash and the progress of the
// running queue. One implementation for both families; LumoImpulseManager and
// RXImpulseManager give it their family. Construction, layout, lists and
// commands here; the timer and its effects in MemoryManagerTick.cpp.
class MemoryManagerPage : public juce::Component,
                          public NavigatedPage,
                          public juce::DragAndDropContainer,
                          public juce::DragAndDropTarget,
                          public FrameTimer,
                          public juce::Button::Listener,
                          public juce::KeyListener,
                          public juce::TextEditor::Listener,
                          public juce::FileBrowserListener,
                          public BrevionListBox::Listener,
                          public ResizableEditor,
                          public DeviceWritingPage
{
public:
    static constexpr int designWidth = 1554, designHeight = 700;

    ~MemoryManagerPage() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;
    void buttonClicked (juce::Button* b) override;
    void textEditorTextChanged (juce::TextEditor& editor) override;
    using juce::Component::keyPressed;
    bool keyPressed (const juce::KeyPress& key, juce::Component* origin) override;
    void selectionChanged() override;
    void fileClicked (const juce::File&, const juce::MouseEvent&) override {}
    void fileDoubleClicked (const juce::File&) override {}
    void browserRootChanged (const juce::File& newRoot) override;
    void listBoxSelectionChanged (int lastRowSelected) override;
    bool isInterestedInDragSource (const SourceDetails&) override { return true; }
    void itemDragEnter (const SourceDetails&) override {}
    void itemDragMove (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails&) override {}
    void itemDropped (const SourceDetails& details) override;
    bool shouldDrawDragImageWhenOver() override { return true; }

    // Shows table 0 (cabinets) or 1..4 (user banks; the RX family has 1).
    void showTable (int table);
    int shownTable() const;
    void refreshDeviceList();
    void refreshLocalList();
    // The browser's selection (or these files) becomes the drag items.
    void useSelection (const juce::Array<juce::File>& selection);
    // Delete on the device list, or rows dropped on the trash.
    void confirmEraseSelection();
    // A drop on the trash: device rows are erased after a question, local rows refused.
    void dropOnTrash (bool fromDeviceList);

    // The user-file tree's filter: ".bru", ".wav", ".aif" and ".aiff" (in any
    // case), and, on the Lumo page, only paths holding the search text.
    class UserFileFilter : public juce::FileFilter
    {
    public:
        UserFileFilter() : juce::FileFilter ("*.bru;*.wav;*.aif;*.aiff") {}
        bool isFileSuitable (const juce::File& file) const override;
        bool isDirectorySuitable (const juce::File&) const override { return true; }
        void setSearchText (const juce::String& text);

    private:
        mutable juce::CriticalSection mLock;
        juce::String mSearch;
    };

    MemoryQueueState& queueState();
    DeviceWrite runningWrite() const override;
    BrevionListBox* getDeviceList() const noexcept { return mDeviceList.get(); }
    BrevionListBox* getLocalList() const noexcept { return mLocalList.get(); }
    juce::FileBrowserComponent* getFileBrowser() const noexcept { return mFileBrowser.get(); }
    juce::Label* getActionLabel() const noexcept { return mActionLabel.get(); }
    juce::Label* getEmptySlotsLabel() const noexcept { return mEmptySlotsLabel.get(); }
    juce::Label* getLocalListLabel() const noexcept { return mLocalListLabel.get(); }
    juce::Label* getSelectedFilesLabel() const noexcept { return mSelectedFilesLabel.get(); }
    juce::TextEditor* getSearchField() const noexcept { return mSearchField.get(); }
    juce::Button* getClearSearchButton() const noexcept { return mClearSearchButton.get(); }
    // Guitar, Bass, Brevion, Computer (Lumo).
    juce::ToggleButton* getFilterToggle (int index) const noexcept { return mFilterToggles[index]; }
    juce::Label* getBankLabel() const noexcept { return mBankLabel.get(); }
    juce::Component* getTrash() const noexcept { return mTrashImage.get(); }
    // The cabinets button is -1; then the user tables from 0.
    juce::Button* getTableButton (int table) const noexcept
    {
        return table < 0 ? (juce::Button*) mCabinetsButton.get() : mBankButtons[table];
    }
    juce::Label* getFileProgressLabel() const noexcept { return mFileProgressLabel.get(); }
    juce::Label* getRemainingTimeLabel() const noexcept { return mRemainingTimeLabel.get(); }
    juce::ProgressBar* getProgressBar() const noexcept { return mProgressBar.get(); }
    const juce::Array<BrevionListItem>& selectedUserFiles() const noexcept { return mSelectedUserFiles; }

protected:
    struct Family
    {
        MemoryFamilyPolicy queue;
        bool lumo = true;
    };
    MemoryManagerPage (const Family& family, std::shared_ptr<MemoryPrompts> prompts,
                       std::unique_ptr<LocalCabinetSource> localSource);

private:
    friend struct MemoryPageEngine;
    juce::FileTreeComponent* tree() const;
    juce::Component* child (memlayout::Child c) const;
    void setTableButtonImages();
    void setClearSearchLook();
    // The browser's path box tells the whole path of the folder it shows.
    void showPathAsTooltip (const juce::File& folder);
    // The search text reaches the shown list: the tree, or the cabinet filter.
    void applySearchText();
    void updateProgress (double transferProgress, juce::int64 now);
    void startPlansOnce();
    // The factory set of the device type, and those of its cabinets the device lacks.
    juce::StringArray factorySet() const;
    juce::StringArray lackedFactoryCabinets() const;
    // The factory-set install is over (its queue ended or gave up, or it could
    // not start): launch mode 1 ends, so the shell stops bringing the manager
    // back, and one message names what was not installed.
    void endFactoryInstall (juce::StringArray lines);
    // The page closed before the install began (a listing still under way).
    void abandonFactoryInstall();
    void fileToInstallFirstTable();
    // The computer's cabinets listed again when their folder has changed
    // since the last listing: at the opening, then at most once a second.
    void listCabinetFolder();
    juce::Array<BrevionListItem> currentDeviceRows() const { return mDeviceList->mItems; }
    juce::Rectangle<int> trashArea() const;

    Family mFamily;
    std::shared_ptr<MemoryPageEngine> mEngine;
    std::unique_ptr<LocalCabinetSource> mLocalSource;
    UserFileFilter mUserFileFilter;
    memmgr::FoldersOnlyFilter mBrowserListFilter;
    bool mWasForeground = true;
    juce::Typeface::Ptr mCaptionFace, mLcdFace;

    std::unique_ptr<juce::ImageComponent> mLcdImage, mDragDropImage, mTrashImage;
    std::unique_ptr<juce::Label> mLocalListLabel, mSelectedFilesLabel, mBankLabel, mActionLabel, mEmptySlotsLabel,
        mDeviceLabel, mFileProgressLabel, mTotalProgressLabel, mRemainingTimeLabel;
    std::unique_ptr<juce::ImageButton> mCloseButton, mCabinetsButton;
    juce::OwnedArray<juce::ImageButton> mBankButtons; // Lumo: four banks; RX: the user table
    std::unique_ptr<juce::TextEditor> mSearchField;
    std::unique_ptr<BrevionDrawableButton> mClearSearchButton;
    juce::OwnedArray<juce::ToggleButton> mFilterToggles; // Guitar, Bass, Brevion, Computer
    std::unique_ptr<juce::FileBrowserComponent> mFileBrowser;
    std::unique_ptr<memmgr::UserFileTree> mUserFiles; // the browser tree's items
    std::unique_ptr<BrevionListBox> mLocalList, mDeviceList;
    double mProgress = 0.0;
    std::unique_ptr<juce::ProgressBar> mProgressBar;

    juce::Array<BrevionListItem> mSelectedUserFiles;
    int mNumEmptySlots = 0;
    int mFirstFreeSlot = -1;
    bool mInstallPending = false;
    bool mShownTableReceived = false; // the device has sent the shown table since the link began
    bool mPlansStarted = false, mLaunchDone = false;
    // Opened for a file handed over or a launch's install, after which the page
    // closes itself: their questions come alone, the welcome at the next opening.
    bool mOpenedForJob = false;
    // The factory-set install's queue runs; the set's cabinets this computer has no file of.
    bool mLaunchQueued = false;
    juce::StringArray mLaunchMissing;
    managerparts::CloseCover mCloseCover;
    juce::int64 mOpenedAt = 0, mLastSecond = 0;
    juce::uint32 mCabinetFolderLookedAt = 0;
    memmgr::RemainingTime mRemaining;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MemoryManagerPage)
};

// The page of the Lumo and K.V.D.: 32 cabinet slots, four banks of 128.
class LumoImpulseManager final : public MemoryManagerPage
{
public:
    // Without prompts the program's windows are used; without a source the
    // controller's local filter thread, fed by the global one, gives the list.
    explicit LumoImpulseManager (std::shared_ptr<MemoryPrompts> prompts = {},
                                 std::unique_ptr<LocalCabinetSource> localSource = {});
};

// The page of the RX-310 and Zendra: 50 cabinet slots, one user table of 50.
class RXImpulseManager final : public MemoryManagerPage
{
public:
    explicit RXImpulseManager (std::shared_ptr<MemoryPrompts> prompts = {},
                               std::unique_ptr<LocalCabinetSource> localSource = {});
};

// The program's windows behind the memory managers' prompts.
std::shared_ptr<MemoryPrompts> createWindowMemoryPrompts();
