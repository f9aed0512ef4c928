#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "dialogs/DialogRunner.h"
#include "support/StateSteps.h"
#include "support/TestEnvironment.h"

#include <functional>

namespace dialogtest
{
// Runs the window's modal loop and does `action` once the loop is running;
// a loop that is still running after timeoutMs ends with -99. The limit goes
// with the call, so no callback of it outlives the test.
inline int runModalWith (juce::Component& window, std::function<void()> action, int timeoutMs = 20000)
{
    const rx310test::ModalLoopLimit limit (window, timeoutMs);
    juce::MessageManager::callAsync (
        [action]
        {
            if (action)
                action();
        });
    if (! window.isOnDesktop() && window.getParentComponent() == nullptr)
        window.addToDesktop (0);
    window.setVisible (true);
    return window.runModalLoop();
}

// Records the addresses the frame's links open.
struct LinkRecorder
{
    juce::StringArray opened;
    LinkRecorder()
    {
        dialogs::setLinkOpener ([this] (const juce::URL& url) { opened.add (url.toString (true)); });
    }
    ~LinkRecorder() { dialogs::setLinkOpener ({}); }
};

// Clicks a button as a user would: through its own click handling.
inline void click (juce::Button& button)
{
    button.triggerClick();
    rx310test::pumpFor (20);
}
} // namespace dialogtest
