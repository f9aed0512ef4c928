/*
 * Builds the address that submits a rating and turns the service's reply into a small result. No
 * network call is made here: the caller fetches the address and passes the reply text on for
 * parsing.
 */
#include "catalogue/CatalogueVote.h"

#include "base/UntrustedXml.h"
#include "catalogue/CatalogueFacts.h"

#include <cmath>

namespace catalogue
{
juce::URL voteRequest (const juce::String& apiBase, const juce::String& login, const juce::String& encryptedPassword,
                       int vote, int productId)
{
    return juce::URL (apiBase)
        .withParameter ("opt", "vote")
        .withParameter ("login", login)
        .withParameter ("pwdR", encryptedPassword)
        .withParameter ("val", juce::String (vote))
        .withParameter ("id", juce::String (productId));
}

VoteAnswer parseVoteAnswer (const juce::String& reply)
{
    VoteAnswer answer;
    const auto text = reply.trim();
    if (text.isEmpty())
        return answer;
    // Tested before parsing, as "-1" is not XML and would otherwise end up as NotXml.
    if (text == "-1")
    {
        answer.kind = VoteAnswer::Refused;
        return answer;
    }
    const auto root = parseUntrustedXml (text);
    if (root == nullptr)
    {
        answer.kind = VoteAnswer::NotXml;
        return answer;
    }
    // A reply that parses counts as recorded, even without a "rated" attribute, which then reads
    // as false.
    answer.kind = VoteAnswer::Recorded;
    answer.rated = root->getIntAttribute ("rated", 0) != 0;
    const double rate = untrustedDoubleAttribute (*root, "rate");
    // std::nearbyint rounds halves to even in the default rounding mode.
    const double rounded = std::isfinite (rate) ? std::nearbyint (juce::jlimit (0.0, (double) kMaxRating, rate)) : 0.0;
    answer.rating = juce::jlimit (0, kMaxRating, (int) rounded);
    return answer;
}
} // namespace catalogue
