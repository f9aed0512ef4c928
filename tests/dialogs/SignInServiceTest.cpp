#include "DialogTestSupport.h"

#include "controller/MainTraitement.h"
#include "dialogs/SignInWindow.h"
#include "online/OnlineServiceConfig.h"
#include "support/ControllerFixture.h"
#include "support/LocalService.h"

using namespace dialogtest;

// The sign-in window's requests against the local stand-in of the service.
// The log-in check itself belongs to the account code: here its seam answers.
namespace
{
class SignInOnService : public rx310test::ControllerFixture
{
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        controller();
        ASSERT_TRUE (service.isRunning());
        service.useAsServiceRoot();
    }
    void TearDown() override
    {
        online::setAccountCheck ({});
        ControllerFixture::TearDown();
    }

    int signIn (juce::String& error)
    {
        SignInWindow window;
        window.mLoginEditor->setText ("me+tag@example.org", false);
        window.mPasswordEditor->setText ("pass word", false);
        // A reply shown as an error leaves the window open: close it then.
        rx310test::StateSteps steps;
        steps.when ([&] { return ! window.isBusy() && window.mErrorLabel->getText().isNotEmpty(); },
                    [&] { window.exitModalState (-1); });
        const int result = runModalWith (window, [&] { window.mSignInButton->triggerClick(); });
        error = window.mErrorLabel->getText();
        return result;
    }

    rx310test::LocalService service;
};
} // namespace

TEST_F (SignInOnService, RepliesDecideTheResult)
{
    online::setAccountCheck ([] (const juce::String&, const juce::String&) { return 2; }); // reached, refused
    struct Row
    {
        const char* reply; // nullptr: no such page
        int expected;
        const char* error;
    };
    const Row rows[] = {
        { "OK\n", 11, "" },
        { "black", 23, "" },
        { "Wrong E-mail or password info", -1, "Wrong E-mail or password info" },
        { nullptr, -1, "Internet connection error! Please contact support at " },
    };
    for (const auto& row : rows)
    {
        service.clearRequests();
        juce::String error;
        if (row.reply != nullptr)
            service.put ("api/clp", juce::String (row.reply));
        else
            apiURL = service.root() + "~404/modules/ksLicenses/api.php?device=" + gApiDeviceKey;
        EXPECT_EQ (signIn (error), row.expected) << (row.reply ? row.reply : "none");
        EXPECT_TRUE (error.startsWith (row.error)) << error;
        const auto requests = service.requests();
        ASSERT_EQ (requests.size(), 1);
        const auto query = requests[0]["query"];
        EXPECT_EQ (query["opt"].toString(), "clp");
        EXPECT_EQ (query["login"].toString(), "me+tag@example.org"); // the plus sign arrives intact
        EXPECT_TRUE (query["pwdR"].toString().isNotEmpty());
        EXPECT_NE (query["pwdR"].toString(), "pass word"); // never the plain password
    }
}

TEST_F (SignInOnService, UnreachableServiceFallsBackToTheStore)
{
    online::setAccountCheck ([] (const juce::String&, const juce::String&) { return 0; });
    juce::String error;
    EXPECT_EQ (signIn (error), -1); // the placeholder store keeps no form: the window says so
    EXPECT_EQ (error, "The Kestrune service could not be reached. Check your Internet connection, then press Sign In "
                      "again.");
    EXPECT_TRUE (service.requests().isEmpty());
}
