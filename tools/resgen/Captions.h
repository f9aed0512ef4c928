#pragma once

#include <juce_graphics/juce_graphics.h>

namespace resgen
{
// A control's name as a hardware panel prints it, in the design pixels of
// its page (scale 1.0).
struct PlacedCaption
{
    juce::String text; // empty: the well of a level meter, which shows nothing without signal
    juce::Rectangle<float> box;
    // The ring of a knob under the knob itself: what stays, dimmed, when the
    // page hides the knob under a cover.
    bool knobRing = false;
    // A knob's caption sits low in its box, near its own ring and clear of
    // the value box of the knob above.
    juce::Justification justification = juce::Justification::centred;
    // The cover the page lays over the control's panel when it is off: the
    // caption's letters keep within it, or its ends would stay bright beside
    // the dimmed panel. Empty when none.
    juce::Rectangle<float> cover {};
    // Below its control, with room under it for a second line.
    bool mayTakeTwoLines = false;
};

// The control captions of an editor background, placed from the editor's own
// layout table so that they follow its controls; empty for other pictures.
juce::Array<PlacedCaption> controlCaptions (const juce::String& pictureName);
} // namespace resgen
