#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// The user store file's encodings: the XML document's UTF-8 bytes XORed with
// the 32-character machine key and written as lower-case hexadecimal text,
// and the stored form of a password (its UTF-8 bytes XORed with the
// 12-character password key, as hexadecimal text).
namespace userstorefile
{
// Hexadecimal pairs to bytes: upper and lower case read alike, other
// characters count as 0, a last single character is ignored.
juce::MemoryBlock hexToBytes (const char* text, size_t length);
juce::MemoryBlock hexToBytes (const juce::String& text);

// Byte i XOR key byte (i modulo the key's length); an empty key changes nothing.
void applyKey (juce::MemoryBlock& bytes, const juce::String& key);

// The file text of a document.
juce::String encodeDocument (const juce::XmlElement& document, const juce::String& machineKey);
// The document a file's bytes give with this key; null when they give none
// (bytes that are no valid UTF-8 give none either).
std::unique_ptr<juce::XmlElement> decodeDocument (const juce::MemoryBlock& fileBytes, const juce::String& machineKey);
std::unique_ptr<juce::XmlElement> decodeDocument (const juce::String& fileText, const juce::String& machineKey);

juce::String encodePassword (const juce::String& plain, const juce::String& passwordKey);
// The plain password of a stored form, white space trimmed at both ends;
// empty when the bytes are no valid UTF-8.
juce::String decodePassword (const juce::String& stored, const juce::String& passwordKey);

// The leading integer of a text written with two digits at least ("7" -> "07", "" -> "00").
juce::String twoDigits (const juce::String& text);
} // namespace userstorefile
