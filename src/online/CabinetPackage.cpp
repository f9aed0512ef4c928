/*
 * Takes cabinet packages apart, either on disk or in memory. extractCabinetPackage moves the hex
 * data of the XML into files beside the package and then writes the reduced XML back, dropping an
 * element only once its data is on disk, so a failed step can be tried again on a later call.
 * parseCabinetPackage writes no files: it decodes the data straight into a record and hands that
 * over at the end. Both start from zlib-compressed XML and log failures by number.
 */
#include "online/CabinetPackage.h"

#include "base/DebugLog.h"
#include "base/FileKinds.h"
#include "base/UntrustedImage.h"
#include "online/CabinetCipher.h"
#include "online/CabinetDescription.h"
#include "online/OnlineText.h"

namespace
{
juce::MemoryBlock hexData (const juce::XmlElement& element)
{
    juce::MemoryBlock data;
    data.loadFromHexString (element.getStringAttribute ("Data"));
    return data;
}

juce::Image decodePng (const juce::MemoryBlock& data)
{
    if (data.isEmpty())
        return {};
    return decodeUntrustedPng (data.getData(), data.getSize());
}

struct PictureElement
{
    const char* tag;
    const char* suffix;
    const char* notWritableFormat;
};
} // namespace

void setPackageAside (const juce::File& package)
{
    // N.kscab becomes N.kscab.bad, taking the place of an earlier file set aside under that name.
    const auto aside = package.getSiblingFile (package.getFileName() + ".bad");
    if (aside.exists())
        aside.deleteFile();
    if (! package.moveFileTo (aside))
        gDebugLog.logMessage ("Could not set aside %s", package.getFileName().toRawUTF8());
}

bool extractCabinetPackage (const juce::File& package, bool infoPackage)
{
    const auto fileName = package.getFileName();
    // Points into fileName, which therefore has to stay a named local.
    const auto* fileNameText = fileName.toRawUTF8();
    if (! package.existsAsFile())
    {
        gDebugLog.logMessage ("Err 230 %s", fileNameText);
        return false;
    }

    // Tells a file that cannot be opened, which stays where it is, from one whose content does not
    // parse, which is set aside.
    bool couldOpen = false;
    auto root = online::parseZlibXmlFile (package, &couldOpen);
    if (! couldOpen)
    {
        gDebugLog.logMessage ("Err 231 %s", fileNameText);
        return false;
    }
    if (root == nullptr)
    {
        gDebugLog.logMessage ("Err 233 %s", fileNameText);
        setPackageAside (package);
        return false;
    }

    const auto folder = package.getParentDirectory();
    const auto name = package.getFileNameWithoutExtension();
    bool rewrite = false;

    if (! infoPackage)
    {
        if (auto* qrd = online::findChild (*root, "Qrd"))
        {
            const auto qrl = filekinds::qrlFileIn (folder, name);
            // With ext set, the data is expected in N.qrl already, so the element goes without
            // being decoded; if that file is absent, the package is set aside.
            if (qrd->getBoolAttribute ("ext", false))
            {
                if (! qrl.existsAsFile())
                {
                    setPackageAside (package);
                    gDebugLog.logMessage ("Err 234 %s", fileNameText);
                    return false;
                }
                root->removeChildElement (qrd, true);
                rewrite = true;
            }
            else
            {
                const auto data = hexData (*qrd);
                // Failure to write here does not end the call: Qrd stays in the XML and the
                // pictures are still unpacked.
                if (! qrl.hasWriteAccess())
                    gDebugLog.logMessage ("Err 235 %s", fileNameText);
                else if (online::replaceFileContent (qrl, data.getData(), data.getSize()))
                {
                    root->removeChildElement (qrd, true);
                    rewrite = true;
                }
            }
        }
    }

    static const PictureElement pictures[] = { { "Image", "F", "Err 236  %s" },
                                               { "Image_t", "T", "Err 237 %s" },
                                               { "Image_b", "B", "Err 238 %s" },
                                               { "Image_c", "C", "Err 239 %s" } };
    for (const auto& picture : pictures)
    {
        auto* element = online::findChild (*root, picture.tag);
        if (element == nullptr)
            continue;
        const auto target = folder.getChildFile (name + picture.suffix);
        if (! target.hasWriteAccess())
        {
            gDebugLog.logMessage (picture.notWritableFormat, fileNameText);
            continue;
        }
        const auto data = hexData (*element);
        rewrite = true;
        // The element goes only when its file holds the data; otherwise it stays in the rewritten
        // XML.
        if (online::replaceFileContent (target, data.getData(), data.getSize()))
            root->removeChildElement (element, true);
    }

    // Nothing was taken out of the XML, as for a package already reduced, so the file is not
    // written and its time does not change.
    if (! rewrite)
        return true;

    // A package is reduced in place; an information package turns into N.kscab and is deleted once
    // that is written.
    const auto target = infoPackage ? folder.getChildFile (name + ".kscab") : package;
    if (! package.hasWriteAccess() || ! target.hasWriteAccess())
    {
        gDebugLog.logMessage ("Err 240  %s", fileNameText);
        return false;
    }
    const auto compressed = online::compressXml (*root);
    if (! online::replaceFileContent (target, compressed.getData(), compressed.getSize()))
    {
        gDebugLog.logMessage ("Err 240  %s", fileNameText);
        return false;
    }
    if (target != package)
        package.deleteFile();
    return true;
}

int parseCabinetPackage (const juce::MemoryBlock& package, const juce::String& name, CabinetInfo& info)
{
    // An empty name is answered by clearing info, unlike the failures below.
    if (name.isEmpty())
    {
        resetCabinetInfo (info);
        return 0;
    }

    auto root = online::parseZlibXml (package.getData(), package.getSize());
    if (root == nullptr)
    {
        gDebugLog.logMessage ("Err 221");
        return 0;
    }

    // Built apart and copied to info at the end, which is why a bad data package leaves info as it
    // was.
    CabinetInfo record;
    // A package without Qrd is still accepted; name, header and data then keep their defaults.
    if (auto* qrd = online::findChild (*root, "Qrd"))
    {
        auto data = hexData (*qrd);
        const auto opened = CabinetCipher::openPackage (data.getData(), data.getSize());
        if (! opened || ! CabinetCipher::isValidHeader (opened->block.header))
        {
            gDebugLog.logMessage ("Err 222");
            return 0;
        }
        const auto& header = opened->block.header;
        // Moving data does not disturb header, which refers to the block held by value inside
        // opened.
        record.packageData = std::move (data);
        record.name = CabinetCipher::headerName (header);
        CabinetCipher::readHeaderLayout (header, record);
        record.header = std::make_shared<const CabinetHeaderBlock> (header);
        record.decipherData = opened->block.material;
    }

    // Pairs each tag with a pointer to the CabinetInfo member it fills. A missing picture is
    // logged and the parse goes on.
    struct
    {
        const char* tag;
        juce::Image CabinetInfo::*field;
        const char* missing;
    } const pictures[] = { { "Image", &CabinetInfo::frontImage, "Err 223" },
                           { "Image_t", &CabinetInfo::topImage, "Err 224" },
                           { "Image_b", &CabinetInfo::backImage, "Err 225" } };
    for (const auto& picture : pictures)
    {
        if (auto* element = online::findChild (*root, picture.tag))
            record.*picture.field = decodePng (hexData (*element));
        else
            gDebugLog.logMessage ("%s", picture.missing);
    }

    CabinetDescription::readBasics (*root, record);
    record.online = true;
    info = record;
    return 1;
}
