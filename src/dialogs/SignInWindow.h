#pragma once

#include "dialogs/AccountService.h"
#include "dialogs/AccountSignIn.h"
#include "dialogs/KestruneDialogWindow.h"

// Signs the user in to the service. Results: 10 signed in from the user store
// (service unreachable), 11 signed in, 23 account refused, and 0 when the user
// cancels. With the service unreachable and no account remembered the window
// stays and says so. Both requests run off the message thread.
class SignInWindow : public KestruneDialogWindow
{
public:
    enum Result
    {
        cancelled = 0,
        signedInFromStore = AccountSignIn::signedInFromStore,
        signedIn = AccountSignIn::signedIn,
        refused = AccountSignIn::refused
    };

    SignInWindow();
    explicit SignInWindow (std::shared_ptr<AccountService> service);
    ~SignInWindow() override;

    void buttonClicked (juce::Button* button) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    // From the click to the answer shown, both requests and the pass between them.
    bool isBusy() const { return mBusy || mSignIn.isBusy(); }

    std::unique_ptr<juce::Label> mTitleLabel, mLoginLabel, mPasswordLabel, mErrorLabel;
    std::unique_ptr<juce::TextEditor> mLoginEditor, mPasswordEditor;
    std::unique_ptr<juce::HyperlinkButton> mForgotPasswordLink;
    std::unique_ptr<juce::ToggleButton> mRememberMeToggle;
    std::unique_ptr<juce::TextButton> mSignInButton;
    // Declared for the teardown order, never created.
    std::unique_ptr<juce::HyperlinkButton> mMoreInfoLink;
    std::unique_ptr<juce::ImageButton> mHelpButton;
    std::unique_ptr<juce::Label> mHelpTooltip;
    // A way out without signing in.
    std::unique_ptr<juce::TextButton> mCancelButton;

private:
    void answered (const AccountSignIn::Outcome& outcome);
    void showError (const juce::String& text);
    void setBusy (bool busy);

    AccountSignIn mSignIn;
    bool mBusy = false;
};
