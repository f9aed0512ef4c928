#include "base/UntrustedXml.h"

#include <expat.h>
#include <locale.h>
#include <stdlib.h>

#include <vector>

namespace
{
// Builds the tree while expat reads. Children are gathered per open element
// and attached when it closes: adding to JUCE's child list one by one walks
// the whole list each time.
struct TreeBuilder
{
    struct Open
    {
        std::unique_ptr<juce::XmlElement> element;
        std::vector<juce::XmlElement*> children; // owned until attached
    };

    XML_Parser parser = nullptr;
    std::vector<Open> stack;
    std::unique_ptr<juce::XmlElement> root;
    juce::MemoryOutputStream text;
    int elements = 0;
    bool refused = false;

    ~TreeBuilder()
    {
        for (auto& open : stack)
            for (auto* child : open.children)
                delete child;
    }

    void refuse()
    {
        refused = true;
        XML_StopParser (parser, XML_FALSE);
    }

    // Text between two tags becomes one text element unless it is all white space.
    void flushText()
    {
        if (text.getDataSize() == 0)
            return;
        auto content = text.toUTF8();
        text.reset();
        if (stack.empty() || ! content.containsNonWhitespaceChars())
            return;
        stack.back().children.push_back (juce::XmlElement::createTextElement (content));
    }

    static void attach (Open& open)
    {
        for (auto it = open.children.rbegin(); it != open.children.rend(); ++it)
            open.element->prependChildElement (*it);
        open.children.clear();
    }

    static void XMLCALL onStart (void* user, const XML_Char* name, const XML_Char** attributes)
    {
        auto& self = *static_cast<TreeBuilder*> (user);
        if (self.refused)
            return;
        self.flushText();
        if ((int) self.stack.size() >= kMaxUntrustedXmlDepth || ++self.elements > kMaxUntrustedXmlElements)
            return self.refuse();

        auto element = std::make_unique<juce::XmlElement> (juce::String::fromUTF8 (name));
        for (auto** a = attributes; a[0] != nullptr; a += 2)
            element->setAttribute (juce::Identifier (juce::String::fromUTF8 (a[0])), juce::String::fromUTF8 (a[1]));
        self.stack.push_back ({ std::move (element), {} });
    }

    static void XMLCALL onEnd (void* user, const XML_Char*)
    {
        auto& self = *static_cast<TreeBuilder*> (user);
        // Expat may still report the end of an element whose start was refused.
        if (self.refused || self.stack.empty())
            return;
        self.flushText();
        auto open = std::move (self.stack.back());
        self.stack.pop_back();
        attach (open);
        if (self.stack.empty())
        {
            self.root = std::move (open.element);
            // What follows the document element is not read, as before.
            XML_StopParser (self.parser, XML_FALSE);
            return;
        }
        self.stack.back().children.push_back (open.element.release());
    }

    static void XMLCALL onText (void* user, const XML_Char* s, int length)
    {
        static_cast<TreeBuilder*> (user)->text.write (s, (size_t) length);
    }

    static void XMLCALL onDoctype (void* user, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        static_cast<TreeBuilder*> (user)->refuse();
    }

    static void XMLCALL onInstruction (void* user, const XML_Char*, const XML_Char*)
    {
        static_cast<TreeBuilder*> (user)->refuse();
    }

    static void XMLCALL onEntity (void* user, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                  const XML_Char*, const XML_Char*, const XML_Char*)
    {
        static_cast<TreeBuilder*> (user)->refuse();
    }
};
} // namespace

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text)
{
    auto bytes = text.toRawUTF8();
    size_t size = text.getNumBytesAsUTF8();
    // A declaration after leading white space was always accepted here.
    while (size > 0 && (*bytes == ' ' || *bytes == '\t' || *bytes == '\r' || *bytes == '\n'))
    {
        ++bytes;
        --size;
    }
    if (size == 0 || size > kMaxUntrustedXmlBytes)
        return nullptr;

    // The text is UTF-8 whatever the declaration says.
    auto parser = XML_ParserCreate ("UTF-8");
    if (parser == nullptr)
        return nullptr;

    TreeBuilder builder;
    builder.parser = parser;
    XML_SetUserData (parser, &builder);
    XML_SetElementHandler (parser, TreeBuilder::onStart, TreeBuilder::onEnd);
    XML_SetCharacterDataHandler (parser, TreeBuilder::onText);
    XML_SetStartDoctypeDeclHandler (parser, TreeBuilder::onDoctype);
    XML_SetProcessingInstructionHandler (parser, TreeBuilder::onInstruction);
    XML_SetEntityDeclHandler (parser, TreeBuilder::onEntity);
    XML_SetParamEntityParsing (parser, XML_PARAM_ENTITY_PARSING_NEVER);

    const auto status = XML_Parse (parser, bytes, (int) size, XML_TRUE);
    const bool aborted = status == XML_STATUS_ERROR && XML_GetErrorCode (parser) == XML_ERROR_ABORTED;
    XML_ParserFree (parser);

    if (builder.refused || builder.root == nullptr)
        return nullptr;
    if (status != XML_STATUS_OK && ! aborted)
        return nullptr;
    return std::move (builder.root);
}

double untrustedDouble (const juce::String& text)
{
    // strtod in the C locale so a decimal point is always '.', whatever the
    // user's locale; it reports overflow as HUGE_VAL rather than misbehaving.
    static const locale_t cLocale = newlocale (LC_ALL_MASK, "C", nullptr);
    const auto utf8 = text.trimStart().toStdString();
    // Decimal numbers only, as JUCE reads them: no "inf", "nan" or hex.
    const size_t first = (! utf8.empty() && (utf8[0] == '-' || utf8[0] == '+')) ? 1 : 0;
    if (first >= utf8.size() || cLocale == nullptr
        || ! (juce::CharacterFunctions::isDigit (utf8[first]) || utf8[first] == '.')
        || (utf8[first] == '0' && first + 1 < utf8.size() && (utf8[first + 1] == 'x' || utf8[first + 1] == 'X')))
        return 0.0;
    char* end = nullptr;
    const double value = strtod_l (utf8.c_str(), &end, cLocale);
    return end == utf8.c_str() ? 0.0 : value;
}

double untrustedDoubleAttribute (const juce::XmlElement& element, juce::StringRef name)
{
    return untrustedDouble (element.getStringAttribute (name));
}
