#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Small readers shared by the online services: the service's and the cabinet
// files' numbers, flags, dates and compressed XML.
namespace online
{
// Largest body or decompressed document we accept from outside.
constexpr juce::int64 kMaxDocumentBytes = 64 * 1024 * 1024;

// Leading blanks, an optional sign, then digits up to the first other
// character; 0 without digits.
int leadingInt (const juce::String& text);

// True when the first non-blank character is 1, T, t, Y or y.
bool flagText (const juce::String& text);

// First child whose tag equals name, ignoring ASCII case.
juce::XmlElement* findChild (const juce::XmlElement& parent, juce::StringRef name);

// Bytes from outside as text: UTF-8 when valid, otherwise one character per byte.
juce::String textFromBytes (const void* data, size_t size);

// Parses text as XML; null without a document element.
std::unique_ptr<juce::XmlElement> parseXmlText (const juce::String& text);

// Decompresses a zlib stream (at most kMaxDocumentBytes; a larger result is
// refused) and parses it. A corrupt stream gives what came before the fault.
std::unique_ptr<juce::XmlElement> parseZlibXml (const void* data, size_t size);

// The same for a file. couldOpen tells a missing or unreadable file apart.
std::unique_ptr<juce::XmlElement> parseZlibXmlFile (const juce::File& file, bool* couldOpen = nullptr);

// The element as UTF-8 XML text with a declaration, compressed as a zlib stream.
juce::MemoryBlock compressXml (const juce::XmlElement& element);

struct CalendarDate
{
    int year = 0, month = 0, day = 0;
    bool operator<(const CalendarDate& other) const;
};

// year-month-day; missing parts are 0, further parts ignored.
CalendarDate parseCalendarDate (const juce::String& text);

// Local midnight of that day; a year outside 1..9999 (none, or a damaged
// field) gives a time before every real date.
juce::Time dateToTime (const juce::String& text);
juce::Time earliestTime();

// A name from outside that may become a file name: not empty, no "/", "\",
// "..", control character (C0, DEL, C1), and not starting with ".".
bool isSafeFileName (const juce::String& name);

// Compares names byte by byte on their UTF-8, ASCII capitals folded to lower
// case; a name that is a prefix of another comes first.
int compareFoldedAscii (const juce::String& a, const juce::String& b);

// Percent-encodes everything but unreserved characters (blanks become %20).
juce::String escapePathSegment (const juce::String& text);

// Replaces the file's content through a temporary file in the same folder.
// Zero bytes delete the file. The old file stays when anything fails.
bool replaceFileContent (const juce::File& target, const void* data, size_t size);
} // namespace online
