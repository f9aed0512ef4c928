/*
 * Draws controls through a BrevionLookAndFeel into off-screen images and asserts on single pixels,
 * pixel counts, fonts and bounds. Drawing tests hand a paint callback to render, then read the
 * image back directly or through countPixels with a colour test such as isBlueish; the others
 * check the fonts, labels, sizes and menu options that the look returns. Apart from the
 * shared-instance test, each test works on its own local object, so scales and colours set in one
 * do not reach another. The scale starts at 0, so it must be assigned before any scaled size is
 * measured.
 */
#include <gtest/gtest.h>

#include "PictureButtonShot.h"
#include "ui/lookandfeel/BrevionLookAndFeel.h"
#include "ui/lookandfeel/EmbeddedAssets.h"

namespace
{
// The GUI scales under test. Tests that index this array keep a table of expected values in the
// same order.
constexpr float sizes[] = { 0.5f, 0.75f, 1.0f };

// Records what the toggle-button drawing asks of the tick box.
struct TickSpy : BrevionLookAndFeel
{
    // Stays at -1 when the drawing never asks for a tick box, which fails the comparison because
    // every expected size is positive.
    float lastTickSize = -1;
    // Draws nothing: only the width passed by drawToggleButton matters, and the test reads it
    // afterwards.
    void drawTickBox (juce::Graphics&, juce::Component&, float, float, float w, float, bool, bool, bool, bool) override
    {
        lastTickSize = w;
    }
};

// Paints on a software image, whose pixels lie in ordinary memory and do not depend on the
// platform's native image type. The background is filled first, so any pixel the callback leaves
// alone keeps a known colour, white by default.
juce::Image render (int w, int h, const std::function<void (juce::Graphics&)>& paint,
                    juce::Colour background = juce::Colours::white)
{
    juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (background);
    paint (g);
    return image;
}

// Counts the pixels that satisfy pred. An empty area, the default, stands for the whole image;
// otherwise the right and bottom edges are exclusive, so { 96, 0, 24, 24 } covers columns 96 to
// 119.
int countPixels (const juce::Image& image, const std::function<bool (juce::Colour)>& pred,
                 juce::Rectangle<int> area = {})
{
    if (area.isEmpty())
        area = image.getBounds();
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += pred (image.getPixelAt (x, y)) ? 1 : 0;
    return n;
}

// The limits leave room for antialiasing but not for faint edges. Pure blue blended over white
// leaves red and green at 255 x (1 - coverage), so a pixel counts only above roughly 61 per cent
// coverage.
bool isBlueish (juce::Colour c)
{
    return c.getBlue() > 150 && c.getRed() < 100 && c.getGreen() < 100;
}
} // namespace

TEST (BrevionLookAndFeel, SharedInstanceIsOneObjectWithOneColourTable)
{
    auto* a = BrevionLookAndFeel::getInstance();
    auto* b = BrevionLookAndFeel::getInstance();
    ASSERT_EQ (a, b);
    // Written through one pointer and read through the other. The colour stays in the shared
    // object after this test ends.
    a->setColour (juce::DirectoryContentsDisplayComponent::highlightColourId, juce::Colour (0xffadd8e6));
    EXPECT_EQ (b->findColour (juce::DirectoryContentsDisplayComponent::highlightColourId), juce::Colour (0xffadd8e6));

    // A separately constructed object is allowed beside the shared one and begins with no scale.
    BrevionLookAndFeel own;
    EXPECT_EQ (own.mScaleFactor, 0.0f);
}

TEST (BrevionLookAndFeel, ComboBoxFontFollowsNameAndParent)
{
    BrevionLookAndFeel laf;
    // Three cases are set apart here: a box whose parent is named "Setup Component", a box under
    // another parent, and a parentless box known by its own name.
    juce::Component setup ("Setup Component"), other ("Other");
    juce::ComboBox inSetup, elsewhere, presetList ("device preset list");
    setup.addAndMakeVisible (inSetup);
    other.addAndMakeVisible (elsewhere);
    inSetup.setSize (200, 40);
    elsewhere.setSize (200, 24);
    presetList.setSize (200, 20);

    // The setup page's boxes keep their scaled height while it fits; every
    // other box takes a font that fits whole inside its text label (two
    // pixels lower than the box).
    const float setupHeights[] = { 13.0f, 19.5f, 26.0f };
    // The setup heights are 26 times the scale, for example 26 x 0.75 = 19.5. That box is 40
    // pixels high, so even the largest font fits and the height is not cut down.
    for (int i = 0; i < 3; ++i)
    {
        laf.mScaleFactor = sizes[i];
        auto f = laf.getComboBoxFont (inSetup);
        EXPECT_FLOAT_EQ (f.getHeight(), setupHeights[i]);
        EXPECT_EQ (f.getTypefacePtr()->getName(), "Brevion Sans");
        // A box 24 high has a label 22 high, and the font must stay 2 pixels below that. The lower
        // limit of 14 on the next check keeps a tiny font from passing.
        EXPECT_LE (laf.getComboBoxFont (elsewhere).getHeight(), 22.0f - 2.0f);
        EXPECT_GE (laf.getComboBoxFont (elsewhere).getHeight(), 14.0f);
        EXPECT_LE (laf.getComboBoxFont (presetList).getHeight(), 15.0f);
    }
    EXPECT_EQ (laf.getComboBoxFont (elsewhere).getTypefacePtr()->getName(), "Brevion Sans");
    // A very low box forces the font down further: 10 pixels leave a label of 8, so the font may
    // be 7 at most.
    presetList.setSize (200, 10);
    EXPECT_LE (laf.getComboBoxFont (presetList).getHeight(), 8.0f - 1.0f);

    // The text label: its place and font come from the box.
    std::unique_ptr<juce::Label> label (laf.createComboBoxTextBox (elsewhere));
    // The label has no parent to inherit from, so this holds only if the look was set on the label
    // itself.
    EXPECT_EQ (&label->getLookAndFeel(), &laf);
    EXPECT_FLOAT_EQ (label->getMinimumHorizontalScale(), 0.9f);
    EXPECT_EQ (label->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    laf.positionComboBoxText (elsewhere, *label);
    // The label starts 2 pixels in and 1 down. Its width is the box width plus 3 less the box
    // height, 200 + 3 - 24 = 179, which leaves the right end for the arrow; its height is 24 - 2 =
    // 22.
    EXPECT_EQ (label->getBounds(), juce::Rectangle<int> (2, 1, 200 + 3 - 24, 22));
    // The scale is still 1.0 from the last pass of the loop, so both sides are measured at the
    // same size.
    EXPECT_FLOAT_EQ (label->getFont().getHeight(), laf.getComboBoxFont (elsewhere).getHeight());
    label->setLookAndFeel (nullptr);
}

TEST (BrevionLookAndFeel, ToggleTextHeightTable)
{
    struct Case
    {
        const char* name;
        int height;
        float scale;
        float textHeight;
    };
    // The name "Don't Show again" gives 18 whatever the height and scale. Any other name gives the
    // smaller of 0.75 x height and 30 x scale: at height 60 and scale 0.75 that is min (45, 22.5)
    // = 22.5.
    const Case cases[] = {
        { "Don't Show again", 60, 0.5f, 18.0f },
        { "Don't Show again", 10, 1.0f, 18.0f },
        { "x", 20, 0.5f, 15.0f },
        { "x", 20, 1.0f, 15.0f }, // 0.75 x 20 never above 30 x s
        { "x", 60, 0.5f, 15.0f },
        { "x", 60, 0.75f, 22.5f },
        { "x", 60, 1.0f, 30.0f },
    };
    for (auto& c : cases)
    {
        // A new spy for each case brings back the -1, so a size left from the case before cannot
        // pass for this one.
        TickSpy laf;
        laf.mScaleFactor = c.scale;
        juce::ToggleButton button (c.name);
        button.setName (c.name);
        button.setSize (200, c.height);
        // The image is thrown away; drawing is needed only to make the look call drawTickBox.
        render (200, c.height, [&] (juce::Graphics& g) { laf.drawToggleButton (g, button, false, false); });
        // The text height is not read directly but through the tick box, which is 1.1 times as
        // wide: 22.5 gives 24.75. The tolerance absorbs float rounding.
        EXPECT_NEAR (laf.lastTickSize, c.textHeight * 1.1f, 1e-4) << c.name << " " << c.height << " " << c.scale;
    }
}

TEST (BrevionLookAndFeel, ToggleOutlineOnlyUnderTheMouse)
{
    BrevionLookAndFeel laf;
    laf.mScaleFactor = 1.0f;
    juce::ToggleButton button ("Show");
    button.setSize (120, 30);
    // The toggle's outline takes its colour from a text-editor colour id, so blue on an edge can
    // be traced to the outline.
    button.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::blue);
    for (bool over : { false, true })
    {
        auto image = render (120, 30, [&] (juce::Graphics& g) { laf.drawToggleButton (g, button, over, false); });
        // One point on the top edge and one on the right edge, column 119 being the last of 120.
        // Both must be blue with the mouse over and neither without it.
        EXPECT_EQ (isBlueish (image.getPixelAt (60, 0)), over);
        EXPECT_EQ (isBlueish (image.getPixelAt (119, 15)), over);
    }
}

TEST (BrevionLookAndFeel, RotaryKnobStyleFollowsRadius)
{
    BrevionLookAndFeel laf;
    laf.mScaleFactor = 1.0f;
    // The two sides straddle the size at which the knob changes style, so a shift of one pixel in
    // the limit fails one of them.
    for (int side : { 29, 30 })
    {
        juce::Slider slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox);
        // Fill and outline get colours that isBlueish tells apart, so one blueish pixel is enough
        // to show that an outline was stroked.
        slider.setColour (juce::Slider::rotarySliderFillColourId, juce::Colours::red);
        slider.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colours::blue);
        auto image =
            render (side, side,
                    [&] (juce::Graphics& g) { laf.drawRotarySlider (g, 0, 0, side, side, 0.5f, -2.5f, 2.5f, slider); });
        // Only the pie-segment knob strokes an outline; the small one is all fill colour.
        EXPECT_EQ (countPixels (image, isBlueish) > 0, side == 30) << side;
    }
}

TEST (BrevionLookAndFeel, SliderValueBoxColoursFollowStyle)
{
    BrevionLookAndFeel laf;
    for (auto style : { juce::Slider::LinearBar, juce::Slider::LinearHorizontal, juce::Slider::Rotary })
    {
        juce::Slider slider (style, juce::Slider::TextBoxBelow);
        slider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::green);
        slider.setColour (juce::Slider::textBoxTextColourId, juce::Colours::orange);
        // The look hands back a new label that the caller must delete, hence the unique_ptr.
        std::unique_ptr<juce::Label> box (laf.createSliderTextBox (slider));
        // In a LinearBar the value text lies over the bar itself, so a solid background would hide
        // the bar. The other styles take the background set on the slider.
        EXPECT_EQ (box->findColour (juce::Label::backgroundColourId),
                   style == juce::Slider::LinearBar ? juce::Colours::transparentBlack : juce::Colours::green);
        EXPECT_EQ (box->findColour (juce::Label::textColourId), juce::Colours::orange);
        // The colours of the editor opened for typing are fixed: white with a black focus outline,
        // not the slider's green and orange.
        EXPECT_EQ (box->findColour (juce::TextEditor::backgroundColourId), juce::Colour (0xffffffff));
        EXPECT_EQ (box->findColour (juce::TextEditor::focusedOutlineColourId), juce::Colour (0xff000000));
        EXPECT_EQ (box->getFont().getTypefacePtr()->getName(), "Brevion Sans");
        EXPECT_TRUE (box->getFont().isBold());
        EXPECT_EQ (box->getJustificationType(), juce::Justification::centred);
    }
}

TEST (BrevionLookAndFeel, DisabledControlsKeepOutlinesButLoseArrows)
{
    BrevionLookAndFeel laf;
    juce::TextEditor editor;
    editor.setSize (80, 20);
    editor.setEnabled (false);
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colours::blue);
    // The focus colour differs from the plain outline colour, so a disabled editor that wrongly
    // used it would show red where blue is expected.
    editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::red);
    auto outline = render (80, 20, [&] (juce::Graphics& g) { laf.drawTextEditorOutline (g, 80, 20, editor); });
    EXPECT_TRUE (isBlueish (outline.getPixelAt (40, 0)));
    EXPECT_TRUE (isBlueish (outline.getPixelAt (0, 10)));

    juce::ComboBox box;
    box.setSize (120, 24);
    box.setColour (juce::ComboBox::arrowColourId, juce::Colours::blue);
    for (bool enabled : { true, false })
    {
        box.setEnabled (enabled);
        auto image =
            render (120, 24, [&] (juce::Graphics& g) { laf.drawComboBox (g, 120, 24, false, 96, 0, 24, 24, box); });
        // Only the button area at the right end is searched, 120 - 24 = 96 onwards, where the blue
        // arrow belongs. Disabled, it must hold no blue at all.
        EXPECT_EQ (countPixels (image, isBlueish, { 96, 0, 24, 24 }) > 0, enabled);
    }
}

// A picture button out of use (a bank button during a transfer) reads as
// such beside the others: under half its light and half its colour, its
// caption still legible.
TEST (BrevionLookAndFeel, DisabledPictureButtonsReadAsOutOfUse)
{
    BrevionLookAndFeel laf;
    const auto shown = [&] (juce::Colour colour, bool enabled)
    { return lookandfeeltest::pictureButtonMiddle (laf, colour, enabled); };
    const auto orange = juce::Colour (0xffe0a030);
    // An enabled button shows its colour unchanged, which also proves that the darkening below
    // comes from the disabled state alone.
    EXPECT_EQ (shown (orange, true), orange);
    const auto out = shown (orange, false);
    // Each measure is bounded on both sides. Orange has a perceived brightness of about 0.68, so
    // the disabled one must fall between about 0.24 and 0.34. Its saturation of about 0.79 must
    // drop below about 0.59 yet stay above 0.1, so that some colour remains.
    EXPECT_LT (out.getPerceivedBrightness(), orange.getPerceivedBrightness() * 0.5f);
    EXPECT_GT (out.getPerceivedBrightness(), orange.getPerceivedBrightness() * 0.35f);
    EXPECT_LT (out.getSaturation(), orange.getSaturation() * 0.75f);
    EXPECT_GT (out.getSaturation(), 0.1f);
}

TEST (BrevionLookAndFeel, PopupMenuItemSizes)
{
    BrevionLookAndFeel laf;
    int w = 0, h = 0;
    // A separator is 50 wide and half the standard row height, 20 / 2 = 10. With no standard
    // height, passed as 0, it falls back to 10.
    laf.getIdealPopupMenuItemSize ("", true, 20, w, h);
    EXPECT_EQ (w, 50);
    EXPECT_EQ (h, 10);
    laf.getIdealPopupMenuItemSize ("", true, 0, w, h);
    EXPECT_EQ (h, 10);

    auto font = laf.getPopupMenuFont();
    // Without a standard height the row follows the font: 1.3 times its height, rounded. The width
    // is the text plus two row heights and 10 pixels.
    laf.getIdealPopupMenuItemSize ("Preset", false, 0, w, h);
    EXPECT_EQ (h, juce::roundToInt (font.getHeight() * 1.3f));
    EXPECT_EQ (w, font.getStringWidth ("Preset") + 2 * h + 10);

    laf.getIdealPopupMenuItemSize ("Preset", false, 13, w, h);
    // A standard height too low for the font shrinks the font to fit, 13 / 1.3 = 10. The text must
    // be measured at that size, or the row would come out too wide.
    font.setHeight (13.0f / 1.3f);
    EXPECT_EQ (h, 13);
    EXPECT_EQ (w, font.getStringWidth ("Preset") + 2 * 13 + 10);
}

// A box at the smallest GUI size is 11 px high: its menu keeps readable rows.
TEST (BrevionLookAndFeel, ComboBoxMenuRowsNeverShrinkBelowReadable)
{
    BrevionLookAndFeel laf;
    // A box 11 high is under the minimum, so its rows take the minimum; a box 24 high passes its
    // own height on unchanged.
    for (auto [boxHeight, rowHeight] :
         { std::pair { 11, BrevionLookAndFeel::minimumComboMenuRowHeight }, std::pair { 24, 24 } })
    {
        juce::ComboBox box;
        box.setLookAndFeel (&laf);
        box.setBounds (0, 0, 120, boxHeight);
        box.addItem ("Room.wav", 1);
        box.setSelectedId (1, juce::dontSendNotification);
        juce::Label label;
        label.setBounds (0, 0, 100, boxHeight);
        const auto options = laf.getOptionsForComboBoxPopupMenu (box, label);
        EXPECT_EQ (options.getStandardItemHeight(), rowHeight) << boxHeight;
        EXPECT_EQ (options.getTargetComponent(), &box);
        // The menu is at least as wide as the box it opens from.
        EXPECT_EQ (options.getMinimumWidth(), 120);
        box.setLookAndFeel (nullptr);
    }
}

TEST (BrevionLookAndFeel, ScrollbarCornersSquareWhenVertical)
{
    BrevionLookAndFeel laf;
    juce::ScrollBar vertical (true), horizontal (false);
    // Both bars get the same two colours, so differences between the images come from the
    // direction alone.
    for (auto* bar : { &vertical, &horizontal })
    {
        bar->setColour (juce::ScrollBar::backgroundColourId, juce::Colours::white);
        bar->setColour (juce::ScrollBar::thumbColourId, juce::Colours::red);
    }
    auto v = render (20, 200,
                     [&] (juce::Graphics& g)
                     { laf.drawScrollbar (g, vertical, 0, 0, 20, 200, true, 50, 40, false, false); });
    auto h = render (200, 20,
                     [&] (juce::Graphics& g)
                     { laf.drawScrollbar (g, horizontal, 0, 0, 200, 20, false, 50, 40, false, false); });
    // The same points are probed in both images with x and y swapped. The thumb starts at 50 and
    // is 40 long, so (3, 53) and (53, 3) lie by its first corner, while (70, 5) is well inside it.
    EXPECT_NE (v.getPixelAt (1, 1), juce::Colours::white); // slot corner painted
    EXPECT_EQ (h.getPixelAt (1, 1), juce::Colours::white); // rounded slot leaves it
    EXPECT_EQ (v.getPixelAt (3, 53), juce::Colours::red);  // square thumb corner
    EXPECT_NE (h.getPixelAt (53, 3), juce::Colours::red);  // rounded thumb corner
    EXPECT_EQ (h.getPixelAt (70, 5), juce::Colours::red);
}

TEST (BrevionLookAndFeel, TooltipHeightAndPlacement)
{
    BrevionLookAndFeel laf;
    const juce::Rectangle<int> parent (0, 0, 1000, 800);
    // The font height is 24 times the scale, for example 24 x 0.75 = 18.
    const float expected[] = { 12.0f, 18.0f, 24.0f };
    for (int i = 0; i < 3; ++i)
    {
        laf.mScaleFactor = sizes[i];
        EXPECT_FLOAT_EQ (laf.tooltipFontHeight(), expected[i]);
    }

    laf.mScaleFactor = 1.0f;
    // The tip opens towards the middle of the parent. In the upper left it starts 24 right of and
    // 6 below the mouse; in the lower right it ends 12 left of and 6 above it.
    auto topLeft = laf.getTooltipBounds ("Tip", { 100, 100 }, parent);
    EXPECT_EQ (topLeft.getPosition(), juce::Point<int> (124, 106));
    auto bottomRight = laf.getTooltipBounds ("Tip", { 900, 700 }, parent);
    EXPECT_EQ (bottomRight.getRight(), 900 - 12);
    EXPECT_EQ (bottomRight.getBottom(), 700 - 6);
    // Pushed back inside the parent near its edge.
    auto edge = laf.getTooltipBounds ("A tip long enough to need room", { 2, 790 }, parent);
    EXPECT_TRUE (parent.contains (edge));

    // While a modal component is shown the height is 16 whatever the scale.
    juce::Component modal;
    modal.setSize (10, 10);
    // Modal state is global to the process, so it must be left again before the test ends or later
    // tooltip heights would read 16.
    modal.enterModalState (false);
    laf.mScaleFactor = 0.5f;
    EXPECT_FLOAT_EQ (laf.tooltipFontHeight(), 16.0f);
    modal.exitModalState (0);
    // Back to 24 x 0.5 = 12 as soon as the modal state is over, so the fixed height is not
    // remembered.
    EXPECT_FLOAT_EQ (laf.tooltipFontHeight(), 12.0f);
}

TEST (BrevionLookAndFeel, TooltipBackgroundFixedOnFirstDrawUnlessSet)
{
    const auto id = juce::TooltipWindow::backgroundColourId;
    {
        BrevionLookAndFeel laf;
        laf.mScaleFactor = 1.0f;
        auto image = render (100, 30, [&] (juce::Graphics& g) { laf.drawTooltip (g, "Tip", 100, 30); });
        // Drawing wrote the default into the look's own colour table, since no colour had been set
        // there. That is why the second half needs a new object.
        EXPECT_EQ (laf.findColour (id), juce::Colour (0xfff5f5f5));
        EXPECT_EQ (image.getPixelAt (50, 28), juce::Colour (0xfff5f5f5));
    }
    {
        BrevionLookAndFeel laf;
        laf.mScaleFactor = 1.0f;
        // A colour set before the first draw is kept, its partial opacity included.
        laf.setColour (id, juce::Colour (0xe6ffffff));
        render (100, 30, [&] (juce::Graphics& g) { laf.drawTooltip (g, "Tip", 100, 30); });
        EXPECT_EQ (laf.findColour (id), juce::Colour (0xe6ffffff));
    }
}

TEST (BrevionLookAndFeel, FileBrowserLayoutPerScale)
{
    struct Case
    {
        float scale;
        int margin, top, control, upWidth, gap;
    };
    // The full-size values 8, 4, 22, 50 and 6 are multiplied by the scale and rounded, with halves
    // going to the even neighbour. At 0.75 the control height 16.5 becomes 16, the button width
    // 37.5 becomes 38 and the gap 4.5 becomes 4.
    const Case cases[] = { { 0.5f, 4, 2, 11, 25, 3 },
                           { 0.75f, 6, 3, 16, 38, 4 } /* ties to even */,
                           { 1.0f, 8, 4, 22, 50, 6 } };
    for (auto& c : cases)
    {
        BrevionLookAndFeel laf;
        laf.mScaleFactor = c.scale;
        juce::FileBrowserComponent browser (
            juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
            juce::File::getSpecialLocation (juce::File::tempDirectory), nullptr, nullptr);
        browser.setLookAndFeel (&laf);
        // Resizing triggers the layout, so the look has to be in place before this call.
        browser.setSize (600, 400);

        juce::ComboBox* pathBox = nullptr;
        juce::TextEditor* nameBox = nullptr;
        juce::Button* upButton = nullptr;
        juce::Component* list = nullptr;
        // The browser does not expose its parts, so they are found by type among its children. The
        // file list is recognised through its second base class, which takes a dynamic_cast.
        for (auto* child : browser.getChildren())
        {
            if (auto* cb = dynamic_cast<juce::ComboBox*> (child))
                pathBox = cb;
            else if (auto* te = dynamic_cast<juce::TextEditor*> (child))
                nameBox = te;
            else if (auto* b = dynamic_cast<juce::Button*> (child))
                upButton = b;
            else if (dynamic_cast<juce::DirectoryContentsDisplayComponent*> (child) != nullptr)
                list = child;
        }
        // Stops here if a part was not found, because the checks below dereference all four
        // pointers.
        ASSERT_TRUE (pathBox != nullptr && nameBox != nullptr && upButton != nullptr && list != nullptr);
        // At scale 1.0 the usable width is 600 - 16 = 584: the path box gets 584 - 50 - 6 = 528
        // and the button starts at 8 + 584 - 50 = 542.
        const int w = 600 - 2 * c.margin;
        EXPECT_EQ (pathBox->getBounds(), juce::Rectangle<int> (c.margin, c.top, w - c.upWidth - c.gap, c.control))
            << c.scale;
        EXPECT_EQ (upButton->getBounds(), juce::Rectangle<int> (c.margin + w - c.upWidth, c.top, c.upWidth, c.control));
        EXPECT_EQ (upButton->findColour (juce::TextButton::buttonColourId), juce::Colour (0xffd3d3d3));
        // The list begins under the controls with the top margin repeated, 4 + 22 + 4 = 30 at full
        // size, and fills the remaining 370 pixels.
        const int listY = c.top + c.control + c.top;
        EXPECT_EQ (list->getBounds(), juce::Rectangle<int> (c.margin, listY, w, 400 - listY));
        EXPECT_FALSE (nameBox->isVisible());
        browser.setLookAndFeel (nullptr);
    }
}

TEST (BrevionLookAndFeel, FileRowsShowSizeAndDateOnlyWhenWide)
{
    BrevionLookAndFeel laf;
    laf.mScaleFactor = 0.5f; // threshold 225 pixels
    // The thread is not started here; it and the contents exist only because a FileListComponent
    // cannot be built without them.
    juce::TimeSliceThread thread ("file list");
    juce::DirectoryContentsList contents (nullptr, thread);
    juce::FileListComponent list (contents);
    list.setColour (juce::DirectoryContentsDisplayComponent::textColourId, juce::Colours::black);

    auto dark = [] (juce::Colour c) { return c.getBrightness() < 0.75f; };
    // The limit is exclusive: 225 is still too narrow and 226 is the first width with columns.
    for (int width : { 225, 226 })
    {
        for (bool directory : { false, true })
        {
            auto image = render (width, 20,
                                 [&] (juce::Graphics& g)
                                 {
                                     laf.drawFileBrowserRow (g, width, 20, juce::File(), "a.brp", nullptr, "88 KB",
                                                             "1 Jan 2024", directory, false, 0, list);
                                 });
            // Size and date are looked for in the right 28 per cent, from column 162 at both
            // widths. The short file name ends well to the left of that, so dark pixels there
            // belong to the columns.
            const bool columns =
                countPixels (image, dark, { (int) (width * 0.72f), 0, width - (int) (width * 0.72f), 20 }) > 0;
            EXPECT_EQ (columns, width > 225 && ! directory) << width << " " << directory;
        }
    }

    // A selected row is filled with the list's highlight colour.
    list.setColour (juce::DirectoryContentsDisplayComponent::highlightColourId, juce::Colour (0xffadd8e6));
    auto selected =
        render (300, 20,
                [&] (juce::Graphics& g)
                { laf.drawFileBrowserRow (g, 300, 20, juce::File(), "a.brp", nullptr, {}, {}, false, true, 0, list); });
    // The last pixel of the last row shows that the fill reaches the corner.
    EXPECT_EQ (selected.getPixelAt (299, 19), juce::Colour (0xffadd8e6));
}

TEST (BrevionLookAndFeel, PopupMenuItemsSeparatorsTicksAndIcons)
{
    BrevionLookAndFeel laf;
    // The tick is drawn in the text colour, so blue here and red for the icon let the two be told
    // apart in the same area.
    laf.setColour (juce::PopupMenu::textColourId, juce::Colours::blue);
    laf.setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colours::green);

    // Separator: a dark row, then a light row, at mid height, 5 pixels in from each side.
    auto sep = render (
        100, 10,
        [&] (juce::Graphics& g) {
            // The five flags are, in order, separator, active, highlighted, ticked and has a
            // submenu.
            laf.drawPopupMenuItem (g, { 0, 0, 100, 10 }, true, true, false, false, false, {}, {}, nullptr, nullptr);
        },
        juce::Colours::white);
    EXPECT_LT (sep.getPixelAt (50, 4).getBrightness(), 0.9f);
    EXPECT_EQ (sep.getPixelAt (50, 5), juce::Colours::white.overlaidWith (juce::Colour (0x66ffffff)));
    EXPECT_EQ (sep.getPixelAt (2, 4), juce::Colours::white);

    // Ticked with an icon: the icon and the tick share the icon area.
    juce::DrawableRectangle icon;
    icon.setRectangle (juce::Parallelogram<float> (juce::Rectangle<float> (0, 0, 10, 10)));
    icon.setFill (juce::Colours::red);
    const juce::Rectangle<int> area (0, 0, 200, 24);
    // The 1-pixel margin leaves a row 22 high. The icon area is 5 x 22 / 4 = 27 wide in whole
    // numbers, and 3 pixels come off each side, giving 21 x 16 at (4, 4).
    const juce::Rectangle<int> iconArea (1 + 3, 1 + 3, (5 * 22) / 4 - 6, 22 - 6);
    auto item =
        render (200, 24,
                [&] (juce::Graphics& g)
                { laf.drawPopupMenuItem (g, area, false, true, false, true, false, "Item", {}, &icon, nullptr); });
    auto red = [] (juce::Colour c) { return c.getRed() > 200 && c.getGreen() < 60 && c.getBlue() < 60; };
    EXPECT_GT (countPixels (item, red, iconArea), 0);
    EXPECT_GT (countPixels (item, isBlueish, iconArea), 0);

    // Highlighted: the area inside a 1-pixel margin takes the highlight colour.
    auto lit =
        render (200, 24,
                [&] (juce::Graphics& g)
                { laf.drawPopupMenuItem (g, area, false, true, true, false, false, "Item", {}, nullptr, nullptr); });
    // Column 190 is far to the right of the short text, so the plain highlight shows there, while
    // (0, 0) lies in the margin and keeps the background.
    EXPECT_EQ (lit.getPixelAt (190, 12), juce::Colours::green);
    EXPECT_EQ (lit.getPixelAt (0, 0), juce::Colours::white);
}
