// Writes the factory presets into a folder (normally src/resources/presets):
//   rx310presetgen <folder>
// Files of the set are replaced; other ".brp" files in the folder are removed.
#include "FactoryPresetSets.h"

#include "base/SafeFile.h"

#include <iostream>
#include <set>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: rx310presetgen <folder>\n";
        return 2;
    }

    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    if (! folder.isDirectory() && ! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    std::set<juce::String> written;
    for (const auto& preset : generateFactoryPresets())
    {
        if (! replaceFileContent (folder.getChildFile (preset.fileName), preset.text))
        {
            std::cerr << "cannot write " << preset.fileName << "\n";
            return 1;
        }
        written.insert (preset.fileName);
    }

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.brp"))
        if (written.count (file.getFileName()) == 0)
            file.deleteFile();

    std::cout << written.size() << " presets in " << folder.getFullPathName() << "\n";
    return 0;
}
