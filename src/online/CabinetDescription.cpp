#include "online/CabinetDescription.h"

#include "controller/UntrustedImage.h"

#include "online/OnlineText.h"

namespace CabinetDescription
{
namespace
{
int intAttribute (const juce::XmlElement& root, const char* name)
{
    return online::leadingInt (root.getStringAttribute (name));
}
} // namespace

void readBasics (const juce::XmlElement& root, CabinetInfo& info)
{
    info.date = online::dateToTime (root.getStringAttribute ("Date"));
    info.hauteur = intAttribute (root, "Hauteur");
    info.hauteurCm = intAttribute (root, "HauteurCm");
    info.offsetY = intAttribute (root, "OffsetY");
    info.crdMicY = intAttribute (root, "CrdMicY");
    info.crdMicX = intAttribute (root, "CrdMicX");
    info.crdMicYB = intAttribute (root, "CrdMicY_b");
    info.crdMicXB = intAttribute (root, "CrdMicX_b");
    if (info.crdMicYB == 0)
        info.crdMicYB = info.crdMicY;
    if (info.crdMicXB == 0)
        info.crdMicXB = info.crdMicX;
    if (auto* text = online::findChild (root, "CabDsc"))
        info.description = text->getAllSubText();
}

int version (const juce::XmlElement& root)
{
    return intAttribute (root, "Version");
}

void appendNames (const juce::XmlElement& root, const char* listName, juce::StringArray& names)
{
    if (auto* list = online::findChild (root, listName))
        for (auto* item : list->getChildIterator())
            names.add (item->getStringAttribute ("name"));
}

void loadPictureIfPresent (const juce::File& folder, const juce::String& name, const char* suffix, juce::Image& picture)
{
    const auto file = folder.getChildFile (name + suffix);
    if (! file.existsAsFile())
        return;
    juce::FileInputStream in (file);
    picture = in.openedOk() ? decodeUntrustedPng (in) : juce::Image();
}

void readDetails (const juce::XmlElement& root, const juce::File& folder, const juce::String& name, CabinetInfo& info)
{
    loadPictureIfPresent (folder, name, "C", info.catalogueImage);
    info.infDate = online::dateToTime (root.getStringAttribute ("InfDate", "0000-00-00"));
    info.studio = root.getStringAttribute ("Studio");
    appendNames (root, "mics", info.micNames);
    appendNames (root, "catgs", info.categoryNames);
    info.sizeCode = intAttribute (root, "Size");
    info.instrument = intAttribute (root, "Instrument");
    info.openBack = intAttribute (root, "Open") != 0;
}
} // namespace CabinetDescription
