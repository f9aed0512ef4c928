/*
 * Sorts files into kinds by the last extension of their name, ignoring case, and finds files the
 * same way. The kind tests hand their extension lists down through the overloads to one string
 * comparison, so they agree on what counts as a match. Lookup by stem tries exact names on disk,
 * while folder listing reads the directory and filters it with a kind test. No state is kept, so
 * each call sees the disk as it is then.
 */
#include "base/FileKinds.h"

namespace filekinds
{
bool hasExtension (const juce::String& fileName, const juce::String& extension)
{
    // The last dot decides: "Room.old.WAV" yields ".WAV". Without a dot the index is -1, and the
    // check also keeps that out of substring.
    const int dot = fileName.lastIndexOfChar ('.');
    return dot >= 0 && fileName.substring (dot).equalsIgnoreCase (extension);
}

bool hasExtension (const juce::String& fileName, std::initializer_list<const char*> extensions)
{
    for (const auto* extension : extensions)
        if (hasExtension (fileName, juce::String (extension)))
            return true;
    return false;
}

bool hasExtension (const juce::File& file, std::initializer_list<const char*> extensions)
{
    return hasExtension (file.getFileName(), extensions);
}

bool isUserImpulseFile (const juce::File& file)
{
    return hasExtension (file, { ".bru", ".wav", ".aif", ".aiff" });
}

bool isBruFile (const juce::File& file)
{
    return hasExtension (file, { ".bru" });
}

bool isWavFile (const juce::File& file)
{
    return hasExtension (file, { ".wav" });
}

bool isAiffFile (const juce::File& file)
{
    return hasExtension (file, { ".aif", ".aiff" });
}

bool isPresetFile (const juce::File& file)
{
    return hasExtension (file, { ".brp", ".ppx", ".preset" });
}

bool isBrpFile (const juce::File& file)
{
    return hasExtension (file, { ".brp" });
}

bool isQrlFile (const juce::File& file)
{
    return hasExtension (file, { ".qrl" });
}

juce::File childWithExtension (const juce::File& folder, const juce::String& stem, const juce::String& extension)
{
    const auto given = folder.getChildFile (stem + extension);
    if (given.existsAsFile())
        return given;
    // Each other spelling of the extension's letters is looked for by name:
    // a few lookups, where reading the folder would cost one pass per name.
    juce::Array<int> letters;
    for (int i = 0; i < extension.length(); ++i)
        if (juce::CharacterFunctions::isLetter (extension[i]))
            letters.add (i);
    // Each letter doubles the number of spellings, so eight letters cap the search at 256. Without
    // letters there is no other spelling to try.
    if (letters.isEmpty() || letters.size() > 8)
        return given;
    // Each bit of the mask sets the case of one letter, 1 for upper. For ".qrl", mask 0 gives
    // ".qrl", mask 1 ".Qrl" and mask 5 ".QrL"; if several exist, the lowest mask wins.
    for (int mask = 0; mask < (1 << letters.size()); ++mask)
    {
        auto spelling = extension;
        for (int bit = 0; bit < letters.size(); ++bit)
        {
            const auto at = letters[bit];
            const auto letter = juce::String::charToString (extension[at]);
            spelling =
                spelling.replaceSection (at, 1, (mask & (1 << bit)) != 0 ? letter.toUpperCase() : letter.toLowerCase());
        }
        // This spelling was already looked up before the loop.
        if (spelling == extension)
            continue;
        if (const auto other = folder.getChildFile (stem + spelling);
            other.existsAsFile() && hasExtension (other.getFileName(), extension))
            return other;
    }
    return given;
}

juce::File qrlFileIn (const juce::File& folder, const juce::String& cabinetName)
{
    return childWithExtension (folder, cabinetName, ".qrl");
}

juce::Array<juce::File> childFiles (const juce::File& folder, bool (*accept) (const juce::File&))
{
    juce::Array<juce::File> found;
    if (! folder.isDirectory())
        return found;
    // The false keeps the search out of subfolders; a null accept takes every file.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
        if (accept == nullptr || accept (entry.getFile()))
            found.add (entry.getFile());
    return found;
}
} // namespace filekinds
