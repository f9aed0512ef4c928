/*
 * Turns a name into a single path component in two stages: unsafe characters are replaced first,
 * then empty results fall back to the substitute name and at last to "_". The child file is built
 * from that result and its parent checked.
 */
#include "base/FileNameSanitiser.h"

namespace
{
juce::String replaceUnsafe (const juce::String& name)
{
    juce::String result;
    result.preallocateBytes (name.getNumBytesAsUTF8());
    for (auto p = name.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        const bool unsafe = c == '/' || c == '\\' || c < 0x20 || c == 0x7f;
        result += unsafe ? juce::juce_wchar ('_') : c;
    }
    // A String stops at NUL, so NUL never reaches the loop above.
    result = result.trimEnd();
    // Runs after the replacement, so "../x" has become ".._x" and ends as "_._x".
    if (result.startsWithChar ('.'))
        result = "_" + result.substring (1);
    return result;
}
} // namespace

juce::String sanitiseFileName (const juce::String& name, const juce::String& emptyName)
{
    auto result = replaceUnsafe (name);
    if (result.isEmpty())
        result = replaceUnsafe (emptyName);
    return result.isEmpty() ? juce::String ("_") : result;
}

juce::File safeChildFile (const juce::File& folder, const juce::String& name, const juce::String& extension,
                          const juce::String& emptyName)
{
    if (folder == juce::File())
        return {};
    const auto file = folder.getChildFile (sanitiseFileName (name, emptyName) + extension);
    // The extension is appended unsanitised, so a separator in it could still change the parent.
    if (file.getParentDirectory() != folder)
        return {};
    return file;
}
