/*
 * Exercises parseUntrustedXml, which turns already decoded text into an element tree or gives null
 * for text it refuses, and untrustedDouble with its attribute form, which read numbers out of such
 * text. Raw reply bytes therefore pass through online::textFromBytes before they reach the parser.
 * A table covers which texts are taken, one small document fixes the shape and order of the tree,
 * and nesting is tried on both sides of its limit. Each test builds its own input, so they can run
 * in any order.
 */
#include <gtest/gtest.h>

#include "base/UntrustedXml.h"
#include "online/OnlineText.h"

#include <cmath>

namespace
{
TEST (UntrustedXml, RefusesWhatTheParserCannotTakeAndReadsTheRest)
{
    struct Case
    {
        const char* text;
        bool parses;
    };
    const Case cases[] = {
        { "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<BRP><A value=\"1\"/></BRP>", true },
        { "  <Remote Version=\"2\"/>", true },
        // The text is already decoded: a declared encoding changes nothing.
        { "\n<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><A n=\"\xc3\xa9\"/>", true },
        // What follows the document element is not read.
        { "<A/>trailing <junk", true },
        { "<A><?a?>x</A>", false },
        { "<?xml version=\"1.0\"?><BRP> <?xml x?>\r:\n<BRS></BRP>", false },
        { "<!DOCTYPE a [<!ENTITY e \"&e;\">]><a>&e;</a>", false },
        { "<!DOCTYPE a SYSTEM \"file:///etc/passwd\"><a/>", false },
        { "<a>&undeclared;</a>", false },
        { "<A>\x01</A>", false },
        { "<A>&#1;</A>", false },
        { "<A><B></A></B>", false },
        { "<A b=\"1\" b=\"2\"/>", false },
        { "<A>", false },
        { "<?xml version=\"1.0\"", false },
        { "text only", false },
        { "", false },
    };
    for (const auto& tc : cases)
    {
        SCOPED_TRACE (tc.text);
        // fromUTF8 matters for the case with bytes c3 a9: they must arrive as one character, and
        // JUCE's plain const char* constructor expects ASCII.
        EXPECT_EQ (parseUntrustedXml (juce::String::fromUTF8 (tc.text)) != nullptr, tc.parses);
    }
}

TEST (UntrustedXml, BuildsTheTreeInDocumentOrder)
{
    auto root = parseUntrustedXml (juce::String::fromUTF8 (
        "<BRP v=\"a&amp;b&#10;c\">\n  <A i=\"1\"/>\n  <B>x &lt; <!-- note --> y</B>\n  <A i=\"2\"><C/></A>\n</BRP>"));
    // An ASSERT rather than an EXPECT, because the lines below dereference root.
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "BRP");
    EXPECT_EQ (root->getStringAttribute ("v"), "a&b\nc");
    // White space between elements makes no text elements.
    ASSERT_EQ (root->getNumChildElements(), 3);
    EXPECT_EQ (root->getChildElement (0)->getIntAttribute ("i"), 1);
    // The comment vanishes but the blanks on both sides of it stay, so "x < " and " y" join with
    // two spaces.
    EXPECT_EQ (root->getChildElement (1)->getAllSubText(), "x <  y");
    EXPECT_EQ (root->getChildElement (2)->getIntAttribute ("i"), 2);
    EXPECT_NE (root->getChildElement (2)->getChildByName ("C"), nullptr);
    EXPECT_EQ (root->getNextElement(), nullptr);
}

TEST (UntrustedXml, LimitsNesting)
{
    // nested (2) gives "<a><a></a></a>", so the root element counts as depth 1 and the limit
    // itself is still accepted.
    const auto nested = [] (int depth)
    { return juce::String::repeatedString ("<a>", depth) + juce::String::repeatedString ("</a>", depth); };
    EXPECT_NE (parseUntrustedXml (nested (kMaxUntrustedXmlDepth)), nullptr);
    EXPECT_EQ (parseUntrustedXml (nested (kMaxUntrustedXmlDepth + 1)), nullptr);
}

// A catalogue reply that made JUCE's own parser read past its buffer.
TEST (UntrustedXml, HostileCatalogueReplyIsRefused)
{
    juce::MemoryBlock reply;
    reply.loadFromHexString ("3c0a5955322e3e39f1a6fece3c0a5955322e3e3985a621fececececece35f3262300580000312e0000"
                             "3c5553534753002e0055322e3e393c0a0009fd5cf32623005800003535000031");
    // Guards the test data: a digit pair lost from the hex text would otherwise quietly change the
    // input.
    ASSERT_EQ (reply.getSize(), 73u);
    const auto text = online::textFromBytes (reply.getData(), reply.getSize());
    EXPECT_EQ (parseUntrustedXml (text), nullptr);
    EXPECT_EQ (online::parseXmlText (text), nullptr);
}
} // namespace

TEST (UntrustedXml, NumbersReadWithoutOverflow)
{
    // The exponent is sixty leading zeros, then 4 and thirty more zeros, so its value is 4e30.
    // That fits no 64-bit integer, and the expected result is infinity.
    const std::string longExponent = "9e" + std::string (60, '0') + "4" + std::string (30, '0');
    struct Case
    {
        std::string text;
        double expected;
    };
    // A leading blank and a trailing unit are ignored. Text without a decimal number gives 0, as
    // do the words nan and inf; "0x10" gives 0 and not 16, and 1e-400 is too small for a double.
    const Case cases[] = {
        { " 2.5dB", 2.5 }, { "-0.75", -0.75 }, { "+3", 3.0 },  { ".5", 0.5 },   { "1e2", 100.0 },  { "abc", 0.0 },
        { "", 0.0 },       { "nan", 0.0 },     { "inf", 0.0 }, { "0x10", 0.0 }, { "1e-400", 0.0 }, { "-", 0.0 },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (untrustedDouble (juce::String (c.text)), c.expected) << c.text;

    EXPECT_TRUE (std::isinf (untrustedDouble (juce::String (longExponent))));
    // isinf holds for either sign, so this does not check that the result is negative.
    EXPECT_TRUE (std::isinf (untrustedDouble ("-1e999")));

    const auto vote = parseUntrustedXml ("<vote rate=\"" + juce::String (longExponent) + "\"/>");
    ASSERT_NE (vote, nullptr);
    EXPECT_TRUE (std::isinf (untrustedDoubleAttribute (*vote, "rate")));
}
