/*
 * Shows the sign-in form and hands the typed address and password to the account service through
 * mSignIn. A press on Sign In checks the fields, marks the window busy and starts the request; the
 * reply reaches answered, which closes the window with the result or shows the error and leaves
 * the form ready for another try. The busy state is set before the request starts and must be
 * cleared on every way out that keeps the window open.
 */
#include "dialogs/SignInWindow.h"

#include "controller/MainTraitement.h"
#include "ui/lookandfeel/BrevionHyperlink.h"

// Uses the program's own service; the constructor below takes any other one.
SignInWindow::SignInWindow() : SignInWindow (createAccountService()) {}

SignInWindow::SignInWindow (std::shared_ptr<AccountService> service)
    : KestruneDialogWindow ("Sign In"), mSignIn (std::move (service), "Sign In")
{
    const int w = contentWidth;
    mTitleLabel = dialogparts::makeLabel (*mContentArea, "Title", "Sign In", mTitleFont, juce::Justification::centred,
                                          { 0, 23, w, 23 });
    // The label ends at x 258 (140 + 118), two pixels before the field at 260.
    mLoginLabel = dialogparts::makeLabel (*mContentArea, "Login Label", "Email address", mTextFont,
                                          juce::Justification::topLeft, { 140, 72, 118, 24 });
    // Narrowed to end before the field: our typeface runs wider.
    mLoginLabel->setMinimumHorizontalScale (0.6f);

    // pw is the character shown in place of each typed one; 0 leaves the text readable.
    const auto makeEditor = [this] (const juce::String& name, juce::Rectangle<int> bounds, juce::juce_wchar pw)
    { return dialogparts::makeEditor (*mContentArea, name, bounds, pw, mTextFont, this); };
    mLoginEditor = makeEditor ("Login Text Editor", { 260, 70, 220, 24 }, 0);
    // Without a controller the field stays empty. The false keeps this filling-in from being
    // reported as a change by the user.
    if (auto* controller = MainTraitement::getInstance())
        mLoginEditor->setText (controller->accountForm().Email, false);

    mPasswordLabel = dialogparts::makeLabel (*mContentArea, "Password Label", "Password", mTextFont,
                                             juce::Justification::topLeft, { 140, 102, 118, 24 });
    mPasswordEditor = makeEditor ("Password Text Editor", { 260, 100, 220, 24 }, (juce::juce_wchar) 0x25cf);

    mForgotPasswordLink = std::make_unique<juce::HyperlinkButton> (
        "Forgot your password?", juce::URL (serverRootURL.get() + "index.php?controller=KsPassword"));
    // A HyperlinkButton shows its address as tooltip by default; this removes it.
    mForgotPasswordLink->setTooltip ({});
    mForgotPasswordLink->setColour (juce::HyperlinkButton::textColourId, juce::Colours::black);
    mForgotPasswordLink->setFont (hyperlinkFont (mTextFont.withHeight (18.0f)), false, juce::Justification::topLeft);
    mForgotPasswordLink->setBounds (140, 131, 180, 26);
    // Measures the text, so it must follow setFont and setBounds. It replaces the width of 180 and
    // keeps the height.
    mForgotPasswordLink->changeWidthToFitText();
    mForgotPasswordLink->addListener (this);
    dialogparts::leaveReturnToShortcut (*mForgotPasswordLink);
    mContentArea->addAndMakeVisible (*mForgotPasswordLink);

    mRememberMeToggle = std::make_unique<juce::ToggleButton> ("SetDefaultUserButton");
    mRememberMeToggle->setButtonText ("Remember me");
    mRememberMeToggle->setToggleState (true, juce::dontSendNotification);
    mRememberMeToggle->setColour (juce::ToggleButton::textColourId, juce::Colours::black);
    mRememberMeToggle->setColour (juce::ToggleButton::tickColourId, juce::Colours::black);
    mRememberMeToggle->setBounds (140, 160, w - 280, 24);
    dialogparts::leaveReturnToShortcut (*mRememberMeToggle);
    mContentArea->addAndMakeVisible (*mRememberMeToggle);

    // Three lines above the buttons, as the service's longer texts need; a
    // longer reply scrolls.
    mErrorLabel = dialogparts::makeMessageLabel (*mContentArea, "Error label", {}, mTextFont,
                                                 juce::Justification::topLeft, { 140, 190, w - 260, 72 });
    mErrorLabel->setColour (juce::Label::textColourId, juce::Colours::red);

    mSignInButton = dialogparts::makeButton (*mContentArea, "Sign In", { 380, 270, 100, 24 }, this, false);
    mSignInButton->addShortcut (juce::KeyPress (juce::KeyPress::returnKey));
    mCancelButton = dialogparts::makeButton (*mContentArea, "Cancel", { 130, 270, 100, 24 }, this, false);
    mCancelButton->addShortcut (juce::KeyPress (juce::KeyPress::escapeKey));

    // With the address filled in above, the password is what remains to be typed, so its field
    // comes first in the focus order.
    if (mLoginEditor->getText().isNotEmpty())
        mPasswordEditor->setExplicitFocusOrder (1);
}

// Releases the controls while the content area still exists, since each one takes itself out of
// its parent as it goes; the buttons go before the fields and labels.
SignInWindow::~SignInWindow()
{
    mCancelButton.reset();
    mHelpTooltip.reset();
    mHelpButton.reset();
    mMoreInfoLink.reset();
    mSignInButton.reset();
    mRememberMeToggle.reset();
    mForgotPasswordLink.reset();
    mPasswordEditor.reset();
    mLoginEditor.reset();
    mErrorLabel.reset();
    mPasswordLabel.reset();
    mLoginLabel.reset();
    mTitleLabel.reset();
}

void SignInWindow::showError (const juce::String& text)
{
    mErrorLabel->setVisible (true);
    mErrorLabel->setText (text, juce::dontSendNotification);
}

// Only Sign In is disabled, so the user can still cancel a running request. The waiting state and
// the errors share one label, which is why answered calls this before showError.
void SignInWindow::setBusy (bool busy)
{
    mBusy = busy;
    setWaitCursor (busy);
    mSignInButton->setEnabled (! busy);
    AccountSignIn::showWaiting (*mErrorLabel, busy);
}

void SignInWindow::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;
    // Tested before the busy check below, so Cancel works during a request.
    if (button == mCancelButton.get())
    {
        // A request still running is left to end; its answer is dropped.
        mSignIn.abandon();
        exitModalState (cancelled);
        return;
    }
    if (button != mSignInButton.get())
    {
        // The link opens its page by itself and needs nothing here; other buttons belong to the
        // base class.
        if (button != mForgotPasswordLink.get())
            KestruneDialogWindow::buttonClicked (button);
        return;
    }
    if (mSignIn.isBusy())
        return;

    // Blanks around the address are dropped, but the password is taken exactly as typed, since
    // blanks may be part of it.
    const auto email = mLoginEditor->getText().trim();
    const auto password = mPasswordEditor->getText();
    if (AccountSignIn::askForMissingField (email, password, *mErrorLabel, *mLoginEditor, *mPasswordEditor))
        return;

    // Set before start, so that an answer arriving before start returns is not followed by a busy
    // state that nobody clears.
    setBusy (true);
    // The tick is read when the function is called, not now, so a change made during the request
    // counts. If the toggle is gone by then, the answer is false.
    juce::Component::SafePointer<juce::ToggleButton> remember (mRememberMeToggle.get());
    if (! mSignIn.start (
            *this, email, password, [remember] { return remember != nullptr && remember->getToggleState(); },
            [this] (const AccountSignIn::Outcome& outcome) { answered (outcome); }))
        setBusy (false);
}

// An outcome of none keeps the window open; if it brings no error text either, the form just
// becomes usable again.
void SignInWindow::answered (const AccountSignIn::Outcome& outcome)
{
    setBusy (false);
    if (outcome.result != AccountSignIn::none)
        exitModalState (outcome.result);
    else if (outcome.error.isNotEmpty())
        showError (outcome.error);
}

void SignInWindow::textEditorReturnKeyPressed (juce::TextEditor&)
{
    // The click is posted rather than run here, so the editor finishes with the key first; a
    // disabled button ignores it.
    mSignInButton->triggerClick();
}
