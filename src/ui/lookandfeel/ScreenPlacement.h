#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Where a window of the desktop stands over another: centred on it, and moved
// as little as it must to lie whole on the screen (a window larger than the
// one under it would otherwise hang past the screen's edges).
namespace screenplacement
{
// The bounds, in screen pixels, for a window of that size over `over`.
juce::Rectangle<int> centredOnScreen (juce::Point<int> size, juce::Rectangle<int> over);

// Places a window of the desktop over the component (centred on the screen
// when there is none, or it is not showing).
void placeOver (juce::Component& window, const juce::Component* over);
} // namespace screenplacement
