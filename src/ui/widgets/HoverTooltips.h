#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The program's tooltips, shown while the mouse is over its windows.
// JUCE's tooltip window polls the mouse for as long as it exists (its own
// timer and the desktop's), so it exists only from the moment the mouse
// enters the watched component (or any of its children) until it has left
// for somewhere that is none of the program's windows: a window left alone
// polls nothing.
class HoverTooltips : public juce::MouseListener, private juce::AsyncUpdater
{
public:
    HoverTooltips (juce::Component& watched, int delayMs);
    ~HoverTooltips() override;

    bool isShowingTooltips() const { return mTooltips != nullptr; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

private:
    void handleAsyncUpdate() override;

    juce::Component::SafePointer<juce::Component> mWatched;
    const int mDelayMs;
    bool mHovered = false;
    std::unique_ptr<juce::TooltipWindow> mTooltips;

    JUCE_DECLARE_NON_COPYABLE (HoverTooltips)
};
