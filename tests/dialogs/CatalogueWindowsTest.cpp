#include "DialogTestSupport.h"

#include "controller/MainTraitement.h"
#include "dialogs/CatalogueWindows.h"
#include "online/InternetInfosThread.h"
#include "support/ControllerFixture.h"

#include <atomic>

using namespace dialogtest;

TEST (CatalogueWaitWindow, EndsByTheThreadsOutcome)
{
    struct Row
    {
        int state;
        double progress;
        int expected; // 1 loaded; -1 still open, showing the failure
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
        juce::Component::SafePointer<VendoryWaitWindow> safe (&window);
        const int result =
            runModalWith (window,
                          [safe]
                          {
                              juce::Timer::callAfterDelay (300,
                                                           [safe]
                                                           {
                                                               if (auto* w = safe.getComponent();
                                                                   w != nullptr && w->isCurrentlyModal (false))
                                                                   w->exitModalState (-1);
                                                           });
                          });
        EXPECT_EQ (result, row.expected) << row.state << " " << row.progress;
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
    EXPECT_EQ (window.mTitleLabel->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::WaitCursor));
    EXPECT_EQ (window.mCancelButton->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    EXPECT_EQ (runModalWith (window,
                             [&thread]
                             {
                                 juce::Timer::callAfterDelay (100,
                                                              [&thread]
                                                              {
                                                                  thread.mProgress = 1.0;
                                                                  thread.mState = ThreadRunFinished;
                                                              });
                             }),
               1);

    InternetInfosThread other;
    other.mState = ThreadRunRunning;
    VendoryWaitWindow cancelled (other);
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
    std::atomic<int> requests { 0 };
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
    EXPECT_EQ (gUserPassword.get(), "secret");
    EXPECT_EQ (controller().accountForm().Password, "secret");
}

TEST_F (CatalogueLogin, RefusalsKeepTheWindowOpen)
{
    struct Row
    {
        const char* email;
        int answer;
        int requestsMade;
    };
    const Row rows[] = {
        { "ME@example.org", 3, 0 },   // another account: no request
        { " me@example.org ", 2, 1 }, // refused by the service
        { "me@example.org", 0, 1 },   // no reply
    };
    for (const auto& row : rows)
    {
        requests = 0;
        VendoryLoginWindow window (check (row.answer));
        window.mLoginEditor->setText (row.email, false);
        juce::Component::SafePointer<VendoryLoginWindow> safe (&window);
        const int result =
            runModalWith (window,
                          [&]
                          {
                              window.mLoginButton->triggerClick();
                              juce::Timer::callAfterDelay (300,
                                                           [safe]
                                                           {
                                                               if (auto* w = safe.getComponent())
                                                                   w->textEditorEscapeKeyPressed (
                                                                       *w->mPasswordEditor); // Escape cancels
                                                           });
                          });
        EXPECT_EQ (result, 0) << row.email;
        EXPECT_EQ (window.mErrorLabel->getText(), "Wrong login or password!") << row.email;
        EXPECT_EQ (requests.load(), row.requestsMade) << row.email;
        EXPECT_TRUE (gUserPassword.get().isEmpty());
    }
}
