#pragma once

#include "base/BackgroundCheck.h"
#include "base/DelayedCall.h"
#include "dialogs/DialogRunner.h"
#include "editors/lumo/CabinetDevice.h"
#include "editors/lumo/CabinetMenu.h"
#include "ui/lookandfeel/ResizableEditor.h"
#include "ui/widgets/BrevionAnimImage.h"
#include "ui/widgets/BrevionTextLabel.h"

#include "ui/Navigator.h"
#include <juce_gui_basics/juce_gui_basics.h>

class MainTraitement;
struct LumoUpload;

namespace lumo::cabinet
{
// The "Online" location filter of either page: while the service cannot be
// reached it is greyed and a click does not flip it; a click first asks for
// online access, and filters only once that is granted.
void showOnlineFilterState (juce::Button& button);
void clickOnlineFilter (juce::Button& button, juce::Component& page);

// The cabinet column of the simulation page: the box with its menu, the
// arrows, the search field and count, the current cabinet's name and type,
// favourite and Load buttons, the microphone box and the transfer window.
// It reads the filter thread's newest snapshot only and acts through the
// controller; the page calls `tick` from its timer. It spans the whole page,
// letting clicks through where it has no child, so that its children sit at
// page coordinates: the browser in its section, the current cabinet in the
// room's header strip.
class CabinetColumn : public juce::Component,
                      public NavigatedPage,
                      public ResizableEditor,
                      private juce::ComboBox::Listener,
                      private juce::TextEditor::Listener,
                      private juce::Button::Listener
{
public:
    explicit CabinetColumn (MainTraitement* controller);
    ~CabinetColumn() override;

    // Every page tick, before the page's own transfer guard.
    void tick();
    // Current cabinet, panel and menu from the newest snapshot.
    void refresh();
    // False when the entry's file could not be read: nothing went out and
    // the column shows again what plays, while the arrows go on from the
    // entry, past it.
    bool selectCabinetAt (int position);
    // What plays until then is the current cabinet when called.
    void loadCabinet (const CabinetEntry& entry);
    // A load still waits for the device to switch its source.
    bool isLoadWaiting() const { return mSourceSwitchDelay.isWaiting(); }
    // The cabinet box was asked to open and waits for the folder's new list.
    bool isPopupWaiting() const { return mPopupWaiting; }
    // The user folder is being compared with the lists, off the message thread.
    bool isFolderChecking() const { return mFolderCheck.isAsking(); }
    void startTransfer();
    // A microphone chosen on either page: sent, with a cabinet played from
    // the computer sent again for it. False (nothing sent) for the one in use.
    bool chooseMicrophone (int mic);
    // Ctrl+F: the search field takes the keys, its text selected.
    void focusSearch();
    // A loaded preset file's cabinet (source and name as the file gives them)
    // made current and, when the device does not hold it, loaded: a computer
    // cabinet sent, a catalogue one as a preview. The location it was found
    // at, or -1 when the lists do not hold it or its file does not read, and
    // nothing changed.
    int usePresetCabinet (int presetSource, const juce::String& name);
    // The filter pass the column works from, for a page that shows the same list.
    std::shared_ptr<const FilterSnapshot> getSnapshot() const { return mSnapshot; }

    void setScale (float scale);
    void resized() override;
    // Up for the previous cabinet, down for the next, wrapping.
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    int getSelectedIndex() const noexcept { return mSelectedIndex; }
    bool areDetailsShown() const noexcept { return mDetailsShown; }
    int getSimuMode() const noexcept { return mSimuMode; }
    bool isTransferBusy() const noexcept { return mTransfer.isBusy(); }
    DeviceWrite runningWrite() const { return mTransfer.runningWrite(); }
    const TransferJob& getTransferJob() const noexcept { return mTransfer.job(); }
    bool hasTransferWindow() const;
    juce::Component* getChild (const juce::String& name) const;

    // The microphone positioner's side of the page.
    std::function<void (const CabinetInfo&)> onCabinetInfo;
    std::function<void (int type)> onMicrophoneType;
    // A user impulse is shown (true) or a maker cabinet (false): the page
    // covers its miking controls for an impulse.
    std::function<void (bool userImpulse)> onUserImpulseShown;
    // Called with the wait label whenever its text or visibility changes: a
    // page that keeps the column hidden shows the same wait in its own label.
    void onWaitChanged (std::function<void (const juce::Label&)> f) { mWaitLabel.onChange = std::move (f); }

private:
    // Where the catalogue cabinet's package is fetched from; empty when it cannot be.
    juce::String previewAddress (const CabinetEntry& entry) const;
    class Effects;
    // The preview download thread's listener: it only posts to the message thread.
    class PreviewListener;

    void comboBoxChanged (juce::ComboBox* box) override;
    void textEditorTextChanged (juce::TextEditor& editor) override;
    void buttonClicked (juce::Button* button) override;

    void resolve();
    // The user folder compared with what the lists show, off the message
    // thread (a folder pointed at a large tree takes a while); a changed one
    // gets a full pass. False when there is no finished pass to compare with.
    bool checkUserFiles();
    // The check's answer taken; the popup asked for meanwhile shown once the
    // folder is known to be listed, or at its bound.
    void showWaitingPopup (double nowMs);
    void showDetails (bool shown);
    void chooseUserFolder();
    void showClearButton();
    void placeLoadButton();
    void stepMicrophone (int delta);
    void showCurrentCabinet();
    void updateCabinetMenu();
    void updateMicrophoneBox();
    void showDescription();
    void showMicrophoneType (int index);
    // `playing`: the current cabinet before the choice, shown again when the
    // choice sends nothing. `presetSent`: a preset file's other values went
    // out before it, which a refusal says.
    bool load (const CabinetEntry& entry, const CabinetEntry& playing, bool presetSent = false);
    bool follow (const LoadPlan& plan, const CabinetEntry& entry, const CabinetEntry& playing, bool presetSent);
    static bool isUpload (LoadAction action);
    bool buildUpload (const LoadPlan& plan, LumoUpload& upload);
    void refuseLoad (const LoadPlan& plan, const CabinetEntry& playing, bool presetSent);
    void startPreview (const CabinetEntry& entry);
    void previewDownloadEnded();
    void finishLoad (const LoadPlan& plan, const LumoUpload& upload);
    void askReplace (const CabinetEntry& entry);
    void askBank (const CabinetEntry& entry);
    void chooseImpulseSlot (const CabinetEntry& entry, int bank);
    void nameImpulse (const CabinetEntry& entry, int bank, int slot, bool eraseFirst, const juce::StringArray& names);
    void startImpulse (const CabinetEntry& entry, int bank, int slot, bool eraseFirst, const juce::String& name);
    juce::StringArray bankNames (int bank) const;
    // Runs one of the program's message windows as a nested loop in a
    // page-modal scope; a loop ended by a lost device answers Cancel. The
    // caller checks that the column still exists afterwards.
    dialogs::MessageAnswer runQuestion (const dialogs::MessageRequest& request);
    // A notice shown once the caller has returned.
    void showNotice (const juce::String& title, const juce::String& message);

    // The details panel's backdrop over the room: its picture, fitted.
    class DetailsPanel : public juce::Component
    {
    public:
        void paint (juce::Graphics& g) override;

    private:
        juce::Image mPicture;
    };
    void showFavourite (bool favourite);

    MainTraitement* mController = nullptr;
    std::shared_ptr<const FilterSnapshot> mSnapshot;
    juce::uint32 mPass = 0;
    bool mHaveSnapshot = false;
    int mSimuMode = -1;
    int mSelectedIndex = -1;

    // The cabinet box: its popup lists the user folder as it is when opened.
    struct CabinetBox : juce::ComboBox
    {
        using juce::ComboBox::ComboBox;
        // False: the popup waits for a new list (showListedPopup then).
        std::function<bool()> popupListed;
        void showPopup() override
        {
            if (popupListed == nullptr || popupListed())
                showListedPopup();
        }
        void showListedPopup() { juce::ComboBox::showPopup(); }
    };
    CabinetBox mCabinetBox { "Cab Box" };
    juce::ComboBox mMicrophoneBox { "Mic Box" };
    juce::TextEditor mSearchField { "Search field" };
    struct WaitLabel : juce::Label
    {
        using juce::Label::Label;
        std::function<void (const juce::Label&)> onChange;
        void textWasChanged() override { changed(); }
        void visibilityChanged() override { changed(); }
        void changed()
        {
            if (onChange != nullptr)
                onChange (*this);
        }
    };
    juce::Label mSearchLabel { "Search label" }, mNameLabel { "Cabinet name" }, mTypeLabel { "Cabinet type" };
    WaitLabel mWaitLabel { "Cabinet wait label" };
    juce::ImageButton mPreviousButton { "<" }, mNextButton { ">" }, mLoadButton { "Load" };
    // The magnifier while the search is empty, the cross that clears it otherwise.
    juce::ImageButton mClearSearchButton { "x" };
    // Previous and next microphone.
    juce::ImageButton mPreviousMicButton { "Mic <" }, mNextMicButton { "Mic >" };
    juce::ImageButton mFavouriteButton { "Favorite" };
    // The browser's filters: categories, then locations.
    juce::ToggleButton mGuitarFilterButton { "Guitar" }, mBassFilterButton { "Bass" }, mUserFilterButton { "User" },
        mDeviceFilterButton { "Brevion" }, mComputerFilterButton { "Computer" }, mOnlineFilterButton { "Online" };
    juce::ImageComponent mCabinetIcon { "Cabinet icon" }, mImpulseImage { "Impulse image" },
        mDetailsImage { "Details image" };
    // The cabinet seen from above and the microphone's picture; the wheel over
    // either steps its box.
    juce::ImageComponent mCabinetImage { "cabMenuComponent" }, mMicrophoneImage { "micMenuComponent" };
    juce::ImageComponent mFilterSeparator { "filter separation image" };
    // Turns while a filter pass runs.
    BrevionAnimImage mWaitIcon { "Wait Icon", false };
    juce::Label mFilterTypeLabel { "filter type Label", "Type" },
        mFilterLocationLabel { "filter location Label", "Location" };
    juce::Label mUserNameLabel { "User name" }, mDetailsTitle { "Preview title" }, mStudioLabel { "Studio name" };
    // A long description scrolls inside its box.
    BrevionTextLabel mDescription { "Cabinet description" };
    juce::ImageButton mInfoButton { "info Button" };
    juce::ImageButton mInfoBackButton { "info back Button" };
    DetailsPanel mDetailsBackground;
    bool mDetailsShown = false;

    std::unique_ptr<Effects> mEffects;
    std::unique_ptr<PreviewListener> mPreviewListener;
    juce::String mPreviewRequested; // the catalogue cabinet this column is downloading
    // A popup waiting for the folder check and, when the folder changed, for
    // the pass after mPopupPass; at most until mPopupDueMs.
    bool mPopupWaiting = false, mPopupAwaitsPass = false;
    juce::uint32 mPopupPass = 0;
    double mPopupDueMs = 0.0;
    BackgroundCheck mFolderCheck { "User folder check" };
    CabinetTransfer mTransfer;
    // Last, so it is cancelled before anything it would use goes.
    DelayedCall mSourceSwitchDelay;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CabinetColumn)
};
} // namespace lumo::cabinet
