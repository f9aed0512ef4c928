/*
 * Shared helpers for popup menu tests: a look-and-feel with predictable row sizes, a way to reach
 * the deepest open menu window, and makers of key, mouse and wheel events. The button helpers
 * write to a scripted environment, move its clock on and then let the windows poll, so a change
 * takes effect at the tick.
 */
#pragma once

#include "ui/widgets/popupmenu/BrevPopupMenuWindow.h"
#include "ui/widgets/popupmenu/MenuEnvironment.h"

#include "support/MenuScenes.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace menutest
{
using namespace menuscene;

// Rows of a fixed size whatever their text, separators half as high.
class FixedRowLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardHeight, int& w,
                                    int& h) override
    {
        w = rowWidth;
        // A text can carry its own height: "height 35" gives 35, the number after the 7 characters
        // of "height ". Separators are settled first and get half a row, 10 of 20.
        h = isSeparator ? rowHeight / 2 : (text.startsWith ("height ") ? text.substring (7).getIntValue() : rowHeight);
        juce::ignoreUnused (standardHeight);
    }
    int rowWidth = 150, rowHeight = 20;
};

inline juce::BrevPopupMenu::Window* innermostWindow()
{
    // Follows visible sub-windows only, so a hidden one ends the walk at its parent. A null top
    // window is handed back as null.
    auto* w = topWindow();
    while (w != nullptr && w->getSubWindow() != nullptr && w->getSubWindow()->isVisible())
        w = w->getSubWindow();
    return w;
}

// Sets the button after some time and lets every window poll.
inline void setButton (ScriptedEnvironment& env, bool down, int ms)
{
    // Button and clock change before the tick, so the windows see both in the same poll.
    env.buttonDown = down;
    env.now += (juce::uint32) ms;
    tickAll();
}

// Presses and releases the button where the pointer is.
inline void click (ScriptedEnvironment& env)
{
    // One click moves the clock on by 350 ms, 300 before the press is seen and 50 more before the
    // release.
    setButton (env, true, 300);
    setButton (env, false, 50);
}

inline juce::KeyPress key (int code)
{
    return juce::KeyPress (code);
}
} // namespace menutest

namespace menutest
{
inline juce::MouseEvent mouseEventOn (juce::Component& c, juce::ModifierKeys mods = {})
{
    // Press and current position are the same point at the same time and the moved flag is false,
    // so the event describes a pointer at rest.
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(),
             { 5.0f, 5.0f },
             mods,
             0.0f,
             0.0f,
             0.0f,
             0.0f,
             0.0f,
             &c,
             &c,
             now,
             { 5.0f, 5.0f },
             now,
             1,
             false };
}

inline juce::MouseWheelDetails wheel (float deltaY)
{
    return { 0.0f, deltaY, false, false, false };
}
} // namespace menutest
