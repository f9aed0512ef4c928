/*
 * Builds the child controls of the editor page and brings them to the state the controller holds.
 * Three small recipes create a knob, a multi-state switch or a button. The two build halves use
 * them in a fixed order, reading start values through shown() for the shown channel and through
 * getParameter() with selector 1 or 2 for a fixed one. Each half needs the controller to be set
 * already, and the second ends in closingSetUp(), which reads controls from both halves to decide
 * what is visible, covered or selected. Values are set without notification, so building the page
 * does not look like a user's change to its own listeners.
 */
#include "editors/rx310/RXComponent.h"

#include "base/BrevionTables.h"
#include "controller/MainTraitement.h"
#include "editors/rx310/RXEditorFacts.h"
#include "editors/rx310/RXPictureTables.h"
#include "editors/rx310/RXSlotAccess.h"
#include "online/OnlineThreads.h"
#include "ui/lookandfeel/BrevionLookAndFeel.h"
#include "ui/lookandfeel/EmbeddedAssets.h"

// Defined elsewhere; gives the picture of LED k for the input and output meters. The compressor
// meter does not use it and shows one picture for all its LEDs.
juce::Image getVuLedImage (int k);

using namespace rxparam;

namespace
{
// Derives the name of the pressed picture from the normal one: "eq_on_png" becomes
// "eq_on_pushed_png". A name without "_png" comes back unchanged.
juce::String pushed (const juce::String& name)
{
    return name.replace ("_png", "_pushed_png");
}
} // namespace

// Creates a knob whose range, default and unit come from the parameter table, registers it under
// its layout key and returns a pointer the member keeps owning. The value and the listener are
// left to the caller, which sets the value first. Parameters count from zero while the knob counts
// from its minimum, so callers add getMinimum(): with a minimum of -10, a parameter of 3 would put
// the knob at -7.
BrevionSlider* RXComponent::addKnob (std::unique_ptr<BrevionSlider>& member, const char* name, int number,
                                     bool numParam)
{
    member = std::make_unique<BrevionSlider> (name, number);
    auto* k = member.get();
    addAndMakeVisible (*k);
    // The mixer knobs pass false and stay without this tag, because they belong to a fixed channel
    // and not to the one shown.
    if (numParam)
        k->getProperties().set ("NumParam", number);
    // The limit keeps the index inside the channel parameters: a number beyond the end takes the
    // last row instead of reading past the table.
    const auto& row = gRXParameterTable[juce::jlimit (0, kChannelParameters - 1, number)];
    // Rows 9 and 10 hold parameters 10 and 9; every knob here is a row of its own number.
    k->setRange (row.minimum, row.maximum, row.step);
    k->setDefaultValue (row.defaultValue);
    k->setTextValueSuffix (row.unit);
    k->setSliderStyle (juce::Slider::RotaryVerticalDrag);
    // The wider box goes by parameter number, not by name, so the two mixer volumes, which also
    // carry OutputVol, get 36 as well.
    k->setTextBoxStyle (juce::Slider::TextBoxBelow, false, number == InputVol || number == OutputVol ? 36 : 28, 10);
    k->setColour (juce::Slider::thumbColourId, juce::Colour (0xFFFFFFFF));
    k->setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0x7FFFFFFF));
    k->setColour (juce::Slider::textBoxTextColourId, juce::Colours::white);
    k->setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0x66000000));
    k->setColour (juce::Slider::textBoxHighlightColourId, juce::Colour (0xFF000000));
    k->setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xFF000000));
    // The name doubles as the layout key. place() compares it with the rows and does nothing when
    // none matches, so a renamed knob silently loses its row unless the layout changes with it.
    place (name, k);
    return k;
}

// Creates a switch with one picture per state, sets its start state, then adds the page as
// listener and registers it under its layout key. numStates is how many states can be shown;
// allowed is the subset handed to the button as its permitted states, which is how channel A and
// channel B get different choices from the same pictures.
BrevionImagesButton* RXComponent::addSwitch (std::unique_ptr<BrevionImagesButton>& member, const char* name,
                                             int numStates, const juce::Array<int>& allowed,
                                             const std::vector<const char*>& pictures, float state)
{
    member = std::make_unique<BrevionImagesButton> (name);
    auto* b = member.get();
    addAndMakeVisible (*b);
    b->setNumStates (numStates);
    b->setAllowedStates (allowed);
    // Stops at the shorter of the two counts, so a picture list that is too short leaves the last
    // states without a picture instead of reading past its end.
    for (int s = 0; s < numStates && s < (int) pictures.size(); ++s)
    {
        const juce::String n (pictures[(size_t) s]);
        const auto normal = rxPicture (n.toRawUTF8());
        const auto down = rxPicture (pushed (n).toRawUTF8());
        // Not every state needs a pressed picture: where none is found the normal one stays while
        // the button is held.
        b->setImagesForState (s, normal, normal, down.isValid() ? down : normal);
    }
    // A state outside the button's states (-1 after a reset) shows state 0.
    const int st = (int) state;
    // Checked against the number of states, not against the allowed list. A six-state switch
    // therefore accepts a value of 4 here even when only 0 and 1 are allowed, while a three-state
    // switch given 3 falls back to 0.
    b->setValue (juce::isPositiveAndBelow (st, numStates) ? st : 0, juce::dontSendNotification);
    b->addListener (this);
    place (name, b);
    return b;
}

// Unlike the knob and switch recipes this one neither sets pictures nor calls place(): the caller
// does both, since some buttons share a name and need a different layout key. The page listens
// from here on, so callers must set the start state with dontSendNotification or buttonClicked()
// would run during construction.
BrevionDrawableButton* RXComponent::addButton (std::unique_ptr<BrevionDrawableButton>& member, const char* name)
{
    member = std::make_unique<BrevionDrawableButton> (name);
    addAndMakeVisible (*member);
    member->setButtonText ({});
    member->addListener (this);
    return member.get();
}

// Creates the controls from the input to the low cut. The order of creation is also the stacking
// order, as JUCE puts a later child in front: the amplifier and low-cut covers come after the
// knobs they dim and before their on/off switch, which so stays above the cover where they
// overlap. The constructor must have loaded the fonts' scale factor and the microphone names
// before this runs.
void RXComponent::buildFirstHalf()
{
    setBufferedToImage (true);
    const auto boldFont = BrevionAssets::font (BrevionAssets::Face::sansBold, 36.0f);
    // Settled before any control is made, because the allowed states of the switches and the
    // microphone table used below depend on which channel is shown.
    mChannelB = shownChannelOf (mController->deviceEditChannel()) == 1;
    mCabinetListKind = 0;
    mOfflineImage = rxPicture ("online1_png");
    mOnlineImage = rxPicture ("online2_png");
    const bool zendra = mController->deviceType() == DeviceTypeZendra;

    // Input and presets.
    auto* input = addKnob (mInputVolume, "input volume", InputVol, true);
    // The table's range is replaced before the value is set, since the value is placed relative to
    // the minimum and limited to the range. With a minimum of 0, a parameter of 12 puts this knob
    // at 12.
    if (zendra)
        input->setRange (0.0, 20.0, 1.0), input->setDefaultValue (0.0);
    input->setValue (shown (InputVol) + input->getMinimum(), juce::dontSendNotification);
    input->addListener (this);

    mPresetComboBox = std::make_unique<BrevionComboBox> ("Preset Combo Box", true, &mPresetPopupParam, false);
    addAndMakeVisible (*mPresetComboBox);
    mPresetComboBox->getProperties().set ("MenuPreset", 1);
    mPresetComboBox->setEditableText (false);
    leaveKeysWithPage (*mPresetComboBox);
    mPresetComboBox->setJustificationType (juce::Justification::centredLeft);
    mPresetComboBox->setTextWhenNoChoicesAvailable ("(no choices)");
    mPresetComboBox->addListener (this);
    place ("Preset Combo Box", mPresetComboBox.get());

    addButton (mCompareButton, "Compare");
    mCompareButton->getProperties().set ("Compare", 1);
    mCompareButton->setClickingTogglesState (true);
    mCompareButton->setToggleState (false, juce::dontSendNotification);
    setControlImages (mCompareButton.get());
    place ("Compare", mCompareButton.get());

    addButton (mPresetTargetButton, "Preset Target Button");
    mPresetTargetButton->setClickingTogglesState (true);
    // The device's data were reset before the page was built (its link came
    // back): the page starts on its presets, and no later tick undoes a
    // choice of the computer's files made since.
    if (mController->takeDeviceStateReset())
        mController->setDevicePresetSelected (true);
    // Read only after a pending reset has been taken above, so the button shows the choice that
    // results from it.
    mPresetTargetButton->setToggleState (mController->devicePresetSelected(), juce::dontSendNotification);
    setControlImages (mPresetTargetButton.get());
    place ("Preset Target Button", mPresetTargetButton.get());

    addButton (mSaveButton, "Save Button");
    mSaveButton->setToggleState (false, juce::dontSendNotification);
    setControlImages (mSaveButton.get());
    place ("Save Button", mSaveButton.get());
    // Comes last in this group: the box exists by now, and whether the device's presets are
    // selected is settled.
    updatePresetList (juce::dontSendNotification);

    mOnlineComponent = std::make_unique<juce::ImageComponent> ("Online Component");
    addAndMakeVisible (*mOnlineComponent);
    showLoginState();
    place ("Online Component", mOnlineComponent.get());

    // Input meters.
    for (int m = 0; m < 2; ++m)
    {
        // Slots 0 and 1 are the input meters, 2 and 3 the output meters and 4 the compressor; the
        // last three are made in the second half.
        mMeters[(size_t) m] = std::make_unique<BrevionVUMeter> (0, 10);
        addAndMakeVisible (*mMeters[(size_t) m]);
    }
    for (int m = 0; m < 2; ++m)
        mMeters[(size_t) m]->setLedLayout (20, 0);
    // k is both the position of the LED and the number of its picture, and its range must match
    // the 10 given to the meter's constructor.
    for (int k = 0; k < 10; ++k)
        for (int m = 0; m < 2; ++m)
            mMeters[(size_t) m]->addLed (k, getVuLedImage (k));
    place ("input meter 1", mMeters[0].get());
    place ("input meter 2", mMeters[1].get());

    // Amplifier.
    for (auto [member, name, number] : { std::tuple { &mPowerAmpVolume, "power amp volume", (int) PwAmpVolume },
                                         std::tuple { &mPowerAmpPresence, "Power Amp Presence", (int) PwAmpPresence },
                                         std::tuple { &mPowerAmpDepth, "Power Amp Depth", (int) PwAmpDepth } })
    {
        auto* k = addKnob (*member, name, number, true);
        k->setValue (shown (number) + k->getMinimum(), juce::dontSendNotification);
        k->addListener (this);
    }
    addButton (mPentodeSwitch, "Power Amp Pentode Switch");
    mPentodeSwitch->getProperties().set ("NumParam", (int) PwAmpCharacter);
    mPentodeSwitch->setClickingTogglesState (true);
    // The start state comes from the parameter; without dontSendNotification it would come back
    // through buttonClicked() as if the user had switched it.
    mPentodeSwitch->setToggleState (shown (PwAmpCharacter) > 0.0f, juce::dontSendNotification);
    setControlImages (mPentodeSwitch.get());
    place ("Power Amp Pentode Switch", mPentodeSwitch.get());

    mPowerAmpModels = std::make_unique<BrevionComboBox> ("Power Amp Models", false, nullptr, false);
    addAndMakeVisible (*mPowerAmpModels);
    mPowerAmpModels->setEditableText (false);
    leaveKeysWithPage (*mPowerAmpModels);
    mPowerAmpModels->setJustificationType (juce::Justification::centredLeft);
    mPowerAmpModels->setTextWhenNoChoicesAvailable ("(no choices)");
    // Item ids start at 1 because JUCE combo boxes keep id 0 for "nothing selected".
    for (int i = 0; i < kNumPowerAmpModels; ++i)
        mPowerAmpModels->addItem (gPowerAmpModels[i].name, i + 1);
    // Turns the model number into an item id and limits it to 8: model 3 gives id 4, while model 9
    // would give 10 and is held at 8.
    const int modelId = juce::jmin (8, (int) (shown (PwAmpModel) + 1.0f));
    mPowerAmpModels->setSelectedId (modelId, juce::dontSendNotification);
    mPowerAmpModels->addListener (this);
    place ("Power Amp Models", mPowerAmpModels.get());

    mPwAmpMenuComponent = std::make_unique<juce::ImageComponent> ("pwAmpMenuComponent");
    addAndMakeVisible (*mPwAmpMenuComponent);
    // Takes the item id counted from 1, not the model number.
    mPwAmpMenuComponent->setImage (ampModelPicture (modelId), juce::RectanglePlacement::stretchToFit);
    // Clicks on the picture also reach the page's mouseDown(). The false leaves out clicks on
    // children of the picture.
    mPwAmpMenuComponent->addMouseListener (this, false);
    place ("pwAmpMenuComponent", mPwAmpMenuComponent.get());

    // Covers are added hidden. They are made without regard to the current values; closingSetUp()
    // later shows those its rules call for.
    auto addCover = [this] (Cover which, const char* key)
    {
        mCovers[(size_t) which] = std::make_unique<BrevionHideComponent> (BrevionHideComponent::dimmingColour(),
                                                                          BrevionHideComponent::dimmingOpacity);
        addChildComponent (*mCovers[(size_t) which]);
        place (key, mCovers[(size_t) which].get());
    };
    addCover (AmpCover1, "amplifier cover 1");
    addCover (AmpCover2, "amplifier cover 2");

    // The index is the state: 0 off, 1 on, 2 the lnk picture. State 2 is in the allowed list of
    // channel B only, so channel A has the picture but does not offer the state.
    const std::vector<const char*> onOffPictures { "onofflnk_off_png", "onofflnk_on_png", "onofflnk_lnk_png" };
    addSwitch (mPowerAmpOnOff, "Power Amp OnOff", 3, mChannelB ? mOnOffStatesB : mOnOffStatesA, onOffPictures,
               shown (PwAmpOnOff));

    // Cabinet.
    const char* listNames[] = { "Guitar Select", "Bass Select", "User Select" };
    // The index is also the list kind used in mCabinetListKind: 0 guitar, 1 bass, 2 user. Changing
    // the order of the names would change what the buttons select.
    for (int i = 0; i < 3; ++i)
    {
        auto* b = addButton (mListButtons[(size_t) i], listNames[i]);
        b->getProperties().set ("CabType", i);
        b->setClickingTogglesState (true);
        b->setTriggeredOnMouseDown (true);
        // In a JUCE radio group, switching one button on switches the others off, and a click on
        // the one already on leaves it on, so a list stays chosen. None is on yet; closingSetUp()
        // sets the first choice.
        b->setRadioGroupId (2);
        setControlImages (b);
        place (listNames[i], b);
    }

    mPositioner = std::make_unique<MicPositioner>();
    addAndMakeVisible (*mPositioner);
    mPositioner->addListener (this);
    place ("microphone positioner", mPositioner.get());

    // Makes a hidden label in the large bold face and registers it under its name. The lambda
    // holds boldFont by reference and so must not outlive this function.
    auto addBoldLabel = [&] (std::unique_ptr<juce::Label>& member, const char* name, const char* text)
    {
        member = std::make_unique<juce::Label> (name, text);
        addChildComponent (*member);
        member->setFont (boldFont);
        place (name, member.get());
    };
    addBoldLabel (mQuickPreviewLabel, "QuickPreview", "QuickPreview");
    addBoldLabel (mLinkLabel, "Link", "Link");
    for (auto* l : { mQuickPreviewLabel.get(), mLinkLabel.get() })
    {
        l->setColour (juce::Label::textColourId, juce::Colour (0xFFFF0000));
        l->setJustificationType (juce::Justification::centredTop);
    }
    addBoldLabel (mUserNameLabel, "UserName", "");
    mUserNameLabel->setColour (juce::Label::textColourId, juce::Colours::white);
    mUserNameLabel->setJustificationType (juce::Justification::centred);
    // Long names are squeezed down to 85 percent of their width before JUCE cuts them short.
    mUserNameLabel->setMinimumHorizontalScale (0.85f);
    // Replaces the font the lambda has set: this label uses a smaller height and follows the scale
    // factor of the page.
    mUserNameLabel->setFont (boldFont.withHeight (32.0f * mScaleFactor));

    mCabMenuComponent = std::make_unique<juce::ImageComponent> ("cabMenuComponent");
    addAndMakeVisible (*mCabMenuComponent);
    mCabMenuComponent->addMouseListener (this, false);

    // Left empty here. closingSetUp() fills it once the cabinet source is known, because the
    // source decides both which list is shown and which entry is selected.
    mCabBox = std::make_unique<BrevionComboBox> ("Cab Box", false, &mUserImpulsePopupParam, false);
    addAndMakeVisible (*mCabBox);
    mCabBox->setEditableText (false);
    leaveKeysWithPage (*mCabBox);
    mCabBox->setJustificationType (juce::Justification::centredLeft);
    mCabBox->setTextWhenNoChoicesAvailable ("(no choices)");
    mCabBox->setRootFolder (mController->userImpulsesFolder());
    mCabBox->addListener (this);
    place ("Cab Box", mCabBox.get());
    mCabinetListKind = 0;

    mCabPreviewLabel = std::make_unique<juce::Label> ("Cab Preview Label", "No cab");
    addChildComponent (*mCabPreviewLabel);
    mCabPreviewLabel->setFont (BrevionAssets::font (BrevionAssets::Face::sans, 22.0f));
    mCabPreviewLabel->setColour (juce::Label::backgroundColourId, juce::Colours::white);
    // The colour is looked up and copied now, before closingSetUp() gives the page its own look
    // and feel, so it comes from the one in force at this moment and does not follow a later
    // change.
    mCabPreviewLabel->setColour (juce::Label::outlineColourId, findColour (juce::ComboBox::outlineColourId));
    mCabPreviewLabel->setColour (juce::Label::textColourId, juce::Colours::black);
    mCabPreviewLabel->setJustificationType (juce::Justification::centredLeft);
    mCabPreviewLabel->setMinimumHorizontalScale (0.9f);
    place ("Cab Preview Label", mCabPreviewLabel.get());

    // Microphone.
    mMicMenuComponent = std::make_unique<juce::ImageComponent> ("micMenuComponent");
    addAndMakeVisible (*mMicMenuComponent);
    mMicMenuComponent->addMouseListener (this, false);
    place ("micMenuComponent", mMicMenuComponent.get());

    // The page is not yet a listener of this box. That follows further down, after the list has
    // been filled, so filling it cannot run comboBoxChanged().
    mMicBox = std::make_unique<BrevionComboBox> ("Mic Box", false, nullptr, false);
    addAndMakeVisible (*mMicBox);
    mMicBox->setEditableText (false);
    leaveKeysWithPage (*mMicBox);
    mMicBox->setJustificationType (juce::Justification::centredLeft);
    mMicBox->setTextWhenNoChoicesAvailable ("(no choices)");
    place ("Mic Box", mMicBox.get());

    // The arrows work in pairs, even for left and odd for right: 0 and 1 belong to the amplifier,
    // 2 and 3 to the cabinet, 4 and 5 to the microphone, as the visibility rules in closingSetUp()
    // show. All six share the component name "Arrows", so the "Arrow" property and the numbered
    // layout key tell them apart.
    for (int a = 0; a < 6; ++a)
    {
        const auto key = "Arrows " + juce::String (a);
        auto* b = addButton (mArrows[(size_t) a], "Arrows");
        b->getProperties().set ("Arrow", a);
        const auto image = rxPicture (a % 2 == 0 ? "button_left_png" : "button_right_png");
        b->setImagesNormalOverDown (image, image, image);
        place (key.toRawUTF8(), b);
    }

    for (auto [member, name, number] : { std::tuple { &mDistanceSlider, "Distance Slider", (int) Distance },
                                         std::tuple { &mCenterSlider, "Center Slider", (int) Center } })
    {
        auto* k = addKnob (*member, name, number, true);
        k->setValue (shown (number) + k->getMinimum(), juce::dontSendNotification);
        k->addListener (this);
    }
    addButton (mFrontBackSwitch, "FrontBack Switch");
    mFrontBackSwitch->getProperties().set ("NumParam", (int) FrontBack);
    mFrontBackSwitch->setClickingTogglesState (true);
    mFrontBackSwitch->setToggleState (shown (FrontBack) > 0.0f, juce::dontSendNotification);
    setControlImages (mFrontBackSwitch.get());
    place ("FrontBack Switch", mFrontBackSwitch.get());
    for (auto [member, name, number] : { std::tuple { &mVariphiSlider, "Variphi Slider", (int) Variphi },
                                         std::tuple { &mOverloadSlider, "Overload Slider", (int) Overload },
                                         std::tuple { &mDryWetSlider, "DryWet Slider", (int) DryWet } })
    {
        auto* k = addKnob (*member, name, number, true);
        k->setDisplayTable (kPercentTable.data());
        k->setValue (shown (number) + k->getMinimum(), juce::dontSendNotification);
        k->addListener (this);
    }
    // The value is the cabinet source, not a plain on/off, so six states share three pictures: 0
    // is off, 3 is lnk, and 1, 2, 4 and 5 all look on. The allowed lists offer just 0 and 1, plus
    // 3 on channel B; the other states appear when the parameter holds them.
    addSwitch (mMikingOnOff, "Miking OnOff", 6, mChannelB ? mMikingStatesB : mMikingStatesA,
               { "onofflnk_off_png", "onofflnk_on_png", "onofflnk_on_png", "onofflnk_lnk_png", "onofflnk_on_png",
                 "onofflnk_on_png" },
               shown (SimuMode));
    addCover (MikingCover1, "miking cover 1");
    addCover (MikingCover2, "miking cover 2");
    addCover (MikingCover3, "miking cover 3");

    // Relies on the microphone names the constructor has already put into the controller's table,
    // and must run before an entry is selected below.
    updateMicrophoneList (false);
    mMicBox->addListener (this);
    // The same step from number to item id as for the amplifier model: microphone 2 is id 3, and
    // ids above 8 are held at 8.
    const int micId = juce::jmin (8, (int) (shown (Microphone) + 1.0f));
    mMicBox->setSelectedId (micId, juce::dontSendNotification);
    const int channel = mChannelB ? 1 : 0;
    mPositioner->setMicrophone (micId - 1, channel);
    // Guards the table lookup below. A parameter of -1 gives id 0 and index -1, which is no row,
    // so no picture is chosen.
    if (juce::isPositiveAndBelow (micId - 1, 8))
    {
        // A negative type counts as type 0. A type above 3 leaves the picture as it is.
        const int type = juce::jmax (0, mController->microphoneTables()[(size_t) channel][(size_t) (micId - 1)].type);
        if (type <= 3)
            showMicrophonePicture (type);
    }

    // Low cut.
    auto* lowCut = addKnob (mLowCutFreq, "LowCut Freq", LowCutFreq, true);
    lowCut->setDisplayTable (kTenTo500Table.data());
    lowCut->setValue (shown (LowCutFreq) + lowCut->getMinimum(), juce::dontSendNotification);
    lowCut->addListener (this);
    addCover (LowCutCover, "low-cut cover");
    addSwitch (mLowCutOnOff, "LowCut OnOff", 3, mChannelB ? mOnOffStatesB : mOnOffStatesA, onOffPictures,
               shown (LowCutOnOff));
}

// Creates the controls from the equaliser to the channel strips and then finishes the page. It
// must follow buildFirstHalf(), since closingSetUp() at its end uses the controls made there. The
// equaliser, exciter and compressor covers are again added between the knobs they dim and the
// on/off switch.
void RXComponent::buildSecondHalf()
{
    auto addCover = [this] (Cover which, const char* key)
    {
        mCovers[(size_t) which] = std::make_unique<BrevionHideComponent> (BrevionHideComponent::dimmingColour(),
                                                                          BrevionHideComponent::dimmingOpacity);
        addChildComponent (*mCovers[(size_t) which]);
        place (key, mCovers[(size_t) which].get());
    };
    // Adds a knob for the shown channel, with its way of display set before its value. A null
    // table or zero decimals leaves the knob's own display in place.
    auto knobWith = [this] (std::unique_ptr<BrevionSlider>& member, const char* name, int number, const double* table,
                            int decimals, int integerFrom)
    {
        auto* k = addKnob (member, name, number, true);
        if (table != nullptr)
            k->setDisplayTable (table);
        if (decimals > 0)
            k->setDecimals (decimals, integerFrom);
        k->setValue (shown (number) + k->getMinimum(), juce::dontSendNotification);
        k->addListener (this);
        return k;
    };

    // Equaliser.
    for (int i = 0; i < 5; ++i)
    {
        // Labels count from 1 and parameters from EqGain1, so "EQ Gain 3" holds EqGain1 + 2. The
        // five gains must therefore keep consecutive parameter numbers.
        const auto name = "EQ Gain " + juce::String (i + 1);
        knobWith (mEqGains[(size_t) i], name.toRawUTF8(), EqGain1 + i, nullptr, 0, 0);
    }
    const float eqMode = shown (EqMode);
    // One parameter holds both whether the equaliser is on and which type it has: 1 and 2 are the
    // types, 0 is off and 3 is lnk. The type switch can show only 1 or 2, so with the equaliser
    // off or in state 3 it shows 1. Four pictures are given just so that the state can serve as
    // index.
    addSwitch (mEqTypeSwitch, "Guitar Bass EQ Switch", 4, mEqTypeStates,
               { "switch_h_left3_png", "switch_h_left3_png", "switch_h_right3_png", "switch_h_right3_png" },
               eqMode == 1.0f || eqMode == 2.0f ? eqMode : 1.0f);
    addCover (EqCover, "EQ cover");
    addSwitch (mEqOnOff, "EQ OnOff", 4, mChannelB ? mEqStatesB : mEqStatesA,
               { "onofflnk_off_png", "onofflnk_on_png", "onofflnk_on_png", "onofflnk_lnk_png" }, eqMode);
    const std::vector<const char*> stripEq { "eq_off_png", "eq_on_png", "eq_on_png", "eq_lnk_png" };
    // Selectors 1 and 2 name channels A and B directly, so the strips show their own channel
    // whichever one the page shows. These two are made here and not with the other strips further
    // down.
    addSwitch (mEqStrip[0], "EQ A", 4, mEqStatesA, stripEq, getParameter (EqMode, nullptr, false, 1));
    addSwitch (mEqStrip[1], "EQ B", 4, mEqStatesB, stripEq, getParameter (EqMode, nullptr, false, 2));

    // Exciter.
    knobWith (mExciterGain, "Exciter Gain", ExcGain, kPercentTable.data(), 0, 0);
    knobWith (mExciterFreq, "Exciter Freq", ExcFreq, kDecimalTable.data(), 1, 0);
    addCover (ExciterCover, "exciter cover");
    const std::vector<const char*> onOff { "onofflnk_off_png", "onofflnk_on_png", "onofflnk_lnk_png" };
    addSwitch (mExciterOnOff, "Exciter OnOff", 3, mChannelB ? mOnOffStatesB : mOnOffStatesA, onOff, shown (ExcOnOff));

    // Compressor.
    knobWith (mCompThreshold, "Comp Threshold", CompThreshold, nullptr, 0, 0);
    knobWith (mCompRatio, "Comp Ratio", CompRatio, kDecimalTable.data(), 1, 0);
    knobWith (mCompAttack, "Comp Attack", CompAttack, kAttackTable.data(), 1, 10);
    knobWith (mCompRelease, "Comp Release", CompRelease, kTenTo500Table.data(), 0, 0);
    knobWith (mCompMakeUp, "Comp MakeUp", CompMakeUp, nullptr, 0, 0);
    mMeters[4] = std::make_unique<BrevionVUMeter> (2, 10);
    mMeters[4]->setLedLayout (20, 0);
    for (int k = 0; k < 10; ++k)
        mMeters[4]->addLed (k, rxPicture ("led_comp_on_png"));
    addAndMakeVisible (*mMeters[4]);
    place ("compressor meter", mMeters[4].get());
    addCover (CompCover, "compressor cover");
    addSwitch (mCompOnOff, "Comp OnOff", 3, mChannelB ? mOnOffStatesB : mOnOffStatesA, onOff, shown (CompOnOff));

    // Output and store.
    knobWith (mOutputVolume, "output volume", OutputVol, nullptr, 0, 0);
    addButton (mVendoryButton, "Vendory Button");
    mVendoryButton->setClickingTogglesState (false);
    mVendoryButton->setImagesNormalOverDown (rxPicture ("vendory_off_png"), rxPicture ("vendory_off_png"),
                                             rxPicture ("vendory_off_pushed_png"));
    place ("Vendory Button", mVendoryButton.get());
    addButton (mPreviewSwitch, "Preview Switch");
    mPreviewSwitch->setClickingTogglesState (true);
    setControlImages (mPreviewSwitch.get());
    mPreviewSwitch->getProperties().set ("NumParam", (int) SimuMode);
    // A first state only: closingSetUp() sets the switch again from the cabinet source, and
    // enables the send button by the same test.
    mPreviewSwitch->setToggleState (isTemporaryCabinet(), juce::dontSendNotification);
    place ("Preview Switch", mPreviewSwitch.get());
    addButton (mPreviewSendButton, "Preview Send Button");
    mPreviewSendButton->getProperties().set ("mQuickPreviewSendButton", 1);
    mPreviewSendButton->setToggleState (false, juce::dontSendNotification);
    setControlImages (mPreviewSendButton.get());
    place ("Preview Send Button", mPreviewSendButton.get());

    // The shared switches of both channels.
    addButton (mSpkrMicOnOff, "Spkr Mic OnOff");
    mSpkrMicOnOff->getProperties().set ("NumParam", (int) SimuOnOff);
    mSpkrMicOnOff->setClickingTogglesState (true);
    mSpkrMicOnOff->setToggleState (shown (SimuOnOff) > 0.0f, juce::dontSendNotification);
    setControlImages (mSpkrMicOnOff.get());
    place ("Spkr Mic OnOff", mSpkrMicOnOff.get());
    addButton (mPostFxOnOff, "Post FX OnOff");
    mPostFxOnOff->getProperties().set ("NumParam", (int) FxOnOff);
    mPostFxOnOff->setClickingTogglesState (true);
    mPostFxOnOff->setToggleState (shown (FxOnOff) > 0.0f, juce::dontSendNotification);
    setControlImages (mPostFxOnOff.get());
    place ("Post FX OnOff", mPostFxOnOff.get());

    // Output meters and the name labels.
    for (int m = 2; m < 4; ++m)
    {
        mMeters[(size_t) m] = std::make_unique<BrevionVUMeter> (0, 10);
        addAndMakeVisible (*mMeters[(size_t) m]);
    }
    for (int m = 2; m < 4; ++m)
        mMeters[(size_t) m]->setLedLayout (20, 0);
    for (int k = 0; k < 10; ++k)
        for (int m = 2; m < 4; ++m)
            mMeters[(size_t) m]->addLed (k, getVuLedImage (k));
    place ("output meter 1", mMeters[2].get());
    place ("output meter 2", mMeters[3].get());

    for (auto [member, name] : { std::pair { &mCabLabelA, "Cab Label A" }, std::pair { &mMicLabelA, "Mic A label" },
                                 std::pair { &mCabLabelB, "Cab Label B" }, std::pair { &mMicLabelB, "Mic B label" } })
    {
        *member = std::make_unique<juce::Label> (name, "");
        addAndMakeVisible (**member);
        (*member)->setLookAndFeel (BrevionLookAndFeel::getInstance());
        (*member)->addMouseListener (this, false);
        place (name, member->get());
    }
    for (auto* l : { mCabLabelA.get(), mMicLabelA.get(), mCabLabelB.get(), mMicLabelB.get() })
    {
        // Without the loaded typeface the labels fall back to the JUCE default font at the same
        // height.
        l->setFont (mLabelTypeface != nullptr ? juce::Font (mLabelTypeface).withHeight (10.0f) : juce::Font (10.0f));
        // An alpha of zero leaves background and outline invisible, so the page's picture shows
        // through.
        l->setColour (juce::Label::backgroundColourId, juce::Colour (0x00FFFFFF));
        l->setColour (juce::Label::outlineColourId, juce::Colour (0x00FFFFFF));
        l->setColour (juce::Label::textColourId, juce::Colours::white);
        l->setJustificationType (juce::Justification::centredLeft);
        // The program face is wider than the display face: names narrow to fit.
        l->setMinimumHorizontalScale (0.7f);
    }

    // Mixer: fixed channels, whatever channel is shown.
    auto mixer = [this] (std::unique_ptr<BrevionSlider>& member, const char* name, int number, int selector)
    {
        // The volume knobs of both channels carry the same parameter number, and so do the pans.
        // Whoever handles a change has to tell the channel from the knob itself, which is why the
        // shown-channel tag is left out.
        auto* k = addKnob (member, name, number, false);
        k->setValue (getParameter (number, nullptr, false, selector) + k->getMinimum(), juce::dontSendNotification);
        k->addListener (this);
    };
    mixer (mOutputVolumeL, "output volume L", OutputVol, 1);
    mixer (mOutputVolumeR, "output volume R", OutputVol, 2);
    mixer (mPanL, "pan L", Pan, 1);
    mixer (mPanR, "pan R", Pan, 2);

    // Channel strips.
    const char* abc[] = { "A", "B" };
    for (int ch = 0; ch < 2; ++ch)
    {
        const juce::String side (abc[ch]);
        // No parameter is read for mute or solo here, so both begin in the off state. The
        // temporary string lives until the call returns, which is enough for place(), as it only
        // compares the key and does not keep it.
        auto* mute = addButton (mMuteButtons[(size_t) ch], ("Mute " + side).toRawUTF8());
        mute->setClickingTogglesState (true);
        mute->setOnOffImages (rxPicture ("mutenew_off_png"), rxPicture ("mutenew_on_png"),
                              rxPicture ("mutenew_off_pushed_png"), rxPicture ("mutenew_pushed_png"));
        place (("Mute " + side).toRawUTF8(), mute);
    }
    for (int ch = 0; ch < 2; ++ch)
    {
        const juce::String side (abc[ch]);
        auto* solo = addButton (mSoloButtons[(size_t) ch], ("Solo " + side).toRawUTF8());
        solo->setClickingTogglesState (true);
        solo->setOnOffImages (rxPicture ("solo_off_png"), rxPicture ("solo_on_png"), rxPicture ("solo_off_pushed_png"),
                              rxPicture ("solo_pushed_png"));
        place (("Solo " + side).toRawUTF8(), solo);
    }
    // Adds one switch per channel, named stem plus " A" or " B", which must match the layout keys.
    // Channel ch is read with selector ch + 1, and each side gets its own allowed states, because
    // the lnk state is offered on B only.
    auto strip = [this] (std::array<std::unique_ptr<BrevionImagesButton>, 2>& pair, const char* stem, int states,
                         const juce::Array<int>& allowedA, const juce::Array<int>& allowedB,
                         const std::vector<const char*>& pictures, int number)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            const auto name = juce::String (stem) + (ch == 0 ? " A" : " B");
            addSwitch (pair[(size_t) ch], name.toRawUTF8(), states, ch == 0 ? allowedA : allowedB, pictures,
                       getParameter (number, nullptr, false, ch + 1));
        }
    };
    strip (mCompStrip, "Comp", 3, mOnOffStatesA, mOnOffStatesB, { "cmp_off_png", "cmp_on_png", "cmp_lnk_png" },
           CompOnOff);
    strip (mAmpStrip, "Amp", 3, mOnOffStatesA, mOnOffStatesB,
           { "poweramp_off_png", "poweramp_on_png", "poweramp_lnk_png" }, PwAmpOnOff);
    strip (mMikingStrip, "Miking", 6, mMikingStatesA, mMikingStatesB,
           { "miking_off_png", "miking_on_png", "miking_on_png", "miking_lnk_png", "miking_on_png", "miking_on_png" },
           SimuMode);
    strip (mLowCutStrip, "LC", 3, mOnOffStatesA, mOnOffStatesB, { "cut_off_png", "cut_on_png", "cut_lnk_png" },
           LowCutOnOff);
    // EQ strip buttons were added with the equaliser column.
    strip (mExcStrip, "Exc", 3, mOnOffStatesA, mOnOffStatesB, { "exc_off_png", "exc_on_png", "exc_lnk_png" }, ExcOnOff);

    // Has to stay the last step: it reads switches, knobs and boxes from both halves and would
    // meet null members if it ran earlier.
    closingSetUp();
}

// Brings the finished controls into agreement with each other: what is visible, what is covered,
// which cabinet list is open and whether a preview is shown. The cabinet list has to be filled
// before the user name is copied from its box, and the preview view comes after the ordinary view,
// which it replaces.
void RXComponent::closingSetUp()
{
    // Set once the children exist, so they take it over from the page; the value texts are then
    // made under it.
    setLookAndFeel (BrevionLookAndFeel::getInstance());
    // A value box made its text when the range was set, before the knob had
    // its display table or decimals, and a value equal to the minimum never
    // told it otherwise.
    for (auto* child : getChildren())
        if (auto* knob = dynamic_cast<BrevionSlider*> (child))
            knob->updateText();
    const float simuOn = shown (SimuOnOff);
    // The amplifier picture, box and arrows need state 1 exactly and the speaker simulation on.
    // State 2, the lnk state of channel B, hides them just as off does.
    const bool amp = shown (PwAmpOnOff) == 1.0f && simuOn >= 0.5f;
    for (juce::Component* c : { (juce::Component*) mPwAmpMenuComponent.get(), (juce::Component*) mPowerAmpModels.get(),
                                (juce::Component*) mArrows[0].get(), (juce::Component*) mArrows[1].get() })
        c->setVisible (amp);

    // Adding 0.5 before the cut rounds to the nearest step, so a knob value of 6.9999 gives 7 and
    // not 6.
    mPositioner->setDistance ((int) (mDistanceSlider->getValue() + 0.5));
    mPositioner->setCenter ((int) (mCenterSlider->getValue() + 0.5));
    // The positioner counts the other way round: a switch that is on gives 0, one that is off
    // gives 1.
    mPositioner->setFrontBack (mFrontBackSwitch->getToggleState() ? 0 : 1);

    const float mode = shown (SimuMode);
    // True when the channel has a cabinet of its own to show. Sources 0 and 3 have none: source 4
    // with the simulation on gives true, source 3 gives false whatever the simulation does. The
    // miking cover below is shown in exactly the opposite case.
    const bool cab = mode != 0.0f && mode != 3.0f && simuOn >= 0.5f;
    for (juce::Component* c : { (juce::Component*) mArrows[2].get(), (juce::Component*) mArrows[3].get(),
                                (juce::Component*) mCabBox.get(), (juce::Component*) mCabMenuComponent.get() })
        c->setVisible (cab);
    mCovers[MikingCover1]->setVisible (! cab);

    updatePositionerCabinet();

    mCabinetSource = (int) mode;
    // Stays -1 for sources other than the two on the device, and the list kind then stays 0 as the
    // first half has set it.
    int selection = -1;
    if (mCabinetSource == SourceDeviceImpulse)
    {
        mCabinetListKind = 2;
        // Impulses are selected with ids from 200 up, which keeps them apart from cabinet slots:
        // impulse 5 is entry 205, cabinet slot 5 is entry 5.
        selection = (int) shown (Wave) + 200;
    }
    else if (mCabinetSource == SourceDeviceCabinet)
    {
        selection = (int) shown (Cabinet);
        mCabinetListKind = rxslots::instrumentOfSlot (*mController, selection);
    }
    for (int i = 0; i < 3; ++i)
    {
        mListButtons[(size_t) i]->setToggleState (mCabinetListKind == i, juce::dontSendNotification);
        mListButtons[(size_t) i]->setVisible (cab);
    }
    // An impulse file from the computer is not an entry of the device's lists, so neither list nor
    // picture is made for it here; the preview view further down can take that over.
    if (mCabinetSource != SourceImpulseFile)
    {
        fillCabinetList (mCabinetListKind, juce::dontSendNotification, selection);
        updateCabinetPicture();
    }

    // The microphone controls follow the cabinet for the guitar and bass lists, and in store mode
    // for the user list too. Otherwise the user list hides them and shows the entry's name in
    // their place.
    if (mCabinetListKind == 0 || mCabinetListKind == 1 || mController->vendoryMode())
    {
        for (juce::Component* c : { (juce::Component*) mPositioner.get(), (juce::Component*) mMicMenuComponent.get(),
                                    (juce::Component*) mArrows[4].get(), (juce::Component*) mArrows[5].get(),
                                    (juce::Component*) mMicBox.get(), (juce::Component*) mMicLabelA.get(),
                                    (juce::Component*) mMicLabelB.get() })
            c->setVisible (cab);
        if (juce::isPositiveAndBelow (mCabinetListKind, 3))
            mListButtons[(size_t) mCabinetListKind]->setToggleState (true, juce::dontSendNotification);
        mUserNameLabel->setVisible (false);
    }
    else if (mCabinetListKind == 2)
    {
        for (juce::Component* c : { (juce::Component*) mPositioner.get(), (juce::Component*) mMicMenuComponent.get(),
                                    (juce::Component*) mArrows[4].get(), (juce::Component*) mArrows[5].get(),
                                    (juce::Component*) mMicBox.get(), (juce::Component*) mMicLabelA.get(),
                                    (juce::Component*) mMicLabelB.get() })
            c->setVisible (false);
        mUserNameLabel->setVisible (cab);
        // Takes the text of the selected entry, so it depends on fillCabinetList() having run
        // above.
        mUserNameLabel->setText (mCabBox->getText(), juce::dontSendNotification);
        mListButtons[2]->setToggleState (true, juce::dontSendNotification);
    }

    const float fx = shown (FxOnOff);
    const int eq = (int) shown (EqMode);
    // The equaliser is dimmed in states 0 and 3 and whenever the effects as a whole are off: mode
    // 1 with effects at 0 is covered, mode 2 with effects at 1 is not.
    mCovers[EqCover]->setVisible (eq == 0 || eq == 3 || fx < 0.5f);
    // Asks the switch and not the parameter, so a parameter of -1, which the switch shows as 0, is
    // covered too. State 2 is not covered here, unlike in the three sections below.
    mCovers[AmpCover1]->setVisible (mPowerAmpOnOff->getValue() == 0.0);
    // The two amplifier covers are never shown together. With the amplifier on, model 2 gets this
    // second cover and model 5 gets none; with it off only the first cover is shown.
    mCovers[AmpCover2]->setVisible (mCovers[AmpCover1]->isVisible() ? false : shown (PwAmpModel) < 4.0f);
    // Low cut, exciter and compressor count as active in state 1 alone, so off and lnk are both
    // dimmed, as is everything here while the effects are off.
    mCovers[LowCutCover]->setVisible (shown (LowCutOnOff) != 1.0f || fx < 0.5f);
    mCovers[ExciterCover]->setVisible (shown (ExcOnOff) != 1.0f || fx < 0.5f);
    mCovers[CompCover]->setVisible (shown (CompOnOff) != 1.0f || fx < 0.5f);

    refreshView();

    // Sources 4 and up are the previews from the computer. Sending is possible only while one of
    // them is the current source.
    const bool preview = (int) shown (SimuMode) >= 4;
    mPreviewSwitch->setToggleState (preview, juce::dontSendNotification);
    mPreviewSendButton->setEnabled (preview);
    // Built while the device previews (a start, a page change): shown as a
    // return to the channel shows it, nothing sent; the switch ends it.
    if (devicePlaysPreview())
        showChannelPreview();

    // Left until the lists, covers and preview are settled, so the background is made for the
    // final state of the page.
    updateBackground();
    mPositioner->repaint();
    repaint();
}
