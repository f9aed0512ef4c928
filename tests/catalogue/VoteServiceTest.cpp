/*
 * Sends catalogue votes from the client code to a local service and checks what comes back. The
 * suite shares one key pair and one service; the service holds the private numbers, and the
 * matching public key is set for the client before each test. The helper vote() builds a request,
 * starts a runner and pumps messages until the answer has been applied to a product and, if given,
 * to the catalogue rows. The last test checks by itself which star clicks count as votes.
 */
#include "../online/OnlineTestSupport.h"
#include "../online/ServiceKeyPair.h"

#include "catalogue/CatalogueDialogs.h"
#include "catalogue/VoteRunner.h"
#include "controller/MainTraitement.h"
#include "online/account/AccountSettings.h"
#include "online/account/PasswordEnvelope.h"
#include "online/InternetInfosThread.h"
#include "support/LocalService.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace catalogue;

namespace
{
// The characters +, &, # and @ have a meaning of their own in a URL, so this login arrives intact
// only if it is escaped: a bare & would end the parameter and a bare # the query.
const juce::String kLogin = "rock+roll&co#1@example.com";
const juce::String kPassword = "s3cret pass";

struct VoteDialogs : CatalogueDialogs
{
    // Holds the severity and title of each message; the body text is dropped.
    juce::StringArray shown;
    void showMessage (bool warning, const juce::String& title, const juce::String&) override
    {
        shown.add ((warning ? "warning " : "info ") + title);
    }
    void coverPage() override {}
};
} // namespace

class VoteServiceTest : public CabinetFolderTest
{
protected:
    static void SetUpTestSuite()
    {
        keys = std::make_unique<TestKeyPair>();
        service = std::make_unique<rx310test::LocalService>();
        service->put ("account/key", keys->privateNumbers());
        service->put ("account/users.json", "{\"" + kLogin + "\": \"" + kPassword + "\"}");
        // Ids 17 and 23 can be voted for, which makes 99 an unknown id in the error test.
        service->put ("account/vote_ids.json", "[17, 23]");
    }
    static void TearDownTestSuite()
    {
        service.reset();
        keys.reset();
    }

    void SetUp() override
    {
        CabinetFolderTest::SetUp();
        // A fatal failure here makes GoogleTest skip the test body, so no vote is sent without a
        // running service.
        ASSERT_TRUE (service->isRunning());
        service->useAsServiceRoot();
        service->clearRequests();
        // Votes stored by an earlier test would otherwise count in this test's averages.
        service->remove ("account/votes.json");
        account::setEnvelopePublicKey (keys->publicPem());
    }
    void TearDown() override
    {
        account::setEnvelopePublicKey ({});
        CabinetFolderTest::TearDown();
    }

    // Votes as the page does and works the answer on the message thread.
    VoteMessage vote (int value, int id, const juce::String& password, CatalogueProduct& shown,
                      InternetInfosThread* catalogue)
    {
        VoteRunner runner;
        // Stays empty until the callback runs, so the wait can tell a missing answer from an
        // answer of None. After 20 seconds without one, the expectation fails and None is
        // returned.
        std::optional<VoteMessage> message;
        shown.id = id;
        const auto request = voteRequest (apiURL.get(), kLogin, encryptPassword (password), value, id);
        EXPECT_TRUE (runner.start (request, [&] (const VoteAnswer& answer)
                                   { message = applyVoteAnswer (answer, shown, catalogue); }));
        // Must come before the pump, while the first vote is still running. The refused request
        // needs no callback.
        EXPECT_FALSE (runner.start (request, {})) << "one vote at a time";
        EXPECT_TRUE (rx310test::pumpUntil ([&] { return message.has_value(); }, 20000));
        EXPECT_FALSE (runner.isBusy());
        return message.value_or (VoteMessage::None);
    }

    static inline std::unique_ptr<TestKeyPair> keys;
    static inline std::unique_ptr<rx310test::LocalService> service;
};

TEST_F (VoteServiceTest, VotesAreRecordedAndAveraged)
{
    rx310test::LogCapture captured;
    CatalogueProduct shown;
    EXPECT_EQ (vote (3, 17, kPassword, shown, nullptr), VoteMessage::ThankYou);
    EXPECT_TRUE (shown.rated);
    EXPECT_EQ (shown.rating, 3);
    EXPECT_EQ (vote (4, 17, kPassword, shown, nullptr), VoteMessage::ThankYou);
    EXPECT_EQ (shown.rating, 4) << "3.5 rounds to the even 4";

    const auto requests = service->requests();
    // Each vote() also tries a second start, so two requests for two calls show that the refused
    // starts sent nothing.
    ASSERT_EQ (requests.size(), 2);
    const auto& query = requests[0]["query"];
    EXPECT_EQ (query["opt"].toString(), "vote");
    EXPECT_EQ (query["login"].toString(), kLogin) << "the e-mail arrives as typed";
    EXPECT_EQ (query["val"].toString(), "3");
    EXPECT_EQ (query["id"].toString(), "17");
    // The password parameter must stay out of the log even in its encrypted form.
    for (const auto& line : captured.lines())
        EXPECT_FALSE (line.contains (query["pwdR"].toString())) << line;

    VoteDialogs dialogs;
    showVoteMessage (VoteMessage::ThankYou, dialogs);
    EXPECT_EQ (dialogs.shown.joinIntoString ("|"), "info Thank you");
}

TEST_F (VoteServiceTest, WrongLoginOrUnknownIdGivesOnlyTheError)
{
    CatalogueProduct shown;
    // One input is wrong per call, first the password and then the id, so each error has a single
    // cause.
    EXPECT_EQ (vote (5, 17, "wrong", shown, nullptr), VoteMessage::Error);
    EXPECT_EQ (vote (5, 99, kPassword, shown, nullptr), VoteMessage::Error);
    EXPECT_FALSE (shown.rated);
    EXPECT_EQ (shown.rating, 0);
    VoteDialogs dialogs;
    showVoteMessage (VoteMessage::Error, dialogs);
    EXPECT_EQ (dialogs.shown.joinIntoString ("|"), "warning Error!");
}

TEST_F (VoteServiceTest, AnswerReachesTheCatalogueRowsById)
{
    for (auto name : { "A", "B" })
        write (juce::String (name) + ".kscab", rx310test::makePackage (description ("2020-01-01")));
    InternetInfosThread catalogue;
    catalogue.applyProductsReply ("<reply><products><cab id=\"23\" name=\"A\"/><cab id=\"17\" name=\"B\"/>"
                                  "</products></reply>");
    // Taken before the vote to show that the answer changes rows in place and neither adds nor
    // drops one.
    const auto before = catalogue.getCatalogueProducts();
    CatalogueProduct shown;
    vote (2, 23, kPassword, shown, &catalogue);
    const auto after = catalogue.getCatalogueProducts();
    ASSERT_EQ (before.size(), 2);
    ASSERT_EQ (after.size(), before.size());
    // Row 23 takes the rating 2, while row 17 stays unrated at 0.
    for (const auto& p : after)
    {
        EXPECT_EQ (p.rated, p.id == 23) << p.id;
        EXPECT_EQ (p.rating, p.id == 23 ? 2 : 0) << p.id;
    }
}

TEST (VoteClick, StarsTakeClicksOnlyWhenFree)
{
    // Stars count from 0 and votes from 1, so star 2 gives vote 3; a result of 0 means no vote.
    EXPECT_EQ (voteForClick (2, false, false), 3);
    EXPECT_EQ (voteForClick (0, false, false), 1);
    EXPECT_EQ (voteForClick (4, false, false), 5);
    EXPECT_EQ (voteForClick (2, true, false), 0) << "already rated";
    EXPECT_EQ (voteForClick (2, false, true), 0) << "a vote runs";
    EXPECT_EQ (voteForClick (-1, false, false), 0) << "released on the page";
}
