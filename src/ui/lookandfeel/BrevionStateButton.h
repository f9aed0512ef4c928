#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Button with one picture per state number.
class BrevionStateButton : public juce::Button
{
public:
    BrevionStateButton (juce::Image* const* images, int count, bool initialState, const char* name);

    int getState() const noexcept { return mState; }
    void setState (int state);
    void setBoundsScaled (float scale, int x, int y);

    void clicked() override;
    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;

    // The picture drawn for the current state (null when there is none).
    juce::Image getShownImage() const;

private:
    juce::Array<juce::Image> mImages;
    int mState;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrevionStateButton)
};
