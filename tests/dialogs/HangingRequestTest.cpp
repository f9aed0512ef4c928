#include "DialogTestSupport.h"

#include "controller/MainTraitement.h"
#include "dialogs/AccountService.h"
#include "dialogs/BackgroundCall.h"
#include "dialogs/CatalogueWindows.h"
#include "dialogs/SignInWindow.h"
#include "online/OnlineServiceConfig.h"
#include "online/OnlineThreads.h"
#include "support/ControllerFixture.h"

using namespace dialogtest;

namespace
{
// A service that takes the connection and never answers.
class SilentService
{
public:
    SilentService()
    {
        mListener.createListener (0, "127.0.0.1");
        const auto root = "http://127.0.0.1:" + juce::String (mListener.getBoundPort()) + "/";
        serverRootURL = root;
        apiURL = root + "modules/ksLicenses/api.php?device=" + gApiDeviceKey;
    }
    bool isListening() const { return mListener.getBoundPort() > 0; }

private:
    juce::StreamingSocket mListener;
};

class HangingRequest : public rx310test::ControllerFixture
{
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        controller(); // sets the service's address: ours comes after it
        service = std::make_unique<SilentService>();
        online::setAccountCheck ({}); // the real request
        ASSERT_TRUE (service->isListening());
    }
    void TearDown() override
    {
        // Closing the service cuts the abandoned requests; they end on their own.
        service.reset();
        EXPECT_TRUE (rx310test::pumpUntil ([] { return BackgroundCall::requestsRunning() == 0; }, 30000));
        ControllerFixture::TearDown();
    }
    std::unique_ptr<SilentService> service;
};
} // namespace

namespace
{
// The windows that sign in, each started against the silent service.
struct SignInCase
{
    const char* name;
    std::function<std::unique_ptr<KestruneDialogWindow>()> make;
    std::function<void (KestruneDialogWindow&)> start, cancel;
    std::function<bool (KestruneDialogWindow&)> requestRuns;
    std::function<juce::Label&(KestruneDialogWindow&)> message;
};

// With someone signed in, the catalogue log-in checks the password; with
// nobody, it signs the typed account in.
std::vector<SignInCase> signInCases()
{
    auto startCatalogueLogIn = [] (KestruneDialogWindow& w)
    {
        auto& v = static_cast<VendoryLoginWindow&> (w);
        v.mLoginEditor->setText ("me@example.org", false);
        v.mPasswordEditor->setText ("secret", false);
        v.mLoginButton->triggerClick();
    };
    auto cancelCatalogueLogIn = [] (KestruneDialogWindow& w)
    { static_cast<VendoryLoginWindow&> (w).mCancelButton->triggerClick(); };
    auto catalogueLogInRuns = [] (KestruneDialogWindow& w)
    { return ! static_cast<VendoryLoginWindow&> (w).mLoginButton->isEnabled(); };
    auto catalogueMessage = [] (KestruneDialogWindow& w) -> juce::Label&
    { return *static_cast<VendoryLoginWindow&> (w).mErrorLabel; };
    return {
        { "sign-in", [] { return std::make_unique<SignInWindow> (createAccountService()); },
          [] (KestruneDialogWindow& w)
          {
              auto& s = static_cast<SignInWindow&> (w);
              s.mLoginEditor->setText ("me@example.org", false);
              s.mPasswordEditor->setText ("secret", false);
              s.mSignInButton->triggerClick();
          },
          [] (KestruneDialogWindow& w) { static_cast<SignInWindow&> (w).mCancelButton->triggerClick(); },
          [] (KestruneDialogWindow& w) { return static_cast<SignInWindow&> (w).isBusy(); },
          [] (KestruneDialogWindow& w) -> juce::Label& { return *static_cast<SignInWindow&> (w).mErrorLabel; } },
        { "catalogue log-in, signed in", [] { return std::make_unique<VendoryLoginWindow>(); }, startCatalogueLogIn,
          cancelCatalogueLogIn, catalogueLogInRuns, catalogueMessage },
        { "catalogue log-in, nobody signed in",
          []
          {
              gUserLogin = juce::String();
              return std::make_unique<VendoryLoginWindow>();
          },
          startCatalogueLogIn, cancelCatalogueLogIn, catalogueLogInRuns, catalogueMessage },
    };
}
} // namespace

// Cancel while the request hangs: the window is gone at once, never a wait
// for the request (its thread ends on its own and posts nothing).
TEST_F (HangingRequest, CancelClosesTheWindowAtOnce)
{
    for (const auto& c : signInCases())
    {
        SCOPED_TRACE (c.name);
        gUserLogin = "me@example.org";
        auto window = c.make();
        juce::Component::SafePointer<KestruneDialogWindow> w (window.get());
        // Cancel while the request is under way (the service never answers).
        rx310test::StateSteps steps;
        steps.when ([&] { return w != nullptr && c.requestRuns (*w); }, [&] { c.cancel (*w); });
        const int result = runModalWith (*window, [&] { c.start (*window); });
        EXPECT_TRUE (steps.finished());
        EXPECT_EQ (result, 0);
        const auto before = juce::Time::getMillisecondCounter();
        window.reset();
        // 100 ms on a quiet machine; a join of the request thread takes seconds.
        EXPECT_LT (juce::Time::getMillisecondCounter() - before, 1000u);
        EXPECT_GE (BackgroundCall::requestsRunning(), 1); // still hanging, abandoned
    }
    gUserLogin = juce::String();
}

// While the service keeps the request waiting the window says so, in the
// text's colour (not an error's), and how to stop.
TEST_F (HangingRequest, TheWindowSaysItWaits)
{
    for (const auto& c : signInCases())
    {
        SCOPED_TRACE (c.name);
        gUserLogin = "me@example.org";
        auto window = c.make();
        juce::Component::SafePointer<KestruneDialogWindow> w (window.get());
        juce::String said;
        juce::Colour colour;
        bool shown = false;
        rx310test::StateSteps steps;
        steps.when ([&] { return w != nullptr && c.requestRuns (*w); },
                    [&]
                    {
                        auto& message = c.message (*w);
                        said = message.getText();
                        colour = message.findColour (juce::Label::textColourId);
                        shown = message.isVisible();
                        c.cancel (*w);
                    });
        EXPECT_EQ (runModalWith (*window, [&] { c.start (*window); }), 0);
        EXPECT_TRUE (steps.finished());
        EXPECT_EQ (said, "Waiting for the Kestrune service...\nPress Cancel to stop.");
        EXPECT_TRUE (shown);
        EXPECT_EQ (colour, juce::Colours::black);
    }
    gUserLogin = juce::String();
}
