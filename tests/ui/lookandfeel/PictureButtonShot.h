#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace lookandfeeltest
{
// The middle of an 8 x 8 picture button of one colour as the look draws it.
inline juce::Colour pictureButtonMiddle (juce::LookAndFeel& look, juce::Colour colour, bool enabled)
{
    juce::Image picture (juce::Image::ARGB, 8, 8, true);
    picture.clear (picture.getBounds(), colour);
    juce::ImageButton button;
    button.setLookAndFeel (&look);
    button.setImages (false, false, false, picture, 1.0f, {}, picture, 1.0f, {}, picture, 1.0f, {});
    button.setSize (8, 8);
    button.setEnabled (enabled);
    juce::Image out (juce::Image::RGB, 8, 8, true);
    {
        juce::Graphics g (out);
        button.paintEntireComponent (g, false);
    }
    button.setLookAndFeel (nullptr);
    return out.getPixelAt (4, 4);
}
} // namespace lookandfeeltest
