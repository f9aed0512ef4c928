// Cabinet packages and ".qrl" data packages from outside: in memory, and as a
// file in the cabinets folder.
#include "online/CabinetCipher.h"
#include "online/CabinetPackage.h"
#include "online/CxrListThread.h"

#include <juce_graphics/juce_graphics.h>

#include "FuzzSupport.h"

namespace
{
juce::File& scratchFolder()
{
    static juce::File folder = []
    {
        auto f = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getNonexistentChildFile ("rx310-fuzz", "", false);
        f.createDirectory();
        return f;
    }();
    return folder;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    silenceLog();

    const juce::MemoryBlock block (data, size);
    CabinetInfo info;
    parseCabinetPackage (block, "fuzz", info);
    if (auto opened = CabinetCipher::openPackage (data, size))
        CabinetCipher::isValidHeader (opened->block.header);

    // The same bytes as a package lying in the cabinets folder, unpacked and listed.
    auto folder = scratchFolder();
    auto package = folder.getChildFile ("F.kscab");
    package.replaceWithData (data, size);
    extractCabinetPackage (package, false);
    CxrListThread lister;
    lister.parseCabinetInfo (folder.getChildFile ("F.qrl"));
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false))
        file.deleteFile();
    return 0;
}
