#pragma once

#include "app/MessageLoopWake.h"
#include "support/TestEnvironment.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <algorithm>

namespace rx310test
{
// Clicks and keys as a window on the desktop takes them from the mouse and
// the keyboard, through its peer. A program run by hand beside others on one
// display may lose its keyboard to them at any moment: the keys then go again
// to what had them last, as the toolkit gives them back when the window has
// the keyboard again.
class WindowUser
{
public:
    explicit WindowUser (juce::Component& w) : window (w) {}

    // True once a component of the window takes the keys.
    bool focus()
    {
        auto* peer = window.getPeer();
        if (peer == nullptr)
            return false;
        // A user's key comes after every event the system sent before it: a
        // focus change left unread would move the keys later, wherever they are.
        messageloop::handQueuedXEvents (true);
        const auto holds = [&] { return peer->isFocused() && window.hasKeyboardFocus (true); };
        if (! holds())
        {
            peer->grabFocus();
            messageloop::handQueuedXEvents (true);
            pumpUntil (holds, 1000);
        }
        if (! window.hasKeyboardFocus (true))
            peer->handleFocusGain();
        if (juce::Component::getCurrentlyFocusedComponent() == &window && last != nullptr)
            last->grabKeyboardFocus();
        noteFocus();
        return window.hasKeyboardFocus (true);
    }

    // A click of the left button in the middle of c.
    void click (juce::Component& c)
    {
        ASSERT_TRUE (focus());
        const auto at = centreOf (c);
        send (at, juce::ModifierKeys::leftButtonModifier);
        send (at, {});
        noteFocus();
    }

    // The pointer moved over the middle of c, no button held.
    void hover (juce::Component& c)
    {
        ASSERT_TRUE (focus());
        send (centreOf (c), {});
    }

    // A press in the middle of c, a drag by `by` in small steps and the
    // release there: the pointer stays where the drag ended.
    void drag (juce::Component& c, juce::Point<int> by)
    {
        ASSERT_TRUE (focus());
        const auto from = centreOf (c);
        constexpr int steps = 8;
        for (int i = 0; i <= steps; ++i)
            send (from + by.toFloat() * ((float) i / (float) steps), juce::ModifierKeys::leftButtonModifier);
        send (from + by.toFloat(), {});
        noteFocus();
    }

    void press (const juce::KeyPress& key)
    {
        ASSERT_TRUE (focus());
        window.getPeer()->handleKeyPress (key);
    }

private:
    juce::Point<float> centreOf (juce::Component& c) const
    {
        return window.getLocalPoint (&c, c.getLocalBounds().getCentre()).toFloat();
    }

    // One mouse event through the peer, each later than the one before.
    void send (juce::Point<float> at, juce::ModifierKeys buttons)
    {
        lastEventTime = std::max (juce::Time::currentTimeMillis(), lastEventTime + 10);
        window.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, buttons, 1.0f, 0.0f,
                                            lastEventTime);
    }

    void noteFocus()
    {
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        if (focused != nullptr && window.isParentOf (focused))
            last = focused;
    }

    juce::Component& window;
    juce::Component::SafePointer<juce::Component> last;
    juce::int64 lastEventTime = 0;
};

// The popup of a list box or a menu while it is open (the toolkit's and the
// program's menu windows alike), or null.
inline juce::Component* openMenuWindow()
{
    auto& modal = *juce::ModalComponentManager::getInstance();
    auto* top = modal.getNumModalComponents() > 0 ? modal.getModalComponent (0) : nullptr;
    return top != nullptr && top->getName() == "menu" ? top : nullptr;
}
} // namespace rx310test
