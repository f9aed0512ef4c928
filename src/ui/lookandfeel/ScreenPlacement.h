#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Where a window of the desktop stands over another: centred on it, and moved
// as little as it must to lie whole on the screen (a window larger than the
// one under it would otherwise hang past the screen's edges).
namespace screenplacement
{
// The bounds, in screen pixels, for a window of that size over `over`.
juce::Rectangle<int> centredOnScreen (juce::Point<int> size, juce::Rectangle<int> over);

// The program's main window: a window whose own component is gone or
// hidden stands over it instead (message thread; null: none).
void setProgramWindow (juce::Component* window);
juce::Component* programWindow();
// The component a window stands over: `over` while it shows, else the
// program's window while that shows, else null.
const juce::Component* standOver (const juce::Component* over);

// Places a window of the desktop over the component (over the program's
// window when there is none, or it is not showing; centred on the screen
// without either).
void placeOver (juce::Component& window, const juce::Component* over);
} // namespace screenplacement
