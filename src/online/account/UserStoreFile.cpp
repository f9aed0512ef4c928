#include "online/account/UserStoreFile.h"

#include "controller/UntrustedXml.h"

namespace userstorefile
{
namespace
{
int hexDigit (juce::juce_wchar c)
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
    return juce::String::toHexString (bytes.getData(), (int) bytes.getSize(), 0);
}

juce::MemoryBlock utf8Of (const juce::String& text)
{
    return juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8());
}
} // namespace

juce::MemoryBlock hexToBytes (const juce::String& text)
{
    const int count = text.length() / 2;
    juce::MemoryBlock bytes ((size_t) count);
    auto* out = static_cast<juce::uint8*> (bytes.getData());
    auto p = text.getCharPointer();
    for (int i = 0; i < count; ++i)
    {
        // A pair reads its hexadecimal digits and skips anything else.
        int value = 0;
        for (int k = 0; k < 2; ++k)
        {
            const int d = hexDigit (p.getAndAdvance());
            if (d >= 0)
                value = value * 16 + d;
        }
        out[i] = (juce::uint8) value;
    }
    return bytes;
}

void applyKey (juce::MemoryBlock& bytes, const juce::String& key)
{
    const auto keyBytes = utf8Of (key);
    if (keyBytes.getSize() == 0)
        return;
    auto* data = static_cast<juce::uint8*> (bytes.getData());
    const auto* k = static_cast<const juce::uint8*> (keyBytes.getData());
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

std::unique_ptr<juce::XmlElement> decodeDocument (const juce::String& fileText, const juce::String& machineKey)
{
    if (machineKey.isEmpty())
        return nullptr;
    auto bytes = hexToBytes (fileText);
    applyKey (bytes, machineKey);
    if (bytes.getSize() == 0)
        return nullptr;
    const auto text = juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int) bytes.getSize());
    return parseUntrustedXml (text);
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
    return juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), (int) bytes.getSize()).trim();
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
    while (*p >= '0' && *p <= '9' && value < 1000000000)
        value = value * 10 + (p.getAndAdvance() - '0');
    if (negative)
        value = -value;
    return (value < 10 ? "0" : "") + juce::String (value);
}
} // namespace userstorefile
