#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/lookandfeel/BrevionEditorComponent.h"

// Knob or fader of one device parameter: value box shown only while useful,
// alt-click to the default, one interval per wheel event, optional display
// table of 128 entries indexed by the raw device value.
class BrevionSlider : public juce::Slider, public BrevionEditorComponent
{
public:
    static constexpr int kTableSize = 128;

    BrevionSlider (const juce::String& name, int parameterNumber);
    ~BrevionSlider() override;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    // The knobs sit on pages with keys of their own: no key moves a knob,
    // whatever was clicked last. A value box opened for typing keeps its keys.
    bool keyPressed (const juce::KeyPress& key) override;
    double getValueFromText (const juce::String& text) override;
    juce::String getTextFromValue (double value) override;
    double getValue() override;
    void setValue (double value, juce::NotificationType notification) override;

    void setDefaultValue (double value);
    // A table of exactly kTableSize non-decreasing values, owned by the caller.
    void setDisplayTable (const double* table);
    void setDecimals (int numDecimals, int integerFrom);
    void setTextMode (int mode);
    void setValueBoxVisible (bool shown);
    void updateValueBoxVisibility();
    // One tick of the owner's timer: the box hides when its countdown runs
    // out, and a box left showing by a touch hides once the touch ends.
    void countDownValueBox();
    // Placing the knob rebuilds its value box, shown: keep it hidden unless a
    // change armed it.
    void restoreValueBoxAfterPlacing();

    int getIndexForTableValue (double displayed) const;
    juce::String getTableText (double raw) const;
    bool getSpecialText (double raw, juce::String& text) const;

    juce::Label* getValueBox() const;
    int getParameterNumber() const noexcept { return mParameterNumber; }

    // Ticks of the owner's timer before the value box hides; -1 when idle.
    int mValueBoxCountdown = 0;

private:
    static constexpr int kShowTicks = 15;

    int tableIndexFor (double raw) const;
    static juce::String panText (double raw);

    const double* mDisplayTable = nullptr;
    int mParameterNumber;
    bool mValueBoxShown = false;
    double mDefaultValue = 0.0;
    int mNumDecimals = 0;
    int mIntegerFrom = 0;
    int mTextMode = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BrevionSlider)
};
