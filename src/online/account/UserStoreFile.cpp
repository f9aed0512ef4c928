/*
 * Turns the store's XML document and a password into hexadecimal text and back. Both directions
 * share one XOR step: encoding takes UTF-8 bytes, applies the key and writes hexadecimal, while
 * decoding reads hexadecimal, applies the same key and keeps the result only when it is valid
 * UTF-8. The functions hold no state and touch no file, so the caller brings the bytes and must
 * decode with the key used for encoding.
 */
#include "online/account/UserStoreFile.h"

#include "base/UntrustedXml.h"

namespace userstorefile
{
namespace
{
// A character that is no digit gives -1, not 0, so that hexToBytes() can tell it from a real "0".
int hexDigit (char c)
{
    if (c >= '0' && c <= '9')
        return (int) (c - '0');
    if (c >= 'a' && c <= 'f')
        return (int) (c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return (int) (c - 'A' + 10);
    return -1;
}

juce::String bytesToHex (const juce::MemoryBlock& bytes)
{
    // Group size 0 writes the pairs without spaces; hexToBytes() pairs characters by position, so
    // a space would shift every pair after it.
    return juce::String::toHexString (bytes.getData(), (int) bytes.getSize(), 0);
}

juce::MemoryBlock utf8Of (const juce::String& text)
{
    return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
}
} // namespace

juce::MemoryBlock hexToBytes (const char* text, size_t length)
{
    // The division drops an odd last character: 5 characters give 2 bytes.
    const size_t count = length / 2;
    juce::MemoryBlock bytes (count);
    auto* out = static_cast<juce::uint8*> (bytes.getData());
    for (size_t i = 0; i < count; ++i)
    {
        // A pair reads its hexadecimal digits and skips anything else.
        int value = 0;
        for (size_t k = 0; k < 2; ++k)
        {
            // The first digit moves up by 16 when the second arrives: "4F" gives 4 * 16 + 15 = 79.
            const int d = hexDigit (text[2 * i + k]);
            if (d >= 0)
                value = value * 16 + d;
        }
        out[i] = (juce::uint8) value;
    }
    return bytes;
}

juce::MemoryBlock hexToBytes (const juce::String& text)
{
    return hexToBytes (text.toRawUTF8(), text.getNumBytesAsUTF8());
}

namespace
{
// Text from decoded bytes, only when they are valid UTF-8 (JUCE reads past
// the end of a broken sequence).
bool utf8Text (const juce::MemoryBlock& bytes, juce::String& text)
{
    const auto* data = static_cast<const char*> (bytes.getData());
    if (! juce::CharPointer_UTF8::isValidString (data, (int) bytes.getSize()))
        return false;
    text = juce::String::fromUTF8 (data, (int) bytes.getSize());
    return true;
}
} // namespace

void applyKey (juce::MemoryBlock& bytes, const juce::String& key)
{
    const auto keyBytes = utf8Of (key);
    // Without this return the modulo below would divide by zero.
    if (keyBytes.getSize() == 0)
        return;
    auto* data = static_cast<juce::uint8*> (bytes.getData());
    const auto* k = static_cast<const juce::uint8*> (keyBytes.getData());
    // The key repeats over the data, so with a 12-byte key byte 12 meets k[0] again. XOR undoes
    // itself: a second call with the same key restores the bytes.
    for (size_t i = 0; i < bytes.getSize(); ++i)
        data[i] ^= k[i % keyBytes.getSize()];
}

juce::String encodeDocument (const juce::XmlElement& document, const juce::String& machineKey)
{
    juce::XmlElement::TextFormat format;
    format.lineWrapLength = 60;
    auto bytes = utf8Of (document.toString (format));
    applyKey (bytes, machineKey);
    return bytesToHex (bytes);
}

std::unique_ptr<juce::XmlElement> decodeDocument (const juce::MemoryBlock& fileBytes, const juce::String& machineKey)
{
    // applyKey() does nothing with an empty key, so without this test a document that was merely
    // written as hexadecimal would be accepted.
    if (machineKey.isEmpty())
        return nullptr;
    auto bytes = hexToBytes (static_cast<const char*> (fileBytes.getData()), fileBytes.getSize());
    applyKey (bytes, machineKey);
    juce::String text;
    if (bytes.getSize() == 0 || ! utf8Text (bytes, text))
        return nullptr;
    return parseUntrustedXml (text);
}

std::unique_ptr<juce::XmlElement> decodeDocument (const juce::String& fileText, const juce::String& machineKey)
{
    return decodeDocument (juce::MemoryBlock (fileText.toRawUTF8(), fileText.getNumBytesAsUTF8()), machineKey);
}

juce::String encodePassword (const juce::String& plain, const juce::String& passwordKey)
{
    auto bytes = utf8Of (plain);
    applyKey (bytes, passwordKey);
    return bytesToHex (bytes);
}

juce::String decodePassword (const juce::String& stored, const juce::String& passwordKey)
{
    auto bytes = hexToBytes (stored);
    applyKey (bytes, passwordKey);
    juce::String text;
    return utf8Text (bytes, text) ? text.trim() : juce::String();
}

juce::String twoDigits (const juce::String& text)
{
    auto p = text.getCharPointer();
    while (juce::CharacterFunctions::isWhitespace (*p))
        ++p;
    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = (p.getAndAdvance() == '-');
    juce::int64 value = 0;
    // No further digit is read once the value reaches 1000000000, so it stays below 10000000000
    // and cannot overflow 64 bits.
    while (*p >= '0' && *p <= '9' && value < 1000000000)
        value = value * 10 + (p.getAndAdvance() - '0');
    if (negative)
        value = -value;
    return (value < 10 ? "0" : "") + juce::String (value);
}
} // namespace userstorefile
