/*
 * Lets the user pick, play and store cabinets and user impulses from one page column. A choice
 * from the box, an arrow, the wheel or a preset becomes an entry that load() plans against the
 * mirrored device parameters and follow() carries out as parameter messages, an upload or a
 * preview download. In the other direction tick() drives a running transfer, takes changed device
 * parameters and new filter passes, and calls refresh(), which resolves the current cabinet before
 * redrawing it. The controller holds the current cabinet, while the column keeps the source, the
 * list position and the filter snapshot these paths share. Code that goes on after a question
 * window or from a posted message checks a SafePointer first, because the column may be gone by
 * then.
 */
#include "editors/lumo/CabinetColumn.h"

#include "base/BrevionTables.h"
#include "base/DebugLog.h"
#include "controller/MainTraitement.h"
#include "devicelink/USBThread.h"
#include "devicelink/USBThreadR.h"
#include "dialogs/DialogRunner.h"
#include "dialogs/UnreadableFiles.h"
#include "editors/lumo/CabinetLayout.h"
#include "editors/lumo/LumoArcadePictures.h"
#include "editors/lumo/LumoPictureTables.h"
#include "editors/lumo/LumoWindows.h"
#include "editors/rx310/RXPictureTables.h"
#include "model/HeldNames.h"
#include "online/DownloadThread.h"
#include "online/OnlineThreads.h"
#include "resources/EmbeddedResources.h"
#include "ui/lookandfeel/EmbeddedAssets.h"
#include "ui/lookandfeel/PageModalScope.h"
#include "ui/Navigator.h"

#include <cmath>

namespace lumo::cabinet
{
namespace
{
// Goes through the controller singleton and counts a missing controller or thread as no download.
// tick() asks this before it hides the wait label, so the label stays up while a preview is still
// coming in.
bool previewDownloading()
{
    auto* c = MainTraitement::getInstance();
    return c != nullptr && c->previewDownloadThread() != nullptr && c->previewDownloadThread()->isThreadRunning();
}

// The right edge of the cabinet section in the page's picture.
constexpr int sectionRight = 626;
// Where the location filters start, right of the separator's divider.
constexpr int locationColumn = 530;
// Between the cabinet's name and its Load button, and that and the info button.
constexpr int loadGap = 4;
// The longest a cabinet box's popup waits for a new list of the user folder;
// a pass over thousands of files takes a small part of it.
constexpr double popupListWaitMs = 2000.0;

// The image cache hands back the picture it decoded before as long as it still holds it, so
// showClearButton() and showCurrentCabinet() can ask again on each text change or refresh without
// decoding the PNG every time.
juce::Image embedded (const void* data, int size)
{
    return juce::ImageCache::getFromMemory (data, size);
}

} // namespace

//==============================================================================
// The page side of a transfer: the cover and the program's progress window.
class CabinetColumn::Effects : public ControllerTransferEffects
{
public:
    Effects (MainTraitement& c, CabinetColumn& column) : ControllerTransferEffects (c), mColumn (column) {}

    void showCover (bool shown) override
    {
        if (shown)
            mColumn.navigator().coverPage();
        else
            mColumn.navigator().uncoverPage();
    }
    void showProgressWindow (const juce::String& title, const juce::String& message) override
    {
        // An open window is reused: its texts change, but its generation and the last shown
        // progress stay, so the close callback it was opened with still matches.
        if (mWindow != nullptr)
        {
            mWindow->setTitle (title);
            mWindow->setMessage (message);
            return;
        }
        // setProgress() passes on a value only if it differs from the last one. Starting from
        // -1.0, a first progress of 0.0 counts as a change and reaches the new window.
        mShownProgress = -1.0;
        // Close ends the window; it goes once that click has returned, and
        // only if no newer window took its place.
        juce::Component::SafePointer<CabinetColumn> safe (&mColumn);
        // Each opened window gets its own number, which its close callback carries along. A late
        // callback of window 1 brings 1; once window 2 is open the counter holds 2, so
        // dropWindow() leaves the new window alone.
        const int generation = ++mWindowGeneration;
        mWindow = dialogs::runner().openProgress (mColumn.getTopLevelComponent(), title, message, false,
                                                  [safe, generation] (int)
                                                  {
                                                      // Dropping the window directly here would destroy it
                                                      // from inside its own callback, so the drop is
                                                      // posted to the message queue.
                                                      juce::MessageManager::callAsync (
                                                          [safe, generation]
                                                          {
                                                              if (safe != nullptr && safe->mEffects != nullptr)
                                                                  safe->mEffects->dropWindow (generation);
                                                          });
                                                  });
    }
    // The window is updated whenever it exists, modal or not.
    void setWindowMessage (const juce::String& message) override
    {
        if (mWindow != nullptr)
            mWindow->setMessage (message);
    }
    // Turns the window into its final message but keeps owning it: mWindow is reset by
    // dropWindow() after the close callback, not here, so hasWindow() stays true until then.
    // Without a window there is nothing to finish and the texts are dropped.
    void finishWindow (const juce::String& title, const juce::String& message) override
    {
        if (mWindow == nullptr)
            return;
        mWindow->setTitle (title);
        mWindow->setMessage (message);
        mWindow->finish ("Close");
    }
    void showError (const juce::String& title, const juce::String& message) override
    {
        mColumn.showNotice (title, message);
    }
    // Rewrites the current entry so that it names the place the job wrote to. Area 0 is the maker
    // cabinet memory, and areas from 1 on are user banks: area 2 with slot 5 becomes userBank 1,
    // deviceIndex 5. An impulse also takes the job's name, which may have been changed in
    // nameImpulse(), and loses its file because it now stands for the copy on the device.
    void transferStored (const TransferJob& job) override
    {
        mController.editCurrentCabinet (
            [&job] (CabinetEntry& cur)
            {
                cur.location = AtDevice;
                if (job.area == 0)
                    cur.deviceIndex = job.slot;
                else
                {
                    cur.userBank = job.area - 1;
                    cur.deviceIndex = job.slot;
                    cur.name = job.name;
                    cur.file = juce::File();
                }
            });
        // The source has the same number as the area. Setting it here means that a later tick()
        // which reads that number from the mirror finds no difference, and that resolve() works
        // with the new source.
        mColumn.mSimuMode = job.area;
    }
    // Repaints the bar only when its value moved.
    void setProgress (double value)
    {
        if (mWindow != nullptr && value != mShownProgress)
        {
            mShownProgress = value;
            mWindow->setProgress (value);
        }
    }
    void dropWindow (int generation)
    {
        if (generation == mWindowGeneration)
            mWindow.reset();
    }
    bool hasWindow() const { return mWindow != nullptr; }

    CabinetColumn& mColumn;
    std::unique_ptr<dialogs::ProgressWindow> mWindow;
    // Raised before a window opens, so the first window has number 1 and 0 belongs to none.
    int mWindowGeneration = 0;
    // The last value handed to the bar; -1 stands for none yet.
    double mShownProgress = -1.0;
};

//==============================================================================
class CabinetColumn::PreviewListener : public DownloadThread::Listener
{
public:
    explicit PreviewListener (CabinetColumn& column) : mColumn (&column) {}

    // Download thread, after the controller's own callback, which posted
    // first: this one arrives after it. The column removes this listener in
    // its destructor, which waits for a callback in progress.
    void downloadThreadFinished() override
    {
        // The lambda takes its own copy of the safe pointer and not this listener, which the
        // column may have destroyed before the message runs. Posting also moves the work from the
        // download thread to the message thread, where components have to be used.
        juce::MessageManager::callAsync (
            [column = mColumn]
            {
                if (column != nullptr)
                    column->previewDownloadEnded();
            });
    }

private:
    juce::Component::SafePointer<CabinetColumn> mColumn;
};

// While the service is out of reach a click no longer flips the toggle and the button is drawn at
// 0.4 opacity. It is not disabled, so a click still arrives at clickOnlineFilter(), which checks
// the access again.
void showOnlineFilterState (juce::Button& button)
{
    button.setClickingTogglesState (gServerReachable);
    button.setAlpha (gServerReachable ? 1.0f : 0.4f);
}

// Checks the access before touching the filter, then sets the button's look again in case
// gServerReachable moved during the check. A failed check leaves the filter and the list as they
// were; a good one stores the toggle state first and then starts the pass that reads it.
void clickOnlineFilter (juce::Button& button, juce::Component& page)
{
    const bool ok = getLumoWindows().checkOnlineAccess (page);
    showOnlineFilterState (button);
    if (ok)
    {
        onlineThreads().filter.setLocationFilter (AtCatalogue, button.getToggleState());
        onlineThreads().filter.startFiltering (1);
    }
}

//==============================================================================
CabinetColumn::CabinetColumn (MainTraitement* controller) : mController (controller)
{
    // The order in this constructor matters: the toggles and the search text are copied from the
    // filter first, then the source and the snapshot are taken, and refresh() follows because
    // resolve() and updateCabinetMenu() read both. Without a controller the column is still built,
    // but the methods that need one return early.
    setName ("Cabinet column");
    // The column's own area lets clicks through to what lies under it, while its children still
    // receive theirs.
    setInterceptsMouseClicks (false, true);
    for (auto* c : std::initializer_list<juce::Component*> { &mCabinetBox, &mMicrophoneBox, &mSearchField,
                                                             &mSearchLabel, &mNameLabel, &mTypeLabel, &mPreviousButton,
                                                             &mNextButton, &mClearSearchButton, &mFavouriteButton })
        addAndMakeVisible (c);
    // Both start hidden. showCurrentCabinet() shows Load for an entry on the computer, and the
    // wait label appears when a cabinet is being fetched or sent.
    addChildComponent (mLoadButton);
    addChildComponent (mWaitLabel);
    for (auto* b : { &mGuitarFilterButton, &mBassFilterButton, &mUserFilterButton, &mDeviceFilterButton,
                     &mComputerFilterButton, &mOnlineFilterButton })
    {
        b->setClickingTogglesState (true);
        b->setColour (juce::ToggleButton::textColourId, juce::Colour (0xfff5f5f5));
        b->setColour (juce::ToggleButton::tickColourId, juce::Colour (0xffe0a040));
        addAndMakeVisible (b);
        b->addListener (this);
    }
    // The filter's stored choices are shown without a notification: this object already listens to
    // these buttons, and a notification would reach buttonClicked() and start a filter pass for a
    // state the filter already has.
    mGuitarFilterButton.setToggleState (onlineThreads().filter.getCategoryFilter (categoryGuitar),
                                        juce::dontSendNotification);
    mBassFilterButton.setToggleState (onlineThreads().filter.getCategoryFilter (categoryBass),
                                      juce::dontSendNotification);
    mUserFilterButton.setToggleState (onlineThreads().filter.getCategoryFilter (categoryUser),
                                      juce::dontSendNotification);
    mDeviceFilterButton.setToggleState (onlineThreads().filter.getLocationFilter (AtDevice),
                                        juce::dontSendNotification);
    mComputerFilterButton.setToggleState (onlineThreads().filter.getLocationFilter (AtComputer),
                                          juce::dontSendNotification);
    // Off while the service cannot be reached, whatever the filter holds.
    mOnlineFilterButton.setToggleState (gServerReachable && onlineThreads().filter.getLocationFilter (AtCatalogue),
                                        juce::dontSendNotification);
    showOnlineFilterState (mOnlineFilterButton);
    showClearButton();

    mCabinetIcon.setName ("Cabinet icon");
    mDetailsBackground.setName ("Details background");
    mDetailsBackground.setOpaque (false);
    mDescription.setColour (juce::TextEditor::textColourId, juce::Colour (0xff909090));
    // Added hidden: showCurrentCabinet() decides on the icon and the two impulse parts,
    // showDetails() on the parts of the details panel.
    for (auto* c : std::initializer_list<juce::Component*> { &mCabinetIcon, &mUserNameLabel, &mImpulseImage,
                                                             &mDetailsBackground, &mDetailsImage, &mDetailsTitle,
                                                             &mStudioLabel, &mDescription, &mInfoBackButton })
        addChildComponent (c);
    mImpulseImage.setImage (embedded (EmbeddedResources::bru_user4_png, EmbeddedResources::bru_user4_pngSize),
                            juce::RectanglePlacement::centred);
    mInfoButton.setImages (
        false, true, true, embedded (EmbeddedResources::infos_up_png, EmbeddedResources::infos_up_pngSize), 1.0f, {},
        embedded (EmbeddedResources::infos_survol_png, EmbeddedResources::infos_survol_pngSize), 1.0f, {},
        embedded (EmbeddedResources::infos_down_png, EmbeddedResources::infos_down_pngSize), 1.0f, {});
    mInfoButton.setTooltip ("More cab info...");
    const auto back = embedded (EmbeddedResources::nav_left_png, EmbeddedResources::nav_left_pngSize);
    mInfoBackButton.setImages (
        false, true, true, back, 1.0f, {},
        embedded (EmbeddedResources::nav_survol_left_png, EmbeddedResources::nav_survol_left_pngSize), 1.0f, {},
        embedded (EmbeddedResources::nav_clic_left_png, EmbeddedResources::nav_clic_left_pngSize), 1.0f, {});
    mInfoBackButton.setTooltip ("Go back to the cabinet list");
    mFilterSeparator.setImage (
        embedded (EmbeddedResources::separator_simu_png, EmbeddedResources::separator_simu_pngSize));
    mFilterSeparator.setInterceptsMouseClicks (false, false);
    mWaitIcon.setImageStrip (
        embedded (EmbeddedResources::loading_circlelist6_png, EmbeddedResources::loading_circlelist6_pngSize), 31);
    mWaitIcon.setInterceptsMouseClicks (false, false);
    addChildComponent (mWaitIcon);
    // Index 0 inserts the separator behind the children added so far, so it cannot cover the
    // filter buttons or the boxes.
    addAndMakeVisible (mFilterSeparator, 0);
    for (auto* label : { &mFilterTypeLabel, &mFilterLocationLabel })
    {
        label->setColour (juce::Label::textColourId, juce::Colour (0xffa0a8b4));
        addAndMakeVisible (label);
    }
    for (auto* label : { &mFilterTypeLabel, &mFilterLocationLabel })
        label->setMinimumHorizontalScale (0.8f);
    // A count of three figures ("165 available items") reads whole at every size.
    mSearchLabel.setMinimumHorizontalScale (0.75f);
    // Texts only: clicks go to what lies under their boxes.
    for (auto* label : std::initializer_list<juce::Label*> { &mSearchLabel, &mNameLabel, &mTypeLabel, &mWaitLabel,
                                                             &mUserNameLabel, &mDetailsTitle, &mStudioLabel,
                                                             &mFilterTypeLabel, &mFilterLocationLabel })
        label->setInterceptsMouseClicks (false, false);
    for (auto* picture : { &mCabinetImage, &mMicrophoneImage })
    {
        picture->setImagePlacement (juce::RectanglePlacement::centred);
        addChildComponent (picture);
    }
    addChildComponent (mInfoButton);
    mInfoButton.addListener (this);
    mInfoBackButton.addListener (this);
    for (auto* label : std::initializer_list<juce::Label*> { &mSearchLabel, &mNameLabel, &mTypeLabel, &mWaitLabel,
                                                             &mUserNameLabel, &mDetailsTitle, &mStudioLabel })
        label->setColour (juce::Label::textColourId, juce::Colour (0xfff5f5f5));
    mClearSearchButton.setName ("x");
    const auto left = embedded (EmbeddedResources::button_left_png, EmbeddedResources::button_left_pngSize);
    const auto right = embedded (EmbeddedResources::button_right_png, EmbeddedResources::button_right_pngSize);
    // One picture serves the three states of an arrow, told apart by opacity: 1.0 at rest, 0.8
    // under the pointer and 0.6 while pressed. The leading false keeps the button from resizing
    // itself to the picture, since resized() gives it its bounds.
    for (auto* b : { &mPreviousButton, &mPreviousMicButton })
        b->setImages (false, true, true, left, 1.0f, {}, left, 0.8f, {}, left, 0.6f, {});
    for (auto* b : { &mNextButton, &mNextMicButton })
        b->setImages (false, true, true, right, 1.0f, {}, right, 0.8f, {}, right, 0.6f, {});
    showFavourite (false);
    mLoadButton.setImages (
        false, true, true, embedded (EmbeddedResources::load_up_png, EmbeddedResources::load_up_pngSize), 1.0f, {},
        embedded (EmbeddedResources::load_up_survol_png, EmbeddedResources::load_up_survol_pngSize), 1.0f, {},
        embedded (EmbeddedResources::load_down_png, EmbeddedResources::load_down_pngSize), 1.0f, {});
    mUserNameLabel.setJustificationType (juce::Justification::centred);
    for (auto* b : { &mPreviousMicButton, &mNextMicButton })
    {
        addAndMakeVisible (b);
        b->addListener (this);
    }
    // Names are more than labels here: resized() finds a child through getChild() by comparing its
    // name with the row keys of the layout. A child whose name matches no key is skipped by that
    // loop and keeps the bounds it had.
    mPreviousButton.setName ("<");
    mNextButton.setName (">");
    mLoadButton.setName ("Load");
    mFavouriteButton.setName ("Favorite");
    mLoadButton.setTooltip ("Transfer to your Brevion device");
    mCabinetBox.addListener (this);
    mMicrophoneBox.addListener (this);
    // The filter's search (restored from the user store) shows before the
    // column listens, so showing it starts no pass.
    mSearchField.setMultiLine (false);
    mSearchField.setReturnKeyStartsNewLine (false);
    mSearchField.setText (onlineThreads().filter.getSearchText(), false);
    mSearchField.setTextToShowWhenEmpty ("Search (Ctrl + F)", juce::Colour (0xff808080));
    mSearchField.addListener (this);
    showClearButton();
    for (auto* b : std::initializer_list<juce::Button*> { &mPreviousButton, &mNextButton, &mClearSearchButton,
                                                          &mLoadButton, &mFavouriteButton })
        b->addListener (this);
    // Needs the controller, so without one mEffects stays null. tick(), startTransfer(),
    // startImpulse() and hasTransferWindow() test for that before using it.
    if (mController != nullptr)
        mEffects = std::make_unique<Effects> (*mController, *this);
    if (mController != nullptr && mController->previewDownloadThread() != nullptr)
    {
        mPreviewListener = std::make_unique<PreviewListener> (*this);
        mController->previewDownloadThread()->addListener (mPreviewListener.get());
    }
    // Starting from the mirrored source means the first tick() treats the source as changed only
    // when the device has reported a different value since.
    mSimuMode = MainTraitement::getParameterMirror (parameterSource, 0).value;
    // Takes whatever pass the filter has finished so far. With none, mHaveSnapshot stays false and
    // tick() accepts the first snapshot that turns up, whatever its number.
    mSnapshot = onlineThreads().filter.getSnapshot();
    if (mSnapshot != nullptr)
        mPass = mSnapshot->mPassNumber, mHaveSnapshot = true;
    refresh();
    // Files put into the user folder since the last pass: the page shows them.
    checkUserFiles();
    // Called when the box is about to open; true lets it open with the list it has, false leaves
    // the opening to showWaitingPopup() in a later tick(). The wait has a limit: a popup asked for
    // at 10000 ms is due at 12000 ms, and the first tick() at or after that time opens it with the
    // list as it stands.
    mCabinetBox.popupListed = [this]
    {
        // Asked again while waiting: the check or pass already asked for will do.
        if (mPopupWaiting)
            return false;
        if (! checkUserFiles())
            return true;
        mPopupWaiting = true;
        // Whether a new pass is needed is known only when the folder check answers, so a mark left
        // by an earlier wait is cleared. showWaitingPopup() sets it again if the folder has
        // changed.
        mPopupAwaitsPass = false;
        mPopupDueMs = juce::Time::getMillisecondCounterHiRes() + popupListWaitMs;
        return false;
    };
}

// The singleton is compared with mController before mController is used: if the controller went
// first, both it and its thread would be dangling here, and there is nothing left to unregister
// from. A transfer still running has the page covered, and no later tick() of this column could
// take that cover off.
CabinetColumn::~CabinetColumn()
{
    // The thread goes with the controller; while it lives, unregister.
    if (mPreviewListener != nullptr && MainTraitement::getInstance() == mController
        && mController->previewDownloadThread() != nullptr)
        mController->previewDownloadThread()->removeListener (mPreviewListener.get());
    if (mTransfer.isBusy())
        navigator().uncoverPage();
}

bool CabinetColumn::hasTransferWindow() const
{
    return mEffects != nullptr && mEffects->hasWindow();
}

// Returns the first child of that name in child order, or null when there is none; resized() skips
// such a layout row. Two children with one name would leave the second unplaced.
juce::Component* CabinetColumn::getChild (const juce::String& name) const
{
    for (auto* c : getChildren())
        if (c->getName() == name)
            return c;
    return nullptr;
}

void CabinetColumn::setScale (float scale)
{
    mScaleFactor = scale;
    resized();
}

// Walks the layout rows and picks the scaling helper by the type of the child that carries the
// row's key. The order of the tests counts: a picture takes its size from its image only for
// Kind::button rows, otherwise it falls through to the list or plain case. The clear and Load
// buttons are placed at the end because their positions depend on texts and override what the rows
// gave them.
void CabinetColumn::resized()
{
    using lumolayout::Kind;
    for (int i = 0; i < layout::numRows(); ++i)
    {
        const auto& r = layout::rows()[i];
        auto* c = getChild (r.key);
        if (c == nullptr)
            continue;
        if (auto* field = dynamic_cast<juce::TextEditor*> (c))
            setTextEditorBoundsScaled (field, r.x, r.y, r.w, r.h, r.font, nullptr);
        else if (auto* label = dynamic_cast<juce::Label*> (c))
            setLabelBoundsScaled (label, r.x, r.y, r.w, r.h, r.font);
        else if (auto* picture = dynamic_cast<juce::ImageButton*> (c); picture != nullptr && r.kind == Kind::button)
            setBoundsScaledToImage (picture, r.x, r.y, picture->getNormalImage());
        else if (auto* image = dynamic_cast<juce::ImageComponent*> (c); image != nullptr && r.kind == Kind::button)
            setBoundsScaledToImage (image, r.x, r.y, image->getImage());
        else if (r.kind == Kind::listUnder)
            setBoxBoundsScaled (c, r.x, r.y, r.w, r.h, BoxGrowth::downwards);
        else
            setBoundsScaled (c, r.x, r.y, r.w, r.h);
        // Filters take their text's width, within the section; the rows keep
        // their height.
        if (auto* toggle = dynamic_cast<juce::ToggleButton*> (c))
        {
            // The width is fitted to the text first and then cut at the section's limit. At scale
            // 1 a filter at x = 400 may reach 526, four pixels before the location column at 530,
            // and one at x = 560 may reach 626, which leaves it at most 66 pixels. Height and
            // position stay as the row set them.
            toggle->changeWidthToFitText();
            const int right = r.x < locationColumn ? locationColumn - 4 : sectionRight;
            toggle->setSize (juce::jmin (toggle->getWidth(), scaled (right) - toggle->getX()), toggle->getHeight());
        }
    }
    for (auto* label : { &mSearchLabel, &mNameLabel, &mTypeLabel })
        scaleLabelMargins (*label);
    // The count's figures at a height where none closes (at 0.5 a 3 reads as an 8).
    mSearchLabel.setFont (
        mSearchLabel.getFont().withHeight (BrevionAssets::openDigitsHeight (mSearchLabel.getFont().getHeight())));
    showClearButton();
    placeLoadButton();
}

// Depends on the name's text, its font and whether Load is visible, so it has to run after any of
// these change: showCurrentCabinet() calls it once text and visibility are set, resized() once the
// scale is applied.
void CabinetColumn::placeLoadButton()
{
    // Shown, right after the name's text and before the info button; the
    // name then ends where the button starts.
    const auto* load = layout::find ("Load");
    const auto* name = layout::find ("Cabinet name");
    const auto* info = layout::find ("info Button");
    // Both go back to their layout bounds first, because an earlier call may have shortened the
    // name and moved the button. With Load hidden the method stops there and the name keeps its
    // full width.
    setBoundsScaled (&mLoadButton, load->x, load->y, load->w, load->h);
    setLabelBoundsScaled (&mNameLabel, name->x, name->y, name->w, name->h, name->font);
    if (! mLoadButton.isVisible())
        return;
    const int textEnd = mNameLabel.getX() + mNameLabel.getBorderSize().getLeft()
                        + (int) std::ceil (mNameLabel.getFont().getStringWidthFloat (mNameLabel.getText()));
    // The furthest left edge that still leaves a gap before the info button. At scale 1, with that
    // button at 400, a gap of 4 and a Load button 60 wide, the limit is 336. A text ending at 300
    // puts Load at 304; one ending at 350 would ask for 354 and is held at 336, and the name label
    // is then shortened to end there.
    const int last = scaled (info->x) - scaled (loadGap) - mLoadButton.getWidth();
    mLoadButton.setTopLeftPosition (juce::jmin (textEnd + scaled (loadGap), last), mLoadButton.getY());
    mNameLabel.setSize (mLoadButton.getX() - mNameLabel.getX(), mNameLabel.getHeight());
}

// Fetches the background on the first paint and keeps it for later ones; as long as the picture is
// not valid, the next paint asks for it again.
void CabinetColumn::DetailsPanel::paint (juce::Graphics& g)
{
    if (! mPicture.isValid())
        mPicture = lumoPicture ("description_screen_v2_2_png");
    g.drawImage (mPicture, getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}

// Shows a state and nothing more: the filter's list of favourites is changed in buttonClicked().
// The toggle is set without a notification, and the tooltip and the three pictures are exchanged
// together so that they agree with it.
void CabinetColumn::showFavourite (bool favourite)
{
    mFavouriteButton.setToggleState (favourite, juce::dontSendNotification);
    mFavouriteButton.setTooltip (favouriteTooltip (favourite));
    const auto up = favourite ? embedded (EmbeddedResources::fav_up_png, EmbeddedResources::fav_up_pngSize)
                              : embedded (EmbeddedResources::fav_off_up_png, EmbeddedResources::fav_off_up_pngSize);
    const auto over =
        favourite ? embedded (EmbeddedResources::fav_up_survol_png, EmbeddedResources::fav_up_survol_pngSize)
                  : embedded (EmbeddedResources::fav_off_up_survol_png, EmbeddedResources::fav_off_up_survol_pngSize);
    const auto down = favourite
                          ? embedded (EmbeddedResources::fav_down_png, EmbeddedResources::fav_down_pngSize)
                          : embedded (EmbeddedResources::fav_off_down_png, EmbeddedResources::fav_off_down_pngSize);
    mFavouriteButton.setImages (false, true, true, up, 1.0f, {}, over, 1.0f, {}, down, 1.0f, {});
}

// Derives picture, tooltip and bounds from the search text in one go, so it runs both when the
// text changes and when the scale does. The same picture is used for all three button states.
void CabinetColumn::showClearButton()
{
    const auto look = clearButtonLook (mSearchField.getText());
    const auto picture =
        look.clearPicture ? embedded (EmbeddedResources::remove_line4_2_png, EmbeddedResources::remove_line4_2_pngSize)
                          : embedded (EmbeddedResources::loupe_grey_png, EmbeddedResources::loupe_grey_pngSize);
    mClearSearchButton.setImages (false, true, true, picture, 1.0f, {}, picture, 1.0f, {}, picture, 1.0f, {});
    mClearSearchButton.setTooltip (look.clearPicture ? "Clear the search" : juce::String());
    setBoundsScaledFromRect (&mClearSearchButton, look.bounds);
}

// Steps by item position in the box and not by microphone number, since the items may leave
// numbers out; of delta only the sign counts. The synchronous notification runs comboBoxChanged()
// before this returns, which sends the parameter and shows the new type.
void CabinetColumn::stepMicrophone (int delta)
{
    if (! mMicrophoneBox.isVisible() || ! mMicrophoneBox.isEnabled())
        return;
    // Through the items the box has: a cabinet may name fewer than eight.
    const int n = mMicrophoneBox.getNumItems();
    if (n == 0)
        return;
    // At once: a refresh from the device's answer to an earlier step, landing
    // between this step and a later notification, would put the box back.
    mMicrophoneBox.setSelectedItemIndex (stepItemIndex (mMicrophoneBox.getSelectedItemIndex(), n, delta > 0),
                                         juce::sendNotificationSync);
}

void CabinetColumn::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Children hand the wheel up; only the two pictures step a box.
    if (e.originalComponent == &mMicrophoneImage)
    {
        if (wheel.deltaY != 0)
            stepMicrophone (wheel.deltaY > 0 ? -1 : 1);
        return;
    }
    // Besides the cabinet and impulse pictures, a wheel event that starts on the column itself
    // steps the cabinets; one handed up by any other child is ignored.
    if (e.originalComponent != this && e.originalComponent != &mCabinetImage && e.originalComponent != &mImpulseImage)
        return;
    if (! mCabinetBox.isVisible() || ! mCabinetBox.isEnabled())
        return;
    // From what the box shows: after a refused file the arrows go on from
    // that file, but a notch back from it would land on what plays and do nothing.
    const int shownId = mCabinetBox.getSelectedId();
    // An id of 0 means the box shows plain text, as updateCabinetMenu() leaves it when the current
    // cabinet has no item, and the step then starts from mSelectedIndex. The result may lie one
    // before the first or one after the last position; selectCabinetAt() wraps it.
    const int from = shownId > 0 ? CombinedList::positionForId (shownId) : mSelectedIndex;
    // A sideways-only wheel (no vertical delta) steps back, as up does.
    selectCabinetAt (wheel.deltaY < 0 ? from + 1 : from - 1);
}

//==============================================================================
void CabinetColumn::tick()
{
    // The transfer comes first, before the check for a busy device, because it has to advance
    // while data is going out. During a busy spell the changed parameters and a new snapshot are
    // left where they are: their marks are cleared further down, when they are really taken, so a
    // later tick() still finds them.
    if (mController == nullptr)
        return;
    if (mEffects != nullptr)
    {
        // Read before the transfer guard so the bar moves while the block runs.
        mEffects->setProgress (transferProgress());
        mTransfer.tick (readTransferInputs (juce::Time::getMillisecondCounterHiRes()), *mEffects);
    }
    // The filter thread waits between passes, so its state tells a pass.
    if (const bool filtering = onlineThreads().filter.mState == 1; mWaitIcon.isVisible() != filtering)
    {
        // Reached only when the filter's state and the icon's visibility disagree, so the
        // animation timer is started or stopped once per change and not restarted on each tick.
        mWaitIcon.setVisible (filtering);
        if (filtering)
            mWaitIcon.startTimer (100);
        else
            mWaitIcon.stopTimer();
    }
    if (MainTraitement::isTransferBusy())
    {
        // A popup waiting for its list is still served while the device is busy, so that its time
        // limit holds during a long transfer too.
        showWaitingPopup (juce::Time::getMillisecondCounterHiRes());
        return;
    }

    bool refreshNeeded = false;
    const auto source = MainTraitement::getParameterMirror (parameterSource, 0);
    if (source.changed && source.value >= 0)
    {
        MainTraitement::clearParameterChanged (parameterSource, source);
        if (source.value != mSimuMode)
        {
            mSimuMode = source.value;
            // follow() writes mSimuMode before it sends a source, so the same number coming back
            // from the device compares equal and causes no refresh. A different source inside the
            // device's range needs one; any other is noted here and nothing is redrawn for it.
            refreshNeeded |= mSimuMode >= SourceDeviceSlot && mSimuMode < SourceUserFile;
        }
    }
    const auto& cur = mController->currentCabinet();
    // The loop counts on the bank slot parameters following the cabinet slot parameter directly,
    // because anything after the first is read as bank p - parameterFirstBankSlot. A change in
    // bank 2 concerns the page only when the current entry is an impulse stored in bank 2, and
    // asks for a refresh only if its slot differs. The change mark is cleared even when the value
    // concerns nothing shown.
    for (int p = parameterCabinetSlot; p < parameterFirstBankSlot + numBanks; ++p)
    {
        const auto pv = MainTraitement::getParameterMirror (p, 0);
        if (! pv.changed || pv.value < 0)
            continue;
        MainTraitement::clearParameterChanged (p, pv);
        const bool concernsCurrent = p == parameterCabinetSlot ? cur.isMakerCabinet && cur.location == AtDevice
                                                               : ! cur.isMakerCabinet && cur.location == AtDevice
                                                                     && cur.userBank == p - parameterFirstBankSlot;
        refreshNeeded |= concernsCurrent && cur.deviceIndex != pv.value;
    }
    if (const auto mic = MainTraitement::getParameterMirror (parameterMicrophone, 0); mic.changed && mic.value >= 0)
    {
        MainTraitement::clearParameterChanged (parameterMicrophone, mic);
        // Box ids are one above the microphone index: index 3 has id 4. An index of -1 would give
        // id 0, which selects nothing, and showMicrophoneType() returns on it. The box is set
        // without a notification because the value came from the device and must not go through
        // chooseMicrophone() back to it.
        const auto id = microphoneIndexFor (mic.value) + 1;
        if (id != mMicrophoneBox.getSelectedId())
            mMicrophoneBox.setSelectedId (id, juce::dontSendNotification);
        showMicrophoneType (id - 1);
    }

    // A new pass refreshes the column whether or not a parameter asked for it, so the two cases
    // share one refresh() per tick. The pass number tells a new snapshot from the one already
    // shown; before the first one, mHaveSnapshot lets any number in.
    if (auto s = onlineThreads().filter.getSnapshot(); s != nullptr && (! mHaveSnapshot || s->mPassNumber != mPass))
    {
        mSnapshot = std::move (s);
        mPass = mSnapshot->mPassNumber;
        mHaveSnapshot = true;
        refresh();
        // The arrows go on from what the box shows of the new list; nothing
        // when the current cabinet is not among its results.
        mSelectedIndex = CombinedList::positionForId (juce::jmax (0, mCabinetBox.getSelectedId()));
    }
    else if (refreshNeeded)
        refresh();
    // Stands after the snapshot has been taken, so a pass that arrived in this very tick already
    // counts for the waiting popup.
    showWaitingPopup (juce::Time::getMillisecondCounterHiRes());
    // No callback takes the wait label down after an upload; it goes here, on the first tick with
    // neither a busy device, which returned further up, nor a transfer or a preview download in
    // progress.
    if (mWaitLabel.isVisible() && ! mTransfer.isBusy() && ! previewDownloading())
        mWaitLabel.setVisible (false);
}

// True means an answer is on its way, false that none can be had now; the box's popup callback
// reads false as leave to open at once. showWaitingPopup() collects the answer in a later tick()
// whether or not a popup waits, so the check made by the constructor can start a filter pass as
// well.
bool CabinetColumn::checkUserFiles()
{
    // Before the first pass there is nothing to compare: that pass lists the folder.
    if (mSnapshot == nullptr || mSnapshot->mState != filterPassFinished)
        return false;
    if (mFolderCheck.isAsking())
        return true;
    // The snapshot and folder go by value: the walk uses nothing of the column.
    return mFolderCheck.ask ([snapshot = mSnapshot, folder = onlineThreads().filter.getUserFolder()] (const auto& stop)
                             { return userFilesChanged (*snapshot, folder, stop); });
}

// Works in two stages. It first takes the folder check's answer and, if files changed, starts a
// pass and notes which pass number the list has to exceed. Then it opens a waiting popup once the
// list is up to date or the time limit is reached, and clears the waiting mark before opening so
// that the next request is treated as a new one.
void CabinetColumn::showWaitingPopup (double nowMs)
{
    if (const auto changed = mFolderCheck.takeAnswer(); changed && *changed)
    {
        // The mark to beat is the filter's latest pass, not the one on screen. With pass 7 shown
        // and pass 8 already finished, mPopupPass becomes 8: pass 8 may have read the folder
        // before the change, so the popup waits for 9.
        const auto latest = onlineThreads().filter.getSnapshot();
        mPopupPass = latest != nullptr ? latest->mPassNumber : mPass;
        mPopupAwaitsPass = true;
        onlineThreads().filter.startFiltering (0);
    }
    // The list counts as ready when no folder check is running and, if a pass was asked for, when
    // tick() has taken over a snapshot with a higher number. A finished pass that the column has
    // not yet adopted is not enough, since the menu would still be the old one.
    const bool listed = ! mFolderCheck.isAsking() && (! mPopupAwaitsPass || (mHaveSnapshot && mPass > mPopupPass));
    if (! mPopupWaiting || (! listed && nowMs < mPopupDueMs))
        return;
    mPopupWaiting = false;
    // Only over a box that can still be used: a window that came up meanwhile
    // keeps it, and the box is let go so that a later click opens it.
    if (mCabinetBox.isShowing() && mCabinetBox.isEnabled() && ! mCabinetBox.isCurrentlyBlockedByAnotherModalComponent())
        mCabinetBox.showListedPopup();
    else if (mCabinetBox.isPopupActive())
        mCabinetBox.hidePopup();
}

// resolve() goes first because it may replace the controller's current entry and the source; the
// other two draw from what it leaves behind.
void CabinetColumn::refresh()
{
    resolve();
    showCurrentCabinet();
    updateCabinetMenu();
}

// Collects the source, the mirrored slots, the filter snapshot and both device tables into one
// input, lets resolveCurrentCabinet() decide and writes the outcome back. The controller's entry
// is replaced only when it changed, while list position and source are taken over in any case, and
// the reports go out last as parameters.
void CabinetColumn::resolve()
{
    if (mController == nullptr)
        return;
    auto& c = *mController;
    ResolveInput in;
    in.source = mSimuMode;
    in.cabinetSlot = MainTraitement::getParameterMirror (parameterCabinetSlot, 0).value;
    for (int b = 0; b < numBanks; ++b)
        in.bankSlots[(size_t) b] = MainTraitement::getParameterMirror (parameterFirstBankSlot + b, 0).value;
    in.snapshot = mSnapshot.get();
    // Snapshots of the tables, kept while the resolution reads them.
    const auto cabinetsShown = c.lumoCabinetTable().snapshot();
    const auto impulsesShown = c.userImpulseTable().snapshot();
    // The spans point into the table snapshots held above, so those locals must live until the
    // resolution returns. first() cuts the table to exactly its records and requires that many
    // bytes to be there.
    in.cabinetSlots =
        std::span<const juce::uint8> (cabinetsShown->bytes).first ((size_t) cabinetRecordSize * numCabinetSlots);
    in.impulseSlots = std::span<const juce::uint8> (impulsesShown->bytes)
                          .first ((size_t) impulseRecordSize * slotsPerBank * numBanks);
    in.current = c.currentCabinet();
    in.selectedIndex = mSelectedIndex;
    const auto r = resolveCurrentCabinet (in);
    if (r.changed)
        c.setCurrentCabinet (r.current);
    mSelectedIndex = r.selectedIndex;
    mSimuMode = r.source;
    for (const auto& report : r.reports)
        MainTraitement::sendLumoParameter (report.parameter, report.value);
}

void CabinetColumn::showCurrentCabinet()
{
    if (mController == nullptr)
        return;
    const auto e = mController->currentCabinet();
    mSearchLabel.setText (availableItemsText (mSnapshot != nullptr ? mSnapshot->mFilteredList.size() : 0),
                          juce::dontSendNotification);
    showFavourite (e.isFavourite);
    // A favourite is found again by its name: a cabinet without one has no star.
    mFavouriteButton.setEnabled (e.name.isNotEmpty());
    mNameLabel.setText (e.isMakerCabinet ? e.name : userImpulseText (e), juce::dontSendNotification);
    mTypeLabel.setText (cabinetTypeText (e), juce::dontSendNotification);
    mLoadButton.setVisible (e.location == AtComputer);
    // After the name and the button's visibility, because the position is measured from the text
    // and a hidden button leaves the name its full width.
    placeLoadButton();
    if (e.location == AtComputer)
        mCabinetIcon.setImage (
            embedded (EmbeddedResources::computer2_neg_png, EmbeddedResources::computer2_neg_pngSize),
            juce::RectanglePlacement::centred);
    else if (e.location == AtCatalogue && e.isMakerCabinet)
        mCabinetIcon.setImage (embedded (EmbeddedResources::charriot_neg_png, EmbeddedResources::charriot_neg_pngSize),
                               juce::RectanglePlacement::centred);
    else
        mCabinetIcon.setImage ({});
    mCabinetIcon.setVisible (mCabinetIcon.getImage().isValid());
    showOnlineFilterState (mOnlineFilterButton);

    // Maker cabinet and impulse exclude each other, and an entry may be neither: one with a
    // location outside these three, or an impulse in the catalogue. Then neither picture is shown,
    // and the page's callback below is not called, so the page keeps what it had.
    const bool known = e.location == AtDevice || e.location == AtComputer || e.location == AtCatalogue;
    const bool maker = e.isMakerCabinet && known;
    const bool impulse = ! e.isMakerCabinet && (e.location == AtDevice || e.location == AtComputer);
    // A user impulse: its name and picture in place of the microphones and details.
    mUserNameLabel.setText (userImpulseText (e), juce::dontSendNotification);
    mUserNameLabel.setVisible (impulse);
    mImpulseImage.setVisible (impulse);
    mCabinetImage.setVisible (maker);
    if (impulse && mDetailsShown)
        showDetails (false);
    // Has to follow the call above: showDetails (false) makes the info button visible, and this
    // line hides it again when the entry is an impulse.
    mInfoButton.setVisible (maker && ! mDetailsShown);
    mDetailsTitle.setText (e.name, juce::dontSendNotification);
    mDescription.setText (e.description, false);
    mStudioLabel.setText (studioText (e.studioName), juce::dontSendNotification);
    mDetailsImage.setImage (e.picture, juce::RectanglePlacement::centred);
    if (onUserImpulseShown != nullptr && (maker || impulse))
        onUserImpulseShown (impulse);
    if (maker)
        showDescription();
    updateMicrophoneBox();
}

// Swaps the info button for the details panel and back, and remembers the state in mDetailsShown,
// which showCurrentCabinet() reads to keep the info button hidden while the panel is open.
void CabinetColumn::showDetails (bool shown)
{
    mDetailsShown = shown;
    for (auto* c : std::initializer_list<juce::Component*> { &mDetailsBackground, &mDetailsImage, &mStudioLabel,
                                                             &mDescription, &mDetailsTitle, &mInfoBackButton })
        c->setVisible (shown);
    mInfoButton.setVisible (! shown);
    // Raised in list order: the background goes first, so the picture, the texts and the back
    // button raised after it end up above it. The false keeps the keyboard focus where it is.
    if (shown)
        for (auto* c : std::initializer_list<juce::Component*> { &mDetailsBackground, &mDetailsImage, &mStudioLabel,
                                                                 &mDescription, &mDetailsTitle, &mInfoBackButton })
            c->toFront (false);
    resized();
}

void CabinetColumn::chooseUserFolder()
{
    if (mController == nullptr)
        return;
    // The box has no item for the chooser: the shown text comes back first.
    updateCabinetMenu();
    // The folder chooser runs its own message loop, in which the column can be deleted. The inner
    // block ends the modal scope as soon as the chooser returns, and refresh() is reached only if
    // the column is still there.
    juce::Component::SafePointer<CabinetColumn> safe (this);
    {
        PageModalScope scope;
        mController->chooseFolder (0);
    }
    if (safe != nullptr)
        refresh();
}

// Gathers what the page shows about the current maker cabinet. A catalogue entry uses the preview
// the controller holds, any other is looked up in the description list by index and name, and one
// that is not found passes on just its name. completePictures() then fills in the pictures before
// the result goes to the column's image and to the page.
void CabinetColumn::showDescription()
{
    if (mController == nullptr || onCabinetInfo == nullptr)
        return;
    const auto e = mController->currentCabinet();
    const auto cabinets = onlineThreads().cxrList.getCabinets();
    juce::StringArray names;
    for (const auto& c : cabinets)
        names.add (c.name);
    CabinetInfo info;
    if (e.location == AtCatalogue)
    {
        // Only the preview the controller loaded for this very cabinet.
        info = mController->previewCabinet();
        // Returning leaves the previous description standing. When the download for this cabinet
        // ends, previewDownloadEnded() calls this method again and the names then match.
        if (info.name.isEmpty() || info.name != e.name)
            return;
    }
    else if (const auto i = findDescriptionIndex (names, e.computerIndex, e.name); i >= 0)
    {
        const auto& c = cabinets.getReference (i);
        info.name = c.name;
        info.sizeCode = c.sizeCode;
        info.openBack = c.openBack;
        info.instrument = c.instrument;
        info.frontImage = c.frontImage;
        info.topImage = c.topImage;
        info.backImage = c.backImage;
        info.geometry = c.geometry;
    }
    else
        info.name = e.name;
    // Supplies one side's picture by name: the cabinet's name plus F, B or T, so the back of a
    // cabinet named "Combo" is looked for as "ComboB". A file that is not allowed, does not exist
    // or does not decode falls through to the built-in picture of that side, so a broken file
    // still leaves something to show.
    completePictures (info,
                      [] (const juce::String& name, PictureSide side, bool fileAllowed)
                      {
                          const char* letter = side == PictureSide::Front ? "F" : side == PictureSide::Back ? "B" : "T";
                          if (fileAllowed)
                              if (const auto file = gCabinetsFolder.getChildFile (name + letter); file.existsAsFile())
                                  if (auto picture = juce::ImageFileFormat::loadFrom (file); picture.isValid())
                                      return picture;
                          if (side == PictureSide::Front)
                              return juce::ImageCache::getFromMemory (EmbeddedResources::cabimgdefault_png,
                                                                      EmbeddedResources::cabimgdefault_pngSize);
                          if (side == PictureSide::Back)
                              return juce::ImageCache::getFromMemory (EmbeddedResources::cabimgdefault_b_png,
                                                                      EmbeddedResources::cabimgdefault_b_pngSize);
                          return juce::ImageCache::getFromMemory (EmbeddedResources::cabimgdefault_t_png,
                                                                  EmbeddedResources::cabimgdefault_t_pngSize);
                      });
    mCabinetImage.setImage (info.topImage);
    onCabinetInfo (info);
}

// The bounds test also absorbs the -1 of an unknown microphone. Table 2 holds the names and types
// of a catalogue preview, table 0 those of a cabinet on the device or computer;
// updateMicrophoneBox() fills table 0 from the cabinet's record, so it has to run before this when
// the cabinet changes.
void CabinetColumn::showMicrophoneType (int index)
{
    if (mController == nullptr || onMicrophoneType == nullptr || index < 0 || index >= numMicrophones)
        return;
    const auto table = mController->currentCabinet().location == AtCatalogue ? 2 : 0;
    const auto type = clampMicrophoneType (mController->microphoneTables()[(size_t) table][(size_t) index].type);
    mMicrophoneImage.setImage (microphonePicture (type, 0));
    onMicrophoneType (type);
}

// Hides the microphone parts for an impulse. For a maker cabinet it reads the names from the
// record on the device or the computer, or from the preview's table, then rebuilds the box and
// selects the mirrored microphone, without notifications so that nothing is sent.
void CabinetColumn::updateMicrophoneBox()
{
    if (mController == nullptr)
        return;
    const auto e = mController->currentCabinet();
    mMicrophoneBox.setVisible (e.isMakerCabinet);
    mPreviousMicButton.setVisible (e.isMakerCabinet);
    mNextMicButton.setVisible (e.isMakerCabinet);
    mMicrophoneImage.setVisible (e.isMakerCabinet);
    if (! e.isMakerCabinet)
        return;
    std::array<juce::String, numMicrophones> names;
    if (e.location == AtDevice || e.location == AtComputer)
    {
        const auto cabinetsShown = mController->lumoCabinetTable().snapshot();
        const auto record =
            e.location == AtDevice
                ? recordAt (std::span<const juce::uint8> (cabinetsShown->bytes), e.deviceIndex, cabinetRecordSize)
                : recordAt (std::span<const juce::uint8> (mController->computerCabinets())
                                .first ((size_t) cabinetRecordSize * (size_t) mController->numComputerCabinets()),
                            e.computerIndex, cabinetRecordSize);
        // A record that cannot be found ends the update here, before the box is cleared, so the
        // items and the type shown before stay.
        if (record.empty())
            return;
        const auto mics = readMicrophones (record);
        for (int i = 0; i < numMicrophones; ++i)
        {
            // Written to table 0 before showMicrophoneType() is called at the end, since that
            // method takes the type from this table and not from the record.
            mController->setMicrophone (0, i, mics[(size_t) i].name, mics[(size_t) i].type);
            names[(size_t) i] = mics[(size_t) i].name;
        }
    }
    else
        for (int i = 0; i < numMicrophones; ++i)
            names[(size_t) i] = mController->microphoneTables()[2][(size_t) i].name;
    mMicrophoneBox.clear (juce::dontSendNotification);
    for (const auto& [id, text] : microphoneItems (names))
        mMicrophoneBox.addItem (text, id);
    // An item's id is the microphone's index plus one, even when items are left out;
    // comboBoxChanged() relies on this when it sends id - 1. A negative index selects nothing and
    // leaves the microphone picture as it was.
    if (const auto m = microphoneIndexFor (MainTraitement::getParameterMirror (parameterMicrophone, 0).value); m >= 0)
    {
        mMicrophoneBox.setSelectedId (m + 1, juce::dontSendNotification);
        showMicrophoneType (m);
    }
}

// Builds the menu from the snapshot, the current entry and the filter switches, then replaces the
// box's whole root menu. Before the first snapshot, or when the builder reports nothing built, the
// old menu stays as it is.
void CabinetColumn::updateCabinetMenu()
{
    if (mController == nullptr || mSnapshot == nullptr)
        return;
    MenuToggles toggles;
    toggles.guitar = onlineThreads().filter.getCategoryFilter (categoryGuitar);
    toggles.bass = onlineThreads().filter.getCategoryFilter (categoryBass);
    toggles.user = onlineThreads().filter.getCategoryFilter (categoryUser);
    toggles.device = onlineThreads().filter.getLocationFilter (AtDevice);
    toggles.computer = onlineThreads().filter.getLocationFilter (AtComputer);
    const auto shape =
        buildCabinetMenu (*mSnapshot, mController->currentCabinet(), toggles, mController->userImpulsesFolder());
    if (! shape.built)
        return;
    const CombinedList list (mSnapshot);
    mCabinetBox.clear (juce::dontSendNotification);
    *mCabinetBox.getRootMenu() = toPopupMenu (shape.menu, list, simulationMenuIcon);
    // When the root of the built menu is itself a single item and not a group of them, it is added
    // as a line of its own.
    if (shape.menu.kind == MenuNode::Kind::Item)
        mCabinetBox.getRootMenu()->addItem (shape.menu.id, shape.menu.text);
    // A positive id selects the item, and the wheel and tick() later read the list position back
    // from it. Without one the box only displays a text. No notification goes out in either case,
    // because comboBoxChanged() would take it for a new choice and load the cabinet again.
    if (shape.selectedId > 0)
        mCabinetBox.setSelectedId (shape.selectedId, juce::dontSendNotification);
    else
        mCabinetBox.setText (shape.shownText, juce::dontSendNotification);
}

//==============================================================================
bool CabinetColumn::selectCabinetAt (int position)
{
    // The shared way in for the box, the arrows and the wheel. Positions outside the list are
    // wrapped, and a negative result means there is nothing to choose. False comes back for that,
    // without a controller, and when the file was refused.
    if (mController == nullptr)
        return false;
    const CombinedList list (mSnapshot);
    const auto p = list.wrap (position);
    if (p < 0)
        return false;
    // Copied before the new entry replaces it, because load() needs what was playing in case the
    // file cannot be read. If position 5 fails after 4, the controller goes back to entry 4 while
    // mSelectedIndex stays 5, so the next arrow click tries 6.
    const auto playing = mController->currentCabinet();
    mSelectedIndex = p;
    const auto entry = list.entryAt (p);
    mController->setCurrentCabinet (entry);
    return load (entry, playing);
}

// Makes a preset's cabinet the current one and returns its location, or -1 when there is no
// controller, no matching entry or a file that was refused. The list position moves only if the
// name is found in the present results; otherwise the arrows go on from where they were.
int CabinetColumn::usePresetCabinet (int presetSource, const juce::String& name)
{
    const auto entry = presetCabinetEntry (mSnapshot.get(), presetSource, name);
    if (mController == nullptr || ! entry)
        return -1;
    const auto playing = mController->currentCabinet();
    mController->setCurrentCabinet (*entry);
    if (const int at = CombinedList (mSnapshot).locateByName (entry->name); at >= 0)
        mSelectedIndex = at;
    // Only entries on the computer or in the catalogue are loaded here; for one on the device just
    // the display is updated. The true tells refuseLoad() that a preset went out before, which
    // changes the wording of its notice.
    if ((entry->location == AtComputer || entry->location == AtCatalogue) && ! load (*entry, playing, true))
        return -1;
    showCurrentCabinet();
    updateCabinetMenu();
    return entry->location;
}

// Plays an entry without making it the current one or moving the list position. The current entry
// is passed as the one playing, so a refused file leaves the controller on it.
void CabinetColumn::loadCabinet (const CabinetEntry& entry)
{
    if (mController != nullptr)
        load (entry, mController->currentCabinet());
}

// Reads the mirrored source and slots as they are at this moment, has planLoad() turn the entry
// into a plan and follows it. False means a file could not be made into an upload; a plan with
// nothing to do or a preview without an address still counts as true, so usePresetCabinet()
// carries on.
bool CabinetColumn::load (const CabinetEntry& entry, const CabinetEntry& playing, bool presetSent)
{
    MirrorSlots mirror;
    mirror.source = MainTraitement::getParameterMirror (parameterSource, 0).value;
    mirror.cabinetSlot = MainTraitement::getParameterMirror (parameterCabinetSlot, 0).value;
    for (int b = 0; b < numBanks; ++b)
        mirror.bankSlots[(size_t) b] = MainTraitement::getParameterMirror (parameterFirstBankSlot + b, 0).value;
    const auto plan = planLoad (entry, mirror, qrlFileFor);
    return follow (plan, entry, playing, presetSent);
}

// Whatever can refuse the choice is tested before the first message goes out: the preview's
// address and the building of the upload. After that come the cancelling of a waiting load, the
// source, and finally the slot values or the upload, at once or after a pause. Moving a send
// further up would leave the device switched to a source whose content never follows.
bool CabinetColumn::follow (const LoadPlan& plan, const CabinetEntry& entry, const CabinetEntry& playing,
                            bool presetSent)
{
    if (plan.action == LoadAction::Nothing)
        return true;
    // A preview that cannot be fetched sends nothing, its source included.
    if (plan.action == LoadAction::LoadPreview && previewAddress (entry).isEmpty())
    {
        gDebugLog.logText ("Cabinet preview refused for its name");
        return true;
    }
    // What plays from the computer is read before anything goes out: a file
    // that does not read sends nothing, its source included.
    LumoUpload upload;
    if (isUpload (plan.action) && ! buildUpload (plan, upload))
    {
        refuseLoad (plan, playing, presetSent);
        return false;
    }
    // The later choice wins once it goes out: a load still waiting for its
    // source sends nothing more. A choice that sends nothing leaves it to
    // finish, so the device plays what the page names.
    mSourceSwitchDelay.cancel();
    // A negative source means the plan does not switch. Otherwise mSimuMode is set before the
    // messages are sent, so tick() does not take the device's matching answer for a change.
    if (plan.source >= 0)
        mSimuMode = plan.source;
    for (const auto& r : plan.sourceReports)
        MainTraitement::sendLumoParameter (r.parameter, r.value);
    // The preview's download is only started here; finishLoad() still runs straight away for the
    // plan's reports and a redraw, and previewDownloadEnded() completes the page later.
    if (plan.action == LoadAction::LoadPreview)
    {
        startPreview (entry);
        finishLoad (plan, upload);
        return true;
    }
    // Without a source switch the rest goes out in the same call. With one, finishLoad() runs
    // later from the delay and needs its own copies of the plan and the finished upload, because
    // both are gone once this method has returned.
    if (! plan.pauseAfterSource)
    {
        finishLoad (plan, upload);
        return true;
    }
    // The device switches source before the slot value or the upload arrives.
    mSourceSwitchDelay.start (sourceSwitchPauseMs, [this, plan, upload] { finishLoad (plan, upload); });
    return true;
}

// Shared by follow() and finishLoad(), so that what is built before the source switch is exactly
// what is sent after it.
bool CabinetColumn::isUpload (LoadAction action)
{
    return action == LoadAction::SendCurrentCabinet || action == LoadAction::SendUserImpulse;
}

// Meant for the two actions isUpload() accepts: anything other than SendCurrentCabinet is built as
// an impulse. A cabinet is built with the microphone and front/back values mirrored at this
// moment, an impulse with the name from the plan. False means no usable upload came out.
bool CabinetColumn::buildUpload (const LoadPlan& plan, LumoUpload& upload)
{
    if (mController == nullptr)
        return false;
    if (plan.action == LoadAction::SendCurrentCabinet)
        return mController->buildLumoCabinetUpload (
            plan.file, MainTraitement::getParameterMirror (parameterMicrophone, 0).value,
            MainTraitement::getParameterMirror (parameterFrontBack, 0).value, upload);
    return mController->buildLumoImpulseUpload (plan.file, plan.name, upload);
}

// Nothing of the choice went out: the column shows again what the device
// plays, and says why when the file is there but does not read, and what of
// a preset file went out before it. The arrows keep the choice's place, so
// that they step past a file that fails.
void CabinetColumn::refuseLoad (const LoadPlan& plan, const CabinetEntry& playing, bool presetSent)
{
    const bool cabinet = plan.action == LoadAction::SendCurrentCabinet;
    gDebugLog.logText ((cabinet ? "Cabinet not read: " : "Impulse not read: ") + plan.file.getFullPathName());
    // Comes before the two redraws, which take the entry from the controller.
    mController->setCurrentCabinet (playing);
    showCurrentCabinet();
    updateCabinetMenu();
    if (! plan.file.existsAsFile())
        return;
    if (presetSent && cabinet)
        dialogs::runner().showNotice (dialogs::unreadablePresetCabinetNotice (plan.file));
    else
        dialogs::runner().showNotice (cabinet ? dialogs::unreadableCabinetNotice (plan.file)
                                              : dialogs::unreadableImpulseNotice (plan.file));
}

// An empty address is the sign that no preview can be fetched, be it for want of a controller, of
// its thread or of an address for this name. follow() and startPreview() both test for it.
juce::String CabinetColumn::previewAddress (const CabinetEntry& entry) const
{
    if (mController == nullptr || mController->previewDownloadThread() == nullptr)
        return {};
    return previewAddressFor (cabinetDataURL.get(), entry.name);
}

// Uses the controller and its thread without a test, because follow() gets here only after
// previewAddress() gave a non-empty address, which needs both.
void CabinetColumn::startPreview (const CabinetEntry& entry)
{
    auto* thread = mController->previewDownloadThread();
    const auto address = previewAddress (entry);
    if (address.isEmpty())
        return;
    // The package in memory is this cabinet's: send it again, no download.
    if (thread->mProgress.load() == 1.0 && mController->previewCabinetName() == entry.name
        && ! mController->previewPackage().get().isEmpty())
    {
        // Here the last download is complete, carries this cabinet's name and left a package. No
        // cover is put up and mPreviewRequested stays untouched, since no end of a download will
        // follow to undo them.
        mController->loadPreviewCabinet (entry.name);
        mWaitLabel.setText (loadingCabinetText, juce::dontSendNotification);
        mWaitLabel.setVisible (true);
        return;
    }
    // The cover stays until the download ends.
    navigator().coverPage();
    // Noted before the download starts: previewDownloadEnded() compares it with the thread's tag
    // to recognise this column's request, and takes the cover off only on a match.
    mPreviewRequested = entry.name;
    mController->startPreviewDownload (juce::URL (address), entry.name);
    mWaitLabel.setText (connectingText, juce::dontSendNotification);
    mWaitLabel.setVisible (true);
}

// A download with another tag is ignored, cover included. On a match the request is cleared, so a
// second message for it does nothing, and the cover goes whether or not the download succeeded.
// After a failure the wait label is left to tick(), which hides it once the thread has stopped.
void CabinetColumn::previewDownloadEnded()
{
    // The thread also serves the store page: only this column's download counts.
    auto* thread = mController != nullptr ? mController->previewDownloadThread() : nullptr;
    if (thread == nullptr || mPreviewRequested.isEmpty() || thread->getTag() != mPreviewRequested)
        return;
    mPreviewRequested.clear();
    navigator().uncoverPage();
    if (! thread->hasSucceeded())
        return;
    // The controller's own callback was posted earlier and has run by now, so a busy device here
    // tells that data is going out. The label is shown for as long as that lasts and is hidden
    // otherwise.
    const bool sending = MainTraitement::isTransferBusy();
    mWaitLabel.setText (loadingCabinetText, juce::dontSendNotification);
    mWaitLabel.setVisible (sending);
    // The current entry is looked at again because it may no longer be the one requested.
    // showDescription() also compares the preview's name with it and keeps the old description if
    // they differ.
    const auto& cur = mController->currentCabinet();
    if (cur.isMakerCabinet && cur.location == AtCatalogue)
    {
        showDescription();
        updateMicrophoneBox();
    }
}

// The last part of a load, run directly by follow() or later by the source switch delay. The
// plan's reports go out before the upload, and the redraw comes last so that it shows the outcome.
void CabinetColumn::finishLoad (const LoadPlan& plan, const LumoUpload& upload)
{
    if (mController == nullptr)
        return;
    for (const auto& r : plan.reports)
        MainTraitement::sendLumoParameter (r.parameter, r.value);
    if (isUpload (plan.action))
    {
        // The cover spans the call that hands the upload over and comes off even if that call
        // fails. For a cabinet the wait label then stays until tick() finds the device idle again.
        navigator().coverPage();
        if (! mController->sendLumoUpload (upload))
            gDebugLog.logText ((upload.cabinet ? "Cabinet not sent: " : "Impulse not sent: ")
                               + plan.file.getFullPathName());
        else if (upload.cabinet)
        {
            mWaitLabel.setText (loadingCabinetText, juce::dontSendNotification);
            mWaitLabel.setVisible (true);
        }
        navigator().uncoverPage();
    }
    if (plan.refresh)
    {
        showCurrentCabinet();
        updateCabinetMenu();
    }
}

//==============================================================================
void CabinetColumn::startTransfer()
{
    // Stores the current entry in the device's memory. An impulse has to be on the computer and
    // goes on to the choice of a bank. For a maker cabinet, planCabinetTransfer() decides between
    // doing nothing, asking which cabinet to replace and writing to a slot at once. A transfer
    // already running makes this return straight away.
    if (mController == nullptr || mEffects == nullptr || mTransfer.isBusy())
        return;
    const auto cur = mController->currentCabinet();
    if (! cur.isMakerCabinet)
    {
        if (cur.location == AtComputer)
            askBank (cur);
        return;
    }
    const auto count = mController->lumoCabinetCount();
    const auto cabinetsShown = mController->lumoCabinetTable().snapshot();
    const auto names = deviceCabinetNames (mSnapshot.get(), std::span<const juce::uint8> (cabinetsShown->bytes), count);
    const auto plan = planCabinetTransfer (cur, names, count);
    if (plan.kind == CabinetTransferStart::Kind::Nothing)
        return;
    if (plan.kind == CabinetTransferStart::Kind::AskReplace)
        return askReplace (cur);
    // Area 0 addresses the maker cabinet memory, and the false says that nothing has to be erased
    // before the slot is written; askReplace() passes true in its place.
    mTransfer.start (
        { 0, plan.slot, qrlFileFor (cur.name).getFullPathName(), cur.name, false, mController->getDeviceModelName() },
        juce::Time::getMillisecondCounterHiRes(), *mEffects);
}

namespace
{
// Fills in a question with the window's common settings. The list's ids start at 1, so 1
// preselects the first item and 0 stands for a question without a list.
dialogs::MessageRequest question (const juce::String& title, const juce::String& message,
                                  const juce::StringArray& comboItems, juce::StringArray buttons)
{
    dialogs::MessageRequest r;
    r.windowName = "Warning!";
    r.title = title;
    r.message = message;
    r.comboItems = comboItems;
    r.comboSelectedId = comboItems.isEmpty() ? 0 : 1;
    r.buttons = std::move (buttons);
    r.hideHelpBar = true;
    return r;
}
} // namespace

dialogs::MessageAnswer CabinetColumn::runQuestion (const dialogs::MessageRequest& request)
{
    return dialogs::runner().showMessage (this, request);
}

// Posted and not run at once, so that the caller, for instance a step of the transfer, returns
// before the window's loop begins. The request is copied into the message, and a column deleted
// meanwhile shows nothing.
void CabinetColumn::showNotice (const juce::String& title, const juce::String& message)
{
    juce::Component::SafePointer<CabinetColumn> safe (this);
    auto request = question (title, message, {}, { "OK" });
    juce::MessageManager::callAsync (
        [safe, request]
        {
            if (safe != nullptr)
                safe->runQuestion (request);
        });
}

// Lets the user name the cabinet to overwrite when the memory is full. The order of the names is
// what the chosen id refers to, so the same list fills the window and goes to replaceSlotFor().
// Closing with anything but OK, or a choice that gives a negative slot, changes nothing.
void CabinetColumn::askReplace (const CabinetEntry& entry)
{
    const auto model = mController->getDeviceModelName();
    const auto cabinetsShown = mController->lumoCabinetTable().snapshot();
    const auto names = deviceCabinetNames (mSnapshot.get(), std::span<const juce::uint8> (cabinetsShown->bytes),
                                           mController->lumoCabinetCount());
    juce::Component::SafePointer<CabinetColumn> safe (this);
    const auto answer = runQuestion (question (
        "Your Brevion cabinet memory is full!",
        "Which cabinet do you want to replace in your Brevion " + model
            + "?\n\nThe replaced cabinet will be erased from your Brevion " + model
            + ", but will remain\navailable on your hard drive and online.You will be able to load it again in\nyour "
              "Brevion "
            + model + " in the future if you change your mind.",
        names, { "Cancel", "OK" }));
    if (safe == nullptr || answer.result != 1)
        return;
    const auto slot = replaceSlotFor (answer.comboSelectedId, names.size(), numCabinetSlots);
    if (slot < 0)
        return;
    mTransfer.start (
        { 0, slot, qrlFileFor (entry.name).getFullPathName(), entry.name, true, mController->getDeviceModelName() },
        juce::Time::getMillisecondCounterHiRes(), *mEffects);
}

// Names of the impulses in one bank, from the finished filter pass if there is one and otherwise
// straight from the device's table. planImpulseTransfer() looks for room with them, and
// nameImpulse() looks for clashes.
juce::StringArray CabinetColumn::bankNames (int bank) const
{
    juce::StringArray names;
    if (mSnapshot != nullptr && mSnapshot->mState == filterPassFinished)
    {
        for (const auto& e : mSnapshot->mUserBankLists[(size_t) bank])
            names.add (e.name);
        return names;
    }
    // No pass yet: the device table, up to its first empty slot.
    const auto impulsesShown = mController->userImpulseTable().snapshot();
    // The table holds the banks one after another: bank 2 begins after 2 * slotsPerBank records,
    // and the span ends with that bank, so the loop cannot run into the next one.
    const auto table = std::span<const juce::uint8> (impulsesShown->bytes)
                           .subspan ((size_t) impulseRecordSize * slotsPerBank * (size_t) bank,
                                     (size_t) impulseRecordSize * slotsPerBank);
    for (int s = 0; s < slotsPerBank; ++s)
    {
        const auto record = recordAt (table, s, impulseRecordSize);
        // A first byte of 0 or 255 marks an empty slot. Stopping there instead of skipping it
        // keeps name number n in step with slot n.
        if (record.empty() || record[0] == 0 || record[0] == 255)
            break;
        names.add (recordText (record, recordNameOffset, deviceNameLength));
    }
    return names;
}

void CabinetColumn::askBank (const CabinetEntry& entry)
{
    juce::StringArray banks;
    for (int b = 0; b < numBanks; ++b)
        banks.add (gUserBankNames[b]);
    juce::Component::SafePointer<CabinetColumn> safe (this);
    const auto answer = runQuestion (question ("Select your user bank", {}, banks, { "Cancel", "OK" }));
    // The list's ids start at 1, so id 3 is bank 2. No selection gives -1, which the range test
    // below rejects together with a cancelled window.
    const auto bank = answer.comboSelectedId - 1;
    if (safe != nullptr && answer.result == 1 && bank >= 0 && bank < numBanks)
        chooseImpulseSlot (entry, bank);
}

// Writes to the slot the plan found if the bank has room, otherwise asks which impulse to replace.
// The names go along to nameImpulse(), so the check for a clash uses the same list as the search
// for a slot.
void CabinetColumn::chooseImpulseSlot (const CabinetEntry& entry, int bank)
{
    const auto names = bankNames (bank);
    const auto plan = planImpulseTransfer (entry.file, names);
    if (plan.kind == ImpulseTransferStart::Kind::Write)
        return nameImpulse (entry, bank, plan.slot, false, names);

    juce::Component::SafePointer<CabinetColumn> safe (this);
    const auto answer =
        runQuestion (question ("This user bank is full!", "Select another bank or select a user IR file to replace.",
                               names, { "Cancel", "Change bank", "OK" }));
    if (safe == nullptr)
        return;
    // Answer 2 goes back to the bank question and 1 goes on to replace the chosen impulse; any
    // other gives slot -1 below and ends without a transfer.
    if (answer.result == 2)
    {
        // The bank choice again, once this window's loop has unwound.
        juce::MessageManager::callAsync (
            [safe, entry]
            {
                if (safe != nullptr)
                    safe->askBank (entry);
            });
        return;
    }
    const auto slot = answer.result == 1 ? replaceSlotFor (answer.comboSelectedId, names.size(), slotsPerBank) : -1;
    if (slot >= 0)
        nameImpulse (entry, bank, slot, true, names);
}

// Settles the name the impulse gets on the device and then starts the transfer. A file name that
// is free and readable skips the loop, so no window appears. Leaving the window with anything but
// result 1 ends the matter with nothing written.
void CabinetColumn::nameImpulse (const CabinetEntry& entry, int bank, int slot, bool eraseFirst,
                                 const juce::StringArray& names)
{
    auto name = deviceImpulseName (entry.file);
    juce::Component::SafePointer<CabinetColumn> safe (this);
    // Asked again until the name is free and readable; No ends the transfer.
    while (impulseNameAsked (name, names))
    {
        dialogs::NameClash clash;
        clash.nothingHeld = heldnames::namesNothing (name);
        // Blanks would name nothing in the question: the file's own name does.
        clash.fileName = clash.nothingHeld ? entry.file.getFileNameWithoutExtension() : name;
        // The window checks the names as this loop does, so a name it takes
        // is one the loop takes.
        clash.namesInUse = bankNamesAsRead (names);
        clash.maximumLength = givenNameLength;
        const auto answer = dialogs::runner().askDeviceName (this, clash);
        if (safe == nullptr || answer.result != 1)
            return;
        // The answer is taken in the form the device would hold. If nothing is left of it, the
        // file's own name is tried again; the loop tests that too, so a name that still clashes
        // brings the window back.
        name = heldImpulseName (answer.name.trim());
        if (name.isEmpty())
            name = deviceImpulseName (entry.file);
    }
    startImpulse (entry, bank, slot, eraseFirst, name);
}

// The busy test is repeated here because message windows ran since startTransfer() made it, and
// another transfer may have begun in that time. Bank 0 becomes area 1, as area 0 is the maker
// cabinet memory; transferStored() takes the one off again.
void CabinetColumn::startImpulse (const CabinetEntry& entry, int bank, int slot, bool eraseFirst,
                                  const juce::String& name)
{
    if (mEffects == nullptr || mTransfer.isBusy())
        return;
    mTransfer.start (
        { bank + 1, slot, entry.file.getFullPathName(), name, eraseFirst, mController->getDeviceModelName() },
        juce::Time::getMillisecondCounterHiRes(), *mEffects);
}

//==============================================================================
void CabinetColumn::comboBoxChanged (juce::ComboBox* box)
{
    if (box == &mCabinetBox)
    {
        // The folder entry is tested before anything else because its id stands for a command and
        // not for a place in the list. Ids of 0 or below come from a box without a selected item
        // and are ignored.
        const auto id = mCabinetBox.getSelectedId();
        if (id == selectDirectoryId)
        {
            // After the box's own change has returned: the chooser runs a loop.
            juce::Component::SafePointer<CabinetColumn> safe (this);
            juce::MessageManager::callAsync (
                [safe]
                {
                    if (safe != nullptr)
                        safe->chooseUserFolder();
                });
            return;
        }
        if (id <= 0)
            return;
        selectCabinetAt (CombinedList::positionForId (id));
    }
    else if (box == &mMicrophoneBox && mMicrophoneBox.getSelectedId() > 0)
    {
        const auto mic = mMicrophoneBox.getSelectedId() - 1;
        // The type is shown only if a parameter went out: choosing the microphone the device
        // already has changes nothing on the page.
        if (chooseMicrophone (mic))
            showMicrophoneType (mic);
    }
}

// Returns false when the mirror already holds this microphone, so a repeated choice sends nothing.
// Otherwise the parameter goes out first, and a cabinet played from the computer is sent again
// with the new microphone given directly. A failed resend is only logged and still returns true,
// since the parameter itself was sent.
bool CabinetColumn::chooseMicrophone (int mic)
{
    if (mController == nullptr || mic == MainTraitement::getParameterMirror (parameterMicrophone, 0).value)
        return false;
    MainTraitement::sendLumoParameter (parameterMicrophone, mic);
    // A cabinet sent from the computer carries its microphone: send it again.
    const auto& cur = mController->currentCabinet();
    if (cur.isMakerCabinet && cur.location == AtComputer)
        if (! mController->sendLumoCurrentCabinet (qrlFileFor (cur.name), mic,
                                                   MainTraitement::getParameterMirror (parameterFrontBack, 0).value))
            gDebugLog.logText ("Cabinet not sent again: " + cur.name);
    return true;
}

// Selects the old text before taking the focus, so that typing replaces it.
void CabinetColumn::focusSearch()
{
    mSearchField.selectAll();
    mSearchField.grabKeyboardFocus();
}

// The text has to reach the filter before the pass is started, as the pass works with it. Clearing
// the field through its button comes this way too, because buttonClicked() sets the empty text
// with a notification.
void CabinetColumn::textEditorTextChanged (juce::TextEditor& editor)
{
    if (&editor != &mSearchField)
        return;
    onlineThreads().filter.setSearchText (editor.getText());
    onlineThreads().filter.startFiltering (1);
    showClearButton();
}

void CabinetColumn::buttonClicked (juce::Button* button)
{
    // The arrows count from mSelectedIndex and not from the box, so after a refused file they move
    // on past it. Stepping back from 0 gives -1, which selectCabinetAt() wraps.
    if (button == &mPreviousButton)
        selectCabinetAt (mSelectedIndex - 1);
    else if (button == &mNextButton)
        selectCabinetAt (mSelectedIndex + 1);
    else if (button == &mClearSearchButton)
        mSearchField.setText ({}, true);
    else if (button == &mPreviousMicButton || button == &mNextMicButton)
        stepMicrophone (button == &mPreviousMicButton ? -1 : 1);
    else if (button == &mLoadButton)
        startTransfer();
    else if (button == &mGuitarFilterButton || button == &mBassFilterButton || button == &mUserFilterButton)
    {
        // The filter buttons toggle themselves on a click, so getToggleState() already holds the
        // new state here. It is stored in the filter first, and the pass started after it works
        // with the new choice.
        const int category = button == &mGuitarFilterButton ? categoryGuitar
                             : button == &mBassFilterButton ? categoryBass
                                                            : categoryUser;
        onlineThreads().filter.setCategoryFilter (category, button->getToggleState());
        onlineThreads().filter.startFiltering (1);
    }
    else if (button == &mDeviceFilterButton || button == &mComputerFilterButton)
    {
        onlineThreads().filter.setLocationFilter (button == &mDeviceFilterButton ? AtDevice : AtComputer,
                                                  button->getToggleState());
        onlineThreads().filter.startFiltering (1);
    }
    else if (button == &mOnlineFilterButton)
        clickOnlineFilter (mOnlineFilterButton, *this);
    else if (button == &mInfoButton)
        showDetails (true);
    else if (button == &mInfoBackButton)
        showDetails (false);
    else if (button == &mFavouriteButton && mController != nullptr && mController->currentCabinet().name.isNotEmpty())
    {
        // The toggle marks an added entry only: a removal is read from its answer.
        auto entry = mController->currentCabinet();
        // The answer is true for a removal, hence the negation: a cabinet that was no favourite is
        // added, the call returns false and favourite becomes true; a second click returns true
        // and gives false. The controller's entry and the star follow at once, ahead of the list
        // that the new pass brings.
        const bool favourite = ! onlineThreads().filter.toggleFavourite (entry);
        mController->editCurrentCabinet ([&] (auto& edited) { edited.isFavourite = favourite; });
        showFavourite (favourite);
        onlineThreads().filter.startFiltering (1);
    }
}
} // namespace lumo::cabinet
