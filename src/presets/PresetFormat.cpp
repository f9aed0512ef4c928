/*
 * Converts between preset file contents and the values the program works with. On the way in,
 * bytes become text under a size limit, the text is parsed, and integers are read leniently from
 * "value" attributes, with 0 for whatever is missing. On the way out, value elements are appended
 * to a tree that is then formatted and put in place of the target file. Tables translate output
 * levels and microphone codes in both directions. Apart from those constant tables the functions
 * share no state, so they have no required call order.
 */
#include "presets/PresetFormat.h"

#include "base/UntrustedXml.h"

#include "base/DebugLog.h"
#include "base/SafeFile.h"
#include "model/DeviceTypes.h"
#include "model/MemoryTables.h"

#include <climits>
#include <cstring>
#include <limits>

const double gOutputLevelDbTable[128] = {
    -97.61, -92.65, -88.28, -84.37, -80.83, -77.6,  -74.62, -71.87, -69.31, -66.91, -64.66, -62.54, -60.53,
    -58.63, -56.82, -55.09, -53.44, -51.86, -50.34, -48.88, -47.48, -46.13, -44.83, -43.57, -42.35, -41.17,
    -40.03, -38.92, -37.85, -36.8,  -35.78, -34.79, -33.83, -32.89, -31.97, -31.08, -30.2,  -29.35, -28.52,
    -27.7,  -26.9,  -26.12, -25.35, -24.6,  -23.87, -23.15, -22.44, -21.75, -21.06, -20.4,  -19.74, -19.09,
    -18.46, -17.83, -17.22, -16.62, -16.02, -15.44, -14.86, -14.29, -13.74, -13.19, -12.64, -12.11, -11.58,
    -11.06, -10.55, -10.05, -9.55,  -9.06,  -8.57,  -8.09,  -7.62,  -7.15,  -6.69,  -6.23,  -5.78,  -5.34,
    -4.9,   -4.47,  -4.04,  -3.61,  -3.19,  -2.78,  -2.37,  -1.96,  -1.56,  -1.16,  -0.77,  -0.38,  0.0,
    0.38,   0.76,   1.13,   1.5,    1.87,   2.23,   2.59,   2.95,   3.3,    3.65,   3.99,   4.33,   4.67,
    5.01,   5.34,   5.67,   6.0,    6.32,   6.65,   6.96,   7.28,   7.59,   7.9,    8.21,   8.52,   8.82,
    9.12,   9.42,   9.72,   10.01,  10.3,   10.59,  10.88,  11.16,  11.44,  11.72,  12.0
};

// The two tables are inverse permutations: file code 2 gives parameter 3, and entry 3 of the
// second table gives 2 again. A change to one needs the matching change to the other, and callers
// must keep the index within 0 to 7.
const uint8_t gMicrophoneFromFileCodes[8] = { 7, 0, 3, 4, 2, 6, 5, 1 };
const uint8_t gMicrophoneFileCodes[8] = { 1, 7, 4, 2, 3, 6, 5, 0 };

int presetProductCode (int deviceType)
{
    // The numbers end up in saved files, so a changed one would no longer match presets already
    // written.
    switch (deviceType)
    {
    // The product codes of the preset files, by device type.
    case DeviceTypeRX310: return 1;
    case DeviceTypePX606: return 2;
    case DeviceTypeLumo: return 4;
    case DeviceTypeKVD: return 5;
    case DeviceTypeZendra: return 7;
    default: return 255;
    }
}

int parseLeadingInt (const juce::String& text)
{
    auto p = text.getCharPointer();
    while (juce::CharacterFunctions::isWhitespace (*p))
        ++p;

    bool negative = false;
    if (*p == '-' || *p == '+')
    {
        negative = (*p == '-');
        ++p;
    }

    int64_t value = 0;
    while (juce::CharacterFunctions::isDigit (*p))
    {
        // Digits stop being added once the value passes INT_MAX + 1, so the 64-bit number cannot
        // overflow however long the digit run is. The bound is one above INT_MAX so that
        // "-2147483648" is still read exactly.
        if (value <= (int64_t) INT_MAX + 1)
            value = value * 10 + (*p - '0');
        ++p;
    }

    if (negative)
        value = -value;
    return (int) juce::jlimit<int64_t> (INT_MIN, INT_MAX, value);
}

std::unique_ptr<juce::XmlElement> parsePresetDocument (const juce::String& text)
{
    return parseUntrustedXml (text);
}

// Looks at direct children only, in document order; the result belongs to parent and is valid only
// as long as it.
const juce::XmlElement* findChildIgnoringCase (const juce::XmlElement& parent, juce::StringRef key)
{
    for (auto* child : parent.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (key))
            return child;
    return nullptr;
}

int readIntAttribute (const juce::XmlElement& element, juce::StringRef name)
{
    return parseLeadingInt (element.getStringAttribute (name));
}

int readValueAttribute (const juce::XmlElement& parent, const juce::String& key)
{
    if (auto* child = findChildIgnoringCase (parent, key))
        return readIntAttribute (*child, "value");
    return 0;
}

int outputLevelFromIndex (int levelIndex)
{
    // Index 90 gives 0.0 + 95 = 95 and index 127 gives 107. Index 0 gives -2.61, which rounds to
    // -3 and is raised to 0 by the limit.
    const double level = gOutputLevelDbTable[juce::jlimit (0, 127, levelIndex)] + 95.0;
    return juce::jlimit (0, 127, juce::roundToInt (level));
}

int outputLevelToIndex (int deviceLevel)
{
    const double d = (double) deviceLevel - 95.0;
    if (d < gOutputLevelDbTable[0])
        return 0;
    if (d >= gOutputLevelDbTable[127])
        return 127;

    // Relies on the table rising from entry to entry. Level 96 is 1.0 dB, between 0.76 at index 92
    // and 1.13 at index 93; the distances are 0.24 and 0.13, so the result is 93.
    for (int i = 0; i < 127; ++i)
    {
        const double lo = gOutputLevelDbTable[i], hi = gOutputLevelDbTable[i + 1];
        if (lo <= d && d <= hi)
            return (d - lo <= hi - d) ? i : i + 1;
    }
    return 127;
}

void addValueElement (juce::XmlElement& parent, const juce::String& name, int value)
{
    parent.createNewChildElement (name)->setAttribute ("value", value);
}

void addValueElement (juce::XmlElement& parent, const juce::String& name, const juce::String& value)
{
    parent.createNewChildElement (name)->setAttribute ("value", value);
}

static juce::XmlElement::TextFormat presetTextFormat()
{
    juce::XmlElement::TextFormat format;
    format.customEncoding = "UTF-8";
    format.lineWrapLength = 60;
    format.newLineChars = "\r\n";
    return format;
}

juce::String presetDocumentText (const juce::XmlElement& root)
{
    return root.toString (presetTextFormat());
}

bool writePresetDocument (const juce::XmlElement& root, const juce::File& target)
{
    // The text is complete in memory before the target is touched.
    if (replaceFileContent (target, presetDocumentText (root)))
        return true;

    gDebugLog.logMessage ("Error saving %s", target.getFullPathName().toRawUTF8());
    return false;
}

juce::String nameFromSlotField (const uint8_t* field)
{
    juce::String name;
    // A name that fills the whole field has no zero byte, so the size limit ends the loop. Each
    // byte becomes the character of the same number.
    for (int i = 0; i < MemoryTables::nameSize && field[i] != 0; ++i)
        name += juce::String::charToString ((juce::juce_wchar) field[i]);
    return name;
}

juce::String presetTextFromBytes (const void* data, size_t size)
{
    // Text ends at a zero byte: the XML parser cannot step over one.
    auto* bytes = static_cast<const char*> (data);
    const auto* zero = static_cast<const char*> (std::memchr (bytes, 0, size));
    const auto end = zero != nullptr ? (size_t) (zero - bytes) : size;
    const auto length = (int) juce::jmin (end, (size_t) std::numeric_limits<int>::max());
    // The whole text is judged at once: a single invalid sequence makes every byte count as one
    // character, so 0xE9 becomes U+00E9.
    if (juce::CharPointer_UTF8::isValidString (bytes, length))
        return juce::String::fromUTF8 (bytes, length);

    juce::String text;
    // Characters from 0x80 to 0xFF take two bytes in the string's UTF-8 storage, so twice the
    // length is enough for the text.
    text.preallocateBytes ((size_t) length * 2);
    for (int i = 0; i < length; ++i)
        text += juce::String::charToString ((juce::juce_wchar) (uint8_t) bytes[i]);
    return text;
}

bool loadPresetText (const juce::File& file, juce::String& text)
{
    juce::MemoryBlock bytes;
    if (! loadFileUpTo (file, maxPresetFileBytes, bytes))
    {
        // A missing file is an ordinary false and is not logged; only a file that exists but was
        // refused is. In both cases text keeps its old value.
        if (file.existsAsFile())
            gDebugLog.logMessage ("Preset %s not read: unreadable, or larger than any preset",
                                  file.getFileName().toRawUTF8());
        return false;
    }
    text = presetTextFromBytes (bytes.getData(), bytes.getSize());
    return true;
}
