/*
 * Builds the amplifier and microphone controls on a page and keeps them in step with the device's
 * parameters. A user's change reaches a listener callback, which passes it through send() to the
 * current send thread. In the other direction refresh() reads the parameter mirror and moves the
 * controls that differ, without notification, so that a value coming from the device is not sent
 * back to it. The flag mRX picks between two parameter sets throughout, and entryOf() turns a
 * parameter into its mirror entry. The page shows the components, but the strip owns them.
 */
#include "online/catalogue/SoundStrip.h"

#include "controller/BrevionTables.h"
#include "controller/MainTraitement.h"
#include "devicelink/LinkThreads.h"
#include "devicelink/USBThread.h"
#include "editors/rx310/RXPictureTables.h"
#include "model/LumoParameters.h"
#include "model/RXParameters.h"
#include "online/catalogue/CatalogueFacts.h"
#include "online/catalogue/CatalogueSound.h"
#include "resources/EmbeddedResources.h"
#include "ui/lookandfeel/BrevionComboBox.h"
#include "ui/lookandfeel/BrevionDrawableButton.h"
#include "ui/lookandfeel/BrevionHideComponent.h"
#include "ui/lookandfeel/BrevionSlider.h"
#include "ui/lookandfeel/BrevionVUMeter.h"
#include "ui/widgets/BrevionImagesButton.h"


namespace catalogue
{
namespace
{
// An unknown name gives a null image, which addStateButton() relies on for its fallback. The image
// cache lets repeated requests for one resource share a decoded picture.
juce::Image picture (const char* name)
{
    int size = 0;
    const char* data = EmbeddedResources::findResourceByName (name, size);
    return data != nullptr ? juce::ImageCache::getFromMemory (data, size) : juce::Image();
}

// Marks a component that stands for no device parameter; parameterOf() also gives it for a
// component without the property.
constexpr int kNoParameter = -1;
constexpr int kMeterLeds = 10;
constexpr int kMeterLedPitch = 20;
constexpr int kModelIds = kNumPowerAmpModels;
// Counted from 0 like the device's model value: models 0 to 3 are the single-ended ones, whose
// combo box ids are 1 to 4.
constexpr int kFirstPushPullModel = 4;
constexpr int kLowLatency = 1;
// Component properties that carry the parameter number, the arrow's index and the mute mark, so
// that a shared callback can tell from the component itself what it stands for.
const juce::Identifier kNumParam ("NumParam"), kArrow ("Arrow"), kMuteProperty ("Mute");

juce::Image ledPicture (int index)
{
    // Of the ten LEDs, index 0 is red, 1 to 4 are orange and 5 to 9 green.
    return picture (index == 0 ? "led_red_on_png" : index < 5 ? "led_orange_on_png" : "led_green_on_png");
}

int parameterOf (const juce::Component& c)
{
    const auto* v = c.getProperties().getVarPointer (kNumParam);
    return v != nullptr ? (int) *v : kNoParameter;
}

// Range, step, default and unit of a parameter from the family's table.
struct KnobRange
{
    // These values stand when the family's table has no row for the parameter.
    double minimum = 0, maximum = 127, step = 1, defaultValue = 0;
    juce::String unit;
};

KnobRange knobRange (bool rx, int parameter)
{
    if (rx)
    {
        // Only the channel rows are searched, so a parameter found nowhere among them gets the
        // default range.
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

// The knobs of these parameters run over the raw device value and show a percentage through a
// display table; addKnob() replaces their table range accordingly.
bool holdsRawValue (bool rx, int parameter)
{
    return rx && (parameter == rx::Variphi || parameter == rx::Overload || parameter == rx::DryWet);
}
} // namespace

// The plain pointer is taken before the move, as c is empty afterwards. mOwned keeps the component
// alive while the page merely refers to it; a JUCE component leaves its parent when it is
// destroyed. A child added later normally lies in front of earlier ones, so the order of the
// constructor's calls also decides what a cover can overlay.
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

// The range must be final before the value is set, because the value is offset by the minimum and
// a slider limits its value to its range. The listener comes last, so building the knob sends
// nothing.
BrevionSlider* SoundStrip::addKnob (const char* name, int parameter)
{
    auto* k = adopt (std::make_unique<BrevionSlider> (name, parameter), true);
    k->getProperties().set (kNumParam, parameter);
    auto range = knobRange (mRX, parameter);
    // The input volume's limits depend on the connected device type, so they replace those of the
    // table; step, default and unit stay.
    if (mRX && parameter == rx::InputVol)
    {
        const auto input = rxInputVolumeRange (mController.mDeviceType);
        range.minimum = input.getStart();
        range.maximum = input.getEnd();
    }
    // Minimum and maximum become raw limits here, but the step still comes from the table.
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
    // A negative mirror value means that none is known yet, and the knob then keeps its initial
    // position. Known values count from 0 while the slider counts from its minimum: with a minimum
    // of -40, a value of 30 is set as -10. send() is given the reverse, the slider's value less
    // its minimum.
    const auto v = MainTraitement::getParameterMirrorAt (entryOf (parameter)).value;
    if (v >= 0)
        k->setValue (displayValue (parameter, v) + k->getMinimum(), juce::dontSendNotification);
    k->addListener (this);
    mSliders.push_back (k);
    return k;
}

// With kNoParameter the button gets no parameter property and stays out of mSwitches, so the
// switch loop in refresh() passes it by and the caller has to look after its state.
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
        const auto v = MainTraitement::getParameterMirrorAt (entryOf (parameter)).value;
        // An unknown value is negative and therefore shows as off.
        b->setToggleState (v > 0, juce::dontSendNotification);
        mSwitches.push_back (b);
    }
    b->addListener (this);
    return b;
}

// The list must hold at least numStates names, as it is indexed by state.
juce::Button* SoundStrip::addStateButton (const char* name, int numStates, const std::vector<const char*>& pictures)
{
    auto* b = adopt (std::make_unique<BrevionImagesButton> (name), true);
    b->setNumStates (numStates);
    // 1 and 0 are given as the allowed states although there are pictures for more; the other
    // states come in through setValue() from the mirror.
    b->setAllowedStates ({ 1, 0 });
    for (int s = 0; s < numStates; ++s)
    {
        const juce::String n (pictures[(size_t) s]);
        const auto normal = picture (n.toRawUTF8());
        // Dropping the four characters of "_png" gives the pressed picture's name:
        // "onofflnk_on_png" becomes "onofflnk_on_pushed_png". Where no such resource exists, the
        // normal picture serves for the pressed state too.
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
    box->setJustificationType (juce::Justification::centredLeft);
    box->setTextWhenNothingSelected ({});
    box->setTextWhenNoChoicesAvailable ("(no choices)");
    box->addListener (this);
    return box;
}

// A cover starts hidden; showPowerAmpSection() decides when it appears. Its name is set separately
// so that find() can reach it.
juce::Component* SoundStrip::addCover (const char* name)
{
    auto* cover = adopt (std::make_unique<BrevionHideComponent> (juce::Colours::grey, 0.5f), false);
    cover->setName (name);
    return cover;
}

juce::ImageComponent* SoundStrip::addPicture (const char* name)
{
    auto* p = adopt (std::make_unique<juce::ImageComponent> (name), true);
    p->setImagePlacement (juce::RectanglePlacement::centred);
    // The strip listens to the picture for the mouse wheel, which mouseWheelMove() passes to the
    // matching combo box. The destructor has to undo this registration.
    p->addMouseListener (this, false);
    return p;
}

// The start of the first name picks the list for both meters. Each list must end up with two
// meters, since refreshMeters() reads indices 0 and 1 of both.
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
    // These buttons get neither a listener nor a place in mSwitches, so clicks and refresh() do
    // not reach them.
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
    // The target button is recognised by its place in the table, rx[1], and shows the computer or
    // the device according to where the preset comes from. Moving that row means changing the
    // index here.
    for (const auto& p : rx)
        add (p)->setToggleState (&p == &rx[1] && mController.mDevicePresetSelected, juce::dontSendNotification);
    auto* preview = adopt (std::make_unique<BrevionDrawableButton> ("Preview Switch"), true);
    preview->getProperties().set (kNumParam, rx::SimuMode);
    preview->setTwoImages (picture ("switch_h_left3_png"), picture ("switch_h_right3_png"));
    preview->setEnabled (false);
}

// The order of the steps matters. mEditsB must be known before the first mirror entry is worked
// out, and the combo boxes, arrows, covers and positioner must exist before the closing calls,
// which use them without a null test. Reading the mirror comes last and notifies nobody, so
// opening the page changes nothing on the device.
SoundStrip::SoundStrip (juce::Component& page, MainTraitement& controller, bool rx, float scale)
    : mPage (page), mController (controller), mRX (rx), mRows (rx ? rxSoundRows() : lumoSoundRows())
{
    mScaleFactor = scale;
    // The device's channel byte: 0 is A, anything else B.
    mEditsB = rx && controller.mDeviceValue120 != 0;
    // Needs mEditsB, which goes into the mirror entries of the two channels' cabinets.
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
    // RX has three states here and gets a BrevionImagesButton, Lumo a plain toggle. The same holds
    // for mMikingOnOff, so the casts of both buttons elsewhere are valid only while mRX is set.
    if (rx)
        mPowerAmpOnOff =
            addStateButton ("Power Amp OnOff", 3, { "onofflnk_off_png", "onofflnk_on_png", "onofflnk_lnk_png" });
    else
        mPowerAmpOnOff = addSwitch ("Power Amp OnOff", lumoparam::PwAmpOnOff);
    mModels = addCombo ("Power Amp Models");
    // Ids start at 1 because a JUCE combo box keeps 0 for "nothing selected"; the device's model
    // number is the id less 1.
    for (int i = 0; i < kModelIds; ++i)
        mModels->addItem (gPowerAmpModels[i].name, i + 1);
    mModelPicture = addPicture ("pwAmpMenuComponent");

    // The positioner belongs to its own member, not to mOwned, so it is added to the page directly
    // and the destructor handles its listener apart from the others.
    mPositioner = std::make_unique<MicPositioner>();
    mPositioner->setName ("positioner");
    mPositioner->scaleFactor = scale;
    mPositioner->addListener (this);
    mPage.addChildComponent (mPositioner.get());
    mCabPicture = addPicture ("cabMenuComponent");
    mMicPicture = addPicture ("micMenuComponent");
    mMicBox = addCombo ("Mic Box");
    // Arrows 0 and 1 step the models, 2 and 3 the microphones; an even index steps back and an odd
    // one forward. buttonClicked() and showPowerAmpSection() depend on this numbering.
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
        // The cast holds because addSwitch() makes a BrevionDrawableButton. Mute goes without a
        // parameter so that it stays out of mSwitches; refresh() treats it separately.
        auto* mute = static_cast<BrevionDrawableButton*> (addSwitch ("Mute", kNoParameter));
        mMute = mute;
        mute->getProperties().set (kMuteProperty, 1);
        // A click must not flip the picture by itself: the button follows the mirror in refresh(),
        // so it shows what the device holds.
        mute->setClickingTogglesState (false);
        mute->setOnOffImages (picture ("mute_off_png"), picture ("mute_on_png"), picture ("mute_off_pressed_png"),
                              picture ("mute_on_pressed_png"));
    }

    // First state from the mirror: state buttons, selections, covers.
    if (rx)
    {
        // The limit turns an unknown, negative value into state 0 and keeps a value that is too
        // high within the button's pictures.
        static_cast<BrevionImagesButton*> (mPowerAmpOnOff)
            ->setValue (juce::jlimit (0, 2, MainTraitement::getParameterMirrorAt (entryOf (rx::PwAmpOnOff)).value),
                        juce::dontSendNotification);
        static_cast<BrevionImagesButton*> (mMikingOnOff)
            ->setValue (juce::jlimit (0, 5, MainTraitement::getParameterMirrorAt (entryOf (rx::SimuMode)).value),
                        juce::dontSendNotification);
    }
    const int model =
        MainTraitement::getParameterMirrorAt (entryOf (pick (rx::PwAmpModel, lumoparam::PwAmpModel))).value;
    // With no known model nothing is selected and no picture is shown until refresh() finds one. A
    // number beyond the list selects its last entry.
    if (model >= 0)
    {
        mModels->setSelectedId (juce::jmin (model + 1, kModelIds), juce::dontSendNotification);
        showModel (mModels->getSelectedId());
    }
    // Adding 0.5 before the cast rounds to the nearest whole number: 49.6 becomes 50, 49.4 becomes
    // 49.
    mPositioner->setDistance ((int) (mDistance->getValue() + 0.5));
    mPositioner->setCenter ((int) (mCenter->getValue() + 0.5));
    refreshMicrophoneList();
    showPowerAmpSection();
    refreshPresetText();
}

SoundStrip::~SoundStrip()
{
    mPositioner->removeListener (this);
    // Only the pictures were given the strip as mouse listener, but JUCE ignores the removal of a
    // listener that was not added, so the whole list can be walked.
    for (auto& c : mOwned)
        c->removeMouseListener (this);
}

// Only direct children are searched and the first match wins; the two meters of a pair share a
// name, so the second one cannot be reached this way.
juce::Component* SoundStrip::find (const juce::String& name) const
{
    for (auto* c : mPage.getChildren())
        if (c->getName() == name)
            return c;
    return nullptr;
}

// Lumo shows the miking section whatever its switch says; on RX each state but 0 counts as shown.
bool SoundStrip::mikingShown() const
{
    return ! mRX || (int) static_cast<BrevionImagesButton*> (mMikingOnOff)->getValue() != 0;
}

int SoundStrip::entryOf (int parameter) const
{
    // RX entries depend on the channel being edited; a Lumo parameter number is its mirror index
    // already.
    return mRX ? rxEntryIndex (parameter, 0, mEditsB) : parameter;
}

// Percent parameters are converted, others pass unchanged. The result counts from 0, so the
// callers add the slider's minimum to it.
int SoundStrip::displayValue (int parameter, int raw) const
{
    const bool percent = mRX ? isRXPercentParameter (parameter) : isLumoPercentParameter (parameter);
    return percent ? percentFromRaw (raw) : raw;
}

// deviceValue counts from 0, not from the slider's minimum. Without a send thread, or with a
// negative value, the change is dropped without a report.
void SoundStrip::send (int parameter, double deviceValue)
{
    auto* sender = linkthreads::currentSendThread();
    if (sender == nullptr || deviceValue < 0)
        return;
    const auto s =
        mRX ? rxSend (parameter, (float) deviceValue, 0, mEditsB) : lumoSend (parameter, (float) deviceValue);
    // The family's mapping decides the form: a message goes out as two bytes, index and value,
    // while a parameter is first clamped to its permitted range.
    if (s.isMessage)
        sender->queueMessage ({ (uint8_t) s.index, (uint8_t) s.value });
    else
        sender->sendParameter (s.index, MainTraitement::clampParameterValue (s.index, s.value));
}

void SoundStrip::sliderValueChanged (juce::Slider* slider)
{
    auto* knob = dynamic_cast<BrevionSlider*> (slider);
    const int n = parameterOf (*slider);
    if (knob == nullptr || n == kNoParameter)
        return;
    const double v = slider->getValue();
    // The two RX volumes can lead to several sends for one movement, and the shift key has a say
    // in which ones. The send thread is asked for again before each, as there may be none.
    if (mRX && (n == rx::InputVol || n == rx::OutputVol))
    {
        const bool shift = juce::ModifierKeys::getCurrentModifiers().isShiftDown();
        for (const auto& s : rxSliderSends (n, v, slider->getMinimum(), mEditsB, shift))
            if (auto* sender = linkthreads::currentSendThread())
                sender->sendParameter (s.index, MainTraitement::clampParameterValue (s.index, s.value));
        return;
    }
    // The microphone drawing follows the knob, rounded to a whole number.
    if (knob == mDistance)
        mPositioner->setDistance ((int) (v + 0.5));
    else if (knob == mCenter)
        mPositioner->setCenter ((int) (v + 0.5));
    // Brings the slider's value back to the device's count from 0: a position of -10 with a
    // minimum of -40 sends 30.
    send (n, v - slider->getMinimum());
    knob->setValueBoxVisible (true);
}

void SoundStrip::buttonClicked (juce::Button* button)
{
    // The tests on particular buttons must come before the general one at the end: on Lumo both
    // on/off switches carry a parameter property too, and would otherwise be sent without their
    // sections being updated.
    if (button == mPowerAmpOnOff)
    {
        const int state =
            mRX ? (int) static_cast<BrevionImagesButton*> (button)->getValue() : (button->getToggleState() ? 1 : 0);
        send (pick (rx::PwAmpOnOff, lumoparam::PwAmpOnOff), state);
        showPowerAmpSection();
    }
    else if (button == mMikingOnOff)
    {
        const int state =
            mRX ? (int) static_cast<BrevionImagesButton*> (button)->getValue() : (button->getToggleState() ? 1 : 0);
        send (pick (rx::SimuMode, lumoparam::SimuOnOff), state);
        showPowerAmpSection();
        mPage.repaint();
    }
    else if (button == mMute)
    {
        // What the device holds decides, not what the button showed.
        const int muted = MainTraitement::getParameterMirrorAt (lumoparam::SetupMute).value;
        // Any mirror value other than 0 sends 0, so a state that is not known yet leads to an
        // unmute request.
        send (lumoparam::SetupMute, muted == 0 ? 1 : 0);
    }
    else if (button->getProperties().contains (kArrow))
    {
        const int a = button->getProperties()[kArrow];
        auto* target = a < 2 ? mModels : mMicBox;
        // A hidden or disabled list must not change, and an empty one has nothing to step to.
        if (! target->isEnabled() || ! target->isVisible() || target->getNumItems() == 0)
            return;
        const int id = target->getSelectedId(), last = target->getNumItems();
        // The steps wrap round: in a list of 6, back from 1 gives 6 and forward from 6 gives 1.
        // With nothing selected (id 0), back gives the last entry and forward the first. This
        // relies on ids running from 1 without gaps.
        const int next = a % 2 == 0 ? (id < 2 ? last : id - 1) : (id >= last ? 1 : id + 1);
        // The notification brings the change to comboBoxChanged(), which does the sending; nothing
        // is sent here.
        target->setSelectedId (next, juce::sendNotificationAsync);
    }
    else if (const int n = parameterOf (*button); n != kNoParameter)
    {
        // JUCE flips a toggling button before it reports the click, so this is already the new
        // state.
        const bool on = button->getToggleState();
        send (n, on ? 1 : 0);
        if (n == pick (rx::FrontBack, lumoparam::FrontBack))
        {
            mController.refreshPreviewCabinet();
            // The positioner counts the other way round from the switch: on is 0, off is 1.
            // refresh() uses the same mapping.
            mPositioner->setFrontBack (on ? 0 : 1);
        }
    }
}

void SoundStrip::comboBoxChanged (juce::ComboBox* box)
{
    const int id = box->getSelectedId();
    // Id 0 means that nothing is selected; going on would give the device number -1.
    if (id == 0)
        return;
    if (box == mModels)
    {
        send (pick (rx::PwAmpModel, lumoparam::PwAmpModel), id - 1);
        showModel (id);
        // The presence cover depends on the model, so the section is worked out again after the
        // new selection.
        showPowerAmpSection();
    }
    else if (box == mMicBox)
        sendMicrophone (id - 1);
}

void SoundStrip::sendMicrophone (int microphone)
{
    const int n = pick (rx::Microphone, lumoparam::Microphone);
    // Choosing the microphone that the mirror already holds would otherwise refresh the preview
    // cabinet for nothing.
    if (MainTraitement::getParameterMirrorAt (entryOf (n)).value == microphone)
        return;
    send (n, microphone);
    showMicrophonePicture (microphone);
    // The device hears the preview again through the new microphone.
    mController.refreshPreviewCabinet();
}

void SoundStrip::micPositionChanged (MicPositioner* positioner)
{
    // The positioner works in fractions and the knobs in hundredths, so 0.25 becomes 25. The
    // notification leads to sliderValueChanged(), which sends the value and gives the positioner
    // its rounded position back.
    mDistance->setValue (positioner->distance * 100.0, juce::sendNotificationAsync);
    mCenter->setValue (positioner->center * 100.0, juce::sendNotificationAsync);
}

void SoundStrip::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The component under the wheel picks the list. The cabinet picture also reports its wheel
    // events here, but has no list and is ignored.
    auto* target = e.eventComponent == mModelPicture ? mModels : e.eventComponent == mMicPicture ? mMicBox : nullptr;
    if (target != nullptr && target->isVisible() && target->isEnabled())
        target->stepSelection (wheel.deltaY);
}

bool SoundStrip::powerAmpOn() const
{
    // Only state 1 counts as on for RX, so the third state, with the link picture, gets the
    // power-amp cover as well.
    if (mRX)
        return (int) static_cast<BrevionImagesButton*> (mPowerAmpOnOff)->getValue() == 1;
    return mPowerAmpOnOff->getToggleState();
}

// The power-amp column by the on/off state and the model: single-ended models
// have no presence.
void SoundStrip::showPowerAmpSection()
{
    const bool on = powerAmpOn();
    mPowerAmpHide->setVisible (! on);
    for (juce::Component* c : { (juce::Component*) mModelPicture, (juce::Component*) mModels,
                                (juce::Component*) mArrows[0], (juce::Component*) mArrows[1] })
        c->setVisible (on);
    // With no model selected this is -1; both tests below then fail, so the presence cover is
    // hidden and the knob is left as it was.
    const int model = mModels->getSelectedId() - 1;
    mPresenceHide->setVisible (on && model >= 0 && model < kFirstPushPullModel);
    if (on && model >= kFirstPushPullModel)
        mPresence->setVisible (true);
    if (mRX)
    {
        const int simu = MainTraitement::getParameterMirrorAt (entryOf (rx::SimuMode)).value;
        // The latency is a global setting, so its entry is offset by the first global parameter
        // and does not go through entryOf().
        const int latency = MainTraitement::getParameterMirrorAt (kRXFirstGlobalParameter + rx::SetupLatence).value;
        // The two covers exclude each other: miking is covered at simulation mode 0, overload
        // above 0 with low latency. An unknown, negative mode shows neither.
        mMikingHide->setVisible (simu == 0);
        mOverloadHide->setVisible (simu > 0 && latency == kLowLatency);
    }
    // The microphone and cabinet controls need both a loaded preview and a miking section that is
    // shown.
    const bool microphones = mPreviewShown && mikingShown();
    for (juce::Component* c :
         { (juce::Component*) mMicPicture, (juce::Component*) mMicBox, (juce::Component*) mArrows[2],
           (juce::Component*) mArrows[3], (juce::Component*) mCabPicture })
        c->setVisible (microphones);
}

void SoundStrip::showPreview (bool loaded)
{
    // Must be set before showPowerAmpSection(), which reads it to decide whether the microphone
    // controls appear.
    mPreviewShown = loaded;
    // A cabinet without its own top picture shows the default one.
    auto top = loaded ? mPositioner->getTopImage() : juce::Image();
    if (loaded && top.isNull())
        top = picture ("cabimgdefault_t_png");
    mCabPicture->setImage (top);
    if (loaded)
        refreshMicrophoneList();
    showPowerAmpSection();
}

void SoundStrip::showModel (int id)
{
    mModelPicture->setImage (ampModelPicture (id));
}

void SoundStrip::showMicrophonePicture (int microphone)
{
    // A number outside the list clears the picture and must not reach the table access below.
    if (! juce::isPositiveAndBelow (microphone, kMicrophones))
    {
        mMicPicture->setImage ({});
        return;
    }
    const int type = microphoneType (mController.mMicrophoneTables[2][(size_t) microphone].type);
    mMicPicture->setImage (microphonePicture (type, 0));
    // RX hands over the microphone's number together with table 2, the previewed cabinet's; Lumo
    // needs just the type.
    if (mRX)
        mPositioner->setMicrophone (microphone, 2);
    else
        mPositioner->setMicrophoneType (type);
}

void SoundStrip::refreshMicrophoneList()
{
    // In the store the microphones are the previewed cabinet's (table 2).
    std::array<SlotMicrophone, kMicrophones> mics;
    for (int i = 0; i < kMicrophones; ++i)
        mics[(size_t) i] = { mController.mMicrophoneTables[2][(size_t) i].name,
                             mController.mMicrophoneTables[2][(size_t) i].type };
    const auto items = microphoneItems (mics);
    // Clearing and selecting without notification keeps the rebuilt list from sending a microphone
    // to the device.
    mMicBox->clear (juce::dontSendNotification);
    for (int i = 0; i < items.size(); ++i)
        mMicBox->addItem (items[i], i + 1);
    const int mic = validMicrophone (
        MainTraitement::getParameterMirrorAt (entryOf (pick (rx::Microphone, lumoparam::Microphone))).value);
    // The device's number can serve as a list position only when all kMicrophones entries are
    // there. With a shorter list or an invalid number nothing is selected and the picture is
    // cleared.
    if (items.size() == kMicrophones && mic >= 0)
    {
        mMicBox->setSelectedId (mic + 1, juce::dontSendNotification);
        showMicrophonePicture (mic);
    }
    else
        mMicPicture->setImage ({});
}

// Fills microphone tables 0 and 1 from the cabinets of the two channels; table 2 is left alone. A
// channel whose slot is invalid keeps the names it had.
void SoundStrip::updateMicrophoneNames()
{
    int slots = 0;
    const auto table = mController.cabinetTableOf (mController.mDeviceType, slots);
    if (table == nullptr)
        return;
    for (int channel = 0; channel < 2; ++channel)
    {
        const int entry = rxEntryIndex (rx::Cabinet, channel + 1, mEditsB);
        const int slot = validCabinetSlot (MainTraitement::getParameterMirrorAt (entry).value);
        // The slot comes from the device, so it is held against the table's size before it is used
        // as an offset; otherwise the copy below could read past the end.
        if (slot < 0 || slot >= slots)
            continue;
        // Slots lie one after the other at a fixed size, so slot 3 starts at 3 *
        // kCabinetSlotBytes.
        const juce::MemoryBlock record (table.get() + (size_t) slot * kCabinetSlotBytes, kCabinetSlotBytes);
        const auto mics = microphonesOfSlot (record);
        for (size_t i = 0; i < mics.size(); ++i)
        {
            auto& m = mController.mMicrophoneTables[(size_t) channel][i];
            m.name = m.secondName = mics[i].name;
            m.type = mics[i].type;
        }
    }
}

void SoundStrip::refreshPresetText()
{
    // Only the names the text can use are read (each read takes a lock).
    const int preset = MainTraitement::getParameterMirrorAt (mRX ? kRXParamSetupPreset : lumoparam::SetupPreset).value;
    const int source = MainTraitement::getParameterMirrorAt (kRXParamSetupPresetSource).value;
    juce::StringArray names;
    // The array gets its full length with empty names first, so that a preset's number is also its
    // index and a name that was not read is simply empty.
    names.ensureStorageAllocated (kLumoPresetValues);
    for (int i = 0; i < kLumoPresetValues; ++i)
        names.add ({});
    for (const int i : { preset, source })
        if (juce::isPositiveAndBelow (i, kLumoPresetValues))
            names.set (i, mController.getPresetName (i));
    juce::String text;
    // When no device preset is selected, the text is the open file's name without extension, or
    // empty if that file does not exist.
    if (! mController.mDevicePresetSelected)
        text = mController.mCurrentPresetFile.existsAsFile()
                   ? mController.mCurrentPresetFile.getFileNameWithoutExtension()
                   : juce::String();
    else if (mRX)
        text = rxPresetText (preset, source, names);
    else
        text = lumoPresetText (preset, names);
    // The text and its tooltip are set together and only on a change, as this runs with each
    // refresh().
    if (text != mPresetBox->getText())
    {
        mPresetBox->setText (text, juce::dontSendNotification);
        mPresetBox->setTooltip (text);
    }
}

void SoundStrip::refreshSlider (BrevionSlider& slider)
{
    // The countdown falls by one with each refresh, so a value of 3 hides the value box at the
    // third call. At 0 it rests.
    if (slider.mValueBoxCountdown > 0 && --slider.mValueBoxCountdown == 0)
        slider.setValueBoxVisible (false);
    const int n = parameterOf (slider);
    const int entry = entryOf (n);
    const auto value = MainTraitement::getParameterMirrorAt (entry);
    // -1 stands for an unknown value; known ones count from 0, and the slider's minimum is passed
    // along for the comparison.
    const double shown = value.value < 0 ? -1.0 : displayValue (n, value.value);
    // The flag is cleared even if the slider then stays where it is. The test below still sees the
    // change, because value is a copy taken before.
    if (value.changed && value.value >= 0)
        MainTraitement::clearParameterChanged (entry);
    if (! sliderShouldMove (value.changed, shown, slider.getValue(), slider.getMinimum(), slider.getInterval()))
        return;
    // Without notification sliderValueChanged() does not run, so the value is not sent back, and
    // the value box and the positioner have to be updated by hand.
    slider.setValue (shown + slider.getMinimum(), juce::dontSendNotification);
    slider.setValueBoxVisible (true);
    if (&slider == mDistance)
        mPositioner->setDistance ((int) (slider.getValue() + 0.5));
    else if (&slider == mCenter)
        mPositioner->setCenter ((int) (slider.getValue() + 0.5));
}

// Sliders, switches, state buttons and lists come first, because showPowerAmpSection() reads the
// on/off state and the model from the controls themselves.
void SoundStrip::refresh()
{
    for (auto* slider : mSliders)
        refreshSlider (*slider);

    for (auto* b : mSwitches)
    {
        const int entry = entryOf (parameterOf (*b));
        const auto value = MainTraitement::getParameterMirrorAt (entry);
        if (! toggleShouldMove (value.changed, value.value, b->getToggleState()))
            continue;
        MainTraitement::clearParameterChanged (entry);
        b->setToggleState (value.value > 0, juce::dontSendNotification);
        if (parameterOf (*b) == pick (rx::FrontBack, lumoparam::FrontBack))
            mPositioner->setFrontBack (value.value > 0 ? 0 : 1);
        mPage.repaint();
    }
    if (mRX)
        for (auto [button, n] :
             { std::pair { mPowerAmpOnOff, (int) rx::PwAmpOnOff }, std::pair { mMikingOnOff, (int) rx::SimuMode } })
        {
            auto* b = static_cast<BrevionImagesButton*> (button);
            const auto value = MainTraitement::getParameterMirrorAt (entryOf (n));
            // Negative values are left out, so an unknown state does not disturb what the button
            // shows.
            if (value.changed && value.value >= 0 && (int) b->getValue() != value.value)
                b->setValue (value.value, juce::dontSendNotification);
        }

    const int modelEntry = entryOf (pick (rx::PwAmpModel, lumoparam::PwAmpModel));
    const auto model = MainTraitement::getParameterMirrorAt (modelEntry);
    if (comboShouldMove (model.changed, model.value, mModels->getSelectedId(), kModelIds))
    {
        MainTraitement::clearParameterChanged (modelEntry);
        mModels->setSelectedId (juce::jmin (model.value + 1, kModelIds), juce::dontSendNotification);
        showModel (mModels->getSelectedId());
    }
    const int micEntry = entryOf (pick (rx::Microphone, lumoparam::Microphone));
    const auto mic = MainTraitement::getParameterMirrorAt (micEntry);
    // The same rule as in refreshMicrophoneList(): a list of another length is not matched with
    // the device's number, and its change flag stays set.
    if (mMicBox->getNumItems() == kMicrophones
        && comboShouldMove (mic.changed, mic.value, mMicBox->getSelectedId(), kMicrophones))
    {
        MainTraitement::clearParameterChanged (micEntry);
        mMicBox->setSelectedId (juce::jmin (mic.value + 1, kMicrophones), juce::dontSendNotification);
        showMicrophonePicture (mMicBox->getSelectedId() - 1);
    }
    if (mMute != nullptr)
    {
        // An unknown, negative value shows as not muted.
        const bool muted = MainTraitement::getParameterMirrorAt (lumoparam::SetupMute).value >= 1;
        if (muted != mMute->getToggleState())
            mMute->setToggleState (muted, juce::dontSendNotification);
    }
    showPowerAmpSection();
    refreshMeters();
    refreshPresetText();
}

void SoundStrip::refreshMeters()
{
    // A level not yet reported (-1) leaves its meter dark.
    auto setup = [] (int i) { return MainTraitement::getSetupValue (i); };
    auto show = [] (BrevionVUMeter& meter, int level, int clip, bool rx)
    {
        if (level < 0)
            return;
        if (rx)
            meter.setLevelDb (level & 0xFF);
        else
            meter.setLevel ((float) level / 255.0f);
        meter.setClip (clip > 0);
    };
    // RX: levels 0, 2 (inputs) and 4, 6 (outputs) in dB below full scale, clips 8 to 11.
    for (size_t k = 0; k < 2; ++k)
    {
        const int i = (int) k;
        // For k = 1, RX reads level 2 and clip 9 here, then level 6 and clip 11 for the output.
        // Lumo has one value per side, so both meters of a pair show the same: level 0 with clip 2
        // for the input, level 1 with clip 3 for the output.
        show (*mInputMeters[k], setup (mRX ? 2 * i : 0), setup (mRX ? 8 + i : 2), mRX);
        show (*mOutputMeters[k], setup (mRX ? 4 + 2 * i : 1), setup (mRX ? 10 + i : 3), mRX);
    }
}

void SoundStrip::layout()
{
    // The scale goes to the positioner and the meters before placeRows() arranges the page, so a
    // changed mScaleFactor takes effect with the next layout().
    mPositioner->scaleFactor = mScaleFactor;
    for (auto* meter : mInputMeters)
        meter->setScaleFactor (mScaleFactor);
    for (auto* meter : mOutputMeters)
        meter->setScaleFactor (mScaleFactor);
    placeRows (mPage, mRows, *this);
}
} // namespace catalogue
