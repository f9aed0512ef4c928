/*
 * Builds in memory the cabinet data that tests feed to the program: a one-colour PNG, a data
 * package made through CabinetCipher, and the XML that describes a cabinet. makePackage only
 * compresses the tree from makePackageXml, so a test can inspect or alter the tree first, or take
 * the finished bytes. Nothing here touches the disk.
 */
#include "support/CabinetFixtures.h"

#include "online/CabinetCipher.h"
#include "online/OnlineText.h"

namespace rx310test
{
juce::MemoryBlock makePng (juce::Colour colour, int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), colour);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat png;
    png.writeImageToStream (image, out);
    return out.getMemoryBlock();
}

juce::MemoryBlock makeQrl (const juce::String& name, int sizeCode, bool openBack, int instrument, size_t payloadSize)
{
    CabinetCipher::Block block;
    block.header = CabinetCipher::makeHeader (name, sizeCode, openBack, instrument);
    // A fixed byte pattern instead of random material: index 2 gives 15, and an index of 37 would
    // give 260, which is stored as 4.
    for (size_t i = 0; i < block.material.size(); ++i)
        block.material[i] = (uint8_t) (i * 7 + 1);
    juce::MemoryBlock payload (payloadSize);
    for (size_t i = 0; i < payloadSize; ++i)
        payload[i] = (char) (i & 0xff);
    return CabinetCipher::makePackage (block, payload.getData(), payload.getSize());
}

juce::XmlElement makePackageXml (const PackageRecipe& contents)
{
    juce::XmlElement root ("Cabinet");
    for (const auto& [key, value] : contents.attributes)
        root.setAttribute (key, value);
    // A filled qrl produces the element even when withQrd is false; withQrd alone gives a Qrd
    // whose Data is empty.
    if (contents.withQrd || ! contents.qrl.isEmpty())
    {
        auto* qrd = root.createNewChildElement ("Qrd");
        if (contents.qrdExt.isNotEmpty())
            qrd->setAttribute ("ext", contents.qrdExt);
        // Group size 0 leaves no spaces between the byte pairs, so bytes 1 and 255 become "01ff".
        qrd->setAttribute ("Data", juce::String::toHexString (contents.qrl.getData(), (int) contents.qrl.getSize(), 0));
    }
    for (const auto& [tag, data] : contents.images)
        root.createNewChildElement (tag)->setAttribute (
            "Data", juce::String::toHexString (data.getData(), (int) data.getSize(), 0));
    if (contents.description.isNotEmpty())
        root.createNewChildElement ("CabDsc")->addTextElement (contents.description);
    // Unlike CabDsc, mics and catgs are written even when their lists are empty.
    auto* mics = root.createNewChildElement ("mics");
    for (const auto& m : contents.mics)
        mics->createNewChildElement ("mic")->setAttribute ("name", m);
    auto* catgs = root.createNewChildElement ("catgs");
    for (const auto& c : contents.categories)
        catgs->createNewChildElement ("catg")->setAttribute ("name", c);
    return root;
}

juce::MemoryBlock makePackage (const PackageRecipe& contents)
{
    return online::compressXml (makePackageXml (contents));
}
} // namespace rx310test
