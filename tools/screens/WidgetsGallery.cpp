/*
 * Builds a gallery panel and a series of alert windows, and hands each to the shot object to be
 * saved as a picture under its own name. The panel's constructor does nearly all the work: it
 * stores the scale, gives every widget its pictures and a fixed state, then sets the size, which
 * triggers resized() to place them. Widget state is set by hand, so the pictures show chosen
 * values rather than live input. The scale is also written to the shared look-and-feel instance,
 * which outlives the panel.
 */
#include "Screens.h"


#include "resources/EmbeddedResources.h"
#include "ui/lookandfeel/BrevionAlertWindow.h"
#include "ui/lookandfeel/BrevionAnimButton.h"
#include "ui/lookandfeel/BrevionComboBox.h"
#include "ui/lookandfeel/BrevionDrawableButton.h"
#include "ui/lookandfeel/BrevionHideComponent.h"
#include "ui/lookandfeel/BrevionInfoBubbleComp.h"
#include "ui/lookandfeel/BrevionLabel.h"
#include "ui/lookandfeel/BrevionLookAndFeel.h"
#include "ui/lookandfeel/BrevionSlider.h"
#include "ui/lookandfeel/BrevionStateButton.h"
#include "ui/lookandfeel/BrevionVUMeter.h"
#include "ui/lookandfeel/EmbeddedAssets.h"
#include "ui/lookandfeel/ResizableEditor.h"
#include "ui/lookandfeel/WidgetPictures.h"


#include <array>

// Every basic widget on one panel, laid out at the GUI size, and the alert
// window with each of its button sets.
namespace
{
// Pastes Size onto the identifier to find the matching length, so PICTURE (on_off_png) reads
// on_off_png and on_off_pngSize. The argument must be a bare resource name, and both symbols have
// to exist in EmbeddedResources.
#define PICTURE(id) BrevionAssets::image (EmbeddedResources::id, EmbeddedResources::id##Size)

// Unscaled panel size. The coordinates in resized() use the same units, so a widget has to fit
// within 1000 by 620 to be seen whole.
constexpr int kDesignW = 1000, kDesignH = 620;

// Maps the 128 positions 0 to 127 to whole percentages. Position 20 gives 15.75, stored as 16; 64
// gives 50.39, stored as 50; 127 gives exactly 100.
const double* percentTable()
{
    // Static, so the table is filled once, on the first call, and the returned pointer stays valid
    // after the function ends.
    static const auto table = []
    {
        std::array<double, 128> t {};
        for (int i = 0; i < 128; ++i)
            t[(size_t) i] = (double) juce::roundToInt ((double) i * 100.0 / 127.0);
        return t;
    }();
    return table.data();
}

class GalleryPanel : public juce::Component, public ResizableEditor
{
public:
    explicit GalleryPanel (float scale)
    {
        // The scale has to be stored before setSize further down, because that call runs
        // resized(), which reads it.
        mScaleFactor = scale;
        BrevionLookAndFeel::getInstance()->mScaleFactor = scale;
        setLookAndFeel (BrevionLookAndFeel::getInstance());

        power.setTwoImages (PICTURE (on_off_png), PICTURE (on_on_png));
        powerOn.setTwoImages (PICTURE (on_off_png), PICTURE (on_on_png));
        powerOn.setValue (1.0, juce::dontSendNotification);
        mute.setOnOffImages (PICTURE (mute_off_png), PICTURE (mute_on_png), PICTURE (mute_off_pressed_png),
                             PICTURE (mute_on_pressed_png));
        mute.setValue (1.0, juce::dontSendNotification);
        // A click on this button does not flip its on/off state by itself, unlike a normal toggle.
        solo.setClickingTogglesState (false);
        solo.setTwoImages (PICTURE (solo_off_png), PICTURE (solo_pushed_png));
        // Three off pictures come first, then three on pictures. The first two of each group are
        // the same image, so only the pressed state looks different.
        cabMic.setImagesWithOnStates (PICTURE (btn_cabmic_off_png), PICTURE (btn_cabmic_off_png),
                                      PICTURE (btn_cabmic_off_down_png), PICTURE (btn_cabmic_on_png),
                                      PICTURE (btn_cabmic_on_png), PICTURE (btn_cabmic_on_down_png));
        cabMic.setValue (1.0, juce::dontSendNotification);
        for (auto* b : { &power, &powerOn, &mute, &solo, &cabMic })
            addAndMakeVisible (b);

        // One row per knob. It holds a pointer so the loop configures the member sliders
        // themselves, and the rows below are brace-initialised, so their values must follow this
        // field order.
        struct KnobSpec
        {
            BrevionSlider* knob;
            double value;
            const char* suffix;
            bool table;
        };
        // Knobs with a table run from 0 to 127 in steps of 1, giving one table entry per position:
        // volume at 90 matches entry 71 and presence at 20 matches entry 16. Gain has no table and
        // runs from -24 to 24.
        for (const auto& k : { KnobSpec { &volume, 90.0, "%", true }, KnobSpec { &gain, -6.0, " dB", false },
                               KnobSpec { &presence, 20.0, "%", true } })
        {
            k.knob->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            k.knob->setRange (k.table ? 0.0 : -24.0, k.table ? 127.0 : 24.0, 1.0);
            k.knob->setTextValueSuffix (k.suffix);
            if (k.table)
                k.knob->setDisplayTable (percentTable());
            k.knob->setValue (k.value, juce::dontSendNotification);
            k.knob->setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0xffe0a030u));
            k.knob->setColour (juce::Slider::textBoxTextColourId, juce::Colours::white);
            k.knob->setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0xff1c1d20u));
            k.knob->setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xff505258u));
            addAndMakeVisible (k.knob);
        }

        // Ids come from the item count before each insertion, so they run from 1 to 5. Starting at
        // 1 matters because JUCE reserves id 0 for "nothing selected". Id 4 below is therefore
        // "Bypass".
        for (auto* text : { "None", "Preset -", "Preset +", "Bypass", "Mute" })
            midi.addItem (text, midi.getNumItems() + 1);
        midi.setSelectedId (4, juce::dontSendNotification);
        addAndMakeVisible (midi);
        room.addItem ("Studio A", 1);
        room.setSelectedId (1, juce::dontSendNotification);
        room.setEnabled (false);
        addAndMakeVisible (room);

        for (auto* meter : { &inputA, &inputB })
        {
            addAndMakeVisible (meter);
            meter->setLedLayout (20, 0);
            meter->addLed (0, PICTURE (led_red_on_png));
            // With index 0 already red, indices 1 to 4 become orange and 5 to 9 green, which fills
            // the 10 LEDs given to the meter's constructor.
            for (int i = 1; i < 10; ++i)
                meter->addLed (i, i < 5 ? PICTURE (led_orange_on_png) : PICTURE (led_green_on_png));
        }
        inputA.setLevelDb (10);
        inputB.setLevelDb (0);
        inputB.setClip (true);
        compressor.setLedLayout (20, 0);
        for (int i = 0; i < 10; ++i)
            compressor.addLed (i, PICTURE (led_comp_on_png));
        addAndMakeVisible (compressor);
        compressor.setLevelDb (9);
        arcade.setLedLayout (14, 3);
        arcade.addLed (0, PICTURE (led_input_red_png));
        // Six LEDs here: index 0 is red, 1 and 2 are yellow, 3 to 5 are green.
        for (int i = 1; i < 6; ++i)
            arcade.addLed (i, i < 3 ? PICTURE (led_input_yellow_png) : PICTURE (led_input_green_png));
        addAndMakeVisible (arcade);
        arcade.setLevel (0.3f);

        for (auto* strip : { &downloadHalf, &downloadDone })
        {
            strip->setFilmStrip (PICTURE (download_button_frames_png), 31);
            strip->setScale (scale);
            // Called after the film strip and scale are in place, since the frame is chosen from
            // them and from the progress value bound at construction.
            strip->updateFrame();
            addAndMakeVisible (strip);
        }

        name.setText ("Clean Ballade", juce::dontSendNotification);
        name.setColour (juce::Label::textColourId, juce::Colours::white);
        name.setColour (juce::Label::outlineColourId, juce::Colour (0xff707070u));
        addAndMakeVisible (name);
        search.setText ("Search (Cmd + F)");
        addAndMakeVisible (search);

        juce::Image a = PICTURE (switch_h_left3_png), b = PICTURE (switch_h_right3_png);
        juce::Image* states[] = { &a, &b };
        stateButton = std::make_unique<BrevionStateButton> (states, 2, true, "switch");
        addAndMakeVisible (*stateButton);

        info.setImagesNormalOverDown (PICTURE (infos_up_png), PICTURE (infos_survol_png), PICTURE (infos_down_png));
        addAndMakeVisible (info);

        // Keeps the cover in front of its siblings, including those added later, so it stays over
        // the presence knob.
        cover.setAlwaysOnTop (true);
        addAndMakeVisible (cover);

        // Going from an empty size to this one calls resized() at once. It comes after stateButton
        // is created, so that button gets placed, and before the bubble is shown, so info already
        // has its bounds when the bubble points at it.
        setSize (scaled (kDesignW), scaled (kDesignH));

        bubble.mImage = PICTURE (cabimgdefault_t_png);
        bubble.setColour (juce::BubbleComponent::backgroundColourId, juce::Colour (0xff0e345au));
        bubble.setAllowedPlacement (juce::BubbleComponent::right);
        // Added without being made visible; showAt below brings it up once its image, colour and
        // placement are set.
        addChildComponent (bubble);
        juce::AttributedString text;
        text.append ("4x12 closed back, two dynamic microphones, recorded in Studio A.", juce::Font (15.0f));
        bubble.showAt (&info, text, -1, true, false);
    }

    // Lets go of the shared look-and-feel while the child widgets still exist, since members are
    // destroyed only after this body has run.
    ~GalleryPanel() override { setLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff2b2d31u)); }

    void resized() override
    {
        setDrawableButtonBoundsScaled (&power, 20, 20, 1.0f);
        setDrawableButtonBoundsScaled (&powerOn, 80, 20, 1.0f);
        setDrawableButtonBoundsScaled (&mute, 140, 22, 1.0f);
        setDrawableButtonBoundsScaled (&solo, 200, 21, 1.0f);
        setDrawableButtonBoundsScaled (&cabMic, 280, 24, 1.0f);
        setSliderBoundsScaled (&volume, 20, 80, 120, 110, 72, 20, 84, 22);
        setSliderBoundsScaled (&gain, 150, 80, 120, 110, 72, 20, 84, 22);
        setSliderBoundsScaled (&presence, 280, 80, 120, 110, 72, 20, 84, 22);
        volume.setValueBoxVisible (true);
        gain.setValueBoxVisible (true);
        presence.setValueBoxVisible (true);
        // Surrounds the presence knob with a margin of 5 units on each side: the knob covers 280
        // to 400 across and 80 to 190 down, the cover 275 to 405 and 75 to 195. Move both
        // together.
        setBoundsScaled (&cover, 275, 75, 130, 120);
        setBoundsScaled (&midi, 420, 20, 220, 30);
        setBoundsScaled (&room, 420, 60, 220, 30);
        setLabelBoundsScaled (&name, 420, 110, 240, 36, 24);
        setTextEditorBoundsScaled (&search, 420, 160, 240, 32, 20, nullptr);
        setVUMeterBoundsScaled (&inputA, 700, 20, 28, 204);
        setVUMeterBoundsScaled (&inputB, 751, 20, 28, 204);
        setVUMeterBoundsScaled (&compressor, 810, 20, 28, 210);
        setVUMeterBoundsScaled (&arcade, 700, 260, 120, 29);
        setAnimButtonBoundsScaled (&downloadHalf, 20, 220, 1.0f);
        setAnimButtonBoundsScaled (&downloadDone, 140, 220, 1.0f);
        // Already set on the first layout, as the constructor creates it before setSize. The check
        // covers a layout that runs earlier, for instance if setSize were moved up.
        if (stateButton != nullptr)
            stateButton->setBoundsScaled (mScaleFactor, 420, 220);
        setDrawableButtonBoundsScaled (&info, 20, 400, 1.0f);
    }

    BrevionDrawableButton power { "Power" }, powerOn { "Power on" }, mute { "Mute" }, solo { "Solo" },
        cabMic { "Cab Mic" }, info { "info button" };
    BrevionSlider volume { "Volume", 1 }, gain { "Gain", 2 }, presence { "Presence", 3 };
    BrevionHideComponent cover { juce::Colours::grey, 0.5f };
    BrevionComboBox midi { "MIDI", false, nullptr, false }, room { "Room", false, nullptr, false };
    BrevionVUMeter inputA { 0, 10 }, inputB { 0, 10 }, compressor { 2, 10 }, arcade { 1, 6 };
    // Must stay declared before the two buttons that take their addresses: members are built in
    // this order and destroyed in reverse, so the values outlive the buttons.
    std::atomic<double> half { 0.5 }, done { 1.0 };
    BrevionAnimButton downloadHalf { "Download", &half, false }, downloadDone { "Download", &done, false };
    BrevionLabel name { "Preset Name", "" };
    juce::TextEditor search { "Search Field" };
    // Held by pointer because its constructor needs the switch pictures, which are loaded in the
    // panel's constructor body.
    std::unique_ptr<BrevionStateButton> stateButton;
    BrevionInfoBubbleComp bubble { 500 };
};
} // namespace

RX310_SCREEN (widgets)
{
    GalleryPanel panel (shot.scale());
    shot.save (panel, "gallery-widgets");
    // The set number is a constructor argument, so each pass builds a new window, saved as
    // alert-set0 to alert-set2. The panel constructed above has already put the same scale into
    // the shared look-and-feel.
    for (int set = 0; set < 3; ++set)
    {
        BrevionAlertWindow window ("Question", "Do you want to erase the selected presets?", set, shot.scale());
        shot.save (window, "alert-set" + juce::String (set));
    }
}
