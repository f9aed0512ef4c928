/*
 * Places components from design coordinates multiplied by mScaleFactor and rounded to whole
 * pixels. The placing helpers all go through setBoundsScaled and differ in where the size comes
 * from: plain numbers, an image, a button's current picture or an animation frame. Helpers for
 * text set the bounds first, because some font and line heights depend on the pixel height that
 * results. A null target is ignored throughout.
 */
#include "ui/lookandfeel/ResizableEditor.h"

#include "ui/lookandfeel/BrevionAnimButton.h"
#include "ui/lookandfeel/BrevionDrawableButton.h"
#include "ui/lookandfeel/BrevionVUMeter.h"
#include "ui/lookandfeel/TextContrast.h"

#include <cmath>
#include <optional>

// At 0.5, 5 becomes 2 (from 2.5) and 7 becomes 4 (from 3.5).
int ResizableEditor::scaleValue (int value, float scale) noexcept
{
    // Single-precision product; roundToInt sends halves to the even neighbour.
    return juce::roundToInt ((float) value * scale);
}

int ResizableEditor::scaled (int designValue) const noexcept
{
    return scaleValue (designValue, mScaleFactor);
}

// Works on its own copy and replaces the height outright, so laying out again does not shrink a
// font that was already scaled.
juce::Font ResizableEditor::scaledFont (juce::Font font, int fontHeight) const
{
    // Font heights stay fractional: 30 at 0.75 is 22.5.
    font.setHeight ((float) fontHeight * mScaleFactor);
    return font;
}

// Position and size are rounded separately, so neighbours may part by a pixel: at 0.5, x 5 with
// width 5 ends at 4, while a box at x 10 starts at 5.
void ResizableEditor::setBoundsScaled (juce::Component* target, int x, int y, int w, int h)
{
    if (target != nullptr)
        target->setBounds (scaled (x), scaled (y), scaled (w), scaled (h));
}

// Grows a box that the scale made too low to use. The least height is the design height at 0.75 or
// leastHeight, whichever is larger; leastHeight is in screen pixels, while room is in design
// units. A height of 20 at scale 0.5 gives 10 and is raised to 15; growing upwards keeps the
// bottom edge and moves the top up by 5.
void ResizableEditor::setBoxBoundsScaled (juce::Component* target, int x, int y, int w, int h, BoxGrowth growth,
                                          juce::Range<int> room, int leastHeight)
{
    setBoundsScaled (target, x, y, w, h);
    const int least = juce::jmax (scaleValue (h, 0.75f), leastHeight);
    if (target == nullptr || target->getHeight() >= least)
        return;
    const auto bounds = target->getBounds();
    switch (growth)
    {
    case BoxGrowth::upwards: target->setBounds (bounds.withTop (bounds.getBottom() - least)); break;
    case BoxGrowth::downwards: target->setBounds (bounds.withHeight (least)); break;
    case BoxGrowth::aboutCentre: target->setBounds (bounds.withSizeKeepingCentre (bounds.getWidth(), least)); break;
    }
    // An empty room means that the growth has no limits.
    if (room.isEmpty())
        return;
    const int top = scaled (room.getStart()), bottom = scaled (room.getEnd());
    // The room caps the growth but never takes the box below its scaled height: 10 pixels with a
    // least height of 15 in a room of 12 gives 12.
    const int height = juce::jlimit (bounds.getHeight(), least, bottom - top);
    // The room is widened to take in the box as first placed. This keeps the lower limit from
    // passing the upper one, as jlimit needs, even when the box began outside the room.
    target->setBounds (target->getBounds().withHeight (height).withY (juce::jlimit (
        juce::jmin (top, bounds.getY()), juce::jmax (bottom, bounds.getBottom()) - height, target->getY())));
}

void ResizableEditor::setBoundsScaledChecked (juce::Component* target, int x, int y, int w, int h)
{
    setBoundsScaled (target, x, y, w, h);
}

void ResizableEditor::setBoundsScaledFromRect (juce::Component* target, const juce::Rectangle<int>& r)
{
    setBoundsScaled (target, r.getX(), r.getY(), r.getWidth(), r.getHeight());
}

void ResizableEditor::setBoundsScaledToImage (juce::Component* target, int x, int y, const juce::Image& image)
{
    setBoundsScaled (target, x, y, image.getWidth(), image.getHeight());
}

// The order of rounding shows in the result: 35 by a factor of 0.5 gives 18, then 14 at scale
// 0.75, where a single rounding of 13.125 would give 13.
void ResizableEditor::setPictureSizedBoundsScaled (juce::Component* target, int x, int y, int pictureW, int pictureH,
                                                   float factor)
{
    // Rounded twice: once for the factor, once for the interface scale.
    setBoundsScaled (target, x, y, scaleValue (pictureW, factor), scaleValue (pictureH, factor));
}

void ResizableEditor::setImageComponentBoundsScaled (juce::ImageComponent* target, int x, int y)
{
    if (target != nullptr)
        setBoundsScaledToImage (target, x, y, target->getImage());
}

void ResizableEditor::setImageComponentBoundsScaledBy (juce::ImageComponent* target, int x, int y, float factor)
{
    if (target == nullptr)
        return;
    const auto& image = target->getImage();
    setPictureSizedBoundsScaled (target, x, y, image.getWidth(), image.getHeight(), factor);
}

namespace
{
// Size of the picture the button shows in its present state; nothing when it has none.
std::optional<juce::Point<int>> shownPictureSize (const juce::DrawableButton* button)
{
    if (button == nullptr)
        return std::nullopt;
    auto* picture = button->getCurrentImage();
    if (picture == nullptr)
        return std::nullopt;
    // Reads the drawable's own bounds, not the button's, so a repeated layout starts from the
    // picture size and not from an already scaled one. The casts drop any fraction.
    const auto size = picture->getDrawableBounds();
    return juce::Point<int> ((int) size.getWidth(), (int) size.getHeight());
}
} // namespace

void ResizableEditor::setDrawableButtonBoundsScaled (juce::DrawableButton* target, int x, int y, float factor)
{
    if (const auto size = shownPictureSize (target))
        setPictureSizedBoundsScaled (target, x, y, size->x, size->y, factor);
}

void ResizableEditor::setAnimButtonBoundsScaled (BrevionAnimButton* target, int x, int y, float factor)
{
    if (target != nullptr)
        setPictureSizedBoundsScaled (target, x, y, target->getFrameWidth(), target->getFrameHeight(), factor);
}

void ResizableEditor::setLabelledButtonBoundsScaled (BrevionDrawableButton* target, int x, int y, int fontHeight)
{
    // Without a current picture, neither the button nor its label changes, font included.
    const auto size = shownPictureSize (target);
    if (! size)
        return;
    setDrawableButtonBoundsScaled (target, x, y, 1.0f);
    setLabelBoundsScaled (target->getLabel(), 0, 0, size->x, size->y, fontHeight);
}

void ResizableEditor::setLabelBoundsScaled (juce::Label* target, int x, int y, int w, int h, int fontHeight)
{
    if (target == nullptr)
        return;
    setBoundsScaled (target, x, y, w, h);
    target->setFont (scaledFont (target->getFont(), fontHeight));
}

void ResizableEditor::setLabelBoundsScaledToImage (juce::Label* target, int x, int y, const juce::Image& image,
                                                   int fontHeight)
{
    setLabelBoundsScaled (target, x, y, image.getWidth(), image.getHeight(), fontHeight);
}

void ResizableEditor::scaleLabelMargins (juce::Label& target) const
{
    // The side margins follow the scale, 4 pixels at 0.75 and 2 at 0.5, while top and bottom stay
    // at 1 pixel.
    constexpr int designMargin = 5;
    target.setBorderSize ({ 1, scaled (designMargin), 1, scaled (designMargin) });
}

void ResizableEditor::setHyperlinkBoundsScaled (juce::HyperlinkButton* target, int x, int y, int w, int h)
{
    if (target == nullptr)
        return;
    setBoundsScaled (target, x, y, w, h);
    // Replaces the width just set with one that fits the text, so of the given size only the
    // height lasts.
    target->changeWidthToFitText();
}

juce::Label* ResizableEditor::findSliderValueBox (const juce::Slider& slider)
{
    // The slider's only label child is the value box its look-and-feel made.
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;
    return nullptr;
}

void ResizableEditor::setSliderBoundsScaled (juce::Slider* target, int x, int y, int w, int h, int textBoxWidth,
                                             int textBoxHeight, int textBoxY, int fontHeight)
{
    if (target == nullptr)
        return;
    setBoundsScaled (target, x, y, w, h);
    // This call may make the slider build a new value box, so the box is looked up and adjusted
    // only afterwards.
    target->setTextBoxStyle (juce::Slider::TextBoxBelow, false, scaled (textBoxWidth), scaled (textBoxHeight));
    if (auto* box = findSliderValueBox (*target))
    {
        // Keeps the x the slider chose and replaces only the y, measured from the slider's top.
        box->setTopLeftPosition (box->getX(), scaled (textBoxY));
        // A font taller than its box loses the tops of its digits; the box's
        // width goes to the text rather than to side borders.
        box->setFont (scaledFont (box->getFont(), juce::jmin (fontHeight, textBoxHeight - 2)));
        box->setBorderSize ({ 1, 1, 1, 1 });
    }
}

// Gives the line spacing, as a multiple of the font height, at which whole lines fill the box.
// With a room of 100, a least pitch of 18 and a font of 16, 5 lines fit, the pitch grows to 20 and
// the result is 1.25.
float ResizableEditor::wholeLineSpacing (const juce::TextEditor& box, float fontHeight)
{
    if (fontHeight <= 0.0f)
        return 1.0f;
    // Line k fills [k p, k p + font) of the room under the top indent, its
    // glyphs reaching a little past that: with p = (room + overshoot) / n the
    // box shows n whole lines and the next one's glyphs start at its edge.
    const auto room = (float) (box.getHeight() - box.getBorder().getTopAndBottom() - box.getTopIndent())
                      + textcontrast::glyphOvershoot;
    const auto least = textcontrast::leastLinePitch (fontHeight);
    // Rounding down keeps the final pitch from falling under the least one.
    const int lines = (int) std::floor (room / least);
    // A box too low for a single line uses the least pitch, which also avoids dividing by zero
    // lines.
    return (lines < 1 ? least : room / (float) lines) / fontHeight;
}

void ResizableEditor::setTextEditorBoundsScaled (juce::TextEditor* target, int x, int y, int w, int h, int fontHeight,
                                                 const juce::Image* scrollBarImage)
{
    if (target == nullptr)
        return;
    // Comes first because the font limit and the line spacing below both read the new pixel
    // height.
    setBoundsScaled (target, x, y, w, h);
    auto font = scaledFont (target->getFont(), fontHeight);
    // A one-line field's text starts below its top indent: keep the font inside the rest.
    if (! target->isMultiLine())
        font.setHeight (juce::jmin (font.getHeight(),
                                    textcontrast::fittedFontHeight (target->getHeight() - target->getTopIndent())));
    else
        target->setLineSpacing (wholeLineSpacing (*target, font.getHeight()));
    // Changes the text already in the box as well; setFont alone would reach only text added
    // later.
    target->applyFontToAllText (font);
    if (scrollBarImage != nullptr)
        target->setScrollBarThickness (scaled (scrollBarImage->getWidth()));
}

void ResizableEditor::setVUMeterBoundsScaled (BrevionVUMeter* target, int x, int y, int w, int h)
{
    if (target == nullptr)
        return;
    // Must come before the bounds, since the meter's resized() places its LEDs with this factor.
    target->setScaleFactor (mScaleFactor);
    setBoundsScaled (target, x, y, w, h);
}
