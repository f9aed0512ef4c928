#pragma once

#include "dialogs/KestruneDialogWindow.h"

// A two-button question: left 0, right 1. The buttons carry their own
// colours and no keyboard shortcut.
class KestruneYesNoMessageWindow : public KestruneDialogWindow
{
public:
    KestruneYesNoMessageWindow (const juce::String& windowName, const juce::String& title, const juce::String& message,
                                const juce::String& left, const juce::String& right, bool dontShowAgainToggle = false);
    ~KestruneYesNoMessageWindow() override;
    void buttonClicked (juce::Button* button) override;
    // A message of many lines: it runs from under the title down to the
    // buttons, and the window grows when that is not room enough, rather
    // than the text shrinking into the usual box.
    void letMessageRunToButtons();

    std::unique_ptr<juce::Label> mTitleLabel, mMessageLabel;
    std::unique_ptr<juce::TextButton> mLeftButton, mRightButton;

protected:
    // Button width and the left button's x; the right one mirrors it.
    KestruneYesNoMessageWindow (const juce::String& windowName, const juce::String& title, const juce::String& message,
                                const juce::String& left, const juce::String& right, int buttonWidth, int leftX);
};

// The same question with buttons wide enough for a few words.
class KestruneYesNoMessageWindowLongButtons : public KestruneYesNoMessageWindow
{
public:
    KestruneYesNoMessageWindowLongButtons (const juce::String& windowName, const juce::String& title,
                                           const juce::String& message, const juce::String& left,
                                           const juce::String& right, bool dontShowAgainToggle = false);
    ~KestruneYesNoMessageWindowLongButtons() override;

    // Made only when the constructor is asked for it.
    std::unique_ptr<juce::ToggleButton> mDontShowAgainToggle;
};

// Connection state: form 0 "contacting" with the wait cursor, form 1 "no
// connection". Its Cancel gives 0; openers end it with their own codes.
class CheckInternetWindow : public KestruneDialogWindow
{
public:
    explicit CheckInternetWindow (int form);
    ~CheckInternetWindow() override;
    void buttonClicked (juce::Button* button) override;

    std::unique_ptr<juce::Label> mTitleLabel, mMessageLabel;
    std::unique_ptr<juce::TextButton> mCancelButton;
};

// Confirms a factory reset: "< Back" 0, "OK" with yes 1, "OK" with no 2.
class FactoryResetConfirmationWindow : public KestruneDialogWindow
{
public:
    // The device title the message names (the controller's by default).
    explicit FactoryResetConfirmationWindow (const juce::String& deviceTitle);
    FactoryResetConfirmationWindow();
    ~FactoryResetConfirmationWindow() override;
    void buttonClicked (juce::Button* button) override;

    std::unique_ptr<juce::Label> mTitleLabel, mMessageLabel;
    std::unique_ptr<juce::Label> mErrorLabel; // never created
    std::unique_ptr<juce::ToggleButton> mYesToggle, mNoToggle;
    std::unique_ptr<juce::TextButton> mBackButton, mOkButton;
};
