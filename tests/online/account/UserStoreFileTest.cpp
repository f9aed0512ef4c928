/*
 * Checks how account documents and passwords become scrambled hexadecimal text and come back.
 * Input that does not decode to valid UTF-8, or to XML for a document, must end in a null pointer
 * or an empty string. Tests with bad bytes run applyKey over them first, so that the decoder finds
 * exactly those bytes once it has undone the key.
 */
#include "online/account/UserStoreFile.h"

#include <gtest/gtest.h>

using namespace userstorefile;

namespace
{
const juce::String machineKey = "644332d662fdef530e13054fbab0470a";

std::unique_ptr<juce::XmlElement> sampleDocument()
{
    auto root = std::make_unique<juce::XmlElement> ("UsersInfo");
    auto* form = root->createNewChildElement ("UsersForm")->createNewChildElement ("UserForm");
    form->setAttribute ("Login", juce::String::fromUTF8 ("j\xc3\xb6rg+1@example.com"));
    form->setAttribute ("FirstName", juce::String::fromUTF8 ("J\xc3\xb6rg \xe6\x97\xa5\xe6\x9c\xac"));
    return root;
}
} // namespace

TEST (UserStoreFileTest, DocumentRoundTripKeepsNonAsciiText)
{
    const auto doc = sampleDocument();
    const auto text = encodeDocument (*doc, machineKey);
    EXPECT_TRUE (text.containsOnly ("0123456789abcdef"));
    EXPECT_EQ (text.length() % 2, 0);
    auto back = decodeDocument (text, machineKey);
    ASSERT_NE (back, nullptr);
    // With false the order of the attributes has to match too.
    EXPECT_TRUE (back->isEquivalentTo (doc.get(), false));
    // Another key gives no document.
    EXPECT_EQ (decodeDocument (text, "f0b5db7af000010d400dc732a64f411e"), nullptr);
}

TEST (UserStoreFileTest, OddLengthAndUpperCaseTextReadAlike)
{
    const auto text = encodeDocument (*sampleDocument(), machineKey);
    auto upper = decodeDocument (text.toUpperCase(), machineKey);
    // The added 7 has no partner to form a byte with and is dropped.
    auto odd = decodeDocument (text + "7", machineKey);
    ASSERT_NE (upper, nullptr);
    ASSERT_NE (odd, nullptr);
    EXPECT_TRUE (upper->isEquivalentTo (odd.get(), false));
}

TEST (UserStoreFileTest, EmptyOrTinyTextGivesNoDocument)
{
    // Two characters make one byte at most, too little for an XML element.
    for (const char* text : { "", "a", "zz", "00" })
        EXPECT_EQ (decodeDocument (text, machineKey), nullptr) << text;
    EXPECT_EQ (decodeDocument (encodeDocument (*sampleDocument(), machineKey), {}), nullptr);
}

TEST (UserStoreFileTest, BytesThatAreNoUtf8GiveNothing)
{
    // A truncated two-byte sequence at the end of otherwise fine XML.
    juce::MemoryBlock doc ("<a x='1'/>\xc3", 11);
    // The block is the 10 bytes of XML plus the lone 0xC3; a parser that stopped at the closing
    // bracket would accept it.
    userstorefile::applyKey (doc, machineKey);
    const auto hex = juce::String::toHexString (doc.getData(), (int) doc.getSize(), 0);
    EXPECT_EQ (decodeDocument (hex, machineKey), nullptr);

    juce::MemoryBlock password ("ab\xff", 3);
    userstorefile::applyKey (password, "K3strun3x!Rx");
    EXPECT_EQ (decodePassword (juce::String::toHexString (password.getData(), 3, 0), "K3strun3x!Rx"), "");

    // Raw bytes in place of hexadecimal text.
    const char raw[] = { '\xff', '\xfe', 0, '<', '\x80' };
    EXPECT_EQ (decodeDocument (juce::MemoryBlock (raw, sizeof (raw)), machineKey), nullptr);
}

TEST (UserStoreFileTest, HexPairsSkipOtherCharacters)
{
    // Characters are taken two at a time: 0a, Ff, z1, g0, with the last x left over. A character
    // that is no digit keeps its place in the pair; removing it beforehand would give 0a ff 10,
    // three bytes.
    const auto bytes = hexToBytes ("0aFfz1g0x");
    ASSERT_EQ (bytes.getSize(), 4u);
    const auto* b = static_cast<const juce::uint8*> (bytes.getData());
    EXPECT_EQ (b[0], 0x0a);
    EXPECT_EQ (b[1], 0xff);
    EXPECT_EQ (b[2], 0x01); // "z1": z skipped
    EXPECT_EQ (b[3], 0x00); // "g0"
}

TEST (UserStoreFileTest, PasswordStoredFormRoundTrip)
{
    const juce::String key = "K3strun3x!Rx";
    // "ab" XOR "K3" = 2a 51.
    EXPECT_EQ (encodePassword ("ab", key), "2a51");
    // The last password is longer than the key, so the key has to start over within it.
    for (const auto& password :
         { juce::String ("p#ss word+"), juce::String::fromUTF8 ("\xc3\xa9t\xc3\xa9-2026-\xf0\x9f\x8e\xb8"),
           juce::String ("a-password-longer-than-its-twelve-character-key") })
        EXPECT_EQ (decodePassword (encodePassword (password, key), key), password);
    // Blanks and line ends at the edges do not survive the round trip.
    EXPECT_EQ (decodePassword (encodePassword ("  padded \n", key), key), "padded");
}

TEST (UserStoreFileTest, TwoDigitDates)
{
    // One digit gains a leading zero, other characters around the number are dropped, and text
    // without a number gives 00.
    const std::pair<const char*, const char*> cases[] = { { "", "00" },   { "7", "07" },   { " 7x", "07" },
                                                          { "12", "12" }, { "abc", "00" }, { "+3", "03" },
                                                          { "31", "31" } };
    for (const auto& [in, out] : cases)
        EXPECT_EQ (twoDigits (in), out) << in;
}
