/*
 * Checks how ResizableEditor turns design coordinates into component bounds at a given scale.
 * Position and size are each multiplied and rounded on their own, with ties going to the even
 * number, so results can differ by a pixel from scaling the edges. The tests start with the
 * rounding rule, then follow it through plain components, picture-sized buttons, fonts, sliders
 * and templates that accept other component types. Font heights are scaled too but stay
 * fractional.
 */
#include <gtest/gtest.h>

#include "ui/lookandfeel/BrevionAnimButton.h"
#include "ui/lookandfeel/BrevionDrawableButton.h"
#include "ui/lookandfeel/BrevionVUMeter.h"
#include "ui/lookandfeel/ResizableEditor.h"

#include "StandInPictures.h"

namespace
{
// Sets the inherited scale factor directly, so a test can pick its scale without resizing an
// editor.
struct Layout : ResizableEditor
{
    explicit Layout (float s) { mScaleFactor = s; }
};

juce::Rectangle<int> rect (int x, int y, int w, int h)
{
    return { x, y, w, h };
}
} // namespace

TEST (ScaledLayout, RoundingRuleSendsTiesToEven)
{
    struct Row
    {
        float scale;
        int value;
        int expected;
    };
    // At 0.5 the values 1, 3, 5, 7 and 9 become 0.5, 1.5, 2.5, 3.5 and 4.5, which round to 0, 2,
    // 2, 4 and 4. At 0.75 the ties come from 2, 6, 10 and 14: 1.5, 4.5, 7.5 and 10.5 give 2, 4, 8
    // and 10.
    const Row rows[] = {
        { 0.5f, 1, 0 },    { 0.5f, 3, 2 },       { 0.5f, 5, 2 },  { 0.5f, 7, 4 },  { 0.5f, 9, 4 },
        { 0.5f, 2, 1 },    { 0.5f, -3, -2 },     { 0.75f, 2, 2 }, { 0.75f, 6, 4 }, { 0.75f, 10, 8 },
        { 0.75f, 14, 10 }, { 0.75f, 1, 1 },      { 0.75f, 3, 2 }, { 0.75f, 5, 4 }, { 0.75f, 1900, 1425 },
        { 1.0f, 7, 7 },    { 1.0f, 1901, 1901 },
    };
    for (const auto& r : rows)
        EXPECT_EQ (ResizableEditor::scaleValue (r.value, r.scale), r.expected) << r.value << " at " << r.scale;
}

TEST (ScaledLayout, BoundsFromDesignValues)
{
    struct Row
    {
        float scale;
        juce::Rectangle<int> design, expected;
    };
    // In the first row a height of 1 becomes 0.5 and rounds to 0, so a thin component can vanish
    // at half size.
    const Row rows[] = {
        { 0.5f, rect (5, 7, 3, 1), rect (2, 4, 2, 0) },
        { 0.75f, rect (2, 6, 10, 14), rect (2, 4, 8, 10) },
        { 1.0f, rect (133, 362, 28, 204), rect (133, 362, 28, 204) },
        // negative sizes are passed on; the component makes them 0
        { 1.0f, rect (1, 1, -5, -5), rect (1, 1, 0, 0) },
    };
    for (const auto& r : rows)
    {
        Layout layout (r.scale);
        juce::Component c;
        layout.setBoundsScaledFromRect (&c, r.design);
        EXPECT_EQ (c.getBounds(), r.expected) << r.scale;
        juce::Component d;
        // The checked variant takes loose numbers instead of a rectangle and must agree with the
        // first call.
        layout.setBoundsScaledChecked (&d, r.design.getX(), r.design.getY(), r.design.getWidth(), r.design.getHeight());
        EXPECT_EQ (d.getBounds(), r.expected);
    }

    // Edges are not preserved: neighbours at 0.5 leave a one-pixel gap.
    Layout half (0.5f);
    juce::Component a, b;
    // Both x and width are 2.5 and round to 2, which puts the right edge at 4, while the neighbour
    // starts at exactly 5.
    half.setBoundsScaled (&a, 5, 0, 5, 1);
    half.setBoundsScaled (&b, 10, 0, 5, 1);
    EXPECT_EQ (a.getRight(), 4);
    EXPECT_EQ (b.getX(), 5);
}

TEST (ScaledLayout, PictureSizedTargetsRoundTwice)
{
    Layout half (0.5f);
    BrevionDrawableButton button ("b");
    const auto picture = standin::picture (61, 61, juce::Colours::red);
    button.setTwoImages (picture, picture);
    // The extra factor 0.7 applies to the picture size only; the position 10, 20 is just halved.
    half.setDrawableButtonBoundsScaled (&button, 10, 20, 0.7f);
    EXPECT_EQ (button.getBounds(), rect (5, 10, 22, 22)); // 42.7 -> 43 -> 21.5 -> 22

    // A button without pictures keeps its bounds.
    BrevionDrawableButton bare ("bare");
    bare.setBounds (1, 2, 3, 4);
    half.setDrawableButtonBoundsScaled (&bare, 100, 100, 1.0f);
    EXPECT_EQ (bare.getBounds(), rect (1, 2, 3, 4));

    // A picture without pixels sizes the button to nothing.
    BrevionDrawableButton empty ("empty");
    empty.setTwoImages (juce::Image(), juce::Image());
    half.setDrawableButtonBoundsScaled (&empty, 10, 10, 1.0f);
    EXPECT_EQ (empty.getBounds(), rect (5, 5, 0, 0));

    juce::ImageComponent imageComponent;
    imageComponent.setImage (standin::picture (103, 95, juce::Colours::blue));
    Layout threeQuarters (0.75f);
    // 103 by 95 gives 77.25 by 71.25, hence 77 by 71. The next call first halves the picture to
    // 51.5 by 47.5 and rounds that before the editor scale is applied.
    threeQuarters.setImageComponentBoundsScaled (&imageComponent, 4, 4);
    EXPECT_EQ (imageComponent.getBounds(), rect (3, 3, 77, 71));
    threeQuarters.setImageComponentBoundsScaledBy (&imageComponent, 0, 0, 0.5f);
    EXPECT_EQ (imageComponent.getBounds(), rect (0, 0, 39, 36)); // 52 -> 39, 48 -> 36

    juce::Component toImage;
    // A null image still moves the component, to 6, 6, and gives it no size.
    threeQuarters.setBoundsScaledToImage (&toImage, 8, 8, juce::Image());
    EXPECT_EQ (toImage.getBounds(), rect (6, 6, 0, 0));

    // The button gets a pointer to this value, so it is declared first and outlives the button.
    std::atomic<double> progress { 0.0 };
    BrevionAnimButton anim ("anim", &progress, false);
    // The strip holds 31 frames one above the other: 2945 / 31 = 95, so a frame is 103 by 95 and
    // the bounds follow the frame, not the strip.
    anim.setFilmStrip (standin::picture (103, 2945, juce::Colours::green), 31);
    half.setAnimButtonBoundsScaled (&anim, 0, 0, 1.0f);
    EXPECT_EQ (anim.getBounds(), rect (0, 0, 52, 48)); // 51.5 -> 52, 47.5 -> 48
}

TEST (ScaledLayout, FontsScaleWithoutRounding)
{
    Layout layout (0.75f);
    juce::Label label;
    // 30 * 0.75 stays 22.5 as a font height, while the bounds are rounded to whole pixels.
    layout.setLabelBoundsScaled (&label, 0, 0, 100, 40, 30);
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 22.5f);
    EXPECT_EQ (label.getBounds(), rect (0, 0, 75, 30));

    layout.setLabelBoundsScaledToImage (&label, 2, 2, standin::picture (10, 10, juce::Colours::red), 21);
    EXPECT_FLOAT_EQ (label.getFont().getHeight(), 15.75f);
    EXPECT_EQ (label.getBounds(), rect (2, 2, 8, 8));

    juce::TextEditor editor;
    const auto bar = standin::picture (30, 30, juce::Colours::grey);
    layout.setTextEditorBoundsScaled (&editor, 0, 0, 200, 40, 20, &bar);
    EXPECT_FLOAT_EQ (editor.getFont().getHeight(), 15.0f);
    juce::Viewport* inner = nullptr;
    // The scroll bar thickness belongs to the viewport inside the text editor, which is reached
    // here by searching the children.
    for (auto* child : editor.getChildren())
        if (auto* v = dynamic_cast<juce::Viewport*> (child))
            inner = v;
    ASSERT_NE (inner, nullptr);
    EXPECT_EQ (inner->getScrollBarThickness(), 22); // 22.5 -> 22

    BrevionDrawableButton labelled ("labelled");
    labelled.setTwoImages (standin::picture (40, 20, juce::Colours::red),
                           standin::picture (40, 20, juce::Colours::red));
    labelled.setLabel ("l", "text", juce::Font (10.0f), juce::Colours::white, juce::Justification::centred);
    // The design font height 20 replaces the 10 given to setLabel: 20 * 0.75 = 15. The bounds come
    // from the 40 by 20 picture.
    layout.setLabelledButtonBoundsScaled (&labelled, 4, 4, 20);
    EXPECT_EQ (labelled.getBounds(), rect (3, 3, 30, 15));
    EXPECT_FLOAT_EQ (labelled.getLabel()->getFont().getHeight(), 15.0f);
}

TEST (ScaledLayout, SliderTextBoxAtHalfSize)
{
    Layout layout (0.5f);
    juce::Slider slider;
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    // After the slider's own bounds come the value box's width and height, 72 by 20, its top, 84,
    // and the font height, 22. Halved, they give 36 by 10 at y 42, and the font would be 11 if the
    // box did not limit it.
    layout.setSliderBoundsScaled (&slider, 10, 10, 120, 110, 72, 20, 84, 22);
    EXPECT_EQ (slider.getBounds(), rect (5, 5, 60, 55));
    auto* box = ResizableEditor::findSliderValueBox (slider);
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getWidth(), 36);
    EXPECT_EQ (box->getHeight(), 10);
    EXPECT_EQ (box->getY(), 42);
    // The font is held inside its box (20 less the borders), scaled: 9, not 11.
    EXPECT_FLOAT_EQ (box->getFont().getHeight(), 9.0f);

    // No value box: bounds only.
    juce::Slider bare;
    bare.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    layout.setSliderBoundsScaled (&bare, 0, 0, 10, 10, 72, 20, 84, 22);
    EXPECT_EQ (bare.getBounds(), rect (0, 0, 5, 5));
}

namespace
{
// Stands for the multi-state button and the microphone positioner.
struct FakeImagesButton : juce::Component
{
    juce::Image state;
    // The scaling template fetches the picture through this static function, so the name and the
    // pointer parameter have to match what it calls.
    static juce::Image getStateImage (FakeImagesButton* b) { return b->state; }
};

struct FakePositioner : juce::Component
{
    // Starts at 0, so the 0.75 found later can only have come from the scaling call.
    float scaleFactor = 0.0f;
};
} // namespace

TEST (ScaledLayout, OtherFamiliesAndOwnScaleFactors)
{
    Layout layout (0.75f);
    FakeImagesButton images;
    images.setBounds (1, 1, 1, 1);
    // A null state image leaves the bounds alone, unlike setBoundsScaledToImage, which would set
    // an empty size.
    layout.setImagesButtonBoundsScaled (&images, 10, 10);
    EXPECT_EQ (images.getBounds(), rect (1, 1, 1, 1)); // no image for the state
    images.state = standin::picture (40, 20, juce::Colours::red);
    layout.setImagesButtonBoundsScaled (&images, 10, 10);
    EXPECT_EQ (images.getBounds(), rect (8, 8, 30, 15));

    FakePositioner positioner;
    // The positioner receives the scale as well as its bounds. 466.5 rounds down to 466 and 91.5
    // up to 92, both to the even number.
    layout.setMicPositionerBoundsScaled (&positioner, 622, 122, 521, 405);
    EXPECT_FLOAT_EQ (positioner.scaleFactor, 0.75f);
    EXPECT_EQ (positioner.getBounds(), rect (466, 92, 391, 304));

    BrevionVUMeter meter (0, 1);
    meter.addLed (0, standin::picture (28, 33, juce::Colours::red));
    // The LED is resized along with the meter, from its own 28 by 33 picture. It has to be added
    // before this call for that to happen.
    layout.setVUMeterBoundsScaled (&meter, 133, 362, 28, 204);
    EXPECT_EQ (meter.getBounds(), rect (100, 272, 21, 153));
    EXPECT_EQ (meter.getLed (0)->getBounds(), rect (0, 0, 21, 25)); // 24.75 -> 25

    juce::HyperlinkButton link ("a link", juce::URL());
    // The scaled width would be 300, but the link is then narrowed to its text.
    layout.setHyperlinkBoundsScaled (&link, 4, 4, 400, 20);
    EXPECT_EQ (link.getPosition(), juce::Point<int> (3, 3));
    EXPECT_LT (link.getWidth(), 300); // fitted to the text
}

TEST (ScaledLayout, NullTargetsAreIgnored)
{
    Layout layout (0.5f);
    const juce::Image picture = standin::picture (10, 10, juce::Colours::red);
    layout.setBoundsScaled (nullptr, 1, 2, 3, 4);
    layout.setBoundsScaledChecked (nullptr, 1, 2, 3, 4);
    layout.setBoundsScaledFromRect (nullptr, rect (1, 2, 3, 4));
    layout.setBoundsScaledToImage (nullptr, 1, 2, picture);
    layout.setImageComponentBoundsScaled (nullptr, 1, 2);
    layout.setImageComponentBoundsScaledBy (nullptr, 1, 2, 0.5f);
    layout.setDrawableButtonBoundsScaled (nullptr, 1, 2, 1.0f);
    // The type is spelled out because a template cannot deduce it from nullptr.
    layout.setImagesButtonBoundsScaled<FakeImagesButton> (nullptr, 1, 2);
    layout.setAnimButtonBoundsScaled (nullptr, 1, 2, 1.0f);
    layout.setLabelledButtonBoundsScaled (nullptr, 1, 2, 10);
    layout.setLabelBoundsScaled (nullptr, 1, 2, 3, 4, 10);
    layout.setLabelBoundsScaledToImage (nullptr, 1, 2, picture, 10);
    layout.setHyperlinkBoundsScaled (nullptr, 1, 2, 3, 4);
    layout.setSliderBoundsScaled (nullptr, 1, 2, 3, 4, 5, 6, 7, 8);
    layout.setTextEditorBoundsScaled (nullptr, 1, 2, 3, 4, 10, &picture);
    layout.setVUMeterBoundsScaled (nullptr, 1, 2, 3, 4);
    layout.setMicPositionerBoundsScaled<FakePositioner> (nullptr, 1, 2, 3, 4);
    // Nothing is compared: the test passes if no call above dereferences its null target.
    SUCCEED();
}
