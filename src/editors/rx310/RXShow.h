#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <initializer_list>

namespace rxview
{
// Shows or hides what the page has built; a part not built yet is skipped.
inline void show (juce::Component* c, bool visible)
{
    if (c != nullptr)
        c->setVisible (visible);
}

inline void show (std::initializer_list<juce::Component*> list, bool visible)
{
    for (auto* c : list)
        show (c, visible);
}
} // namespace rxview
