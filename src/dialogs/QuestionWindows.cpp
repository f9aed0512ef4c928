/*
 * Builds modal question and status windows on KestruneDialogWindow: a two-button question, an
 * Internet connection state and a factory reset confirmation. Each constructor lays its parts out
 * in mContentArea and hands the window itself to the button helpers as listener. A click then
 * reaches buttonClicked, which turns it into a result code with exitModalState or passes a button
 * it does not know to the base class. In the reset window a pair of toggles must be used before OK
 * is enabled, and the result is read from them when OK is clicked.
 */
#include "dialogs/QuestionWindows.h"

#include "controller/MainTraitement.h"

namespace
{
// JUCE makes toggles under one parent exclude each other when they share a non-zero group id; 0
// would mean no group.
constexpr int radioGroup = 1;
// What stays clear between a long message and the buttons.
constexpr int messageGapAboveButtons = 8;
} // namespace

//==============================================================================
KestruneYesNoMessageWindow::KestruneYesNoMessageWindow (const juce::String& windowName, const juce::String& title,
                                                        const juce::String& message, const juce::String& left,
                                                        const juce::String& right, int buttonWidth, int leftX)
    : KestruneDialogWindow (windowName)
{
    mTitleLabel = dialogparts::makeLabel (*mContentArea, "Title", title, mTitleFont, juce::Justification::centred,
                                          { 0, 23, contentWidth, 23 });
    mMessageLabel = dialogparts::makeMessageLabel (*mContentArea, "Label", message, mTextFont,
                                                   juce::Justification::centred, { 30, 48, contentWidth - 60, 160 });
    hideSocialButtons();
    mLeftButton = dialogparts::makeButton (*mContentArea, left, { leftX, 270, buttonWidth, 24 }, this, true);
    // Mirrored about the middle: with leftX 130 and width 100 it starts at contentWidth - 230 and
    // ends 130 short of the right edge, the same margin the left button has.
    mRightButton = dialogparts::makeButton (*mContentArea, right,
                                            { contentWidth - leftX - buttonWidth, 270, buttonWidth, 24 }, this, true);
}

KestruneYesNoMessageWindow::KestruneYesNoMessageWindow (const juce::String& windowName, const juce::String& title,
                                                        const juce::String& message, const juce::String& left,
                                                        const juce::String& right, bool)
    : KestruneYesNoMessageWindow (windowName, title, message, left, right, 100, 130)
{
}

KestruneYesNoMessageWindow::~KestruneYesNoMessageWindow()
{
    // Released in reverse order of creation, before the base class destructor runs.
    mRightButton.reset();
    mLeftButton.reset();
    mMessageLabel.reset();
    mTitleLabel.reset();
}

void KestruneYesNoMessageWindow::letMessageRunToButtons()
{
    // Only the bottom edge moves. With the top at 48 and the buttons at 270, the box ends at 262
    // and is 214 high instead of 160.
    const auto box = mMessageLabel->getBounds();
    mMessageLabel->setBounds (box.withBottom (mLeftButton->getY() - messageGapAboveButtons));
    // In the taller box a vertically centred text would float away from the title, so it starts at
    // the top.
    mMessageLabel->setJustificationType (juce::Justification::centredTop);
    // Comes last, so that it works from the enlarged box; the buttons are passed along as the
    // parts below the message.
    giveMessageRoom (*mMessageLabel, { mLeftButton.get(), mRightButton.get() });
}

void KestruneYesNoMessageWindow::buttonClicked (juce::Button* button)
{
    // The null test matters because a released button's get() is null too, and a null argument
    // would then match it.
    if (button != nullptr && button == mLeftButton.get())
        exitModalState (0);
    else if (button != nullptr && button == mRightButton.get())
        exitModalState (1);
    else
        KestruneDialogWindow::buttonClicked (button);
}

// Buttons are 180 wide and start at 100, so the right one starts at contentWidth - 280.
KestruneYesNoMessageWindowLongButtons::KestruneYesNoMessageWindowLongButtons (
    const juce::String& windowName, const juce::String& title, const juce::String& message, const juce::String& left,
    const juce::String& right, bool dontShowAgainToggle)
    : KestruneYesNoMessageWindow (windowName, title, message, left, right, 180, 100)
{
    // Otherwise the pointer stays null, so code that reads the toggle's state has to test it
    // first.
    if (dontShowAgainToggle)
        mDontShowAgainToggle = dialogparts::makeDontShowAgainToggle (*mContentArea);
}

KestruneYesNoMessageWindowLongButtons::~KestruneYesNoMessageWindowLongButtons()
{
    mDontShowAgainToggle.reset();
}

//==============================================================================
CheckInternetWindow::CheckInternetWindow (int form) : KestruneDialogWindow ("Check Internet Settings")
{
    // Both labels start empty and are filled by form below; a form other than 0 or 1 leaves them
    // empty.
    mTitleLabel = dialogparts::makeLabel (*mContentArea, "Title", {}, mTitleFont, juce::Justification::centred,
                                          { 30, 10, contentWidth - 60, 60 });
    mMessageLabel = dialogparts::makeMessageLabel (*mContentArea, "No Internet label", {}, mTextFont,
                                                   juce::Justification::topLeft, { 30, 68, contentWidth - 60, 160 });
    if (form == 0)
    {
        mTitleLabel->setText ("Connection", juce::dontSendNotification);
        mMessageLabel->setText ("Contacting Internet server...", juce::dontSendNotification);
        // One short line looks right in the middle; the longer text of form 1 keeps the top left
        // justification.
        mMessageLabel->setJustificationType (juce::Justification::centred);
        setWaitCursor (true);
    }
    else if (form == 1)
    {
        mTitleLabel->setText ("No Internet connection found", juce::dontSendNotification);
        mMessageLabel->setText ("This operation requires that your computer has an active Internet connection.\n"
                                "\t\t\t\t\t\tIf this computer is connected to the Internet, please check your "
                                "Internet settings and make sure the Brevion Remote is not blocked by a firewall.",
                                juce::dontSendNotification);
    }
    hideSocialButtons();
    mCancelButton = dialogparts::makeButton (*mContentArea, "Cancel", { 255, 270, 100, 24 }, this, true);
}

CheckInternetWindow::~CheckInternetWindow()
{
    mCancelButton.reset();
    mMessageLabel.reset();
    mTitleLabel.reset();
}

void CheckInternetWindow::buttonClicked (juce::Button* button)
{
    if (button != nullptr && button == mCancelButton.get())
    {
        // Ends the modal state with 0 first, then hides the window and takes back the wait cursor
        // that form 0 switched on.
        exitModalState (0);
        setVisible (false);
        setWaitCursor (false);
    }
    else
        KestruneDialogWindow::buttonClicked (button);
}

//==============================================================================
namespace
{
// Without a controller the title is empty, so the default constructor can still build its message.
juce::String controllerDeviceTitle()
{
    if (auto* controller = MainTraitement::getInstance())
        return controller->getDeviceTitle();
    return {};
}

// Makes one half of the yes/no pair. The parent only shows the toggle; the caller owns it through
// the returned pointer.
std::unique_ptr<juce::ToggleButton> makeToggle (juce::Component& parent, const juce::String& text,
                                                juce::Rectangle<int> bounds, juce::Button::Listener* listener)
{
    auto toggle = std::make_unique<juce::ToggleButton> (text);
    toggle->setRadioGroupId (radioGroup);
    // Return is the shortcut of the "< Back" button in this window, so a focused toggle must not
    // use it up.
    dialogparts::leaveReturnToShortcut (*toggle);
    toggle->setColour (juce::ToggleButton::textColourId, juce::Colours::black);
    toggle->setColour (juce::ToggleButton::tickColourId, juce::Colours::black);
    toggle->setColour (juce::ToggleButton::tickDisabledColourId, juce::Colours::darkgrey);
    toggle->setBounds (bounds);
    toggle->addListener (listener);
    toggle->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    parent.addAndMakeVisible (*toggle);
    return toggle;
}
} // namespace

FactoryResetConfirmationWindow::FactoryResetConfirmationWindow()
    : FactoryResetConfirmationWindow (controllerDeviceTitle())
{
}

FactoryResetConfirmationWindow::FactoryResetConfirmationWindow (const juce::String& deviceTitle)
    : KestruneDialogWindow ("Factory Reset Confirmation")
{
    mTitleLabel = dialogparts::makeLabel (*mContentArea, "Title", "Factory Reset Confirmation", mTitleFont,
                                          juce::Justification::centred, { 0, 23, contentWidth, 23 });
    mMessageLabel = dialogparts::makeLabel (
        *mContentArea, "Message Label",
        "Please confirm that you want to reset the " + deviceTitle + " to its factory settings.", mTextFont,
        juce::Justification::topLeft, { 110, 92, contentWidth - 220, 180 });
    // A minimum scale of 1 keeps JUCE from squeezing the letters together to fit a long device
    // title; the text wraps in its box instead.
    mMessageLabel->setMinimumHorizontalScale (1.0f);
    mYesToggle = makeToggle (*mContentArea, "Yes, I want to reset to factory settings.", { 130, 162, 360, 24 }, this);
    mNoToggle =
        makeToggle (*mContentArea, "No, I don't want to reset to factory settings.", { 130, 192, 360, 24 }, this);
    mBackButton = dialogparts::makeButton (*mContentArea, "< Back", { 130, 270, 100, 24 }, this, false);
    // Return answers "< Back", the choice that resets nothing, so a stray key press cannot confirm
    // the reset.
    mBackButton->addShortcut (juce::KeyPress (juce::KeyPress::returnKey));
    mBackButton->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    mOkButton = dialogparts::makeButton (*mContentArea, "OK", { 380, 270, 100, 24 }, this, false);
    // Neither toggle is on at first, so OK waits for a choice. Clicking a toggle of a radio group
    // cannot leave both off again, which is why nothing has to disable OK later.
    mOkButton->setEnabled (false);
    mOkButton->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    hideSocialButtons();
    hideHelpBar();
}

FactoryResetConfirmationWindow::~FactoryResetConfirmationWindow()
{
    mOkButton.reset();
    mBackButton.reset();
    mNoToggle.reset();
    mYesToggle.reset();
    mErrorLabel.reset();
    mMessageLabel.reset();
    mTitleLabel.reset();
}

void FactoryResetConfirmationWindow::buttonClicked (juce::Button* button)
{
    // Leaves at once on null, so the comparisons below cannot match a part that is itself null.
    if (button == nullptr)
        return;
    // Back gives 0 whatever the toggles say. OK gives 1 if yes is on and 2 otherwise; since OK
    // needs an earlier toggle click, 2 means that no was chosen.
    if (button == mBackButton.get())
        exitModalState (0);
    else if (button == mYesToggle.get() || button == mNoToggle.get())
        mOkButton->setEnabled (true);
    else if (button == mOkButton.get())
        exitModalState (mYesToggle->getToggleState() ? 1 : 2);
    else
        KestruneDialogWindow::buttonClicked (button);
}
