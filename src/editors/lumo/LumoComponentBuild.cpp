/*
 * Builds the Lumo page, wires it to the controller and the online threads, and takes it down
 * again. createChildren makes the controls back to front and files those tied to a parameter in
 * mParameterControls under its number. One loop then walks that table and gives the controls their
 * number, value, pictures and listener. applyVisibility derives the covers from the switches, the
 * parameter mirror and the current cabinet, so it can only run once those values are set. The
 * cabinet column comes after the other children, because its place in the stacking order and its
 * callbacks depend on them.
 */
#include "editors/lumo/LumoComponent.h"

#include "editors/lumo/CabinetColumn.h"

#include "base/BrevionTables.h"
#include "controller/MainTraitement.h"
#include "editors/lumo/LumoEditorFacts.h"
#include "editors/lumo/LumoLayout.h"
#include "editors/lumo/LumoPictureTables.h"
#include "online/OnlineThreads.h"
#include "ui/lookandfeel/BrevionLookAndFeel.h"
#include "ui/lookandfeel/EmbeddedAssets.h"
#include "ui/lookandfeel/GuiScale.h"

using namespace lumo;

namespace
{
// Picks the lit picture for one LED of a meter. With the ten LEDs used here, index 0 is red, 1 to
// 4 are orange and 5 to 9 are green.
juce::Image ledImage (int index)
{
    return lumoPicture (index == 0 ? "led_red_on_png" : (index < 5 ? "led_orange_on_png" : "led_green_on_png"));
}

} // namespace

// The order matters: the scale is set before createChildren, which sizes the page with it, and the
// cabinet column follows because its callbacks reach into controls made there. Listeners and the
// timer come at the end, when there is a whole page for them to act on.
LumoComponent::LumoComponent() : juce::Component ("LumoComponent"), FrameTimer (static_cast<juce::Component&> (*this))
{
    juce::LookAndFeel::setDefaultLookAndFeel (BrevionLookAndFeel::getInstance());
    mController = MainTraitement::getInstance();
    // Without a controller the page still opens, at the general GUI scale. The look and feel is a
    // shared instance, so the chosen factor is copied into it as well.
    mScaleFactor = mController != nullptr ? mController->guiSize() : currentGuiScale();
    BrevionLookAndFeel::getInstance()->mScaleFactor = mScaleFactor;
    createChildren();
    // Over the room and its header strip, behind the covers, which hide it
    // while the simulation is off.
    mCabinetColumn = std::make_unique<lumo::cabinet::CabinetColumn> (mController);
    // The three callbacks are set before the column's first refresh below, so whatever it reports
    // then already reaches the positioner, the covers and the switch.
    mCabinetColumn->onCabinetInfo = [this] (const CabinetInfo& info) { mMicPositioner->setCabinetInfo (info); };
    mCabinetColumn->onMicrophoneType = [this] (int type) { mMicPositioner->setMicrophoneType (type); };
    mCabinetColumn->onUserImpulseShown = [this] (bool impulse)
    {
        // The miking controls stay covered for an impulse even while the simulation is on.
        // Otherwise the mirror decides, where 0 means off.
        if (mMikingCover != nullptr)
            mMikingCover->setVisible (impulse || MainTraitement::getParameterMirror (SimulationOn, 0).value == 0);
        // An impulse has no back view.
        if (mFrontBackSwitch != nullptr)
            mFrontBackSwitch->setEnabled (! impulse);
        // Nor a microphone to place: the bare room instead.
        mMicPositioner->setVisible (! impulse);
        if (mRoomImage != nullptr)
            mRoomImage->setVisible (impulse);
    };
    mRoomImage = std::make_unique<juce::ImageComponent> ("Room Image");
    mRoomImage->setImage (lumoPicture ("room_fume4_png"));
    // Inserting at the header's own index puts the room picture directly behind the header, which
    // moves up by one. If the header was at 20, the picture takes 20, the header becomes 21 and
    // the column below goes in at 22. The picture is added hidden and appears only for an impulse.
    addChildComponent (*mRoomImage, getIndexOfChildComponent (mHeader.get()));
    mCabinetColumn->refresh();
    addAndMakeVisible (*mCabinetColumn, getIndexOfChildComponent (mHeader.get()) + 1);
    // The column's details panel covers the room, its box included.
    mReverbRoomComboBox->toBehind (mCabinetColumn.get());
    // The column did not exist yet when createChildren placed the other controls, so it gets its
    // bounds separately.
    placeCabinetColumn();
    setWantsKeyboardFocus (true);
    addKeyListener (this);
    // The object registered with is remembered, so that the destructor can ask whether that same
    // one is still alive before removing the listeners.
    mListeningTo = &onlineThreads();
    mListeningTo->internetInfos.addListener (this);
    mListeningTo->filter.addListener (this);
    // The login may have succeeded before this page began to listen, so the present state is
    // checked once by hand after registering.
    if (onlineThreads().internetInfos.mSuccess)
        showLoginAnswer();
    // Filtering is started only from state 0, so opening the page in another state does not start
    // it again.
    if (onlineThreads().filter.mState == 0)
        onlineThreads().filter.startFiltering (0);
    startTimer (50);
}

// The cabinet column is used without a check: the constructor always creates it, so this may be
// called at any time after construction.
void LumoComponent::setNavigator (Navigator& navigator)
{
    NavigatedPage::setNavigator (navigator);
    mCabinetColumn->setNavigator (navigator);
}

// Everything that could call back into the page is detached here, before the members are
// destroyed. The timer goes first, so no tick meets a half dismantled page.
LumoComponent::~LumoComponent()
{
    stopTimer();
    // Both threads wait in remove for a callback to this page in progress.
    // The threads go with their owner, and their lists with them.
    if (auto* threads = liveOnlineThreads (mListeningTo))
    {
        threads->internetInfos.removeListener (this);
        threads->filter.removeListener (this);
    }
    removeKeyListener (this);
    if (mPresetMenu != nullptr)
        mPresetMenu->deleteFileLists();
    if (mMicPositioner != nullptr)
        mMicPositioner->removeListener (this);
    // Released by hand so that the panel goes while the page and its other controls are still
    // whole, not at its turn in the order of member destruction.
    mSavePresetPanel.reset();
}

// Creates a knob, owned by the given member, and files a plain pointer to it under its parameter
// number. The number indexes the table unchecked, so it must be a valid one. Range, value and
// listener are left to the loop in createChildren.
BrevionSlider* LumoComponent::addKnob (std::unique_ptr<BrevionSlider>& member, const char* name, int parameter)
{
    member = std::make_unique<BrevionSlider> (name, parameter);
    auto* k = member.get();
    addAndMakeVisible (*k);
    mParameterControls[(size_t) parameter] = k;
    return k;
}

// Creates a toggling switch, owned by the given member. A parameter of -1 keeps it out of the
// table, so the loop in createChildren passes it by and the caller must add pictures and listener
// itself. Callers that want a plain push button turn the toggling off afterwards.
BrevionDrawableButton* LumoComponent::addSwitch (std::unique_ptr<BrevionDrawableButton>& member, const char* name,
                                                 int parameter)
{
    member = std::make_unique<BrevionDrawableButton> (name);
    addAndMakeVisible (*member);
    member->setButtonText ({});
    member->setClickingTogglesState (true);
    member->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    if (parameter >= 0)
        mParameterControls[(size_t) parameter] = member.get();
    return member.get();
}

// Covers start hidden; applyVisibility decides later which ones show. A cover dims only what was
// added before it, so the place of this call in createChildren is part of its effect.
std::unique_ptr<BrevionHideComponent> LumoComponent::makeCover (const char* name)
{
    auto cover = std::make_unique<BrevionHideComponent> (BrevionHideComponent::dimmingColour(),
                                                         BrevionHideComponent::dimmingOpacity);
    cover->setName (name);
    addChildComponent (*cover);
    return cover;
}

// Chooses the pictures by the NumParam property, which must therefore be set before the call.
// Numbers without a case of their own get the common on/off pictures.
void LumoComponent::setParameterButtonImages (BrevionDrawableButton& button)
{
    const auto& props = button.getProperties();
    // The mute button is dressed while it has no number yet, and only this branch gives it its own
    // pictures. Once the loop has numbered it, a further call would land in the default case and
    // replace them.
    if (! props.contains ("NumParam"))
    {
        if (&button == mMuteButton.get())
            button.setOnOffImages (lumoPicture ("mute_off_png"), lumoPicture ("mute_on_png"),
                                   lumoPicture ("mute_off_pressed_png"), lumoPicture ("mute_on_pressed_png"));
        return;
    }
    switch ((int) props["NumParam"])
    {
    case PowerAmpCharacter:
        button.setTwoImages (lumoPicture ("switch_v_down3_png"), lumoPicture ("switch_v_up3_png"));
        break;
    // The two horizontal pictures are passed in the reverse order of SimuMode and EqMode, so the
    // same toggle state shows this switch thrown the other way.
    case FrontBack:
        button.setTwoImages (lumoPicture ("switch_h_right3_png"), lumoPicture ("switch_h_left3_png"));
        break;
    case SimuMode:
    case EqMode: button.setTwoImages (lumoPicture ("switch_h_left3_png"), lumoPicture ("switch_h_right3_png")); break;
    default:
        button.setOnOffImages (lumoPicture ("on_off_png"), lumoPicture ("on_on_png"), lumoPicture ("on_off_pushed_png"),
                               lumoPicture ("on_pushed_png"));
        break;
    }
}

// The order of creation is also the stacking order, so moving a block can put a control under a
// cover. After the children come the parameter loop, then visibility, size, placement and the
// preset list, each relying on the steps before it.
void LumoComponent::createChildren()
{
    setBufferedToImage (true);
    mLoggedOutImage = lumoPicture ("online1_png");
    mLoggedInImage = lumoPicture ("online2_png");
    const auto labelFont = BrevionAssets::font (BrevionAssets::Face::sans, 15.0f);

    mPresetComboBox = std::make_unique<SubMenuComboBox> ("Preset Combo Box");
    addAndMakeVisible (*mPresetComboBox);
    mPresetComboBox->setEditableText (false);
    leaveKeysWithPage (*mPresetComboBox);
    mPresetComboBox->setJustificationType (juce::Justification::centredLeft);
    mPresetComboBox->setTextWhenNoChoicesAvailable ("(no choices)");
    mPresetComboBox->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    mParameterControls[SetupPreset] = mPresetComboBox.get();
    // The parameter loop below stops before the setup numbers: the box listens here.
    mPresetComboBox->addListener (this);

    addSwitch (mConvertButton, "Convert", -1)->setClickingTogglesState (false);
    const auto convertUp = lumoPicture ("arcade_2_off_up_png");
    mConvertButton->setImagesNormalOverDown (convertUp, eightyPercent (convertUp),
                                             lumoPicture ("arcade_2_off_down_png"));
    mConvertButton->setTooltip ("Convert to arcade preset");
    mConvertButton->addListener (this);

    addSwitch (mSaveButton, "Save Button", -1)->setClickingTogglesState (false);
    const auto saveUp = lumoPicture ("save_simu_up_png");
    mSaveButton->setImagesNormalOverDown (saveUp, eightyPercent (saveUp), lumoPicture ("save_simu_down_png"));
    mSaveButton->setTooltip ("Save current preset");
    mSaveButton->addListener (this);

    mAccountImage = std::make_unique<juce::ImageComponent> ("Online Component");
    addAndMakeVisible (*mAccountImage);
    mAccountImage->setImage (gUserLoggedIn ? mLoggedInImage : mLoggedOutImage);

    // Meters 0 and 1 are the input pair; 2 and 3, made further down, are the output pair.
    for (int m = 0; m < 2; ++m)
    {
        auto& meter = mMeters[(size_t) m];
        meter = std::make_unique<BrevionVUMeter> (0, 10);
        meter->setName (m == 0 ? "Input Meter Left" : "Input Meter Right");
        addAndMakeVisible (*meter);
        meter->setLedLayout (20, 0);
        for (int i = 0; i < 10; ++i)
            meter->addLed (i, ledImage (i));
    }

    addKnob (mPowerAmpVolumeSlider, "power amp volume", PowerAmpVolume);
    addKnob (mPowerAmpPresenceSlider, "Power Amp Presence", PowerAmpPresence);
    addKnob (mPowerAmpDepthSlider, "Power Amp Depth", PowerAmpDepth);
    addSwitch (mPentodeSwitch, "Power Amp Pentode Switch", PowerAmpCharacter);

    mPowerAmpModelComboBox = std::make_unique<BrevionComboBox> ("Power Amp Models", false, nullptr, false);
    addAndMakeVisible (*mPowerAmpModelComboBox);
    mPowerAmpModelComboBox->setEditableText (false);
    leaveKeysWithPage (*mPowerAmpModelComboBox);
    mPowerAmpModelComboBox->setJustificationType (juce::Justification::centredLeft);
    mPowerAmpModelComboBox->setTextWhenNoChoicesAvailable ("(no choices)");
    // Item IDs are the model index plus one, because JUCE keeps ID 0 for "nothing selected". Model
    // 0 is item 1, and the picture lookup below subtracts the one again.
    for (int i = 0; i < kNumPowerAmpModels; ++i)
        mPowerAmpModelComboBox->addItem (gPowerAmpModels[i].name, i + 1);
    mParameterControls[AmpModel] = mPowerAmpModelComboBox.get();
    bool unused = false;
    const int modelId = indexItemIdFor (readParameter (AmpModel, unused, false));
    mPowerAmpModelComboBox->setSelectedId (modelId, juce::dontSendNotification);

    mPowerAmpImage = std::make_unique<juce::ImageComponent> ("pwAmpMenuComponent");
    addAndMakeVisible (*mPowerAmpImage);
    if (modelId > 0)
        mPowerAmpImage->setImage (powerAmpPicture (modelId - 1));
    // The page receives the picture's mouse events itself; false leaves out events from children
    // of the picture.
    mPowerAmpImage->addMouseListener (this, false);

    // Index 0 steps back and index 1 steps forward, which buttonClicked relies on. Both states get
    // the same picture because an arrow has no on state to show.
    for (int a = 0; a < 2; ++a)
    {
        auto* arrow = addSwitch (mArrowButtons[(size_t) a], "Arrows", -1);
        arrow->setClickingTogglesState (false);
        const auto picture = lumoPicture (a == 0 ? "button_left_png" : "button_right_png");
        arrow->setTwoImages (picture, picture);
        arrow->addListener (this);
    }

    // The covers come after the knobs they dim but before the on/off switch, which so stays on top
    // and can still be clicked to turn the section on again. The miking, reverb and EQ sections
    // follow the same order.
    mPowerAmpCover = makeCover ("Power Amp Cover");
    mPresenceCover = makeCover ("Presence Cover");
    addSwitch (mPowerAmpOnOffButton, "Power Amp OnOff", PowerAmpOn);

    mMicPositioner = std::make_unique<MicPositioner>();
    mMicPositioner->setName ("Mic Positioner");
    addAndMakeVisible (*mMicPositioner);
    mMicPositioner->addListener (this);

    addKnob (mDistanceSlider, "Distance Slider", Distance);
    addKnob (mCenterSlider, "Center Slider", Center);
    addSwitch (mFrontBackSwitch, "FrontBack Switch", FrontBack);

    mHeader = std::make_unique<HeaderComponent> ("Header Component");
    addAndMakeVisible (*mHeader);

    mMikingCover = makeCover ("Miking Cover");
    mCabinetCover = makeCover ("Cabinet Cover");
    addSwitch (mMikingOnOffButton, "Miking OnOff", SimulationOn);

    addKnob (mReverbDryWetSlider, "Reverb Dry Wet Slider", ReverbDryWet);
    mReverbRoomComboBox = std::make_unique<BrevionComboBox> ("Reverb type ComboBox", false, nullptr, false);
    addChildComponent (*mReverbRoomComboBox);
    mReverbRoomComboBox->setEditableText (false);
    leaveKeysWithPage (*mReverbRoomComboBox);
    mReverbRoomComboBox->setJustificationType (juce::Justification::centredLeft);
    mReverbRoomComboBox->setTextWhenNothingSelected ({});
    mReverbRoomComboBox->setTextWhenNoChoicesAvailable ({});
    mReverbRoomComboBox->setColour (juce::ComboBox::backgroundColourId, juce::Colours::transparentWhite);
    for (auto id : { juce::ComboBox::textColourId, juce::ComboBox::outlineColourId, juce::ComboBox::arrowColourId })
        mReverbRoomComboBox->setColour (id, juce::Colours::white);
    mReverbRoomComboBox->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    for (int i = 0; i < kNumReverbRooms; ++i)
        mReverbRoomComboBox->addItem (gReverbRoomNames[i], i + 1);
    mParameterControls[ReverbRoom] = mReverbRoomComboBox.get();
    const int roomId = indexItemIdFor (readParameter (ReverbRoom, unused, false));
    mReverbRoomComboBox->setSelectedId (roomId, juce::dontSendNotification);
    if (roomId > 0)
        mMicPositioner->setRoomImage (roomPicture (roomId - 1));
    mReverbCover = makeCover ("Reverb Cover");
    addSwitch (mReverbOnOffButton, "Reverb OnOff", ReverbOn);

    mWaitLabel = std::make_unique<juce::Label> ("Wait label", juce::String());
    addChildComponent (*mWaitLabel);
    // JUCE does not take ownership of a component effect, so mLabelGlow must outlive both labels
    // that use it.
    mWaitLabel->setComponentEffect (&mLabelGlow);
    mWaitLabel->setJustificationType (juce::Justification::centred);
    mWaitLabel->setColour (juce::Label::textColourId, juce::Colour (0xfff5f5f5));
    mLabelGlow.setShadowProperties (juce::DropShadow (juce::Colours::black, 3, {}));

    // The five gains must have consecutive parameter numbers, since the number is EqGain1 plus the
    // index. The temporary name lives until the end of the statement, long enough for the whole
    // call.
    for (int i = 0; i < 5; ++i)
        addKnob (mEqGainSliders[(size_t) i], ("EQ Gain " + juce::String (i + 1)).toRawUTF8(), EqGain1 + i);
    addSwitch (mEqModeSwitch, "Guitar Bass EQ Switch", EqMode);
    mEqCover = makeCover ("EQ Cover");
    addSwitch (mEqOnOffButton, "EQ OnOff", EqOn);

    for (int m = 2; m < 4; ++m)
    {
        auto& meter = mMeters[(size_t) m];
        meter = std::make_unique<BrevionVUMeter> (0, 10);
        meter->setName (m == 2 ? "Output Meter Left" : "Output Meter Right");
        addAndMakeVisible (*meter);
        meter->setLedLayout (20, 0);
        for (int i = 0; i < 10; ++i)
            meter->addLed (i, ledImage (i));
    }
    addKnob (mOutputVolumeSlider, "output volume", OutputVolume);
    addSwitch (mMuteButton, "Mute", -1);
    mMuteButton->addListener (this);
    setParameterButtonImages (*mMuteButton);
    mParameterControls[SetupMute] = mMuteButton.get();

    addSwitch (mVendoryButton, "Vendory Button", -1);
    // The button starts in the controller's state, or off without a controller, and the request is
    // then set to match it.
    mVendoryButton->setToggleState (mController != nullptr && mController->vendoryActive(), juce::dontSendNotification);
    if (mController != nullptr)
        mController->setVendoryRequested (mVendoryButton->getToggleState());
    // Off and on share their pictures, so the button's toggle state cannot be seen on it.
    mVendoryButton->setOnOffImages (lumoPicture ("vendory_off_png"), lumoPicture ("vendory_off_png"),
                                    lumoPicture ("vendory_off_pushed_png"), lumoPicture ("vendory_off_pushed_png"));
    mVendoryButton->setTooltip ("Open 'La Vendory' store");
    mVendoryButton->addListener (this);

    addKnob (mSetupLevelSlider, "setup output volume", SetupLevel);

    mSilenceLabel = std::make_unique<juce::Label> ("Silence Label", "Silence...");
    addChildComponent (*mSilenceLabel);
    mSilenceLabel->setFont (labelFont);
    mSilenceLabel->setComponentEffect (&mLabelGlow);
    mSilenceLabel->setColour (juce::Label::textColourId, juce::Colours::white);
    mSilenceLabel->setJustificationType (juce::Justification::centredTop);
    // The label lets clicks through, so the controls under it stay usable while it is shown.
    mSilenceLabel->setInterceptsMouseClicks (false, false);

    // The parameter loop: range, value and looks of every control by its number.
    for (int n = 0; n < numParameterControls; ++n)
    {
        auto* control = mParameterControls[(size_t) n];
        if (control == nullptr)
            continue;
        // Every control in the table gets its number, even those skipped by the next test, because
        // the listeners find the parameter of a control through this property.
        control->getProperties().set ("NumParam", n);
        if (n > SetupMute)
            continue;
        const int shown = readParameter (n, unused, false);
        if (auto* s = dynamic_cast<BrevionSlider*> (control))
        {
            const auto& row = gLumoParameterTable[n];
            s->setRange (row.minimum, row.maximum, row.step);
            s->setDefaultValue (row.defaultValue);
            // A stored value counts from the row's minimum. For a row from -12 to 12, a stored 15
            // shows as 3; a negative result means there is no value, so a default of 0 becomes 12
            // and then 0 again. The value is set before the listener is added and without
            // notification, so filling the page sends nothing.
            s->setValue ((shown < 0 ? row.defaultValue - row.minimum : shown) + s->getMinimum(),
                         juce::dontSendNotification);
            s->setTextValueSuffix (row.unit == "%" ? " %" : " " + row.unit);
            const bool wide = n == OutputVolume || n == SetupLevel;
            s->setTextBoxStyle (juce::Slider::TextBoxBelow, false, wide ? 36 : 28, 10);
            s->setSliderStyle (juce::Slider::RotaryVerticalDrag);
            s->setColour (juce::Slider::thumbColourId, juce::Colours::white);
            s->setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0x7fffffff));
            s->setColour (juce::Slider::textBoxTextColourId, juce::Colours::white);
            s->setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0x66000000));
            s->setColour (juce::Slider::textBoxHighlightColourId, juce::Colours::black);
            s->setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::black);
            s->addListener (this);
        }
        else if (auto* b = dynamic_cast<BrevionDrawableButton*> (control))
        {
            // A negative reading, meaning no value, leaves the switch off just as 0 does.
            b->setToggleState (shown > 0, juce::dontSendNotification);
            // The mute button already has its pictures and its listener from above, and the
            // default pictures must not replace them.
            if (n != SetupMute)
            {
                setParameterButtonImages (*b);
                b->addListener (this);
            }
        }
        else if (auto* box = dynamic_cast<juce::ComboBox*> (control))
        {
            // Only the listener is added: the boxes took their items and selection when they were
            // created.
            box->addListener (this);
        }
    }
    mMuteShown = mMuteButton->getToggleState();
    // This reads the toggle states and knob values the loop has just set, so it cannot move above
    // it.
    applyVisibility();

    mBackgroundImage = lumoPicture ("simulation_mode_final_v2_png");
    // The background picture fixes the page's size at scale 1. A width of 1001 at a factor of 0.75
    // gives 750.75, rounded to 751.
    setSize (juce::roundToInt (mBackgroundImage.getWidth() * mScaleFactor),
             juce::roundToInt (mBackgroundImage.getHeight() * mScaleFactor));
    placeAll();
    refreshPresetComboBox();
}

// Models 0 to 3 have the presence knob hidden and covered; from model 4 on it is shown and usable.
void LumoComponent::applyPresenceRule (int model)
{
    // With the power amp off, its own cover is up, so the presence cover is put away and the knob
    // is left as it was.
    if (! mPowerAmpOnOffButton->getToggleState())
    {
        mPresenceCover->setVisible (false);
        return;
    }
    // A negative model is no known model, so the last state stays.
    if (model < 0)
        return;
    mPresenceCover->setVisible (model < 4);
    mPowerAmpPresenceSlider->setVisible (model > 3);
}

// Brings covers, room and positioner in line with the present values. The click handlers repeat
// parts of these rules for single switches, so a changed rule has to be changed there too.
void LumoComponent::applyVisibility()
{
    const bool reverbOn = mReverbOnOffButton->getToggleState();
    mMicPositioner->setRoomVisible (reverbOn);
    mReverbCover->setVisible (! reverbOn);
    mReverbRoomComboBox->setVisible (reverbOn);
    // Adding 0.5 before the cut to int rounds to the nearest whole number for values from zero up:
    // 3.6 becomes 4 and 3.4 becomes 3.
    mMicPositioner->setDistance ((int) (mDistanceSlider->getValue() + 0.5));
    mMicPositioner->setCenter ((int) (mCenterSlider->getValue() + 0.5));
    // The positioner's value is the inverse of the switch: on is 0, off is 1.
    mMicPositioner->setFrontBack (mFrontBackSwitch->getToggleState() ? 0 : 1);
    mEqCover->setVisible (! mEqOnOffButton->getToggleState());
    mPowerAmpCover->setVisible (! mPowerAmpOnOffButton->getToggleState());
    const bool simulationOn = MainTraitement::getParameterMirror (SimulationOn, 0).value != 0;
    // A missing controller counts as no maker cabinet, which keeps the miking section covered. It
    // is open only with a maker cabinet and the simulation on.
    const bool makerCabinet = mController != nullptr && mController->currentCabinet().isMakerCabinet;
    mMikingCover->setVisible (! makerCabinet || ! simulationOn);
    mCabinetCover->setVisible (! simulationOn);
    applyPresenceRule (MainTraitement::getParameterMirror (AmpModel, 0).value);
}

// Returns null for a number outside the table, negative ones included, and also for a valid number
// that no control was filed under. Callers must check the result.
juce::Component* LumoComponent::getParameterControl (int parameter) const
{
    return juce::isPositiveAndBelow (parameter, numParameterControls) ? mParameterControls[(size_t) parameter]
                                                                      : nullptr;
}

// Searches direct children only and returns the first with exactly this name, or null. The names
// given in createChildren are thus lookup keys, and renaming a child changes what is found here.
juce::Component* LumoComponent::getChild (const char* name) const
{
    for (auto* c : getChildren())
        if (c->getName() == name)
            return c;
    return nullptr;
}

// The header is only a picture, so it lets mouse clicks through to what lies beneath.
LumoComponent::HeaderComponent::HeaderComponent (const juce::String& name)
    : juce::Component (name), mImage (lumoPicture ("bandeau_screen_png"))
{
    setInterceptsMouseClicks (false, false);
}

void LumoComponent::HeaderComponent::paint (juce::Graphics& g)
{
    // The whole picture is stretched to the component's bounds, whatever their proportions.
    g.drawImage (mImage, 0, 0, getWidth(), getHeight(), 0, 0, mImage.getWidth(), mImage.getHeight());
}

// Before the cabinet column exists, a default DeviceWrite stands for the answer.
DeviceWrite LumoComponent::runningWrite() const
{
    return mCabinetColumn != nullptr ? mCabinetColumn->runningWrite() : DeviceWrite {};
}
