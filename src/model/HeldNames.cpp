/*
 * Fits names to the characters the device can hold and decides when two names count as the same
 * entry. Names that point at stored entries are rewritten character for character, so their length
 * and positions survive; names taken from files are instead condensed, then given a plain name if
 * nothing is left. Comparison works on a reduced form built on the fly and leaves the names
 * themselves unchanged.
 */
#include "model/HeldNames.h"

#include <cstring>

namespace heldnames
{
namespace
{
template <typename Keep> juce::String replaceOthers (const juce::String& name, Keep keep)
{
    juce::String result;
    result.preallocateBytes ((size_t) name.length() + 1);
    for (auto p = name.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        result += keep (c) ? juce::String::charToString (c) : juce::String (" ");
    }
    return result;
}
} // namespace

juce::String keepHeld (const juce::String& name, const char* characters)
{
    // The range test must come first: strchr also matches the terminating zero, and it narrows its
    // argument to char, so 0x141 could pass as 0x41, "A".
    return replaceOthers (name, [characters] (juce::juce_wchar c)
                          { return c > 0 && c < 128 && std::strchr (characters, (int) c) != nullptr; });
}

juce::String entryName (const juce::String& name)
{
    return replaceOthers (name, [] (juce::juce_wchar c) { return c <= 255; });
}

void putEntryName (const juce::String& name, std::uint8_t* field, int size)
{
    const auto held = entryName (name);
    // A name longer than the field is cut at `size` with no zero after it; a shorter one is
    // zero-filled, so no old bytes remain.
    for (int i = 0; i < size; ++i)
        field[i] = i < held.length() ? (std::uint8_t) held[i] : 0;
}

juce::String readableName (const juce::String& fileName, const char* characters, int maximumLength)
{
    juce::String result;
    // The blanks since the last readable character, and whether a character
    // the device cannot hold was among them.
    juce::String gap;
    bool gapDropped = false;
    for (auto p = fileName.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        const bool held = c > 0 && c < 128 && std::strchr (characters, (int) c) != nullptr;
        if (held && c != ' ')
        {
            // "A  b" keeps both blanks, while "A é b" gets one in place of the two around the
            // dropped character. Before the first readable character nothing is written.
            if (result.isNotEmpty())
                result += gapDropped ? juce::String (" ") : gap;
            result += juce::String::charToString (c);
            gap.clear();
            gapDropped = false;
        }
        else if (held)
            gap += " ";
        else
            gapDropped = true;
    }
    // Trimming follows the cut because the cut itself can land just after a blank.
    return result.substring (0, juce::jmax (0, maximumLength)).trimEnd();
}

juce::String uploadName (const juce::String& fileName)
{
    return readableName (fileName, uploadCharacters, MemoryTables::givenNameLength);
}

juce::String orPlainName (const juce::String& readable, const char* plainName)
{
    return readable.isEmpty() ? juce::String (plainName) : readable;
}

juce::String playedName (const juce::String& fileName)
{
    return orPlainName (uploadName (fileName), plainImpulseName);
}

bool namesNothing (const juce::String& name)
{
    return name.trim().isEmpty();
}

namespace
{
// The name's words, one blank between each two.
juce::String comparedForm (const juce::String& name)
{
    juce::String result;
    result.preallocateBytes ((size_t) name.length() + 1);
    bool gap = false;
    for (auto p = name.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c == ' ')
        {
            // Leading blanks set no gap and a trailing gap is never written, so " Room  2" becomes
            // "Room 2".
            gap = result.isNotEmpty();
            continue;
        }
        if (gap)
            result += " ";
        gap = false;
        result += juce::String::charToString (c);
    }
    return result;
}
} // namespace

bool sameName (const juce::String& a, const juce::String& b)
{
    // Letter case still counts, and names that are empty or all blanks equal each other.
    return a == b || comparedForm (a) == comparedForm (b);
}

bool isNameIn (const juce::String& name, const juce::StringArray& names)
{
    const auto wanted = comparedForm (name);
    for (const auto& n : names)
        if (n == name || comparedForm (n) == wanted)
            return true;
    return false;
}
} // namespace heldnames
