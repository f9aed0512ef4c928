#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class BrevionDrawableButton;
class BrevionAnimButton;
class BrevionVUMeter;

// Mix-in of the views that are designed at full size and shown at 0.5, 0.75
// or 1.0: every layout call takes design pixels and places the child at
// design value x scale, each coordinate rounded on its own (ties to even).
class ResizableEditor
{
public:
    float mScaleFactor = 1.0f;

    // One design value at the current scale.
    int scaled (int designValue) const noexcept;
    // The same rule at any scale (also used for picture sizes times a factor).
    static int scaleValue (int value, float scale) noexcept;

    void setBoundsScaled (juce::Component* target, int x, int y, int w, int h);
    void setBoundsScaledChecked (juce::Component* target, int x, int y, int w, int h);
    // Which way a one-line box grows when kept readable: about its centre,
    // upwards only (on the lower edge of a frame, which stays in sight) or
    // downwards only (under a picture it must not cover).
    enum class BoxGrowth
    {
        aboutCentre,
        upwards,
        downwards
    };
    // A one-line box whose text must read at every size (a list of presets):
    // on screen never lower than at 0.75, or than leastHeight pixels when
    // given, since its font follows its height, but within room (design rows
    // [top, bottom) its neighbours leave free) when one is given.
    void setBoxBoundsScaled (juce::Component* target, int x, int y, int w, int h,
                             BoxGrowth growth = BoxGrowth::aboutCentre, juce::Range<int> room = {},
                             int leastHeight = 0);
    void setBoundsScaledFromRect (juce::Component* target, const juce::Rectangle<int>& r);
    void setBoundsScaledToImage (juce::Component* target, int x, int y, const juce::Image& image);
    void setImageComponentBoundsScaled (juce::ImageComponent* target, int x, int y);
    void setImageComponentBoundsScaledBy (juce::ImageComponent* target, int x, int y, float factor);
    void setDrawableButtonBoundsScaled (juce::DrawableButton* target, int x, int y, float factor);
    void setAnimButtonBoundsScaled (BrevionAnimButton* target, int x, int y, float factor);
    void setLabelledButtonBoundsScaled (BrevionDrawableButton* target, int x, int y, int fontHeight);
    void setLabelBoundsScaled (juce::Label* target, int x, int y, int w, int h, int fontHeight);
    void setLabelBoundsScaledToImage (juce::Label* target, int x, int y, const juce::Image& image, int fontHeight);
    // The label's side margins (the toolkit's five pixels) at the current
    // scale: a name in a narrow box keeps its room on a smaller page.
    void scaleLabelMargins (juce::Label& target) const;
    void setHyperlinkBoundsScaled (juce::HyperlinkButton* target, int x, int y, int w, int h);
    void setSliderBoundsScaled (juce::Slider* target, int x, int y, int w, int h, int textBoxWidth, int textBoxHeight,
                                int textBoxY, int fontHeight);
    // A multi-line box shows whole lines, at least the least line pitch
    // apart (wholeLineSpacing): its bottom edge cuts none.
    void setTextEditorBoundsScaled (juce::TextEditor* target, int x, int y, int w, int h, int fontHeight,
                                    const juce::Image* scrollBarImage);
    static float wholeLineSpacing (const juce::TextEditor& box, float fontHeight);
    void setVUMeterBoundsScaled (BrevionVUMeter* target, int x, int y, int w, int h);

    // The multi-state image button and the microphone positioner live with
    // other widget families; these take any class that offers what they read.
    template <class ImagesButton> void setImagesButtonBoundsScaled (ImagesButton* target, int x, int y)
    {
        if (target == nullptr)
            return;
        const juce::Image image = ImagesButton::getStateImage (target);
        if (image.isNull())
            return;
        setBoundsScaled (target, x, y, image.getWidth(), image.getHeight());
    }

    template <class Positioner> void setMicPositionerBoundsScaled (Positioner* target, int x, int y, int w, int h)
    {
        if (target == nullptr)
            return;
        target->scaleFactor = mScaleFactor;
        setBoundsScaled (target, x, y, w, h);
    }

    // The label in which a slider shows its value, or null.
    static juce::Label* findSliderValueBox (const juce::Slider& slider);

private:
    juce::Font scaledFont (juce::Font font, int fontHeight) const;
    void setPictureSizedBoundsScaled (juce::Component* target, int x, int y, int pictureW, int pictureH, float factor);
};
