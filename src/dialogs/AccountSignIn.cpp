/*
 * Runs a sign-in as up to two background requests and reports its end through one callback.
 * start() keeps the typed account and sends the log-in check; checkAnswered() then either falls
 * back on the user store or sends the sign-in request, whose reply signInAnswered() turns into an
 * outcome. An answer that finds the owner gone or no longer modal is dropped without a callback.
 * On success the typed account enters the controller's form first, then the store's details;
 * publish(), a separate step, copies the form's log-in to the process-wide texts.
 */
#include "dialogs/AccountSignIn.h"

#include "controller/MainTraitement.h"
#include "dialogs/DialogLinks.h"
#include "online/account/UserStore.h"

AccountSignIn::AccountSignIn (std::shared_ptr<AccountService> service, const juce::String& retryButton)
    : mService (std::move (service)), mRetryButton (retryButton)
{
}

juce::String AccountSignIn::unreachableText (const juce::String& retryButton)
{
    return "The Kestrune service could not be reached. Check your Internet connection, then press " + retryButton
           + " again.";
}

juce::String AccountSignIn::waitingText()
{
    return "Waiting for the Kestrune service...\nPress Cancel to stop.";
}

// Ending the wait clears the label only while it still holds the waiting text, so an error already
// put there survives.
void AccountSignIn::showWaiting (juce::Label& message, bool waiting)
{
    message.setColour (juce::Label::textColourId, waiting ? juce::Colours::black : juce::Colours::red);
    if (waiting)
    {
        message.setVisible (true);
        message.setText (waitingText(), juce::dontSendNotification);
    }
    else if (message.getText() == waitingText())
        message.setText ({}, juce::dontSendNotification);
}

bool AccountSignIn::askForMissingField (const juce::String& email, const juce::String& password, juce::Label& error,
                                        juce::TextEditor& emailField, juce::TextEditor& passwordField)
{
    juce::String text;
    if (email.isEmpty() && password.isEmpty())
        text = "Please enter your email address and your password";
    else if (email.isEmpty())
        text = "Please enter your email address";
    else if (password.isEmpty())
        text = "Please enter your password";
    else
        return false;
    // With both fields empty the focus goes to the e-mail field, the first to fill.
    error.setVisible (true);
    error.setText (text, juce::dontSendNotification);
    (email.isEmpty() ? emailField : passwordField).grabKeyboardFocus();
    return true;
}

bool AccountSignIn::start (juce::Component& owner, const juce::String& email, const juce::String& password,
                           std::function<bool()> remember, Done done)
{
    // Refused before any member is written: the running attempt still needs its own account and
    // callback.
    if (mCall.isBusy())
        return false;
    mOwner = &owner;
    mEmail = email;
    mPassword = password;
    mEnciphered = mService->encryptPassword (password);
    mRemember = std::move (remember);
    mDone = std::move (done);
    // The request's lambda holds its own reference to the service and copies of the texts, so the
    // worker thread never reaches into this object. Only the answer's lambda uses the members.
    auto service = mService;
    return mCall.start (
        owner, [service, email, password] { return juce::var (service->checkLogin (email, password)); },
        [this] (const juce::var& check) { checkAnswered ((int) check); });
}

bool AccountSignIn::ownerWaits() const
{
    // The safe pointer turns null when the owner is deleted. Passing false also accepts an owner
    // that has another modal window above it.
    return mOwner != nullptr && mOwner->isCurrentlyModal (false);
}

void AccountSignIn::checkAnswered (int check)
{
    if (! ownerWaits())
        return;
    mCheck = check;
    if (unreachable (check))
    {
        // No usable reply came (check 0 or 1), so the store must accept e-mail and password by
        // itself; if it doesn't, the attempt ends with the text that names the retry button.
        if (mService->selectUser (mEmail, mPassword) == storeSelected)
        {
            takeTypedAccount();
            copyAccount();
            mDone ({ signedInFromStore, check, {} });
        }
        else
            mDone ({ none, check, unreachableText (mRetryButton) });
        return;
    }

    // Checks 2 and 3 both get here: even a refused check goes on to the sign-in request, whose
    // reply decides the result. The check is only passed along in the outcome.
    auto service = mService;
    const auto email = mEmail, enciphered = mEnciphered;
    // The first request's thread is ending; start() lets it finish first.
    if (! mCall.start (
            *mOwner, [service, email, enciphered] { return juce::var (service->requestSignIn (email, enciphered)); },
            [this] (const juce::var& reply) { signInAnswered (reply.toString()); }))
        mDone ({ none, check, {} });
}

void AccountSignIn::signInAnswered (const juce::String& reply)
{
    if (! ownerWaits())
        return;
    if (reply.isEmpty())
    {
        mDone ({ none, mCheck,
                 juce::String ("Internet connection error! Please contact support at ") + dialoglinks::supportSite });
        return;
    }
    // The comparison is exact, case included; a reply other than this, "black" or an empty one
    // ends up as the error text, cut to 200 characters.
    if (reply == "OK")
    {
        takeTypedAccount();
        // The service vouched for the password: the store selects by e-mail.
        if (mService->selectSignedInUser (mEmail, mPassword) == storeSelected)
            copyAccount();
        else
        {
            // The service accepted the account but the store selected no form for it. Clearing the
            // current user and the number keeps an earlier account from passing for this one; the
            // attempt still counts as signed in.
            mService->clearCurrentUser();
            if (auto* controller = MainTraitement::getInstance())
                controller->setAccountUserId (juce::String()); // no form yet: no number
        }
        mDone ({ signedIn, mCheck, {} });
        return;
    }
    if (reply == "black")
    {
        mDone ({ refused, mCheck, {} });
        return;
    }
    // Shown as it came, but never more than a short message.
    mDone ({ none, mCheck, reply.substring (0, AccountService::maxShownReply) });
}

// Only a sign-in that worked changes the account: a refused or cancelled one
// leaves the form and the remember choice as they were.
void AccountSignIn::takeTypedAccount()
{
    // Without a remember callback the account is remembered.
    mService->setRememberUser (mRemember == nullptr || mRemember());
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

void AccountSignIn::copyAccount()
{
    UserInfos user;
    int id = 0;
    // With no current user only the number is emptied; the typed e-mail and password stay in the
    // form.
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
                // The password is not copied from the store: the form keeps the typed one, which
                // is why takeTypedAccount() runs first.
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

void AccountSignIn::publish (AccountService& service)
{
    auto* controller = MainTraitement::getInstance();
    if (controller == nullptr)
        return;
    const auto form = controller->accountForm();
    gUserLogin = form.Email;
    gUserPassword = form.Password;
    // Enciphered from the form's password rather than taken from the last attempt, so the three
    // texts belong to the same account.
    gEncryptedPassword = service.encryptPassword (form.Password);
}
