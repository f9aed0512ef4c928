// The styled JUCE controls: combo boxes, labels, editors, sliders, scroll
// bars, menu items, a tooltip and a file browser.

#include "Screens.h"

#include "ui/lookandfeel/BrevionLookAndFeel.h"
#include "ui/lookandfeel/EmbeddedAssets.h"

namespace
{
// Popup-menu items and a tooltip, drawn straight through the look-and-feel.
struct MenuSample : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        auto& laf = getLookAndFeel();
        g.fillAll (laf.findColour (juce::PopupMenu::backgroundColourId));
        // Five full rows and one half-height separator take five and a half sixths of the height.
        // At 150 pixels h is 25, the separator gets 12, and the last row ends at 137.
        const int h = getHeight() / 6;
        auto tick = std::unique_ptr<juce::Drawable> (nullptr);
        // The five flags are, in order, separator, active, highlighted, ticked and has sub-menu;
        // each later call changes one of them from this plain row.
        laf.drawPopupMenuItem (g, { 0, 0, getWidth(), h }, false, true, false, false, false, "Plain item", {}, nullptr,
                               nullptr);
        laf.drawPopupMenuItem (g, { 0, h, getWidth(), h }, false, true, true, false, false, "Highlighted", "ctrl + S",
                               nullptr, nullptr);
        laf.drawPopupMenuItem (g, { 0, 2 * h, getWidth(), h }, false, true, false, true, false, "Ticked", {}, nullptr,
                               nullptr);
        laf.drawPopupMenuItem (g, { 0, 3 * h, getWidth(), h / 2 }, true, true, false, false, false, {}, {}, nullptr,
                               nullptr);
        laf.drawPopupMenuItem (g, { 0, 3 * h + h / 2, getWidth(), h }, false, true, false, false, true, "Sub-menu", {},
                               nullptr, nullptr);
        laf.drawPopupMenuItem (g, { 0, 4 * h + h / 2, getWidth(), h }, false, false, false, false, false, "Inactive",
                               {}, nullptr, nullptr);
    }
};

// Draws the tip as an ordinary child, since a real tooltip window opens only after hovering. The
// text must match the one measured in Gallery, or the box will not fit it.
struct TooltipSample : juce::Component
{
    void paint (juce::Graphics& g) override
    {
        getLookAndFeel().drawTooltip (g, "Download and listen to this cabinet", getWidth(), getHeight());
    }
};

// Builds, fills and places its controls in the constructor, so an instance is ready for its
// snapshot once the message loop has run for the file list. It owns a scratch folder on disk for
// as long as it lives.
struct Gallery : juce::Component
{
    explicit Gallery (float s) : scale (s)
    {
        setName ("Gallery");
        setup.setName ("Setup Component");
        search.setName ("Search Field");
        cabLabel.setName ("Cab Label");
        dontShow.setName ("Don't Show again");
        dontShow.setButtonText ("Don't Show again");
        advanced.setButtonText ("Advanced mode");
        advanced.setToggleState (true, juce::dontSendNotification);
        ok.setButtonText ("OK");
        disabledButton.setButtonText ("Disabled");
        disabledButton.setEnabled (false);
        for (auto* b : { &ok, &disabledButton })
        {
            b->setColour (juce::TextButton::buttonColourId, juce::Colour (0xff411385));
            b->setColour (juce::TextButton::textColourOffId, juce::Colours::white);
        }
        for (auto* box : { &combo, &setupCombo, &disabledCombo })
        {
            box->addItem ("Studio A", 1);
            box->addItem ("Cathedral", 2);
            // Item ids start at 1 because 0 means no selection in a combo box.
            box->setSelectedId (1, juce::dontSendNotification);
        }
        disabledCombo.setEnabled (false);
        label.setText ("Preset name", juce::dontSendNotification);
        label.setFont (BrevionAssets::font (BrevionAssets::Face::sans, 22.0f * s));
        cabLabel.setText ("4x12 Closed Back", juce::dontSendNotification);
        cabLabel.setFont (BrevionAssets::font (BrevionAssets::Face::sansBold, 22.0f * s));
        editor.setText ("Clean Ballade");
        search.setText ("search");
        bigKnob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        bigKnob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, juce::roundToInt (80 * s),
                                 juce::roundToInt (22 * s));
        smallKnob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        smallKnob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        bar.setSliderStyle (juce::Slider::LinearBar);
        linear.setSliderStyle (juce::Slider::LinearHorizontal);
        linear.setTextBoxStyle (juce::Slider::TextBoxRight, false, juce::roundToInt (60 * s),
                                juce::roundToInt (22 * s));
        for (auto* sl : { &bigKnob, &smallKnob, &bar, &linear })
        {
            // Range before value: a new slider spans 0 to 10, so 63 would be clipped to 10.
            sl->setRange (0, 100, 1);
            sl->setValue (63, juce::dontSendNotification);
        }
        vbar.setRangeLimits (0, 100);
        // The arguments are start and length: this thumb covers 20 to 50 of 100, the horizontal
        // one 40 to 65.
        vbar.setCurrentRange (20, 30);
        hbar.setRangeLimits (0, 100);
        hbar.setCurrentRange (40, 25);

        // Comes back emptied and recreated, so leftovers of an earlier size or run do not show in
        // the list.
        folder = screens::scratchFolder ("Gallery");
        folder.getChildFile ("Presets").createDirectory();
        folder.getChildFile ("LUMO_01_CLEAN_BALLADE.brp").replaceWithText ("<BRP/>");
        folder.getChildFile ("Studio cabinet.bru").replaceWithText ("0123456789");
        // After the last write, as creating or changing a file renews its date, and before the
        // browser reads the folder. The listed dates then match from run to run.
        screens::fixDates (folder);
        browser = std::make_unique<juce::FileBrowserComponent> (juce::FileBrowserComponent::openMode
                                                                    | juce::FileBrowserComponent::canSelectFiles,
                                                                folder, nullptr, nullptr);

        // The list type is spelled out because the pointers are of different classes. setupCombo
        // is left out, as it belongs inside setup.
        for (juce::Component* c : std::initializer_list<juce::Component*> {
                 &ok,       &disabledButton, &dontShow, &advanced, &combo,        &disabledCombo, &label,
                 &cabLabel, &editor,         &search,   &bigKnob,  &smallKnob,    &bar,           &linear,
                 &vbar,     &hbar,           &menu,     &tooltip,  browser.get(), &setup })
            addAndMakeVisible (c);
        setup.addAndMakeVisible (setupCombo);

        // Design units to pixels, each number rounded by itself: at s = 0.75, (160, 20, 120, 40)
        // becomes (120, 15, 90, 30).
        auto r = [s] (int x, int y, int w, int h)
        {
            return juce::Rectangle<int> (juce::roundToInt (x * s), juce::roundToInt (y * s), juce::roundToInt (w * s),
                                         juce::roundToInt (h * s));
        };
        setSize (juce::roundToInt (1200 * s), juce::roundToInt (760 * s));
        ok.setBounds (r (20, 20, 120, 40));
        disabledButton.setBounds (r (160, 20, 120, 40));
        dontShow.setBounds (r (20, 80, 260, 30));
        advanced.setBounds (r (20, 120, 260, 40));
        combo.setBounds (r (20, 180, 260, 30));
        disabledCombo.setBounds (r (20, 220, 260, 30));
        setup.setBounds (r (20, 260, 300, 50));
        // Relative to setup, so at full size it lands at (20, 265) in the gallery.
        setupCombo.setBounds (r (0, 5, 260, 40));
        label.setBounds (r (20, 320, 260, 30));
        cabLabel.setBounds (r (20, 360, 160, 30));
        editor.setBounds (r (20, 400, 260, 30));
        search.setBounds (r (20, 440, 260, 30));
        bigKnob.setBounds (r (320, 20, 110, 140));
        smallKnob.setBounds (r (450, 20, 40, 40));
        bar.setBounds (r (320, 180, 220, 30));
        linear.setBounds (r (320, 230, 260, 30));
        vbar.setBounds (r (600, 20, 18, 240));
        hbar.setBounds (r (320, 280, 260, 18));
        menu.setBounds (r (640, 20, 260, 150));
        // Only the size of the result is used. The 4000 by 4000 area gives the tip room, and its
        // size is not multiplied by s again.
        auto tip =
            getLookAndFeel().getTooltipBounds ("Download and listen to this cabinet", { 0, 0 }, { 0, 0, 4000, 4000 });
        tooltip.setBounds (r (640, 190, 0, 0).withSize (tip.getWidth(), tip.getHeight()));
        browser->setBounds (r (320, 320, 860, 420));
    }

    ~Gallery() override
    {
        // The browser goes first so that its scanning thread is stopped before the folder it lists
        // disappears.
        browser.reset();
        folder.deleteRecursively();
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xffb9bcc2)); }

    float scale;
    juce::TextButton ok, disabledButton;
    juce::ToggleButton dontShow, advanced;
    juce::Component setup;
    juce::ComboBox combo, setupCombo, disabledCombo;
    juce::Label label, cabLabel;
    juce::TextEditor editor, search;
    juce::Slider bigKnob, smallKnob, bar, linear;
    juce::ScrollBar vbar { true }, hbar { false };
    MenuSample menu;
    TooltipSample tooltip;
    juce::File folder;
    std::unique_ptr<juce::FileBrowserComponent> browser;
};
} // namespace

RX310_SCREEN (controls)
{
    // One gallery per size: its destructor clears the folder before the next size makes its own.
    Gallery gallery (shot.scale());
    // Let the file list fill itself before the picture is taken.
    gallery.resized();
    // The folder is scanned on a background thread whose results reach the list through messages,
    // so they need the loop to run.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
    shot.save (gallery, "gallery-controls");
}
