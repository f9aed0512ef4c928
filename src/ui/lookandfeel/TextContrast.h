#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

// The one rule for the colour of text: a colour that contrasts at least 4.5:1
// with the surface under it stays; any other moves towards light on a dark
// surface and towards dark on a light one, as far as it must. The
// look-and-feel applies it to labels (message texts included) and toggle and
// radio buttons.
namespace textcontrast
{
// Contrast of two opaque colours by their relative light: 1 (equal) to 21
// (black on white).
float contrastRatio (juce::Colour a, juce::Colour b);

juce::Colour readableOn (juce::Colour surface, juce::Colour wanted);

// What a component's text stands on: its own background laid over what its
// parents paint (combo boxes, text editors, labels, windows), down to the
// surface a parent named with setSurface or else the dark of our pictures.
// Unknown inside a light dialog window: its banners are dark pictures on a
// light body, so its texts keep the colours they were given.
std::optional<juce::Colour> surfaceOf (const juce::Component& component, juce::Colour ownBackground);

// The colour a text is drawn in: the rule applied where the surface is known.
juce::Colour textColourFor (const juce::Component& component, juce::Colour ownBackground, juce::Colour wanted);

// For a component that paints a light surface under its children.
void setSurface (juce::Component& component, juce::Colour surface);

// The dark that every generated page and window picture is made of.
inline const juce::Colour pictureSurface { 0xff23262c };

// Height of a font that fits whole, ascent to descent, in a one-line box.
float fittedFontHeight (int boxHeight);

// Pixels by which the program's glyphs reach past their font's ascent above
// and its descent below.
constexpr float glyphOvershoot = 1.0f;

// The least distance from one line of a text of several lines to the next: a
// fifth of the font's height more than the font, and never less than leaves a
// blank pixel row between one line's glyphs and the next line's.
float leastLinePitch (float fontHeight);
} // namespace textcontrast
