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

juce::String uploadName (const juce::String& fileName)
{
    return replaceOthers (fileName, [] (juce::juce_wchar c) { return c >= 0x20 && c < 0x7F; });
}

bool namesNothing (const juce::String& name)
{
    return name.trim().isEmpty();
}
} // namespace heldnames
