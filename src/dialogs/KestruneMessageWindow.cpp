/*
 * Fills the shared frame with a title, a message and the extras an opener adds, such as buttons, a
 * toggle or an input field. Each add method puts its control in mContentArea and keeps it in a
 * member that is null until then. Button clicks, shortcuts, and Return or Escape in the text field
 * lead to buttonClicked, which ends the modal state with a result or passes the click to the
 * frame. Buttons must be added before giveMessageRoomAboveButtons, which measures against them.
 */
#include "dialogs/KestruneMessageWindow.h"

KestruneMessageWindow::KestruneMessageWindow (const juce::String& windowName, const juce::String& title,
                                              const juce::String& message, juce::Justification justification)
    : KestruneDialogWindow (windowName)
{
    mContentArea->setName (windowName);
    mTitleLabel = dialogparts::makeLabel (*mContentArea, "Title", title, mTitleFont, juce::Justification::centred,
                                          { 0, 23, contentWidth, 23 });
    // Fits its text, or scrolls it: the openers' texts vary in length.
    mMessageLabel = dialogparts::makeMessageLabel (*mContentArea, "Label", message, mTextFont, justification,
                                                   { 50, 60, contentWidth - 100, 180 });
    hideSocialButtons();
}

KestruneMessageWindow::~KestruneMessageWindow()
{
    mExtraLabel.reset();
    mTextEditor.reset();
    mProgressBar.reset();
    mComboBox.reset();
    mDontShowAgainToggle.reset();
    mMiddleButton.reset();
    mRightButton.reset();
    mLeftButton.reset();
    mOkButton.reset();
    mMessageLabel.reset();
    mTitleLabel.reset();
}

// A shortcutKey of 0 means no key.
std::unique_ptr<juce::TextButton> KestruneMessageWindow::makePartButton (const juce::String& text,
                                                                         juce::Rectangle<int> bounds, int shortcutKey)
{
    auto button = dialogparts::makeButton (*mContentArea, text, bounds, this, false);
    button->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    if (shortcutKey != 0)
        button->addShortcut (juce::KeyPress (shortcutKey));
    return button;
}

void KestruneMessageWindow::addOkButton (const juce::String& text)
{
    // Centred: (610 - 100) / 2 = 255.
    mOkButton = makePartButton (text, { 255, 270, 100, 24 }, juce::KeyPress::returnKey);
}

// Left answers to Escape and right to Return, each 130 pixels from its edge of the area.
void KestruneMessageWindow::addTwoButtons (const juce::String& left, const juce::String& right)
{
    mLeftButton = makePartButton (left, { 130, 270, 100, 24 }, juce::KeyPress::escapeKey);
    mRightButton = makePartButton (right, { 380, 270, 100, 24 }, juce::KeyPress::returnKey);
}

void KestruneMessageWindow::addThreeButtons (const juce::String& left, const juce::String& middle,
                                             const juce::String& right)
{
    mLeftButton = makePartButton (left, { 130, 270, 100, 24 }, juce::KeyPress::escapeKey);
    // No key of its own: Escape and Return belong to the outer two.
    mMiddleButton = makePartButton (middle, { 255, 270, 100, 24 }, 0);
    mRightButton = makePartButton (right, { 380, 270, 100, 24 }, juce::KeyPress::returnKey);
}

void KestruneMessageWindow::addDontShowAgainToggle()
{
    mDontShowAgainToggle = dialogparts::makeDontShowAgainToggle (*mContentArea);
}

void KestruneMessageWindow::addComboBox (const juce::String& name, const juce::StringArray& items)
{
    mComboBox = std::make_unique<juce::ComboBox> (name);
    // Ids start at 1 because ComboBox keeps 0 for "nothing selected".
    mComboBox->addItemList (items, 1);
    // The text editor and the extra label use this same spot, so they would cover each other.
    mComboBox->setBounds (206, 210, 200, 20);
    mContentArea->addAndMakeVisible (*mComboBox);
}

// The bar keeps a reference to progress, so the caller's variable must outlive it; endProgress
// only hides the bar.
void KestruneMessageWindow::addProgressBar (double& progress)
{
    mProgressBar = std::make_unique<juce::ProgressBar> (progress);
    mProgressBar->setBounds (160, 170, contentWidth - 320, 24);
    mContentArea->addAndMakeVisible (*mProgressBar);
}

void KestruneMessageWindow::endProgress (const juce::String& buttonText)
{
    if (mProgressBar != nullptr)
        mProgressBar->setVisible (false);
    // Must come before addOkButton: it resets the cursor of all controls and would wipe out the
    // new button's hand cursor.
    setWaitCursor (false);
    addOkButton (buttonText);
}

void KestruneMessageWindow::addTextEditor (const juce::String& name, const juce::String& text)
{
    mTextEditor = std::make_unique<juce::TextEditor> (name);
    // Set before the text, since setFont affects only text added later.
    mTextEditor->setFont (mTextFont);
    mTextEditor->setText (text, false);
    dialogparts::lightEditor (*mTextEditor);
    mTextEditor->setBounds (206, 210, 200, 20);
    mTextEditor->addListener (this);
    mContentArea->addAndMakeVisible (*mTextEditor);
    if (isShowing())
        mTextEditor->grabKeyboardFocus();
}

void KestruneMessageWindow::addLabel (const juce::String& name, const juce::String& text)
{
    mExtraLabel = dialogparts::makeLabel (*mContentArea, name, text, mTextFont, juce::Justification::centred,
                                          { 206, 210, 200, 20 });
}

// Buttons that were not added are null and get skipped.
void KestruneMessageWindow::giveMessageRoomAboveButtons()
{
    giveMessageRoom (*mMessageLabel, { mOkButton.get(), mLeftButton.get(), mMiddleButton.get(), mRightButton.get() });
}

void KestruneMessageWindow::setTitleText (const juce::String& text)
{
    mTitleLabel->setText (text, juce::dontSendNotification);
}

// The box keeps its size, even for a longer text.
void KestruneMessageWindow::setMessageText (const juce::String& text)
{
    mMessageLabel->setText (text, juce::dontSendNotification);
}

void KestruneMessageWindow::buttonClicked (juce::Button* button)
{
    // A null button would otherwise match the member of a button that was never added.
    if (button == nullptr)
        return;
    if (button == mOkButton.get())
    {
        // exitModalState does nothing for a window that is not modal, so hiding it here makes OK
        // work there too.
        setVisible (false);
        exitModalState (0);
    }
    else if (button == mLeftButton.get())
        exitModalState (0);
    else if (button == mRightButton.get())
        exitModalState (1);
    else if (button == mMiddleButton.get())
        exitModalState (2);
    else
        KestruneDialogWindow::buttonClicked (button);
}

// The focused editor takes Return before a button's shortcut can see it, so it is passed on here.
// triggerClick posts the click, which therefore runs after this callback has returned.
void KestruneMessageWindow::textEditorReturnKeyPressed (juce::TextEditor&)
{
    if (mRightButton != nullptr)
        mRightButton->triggerClick();
}

// The same for Escape; without a left button nothing happens.
void KestruneMessageWindow::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    if (mLeftButton != nullptr)
        mLeftButton->triggerClick();
}
