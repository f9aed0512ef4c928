#include "base/FileKinds.h"

namespace filekinds
{
bool hasExtension (const juce::String& fileName, const juce::String& extension)
{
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

juce::Array<juce::File> childFiles (const juce::File& folder, bool (*accept) (const juce::File&))
{
    juce::Array<juce::File> found;
    if (! folder.isDirectory())
        return found;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFiles))
        if (accept == nullptr || accept (entry.getFile()))
            found.add (entry.getFile());
    return found;
}
} // namespace filekinds
