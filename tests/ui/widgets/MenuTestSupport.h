#pragma once

#include "ui/widgets/popupmenu/BrevPopupMenuWindow.h"
#include "ui/widgets/popupmenu/MenuEnvironment.h"

#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace menutest
{
// A pointer, buttons, clock and screen that the test moves by hand.
class ScriptedEnvironment : public MenuEnvironment
{
public:
    ScriptedEnvironment() { install (this); }
    ~ScriptedEnvironment() override { install (nullptr); }

    juce::Point<int> getPointerPosition() override { return pointer; }
    bool isMouseButtonDown() override { return buttonDown; }
    juce::uint32 getMillisecondCounter() override { return now; }
    bool applicationHasFocus (bool&) override { return focused; }
    juce::Rectangle<int> getUserAreaAt (juce::Point<int>) override { return userArea; }

    juce::Point<int> pointer { 5000, 5000 };
    bool buttonDown = false;
    juce::uint32 now = 1000000;
    bool focused = true;
    juce::Rectangle<int> userArea { 0, 0, 1600, 1000 };
};

// Rows of a fixed size whatever their text, separators half as high.
class FixedRowLookAndFeel : public juce::LookAndFeel_V4
{
public:
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardHeight, int& w,
                                    int& h) override
    {
        w = rowWidth;
        h = isSeparator ? rowHeight / 2 : (text.startsWith ("height ") ? text.substring (7).getIntValue() : rowHeight);
        juce::ignoreUnused (standardHeight);
    }
    int rowWidth = 150, rowHeight = 20;
};

inline juce::BrevPopupMenu::Window* topWindow()
{
    auto& open = juce::BrevPopupMenu::Window::getOpenWindows();
    for (auto* w : open)
        if (w->getParentWindow() == nullptr)
            return w;
    return nullptr;
}

inline juce::BrevPopupMenu::Window* innermostWindow()
{
    auto* w = topWindow();
    while (w != nullptr && w->getSubWindow() != nullptr && w->getSubWindow()->isVisible())
        w = w->getSubWindow();
    return w;
}

// Every open window polls once, outermost first (a poll may close windows).
inline void tickAll()
{
    const auto windows = juce::BrevPopupMenu::Window::getOpenWindows();
    for (auto* w : windows)
        if (juce::BrevPopupMenu::Window::getOpenWindows().contains (w))
            w->tick();
}

inline juce::Point<int> centreOfRow (juce::BrevPopupMenu::Window& window, int rowIndex)
{
    return window.getRows()[rowIndex]->getScreenBounds().getCentre();
}

// Moves the pointer onto a point and lets time pass so hovering takes effect.
inline void hover (ScriptedEnvironment& env, juce::Point<int> p, int ms = 60)
{
    env.pointer = p;
    env.now += (juce::uint32) ms;
    tickAll();
}

// Sets the button after some time and lets every window poll.
inline void setButton (ScriptedEnvironment& env, bool down, int ms)
{
    env.buttonDown = down;
    env.now += (juce::uint32) ms;
    tickAll();
}

// Presses and releases the button where the pointer is.
inline void click (ScriptedEnvironment& env)
{
    setButton (env, true, 300);
    setButton (env, false, 50);
}

// Shows a menu asynchronously and records its result (-1 until it closes).
struct ShownMenu
{
    void show (juce::BrevPopupMenu& menu, const juce::BrevPopupMenu::Options& options)
    {
        result = -1;
        auto* r = &result;
        menu.showMenuAsync (options, juce::ModalCallbackFunction::create ([r] (int chosen) { *r = chosen; }));
    }
    int result = -1;
};

inline juce::KeyPress key (int code)
{
    return juce::KeyPress (code);
}
} // namespace menutest

namespace menutest
{
inline juce::MouseEvent mouseEventOn (juce::Component& c, juce::ModifierKeys mods = {})
{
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
