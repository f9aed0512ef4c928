#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace testevents
{
// A mouse event on c at position, as c's own handlers receive it.
inline juce::MouseEvent mouseAt (juce::Component& c, juce::ModifierKeys mods = {},
                                 juce::Point<float> position = { 10.0f, 10.0f },
                                 juce::Point<float> downPosition = { 10.0f, 10.0f })
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods, 1.0f, 0.0f, 0.0f, 0.0f,
                             0.0f, &c, &c, now, downPosition, now, 1, false);
}
} // namespace testevents
