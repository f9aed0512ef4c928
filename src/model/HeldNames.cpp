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
    return result.substring (0, juce::jmax (0, maximumLength)).trimEnd();
}

juce::String uploadName (const juce::String& fileName)
{
    return readableName (fileName, uploadCharacters, MemoryTables::givenNameLength);
}

juce::String playedName (const juce::String& fileName)
{
    const auto name = uploadName (fileName);
    return name.isEmpty() ? juce::String (plainImpulseName) : name;
}

bool namesNothing (const juce::String& name)
{
    return name.trim().isEmpty();
}
} // namespace heldnames
