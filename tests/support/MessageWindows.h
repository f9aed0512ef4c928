#pragma once

#include "dialogs/KestruneMessageWindow.h"

namespace rx310test
{
// The program's message window of this title that stands on the desktop, if any.
inline KestruneMessageWindow* messageWindowTitled (const juce::String& title)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = dynamic_cast<KestruneMessageWindow*> (desktop.getComponent (i));
            window != nullptr && window->isShowing() && window->mTitleLabel->getText() == title)
            return window;
    return nullptr;
}

// What that window says, empty when none is up: a failed check shows it.
inline juce::String messageTitled (const juce::String& title)
{
    auto* window = messageWindowTitled (title);
    return window != nullptr ? window->mMessageLabel->getText() : juce::String();
}
} // namespace rx310test
