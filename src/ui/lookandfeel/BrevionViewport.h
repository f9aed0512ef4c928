#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Viewport that scrolls with Home, End, Page Up and Page Down only.
class BrevionViewport : public juce::Viewport
{
public:
    explicit BrevionViewport (const juce::String& name = {});

    bool keyPressed (const juce::KeyPress& key) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrevionViewport)
};
