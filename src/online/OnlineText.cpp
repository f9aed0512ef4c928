/*
 * Turns bytes and text from outside into numbers, dates, XML trees and file names, and writes XML
 * and files back out. Compressed input, from memory or from a file, passes through one
 * size-limited inflate loop, then becomes text, then a tree. Input that can't be read gives a
 * neutral value such as 0, null or the earliest time, not an exception or a message. No function
 * here keeps state between calls.
 */
#include "online/OnlineText.h"

#include "base/UntrustedXml.h"

namespace online
{
int leadingInt (const juce::String& text)
{
    auto p = text.getCharPointer();
    while (! p.isEmpty() && juce::CharacterFunctions::isWhitespace (*p))
        ++p;

    bool negative = false;
    if (*p == '-' || *p == '+')
    {
        negative = (*p == '-');
        ++p;
    }

    juce::int64 value = 0;
    while (*p >= '0' && *p <= '9')
    {
        // Digits stop counting once value reaches 2147483648, so the 64-bit sum can't overflow
        // however long the number is; the rest are only skipped. The limit is one above the int
        // maximum so that "-2147483648" still comes out exactly.
        if (value < (juce::int64) std::numeric_limits<int>::max() + 1)
            value = value * 10 + (*p - '0');
        ++p;
    }
    if (negative)
        value = -value;
    // Clamps instead of wrapping: "99999999999" gives 2147483647.
    return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                               (juce::int64) std::numeric_limits<int>::max(), value);
}

bool flagText (const juce::String& text)
{
    // An empty or blank text yields the terminating 0 here, which matches none of the letters, so
    // the flag is false.
    const auto c = text.trimStart()[0];
    return c == '1' || c == 'T' || c == 't' || c == 'Y' || c == 'y';
}

juce::XmlElement* findChild (const juce::XmlElement& parent, juce::StringRef name)
{
    // Looks at direct children only, not deeper. The result still belongs to parent, so the caller
    // must not delete it or keep it longer than the tree.
    for (auto* child : parent.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (name))
            return child;
    return nullptr;
}

juce::String textFromBytes (const void* data, size_t size)
{
    const auto* bytes = static_cast<const char*> (data);
    if (size == 0)
        return {};
    if (juce::CharPointer_UTF8::isValidString (bytes, (int) size))
        return juce::String::fromUTF8 (bytes, (int) size);
    // Not UTF-8: every byte stands for itself, so the text stays well formed.
    juce::String text;
    // A byte from 80 to FF takes two bytes in UTF-8 (E9 becomes C3 A9), so twice the size is the
    // most this can need.
    text.preallocateBytes (size * 2);
    for (size_t i = 0; i < size; ++i)
        text += juce::String::charToString ((juce::juce_wchar) (unsigned char) bytes[i]);
    return text;
}

std::unique_ptr<juce::XmlElement> parseXmlText (const juce::String& text)
{
    if (text.isEmpty())
        return {};
    // The parser reads past the end of malformed UTF-8.
    return parseUntrustedXml (textFromBytes (text.toRawUTF8(), text.getNumBytesAsUTF8()));
}

namespace
{
std::unique_ptr<juce::XmlElement> parseDecompressed (juce::InputStream& compressed)
{
    // The false leaves the source stream with the caller, whose stream is a local variable and
    // must not be deleted here.
    juce::GZIPDecompressorInputStream unzip (&compressed, false, juce::GZIPDecompressorInputStream::zlibFormat);
    juce::MemoryOutputStream out;
    char buffer[32768];
    for (;;)
    {
        const int got = unzip.read (buffer, (int) sizeof (buffer));
        if (got <= 0)
            break;
        // Tested before the write, so out never grows past the cap, even when a small input
        // inflates to something huge.
        if ((juce::int64) out.getDataSize() + got > kMaxDocumentBytes)
            return {};
        out.write (buffer, (size_t) got);
    }
    return parseXmlText (textFromBytes (out.getData(), out.getDataSize()));
}
} // namespace

std::unique_ptr<juce::XmlElement> parseZlibXml (const void* data, size_t size)
{
    if (data == nullptr || size == 0)
        return {};
    // The false makes the stream read the caller's bytes in place without a copy; parsing ends
    // before this function returns.
    juce::MemoryInputStream in (data, size, false);
    return parseDecompressed (in);
}

std::unique_ptr<juce::XmlElement> parseZlibXmlFile (const juce::File& file, bool* couldOpen)
{
    // Cleared first so that each early return reports a file that could not be opened. Null
    // together with true therefore means that the content was at fault.
    if (couldOpen != nullptr)
        *couldOpen = false;
    if (! file.existsAsFile())
        return {};
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return {};
    if (couldOpen != nullptr)
        *couldOpen = true;
    return parseDecompressed (in);
}

juce::MemoryBlock compressXml (const juce::XmlElement& element)
{
    juce::MemoryBlock result;
    {
        // The inner scope closes both streams before result is returned. The zip stream goes
        // first, then memory, which trims the block to the bytes really written.
        juce::MemoryOutputStream memory (result, false);
        juce::GZIPCompressorOutputStream zip (memory, 6);
        juce::XmlElement::TextFormat format;
        format.lineWrapLength = 60;
        format.customEncoding = "UTF-8";
        element.writeTo (zip, format);
        zip.flush();
    }
    return result;
}

bool CalendarDate::operator<(const CalendarDate& other) const
{
    // The first differing field decides, so 2023-12-31 comes before 2024-01-01.
    if (year != other.year)
        return year < other.year;
    if (month != other.month)
        return month < other.month;
    return day < other.day;
}

CalendarDate parseCalendarDate (const juce::String& text)
{
    juce::StringArray parts;
    // Each part is read up to its first non-digit, so "2024-03-15T10:00" still gives day 15. A
    // leading "-" makes an empty first part and so year 0.
    parts.addTokens (text, "-", "");
    CalendarDate d;
    d.year = parts.size() > 0 ? leadingInt (parts[0]) : 0;
    d.month = parts.size() > 1 ? leadingInt (parts[1]) : 0;
    d.day = parts.size() > 2 ? leadingInt (parts[2]) : 0;
    return d;
}

juce::Time earliestTime()
{
    // Year 1 of the calendar, well before anything the service or a file holds.
    return juce::Time ((juce::int64) -62135596800000LL);
}

juce::Time dateToTime (const juce::String& text)
{
    const auto d = parseCalendarDate (text);
    // Past 9999 the toolkit's milliseconds overflow for the largest years.
    if (d.year < 1 || d.year > 9999)
        return earliestTime();
    // juce::Time counts months from 0, so March is passed as 2. The final true asks for local
    // time.
    return juce::Time (d.year, d.month - 1, d.day, 0, 0, 0, 0, true);
}

bool isSafeFileName (const juce::String& name)
{
    // Refusing a leading dot also covers "." and "..".
    if (name.isEmpty() || name.startsWithChar ('.'))
        return false;
    if (name.containsChar ('/') || name.containsChar ('\\') || name.contains (".."))
        return false;
    // juce::String cannot hold NUL, but a name built from raw bytes might have
    // been cut at one; control characters (C0, DEL and C1) are refused the same way.
    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p < 32 || (*p >= 0x7f && *p <= 0x9f))
            return false;
    return true;
}

int compareFoldedAscii (const juce::String& a, const juce::String& b)
{
    const auto* pa = reinterpret_cast<const unsigned char*> (a.toRawUTF8());
    const auto* pb = reinterpret_cast<const unsigned char*> (b.toRawUTF8());
    for (;; ++pa, ++pb)
    {
        // The bytes are unsigned, so letters outside ASCII sort after all ASCII ones.
        auto ca = *pa, cb = *pb;
        if (ca >= 'A' && ca <= 'Z')
            ca = (unsigned char) (ca + 32);
        if (cb >= 'A' && cb <= 'Z')
            cb = (unsigned char) (cb + 32);
        // Testing for a difference first means neither pointer runs past its end: "Box" against
        // "box2" stops at 0 against '2' and gives -50.
        if (ca != cb || ca == 0)
            return (int) ca - (int) cb;
    }
}

juce::String escapePathSegment (const juce::String& text)
{
    juce::String out;
    const char* hex = "0123456789ABCDEF";
    for (auto* p = text.toRawUTF8(); *p != 0; ++p)
    {
        // Works on UTF-8 bytes, so one character may give several escapes: é becomes %C3%A9. The
        // cast to unsigned keeps the index into hex from being negative.
        const auto c = (unsigned char) *p;
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
            || c == '_' || c == '~')
            out << (char) c;
        else
            out << '%' << hex[c >> 4] << hex[c & 15];
    }
    return out;
}

bool replaceFileContent (const juce::File& target, const void* data, size_t size)
{
    // With nothing to write, a file that is already absent counts as success.
    if (size == 0)
        return ! target.exists() || target.deleteFile();

    if (! target.getParentDirectory().createDirectory())
        return false;
    // Deletes its file when it goes out of scope, so an early return leaves no half-written file
    // behind. It sits beside target, which is why the folder is made first.
    juce::TemporaryFile temp (target);
    {
        // The scope closes the file before it is moved over target; Windows refuses to move a file
        // that is still open.
        juce::FileOutputStream out (temp.getFile());
        if (! out.openedOk() || ! out.write (data, size))
            return false;
        // Buffered bytes may reach the disk only now, so the status is read after the flush to
        // catch a full disk.
        out.flush();
        if (out.getStatus().failed())
            return false;
    }
    return temp.overwriteTargetFileWithTemporary();
}
} // namespace online
