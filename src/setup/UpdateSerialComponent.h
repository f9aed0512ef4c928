#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class BrevionComboBox;

// Serial numbers as the device stores them: 8 upper-case hexadecimal digits of
// product (bits 31-24), day, month, year - 2008 and index (bits 7-0).
namespace serialnumber
{
struct Fields
{
    int product = 0, day = 0, month = 0, year = 0, index = 0;
};
constexpr const char* blank = "FFFFFFFF";
Fields decode (const juce::String& text);
juce::String encode (const Fields& fields);
bool isWellFormed (const juce::String& text);
} // namespace serialnumber

// The factory window that gives a blank device ("FFFFFFFF") its serial number.
// The confirmation comes from the device itself: it restarts, is listed again
// under the new serial and linked.
class UpdateSerialComponent : public juce::ComboBox::Listener,
                              public juce::Component,
                              public juce::TextEditor::Listener,
                              public juce::MultiTimer,
                              public juce::Button::Listener
{
public:
    // What the window reads of the controller and the link.
    struct Facts
    {
        juce::String serial;
        int deviceType = 0;
        bool deviceSeen = false, receiverConnected = false;
        juce::int64 firstReportTime = 0;
        static Facts fromController();
    };

    explicit UpdateSerialComponent (int expectedIndex);
    // For tests: facts, the serial sender and the clock (milliseconds, which
    // also gives today's date) come from the caller.
    UpdateSerialComponent (int expectedIndex, std::function<Facts()> facts,
                           std::function<void (const juce::String&)> sendSerial, std::function<juce::int64()> clock);
    ~UpdateSerialComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void comboBoxChanged (juce::ComboBox*) override {}
    void textEditorTextChanged (juce::TextEditor& editor) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override {}
    void timerCallback (int timerId) override;
    void buttonClicked (juce::Button* button) override;

    juce::TextEditor& serialEditor() { return *mSerialEditor; }
    juce::Button& sendButton() { return *mSendButton; }
    juce::Button& manualButton() { return *mRdBManuel; }
    juce::Button& automaticButton() { return *mRdBAuto; }
    juce::String infoText() const { return mLblInfo->getText(); }
    juce::ComboBox& box (int which); // 0 device, 1 day, 2 month, 3 year, 4 index

    // Longest wait for the device to come back under its new serial.
    static constexpr int restartBoundMs = 30000;

private:
    void enterAutomaticMode();
    void check();

    [[maybe_unused]] int mValue; // the opener's value, kept as given
    int mExpectedIndex;
    std::function<Facts()> mFacts;
    std::function<void (const juce::String&)> mSendSerial;
    std::function<juce::int64()> mClock;
    juce::String mSentSerial;
    juce::int64 mSentAt = 0;

    // A factory window of fixed size: plain widgets, not the pages' scaled ones.
    juce::LookAndFeel_V4 mPlainLook { juce::LookAndFeel_V4::getLightColourScheme() };
    std::unique_ptr<juce::TextButton> mSendButton;
    std::unique_ptr<juce::TextEditor> mSerialEditor;
    std::unique_ptr<juce::ToggleButton> mRdBAuto, mRdBManuel;
    std::unique_ptr<juce::Label> mLblProduct, mLblDay, mLblSerial, mLblIndex;
    std::unique_ptr<BrevionComboBox> mCBDevice, mCBMonth, mCBYear, mCBDay, mCBIndex;
    std::unique_ptr<juce::Label> mLblInfo;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UpdateSerialComponent)
};
