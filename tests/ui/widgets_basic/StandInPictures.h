#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Pictures of the right sizes for widgets whose embedded pictures are not
// linked into this test program: a framed, filled rectangle with its name.
namespace standin
{
juce::Image picture (int w, int h, juce::Colour fill, const juce::String& text = {});

// Serves the alert window's pictures (and any other listed name) by name.
void installAlertPictures();
void removePictures();
} // namespace standin
