/*
 * Builds the arcade page, connects it to the hidden cabinet column, the online threads and the
 * parameter mirror, and undoes this on destruction. The constructor sets look-and-feel and scale,
 * lets buildInterface create the controls through addButton, addImage and addLabel, and then makes
 * the column that decides and loads cabinets. Controls tied to a device parameter are entered in
 * mParameterControls as they are built, and a loop at the end of buildInterface gives them their
 * numbers. The filter thread is shared with other pages: user impulses are hidden in it while this
 * page lives.
 */
#include "editors/lumo/LumoArcadeComponent.h"

#include "base/BrevionTables.h"
#include "controller/MainTraitement.h"
#include "editors/lumo/CabinetColumn.h"
#include "editors/lumo/LumoArcadePictures.h"
#include "editors/lumo/LumoEditorFacts.h"
#include "editors/lumo/LumoPictureTables.h"
#include "model/LumoParameters.h"
#include "online/OnlineThreads.h"
#include "ui/lookandfeel/EmbeddedAssets.h"
#include "ui/lookandfeel/GuiScale.h"

using namespace lumo;
using namespace lumo::arcade;

namespace
{

juce::Font sansFont (float height)
{
    return BrevionAssets::font (BrevionAssets::Face::sans, height);
}

// Gives the page's combo boxes a common look. It runs right after a box is created, so a caller
// can still override single settings, as the reverb box does with its no-choices text.
void styleBox (juce::ComboBox& box)
{
    box.setEditableText (false);
    leaveKeysWithPage (box);
    box.setJustificationType (juce::Justification::centredLeft);
    box.setTextWhenNothingSelected ({});
    box.setTextWhenNoChoicesAvailable ("(no choices)");
    box.setColour (juce::ComboBox::backgroundColourId, juce::Colours::transparentWhite);
    box.setColour (juce::ComboBox::buttonColourId, juce::Colour (211, 211, 211));
    box.setColour (juce::ComboBox::textColourId, juce::Colours::white);
    box.setColour (juce::ComboBox::outlineColourId, juce::Colours::white);
    box.setColour (juce::ComboBox::arrowColourId, juce::Colours::black);
    box.setMouseCursor (juce::MouseCursor::PointingHandCursor);
}
} // namespace

// The order counts: look-and-feel and scale are set before any control is made, the column comes
// after the wait label its callback writes to, and the page joins the thread and animator
// listeners only when the controls those notifications may touch exist.
LumoArcadeComponent::LumoArcadeComponent()
    : juce::Component ("LumoArcadeComponent"), FrameTimer (static_cast<juce::Component&> (*this))
{
    // The page's own look-and-feel (its popup colours differ) is the default while it lives.
    mLookAndFeel = std::make_unique<BrevionLookAndFeel>();
    setLookAndFeel (mLookAndFeel.get());
    // The page's own setting covers its children. The default also reaches components outside its
    // tree that have no look-and-feel of their own.
    juce::LookAndFeel::setDefaultLookAndFeel (mLookAndFeel.get());
    mWaitFont = BrevionAssets::font (BrevionAssets::Face::sansBold, 23.0f);
    mSearchFont = sansFont (18.0f);
    mController = MainTraitement::getInstance();
    // The controller's scale is used when there is a controller, otherwise the general GUI scale.
    // The look-and-feel gets the same factor, so what it draws matches the page's layout.
    mScaleFactor = mController != nullptr ? mController->guiSize() : currentGuiScale();
    mLookAndFeel->mScaleFactor = mScaleFactor;

    buildInterface();
    answerSimuMode();

    mCabinetColumn = std::make_unique<lumo::cabinet::CabinetColumn> (mController);
    // The callbacks capture the page itself. This holds because the page owns the column and its
    // destructor frees it, so the column cannot outlive what it calls.
    mCabinetColumn->onCabinetInfo = [this] (const CabinetInfo& info) { showCabinetInfo (info); };
    mCabinetColumn->onMicrophoneType = [this] (int) { showMicrophones(); };
    // The column's preview and transfer waits show in the page's own label.
    mCabinetColumn->onWaitChanged (
        [this] (const juce::Label& wait)
        {
            if (mWaitLabel == nullptr)
                return;
            // Text and visibility are copied from the column's label at each change, so the page
            // keeps no wait state of its own.
            mWaitLabel->setText (wait.getText(), juce::dontSendNotification);
            mWaitLabel->setVisible (wait.isVisible());
        });
    // Hidden: the page shows the cabinet its own way; the column decides and loads.
    addChildComponent (*mCabinetColumn);
    mCabinetColumn->refresh();
    refreshCabinets();

    // An opaque component promises JUCE to fill its whole area, and nothing behind it is drawn.
    // Painting must therefore leave no gap.
    setOpaque (true);
    resized();
    // Plain pointers to controls that the unique_ptr members own. The list can be filled only
    // after buildInterface, as the members are null before it.
    mRackGroup = { mPowerAmpSlider.get(),     mContourSlider.get(), mToneSlider.get(),       mDistanceSlider.get(),
                   mScrewImage.get(),         mInputVuImage.get(),  mOutputLevelImage.get(), mOutputVuImage.get(),
                   mOutputVolumeSlider.get(), mInputVuMeter.get(),  mSetupLevelSlider.get(), mMuteButton.get(),
                   mOutputVuMeter.get() };
    refreshFlyCase (PageMicrophones);
    refreshFlyCase (PageRooms);
    refreshFlyCase (PageCabinets);

    // The address is kept so that the destructor can ask whether these same threads still exist
    // before it touches them.
    mListeningTo = &onlineThreads();
    mListeningTo->internetInfos.addListener (this);
    mListeningTo->filter.addListener (this);
    setWantsKeyboardFocus (true);
    addKeyListener (this);
    mAnimator.addChangeListener (this);
    // An answer that arrived before the listener was added brings no callback any more, so the
    // stored success is looked at once here. A later answer comes through the listener.
    if (onlineThreads().internetInfos.mSuccess)
        updateVendoryButton();
    // Asked for once the filter listener is in place, so that the page hears of the pass that
    // leaves user impulses out.
    switchUserCategoryOff();
    updateSize();
    // Started last, when everything a tick may touch has been built. The destructor stops it first
    // for the same reason.
    startTimer (50);
}

void LumoArcadeComponent::setNavigator (Navigator& navigator)
{
    // The column is hidden but acts for the page, so it needs the same navigator as the page
    // itself.
    NavigatedPage::setNavigator (navigator);
    mCabinetColumn->setNavigator (navigator);
}

// Cuts the connections while all members are still there: first the timer, then the thread, key
// and animator listeners, then the look-and-feel, and the column at the end. The controls
// themselves go after this body, with their unique_ptrs.
LumoArcadeComponent::~LumoArcadeComponent()
{
    stopTimer();
    // Both threads wait in remove for a callback to this page in progress.
    // The threads go with their owner, and their lists with them.
    if (auto* threads = liveOnlineThreads (mListeningTo))
    {
        threads->internetInfos.removeListener (this);
        threads->filter.removeListener (this);
        // The other pages list user impulses as the user chose, which the
        // filter kept apart from this page's hiding (and the account saves).
        threads->filter.setCategoryHidden (lumo::cabinet::categoryUser, false);
        // The hiding is lifted in either case, but a new pass runs only while the application goes
        // on. It brings the shared list in line with the lifted hiding for the page that follows.
        if (! gApplicationQuitting)
            threads->filter.startFiltering (1);
    }
    removeKeyListener (this);
    mAnimator.removeChangeListener (this);
    // With false the components stay where they are instead of jumping to their end positions. The
    // page has left the animator's listeners by now, so the cancelling does not call back into it.
    mAnimator.cancelAllAnimations (false);
    if (mPresetMenu != nullptr)
        mPresetMenu->deleteFileLists();
    // The shared instance is the default again before this page's own goes.
    juce::LookAndFeel::setDefaultLookAndFeel (BrevionLookAndFeel::getInstance());
    // JUCE wants no component to refer to a look-and-feel that is being deleted, and mLookAndFeel
    // is deleted with the members right after this body.
    setLookAndFeel (nullptr);
    // Freed here and not with the other members, so that the label and pictures its callbacks
    // write to still exist while it goes.
    mCabinetColumn.reset();
}

// The page works on device cabinet slots only.
void LumoArcadeComponent::answerSimuMode()
{
    // An answer is sent once per change of the mirror, not at each call. If source 1 needs an
    // answer, the calls that read 1, 1 send one report, as mAnsweredSimuMode already holds 1 the
    // second time. A source that needs no answer resets it to -1, so a later return to 1 is
    // answered again.
    const int source = MainTraitement::getParameterMirror (SimuMode, 0).value;
    if (const auto answer = simuModeAnswer (source))
    {
        if (source != mAnsweredSimuMode)
            MainTraitement::sendLumoParameter (SimuMode, *answer);
        mAnsweredSimuMode = source;
    }
    else
        mAnsweredSimuMode = -1;
}

// User impulses never reach the arcade's list. A running pass is ended by the
// filter thread's own control: a new request stops it first, nothing is killed.
void LumoArcadeComponent::switchUserCategoryOff()
{
    // The category is hidden before the pass is started, so that this pass already works without
    // it. The destructor makes the opposite call.
    onlineThreads().filter.setCategoryHidden (lumo::cabinet::categoryUser, true);
    onlineThreads().filter.startFiltering (0);
}

// Creates a button in the given member, adds it to the parent and returns a plain pointer for
// chaining, while the member keeps ownership. Clicks come to the page as listener. Toggling is off
// here, so buttons with an on state, such as mute and the favourites, must switch it on after this
// call.
BrevionDrawableButton* LumoArcadeComponent::addButton (std::unique_ptr<BrevionDrawableButton>& member, const char* name,
                                                       juce::Component& parent, bool visible)
{
    member = std::make_unique<BrevionDrawableButton> (name);
    parent.addChildComponent (*member);
    member->setVisible (visible);
    member->setButtonText ({});
    member->setClickingTogglesState (false);
    member->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    member->addListener (this);
    return member.get();
}

// A null picture gives an empty image component that is filled later, as for the rooms, the
// cabinets and the fly case rows. Stretching is the starting placement, and callers for which
// proportions matter set another one on the returned pointer.
juce::ImageComponent* LumoArcadeComponent::addImage (std::unique_ptr<juce::ImageComponent>& member, const char* name,
                                                     const char* picture, juce::Component& parent, bool visible)
{
    member = std::make_unique<juce::ImageComponent> (name);
    parent.addChildComponent (*member);
    member->setVisible (visible);
    if (picture != nullptr)
        member->setImage (lumoPicture (picture));
    member->setImagePlacement (juce::RectanglePlacement::stretchToFit);
    return member.get();
}

// Font, colour and justification are starting values. Callers change them through the returned
// pointer, so such changes have to follow this call.
juce::Label* LumoArcadeComponent::addLabel (std::unique_ptr<juce::Label>& member, const char* name,
                                            const juce::String& text, juce::Component& parent, bool visible)
{
    member = std::make_unique<juce::Label> (name, text);
    parent.addChildComponent (*member);
    member->setVisible (visible);
    member->setFont (sansFont (15.0f));
    member->setColour (juce::Label::textColourId, juce::Colours::white);
    member->setJustificationType (juce::Justification::centredLeft);
    return member.get();
}

// The order of creation is also the stacking order, since JUCE puts a later child in front of its
// earlier siblings. Backgrounds therefore come before the labels and buttons that lie on them, and
// moving a block changes what covers what and who gets a click.
void LumoArcadeComponent::buildInterface()
{
    // JUCE keeps the painted page in an image and reuses it until a repaint is asked for, which
    // spares drawing the many pictures again.
    setBufferedToImage (true);
    mLookAndFeel->setColour (juce::PopupMenu::textColourId, juce::Colours::white);
    mLookAndFeel->setColour (juce::PopupMenu::backgroundColourId, juce::Colours::black);
    mLookAndFeel->setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (65, 19, 133));
    mLookAndFeel->setColour (juce::TooltipWindow::backgroundColourId, juce::Colour (245, 245, 245).withAlpha (0.5f));
    // One effect object serves several labels. setComponentEffect stores just a pointer, so the
    // effect has to stay a member and cannot be a local.
    mLabelGlow.setShadowProperties (juce::DropShadow (juce::Colours::black, 3, {}));

    // Room pictures and the preset block.
    for (int r = 0; r < numRooms; ++r)
        mRoomImages[(size_t) r] = arcadeRoomPicture (r);
    for (int t = 0; t < 4; ++t)
        mMicTypeImages[(size_t) t] = arcadeMicrophoneTypePicture (t);
    addImage (mRoomImageA, "", nullptr, *this, false);
    addImage (mRoomImageB, "", nullptr, *this, false);
    // Front and back are roles held as plain pointers. A and B own the components, so the roles
    // can be exchanged without touching ownership.
    mRoomImageFront = mRoomImageA.get();
    mRoomImageBack = mRoomImageB.get();
    // An ImageComponent has no click callback, so the page listens to its mouse events directly.
    // False leaves out events from nested children.
    for (auto* room : { mRoomImageFront, mRoomImageBack })
        room->addMouseListener (this, false);

    addButton (mVendoryButton, "Vendory Button", *this, true)->setTooltip ("Open 'La Vendory' store");
    updateVendoryButton();
    addImage (mPresetBlockImage, "Preset block image", "block_preset_png", *this, true);
    addLabel (mPresetBlockLabel, "Preset block label", "PRESET", *this, true)
        ->setJustificationType (juce::Justification::topLeft);
    mPresetBlockLabel->setMinimumHorizontalScale (0.5f);
    mPresetComboBox = std::make_unique<SubMenuComboBox> ("Preset Combo Box");
    addAndMakeVisible (*mPresetComboBox);
    styleBox (*mPresetComboBox);
    mPresetComboBox->addListener (this);
    // A control entered in this table gets its NumParam property in the loop at the end of
    // buildInterface. A slider left out of the table would get neither the mirror's value nor the
    // page as listener.
    mParameterControls[SetupPreset] = mPresetComboBox.get();

    // Loaded once and used twice: the hover picture is made from the normal one by eightyPercent,
    // so no separate hover picture is embedded.
    const auto convertUp = lumoPicture ("simulation_haut_off_png");
    addButton (mConvertButton, "Convert", *this, true)
        ->setImagesNormalOverDown (convertUp, eightyPercent (convertUp), lumoPicture ("simulation_bas_off_png"));
    mConvertButton->setTooltip ("Convert to simulation preset");
    const auto saveUp = lumoPicture ("save_haut_off_png");
    addButton (mSaveButton, "Save Button", *this, true)
        ->setImagesNormalOverDown (saveUp, eightyPercent (saveUp), lumoPicture ("save_bas_off_png"));
    mSaveButton->setTooltip ("Save current preset");
    addButton (mCloseRackButton, "Close Rack Button", *this, false)
        ->setImagesNormalOverDown (lumoPicture ("close_png"), lumoPicture ("close_survol_png"),
                                   lumoPicture ("close_down_png"));
    mCloseRackButton->setTooltip ("Close rack");
    addButton (mChangeRoomButton, "Change Room Button", *this, true)
        ->setImagesNormalOverDown (lumoPicture ("change_room_png"), lumoPicture ("change_room_png"),
                                   lumoPicture ("change_room_down_png"));
    // The page gets this button's mouse events in addition to its clicks. True includes those of
    // the button's children.
    mChangeRoomButton->addMouseListener (this, true);
    addLabel (mRoomLabel, "Reverb type label", {}, *this, true)->setJustificationType (juce::Justification::centred);

    mReverbRoomComboBox = std::make_unique<BrevionComboBox> ("Reverb type ComboBox", false, nullptr, false);
    addAndMakeVisible (*mReverbRoomComboBox);
    styleBox (*mReverbRoomComboBox);
    mReverbRoomComboBox->setTextWhenNoChoicesAvailable ({});
    mReverbRoomComboBox->setJustificationType (juce::Justification::centredLeft);
    // JUCE keeps item id 0 for no selection, so ids are index + 1: room 0 has id 1. The list is
    // filled before showRoom is called, as an id can select only an item that exists.
    for (int i = 0; i < kNumReverbRooms; ++i)
        mReverbRoomComboBox->addItem (gReverbRoomNames[i], i + 1);
    mReverbRoomComboBox->addListener (this);
    mParameterControls[ReverbRoom] = mReverbRoomComboBox.get();
    showRoom (indexItemIdFor (MainTraitement::getParameterMirror (ReverbRoom, 0).value));

    buildFlyCase();

    // Cabinet and microphone zones.
    for (auto* member : { &mCabinetPictureA, &mCabinetPictureB })
    {
        // Both cabinet pictures drop the stretching set by addImage. They keep their proportions,
        // are centred across and stand on the lower edge, so cabinets of different heights share
        // one floor line.
        addImage (*member, "cabMenuComponent", nullptr, *this, true);
        (*member)->setImagePlacement (juce::RectanglePlacement::centred | juce::RectanglePlacement::yBottom);
        (*member)->addMouseListener (this, false);
    }
    mCabinetPicture = mCabinetPictureA.get();
    mSpareCabinetPicture = mCabinetPictureB.get();
    // A bare component that paints nothing and serves as a mouse area. It has no click callback
    // either, so the page is added as mouse listener.
    mCabZoneButton = std::make_unique<juce::Component> ("cab zone button");
    addAndMakeVisible (*mCabZoneButton);
    mCabZoneButton->addMouseListener (this, false);
    mCabinetComboBox = std::make_unique<juce::ComboBox> ("Cab Box");
    addAndMakeVisible (*mCabinetComboBox);
    styleBox (*mCabinetComboBox);
    mCabinetComboBox->addListener (this);
    mParameterControls[CabinetSlot] = mCabinetComboBox.get();
    addImage (mBoxCaptionsImage, "mic cab label image component", "cab_mic_label_png", *this, true);
    addImage (mMicStandImage, "mic and stand menu Component", nullptr, *this, true)
        ->setImagePlacement (juce::RectanglePlacement::centred);
    mMicStandImage->addMouseListener (this, false);
    mMicZoneButton = std::make_unique<juce::Component> ("mic zone button");
    addAndMakeVisible (*mMicZoneButton);
    mMicZoneButton->addMouseListener (this, false);
    mMicrophoneComboBox = std::make_unique<BrevionComboBox> ("Mic Box", false, nullptr, false);
    addAndMakeVisible (*mMicrophoneComboBox);
    styleBox (*mMicrophoneComboBox);
    mMicrophoneComboBox->addListener (this);
    mParameterControls[Microphone] = mMicrophoneComboBox.get();
    // Even indexes are left arrows and odd ones right arrows, so the buttons form the pairs 0 and
    // 1, 2 and 3, 4 and 5. Code that picks a button by index relies on this.
    for (size_t a = 0; a < mArrowButtons.size(); ++a)
    {
        const bool left = a % 2 == 0;
        addButton (mArrowButtons[a], "Arrows", *this, true)
            ->setImagesNormalOverDown (lumoPicture (left ? "nav_left_png" : "nav_right_png"),
                                       lumoPicture (left ? "nav_survol_left_png" : "nav_survol_right_png"),
                                       lumoPicture (left ? "nav_clic_left_png" : "nav_clic_right_png"));
    }
    // For the pair 4 and 5 the page needs the plain mouse events as well as the clicks that
    // addButton already delivers.
    mArrowButtons[4]->addMouseListener (this, false);
    mArrowButtons[5]->addMouseListener (this, false);
    for (auto* overlay : { &mCabinetNameOverlay, &mMicNameOverlay })
    {
        addLabel (*overlay, "", {}, *this, false)->setJustificationType (juce::Justification::centredTop);
        (*overlay)->setComponentEffect (&mLabelGlow);
    }
    // The name overlays are in front of the pictures made earlier. Letting the mouse through keeps
    // what lies under them clickable.
    mCabinetNameOverlay->setInterceptsMouseClicks (false, false);
    mMicNameOverlay->setInterceptsMouseClicks (false, false);

    buildRack();

    addButton (mLoadButton, "Load", *this, false)
        ->setImagesNormalOverDown (lumoPicture ("load_up_png"), lumoPicture ("load_up_survol_png"),
                                   lumoPicture ("load_down_png"));
    mLoadButton->setTooltip ("Transfer to your Brevion device");
    addLabel (mWaitLabel, "Wait label", {}, *this, false)->setJustificationType (juce::Justification::centred);
    mWaitLabel->setComponentEffect (&mLabelGlow);
    mWaitLabel->setColour (juce::Label::textColourId, juce::Colour (245, 245, 245));

    buildSearch();

    addLabel (mSilenceLabel, "Silence Label", "Silence...", *this, false)
        ->setJustificationType (juce::Justification::centredTop);
    mSilenceLabel->setComponentEffect (&mLabelGlow);
    mSilenceLabel->setInterceptsMouseClicks (false, false);

    // Each group in the order its rows were listed: images, then labels, then buttons.
    const auto append = [] (std::vector<juce::Component*>& group, const RowArray& rows)
    { group.insert (group.end(), rows.begin(), rows.end()); };
    // The row arrays are filled in buildFlyCase, so the groups must be put together after it. Done
    // earlier, they would take over pointers that are not set yet.
    append (mMicZoneGroup, mFlyCaseMicImages);
    append (mMicZoneGroup, mFlyCaseMicLabels);
    append (mRoomZoneGroup, mFlyCaseRoomImages);
    append (mRoomZoneGroup, mFlyCaseRoomLabels);
    for (const auto* rows : { &mFlyCaseCabImages, &mFlyCaseCabNameLabels, &mFlyCaseInfoButtons,
                              &mFlyCaseFavouriteButtons, &mFlyCaseCabInstrumentLabels, &mFlyCaseCabTypeLabels })
        append (mCabZoneGroup, *rows);
    // These three buttons are in each of the three groups. Code that hides one group and shows
    // another must hide first, or the shared buttons end up hidden.
    for (auto* group : { &mMicZoneGroup, &mRoomZoneGroup, &mCabZoneGroup })
        group->insert (group->end(), { mCloseRackButton.get(), mFlyCaseUpButton.get(), mFlyCaseDownButton.get() });

    // The parameter loop: every control carries its number; knobs and mute show the mirror.
    for (int n = 0; n < numParameterControls; ++n)
    {
        // Parameters with no control on this page have a null entry and are passed over.
        auto* control = mParameterControls[(size_t) n];
        if (control == nullptr)
            continue;
        // Code that is handed just a component can read from this property which parameter it
        // stands for.
        control->getProperties().set ("NumParam", n);
        const int v = MainTraitement::getParameterMirror (n, 0).value;
        if (auto* s = dynamic_cast<juce::Slider*> (control))
        {
            // The mirror counts from 0, while a slider may start elsewhere, so the minimum is
            // added: mirror value 3 on a slider starting at -5 shows -2. A negative mirror value
            // leaves the slider as it is. No notification is sent and the listener is added
            // afterwards, so showing the device's value does not send it back.
            if (v >= 0)
                s->setValue (v + s->getMinimum(), juce::dontSendNotification);
            s->addListener (this);
        }
    }
    // Anything above 0 shows as muted, so a negative mirror value looks the same as 0, not muted.
    showMute (MainTraitement::getParameterMirror (SetupMute, 0).value > 0);
    refreshPresetComboBox();
}

// Makes the meters, knobs and mute button and enters those with a parameter in mParameterControls.
// Their values come later from the loop in buildInterface, so a range has to be set here: a slider
// limits a value to the range it has at that moment.
void LumoArcadeComponent::buildRack()
{
    addImage (mInputVuImage, "Input Vu Meter Image", "rack_input_png", *this, true);
    mInputVuMeter = std::make_unique<BrevionVUMeter> (1, 6);
    mInputVuMeter->setName ("Input Vu Meter");
    addAndMakeVisible (*mInputVuMeter);
    mInputVuMeter->setLedLayout (14, 3);
    // LED 0 gets the red picture, 1 and 2 the yellow one, and 3 to 5 the green one.
    for (int i = 0; i < 6; ++i)
        mInputVuMeter->addLed (
            i, lumoPicture (i == 0 ? "led_input_red_png" : (i < 3 ? "led_input_yellow_png" : "led_input_green_png")));
    addImage (mOutputLevelImage, "Output level Image", "rack_level_png", *this, true);
    addImage (mOutputVuImage, "Output vu meter Image", "ecran_on_png", *this, true);

    mPowerAmpSlider = std::make_unique<PowerAmpSlider> ("Power Amp Slider");
    addAndMakeVisible (*mPowerAmpSlider);
    mPowerAmpSlider->setBackgroundImage (lumoPicture ("socle_png"), 0, 162);
    mPowerAmpSlider->setActiveImage (lumoPicture ("led_p_amp_on_png"), 39, 174);
    mPowerAmpSlider->setKnobImage (lumoPicture ("p_amp_png"), 31, 148, 174);
    mPowerAmpSlider->setIndicatorImage (lumoPicture ("tubes_cold_hot_16_png"), 16, 63, 15);
    // The count passed along with this array must match the number of pictures in it, five.
    const juce::Image halos[] = { lumoPicture ("halo_20_png"), lumoPicture ("halo_40_png"), lumoPicture ("halo_60_png"),
                                  lumoPicture ("halo_80_png"), lumoPicture ("halo_100_png") };
    mPowerAmpSlider->setLevelImages (5, halos, 15, 63, 15);
    mParameterControls[lumoparam::ArcadePowerAmp] = mPowerAmpSlider.get();

    // Creates a visible knob and enters it under its parameter in one step, so a knob made this
    // way cannot be missed by the parameter loop. The power amp slider has a type of its own and
    // is entered by hand.
    const auto knob = [this] (std::unique_ptr<BackgroundSlider>& member, const char* name, int parameter)
    {
        member = std::make_unique<BackgroundSlider> (name);
        addAndMakeVisible (*member);
        mParameterControls[(size_t) parameter] = member.get();
        return member.get();
    };
    auto* distance = knob (mDistanceSlider, "Distance Slider", lumoparam::ArcadeDistance);
    distance->setBackgroundImage (lumoPicture ("rack_distance_png"));
    distance->setScaleImage (lumoPicture ("distance2_png"), 45, true, true);
    distance->setKnobImage (lumoPicture ("distance_png"), 45, true);
    auto* tone = knob (mToneSlider, "Tone Slider", lumoparam::ArcadeTone);
    tone->setScaleImage (lumoPicture ("rack_tone_png"), 45, true, false);
    tone->setKnobImage (lumoPicture ("tone_png"), 45, true);
    auto* contour = knob (mContourSlider, "Contour Slider", lumoparam::ArcadeContour);
    contour->setScaleImage (lumoPicture ("rack_contour_png"), 41, true, true);
    contour->setKnobImage (lumoPicture ("contour_png"), 41, true);
    addImage (mScrewImage, "Screw Image", "screws_png", *this, true);

    mOutputVuMeter = std::make_unique<BrevionRotaryVuMeter> ("Output Vu Meter");
    addAndMakeVisible (*mOutputVuMeter);
    mOutputVuMeter->setRange (0.1f, 1.0f, 2, 1);
    mOutputVuMeter->setNeedleImage (lumoPicture ("vu_png"), 50);
    mOutputVuMeter->setClipLedImage (lumoPicture ("led_input_red_png"));

    auto* level = knob (mOutputVolumeSlider, "output volume", lumoparam::ArcadeLevel);
    level->setKnobImage (lumoPicture ("level_ouput_png"), 108, true);
    // Continuous over the arcade level's range.
    level->setRange (0.0, arcadeLevelMaximum, 0.0);

    // Unlike the plain buttons this one holds a state, so toggling is switched on again after
    // addButton has turned it off.
    addButton (mMuteButton, "Mute", *this, true)->setClickingTogglesState (true);
    mMuteButton->setOnOffImages (lumoPicture ("switch_led_level_on_png"), lumoPicture ("switch_led_level_off_png"),
                                 lumoPicture ("switch_led_level_on_png"), lumoPicture ("switch_led_level_off_png"));
    mParameterControls[SetupMute] = mMuteButton.get();

    // It shares its knob picture with the output volume but stands for SetupLevel, a parameter of
    // its own, so the two sliders are entered separately.
    knob (mSetupLevelSlider, "setup output volume", SetupLevel)
        ->setKnobImage (lumoPicture ("level_ouput_png"), 108, true);
}

// Builds the panel's fixed parts and then numRows rows each for microphones, rooms and cabinets.
// The rows are made once, hidden and without content, and the constructor's refreshFlyCase calls
// come when they all exist.
void LumoArcadeComponent::buildFlyCase()
{
    addImage (mFlyCaseImage, "Fly case Image Component", "flycase_empty_png", *this, true);
    addImage (mFlyCaseContent, "Fly case empty Image Component", "cache_fly_png", *this, false);
    mFlyCaseContent->addMouseListener (this, false);
    addImage (mInfoPanel, "Fly case infos Image Component", "description_cab_png", *this, false);
    // The labels and the back button are children of the info panel. They are created visible, yet
    // appear and vanish with the panel, so showing or hiding the panel is enough.
    addLabel (mInfoTitleLabel, "Info cab title label", {}, *mInfoPanel, true)
        ->setJustificationType (juce::Justification::centred);
    addLabel (mInfoStudioLabel, "Info cab studio label", {}, *mInfoPanel, true)
        ->setJustificationType (juce::Justification::centred);
    mInfoStudioLabel->setColour (juce::Label::textColourId, juce::Colour (144, 144, 144));
    addLabel (mInfoDescription, "Info description label", {}, *mInfoPanel, true)
        ->setJustificationType (juce::Justification::topLeft);
    mInfoDescription->setColour (juce::Label::textColourId, juce::Colour (144, 144, 144));
    const auto back = lumoPicture ("back_png");
    addButton (mInfoBackButton, "Info back button", *mInfoPanel, true)->setImagesNormalOverDown (back, back, back);
    mInfoBackButton->setTooltip ("Go back to the cabinet list");
    // The mask lies in front of the content but ignores the mouse, so clicks reach the rows
    // beneath. The up and down buttons are made after it and so lie in front of the mask.
    addImage (mFlyCaseMask, "Fly case masque Image Component", "masque_fly_png", *this, false)
        ->setInterceptsMouseClicks (false, false);
    addButton (mFlyCaseUpButton, "Fly case up button", *this, false)
        ->setImagesNormalOverDown (lumoPicture ("up_png"), lumoPicture ("up_survol_png"), lumoPicture ("up_clic_png"));
    addButton (mFlyCaseDownButton, "Fly case down button", *this, false)
        ->setImagesNormalOverDown (lumoPicture ("down_png"), lumoPicture ("down_survol_png"),
                                   lumoPicture ("down_clic_png"));

    auto& content = *mFlyCaseContent;
    const auto rowName = [] (const char* prefix, int k) { return juce::String (prefix) + juce::String (k); };
    for (int k = 0; k < numRows; ++k)
    {
        const auto i = (size_t) k;
        // The string behind toRawUTF8 is a temporary that lives until the end of this statement.
        // That suffices because the component copies its name, but the pointer must not be kept
        // beyond the call.
        addImage (mMicRowImages[i], rowName ("Flycase Mic Image ", k).toRawUTF8(), nullptr, content, false);
        addLabel (mMicRowLabels[i], rowName ("Flycase Mic Label ", k).toRawUTF8(), {}, content, false);
    }
    for (int k = 0; k < numRows; ++k)
    {
        const auto i = (size_t) k;
        addImage (mRoomRowImages[i], rowName ("Flycase Room Image ", k).toRawUTF8(), nullptr, content, false);
        addLabel (mRoomRowLabels[i], rowName ("Flycase Room Label ", k).toRawUTF8(), {}, content, false);
    }
    for (int k = 0; k < numRows; ++k)
    {
        const auto i = (size_t) k;
        addImage (mCabRowImages[i], rowName ("Flycase Cab Image ", k).toRawUTF8(), nullptr, content, false)
            ->setImagePlacement (juce::RectanglePlacement::centred);
        addLabel (mCabRowNames[i], rowName ("Flycase Cab Label ", k).toRawUTF8(), {}, content, false);
        addLabel (mCabRowInstruments[i], rowName ("Flycase Cab Instrument Label ", k).toRawUTF8(), {}, content, false);
        addLabel (mCabRowTypes[i], rowName ("Flycase Cab Type Label ", k).toRawUTF8(), {}, content, false);
        // Long text may be squeezed to 60 percent of its width before JUCE shortens it with an
        // ellipsis.
        mCabRowInstruments[i]->setMinimumHorizontalScale (0.6f);
        for (auto* grey : { mCabRowInstruments[i].get(), mCabRowTypes[i].get() })
            grey->setColour (juce::Label::textColourId, juce::Colour (128, 128, 128));
        addButton (mCabRowInfoButtons[i], rowName ("Flycase Info Button ", k).toRawUTF8(), content, false)
            ->setImagesNormalOverDown (lumoPicture ("infos_up_png"), lumoPicture ("infos_survol_png"),
                                       lumoPicture ("infos_down_png"));
        mCabRowInfoButtons[i]->setTooltip ("More cab info...");
        addButton (mCabRowFavouriteButtons[i], rowName ("Flycase Add Remove Fav Button ", k).toRawUTF8(), content,
                   false)
            ->setOnOffImages (lumoPicture ("fav_off_up_png"), lumoPicture ("fav_up_png"),
                              lumoPicture ("fav_off_down_png"), lumoPicture ("fav_down_png"));
        mCabRowFavouriteButtons[i]->setTooltip ("Add to favorites");
        mCabRowFavouriteButtons[i]->setClickingTogglesState (true);
        // These arrays hold plain pointers to the same rows, in the form that buildInterface
        // appends to its groups. Ownership stays with the unique_ptr arrays, so an entry is valid
        // just as long as its row.
        mFlyCaseMicImages[i] = mMicRowImages[i].get();
        mFlyCaseMicLabels[i] = mMicRowLabels[i].get();
        mFlyCaseRoomImages[i] = mRoomRowImages[i].get();
        mFlyCaseRoomLabels[i] = mRoomRowLabels[i].get();
        mFlyCaseCabImages[i] = mCabRowImages[i].get();
        mFlyCaseCabNameLabels[i] = mCabRowNames[i].get();
        mFlyCaseCabInstrumentLabels[i] = mCabRowInstruments[i].get();
        mFlyCaseCabTypeLabels[i] = mCabRowTypes[i].get();
        mFlyCaseInfoButtons[i] = mCabRowInfoButtons[i].get();
        mFlyCaseFavouriteButtons[i] = mCabRowFavouriteButtons[i].get();
    }
}

// Builds the search block hidden. Text and toggles start from the shared filter's present
// settings, so the block shows what is already in force instead of resetting it.
void LumoArcadeComponent::buildSearch()
{
    addImage (mSearchImage, "Search Image", "block_cab_search_png", *this, false);
    mSearchField = std::make_unique<juce::TextEditor> ("Search Field");
    addChildComponent (*mSearchField);
    mSearchField->setMultiLine (false);
    mSearchField->setReturnKeyStartsNewLine (false);
    // False suppresses the change notification, and the page becomes listener further down, so
    // restoring the text does not count as typing.
    mSearchField->setText (onlineThreads().filter.getSearchText(), false);
    mSearchField->setFont (mSearchFont);
    mSearchField->setColour (juce::TextEditor::backgroundColourId, juce::Colours::transparentWhite);
    for (auto id :
         { juce::TextEditor::textColourId, juce::TextEditor::highlightColourId, juce::TextEditor::outlineColourId,
           juce::TextEditor::focusedOutlineColourId, juce::TextEditor::shadowColourId })
        mSearchField->setColour (id, juce::Colours::white);
    mSearchField->setColour (juce::CaretComponent::caretColourId, juce::Colours::white);
    mSearchField->setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::black);
    mSearchField->setTextToShowWhenEmpty ("Search (Ctrl + F)", juce::Colour (128, 128, 128));
    mSearchField->addListener (this);
    addLabel (mSearchLabel, "Search Label", {}, *this, false);
    addLabel (mFilterTypeLabel, "filter type Label", "Type", *this, false);
    addLabel (mFilterLocationLabel, "filter location Label", "Location", *this, false);
    addImage (mFilterSeparator, "filter separation image", "separator_arcade_png", *this, false);
    addButton (mClearSearchButton, "clear Button", *this, false);
    // An empty field shows the magnifier, any text the cross. The choice reads the field, so the
    // stored search text must have been put in before.
    const auto clearPicture = lumoPicture (mSearchField->isEmpty() ? "loupe_grey_png" : "remove_line4_2_png");
    mClearSearchButton->setTwoImages (clearPicture, clearPicture);
    mWaitIcon = std::make_unique<BrevionAnimImage> ("Wait Icon", false);
    addChildComponent (*mWaitIcon);
    mWaitIcon->setImageStrip (lumoPicture ("loading_circlelist6_png"), 31);
    mWaitIcon->startTimer (100);

    // The state is set without notification and before the page listens, so building a toggle is
    // not taken for a user's click.
    const auto toggle = [this] (std::unique_ptr<juce::ToggleButton>& member, const char* name, bool state)
    {
        member = std::make_unique<juce::ToggleButton> (name);
        addChildComponent (*member);
        member->setToggleState (state, juce::dontSendNotification);
        member->setColour (juce::ToggleButton::textColourId, juce::Colours::white);
        member->setColour (juce::ToggleButton::tickColourId, juce::Colours::white);
        member->setColour (juce::ToggleButton::tickDisabledColourId, juce::Colour (211, 211, 211));
        member->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        member->addListener (this);
    };
    using namespace lumo::cabinet;
    toggle (mGuitarFilterButton, "Guitar", onlineThreads().filter.getCategoryFilter (categoryGuitar));
    toggle (mBassFilterButton, "Bass", onlineThreads().filter.getCategoryFilter (categoryBass));
    toggle (mDeviceFilterButton, "Brevion", onlineThreads().filter.getLocationFilter (AtDevice));
    toggle (mComputerFilterButton, "Computer", onlineThreads().filter.getLocationFilter (AtComputer));
    // With the server out of reach the toggle shows off whatever the filter holds. This concerns
    // the display alone: the filter's own setting is not changed here.
    toggle (mOnlineFilterButton, "Online", gServerReachable && onlineThreads().filter.getLocationFilter (AtCatalogue));
    showOnlineFilterState (*mOnlineFilterButton);
    mSearchGroup = { mSearchImage.get(),        mGuitarFilterButton.get(),   mBassFilterButton.get(),
                     mDeviceFilterButton.get(), mComputerFilterButton.get(), mOnlineFilterButton.get(),
                     mClearSearchButton.get(),  mSearchField.get(),          mSearchLabel.get(),
                     mWaitIcon.get(),           mFilterTypeLabel.get(),      mFilterLocationLabel.get(),
                     mFilterSeparator.get() };
}

// Answers null for a number outside the table and also for a parameter with no control on this
// page, so callers have to test the result.
juce::Component* LumoArcadeComponent::getParameterControl (int parameter) const
{
    return juce::isPositiveAndBelow (parameter, numParameterControls) ? mParameterControls[(size_t) parameter]
                                                                      : nullptr;
}

// Finds a component by name, hidden ones included, and answers null when there is none. Names are
// not unique: the arrow buttons are all called "Arrows", and the first in child order is returned.
juce::Component* LumoArcadeComponent::getChild (const juce::String& name) const
{
    std::function<juce::Component*(const juce::Component&)> find = [&] (const juce::Component& parent)
    {
        // Direct children are compared before any of them is searched, so a match at this level
        // wins over a deeper one.
        for (auto* c : parent.getChildren())
            if (c->getName() == name)
                return c;
        // The column is a child with controls of its own, whose names could be mistaken for the
        // page's. The search does not enter it, though the column itself can be found by the loop
        // above.
        for (auto* c : parent.getChildren())
            if (c != mCabinetColumn.get())
                if (auto* found = find (*c))
                    return found;
        // The lambda declares no return type, so all its returns must have the same one. A bare
        // nullptr would not match the pointers returned above.
        return static_cast<juce::Component*> (nullptr);
    };
    return find (*this);
}

DeviceWrite LumoArcadeComponent::runningWrite() const
{
    // The column does the transfers, so it knows about a running write. Before it is made and
    // after the destructor has freed it, a default DeviceWrite is returned.
    return mCabinetColumn != nullptr ? mCabinetColumn->runningWrite() : DeviceWrite {};
}
