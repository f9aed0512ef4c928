#include "dialogs/SignInWindow.h"

#include "controller/MainTraitement.h"
#include "dialogs/DialogLinks.h"
#include "online/account/UserStore.h"
#include "ui/lookandfeel/BrevionHyperlink.h"

namespace
{
constexpr int storeSelected = 8;
} // namespace

SignInWindow::SignInWindow() : SignInWindow (createAccountService()) {}

SignInWindow::SignInWindow (std::shared_ptr<AccountService> service)
    : KestruneDialogWindow ("Sign In"), mService (std::move (service))
{
    const int w = contentWidth;
    mTitleLabel = dialogparts::makeLabel (*mContentArea, "Title", "Sign In", mTitleFont, juce::Justification::centred,
                                          { 0, 23, w, 23 });
    mLoginLabel = dialogparts::makeLabel (*mContentArea, "Login Label", "Email address", mTextFont,
                                          juce::Justification::topLeft, { 140, 72, 118, 24 });
    // Narrowed to end before the field: our typeface runs wider.
    mLoginLabel->setMinimumHorizontalScale (0.6f);

    const auto makeEditor = [this] (const juce::String& name, juce::Rectangle<int> bounds, juce::juce_wchar pw)
    { return dialogparts::makeEditor (*mContentArea, name, bounds, pw, mTextFont, this); };
    mLoginEditor = makeEditor ("Login Text Editor", { 260, 70, 220, 24 }, 0);
    if (auto* controller = MainTraitement::getInstance())
        mLoginEditor->setText (controller->accountForm().Email, false);

    mPasswordLabel = dialogparts::makeLabel (*mContentArea, "Password Label", "Password", mTextFont,
                                             juce::Justification::topLeft, { 140, 102, 118, 24 });
    mPasswordEditor = makeEditor ("Password Text Editor", { 260, 100, 220, 24 }, (juce::juce_wchar) 0x25cf);

    mForgotPasswordLink = std::make_unique<juce::HyperlinkButton> (
        "Forgot your password?", juce::URL (serverRootURL.get() + "index.php?controller=KsPassword"));
    mForgotPasswordLink->setTooltip ({});
    mForgotPasswordLink->setColour (juce::HyperlinkButton::textColourId, juce::Colours::black);
    mForgotPasswordLink->setFont (hyperlinkFont (mTextFont.withHeight (18.0f)), false, juce::Justification::topLeft);
    mForgotPasswordLink->setBounds (140, 131, 180, 26);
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

    mErrorLabel = dialogparts::makeLabel (*mContentArea, "Error label", {}, mTextFont, juce::Justification::topLeft,
                                          { 140, 190, w - 260, 48 }, juce::Colours::red);
    mErrorLabel->setMinimumHorizontalScale (1.0f);

    mSignInButton = dialogparts::makeButton (*mContentArea, "Sign In", { 380, 230, 100, 24 }, this, false);
    mSignInButton->addShortcut (juce::KeyPress (juce::KeyPress::returnKey));
    mCancelButton = dialogparts::makeButton (*mContentArea, "Cancel", { 130, 230, 100, 24 }, this, false);
    mCancelButton->addShortcut (juce::KeyPress (juce::KeyPress::escapeKey));

    if (mLoginEditor->getText().isNotEmpty())
        mPasswordEditor->setExplicitFocusOrder (1);
}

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

void SignInWindow::setBusy (bool busy)
{
    setWaitCursor (busy);
    mSignInButton->setEnabled (! busy);
}

void SignInWindow::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;
    if (button == mCancelButton.get())
    {
        // A request still running is left to end; its answer is dropped.
        mCall.abandon();
        exitModalState (cancelled);
        return;
    }
    if (button != mSignInButton.get())
    {
        if (button != mForgotPasswordLink.get())
            KestruneDialogWindow::buttonClicked (button);
        return;
    }
    if (mCall.isBusy())
        return;

    mEmail = mLoginEditor->getText().trim();
    mPassword = mPasswordEditor->getText();
    if (mEmail.isEmpty() && mPassword.isEmpty())
    {
        showError ("Please enter your email address and your password");
        mLoginEditor->grabKeyboardFocus();
        return;
    }
    if (mEmail.isEmpty())
    {
        showError ("Please enter your email address");
        mLoginEditor->grabKeyboardFocus();
        return;
    }
    if (mPassword.isEmpty())
    {
        showError ("Please enter your password");
        mPasswordEditor->grabKeyboardFocus();
        return;
    }

    mErrorLabel->setText ({}, juce::dontSendNotification);
    mEnciphered = mService->encryptPassword (mPassword);

    setBusy (true);
    auto service = mService;
    const auto email = mEmail, password = mPassword;
    mCall.start (
        *this, [service, email, password] { return juce::var (service->checkLogin (email, password)); },
        [this] (const juce::var& check) { checkAnswered ((int) check); });
}

void SignInWindow::checkAnswered (int check)
{
    // An answer that comes after the window ended (cancelled) signs nobody in.
    if (! isCurrentlyModal (false))
        return;
    if (check == 0 || check == 1)
    {
        setBusy (false);
        if (mService->selectUser (mEmail, mPassword) == storeSelected)
        {
            takeTypedAccount();
            copyAccount();
            exitModalState (signedInFromStore);
        }
        else
            exitModalState (noStoredForm);
        return;
    }

    auto service = mService;
    const auto email = mEmail, enciphered = mEnciphered;
    // The first request's thread is ending; start() lets it finish first.
    if (! mCall.start (
            *this, [service, email, enciphered] { return juce::var (service->requestSignIn (email, enciphered)); },
            [this] (const juce::var& reply) { signInAnswered (reply.toString()); }))
        setBusy (false);
}

void SignInWindow::signInAnswered (const juce::String& reply)
{
    if (! isCurrentlyModal (false))
        return;
    setBusy (false);
    if (reply.isEmpty())
    {
        showError (juce::String ("Internet connection error! Please contact support at ") + dialoglinks::supportSite);
        return;
    }
    if (reply == "OK")
    {
        takeTypedAccount();
        // The service vouched for the password: the store selects by e-mail.
        if (mService->selectSignedInUser (mEmail, mPassword) == storeSelected)
            copyAccount();
        else
        {
            mService->clearCurrentUser();
            if (auto* controller = MainTraitement::getInstance())
                controller->setAccountUserId (juce::String()); // no form yet: no number
        }
        exitModalState (signedIn);
        return;
    }
    if (reply == "black")
    {
        exitModalState (refused);
        return;
    }
    // Shown as it came, but never more than a short message.
    showError (reply.substring (0, AccountService::maxShownReply));
}

// Only a sign-in that worked changes the account: a refused or cancelled one
// leaves the form and the remember choice as they were.
void SignInWindow::takeTypedAccount()
{
    mService->setRememberUser (mRememberMeToggle->getToggleState());
    if (auto* controller = MainTraitement::getInstance())
    {
        controller->editAccountForm (
            [&] (auto& edited)
            {
                edited.Email = mEmail;
                edited.Password = mPassword;
            });
    }
}

void SignInWindow::copyAccount()
{
    UserInfos user;
    int id = 0;
    if (! mService->getCurrentUser (user, id))
    {
        if (auto* controller = MainTraitement::getInstance())
            controller->setAccountUserId (juce::String());
        return;
    }
    if (auto* controller = MainTraitement::getInstance())
    {
        controller->editAccountForm (
            [&] (auto& form)
            {
                form.Email = user.Email;
                form.FirstName = user.FirstName;
                form.LastName = user.LastName;
                form.Country = user.Country;
                form.BirthDay = user.BirthDay;
                form.BirthMonth = user.BirthMonth;
                form.BirthYear = user.BirthYear;
            });
        controller->setAccountUserId (juce::String (id));
    }
}

void SignInWindow::textEditorReturnKeyPressed (juce::TextEditor&)
{
    mSignInButton->triggerClick();
}
