/*
 * Drives the sign-in window through real modal runs against a scripted account, so no network is
 * needed. A test sets what the account answers, types an email and password, clicks the buttons
 * and checks the modal result together with what reached the controller. The first four tests open
 * the window directly, mostly through one fixture helper, while the last goes through the main
 * component's dialog chain and also checks the global log-in values. Window and test share a
 * single account object, so a table row must set its answers before the window opens.
 */
#include "DialogTestSupport.h"

#include "app/MainComponent.h"
#include "dialogs/SignInWindow.h"
#include "online/account/UserStore.h"
#include "support/ControllerFixture.h"

#include <atomic>

using namespace dialogtest;

namespace
{
class SignIn : public rx310test::ControllerFixture
{
protected:
    // Runs one window from typing to closing and returns its modal result. A result of -1 comes
    // from the step below, which closes a window that stayed open with an error. The optional
    // callback runs right after the sign-in click is triggered; JUCE posts such clicks as
    // messages, so a click made in the callback is handled after the sign-in click.
    int signInWith (const juce::String& email, const juce::String& password,
                    std::function<void (SignInWindow&)> more = {})
    {
        controller();
        SignInWindow window (account);
        window.mLoginEditor->setText (email, false);
        window.mPasswordEditor->setText (password, false);
        // Cleared on each run, so a window that closes by itself leaves no error from an earlier
        // row.
        lastError = {};
        // A window that stays open shows why; the test then closes it.
        rx310test::StateSteps steps;
        // Waiting for the window to be idle as well as for a text keeps the step from closing it
        // in the middle of a request.
        steps.when ([&] { return ! window.isBusy() && window.mErrorLabel->getText().isNotEmpty(); },
                    [&]
                    {
                        lastError = window.mErrorLabel->getText();
                        window.exitModalState (-1);
                    });
        const int result = runModalWith (window,
                                         [&]
                                         {
                                             window.mSignInButton->triggerClick();
                                             if (more)
                                                 more (window);
                                         });
        return result;
    }

    void SetUp() override
    {
        ControllerFixture::SetUp();
        account->stored.Email = "me@example.org";
    }

    // Shared with each window, so a value changed here between two sign-ins is what the next
    // window gets.
    std::shared_ptr<ScriptedAccount> account = std::make_shared<ScriptedAccount>();
    juce::String lastError;
};
} // namespace

TEST_F (SignIn, ResultsByCheckAndReply)
{
    struct Row
    {
        int check, selected;
        const char* reply;
        int expected;
        const char* error;
    };
    const Row rows[] = {
        { 0, 8, "", 10, "" }, // unreachable, stored form: signed in from the store
        // Unreachable or an answer not the service's, nothing stored: the window says so and stays.
        { 1, 0, "", -1,
          "The Kestrune service could not be reached. Check your Internet connection, then press Sign In "
          "again." },
        { 0, 0, "", -1,
          "The Kestrune service could not be reached. Check your Internet connection, then press Sign In "
          "again." },
        { 3, 8, "OK", 11, "" },    // accepted
        { 2, 0, "OK", 11, "" },    // refused check, but the sign-in decides
        { 3, 0, "black", 23, "" }, // account refused
        { 2, 0, "Wrong E-mail or password info", -1, "Wrong E-mail or password info" },
        { 3, 0, "", -1, "Internet connection error! Please contact support at " },
    };
    for (const auto& row : rows)
    {
        account->check = row.check;
        account->selected = row.selected;
        account->reply = row.reply;
        // The account outlives the row: a "remember" left by the first row would make the second,
        // which expects none, fail.
        account->calls.clear();
        // A known earlier account makes both outcomes visible: a failed sign-in must leave it
        // alone, a successful one must replace it.
        AccountForm before;
        before.Email = "earlier@example.org";
        before.Password = "earlier";
        controller().setAccountForm (before);
        EXPECT_EQ (signInWith ("  me@example.org ", " pw "), row.expected) << row.check << " " << row.reply;
        EXPECT_TRUE (lastError.startsWith (row.error)) << lastError;
        // Only a sign-in that worked takes the typed account and the remember choice.
        const bool signedIn = row.expected == 10 || row.expected == 11;
        EXPECT_EQ (controller().accountForm().Email, signedIn ? "me@example.org" : "earlier@example.org");
        EXPECT_EQ (controller().accountForm().Password, signedIn ? " pw " : "earlier"); // blanks are part of it
        EXPECT_EQ (account->calls.contains ("remember"), signedIn);
    }
}

TEST_F (SignIn, EmptyFieldsAreRefusedWithoutARequest)
{
    struct Row
    {
        const char* email;
        const char* password;
        const char* error;
    };
    // An email of three blanks counts as empty, so the second row asks for the email only.
    const Row rows[] = {
        { "", "", "Please enter your email address and your password" },
        { "   ", "pw", "Please enter your email address" },
        { "me@example.org", "", "Please enter your password" },
    };
    for (const auto& row : rows)
    {
        EXPECT_EQ (signInWith (row.email, row.password), -1);
        EXPECT_EQ (lastError, row.error);
    }
    // The count is not reset between rows, so zero covers all three attempts.
    EXPECT_EQ (account->checks.load(), 0);
}

TEST_F (SignIn, StoredFormFillsTheAccountAndReplyIsBounded)
{
    account->check = 0;
    account->selected = 8;
    account->stored.Email = "me@example.org";
    account->stored.FirstName = "Ada";
    account->stored.Country = "FR";
    EXPECT_EQ (signInWith ("me@example.org", "typed"), 10);
    EXPECT_EQ (controller().accountForm().FirstName, "Ada");
    EXPECT_EQ (controller().accountForm().Country, "FR");
    // The stored form supplies name and country, but the password is the one just typed.
    EXPECT_EQ (controller().accountForm().Password, "typed");
    EXPECT_EQ (controller().accountUserId(), "42");
    EXPECT_TRUE (account->calls.contains ("remember"));

    account->check = 3;
    // A reply that is neither an acceptance nor a refusal is shown as the error, and 5000
    // characters must be cut to the limit.
    account->reply = juce::String::repeatedString ("x", 5000);
    EXPECT_EQ (signInWith ("me@example.org", "pw"), -1);
    EXPECT_EQ (lastError.length(), AccountService::maxShownReply);
}

TEST_F (SignIn, CancelEndsTheWindowEvenWhileAskingTheService)
{
    account->check = 3;
    account->reply = "OK";
    // The account would accept with 11, so a result of 0 shows that the cancel click won over the
    // pending sign-in.
    EXPECT_EQ (signInWith ("me@example.org", "pw", [] (SignInWindow& w) { w.mCancelButton->triggerClick(); }), 0);
    controller();
    SignInWindow window (account);
    EXPECT_EQ (runModalWith (window, [&] { window.mCancelButton->triggerClick(); }), 0);
}

TEST_F (SignIn, ChainEndsOnEveryResultAndPublishesTheLogIn)
{
    controller();
    struct Row
    {
        int check, selected;
        const char* reply;
        int expected;
        bool published;
    };
    const Row rows[] = {
        { 3, 8, "OK", 11, true },
        { 0, 8, "", 10, true },
        { 0, 0, "", SignInWindow::cancelled, false }, // says the service is out of reach; the user cancels
        { 3, 0, "black", 23, false },
    };
    for (const auto& row : rows)
    {
        // Emptied for each row, since values published by the first row would otherwise still be
        // there when the third expects none.
        gUserLogin = juce::String();
        gUserPassword = juce::String();
        gEncryptedPassword = juce::String();
        account->check = row.check;
        account->selected = row.selected;
        account->reply = row.reply;
        MainComponent main (nullptr, createProgramDialogs (account), createSystemLauncher());
        main.stopTimer();
        int windows = 0;
        // Fill in and sign in on each sign-in window the chain opens.
        std::function<void()> answer = [&]
        {
            // Until the chain has put up a sign-in window, this tries again every 10 ms; after
            // clicking it stops. The function refers to itself by reference, so it must stay alive
            // while a retry is pending.
            if (auto* w = dynamic_cast<SignInWindow*> (main.mDialogWindow.get()))
            {
                ++windows;
                w->mLoginEditor->setText ("me@example.org", false);
                w->mPasswordEditor->setText ("pw", false);
                w->mSignInButton->triggerClick();
            }
            else
                juce::Timer::callAfterDelay (10, answer);
        };
        // Queued beforehand because openDialogChain returns only once the chain has ended; the
        // message is delivered while the window is up.
        juce::MessageManager::callAsync (answer);
        // Looks the window up on every call and gives null when there is none or it is another
        // kind, so no stale pointer is kept.
        const auto window = [&main] { return dynamic_cast<SignInWindow*> (main.mDialogWindow.get()); };
        rx310test::StateSteps steps;
        steps.when (
            [&]
            {
                return window() != nullptr && ! window()->isBusy() && window()->mErrorLabel->isVisible()
                       && window()->mErrorLabel->getText().isNotEmpty();
            },
            [&] { window()->mCancelButton->triggerClick(); });
        EXPECT_EQ (main.openDialogChain (8), row.expected);
        EXPECT_EQ (windows, 1);
        EXPECT_EQ (main.mDialogWindow, nullptr);
        // Compares two booleans, so a row that publishes nothing also fails if the typed login
        // turns up.
        EXPECT_EQ (gUserLogin.get() == "me@example.org", row.published) << row.expected;
        EXPECT_EQ (gEncryptedPassword.get() == "enc:pw", row.published) << row.expected;
    }
}
