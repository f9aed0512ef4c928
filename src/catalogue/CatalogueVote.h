#pragma once

#include <juce_core/juce_core.h>

// The rating of a catalogue cabinet ("opt=vote"). The request carries the
// account's enciphered password, so neither it nor its address is logged.
namespace catalogue
{
// apiBase already holds the device key and version; each value is escaped
// once by the URL, so an e-mail with "+", "&" or "#" reaches the service as typed.
juce::URL voteRequest (const juce::String& apiBase, const juce::String& login, const juce::String& encryptedPassword,
                       int vote, int productId);

struct VoteAnswer
{
    enum Kind
    {
        NoReply, // empty: no connection; nothing shown
        Refused, // "-1": the error box only
        NotXml,  // anything else that is no document; nothing shown
        Recorded // a document: the rating is recorded, "Thank you"
    };
    Kind kind = NoReply;
    bool rated = false;
    int rating = 0; // rounded half to even, limited to 0..5
};

VoteAnswer parseVoteAnswer (const juce::String& reply);
} // namespace catalogue
