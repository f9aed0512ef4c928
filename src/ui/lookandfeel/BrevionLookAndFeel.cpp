/*
 * Paints buttons, text fields, combo boxes, labels and rotary sliders, and supplies their fonts
 * from the embedded sans faces. Colours come from each component's own colour ids, and several
 * text colours pass through textcontrast first. Sizing and painting share helpers:
 * toggleFontHeight serves both the width and the drawing of a toggle, and getComboBoxFont sets the
 * font that drawLabel later fits to the box. Text too long for its place is condensed, set smaller
 * or wrapped, depending on the widget.
 */
#include "ui/lookandfeel/BrevionLookAndFeel.h"

#include "ui/lookandfeel/EmbeddedAssets.h"
#include "ui/lookandfeel/TextContrast.h"

#include "resources/EmbeddedResources.h"

using namespace juce;

namespace
{
// The font set smaller in half-pixel steps until the text, drawn at
// widthScale (1: as it is, less: condensed), fits the width; never below least.
Font shrunkToFit (Font font, const String& text, float width, float least, float widthScale = 1.0f)
{
    // The next height is tested before it is taken, so 16 with a least of 12 stops at 12 at the
    // latest. The result may still be too wide, and a font already below least comes back
    // unchanged; callers have to cope with both.
    while (font.getStringWidthFloat (text) * widthScale > width && font.getHeight() - 0.5f >= least)
        font = font.withHeight (font.getHeight() - 0.5f);
    return font;
}
} // namespace

BrevionLookAndFeel* BrevionLookAndFeel::getInstance()
{
    // Built on the first call and destroyed at program exit; callers must not delete the pointer.
    static BrevionLookAndFeel instance;
    return &instance;
}

int BrevionLookAndFeel::scaled (float designPixels) const
{
    // At a scale of 1.25, 15 design pixels become 18.75 and so 19.
    return roundToInt (designPixels * mScaleFactor);
}

Colour BrevionLookAndFeel::stateColour (Colour base, bool hasFocus, bool isOver, bool isDown)
{
    // Focus strengthens the colour and its absence mutes it. A press takes precedence over
    // hovering, and contrasting() moves towards black or white, whichever stands out, so dark and
    // light buttons both show a change.
    auto c = base.withMultipliedSaturation (hasFocus ? 1.3f : 0.9f);
    if (isDown)
        return c.contrasting (0.2f);
    if (isOver)
        return c.contrasting (0.1f);
    return c;
}

//==============================================================================
// Buttons and text fields

void BrevionLookAndFeel::drawButtonBackground (Graphics& g, Button& button, const Colour& backgroundColour,
                                               bool isMouseOverButton, bool isButtonDown)
{
    const bool enabled = button.isEnabled();
    // Disabled wins over the rest; a press, hover or focus all give the same heavy outline.
    const float thickness = ! enabled                                                               ? 0.4f
                            : (isButtonDown || isMouseOverButton || button.hasKeyboardFocus (true)) ? 1.8f
                                                                                                    : 0.7f;
    // Half the stroke lies outside its path, so free edges are inset by that half to keep it
    // within the button. Connected edges go almost to the border so that neighbours meet. A free
    // button 100 wide at thickness 0.7 starts at 0.35 and is 99.3 wide.
    const float half = thickness * 0.5f;
    const float left = button.isConnectedOnLeft() ? 0.1f : half;
    const float right = button.isConnectedOnRight() ? 0.1f : half;
    const float top = button.isConnectedOnTop() ? 0.1f : half;
    const float bottom = button.isConnectedOnBottom() ? 0.1f : half;

    auto colour = stateColour (backgroundColour, button.hasKeyboardFocus (true), isMouseOverButton, isButtonDown)
                      .withMultipliedAlpha (enabled ? 1.0f : 0.5f);

    drawGlassLozenge (g, left, top, (float) button.getWidth() - left - right, (float) button.getHeight() - top - bottom,
                      colour, thickness, 10.0f, button.isConnectedOnLeft(), button.isConnectedOnRight(),
                      button.isConnectedOnTop(), button.isConnectedOnBottom());
}

void BrevionLookAndFeel::drawToggleButton (Graphics& g, ToggleButton& button, bool isMouseOverButton, bool isButtonDown)
{
    const int w = button.getWidth(), h = button.getHeight();
    if (isMouseOverButton)
    {
        g.setColour (button.findColour (TextEditor::focusedOutlineColourId));
        g.drawRect (0, 0, w, h);
    }

    const float height = toggleFontHeight (button);
    // The factor 1.1 and the gap of 5 recur in changeToggleButtonWidthToFitText and must be
    // changed in both places. A font height of 20 gives a 22 pixel tick box and text from x = 27.
    const float tickSize = height * 1.1f;
    const int textX = (int) tickSize + 5;
    // A caption a little too long for its line is set a little smaller, down
    // to a readable height, rather than squeezed beside its neighbours.
    g.setFont (shrunkToFit (BrevionAssets::font (BrevionAssets::Face::sans, height), button.getButtonText(),
                            (float) (w - textX - 2), leastCaptionHeight));

    drawTickBox (g, button, 4.0f, ((float) h - tickSize) * 0.5f, tickSize, tickSize, button.getToggleState(),
                 button.isEnabled(), isMouseOverButton, isButtonDown);

    g.setColour (textcontrast::textColourFor (button, Colours::transparentBlack,
                                              button.findColour (ToggleButton::textColourId)));
    // setOpacity acts on the current colour, so it has to follow setColour.
    if (! button.isEnabled())
        g.setOpacity (0.5f);

    g.drawFittedText (button.getButtonText(), textX, 0, w - textX - 2, h, Justification::centredLeft, 10);
}

float BrevionLookAndFeel::toggleFontHeight (const ToggleButton& button) const
{
    // The one button with this name has a fixed height of text. Others follow their own height: 24
    // pixels give 18, up to the scaled limit of 30.
    return button.getName() == "Don't Show again" ? 18.0f
                                                  : jmin ((float) button.getHeight() * 0.75f, 30.0f * mScaleFactor);
}

void BrevionLookAndFeel::changeToggleButtonWidthToFitText (ToggleButton& button)
{
    // Measured in the face and height it is drawn in, so it stays on one line.
    const auto height = toggleFontHeight (button);
    const auto text =
        BrevionAssets::font (BrevionAssets::Face::sans, height).getStringWidthFloat (button.getButtonText());
    // Tick box, gap, right margin, text rounded up and one spare pixel. Height 20 with text 80.3
    // wide gives 22 + 5 + 2 + 81 + 1 = 111, which leaves 82 for the text when it is drawn.
    button.setSize ((int) (height * 1.1f) + 5 + 2 + (int) std::ceil (text) + 1, button.getHeight());
}

void BrevionLookAndFeel::drawImageButton (Graphics& g, Image* image, int imageX, int imageY, int imageW, int imageH,
                                          const Colour& overlayColour, float imageOpacity, ImageButton& button)
{
    if (image == nullptr || ! image->isValid())
        return;
    const auto place = Rectangle<int> (imageX, imageY, imageW, imageH).toFloat();
    // Stretches without keeping proportions. The picture and its overlay share this transform, so
    // they coincide exactly.
    const auto toPlace =
        RectanglePlacement (RectanglePlacement::stretchToFit).getTransformToFit (image->getBounds().toFloat(), place);
    // An opaque overlay would cover the picture entirely, so in that case neither branch draws it.
    if (! overlayColour.isOpaque() && button.isEnabled())
    {
        g.setOpacity (imageOpacity);
        g.drawImageTransformed (*image, toPlace, false);
    }
    else if (! overlayColour.isOpaque())
    {
        // Half its colour: the chosen bank still shows which it is.
        auto faded = image->createCopy();
        // Images share their pixels by reference; without the copy above, this would turn the
        // caller's picture grey for good.
        faded.desaturate();
        {
            Graphics mix (faded);
            // The original at half strength over its grey copy averages the two: where a channel
            // is 200 in colour and 100 in grey, an opaque pixel ends at 150. The inner scope
            // finishes this drawing before the result is used.
            mix.setOpacity (0.5f);
            mix.drawImageAt (*image, 0, 0);
        }
        g.setOpacity (imageOpacity * disabledPictureOpacity);
        g.drawImageTransformed (faded, toPlace, false);
    }
    if (! overlayColour.isTransparent())
    {
        g.setColour (overlayColour);
        // With true as the last argument the picture serves as a mask: its alpha is filled with
        // the overlay colour instead of its own pixels.
        g.drawImageTransformed (*image, toPlace, true);
    }
}

Typeface::Ptr BrevionLookAndFeel::getTypefaceForFont (const Font& font)
{
    // Only the default sans-serif placeholder is redirected to the embedded faces; a font that
    // names another typeface is left to the base.
    if (font.getTypefaceName() != Font::getDefaultSansSerifFontName())
        return LookAndFeel_V3::getTypefaceForFont (font);
    using BrevionAssets::Face;
    const auto face = font.isBold() ? (font.isItalic() ? Face::sansBoldItalic : Face::sansBold)
                                    : (font.isItalic() ? Face::sansItalic : Face::sans);
    return BrevionAssets::typeface (face);
}

Font BrevionLookAndFeel::getTextButtonFont (TextButton&, int buttonHeight)
{
    // A button 20 high gets 12, while one 30 high would get 18 and is held at 16.
    return BrevionAssets::font (BrevionAssets::Face::sans, jmin (16.0f, (float) buttonHeight * 0.6f));
}

void BrevionLookAndFeel::drawButtonText (Graphics& g, TextButton& button, bool, bool)
{
    const auto text = button.getButtonText();
    const auto shownFont = getTextButtonFont (button, button.getHeight());
    // Clear of the rounded ends; a long caption is condensed first, then set
    // smaller, but never below a readable height: it takes a second line
    // instead where the button is tall enough.
    const auto area = button.getLocalBounds().reduced (jmin (button.getHeight() / 3, 8), 1);
    // On a low button the font may already be under the readable height; its own height is then
    // the limit, so it is not reduced further.
    const auto least = jmin (shownFont.getHeight(), leastCaptionHeight);
    constexpr float condensed = 0.72f;
    // Measured as if already condensed: text 110 wide counts as 79.2, so it keeps its full height
    // in an area 84 wide.
    const auto font = shrunkToFit (shownFont, text, (float) area.getWidth(), least, condensed);
    const auto colour =
        button.findColour (button.getToggleState() ? TextButton::textColourOnId : TextButton::textColourOffId);
    g.setColour (colour.withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));
    g.setFont (font);
    // Given more than one line, the toolkit would rather shrink a line that
    // fits condensed: one line unless it cannot.
    const bool oneLine = font.getStringWidthFloat (text) * condensed <= (float) area.getWidth();
    // The line count uses the least height, not the font's: an area 28 high with a least of 12
    // allows two lines.
    g.drawFittedText (text, area, Justification::centred,
                      oneLine ? 1 : jmax (1, (int) ((float) area.getHeight() / least)), condensed);
}

void BrevionLookAndFeel::drawTextEditorOutline (Graphics& g, int width, int height, TextEditor& editor)
{
    if (editor.getName() == "Search Field")
    {
        LookAndFeel_V2::drawTextEditorOutline (g, width, height, editor);
        return;
    }
    // Read-only and disabled editors keep the plain outline even with the focus.
    const bool focused = editor.isEnabled() && editor.hasKeyboardFocus (true) && ! editor.isReadOnly();
    g.setColour (editor.findColour (focused ? TextEditor::focusedOutlineColourId : TextEditor::outlineColourId));
    g.drawRect (0, 0, width, height);
}

//==============================================================================
// Combo boxes and labels

void BrevionLookAndFeel::drawComboBox (Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                                       int buttonW, int buttonH, ComboBox& box)
{
    g.fillAll (box.findColour (ComboBox::backgroundColourId));

    const bool enabled = box.isEnabled();
    // The outline reacts to focus on the box itself, while the button colour below also counts
    // focus in a child. The casts give the two enums one type.
    g.setColour (box.findColour (enabled && box.hasKeyboardFocus (false) ? (int) TextEditor::focusedOutlineColourId
                                                                         : (int) ComboBox::outlineColourId));
    g.drawRect (0, 0, width, height);

    const float thickness = ! enabled ? 0.3f : (isButtonDown ? 1.2f : 0.5f);
    auto colour =
        stateColour (box.findColour (ComboBox::buttonColourId), box.hasKeyboardFocus (true), false, isButtonDown)
            .withMultipliedAlpha (enabled ? 1.0f : 0.5f);
    // Inset by the full thickness on every side, and flat on all four, so the corners are square.
    drawGlassLozenge (g, (float) buttonX + thickness, (float) buttonY + thickness, (float) buttonW - 2.0f * thickness,
                      (float) buttonH - 2.0f * thickness, colour, thickness, -1.0f, true, true, true, true);

    if (enabled)
    {
        const float bx = (float) buttonX, by = (float) buttonY, bw = (float) buttonW, bh = (float) buttonH;
        Path arrows;
        // Two triangles point away from each other. In a 20 by 20 button at the origin the upper
        // has its tip at (10, 5) and its base at y = 9, the lower its tip at (10, 15) and its base
        // at y = 11. A disabled box shows none.
        arrows.addTriangle (bx + bw * 0.5f, by + bh * 0.25f, bx + bw * 0.7f, by + bh * 0.45f, bx + bw * 0.3f,
                            by + bh * 0.45f);
        arrows.addTriangle (bx + bw * 0.5f, by + bh * 0.75f, bx + bw * 0.7f, by + bh * 0.55f, bx + bw * 0.3f,
                            by + bh * 0.55f);
        g.setColour (box.findColour (ComboBox::arrowColourId));
        g.fillPath (arrows);
    }
}

// Boxes are told apart by their own name or their parent's, so renaming either changes the text
// size. The special cases only cap the height; the font that fits the box stays the upper limit. A
// box without a parent takes the general case.
Font BrevionLookAndFeel::getComboBoxFont (ComboBox& box)
{
    // The text label is two pixels lower than the box.
    const auto fits = textcontrast::fittedFontHeight (box.getHeight() - 2);
    if (box.getName() == "device preset list")
        return BrevionAssets::font (BrevionAssets::Face::sans, jmin (15.0f, fits));
    if (auto* parent = box.getParentComponent(); parent != nullptr && parent->getName() == "Setup Component")
        return BrevionAssets::font (BrevionAssets::Face::sans, jmin (26.0f * mScaleFactor, fits));
    return BrevionAssets::font (BrevionAssets::Face::sans, fits);
}

void BrevionLookAndFeel::drawComboBoxTextWhenNothingSelected (Graphics& g, ComboBox& box, Label& label)
{
    const auto surface = box.findColour (ComboBox::backgroundColourId);
    const auto faint = box.findColour (ComboBox::textColourId).withMultipliedAlpha (0.7f);
    g.setColour (textcontrast::textColourFor (box, surface, faint));
    const auto font = label.getFont();
    g.setFont (font);
    // The graphics context is the box's, so the label's bounds within the box are needed here, not
    // its local bounds.
    const auto area = label.getBorderSize().subtractedFrom (label.getBounds());
    // Narrowed as far as the toolkit narrows a line rather than cut: a small
    // box's hint reads whole.
    g.drawFittedText (box.getTextWhenNothingSelected(), area, label.getJustificationType(),
                      jmax (1, (int) ((float) area.getHeight() / font.getHeight())),
                      Font::getDefaultMinimumHorizontalScaleFactor());
}

Label* BrevionLookAndFeel::createComboBoxTextBox (ComboBox&)
{
    auto* label = new Label (String(), String());
    // Ties the label to this object, whose drawLabel treats labels inside a combo box specially.
    label->setLookAndFeel (this);
    // drawLabel reads this limit back when it works out how far a long choice can be narrowed.
    label->setMinimumHorizontalScale (0.9f);
    label->setMouseCursor (MouseCursor::PointingHandCursor);
    // The combo box takes ownership of the label.
    return label;
}

void BrevionLookAndFeel::positionComboBoxText (ComboBox& box, Label& label)
{
    // The arrow button gets what the label leaves on the right: in a box of 100 by 24 the label
    // runs from 2 to 81, leaving 19. The height less 2 has to match the one getComboBoxFont fits
    // to.
    label.setBounds (2, 1, box.getWidth() + 3 - box.getHeight(), box.getHeight() - 2);
    // No border above or below: the fitted font takes the label's whole height.
    label.setBorderSize ({ 0, 3, 0, 2 });
    label.setFont (getComboBoxFont (box));
}

void BrevionLookAndFeel::drawLabel (Graphics& g, Label& label)
{
    g.fillAll (label.findColour (Label::backgroundColourId));
    const int w = label.getWidth(), h = label.getHeight();

    // The open editor draws the text itself; painting it here too would show it twice.
    if (label.isBeingEdited())
    {
        if (label.isEnabled())
        {
            g.setColour (label.findColour (Label::outlineColourId));
            g.drawRect (0, 0, w, h);
        }
        return;
    }

    const float alpha = label.isEnabled() ? 1.0f : 0.5f;
    auto font = label.getFont();
    const auto colour = textcontrast::textColourFor (label, label.findColour (Label::backgroundColourId),
                                                     label.findColour (Label::textColourId));
    g.setColour (colour.withMultipliedAlpha (alpha));

    const auto area = label.getBorderSize().subtractedFrom (label.getLocalBounds());
    // A list box's choice a little longer than the box, even narrowed, takes
    // a smaller font (down to two thirds of the box's or so) when that shows
    // it whole; a longer one keeps the box's text height and ends in an
    // ellipsis, rather than shrinking first and being cut as well.
    const bool inListBox = dynamic_cast<ComboBox*> (label.getParentComponent()) != nullptr;
    // An area without width would give a share of zero or less, so such a label keeps its font.
    if (inListBox && area.getWidth() > 0)
    {
        const float narrowest = font.getStringWidthFloat (label.getText()) * label.getMinimumHorizontalScale();
        // The 0.98 leaves a little slack for rounding. With an area of 74, text 100 wide and a
        // limit of 0.9, the share is 74 / 90 * 0.98, about 0.81, so a font of 20 drops to about
        // 16. Text 150 wide gives about 0.54 and keeps its height. Empty text divides by zero,
        // giving infinity, and changes nothing.
        const float share = (float) area.getWidth() / narrowest * 0.98f;
        if (share < 1.0f && share >= 0.65f)
            font = font.withHeight (font.getHeight() * share);
    }
    g.setFont (font);

    // The label with this name is drawn on one line, neither narrowed nor given an ellipsis.
    // Others may wrap: 40 pixels of height with a font of 15 allow two lines.
    if (label.getName() == "Cab Label")
        g.drawText (label.getText(), area, label.getJustificationType(), false);
    else
        g.drawFittedText (label.getText(), area, label.getJustificationType(),
                          inListBox ? 1 : jmax (1, (int) ((float) h / font.getHeight())),
                          label.getMinimumHorizontalScale());

    g.setColour (label.findColour (Label::outlineColourId).withMultipliedAlpha (alpha));
    g.drawRect (0, 0, w, h);
}

//==============================================================================
// Sliders

void BrevionLookAndFeel::drawRotarySlider (Graphics& g, int x, int y, int width, int height, float sliderPos,
                                           float rotaryStartAngle, float rotaryEndAngle, Slider& slider)
{
    // Two pixels are kept free for the outline. An area of 60 by 50 gives min (30, 25) - 2 = 23.
    const float radius = (float) (jmin (width / 2, height / 2) - 2);
    const float centreX = (float) x + (float) width * 0.5f;
    const float centreY = (float) y + (float) height * 0.5f;
    const float rx = centreX - radius, ry = centreY - radius, rw = radius * 2.0f;
    // The position is a proportion from 0 to 1: a quarter of the way between angles 4 and 8 is 5.
    const float angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    const bool enabled = slider.isEnabled();
    const bool over = slider.isMouseOverOrDragging() && enabled;
    const Colour disabledColour (0x80808080);

    const auto fill =
        enabled ? slider.findColour (Slider::rotarySliderFillColourId).withAlpha (over ? 1.0f : 0.7f) : disabledColour;
    // Shapes are built around the origin pointing straight up, so the rotation has to come before
    // the move to the centre.
    const auto toCentre = AffineTransform::rotation (angle).translated (centreX, centreY);

    // Full drawing needs at least 30 pixels both ways, since 30 / 2 - 2 = 13; smaller knobs get
    // the simple ring.
    if (radius > 12.0f)
    {
        g.setColour (fill);
        Path filled;
        // The inner circle is 0.9 of the outer, which leaves a thin band from the start angle to
        // the current value.
        filled.addPieSegment (rx, ry, rw, rw, rotaryStartAngle, angle, 0.9f);
        g.fillPath (filled);

        Path pointer;
        pointer.addLineSegment (Line<float> (0.0f, 0.0f, 0.0f, -radius), 2.6f * mScaleFactor);
        g.setColour (enabled ? slider.findColour (Slider::rotarySliderFillColourId).withAlpha (0.7f) : disabledColour);
        g.fillPath (pointer, toCentre);

        Path outline;
        outline.addPieSegment (rx, ry, rw, rw, rotaryStartAngle, rotaryEndAngle, 0.9f);
        outline.closeSubPath();
        g.setColour (enabled ? slider.findColour (Slider::rotarySliderOutlineColourId) : disabledColour);
        g.strokePath (outline, PathStrokeType (! enabled ? 0.3f : (over ? 2.0f : 1.2f)));
    }
    else
    {
        g.setColour (fill);
        Path ring;
        ring.addEllipse (-0.4f * rw, -0.4f * rw, 0.8f * rw, 0.8f * rw);
        // Replaces the circle with the outline of its stroke, so that filling gives a ring and not
        // a disc. At a diameter of 20 the ring is 16 across and 2 thick, with a pointer 4 thick
        // reaching out to 10. Here the pointer alone shows the value.
        PathStrokeType (rw * 0.1f).createStrokedPath (ring, ring);
        ring.addLineSegment (Line<float> (0.0f, 0.0f, 0.0f, -radius), rw * 0.2f);
        g.fillPath (ring, toCentre);
    }
}

Label* BrevionLookAndFeel::createSliderTextBox (Slider& slider)
{
    auto* label = new Label (String(), String());
    label->setJustificationType (Justification::centred);
    label->setFont (BrevionAssets::font (BrevionAssets::Face::sansBold, Font().getHeight()));

    label->setColour (Label::textColourId, slider.findColour (Slider::textBoxTextColourId));
    // In the bar style the text lies over the bar itself, which a filled background would hide.
    label->setColour (Label::backgroundColourId, slider.getSliderStyle() == Slider::LinearBar
                                                     ? Colours::transparentBlack
                                                     : slider.findColour (Slider::textBoxBackgroundColourId));
    label->setColour (Label::outlineColourId, slider.findColour (Slider::textBoxOutlineColourId));

    // These editor colours do not affect the label's own text; they are handed on to the editor it
    // opens for typing, where a selection is black on white.
    label->setColour (TextEditor::outlineColourId, slider.findColour (Slider::textBoxOutlineColourId));
    label->setColour (TextEditor::highlightColourId, Colour (0xffffffff));
    label->setColour (TextEditor::highlightedTextColourId, Colour (0xff000000));
    label->setColour (TextEditor::focusedOutlineColourId, Colour (0xff000000));
    label->setColour (TextEditor::backgroundColourId, Colour (0xffffffff));
    // The slider takes ownership of the label.
    return label;
}
