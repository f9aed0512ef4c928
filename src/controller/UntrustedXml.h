#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Parses XML that came from outside (files, the network). JUCE's parser loops
// or crashes on a few constructs none of our documents use, so those are
// refused before parsing: control characters, a DOCTYPE (entities), and
// processing instructions after the XML declaration. Null when refused or
// when the text holds no document element.
std::unique_ptr<juce::XmlElement> parseUntrustedXml (const juce::String& text);
