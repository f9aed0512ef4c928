#include "model/HeldNames.h"

#include <cstring>

namespace heldnames
{
juce::String keepHeld (const juce::String& name, const char* characters)
{
    juce::String result;
    result.preallocateBytes ((size_t) name.length() + 1);
    for (auto p = name.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        const bool held = c > 0 && c < 128 && std::strchr (characters, (int) c) != nullptr;
        result += held ? juce::String::charToString (c) : juce::String (" ");
    }
    return result;
}
} // namespace heldnames
