#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Speech bubble describing one list entry: a picture on the left, text on
// the right. A click or a wheel move removes it, optionally after a time-out.
class BrevionInfoBubbleComp : public juce::BubbleComponent, public juce::Timer
{
public:
    explicit BrevionInfoBubbleComp (int fadeOutMs);
    ~BrevionInfoBubbleComp() override;

    void showAt (juce::Component* target, const juce::AttributedString& text, int timeoutMs,
                 bool removeWhenMouseClicked, bool deleteSelfAfterUse);
    void showAtArea (juce::Rectangle<int> area, const juce::AttributedString& text, int timeoutMs,
                     bool removeWhenMouseClicked, bool deleteSelfAfterUse);
    void setText (const juce::AttributedString& text);
    void hide (bool fadeOut);
    // The GUI size of the page that shows the bubble: its picture, margins
    // and text width follow it. Set before the text.
    void setScale (float scale) { mScale = scale; }

    void getContentSize (int& width, int& height) override;
    void paintContent (juce::Graphics& g, int width, int height) override;
    void timerCallback() override;

    // Content geometry for a laid-out text of the given size.
    struct Geometry
    {
        int contentWidth, contentHeight;
        juce::Rectangle<float> textArea;
        juce::Rectangle<int> imageArea;
    };
    static Geometry geometryFor (float layoutWidth, float layoutHeight, float scale = 1.0f);
    static Geometry geometryFor (float layoutWidth, float layoutHeight, int contentWidth, int contentHeight,
                                 float scale = 1.0f);

    const juce::TextLayout& getTextLayout() const noexcept { return mTextLayout; }
    juce::int64 getExpiryTime() const noexcept { return mExpiryTime; }

    juce::Image mImage;

private:
    void layOutText (const juce::AttributedString& text);
    void show (int timeoutMs, bool removeWhenMouseClicked, bool deleteSelfAfterUse);

    int mFadeOutMs;
    float mScale = 1.0f;
    int mMouseClickCounter = 0;
    int mMouseWheelCounter = 0;
    juce::TextLayout mTextLayout;
    juce::int64 mExpiryTime = 0;
    bool mDeleteAfterUse = false;
    juce::Colour mTextColour { 0xffffffffu };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrevionInfoBubbleComp)
};
