#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A picture holding equal frames stacked or side by side.
namespace framestrip
{
// Size of one frame: the strip's size divided by the count along the strip
// (remainder dropped); empty for a count below 1.
juce::Rectangle<int> frameSize (const juce::Image& strip, int numFrames, bool vertical);
// The source rectangle of frame index (kept within 0 .. numFrames - 1).
juce::Rectangle<int> frame (juce::Rectangle<int> size, int index, int numFrames, bool vertical);
// Draws one source rectangle into one destination rectangle, alpha kept.
void draw (juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> source, juce::Rectangle<int> destination);
// An unscaled rectangle at the interface scale.
juce::Rectangle<int> scaled (int x, int y, int w, int h, float scale);

// One strip with its frame count and frame size.
struct Strip
{
    void set (const juce::Image& picture, int frames, bool stacked)
    {
        image = picture;
        numFrames = frames;
        vertical = stacked;
        frameBounds = frameSize (picture, frames, stacked);
    }
    juce::Rectangle<int> sourceOf (int index) const { return frame (frameBounds, index, numFrames, vertical); }
    int width() const noexcept { return frameBounds.getWidth(); }
    int height() const noexcept { return frameBounds.getHeight(); }

    juce::Image image;
    int numFrames = 0;
    bool vertical = true;
    juce::Rectangle<int> frameBounds;
};

// Picture sliders: rotary drag, no text box, all drawing their own.
void preparePictureSlider (juce::Slider& slider, const juce::String& name);
} // namespace framestrip
