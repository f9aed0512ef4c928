/*
 * Builds the sound controls beside the catalogue and gives them their first values from the
 * controller's parameter mirror. The constructor makes the controls through the add helpers, which
 * hand them to the page and keep ownership here, and then sets selections and pictures that depend
 * on several of them. Layout places them later by name from the family's table, so names and the
 * order in which namesakes are made must agree with its rows. Raw mirror values reach the knobs
 * through entryOf, which finds the entry, and displayValue, which converts percentages.
 */
#include "catalogue/SoundStrip.h"

#include "base/BrevionTables.h"
#include "catalogue/CatalogueFacts.h"
#include "catalogue/CatalogueSound.h"
#include "catalogue/SoundStripFacts.h"
#include "controller/MainTraitement.h"
#include "model/LumoParameters.h"
#include "model/RXParameters.h"
#include "ui/lookandfeel/BrevionComboBox.h"
#include "ui/lookandfeel/BrevionDrawableButton.h"
#include "ui/lookandfeel/BrevionHideComponent.h"
#include "ui/lookandfeel/BrevionSlider.h"
#include "ui/lookandfeel/BrevionVUMeter.h"
#include "ui/widgets/BrevionImagesButton.h"

// The sound strip's controls: how each is made, and where the table puts it.
namespace catalogue
{
using namespace strip;

namespace
{
// The lowest LED is red, the next four (1 to 4) orange, and those from 5 up green.
juce::Image ledPicture (int index)
{
    return picture (index == 0 ? "led_red_on_png" : index < 5 ? "led_orange_on_png" : "led_green_on_png");
}

// Range, step, default and unit of a parameter from the family's table.
struct KnobRange
{
    double minimum = 0, maximum = 127, step = 1, defaultValue = 0;
    juce::String unit;
};

// Searches the family's table for the parameter. One that is not listed gets the defaults of
// KnobRange: 0 to 127 in steps of 1, without a unit.
KnobRange knobRange (bool rx, int parameter)
{
    if (rx)
    {
        for (int i = 0; i < kNumRXChannelParameters; ++i)
            if (gRXParameterTable[(size_t) i].index == parameter)
            {
                const auto& r = gRXParameterTable[(size_t) i];
                return { r.minimum, r.maximum, r.step, r.defaultValue, r.unit };
            }
        return {};
    }
    for (const auto& r : gLumoParameterTable)
        if (r.number == parameter)
            return { r.minimum, r.maximum, r.step, r.defaultValue, r.unit };
    return {};
}

// These three knobs run over the raw range, and a display table turns their value into a
// percentage for the eye. The bool named rx does not hide the namespace here: a name before :: is
// looked up among namespaces and types only.
bool holdsRawValue (bool rx, int parameter)
{
    return rx && (parameter == rx::Variphi || parameter == rx::Overload || parameter == rx::DryWet);
}
} // namespace

// The page shows the component but does not own it; mOwned does. The raw pointer returned, and
// those kept in members and lists, are good only as long as mOwned holds the component.
template <class C> C* SoundStrip::adopt (std::unique_ptr<C> c, bool visible)
{
    auto* raw = c.get();
    if (visible)
        mPage.addAndMakeVisible (raw);
    else
        mPage.addChildComponent (raw);
    mOwned.push_back (std::move (c));
    return raw;
}

BrevionSlider* SoundStrip::addKnob (const char* name, int parameter)
{
    auto* k = adopt (std::make_unique<BrevionSlider> (name, parameter), true);
    k->getProperties().set (kNumParam, parameter);
    auto range = knobRange (mRX, parameter);
    // The limits of the input volume depend on the connected device type, so they replace the
    // table's; step, default and unit stay.
    if (mRX && parameter == rx::InputVol)
    {
        const auto input = rxInputVolumeRange (mController.deviceType());
        range.minimum = input.getStart();
        range.maximum = input.getEnd();
    }
    // The raw limits must be in place before setRange below, and the display table covers the
    // conversion to percent.
    if (holdsRawValue (mRX, parameter))
    {
        range.minimum = 0;
        range.maximum = kPercentRawMax;
        k->setDisplayTable (rawToPercentTable().data());
    }
    k->setRange (range.minimum, range.maximum, range.step);
    k->setDefaultValue (range.defaultValue);
    k->setTextValueSuffix (range.unit);
    k->setSliderStyle (juce::Slider::RotaryVerticalDrag);
    const bool level = range.minimum < 0;
    k->setTextBoxStyle (juce::Slider::TextBoxBelow, false, level ? 36 : 28, 10);
    k->setColour (juce::Slider::thumbColourId, juce::Colours::white);
    k->setColour (juce::Slider::rotarySliderFillColourId, juce::Colours::white.withAlpha ((juce::uint8) 127));
    k->setColour (juce::Slider::textBoxTextColourId, juce::Colours::white);
    k->setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::black.withAlpha ((juce::uint8) 102));
    k->setColour (juce::Slider::textBoxHighlightColourId, juce::Colours::black);
    k->setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::black);
    // A negative mirror value means there is nothing to show, and the knob keeps its initial
    // position. Otherwise the value counts up from the minimum: with a minimum of -20 and no
    // percentage, 5 gives -15. No notification is sent and the listener is added afterwards, so
    // filling in the knob is not taken for an edit.
    const auto v = MainTraitement::getParameterMirrorAt (entryOf (parameter)).value;
    if (v >= 0)
        k->setValue (displayValue (parameter, v) + k->getMinimum(), juce::dontSendNotification);
    k->addListener (this);
    mSliders.push_back (k);
    return k;
}

// With kNoParameter the button gets no parameter property, does not read the mirror and stays out
// of mSwitches, but its clicks are still heard here.
juce::Button* SoundStrip::addSwitch (const char* name, int parameter)
{
    auto* b = adopt (std::make_unique<BrevionDrawableButton> (name), true);
    b->setButtonText ({});
    b->setClickingTogglesState (true);
    if (parameter != kNoParameter)
        b->getProperties().set (kNumParam, parameter);
    // Pentode and front/back are vertical switches (the Lumo front/back lies flat).
    const bool character = parameter == pick (rx::PwAmpCharacter, lumoparam::PwAmpCharacter);
    const bool frontBack = parameter == pick (rx::FrontBack, lumoparam::FrontBack);
    if (character || (mRX && frontBack))
        b->setTwoImages (picture ("switch_v_down3_png"), picture ("switch_v_up3_png"));
    else if (frontBack)
        b->setTwoImages (picture ("switch_h_right3_png"), picture ("switch_h_left3_png"));
    else
        b->setOnOffImages (picture ("on_off_png"), picture ("on_on_png"), picture ("on_off_pushed_png"),
                           picture ("on_pushed_png"));
    if (parameter != kNoParameter)
    {
        // Anything above 0 is on; a negative value shows as off.
        const auto v = MainTraitement::getParameterMirrorAt (entryOf (parameter)).value;
        b->setToggleState (v > 0, juce::dontSendNotification);
        mSwitches.push_back (b);
    }
    b->addListener (this);
    return b;
}

// The pictures are indexed by state, so the list must hold at least numStates names; several
// states may share one picture.
juce::Button* SoundStrip::addStateButton (const char* name, int numStates, const std::vector<const char*>& pictures)
{
    auto* b = adopt (std::make_unique<BrevionImagesButton> (name), true);
    b->setNumStates (numStates);
    b->setAllowedStates ({ 1, 0 });
    for (int s = 0; s < numStates; ++s)
    {
        const juce::String n (pictures[(size_t) s]);
        const auto normal = picture (n.toRawUTF8());
        // Cuts the four characters "_png" and adds the pushed ending: "onofflnk_on_png" becomes
        // "onofflnk_on_pushed_png". Where there is no such picture, the normal one serves while
        // pressed too.
        const auto down = picture ((n.dropLastCharacters (4) + "_pushed_png").toRawUTF8());
        b->setImagesForState (s, normal, normal, down.isValid() ? down : normal);
    }
    b->addListener (this);
    return b;
}

BrevionComboBox* SoundStrip::addCombo (const char* name)
{
    auto* box = adopt (std::make_unique<BrevionComboBox> (name, false, nullptr, false), true);
    box->setEditableText (false);
    leaveKeysWithPage (*box);
    box->setJustificationType (juce::Justification::centredLeft);
    box->setTextWhenNothingSelected ({});
    box->setTextWhenNoChoicesAvailable ("(no choices)");
    box->addListener (this);
    return box;
}

juce::Component* SoundStrip::addCover (const char* name)
{
    // Covers start hidden. The name is set by hand because the constructor takes only colour and
    // opacity, and layout could not find the cover without it.
    auto* cover = adopt (std::make_unique<BrevionHideComponent> (juce::Colours::grey, 0.5f), false);
    cover->setName (name);
    return cover;
}

juce::ImageComponent* SoundStrip::addPicture (const char* name)
{
    auto* p = adopt (std::make_unique<juce::ImageComponent> (name), true);
    p->setImagePlacement (juce::RectanglePlacement::centred);
    // An image component has no click callback of its own, so the strip listens to its mouse
    // events; the destructor has to take that back.
    p->addMouseListener (this, false);
    return p;
}

// Both meters go to the list chosen by the first name alone: input if it starts with "input", else
// output. The two may share a name, and the table's rows then take them in the order made here.
void SoundStrip::addMeters (const char* first, const char* second)
{
    for (auto* name : { first, second })
    {
        auto* meter = adopt (std::make_unique<BrevionVUMeter> (0, kMeterLeds), true);
        meter->setName (name);
        for (int i = 0; i < kMeterLeds; ++i)
            meter->addLed (i, ledPicture (i));
        meter->setLedLayout (kMeterLedPitch, 0);
        (juce::String (first).startsWith ("input") ? mInputMeters : mOutputMeters).push_back (meter);
    }
}

// The page's preset and store-side buttons: shown, never usable here.
void SoundStrip::addDisabledButtons()
{
    struct Pictures
    {
        const char* name;
        const char *off, *on, *offDown, *onDown;
    };
    static const Pictures lumo[] = { { "Save Button", "save1_png", "save1_png", "save2_png", "save2_png" } };
    static const Pictures rx[] = {
        { "Compare", "compare_off_png", "compare_on_png", "compare_off_pushed_png", "compare_pushed_png" },
        { "Preset Target Button", "button_computer_png", "button_brevion_png", "button_computer_pressed_png",
          "button_brevion_pressed_png" },
        { "Save Button", "save1_png", "save1_png", "save2_png", "save2_png" },
        { "Preview Send Button", "btnsendpreview_png", "btnsendpreview_png", "btnsendpreview_pressed_png",
          "btnsendpreview_pressed_png" },
    };
    // No listener is added and the button joins no list, so it stays as it is set here.
    auto add = [this] (const Pictures& p)
    {
        auto* b = adopt (std::make_unique<BrevionDrawableButton> (p.name), true);
        b->setButtonText ({});
        b->setOnOffImages (picture (p.off), picture (p.on), picture (p.offDown), picture (p.onDown));
        b->setEnabled (false);
        return b;
    };
    if (! mRX)
    {
        add (lumo[0]);
        return;
    }
    // Only the second entry, "Preset Target Button", can start switched on. It is picked by its
    // position, so reordering the array would move that state to another button.
    for (const auto& p : rx)
        add (p)->setToggleState (&p == &rx[1] && mController.devicePresetSelected(), juce::dontSendNotification);
    // It carries its parameter number but is not put in mSwitches, so a walk over that list does
    // not reach it.
    auto* preview = adopt (std::make_unique<BrevionDrawableButton> ("Preview Switch"), true);
    preview->getProperties().set (kNumParam, rx::SimuMode);
    preview->setTwoImages (picture ("switch_h_left3_png"), picture ("switch_h_right3_png"));
    preview->setEnabled (false);
}

// Makes the controls in an order that counts: the input meters, the output meters and the arrows
// share names, and the table's rows take namesakes in turn. The state that needs several controls
// at once is set at the end, when they all exist.
SoundStrip::SoundStrip (juce::Component& page, MainTraitement& controller, bool rx, float scale)
    : mPage (page), mController (controller), mRX (rx), mRows (rx ? rxSoundRows() : lumoSoundRows())
{
    // Scale and edited channel are settled before the first knob, because addKnob and addSwitch
    // read the mirror through entryOf, which depends on the channel.
    mScaleFactor = scale;
    // The device's channel byte: 0 is A, anything else B.
    mEditsB = rx && controller.deviceEditChannel() != 0;
    if (rx)
        updateMicrophoneNames();

    mPresetBox = addCombo ("Preset Combo Box");
    mPresetBox->setEnabled (false);
    addDisabledButtons();
    addMeters ("input meter", "input meter");
    if (rx)
        addKnob ("input volume", rx::InputVol);
    addKnob ("power amp volume", pick (rx::PwAmpVolume, lumoparam::PwAmpVolume));
    mPresence = addKnob ("Power Amp Presence", pick (rx::PwAmpPresence, lumoparam::PwAmpPresence));
    addKnob ("Power Amp Depth", pick (rx::PwAmpDepth, lumoparam::PwAmpDepth));
    addSwitch ("Power Amp Pentode Switch", pick (rx::PwAmpCharacter, lumoparam::PwAmpCharacter));
    mPowerAmpHide = addCover ("power amp cover");
    mPresenceHide = addCover ("presence cover");
    if (rx)
        mPowerAmpOnOff =
            addStateButton ("Power Amp OnOff", 3, { "onofflnk_off_png", "onofflnk_on_png", "onofflnk_lnk_png" });
    else
        mPowerAmpOnOff = addSwitch ("Power Amp OnOff", lumoparam::PwAmpOnOff);
    mModels = addCombo ("Power Amp Models");
    // Item ids are the model number plus one, since a combo box keeps id 0 for "nothing selected".
    for (int i = 0; i < kModelIds; ++i)
        mModels->addItem (gPowerAmpModels[i].name, i + 1);
    mModelPicture = addPicture ("pwAmpMenuComponent");

    // Owned by its own member instead of mOwned, so the destructor and layout deal with it
    // separately. It starts hidden.
    mPositioner = std::make_unique<MicPositioner>();
    mPositioner->setName ("positioner");
    mPositioner->scaleFactor = scale;
    mPositioner->addListener (this);
    mPage.addChildComponent (mPositioner.get());
    mCabPicture = addPicture ("cabMenuComponent");
    mMicPicture = addPicture ("micMenuComponent");
    mMicBox = addCombo ("Mic Box");
    // Arrows 0 and 1 belong to the power amp model, 2 and 3 to the microphone, left before right,
    // as the rows called "Arrows" stand in both tables. The kArrow property tells them apart when
    // one is clicked.
    for (int a = 0; a < 4; ++a)
    {
        auto* arrow = adopt (std::make_unique<BrevionDrawableButton> ("Arrows"), true);
        arrow->setButtonText ({});
        const auto image = picture (a % 2 == 0 ? "button_left_png" : "button_right_png");
        arrow->setTwoImages (image, image);
        arrow->getProperties().set (kArrow, a);
        arrow->addListener (this);
        mArrows.push_back (arrow);
    }
    mDistance = addKnob ("Distance Slider", pick (rx::Distance, lumoparam::Distance));
    mCenter = addKnob ("Center Slider", pick (rx::Center, lumoparam::Center));
    addSwitch ("FrontBack Switch", pick (rx::FrontBack, lumoparam::FrontBack));
    if (rx)
    {
        addKnob ("Variphi Slider", rx::Variphi);
        addKnob ("Overload Slider", rx::Overload);
        addKnob ("DryWet Slider", rx::DryWet);
        // Six states with three looks: 0 is off, 3 is linked, and 1, 2, 4 and 5 all show as on.
        mMikingOnOff = addStateButton ("Miking OnOff", 6,
                                       { "onofflnk_off_png", "onofflnk_on_png", "onofflnk_on_png", "onofflnk_lnk_png",
                                         "onofflnk_on_png", "onofflnk_on_png" });
        mMikingHide = addCover ("miking cover");
        mOverloadHide = addCover ("overload cover");
    }
    else
        mMikingOnOff = addSwitch ("Miking OnOff", lumoparam::SimuOnOff);
    addMeters ("output meter", "output meter");
    addKnob ("output volume", pick (rx::OutputVol, lumoparam::OutVolume));
    if (! rx)
    {
        addKnob ("setup output volume", lumoparam::SetupLevel);
        // The cast holds because addSwitch makes a BrevionDrawableButton. Mute has no parameter,
        // so its own property marks it, and a click does not flip it: its picture changes only
        // when code sets the state. The on/off pictures addSwitch gave it are replaced.
        auto* mute = static_cast<BrevionDrawableButton*> (addSwitch ("Mute", kNoParameter));
        mMute = mute;
        mute->getProperties().set (kMuteProperty, 1);
        mute->setClickingTogglesState (false);
        mute->setOnOffImages (picture ("mute_off_png"), picture ("mute_on_png"), picture ("mute_off_pressed_png"),
                              picture ("mute_on_pressed_png"));
    }

    // First state from the mirror: state buttons, selections, covers.
    if (rx)
    {
        // The limits keep the value within the three states made above, and a negative mirror
        // value becomes 0, off.
        static_cast<BrevionImagesButton*> (mPowerAmpOnOff)
            ->setValue (juce::jlimit (0, 2, MainTraitement::getParameterMirrorAt (entryOf (rx::PwAmpOnOff)).value),
                        juce::dontSendNotification);
        static_cast<BrevionImagesButton*> (mMikingOnOff)
            ->setValue (juce::jlimit (0, 5, MainTraitement::getParameterMirrorAt (entryOf (rx::SimuMode)).value),
                        juce::dontSendNotification);
    }
    const int model =
        MainTraitement::getParameterMirrorAt (entryOf (pick (rx::PwAmpModel, lumoparam::PwAmpModel))).value;
    // A negative model leaves the box without a selection. A number past the list takes the last
    // model, and showModel is called directly because a silent selection tells no listener.
    if (model >= 0)
    {
        mModels->setSelectedId (juce::jmin (model + 1, kModelIds), juce::dontSendNotification);
        showModel (mModels->getSelectedId());
    }
    // Adding 0.5 before the cut rounds to the nearest whole number: 41.6 gives 42. The two knobs
    // must already hold their mirror values.
    mPositioner->setDistance ((int) (mDistance->getValue() + 0.5));
    mPositioner->setCenter ((int) (mCenter->getValue() + 0.5));
    refreshMicrophoneList();
    showPowerAmpSection();
    refreshPresetText();
}

// Runs while the members still exist, so no component calls back into a strip that is half gone.
// Removing a mouse listener that was never added does nothing, so the loop need not know which are
// pictures.
SoundStrip::~SoundStrip()
{
    mPositioner->removeListener (this);
    for (auto& c : mOwned)
        c->removeMouseListener (this);
}

// Looks through all the page's children, not just the strip's, and gives the first of several
// namesakes.
juce::Component* SoundStrip::find (const juce::String& name) const
{
    for (auto* c : mPage.getChildren())
        if (c->getName() == name)
            return c;
    return nullptr;
}

// On a Lumo page this is always true, and the test of mRX must come first: there the button is a
// plain switch, and the cast would be wrong.
bool SoundStrip::mikingShown() const
{
    return ! mRX || (int) static_cast<BrevionImagesButton*> (mMikingOnOff)->getValue() != 0;
}

// The mirror entry of a parameter: on the RX it depends on the edited channel, on the Lumo it is
// the parameter number itself.
int SoundStrip::entryOf (int parameter) const
{
    return mRX ? rxEntryIndex (parameter, 0, mEditsB) : parameter;
}

int SoundStrip::displayValue (int parameter, int raw) const
{
    const bool percent = mRX ? isRXPercentParameter (parameter) : isLumoPercentParameter (parameter);
    return percent ? percentFromRaw (raw) : raw;
}
// The positioner and the meters keep a scale of their own, which is brought up to date before the
// rows set their bounds. left is the design x at which the page starts.
void SoundStrip::layout (int left)
{
    mPositioner->scaleFactor = mScaleFactor;
    for (auto* meter : mInputMeters)
        meter->setScaleFactor (mScaleFactor);
    for (auto* meter : mOutputMeters)
        meter->setScaleFactor (mScaleFactor);
    placeRows (mPage, mRows, *this, left);
    // The knobs are captioned where their value boxes show: a box shows only
    // while its knob is touched or has just moved.
    for (auto* slider : mSliders)
        slider->restoreValueBoxAfterPlacing();
}
} // namespace catalogue
