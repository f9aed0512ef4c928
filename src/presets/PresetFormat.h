#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>

// What both ".brp" XML dialects share: the level and microphone tables, the
// lenient integer reading of "value" attributes, and the document writer.

// Output level in dB of level index 0..127 (index 90 is 0 dB).
extern const double gOutputLevelDbTable[128];

// Microphone parameter for "BRP_MIC" codes 0..7 of older files, and the reverse.
extern const uint8_t gMicrophoneFromFileCodes[8];
extern const uint8_t gMicrophoneFileCodes[8];

// Product code written into a preset header for a device type; 255 when the
// type has none.
int presetProductCode (int deviceType);

// Parses a preset document. Preset files carry no document type and no
// control characters: a text with either is refused (entities that expand
// without bound; characters the XML parser can loop on).
std::unique_ptr<juce::XmlElement> parsePresetDocument (const juce::String& text);

// Integer at the start of a text: blanks skipped, an optional sign, the digits
// up to the first other character; 0 without digits. Saturates instead of
// overflowing.
int parseLeadingInt (const juce::String& text);

// First child whose tag equals key ignoring case.
const juce::XmlElement* findChildIgnoringCase (const juce::XmlElement& parent, juce::StringRef key);

// Integer of the attribute named exactly name; 0 when it is missing.
int readIntAttribute (const juce::XmlElement& element, juce::StringRef name);

// The integer "value" of the first child named key (ignoring case); 0 when
// there is no such child or it has no "value".
int readValueAttribute (const juce::XmlElement& parent, const juce::String& key);

// Level index 0..127 to a device output level: the table's dB + 95, nearest
// integer (ties to even), limited to 0..127. Indexes outside the table are
// taken at the nearer end.
int outputLevelFromIndex (int levelIndex);

// Device output level (dB + 95) to the nearest level index; a tie gives the
// lower index.
int outputLevelToIndex (int deviceLevel);

// Appends <name value="..."/>.
void addValueElement (juce::XmlElement& parent, const juce::String& name, int value);
void addValueElement (juce::XmlElement& parent, const juce::String& name, const juce::String& value);

// The text of a preset document: XML declaration, an empty line, two-space
// indentation, CR LF line ends, "value" attributes.
juce::String presetDocumentText (const juce::XmlElement& root);

// Writes the document through a temporary file that then replaces target; the
// old file stays when anything fails. Logs and returns false on failure.
bool writePresetDocument (const juce::XmlElement& root, const juce::File& target);

// The text of preset file bytes up to the first zero byte: UTF-8, or 8-bit
// characters when they are not valid UTF-8.
juce::String presetTextFromBytes (const void* data, size_t size);
// The largest file taken for a preset: documents are a few kilobytes, and a
// file far larger is none, which would only hold its reader and its memory.
constexpr juce::int64 maxPresetFileBytes = 1 << 20;
// The same from a file; false when it cannot be read or is larger than that
// (nothing past the limit is read).
bool loadPresetText (const juce::File& file, juce::String& text);

// A 58-byte name field read as 8-bit text up to its first zero byte.
juce::String nameFromSlotField (const uint8_t* field);
