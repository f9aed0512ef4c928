/*
 * Runs a table of XML texts through parseUntrustedXml and compares only whether a document came
 * back. A null result is the expected answer for a refused text.
 */
#include <gtest/gtest.h>

#include "controller/UntrustedXml.h"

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
        // A processing instruction inside an element followed by text makes
        // JUCE's parser loop for ever.
        { "<A><?a?>x</A>", false },
        { "<?xml version=\"1.0\"?><BRP> <?xml x?>\r:\n<BRS></BRP>", false },
        { "<!DOCTYPE a [<!ENTITY e \"&e;\">]><a>&e;</a>", false },
        { "<A>\x01</A>", false },
        { "<?xml version=\"1.0\"", false },
        { "", false },
    };
    for (const auto& tc : cases)
    {
        // All rows share one expectation, so the trace is what tells which text failed.
        SCOPED_TRACE (tc.text);
        EXPECT_EQ (parseUntrustedXml (juce::String::fromUTF8 (tc.text)) != nullptr, tc.parses);
    }
}
} // namespace
