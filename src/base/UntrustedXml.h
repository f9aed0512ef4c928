#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Parses XML that came from outside (files, the network) with expat, a parser
// built for hostile input, into JUCE's element tree. Refused: a document type
// (so no entities, internal or external), processing instructions after the
// XML declaration, more than kMaxUntrustedXmlBytes of text, elements nested
// deeper than kMaxUntrustedXmlDepth, more than kMaxUntrustedXmlElements
// elements, and anything that is not well formed up to the end of the document
// element (what follows it is ignored). Null when refused or when the text
// holds no document element. Text that is only white space is dropped, as
// JUCE's own parser does; the declared encoding is ignored, since the text is
// already decoded.
constexpr size_t kMaxUntrustedXmlBytes = 64 * 1024 * 1024;
constexpr int kMaxUntrustedXmlDepth = 256;
constexpr int kMaxUntrustedXmlElements = 1000000;

std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text);

// Reads a number from outside text as JUCE's String::getDoubleValue does
// (white space, then the longest leading number; 0 when there is none), but
// without its integer overflow on exponents with very many digits. Too large a
// value gives an infinity, too small a zero: callers that need a finite value
// check for it.
double untrustedDouble (const juce::String& text);
double untrustedDoubleAttribute (const juce::XmlElement& element, juce::StringRef name);
