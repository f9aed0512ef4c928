/*
 * Cuts single frames out of a picture of equal frames and draws them. frameSize() gives the size
 * with its corner at 0, 0; frame() moves that rectangle along the strip to the wanted index;
 * draw() then copies it, stretched to the destination's size.
 */
#include "ui/widgets/FrameStrip.h"

#include "ui/lookandfeel/ResizableEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace framestrip
{
juce::Rectangle<int> frameSize (const juce::Image& strip, int numFrames, bool vertical)
{
    if (numFrames < 1 || ! strip.isValid())
        return {};
    return vertical ? juce::Rectangle<int> (strip.getWidth(), strip.getHeight() / numFrames)
                    : juce::Rectangle<int> (strip.getWidth() / numFrames, strip.getHeight());
}

juce::Rectangle<int> frame (juce::Rectangle<int> size, int index, int numFrames, bool vertical)
{
    // The inner jmax keeps the upper limit at 0 when there are no frames, since jlimit needs a
    // range that is not reversed.
    index = juce::jlimit (0, juce::jmax (0, numFrames - 1), index);
    // A 40 by 120 strip of three stacked frames gives 40 by 40; index 5 is held at 2, so the
    // source starts at y 80.
    return vertical ? size.withY (index * size.getHeight()) : size.withX (index * size.getWidth());
}

void draw (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> source, juce::Rectangle<int> destination)
{
    if (! image.isValid() || source.isEmpty() || destination.isEmpty())
        return;
    g.drawImage (image, destination.getX(), destination.getY(), destination.getWidth(), destination.getHeight(),
                 source.getX(), source.getY(), source.getWidth(), source.getHeight(), false);
}

juce::Rectangle<int> scaled (int x, int y, int w, int h, float scale)
{
    return { ResizableEditor::scaleValue (x, scale), ResizableEditor::scaleValue (y, scale),
             ResizableEditor::scaleValue (w, scale), ResizableEditor::scaleValue (h, scale) };
}
void preparePictureSlider (juce::Slider& slider, const juce::String& name)
{
    slider.setName (name);
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
}
} // namespace framestrip
