#pragma once

#include "dialogs/AccountService.h"
#include "dialogs/BackgroundCall.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// A sign-in with the service, as every window that signs a user in makes it:
// the log-in check, then, when the service answered, the sign-in request; an
// account signed in is taken into the user store and the controller's
// account form. Without the service only the account this computer remembers
// signs in; otherwise the window says that the service could not be reached.
// Both requests run off the message thread; an answer that comes once the
// owner has left its modal state signs nobody in.
class AccountSignIn
{
public:
    // How an attempt ended; `none` leaves the window open, with `error` when
    // the window shows one.
    enum Result
    {
        none = 0,
        signedInFromStore = 10, // service unreachable, the store's form
        signedIn = 11,
        refused = 23
    };
    struct Outcome
    {
        int result = none;
        int check = 0; // the log-in check: 0 no reply, 1 unexpected, 2 refused, 3 accepted
        juce::String error;
    };
    using Done = std::function<void (const Outcome&)>;

    // retryButton: the owner's button that tries again, named in its texts.
    AccountSignIn (std::shared_ptr<AccountService> service, const juce::String& retryButton);

    // The log-in check got no reply or one that is not the service's.
    static bool unreachable (int check) { return check == 0 || check == 1; }
    // Says so, and what to do.
    static juce::String unreachableText (const juce::String& retryButton);

    // While a request runs the window's message label says it waits, in the
    // text's colour: a service may take the connection and never answer.
    // Once it ends the wait is cleared and the label is red again, for errors.
    static void showWaiting (juce::Label& message, bool waiting);
    static juce::String waitingText();

    // An empty field is told in the error label, and the field to fill takes
    // the focus; nothing is asked then. False when both are filled.
    static bool askForMissingField (const juce::String& email, const juce::String& password, juce::Label& error,
                                    juce::TextEditor& emailField, juce::TextEditor& passwordField);

    // False while an attempt runs. remember is read when an account signs in.
    bool start (juce::Component& owner, const juce::String& email, const juce::String& password,
                std::function<bool()> remember, Done done);
    bool isBusy() const { return mCall.isBusy(); }
    void abandon() { mCall.abandon(); }

    // After a sign-in: the process-wide account texts the other requests use
    // follow the controller's account form.
    static void publish (AccountService& service);

    static constexpr int storeSelected = 8;

private:
    void checkAnswered (int check);
    void signInAnswered (const juce::String& reply);
    void takeTypedAccount();
    void copyAccount();
    bool ownerWaits() const;

    std::shared_ptr<AccountService> mService;
    juce::String mRetryButton;
    BackgroundCall mCall;
    juce::Component::SafePointer<juce::Component> mOwner;
    juce::String mEmail, mPassword, mEnciphered;
    std::function<bool()> mRemember;
    Done mDone;
    int mCheck = 0;
};
