/*
 * Plain string checks screen the text, and only what passes them all reaches JUCE's parser.
 */
#include "controller/UntrustedXml.h"

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text)
{
    for (auto c : text)
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r')
            return nullptr;

    if (text.containsIgnoreCase ("<!DOCTYPE"))
        return nullptr;

    auto body = text.trimStart();
    if (body.startsWith ("<?xml"))
    {
        const auto end = body.indexOf ("?>");
        if (end < 0)
            return nullptr;
        body = body.substring (end + 2);
    }
    // With the leading declaration cut off, any "<?" left refuses the text, even inside a comment.
    if (body.contains ("<?"))
        return nullptr;

    return juce::XmlDocument::parse (text);
}
