#pragma once

#include "dialogs/AccountSignIn.h"
#include "dialogs/BackgroundCall.h"
#include "dialogs/KestruneDialogWindow.h"

#include <functional>

class InternetInfosThread;

// Waits for the catalogue thread: 1 when its run ended with the account
// accepted (progress 1.0), otherwise a failure text until Cancel (0). The
// thread's state is read on the message thread, never from its callback.
class VendoryWaitWindow : public KestruneDialogWindow, private juce::Timer
{
public:
    VendoryWaitWindow();
    explicit VendoryWaitWindow (InternetInfosThread& thread);
    ~VendoryWaitWindow() override;

    void buttonClicked (juce::Button* button) override;
    // Reads the thread's state once; called every 50 ms.
    void internetInfosThreadFinished();

    std::unique_ptr<juce::Label> mTitleLabel, mExplanationLabel, mErrorLabel;
    std::unique_ptr<juce::TextButton> mCancelButton;
    std::unique_ptr<juce::ProgressBar> mProgressBar;

private:
    void timerCallback() override;
    InternetInfosThread& mThread;
    double mProgress = 0.0;
};

// Asks the signed-in account's password before the catalogue: 1 logged in,
// 0 Cancel. With nobody signed in, the e-mail and password typed sign the
// user in as the sign-in window does (remembered, as its "Remember me"
// comes ticked), and 1 follows once the service accepted the log-in. Without
// the service the window stays and says so, never blaming the password. The
// requests run off the message thread.
class VendoryLoginWindow : public KestruneDialogWindow
{
public:
    // login, password -> 0 no reply, 1 unexpected, 2 refused, 3 accepted.
    using AccountCheck = std::function<int (const juce::String&, const juce::String&)>;

    VendoryLoginWindow();
    explicit VendoryLoginWindow (AccountCheck check);
    VendoryLoginWindow (AccountCheck check, std::shared_ptr<AccountService> service);
    ~VendoryLoginWindow() override;

    void buttonClicked (juce::Button* button) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    // From the click to the answer shown.
    bool isBusy() const { return mBusy || mCall.isBusy() || mSignIn.isBusy(); }

    static constexpr const char* refusedText = "Wrong login or password!";
    static constexpr const char* retryButton = "Login";
    // Signed in from what this computer remembers; the catalogue needs the service.
    static juce::String signedInOfflineText();

    std::unique_ptr<juce::Label> mTitleLabel, mDescriptionLabel, mLoginLabel, mPasswordLabel, mErrorLabel;
    std::unique_ptr<juce::TextButton> mCancelButton, mLoginButton;
    std::unique_ptr<juce::TextEditor> mLoginEditor, mPasswordEditor;
    std::unique_ptr<juce::ImageButton> mHelpButton;
    std::unique_ptr<juce::HyperlinkButton> mForgotPasswordLink;

private:
    void checkDone (int result, const juce::String& password);
    void signIn (const juce::String& email, const juce::String& password);
    void signInDone (const AccountSignIn::Outcome& outcome);
    void showError (const juce::String& text);
    void setBusy (bool busy);
    AccountCheck mCheck;
    BackgroundCall mCall;
    std::shared_ptr<AccountService> mService;
    AccountSignIn mSignIn;
    bool mBusy = false;
};
