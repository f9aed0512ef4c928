#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What an open menu window polls: the pointer, the buttons, the clock, the
// focus and the screen. Tests install their own to drive menus tick by tick.
class MenuEnvironment
{
public:
    virtual ~MenuEnvironment() = default;

    virtual juce::Point<int> getPointerPosition() = 0; // screen pixels
    virtual bool isMouseButtonDown() = 0;
    virtual juce::uint32 getMillisecondCounter() = 0;
    // Whether the application still holds the focus; appHadFocus remembers
    // that it was once seen focused (only then can it be lost).
    virtual bool applicationHasFocus (bool& appHadFocus) = 0;
    // The usable area (no panels or docks) of the display showing that point.
    virtual juce::Rectangle<int> getUserAreaAt (juce::Point<int> screenPoint) = 0;

    // The installed environment (the real desktop unless a test installed one).
    static MenuEnvironment& get();
    // Null restores the real desktop; the caller keeps ownership.
    static void install (MenuEnvironment* environment);
};
