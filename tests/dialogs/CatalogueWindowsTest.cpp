/*
 * Runs the catalogue's wait window and log-in window modally and checks the result each returns,
 * the text it shows and the account state it leaves behind. The wait window follows an
 * InternetInfosThread whose state and progress are written by hand. The log-in window gets its
 * answers from a scripted check or a ScriptedAccount, so each case picks its own service reply.
 * Which path the log-in window takes depends on gUserLogin when it is built: a known login fixes
 * the e-mail, an empty one leaves it to be typed. The globals must therefore be set before the
 * window.
 */
#include "DialogTestSupport.h"

#include "controller/MainTraitement.h"
#include "dialogs/AccountSignIn.h"
#include "dialogs/CatalogueWindows.h"
#include "dialogs/MessageTextLabel.h"
#include "dialogs/SignInWindow.h"
#include "online/InternetInfosThread.h"
#include "support/ControllerFixture.h"
#include "support/StateSteps.h"
#include "ui/lookandfeel/TextContrast.h"

#include <atomic>

using namespace dialogtest;

// The thread's fields are set before the window exists, so each row shows how the window reads a
// state it did not see arrive.
TEST (CatalogueWaitWindow, EndsByTheThreadsOutcome)
{
    struct Row
    {
        int state;
        // A finished run counts as loaded at 1.0; one that stopped at 0.5 is expected to fail just
        // like one at 0.0.
        double progress;
        int expected; // 1 loaded; -1 still open, showing the failure
        // Needed beside expected because -1 covers two cases: a failed run, which shows the text,
        // and one still loading, which does not.
        bool failureShown;
    };
    const Row rows[] = {
        { ThreadRunFinished, 1.0, 1, false }, // finished before the window ran: still seen
        { ThreadRunFinished, 0.0, -1, true }, // account refused
        { ThreadRunFinished, 0.5, -1, true },
        { ThreadRunRunning, 0.5, -1, false }, // still loading
    };
    for (const auto& row : rows)
    {
        InternetInfosThread thread;
        thread.mState = row.state;
        thread.mProgress = row.progress;
        VendoryWaitWindow window (thread);
        // The first row ends at once, so its window is destroyed while the 300 ms timer is still
        // pending. A plain pointer would then dangle; this one turns null.
        juce::Component::SafePointer<VendoryWaitWindow> safe (&window);
        const int result =
            runModalWith (window,
                          [safe]
                          {
                              // A window that has not ended by itself after 300 ms is closed with
                              // -1, the test's own mark for "still open".
                              juce::Timer::callAfterDelay (300,
                                                           [safe]
                                                           {
                                                               // Passing false accepts the window anywhere in the
                                                               // stack of modal components, not just on top.
                                                               if (auto* w = safe.getComponent();
                                                                   w != nullptr && w->isCurrentlyModal (false))
                                                                   w->exitModalState (-1);
                                                           });
                          });
        EXPECT_EQ (result, row.expected) << row.state << " " << row.progress;
        // Compares the beginning only, so the contact address that follows is not pinned down
        // here.
        EXPECT_EQ (window.mErrorLabel->getText().startsWith (
                       "Downloading Internet Infos failed. \nPlease contact support at "),
                   row.failureShown);
    }
}

TEST (CatalogueWaitWindow, ALaterSuccessfulRunEndsItAndReturnCancels)
{
    InternetInfosThread thread;
    thread.mState = ThreadRunRunning;
    VendoryWaitWindow window (thread);
    // The title shows the wait cursor while Cancel keeps the normal one, since it can be pressed
    // during the download.
    EXPECT_EQ (window.mTitleLabel->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::WaitCursor));
    EXPECT_EQ (window.mCancelButton->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    EXPECT_EQ (runModalWith (window,
                             [&thread]
                             {
                                 // The run ends 100 ms after the window opened, so the window has
                                 // to notice a change and not just the state it started with.
                                 juce::Timer::callAfterDelay (100,
                                                              [&thread]
                                                              {
                                                                  // Progress goes before the state: a finished state
                                                                  // seen with a progress below 1.0 would count as a
                                                                  // failed download.
                                                                  thread.mProgress = 1.0;
                                                                  thread.mState = ThreadRunFinished;
                                                              });
                             }),
               1);

    InternetInfosThread other;
    other.mState = ThreadRunRunning;
    VendoryWaitWindow cancelled (other);
    // Return is checked through its registration as a shortcut; the click below then shows what
    // the button does, ending the window with 0.
    EXPECT_TRUE (cancelled.mCancelButton->isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (runModalWith (cancelled, [&] { cancelled.mCancelButton->triggerClick(); }), 0);
}

namespace
{
class CatalogueLogin : public rx310test::ControllerFixture
{
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        controller();
        gUserLogin = juce::String ("me@example.org");
        gUserPassword = juce::String();
        gUserLoggedIn = false;
    }
    // Counts the calls of the scripted check. Being atomic, it stays correct whichever thread the
    // window makes the call from.
    std::atomic<int> requests { 0 };
    // Builds a check that ignores what was typed and gives a fixed answer: 3 accepts, 2 refuses, 0
    // means no reply and 1 an answer that is not the service's. It captures the fixture, which
    // must outlive the window.
    VendoryLoginWindow::AccountCheck check (int answer)
    {
        return [this, answer] (const juce::String&, const juce::String&)
        {
            ++requests;
            return answer;
        };
    }
};
} // namespace

TEST_F (CatalogueLogin, AcceptedStoresThePassword)
{
    VendoryLoginWindow window (check (3));
    EXPECT_EQ (window.mLoginEditor->getText(), "me@example.org");
    EXPECT_TRUE (window.mLoginEditor->isReadOnly());
    window.mPasswordEditor->setText ("secret", false);
    EXPECT_EQ (runModalWith (window, [&] { window.mLoginButton->triggerClick(); }), 1);
    EXPECT_EQ (requests.load(), 1);
    // An accepted password must reach both the global and the controller's account form.
    EXPECT_EQ (gUserPassword.get(), "secret");
    EXPECT_EQ (controller().accountForm().Password, "secret");
}

// What the log-in says under its fields reads at the window's text size,
// its lines apart, above the buttons.
TEST_F (CatalogueLogin, ItsRepliesReadAtTheWindowsTextSize)
{
    VendoryLoginWindow window (check (3));
    // The cast gives access to isScrolling and confirms the label type whose text measurement is
    // used below.
    auto* label = dynamic_cast<MessageTextLabel*> (window.mErrorLabel.get());
    ASSERT_NE (label, nullptr);
    const float textSize = window.mDescriptionLabel->getFont().getHeight();
    for (const auto& text :
         { VendoryLoginWindow::signedInOfflineText(), AccountSignIn::unreachableText (VendoryLoginWindow::retryButton),
           juce::String (VendoryLoginWindow::refusedText) })
    {
        label->setText (text, juce::dontSendNotification);
        SCOPED_TRACE (text);
        EXPECT_FALSE (label->isScrolling());
        EXPECT_EQ (label->getFont().getHeight(), textSize);
        // The text wraps inside the border, so both its width and the height it may fill come from
        // the reduced area.
        const auto area = label->getBorderSize().subtractedFrom (label->getLocalBounds()).toFloat();
        EXPECT_LE (
            MessageTextLabel::textHeight (text, label->getFont(), area.getWidth(), MessageTextLabel::roomyLeading),
            area.getHeight());
    }
    EXPECT_GT (window.mErrorLabel->getY(), window.mPasswordEditor->getBottom());
    EXPECT_LT (window.mErrorLabel->getBottom(), window.mLoginButton->getY());
    EXPECT_FALSE (window.mErrorLabel->getBounds().intersects (window.mForgotPasswordLink->getBounds()));
}

// The red replies of both log-in windows stand out from the white body at
// 4.5:1 or more: the strongest colour the drawn text takes is measured.
TEST_F (CatalogueLogin, ItsRedRepliesReadOnTheWhiteBody)
{
    VendoryLoginWindow login (check (3));
    // This window is only drawn, never run or clicked.
    SignInWindow signIn (createAccountService());
    for (auto* label : { login.mErrorLabel.get(), signIn.mErrorLabel.get() })
    {
        SCOPED_TRACE (label == login.mErrorLabel.get() ? "log-in window" : "sign-in window");
        for (const auto& text :
             { AccountSignIn::unreachableText ("Login"), juce::String (VendoryLoginWindow::refusedText) })
        {
            label->setText (text, juce::dontSendNotification);
            label->setVisible (true);
            auto& body = *label->getParentComponent();
            // The parent is drawn, cropped to the label, so that the picture includes the body
            // behind the text.
            const auto drawn = body.createComponentSnapshot (label->getBounds(), true, 1.0f);
            // 1.0 is the ratio of white to white, so a picture with no visible text fails the
            // check. The maximum is taken because smoothed glyph edges blend into the body and
            // have less contrast than the strokes.
            float strongest = 1.0f;
            for (int y = 0; y < drawn.getHeight(); ++y)
                for (int x = 0; x < drawn.getWidth(); ++x)
                    strongest = std::max (strongest,
                                          textcontrast::contrastRatio (drawn.getPixelAt (x, y), juce::Colours::white));
            EXPECT_GE (strongest, 4.5f) << text;
        }
    }
}

// Every row ends with 0 because Escape closes a window that stayed open; an accepted log-in would
// have ended it with 1.
TEST_F (CatalogueLogin, RefusalsKeepTheWindowOpen)
{
    struct Row
    {
        const char* email;
        int answer;
        int requestsMade;
        juce::String error;
    };
    const juce::String unreachable =
        "The Kestrune service could not be reached. Check your Internet connection, then press Login again.";
    // The first row differs from the signed-in e-mail in case alone and is refused although the
    // check would answer 3, so the comparison respects case. The second shows that surrounding
    // spaces are ignored.
    const Row rows[] = {
        { "ME@example.org", 3, 0, VendoryLoginWindow::refusedText },   // another account: no request
        { " me@example.org ", 2, 1, VendoryLoginWindow::refusedText }, // refused by the service
        { "me@example.org", 0, 1, unreachable },                       // no reply: not the password's fault
        { "me@example.org", 1, 1, unreachable },                       // not the service's answer
    };
    for (const auto& row : rows)
    {
        requests = 0;
        VendoryLoginWindow window (check (row.answer));
        // The field is read-only for the user, but setText still changes it, which lets the test
        // enter another e-mail.
        window.mLoginEditor->setText (row.email, false);
        juce::Component::SafePointer<VendoryLoginWindow> safe (&window);
        const int result =
            runModalWith (window,
                          [&]
                          {
                              window.mLoginButton->triggerClick();
                              // The delay leaves time for the reply to appear before Escape is
                              // simulated by calling the editor's handler directly.
                              juce::Timer::callAfterDelay (300,
                                                           [safe]
                                                           {
                                                               if (auto* w = safe.getComponent())
                                                                   w->textEditorEscapeKeyPressed (
                                                                       *w->mPasswordEditor); // Escape cancels
                                                           });
                          });
        EXPECT_EQ (result, 0) << row.email;
        EXPECT_EQ (window.mErrorLabel->getText(), row.error) << row.email;
        EXPECT_EQ (requests.load(), row.requestsMade) << row.email;
        EXPECT_TRUE (gUserPassword.get().isEmpty());
    }
}

// Nobody signed in: the e-mail and password typed sign in as the sign-in
// window does, and the window ends with 1 once the service accepted the
// log-in; otherwise it stays, saying why, and a sign-in that did not log in
// leaves the window the signed-in account's (its e-mail fixed).
TEST_F (CatalogueLogin, NobodySignedInSignsInAsTheSignInWindowDoes)
{
    struct Row
    {
        const char *what, *email, *password;
        // check is the scripted log-in answer, numbered as in the fixture. selected is the stored
        // form the account finds: 8 for one that exists, 0 for none.
        int check, selected;
        const char* reply;
        int result; // -1: the window stays
        juce::String error;
        // Separate from result, since an account signed in from a stored form leaves the window
        // open with -1.
        bool signedIn;
        int checks;
    };
    const juce::String unreachable =
        "The Kestrune service could not be reached. Check your Internet connection, then press Login again.";
    // Signed in from what this computer remembers, and told why the store stays closed.
    const juce::String signedInOffline = "You are signed in from this computer, but La Vendory needs the Kestrune "
                                         "service, which could not be reached. Check your Internet connection, then "
                                         "press Login again.";
    // With check 0, the stored form decides: selected 8 signs in offline and explains why the
    // store stays closed, while selected 0 signs nobody in. With check 3, the reply can still
    // refuse: "black" leaves nobody signed in.
    const Row rows[] = {
        { "accepted", " me@example.org ", "pw", 3, 8, "OK", 1, "", true, 1 },
        { "accepted, first time here", "me@example.org", "pw", 3, 0, "OK", 1, "", true, 1 },
        { "no e-mail", "", "pw", 3, 8, "OK", -1, "Please enter your email address", false, 0 },
        { "no password", "me@example.org", "", 3, 8, "OK", -1, "Please enter your password", false, 0 },
        { "wrong password", "me@example.org", "pw", 2, 0, "Wrong password", -1, "Wrong password", false, 1 },
        { "account refused", "me@example.org", "pw", 3, 0, "black", -1, VendoryLoginWindow::refusedText, false, 1 },
        { "no reply, nothing stored", "me@example.org", "pw", 0, 0, "", -1, unreachable, false, 1 },
        { "no reply, a stored form", "me@example.org", "pw", 0, 8, "", -1, signedInOffline, true, 1 },
        { "unexpected reply, a stored form", "me@example.org", "pw", 1, 8, "", -1, signedInOffline, true, 1 },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        gUserLogin = juce::String();
        gUserPassword = juce::String();
        gEncryptedPassword = juce::String();
        gUserLoggedIn = false;
        controller().setAccountForm (AccountForm());
        // Shared with the window so that the calls it recorded can be read after the run.
        auto account = std::make_shared<ScriptedAccount>();
        account->check = row.check;
        account->selected = row.selected;
        account->reply = row.reply;
        account->stored.Email = "me@example.org";
        VendoryLoginWindow window (check (3), account);
        EXPECT_FALSE (window.mLoginEditor->isReadOnly());
        window.mLoginEditor->setText (row.email, false);
        window.mPasswordEditor->setText (row.password, false);
        rx310test::StateSteps steps;
        // Waits for an idle window with an error text instead of a fixed time. A successful log-in
        // shows no error, so the window's own result of 1 stands.
        steps.when ([&] { return ! window.isBusy() && window.mErrorLabel->getText().isNotEmpty(); },
                    [&] { window.exitModalState (-1); });
        EXPECT_EQ (runModalWith (window, [&] { window.mLoginButton->triggerClick(); }), row.result);
        EXPECT_EQ (window.mErrorLabel->getText(), row.result == 1 ? "" : row.error);
        EXPECT_EQ (account->checks.load(), row.checks);
        EXPECT_EQ (requests.load(), 0); // the signed-in account's check is not the one asked
        EXPECT_EQ (gUserLogin.get(), row.signedIn ? "me@example.org" : "");
        EXPECT_EQ (gUserPassword.get(), row.signedIn ? "pw" : "");
        EXPECT_EQ (gEncryptedPassword.get(), row.signedIn ? "enc:pw" : "");
        // Stricter than being signed in: the offline rows set login and password but leave this
        // false, because the service did not accept the log-in.
        EXPECT_EQ (gUserLoggedIn.load(), row.result == 1);
        // Once an account is signed in, even offline, the e-mail is fixed and a retry is for that
        // account.
        EXPECT_EQ (window.mLoginEditor->isReadOnly(), row.signedIn);
        // Remembered as the sign-in window's ticked "Remember me" does.
        EXPECT_EQ (account->calls.contains ("remember"), row.signedIn);
    }
    // These globals outlive the fixture, and the last row leaves an account signed in.
    gUserLogin = juce::String();
    gUserPassword = juce::String();
    gEncryptedPassword = juce::String();
}
