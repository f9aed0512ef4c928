/*
 * Checks both halves of a vote: the request address built from a base address, login, password
 * text, value and id, and the reading of the server's reply into a kind, a rated flag and a whole
 * rating.
 */
#include "catalogue/CatalogueVote.h"

#include <gtest/gtest.h>

using namespace catalogue;

TEST (CatalogueVote, RequestKeepsKeysInOrderAndTheEmailIntact)
{
    const auto url = voteRequest ("http://127.0.0.1:8080/api.php?key=K1&v=2", "a+b&c#d@x.org", "0a1bff", 3, 17);
    const auto text = url.toString (true);
    // The base address keeps its own parameters in front. Unescaped, the & in the login would
    // start a new parameter and the # would end the query.
    EXPECT_EQ (text, "http://127.0.0.1:8080/api.php?key=K1&v=2&opt=vote&login=a%2Bb%26c%23d%40x.org"
                     "&pwdR=0a1bff&val=3&id=17");
    const auto names = url.getParameterNames();
    const auto values = url.getParameterValues();
    EXPECT_EQ (names.joinIntoString (","), "key,v,opt,login,pwdR,val,id");
    EXPECT_EQ (values[names.indexOf ("login")], "a+b&c#d@x.org");
    EXPECT_FALSE (text.contains ("%25")) << "escaped once, not twice";
}

TEST (CatalogueVote, AnswerTable)
{
    struct Row
    {
        const char* reply;
        VoteAnswer::Kind kind;
        bool rated;
        int rating;
    };
    // Ratings round halves to even and are limited to 0 to 5: 3.5 gives 4, 2.5 gives 2 and 9 gives
    // 5. A reply of -1 has its own kind although it is not XML either, and blanks around it are
    // ignored.
    const Row rows[] = {
        { "-1", VoteAnswer::Refused, false, 0 },
        { " -1\n", VoteAnswer::Refused, false, 0 },
        { "<vote rated=\"1\" rate=\"3.5\"/>", VoteAnswer::Recorded, true, 4 },
        { "<vote rated=\"1\" rate=\"2.5\"/>", VoteAnswer::Recorded, true, 2 },
        { "<vote rated=\"1\" rate=\"9\"/>", VoteAnswer::Recorded, true, 5 },
        { "<vote rated=\"0\" rate=\"-4\"/>", VoteAnswer::Recorded, false, 0 },
        { "<vote rated=\"1\" rate=\"nan\"/>", VoteAnswer::Recorded, true, 0 },
        { "<vote/>", VoteAnswer::Recorded, false, 0 },
        { "", VoteAnswer::NoReply, false, 0 },
        { "Service down", VoteAnswer::NotXml, false, 0 },
        { "<!DOCTYPE v [<!ENTITY a \"b\">]><vote rated=\"1\" rate=\"2\"/>", VoteAnswer::NotXml, false, 0 },
    };
    for (const auto& r : rows)
    {
        const auto answer = parseVoteAnswer (r.reply);
        EXPECT_EQ (answer.kind, r.kind) << r.reply;
        EXPECT_EQ (answer.rated, r.rated) << r.reply;
        EXPECT_EQ (answer.rating, r.rating) << r.reply;
    }
}
