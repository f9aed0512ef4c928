/*
 * Puts two modal windows between the user and the online catalogue. One polls the catalogue thread
 * and closes with 1 once its run has ended at full progress; the other checks or signs in an
 * account and closes with 1 once the log-in is accepted. Cancel gives 0 in both. The log-in picks
 * its path by gUserLogin: with an account known, the password goes to mCheck through mCall; with
 * none, mSignIn does the work. Either answer first ends the busy state, then closes the window or
 * writes to the error label.
 */
#include "dialogs/CatalogueWindows.h"

#include "controller/MainTraitement.h"
#include "dialogs/DialogLinks.h"
#include "online/account/PasswordEnvelope.h"
#include "online/InternetInfosThread.h"
#include "online/OnlineServiceConfig.h"
#include "online/OnlineThreads.h"
#include "ui/lookandfeel/BrevionHyperlink.h"

namespace
{
constexpr int pollMs = 50;
} // namespace

//==============================================================================
VendoryWaitWindow::VendoryWaitWindow() : VendoryWaitWindow (onlineThreads().internetInfos) {}

VendoryWaitWindow::VendoryWaitWindow (InternetInfosThread& thread)
    : KestruneDialogWindow ("Vendory Info Loading..."), mThread (thread)
{
    const int w = contentWidth;
    mTitleLabel = dialogparts::makeLabel (*mContentArea, "Title", "Vendory Info Loading...", mTitleFont,
                                          juce::Justification::centred, { 0, 23, w, 23 });
    mExplanationLabel =
        dialogparts::makeLabel (*mContentArea, "Explanation 1", "Please wait for all the vendory info to be loaded",
                                mTextFont, juce::Justification::centred, { 30, 60, w - 60, 160 });
    mExplanationLabel->setMinimumHorizontalScale (1.0f);
    mProgressBar = std::make_unique<juce::ProgressBar> (mProgress);
    mProgressBar->setBounds (160, 170, w - 320, 24);
    mContentArea->addAndMakeVisible (*mProgressBar);
    // As wide as the explanation: the support address fits on its line.
    mErrorLabel = dialogparts::makeLabel (*mContentArea, "Error label", {}, mTextFont, juce::Justification::centredTop,
                                          { 30, 200, w - 60, 64 }, juce::Colours::red);
    mCancelButton = dialogparts::makeButton (*mContentArea, "Cancel", { 255, 270, 100, 24 }, this, false);
    // Return cancels here: this is the window's only choice, and it stays usable while the thread
    // runs.
    mCancelButton->addShortcut (juce::KeyPress (juce::KeyPress::returnKey));
    // The Cancel button is left out of the list, as it can be pressed during the wait.
    for (auto* c :
         { static_cast<juce::Component*> (mContentArea.get()), static_cast<juce::Component*> (mExplanationLabel.get()),
           static_cast<juce::Component*> (mProgressBar.get()), static_cast<juce::Component*> (mTitleLabel.get()),
           static_cast<juce::Component*> (mErrorLabel.get()) })
        c->setMouseCursor (juce::MouseCursor::WaitCursor);
    // A first look before the timer starts: a run that has already failed shows its text at once.
    // One that has already succeeded cannot close the window yet, as it is not modal, so a later
    // tick does it.
    internetInfosThreadFinished();
    // Polled rather than called back: a run that ends before the modal loop
    // starts is still seen, and the thread never reaches a deleted window.
    startTimer (pollMs);
}

VendoryWaitWindow::~VendoryWaitWindow()
{
    // No tick may come once the labels are gone, as the callback writes to them.
    stopTimer();
    mProgressBar.reset();
    mCancelButton.reset();
    mErrorLabel.reset();
    mExplanationLabel.reset();
    mTitleLabel.reset();
}

void VendoryWaitWindow::timerCallback()
{
    internetInfosThreadFinished();
}

void VendoryWaitWindow::internetInfosThreadFinished()
{
    // The bar keeps a reference to mProgress and reads it when it repaints, so the thread's atomic
    // value is copied into this plain member on the message thread.
    mProgress = mThread.mProgress.load();
    if (mThread.mState.load() != ThreadRunFinished)
        return;
    // Loaded again after the state was seen as finished, since the copy above may date from before
    // the end. The comparison is exact: a run that ends at 0.99 counts as failed.
    if (mThread.mProgress.load() == 1.0)
    {
        // exitModalState() has an effect only on a modal window. Until the modal loop runs, the
        // timer is left going and the next tick tries again. The false accepts a window that is
        // modal but has another one in front of it.
        if (isCurrentlyModal (false))
        {
            stopTimer();
            exitModalState (1);
        }
        return;
    }
    // The timer goes on after a failure, so each tick comes back here; the text already set keeps
    // the label and cursors from being changed again. As polling continues, a new run of the
    // thread that ends at 1.0 still closes the window with 1.
    if (mErrorLabel->getText().isEmpty())
    {
        mErrorLabel->setText (juce::String ("Downloading Internet Infos failed. ") + "\n" + "Please contact support at "
                                  + dialoglinks::supportSite,
                              juce::dontSendNotification);
        for (auto* c :
             { static_cast<juce::Component*> (mContentArea.get()),
               static_cast<juce::Component*> (mExplanationLabel.get()),
               static_cast<juce::Component*> (mProgressBar.get()), static_cast<juce::Component*> (mTitleLabel.get()),
               static_cast<juce::Component*> (mErrorLabel.get()) })
            c->setMouseCursor (juce::MouseCursor::NormalCursor);
    }
}

void VendoryWaitWindow::buttonClicked (juce::Button* button)
{
    // Only the window ends; the thread's run is not stopped from here.
    if (button != nullptr && button == mCancelButton.get())
        exitModalState (0);
    else
        KestruneDialogWindow::buttonClicked (button);
}

//==============================================================================
VendoryLoginWindow::VendoryLoginWindow() : VendoryLoginWindow (&online::checkAccount) {}

VendoryLoginWindow::VendoryLoginWindow (AccountCheck check)
    : VendoryLoginWindow (std::move (check), createAccountService())
{
}

// mSignIn is given the member mService, not the parameter, which has been moved from by then. This
// relies on mService being declared before mSignIn in the class.
VendoryLoginWindow::VendoryLoginWindow (AccountCheck check, std::shared_ptr<AccountService> service)
    : KestruneDialogWindow ("Welcome To La Vendory"),
      mCheck (std::move (check)),
      mService (std::move (service)),
      mSignIn (mService, retryButton)
{
    const int w = contentWidth;
    mTitleLabel = dialogparts::makeLabel (*mContentArea, "Title", "Welcome To La Vendory", mTitleFont,
                                          juce::Justification::centred, { 0, 20, w, 25 });
    mDescriptionLabel = dialogparts::makeLabel (*mContentArea, "Description",
                                                "Please enter your e-mail and password to access the vendory",
                                                mTextFont, juce::Justification::topLeft, { 60, 56, w - 120, 160 });
    mDescriptionLabel->setMinimumHorizontalScale (1.0f);
    mLoginLabel = dialogparts::makeLabel (*mContentArea, "Login Label", "E-mail", mTextFont,
                                          juce::Justification::topLeft, { 60, 101, w - 10, 80 });

    // A password character of 0 leaves the typed text readable; the password field passes a dot
    // instead.
    const auto makeEditor = [this] (const juce::String& name, juce::Rectangle<int> bounds, juce::juce_wchar pw)
    { return dialogparts::makeEditor (*mContentArea, name, bounds, pw, mTextFont, this); };
    mLoginEditor = makeEditor ("Login Text Editor", { 150, 99, 220, 24 }, 0);
    // With an account signed in, the e-mail is fixed and takes no keyboard focus, so only the
    // password is left to type.
    const auto login = gUserLogin.get();
    if (login.isNotEmpty())
    {
        mLoginEditor->setText (login, false);
        mLoginEditor->setReadOnly (true);
        mLoginEditor->setWantsKeyboardFocus (false);
    }

    mHelpButton = std::make_unique<juce::ImageButton> ("Help Button");
    // One icon serves for the normal, hovered and pressed states. The last 0 turns off the test on
    // transparent pixels, so the tooltip answers over the whole button.
    mHelpButton->setImages (false, true, true, mHelpIcon, 1.0f, {}, mHelpIcon, 1.0f, {}, mHelpIcon, 1.0f, {}, 0.0f);
    mHelpButton->setBounds (500, 99, 24, 24);
    mHelpButton->setWantsKeyboardFocus (false);
    mHelpButton->setTooltip ("You need to be logged in and have an active connection to access the Kestrune Vendory. "
                             "You will be able to test and choose the cabinets you like for your Brevion device.");
    mContentArea->addAndMakeVisible (*mHelpButton);

    // The caption ends before its field, condensed a little when the face is wide.
    mPasswordLabel = dialogparts::makeLabel (*mContentArea, "Password Label", "Password", mTextFont,
                                             juce::Justification::topLeft, { 60, 131, 90, 24 });
    mPasswordLabel->setMinimumHorizontalScale (0.8f);
    mPasswordEditor = makeEditor ("Password Text Editor", { 150, 129, 220, 24 }, (juce::juce_wchar) 0x25cf);
    // Under the fields from the captions' edge down to the buttons: the
    // sign-in's texts of up to four lines read whole there at the window's
    // font, lines apart, and a longer reply scrolls.
    mErrorLabel = dialogparts::makeMessageLabel (*mContentArea, "Error label", {}, mTextFont,
                                                 juce::Justification::topLeft, { 60, 159, 490, 103 });
    mErrorLabel->setColour (juce::Label::textColourId, juce::Colours::red);

    // The root is read once, as the window is built, and joined without a separator, so it has to
    // end with a slash.
    mForgotPasswordLink = std::make_unique<juce::HyperlinkButton> (
        "I forgot my password", juce::URL (serverRootURL.get() + "index.php?controller=KsPassword"));
    // JUCE's link button puts its address in the tooltip by itself; this takes it out.
    mForgotPasswordLink->setTooltip ({});
    mForgotPasswordLink->setColour (juce::HyperlinkButton::textColourId, juce::Colours::black);
    mForgotPasswordLink->setFont (hyperlinkFont (mTextFont.withHeight (18.0f)), false, juce::Justification::topLeft);
    // Beside the password it is for, leaving the room under the fields to the replies.
    mForgotPasswordLink->setBounds (380, 129, 180, 26);
    // Measures the text in the font set above and keeps the height, so it comes after both
    // setFont() and setBounds(); the width of 180 is only provisional.
    mForgotPasswordLink->changeWidthToFitText();
    dialogparts::leaveReturnToShortcut (*mForgotPasswordLink);
    mContentArea->addAndMakeVisible (*mForgotPasswordLink);

    mCancelButton = dialogparts::makeButton (*mContentArea, "Cancel", { 130, 270, 100, 24 }, this, true);
    mLoginButton = dialogparts::makeButton (*mContentArea, "Login", { 380, 270, 100, 24 }, this, true);
    mLoginButton->addShortcut (juce::KeyPress (juce::KeyPress::returnKey));
}

VendoryLoginWindow::~VendoryLoginWindow()
{
    mForgotPasswordLink.reset();
    mHelpButton.reset();
    mPasswordEditor.reset();
    mLoginEditor.reset();
    mLoginButton.reset();
    mCancelButton.reset();
    mErrorLabel.reset();
    mPasswordLabel.reset();
    mLoginLabel.reset();
    mDescriptionLabel.reset();
    mTitleLabel.reset();
}

void VendoryLoginWindow::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;
    if (button == mCancelButton.get())
    {
        // A sign-in still running is left to end; its answer signs nobody in.
        mSignIn.abandon();
        exitModalState (0);
        return;
    }
    if (button != mLoginButton.get())
    {
        KestruneDialogWindow::buttonClicked (button);
        return;
    }
    // One request at a time. Past this point mCall is idle too, so its start() below neither waits
    // nor returns false, and its result needs no look.
    if (isBusy())
        return;

    // Blanks around the e-mail are dropped, but the password is taken exactly as typed, since a
    // blank may belong to it.
    const auto email = mLoginEditor->getText().trim();
    const auto password = mPasswordEditor->getText();
    if (gUserLogin.get().isEmpty())
        return signIn (email, password);
    // Compared with the account signed in now, not the one shown when the window opened; a
    // mismatch is refused without asking the service.
    if (email != gUserLogin.get())
        return showError (refusedText);
    setBusy (true);
    // The work gets its own copy of the check, because its thread may outlive this window. The
    // answer's callback may use `this`, as BackgroundCall drops it once the window is gone. An
    // empty check gives 0, the value for no reply.
    auto check = mCheck;
    mCall.start (
        *this, [check, email, password] { return juce::var (check ? check (email, password) : 0); },
        [this, password] (const juce::var& result) { checkDone ((int) result, password); });
}

juce::String VendoryLoginWindow::signedInOfflineText()
{
    return "You are signed in from this computer, but La Vendory needs the Kestrune service, which could not be "
           "reached. Check your Internet connection, then press "
           + juce::String (retryButton) + " again.";
}

void VendoryLoginWindow::setBusy (bool busy)
{
    // Cancel stays enabled, so a slow request can be left. The waiting display shares the error
    // label, so the answer handlers call setBusy (false) before they write their own text.
    mBusy = busy;
    setWaitCursor (busy);
    mLoginButton->setEnabled (! busy);
    AccountSignIn::showWaiting (*mErrorLabel, busy);
}

void VendoryLoginWindow::checkDone (int result, const juce::String& password)
{
    setBusy (false);
    if (result == 3)
        gUserLoggedIn = true;
    if (gUserLoggedIn.load())
    {
        // Without a controller only the account form is skipped; the passwords held in memory are
        // still updated.
        if (auto* controller = MainTraitement::getInstance())
            controller->editAccountForm ([&] (auto& edited) { edited.Password = password; });
        gUserPassword = password;
        // Catalogue and vote requests carry the enciphered form: it follows too.
        gEncryptedPassword = encryptPassword (password);
        exitModalState (1);
        return;
    }
    // Only the service's own answer refuses the password.
    showError (AccountSignIn::unreachable (result) ? AccountSignIn::unreachableText (retryButton)
                                                   : juce::String (refusedText));
}

void VendoryLoginWindow::showError (const juce::String& text)
{
    mErrorLabel->setVisible (true);
    mErrorLabel->setText (text, juce::dontSendNotification);
}

// Nobody is signed in: the window signs the typed account in first.
void VendoryLoginWindow::signIn (const juce::String& email, const juce::String& password)
{
    // True means a field was missing and the user has been asked for it: nothing is sent and the
    // window never turns busy.
    if (AccountSignIn::askForMissingField (email, password, *mErrorLabel, *mLoginEditor, *mPasswordEditor))
        return;
    setBusy (true);
    // When no request could start, no answer will come to end the busy state, so it is undone
    // here; otherwise Login would stay disabled.
    if (! mSignIn.start (
            *this, email, password, [] { return true; },
            [this] (const AccountSignIn::Outcome& outcome) { signInDone (outcome); }))
        setBusy (false);
}

void VendoryLoginWindow::signInDone (const AccountSignIn::Outcome& outcome)
{
    setBusy (false);
    if (outcome.result == AccountSignIn::signedIn || outcome.result == AccountSignIn::signedInFromStore)
    {
        // Published before the catalogue check is looked at: the sign-in stands even when that
        // check did not pass and the window stays open.
        AccountSignIn::publish (*mService);
        // Signed in now: the e-mail is the account's, as for a window opened signed in.
        mLoginEditor->setReadOnly (true);
        mLoginEditor->setWantsKeyboardFocus (false);
        if (outcome.check == 3)
        {
            gUserLoggedIn = true;
            exitModalState (1);
            return;
        }
        // Signed in: whatever keeps the catalogue closed, it is not the password.
        if (AccountSignIn::unreachable (outcome.check))
            return showError (signedInOfflineText());
    }
    // Reached by a failed sign-in, and by one whose catalogue check was neither accepted nor
    // unreachable. The sign-in's own text goes first; with an empty one, refusedText is shown.
    showError (outcome.error.isNotEmpty() ? outcome.error : juce::String (refusedText));
}

void VendoryLoginWindow::textEditorReturnKeyPressed (juce::TextEditor&)
{
    // triggerClick() posts the click, so the window is not closed from inside the editor's own
    // callback. A disabled button ignores it: during a request Return does nothing, while Escape
    // still cancels.
    mLoginButton->triggerClick();
}

void VendoryLoginWindow::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    mCancelButton->triggerClick();
}
