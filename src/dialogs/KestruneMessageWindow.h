#pragma once

#include "dialogs/KestruneDialogWindow.h"

// The general message box: a title and a message, to which the opener adds
// the parts it needs. Results: 0 OK or left, 1 right, 2 middle.
class KestruneMessageWindow : public KestruneDialogWindow
{
public:
    KestruneMessageWindow (const juce::String& windowName, const juce::String& title, const juce::String& message,
                           juce::Justification justification);
    ~KestruneMessageWindow() override;

    void addOkButton (const juce::String& text);
    void addTwoButtons (const juce::String& left, const juce::String& right);
    void addThreeButtons (const juce::String& left, const juce::String& middle, const juce::String& right);
    void addDontShowAgainToggle();
    void addComboBox (const juce::String& name, const juce::StringArray& items);
    // The value must outlive the window.
    void addProgressBar (double& progress);
    // The operation the bar followed is over: the bar goes (its value says
    // nothing more), and a button with this text ends the window.
    void endProgress (const juce::String& buttonText);
    void addTextEditor (const juce::String& name, const juce::String& text);
    void addLabel (const juce::String& name, const juce::String& text);
    // Only buttons under the message: a long one takes the room down to
    // them, the window growing if need be, rather than shrink.
    void giveMessageRoomAboveButtons();
    void setTitleText (const juce::String& text);
    void setMessageText (const juce::String& text);

    void buttonClicked (juce::Button* button) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;

    std::unique_ptr<juce::Label> mTitleLabel, mMessageLabel;
    std::unique_ptr<juce::TextButton> mOkButton, mLeftButton, mRightButton, mMiddleButton;
    std::unique_ptr<juce::ToggleButton> mDontShowAgainToggle;
    std::unique_ptr<juce::ComboBox> mComboBox;
    std::unique_ptr<juce::ProgressBar> mProgressBar;
    std::unique_ptr<juce::TextEditor> mTextEditor;
    std::unique_ptr<juce::Label> mExtraLabel;

private:
    std::unique_ptr<juce::TextButton> makePartButton (const juce::String& text, juce::Rectangle<int> bounds,
                                                      int shortcutKey);
};
