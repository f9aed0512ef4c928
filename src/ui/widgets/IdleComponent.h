#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The busy page of the main window: a fixed picture on a flat background with
// a centred status text. Same size and font at every interface scale.
class IdleComponent : public juce::Component
{
public:
    explicit IdleComponent (const juce::String& name);
    ~IdleComponent() override;

    // Replaces the status text without a change notification.
    void setText (const juce::String& text);
    juce::String getText() const;

    void paint (juce::Graphics& g) override;
    void resized() override;

    static constexpr int designWidth = 750, designHeight = 423;

private:
    juce::Image mBackgroundImage;
    std::unique_ptr<juce::Label> mInfoLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IdleComponent)
};
