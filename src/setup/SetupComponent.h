#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "base/FrameTimer.h"
#include "setup/SetupRows.h"
#include "ui/lookandfeel/ResizableEditor.h"

#include "ui/Navigator.h"
#include <array>
#include <memory>

class BrevionComboBox;

// What the setup page shows, copied from the controller once per tick.
struct SetupSnapshot
{
    int deviceType = 0;
    float guiSize = 0.75f;
    juce::String serial, deviceName;
    int firmwareMajor = 0, firmwareMinor = 0;
    int temperature = -1;
    std::array<int, setuprows::numRows> values {}; // mirror value of each row's parameter, -1 unknown

    static SetupSnapshot fromController();
};

// The device's global setup, live: every control shows the device's value and a
// user's change goes out as one parameter. Built for the device type connected
// when it is made.
class SetupComponent : public juce::Component,
                       public NavigatedPage,
                       private FrameTimer,
                       private juce::Button::Listener,
                       private juce::ComboBox::Listener,
                       private juce::Slider::Listener,
                       public ResizableEditor
{
public:
    SetupComponent();
    // For tests and the screens tool: a page for this type, without the controller's type.
    explicit SetupComponent (const SetupSnapshot& initial);
    ~SetupComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // One refresh from a snapshot (the timer takes a fresh one every 50 ms).
    void refresh (const SetupSnapshot& snapshot);

    juce::Label* captionOf (setuprows::Row row) { return mCaptions[(size_t) row].get(); }
    juce::Component* controlOf (setuprows::Row row);
    juce::Label* headingOf (setuprows::Heading heading) { return mHeadings[(size_t) heading].get(); }
    juce::Button* quitButton() { return mQuitButton.get(); }
    int deviceType() const { return mDeviceType; }

    static constexpr int refreshPeriodMs = 50;

private:
    void build();
    void configureForDeviceType();
    void timerCallback() override;
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void send (int parameter, int value);
    void setText (setuprows::Row row, const juce::String& text);

    int mDeviceType = 0;
    juce::Image mBackground;
    std::array<std::unique_ptr<juce::Label>, setuprows::numHeadings> mHeadings;
    std::array<std::unique_ptr<juce::Label>, setuprows::numRows> mCaptions;
    std::array<std::unique_ptr<juce::Label>, setuprows::numRows> mValueLabels;
    std::array<std::unique_ptr<BrevionComboBox>, setuprows::numRows> mCombos;
    // The id each box showed after the last refresh or report: a box showing
    // another id holds a user's choice whose notification is still on its way.
    std::array<int, setuprows::numRows> mSyncedIds {};
    std::unique_ptr<juce::Slider> mBrightness;
    std::unique_ptr<juce::ImageButton> mQuitButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SetupComponent)
};
