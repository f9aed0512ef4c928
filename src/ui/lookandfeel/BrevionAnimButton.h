#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>

// Button drawn from a film strip: shows the frame that matches a progress
// value (0..1) kept by its owner, possibly written by a download thread.
class BrevionAnimButton : public juce::Button, public juce::Timer
{
public:
    BrevionAnimButton (const juce::String& name, const std::atomic<double>* progress, bool horizontal);
    ~BrevionAnimButton() override;

    // frameCount -1 means square frames; counts below 1 otherwise give no frames.
    void setFilmStrip (const juce::Image& strip, int frameCount);
    void setScale (float scale);
    void updateFrame();
    // Shows this frame until the next progress step (a running timer moves it on).
    void showFrame (int frame);

    void timerCallback() override;
    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;

    // Told each frame the button moves to (on the message thread), for words shown beside it.
    std::function<void (int frame)> onFrameShown;
    // Words the button writes across the bottom of its frame, in the given
    // font, when its frame is drawn large enough to carry them.
    std::function<juce::String (int frame)> captionForFrame;
    juce::Font captionFont;

    int getFrameCount() const noexcept { return mFrameCount; }
    int getFrameWidth() const noexcept { return mFrameWidth; }
    int getFrameHeight() const noexcept { return mFrameHeight; }
    int getCurrentFrame() const noexcept { return mCurrentFrame; }
    // Source and target rectangles of the next paint (empty when nothing is drawn).
    juce::Rectangle<int> getFrameSourceArea() const;
    juce::Rectangle<int> getFrameTargetArea() const;

    // The frame a progress value selects among frameCount frames.
    static int frameForProgress (double progress, int frameCount);

private:
    int mFrameCount = 0;
    juce::Image mFilmStrip;
    float mScale = 0.0f;
    bool mHorizontal;
    int mFrameWidth = 0;
    int mFrameHeight = 0;
    int mCurrentFrame = 0;
    const std::atomic<double>* mProgress;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrevionAnimButton)
};
