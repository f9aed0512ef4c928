#pragma once

// Drives open popup menus for the pictures: the shared scripted pointer and
// clock, the open windows pasted over the component they belong to.

#include "support/MenuScenes.h"

#include <juce_gui_basics/juce_gui_basics.h>

using juce::BrevPopupMenu;

namespace screens::menus
{
using namespace menuscene;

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
