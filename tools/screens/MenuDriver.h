#pragma once

// Drives open popup menus for the pictures: a pointer and a clock moved by
// hand, the open windows pasted over the component they belong to.

#include "ui/widgets/popupmenu/BrevPopupMenuWindow.h"
#include "ui/widgets/popupmenu/MenuEnvironment.h"

#include <juce_gui_basics/juce_gui_basics.h>

using juce::BrevPopupMenu;

namespace screens::menus
{
// A pointer and clock moved by hand, so hovering opens sub-menus at once.
class ScriptedEnvironment : public MenuEnvironment
{
public:
    ScriptedEnvironment() { install (this); }
    ~ScriptedEnvironment() override { install (nullptr); }

    juce::Point<int> getPointerPosition() override { return pointer; }
    bool isMouseButtonDown() override { return false; }
    juce::uint32 getMillisecondCounter() override { return now; }
    bool applicationHasFocus (bool&) override { return true; }
    juce::Rectangle<int> getUserAreaAt (juce::Point<int>) override { return userArea; }

    juce::Point<int> pointer { 5000, 5000 };
    juce::uint32 now = 1000000;
    juce::Rectangle<int> userArea { 0, 0, 1600, 1000 };
};

inline BrevPopupMenu::Window* topWindow()
{
    for (auto* w : BrevPopupMenu::Window::getOpenWindows())
        if (w->getParentWindow() == nullptr)
            return w;
    return nullptr;
}

inline juce::Point<int> centreOfRow (BrevPopupMenu::Window& window, int rowIndex)
{
    return window.getRows()[rowIndex]->getScreenBounds().getCentre();
}

inline void hover (ScriptedEnvironment& env, juce::Point<int> p, int ms = 60)
{
    env.pointer = p;
    env.now += (juce::uint32) ms;
    const auto windows = BrevPopupMenu::Window::getOpenWindows();
    for (auto* w : windows)
        if (BrevPopupMenu::Window::getOpenWindows().contains (w))
            w->tick();
}

struct ShownMenu
{
    void show (BrevPopupMenu& menu, const BrevPopupMenu::Options& options)
    {
        menu.showMenuAsync (options, juce::ModalCallbackFunction::create ([] (int) {}));
    }
};

// Pastes a component and every open menu window at their screen places.
inline juce::Image compose (juce::Component* base, juce::Rectangle<int> area)
{
    juce::Image canvas (juce::Image::RGB, area.getWidth(), area.getHeight(), true);
    juce::Graphics g (canvas);
    g.fillAll (juce::Colour (0xff3a3a3a));
    const auto paste = [&] (juce::Component& c)
    {
        const auto where = c.getScreenPosition() - area.getPosition();
        g.drawImageAt (c.createComponentSnapshot (c.getLocalBounds()), where.x, where.y);
    };
    if (base != nullptr)
        paste (*base);
    for (auto* w : BrevPopupMenu::Window::getOpenWindows())
        if (w->isVisible())
            paste (*w);
    return canvas;
}

inline void closeMenus()
{
    BrevPopupMenu::dismissAllActiveMenus();
    const auto end = juce::Time::getMillisecondCounter() + 2000;
    while (! BrevPopupMenu::Window::getOpenWindows().isEmpty() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
}
} // namespace screens::menus
