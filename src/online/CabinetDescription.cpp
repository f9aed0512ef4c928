/*
 * Copies a cabinet's XML description into a CabinetInfo. readBasics takes the date, geometry and
 * text; readDetails adds the fields of a version 2 description, and the cabinet listing calls it
 * only after checking version. Numbers go through online::leadingInt, and pictures are decoded
 * from files in the folder the caller names.
 */
#include "online/CabinetDescription.h"

#include "base/UntrustedImage.h"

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

CabinetGeometry readGeometry (const juce::XmlElement& root, bool backFromFront)
{
    CabinetGeometry g;
    g.hauteur = intAttribute (root, "Hauteur");
    g.hauteurCm = intAttribute (root, "HauteurCm");
    g.offsetY = intAttribute (root, "OffsetY");
    g.crdMicX = intAttribute (root, "CrdMicX");
    g.crdMicY = intAttribute (root, "CrdMicY");
    g.crdMicXB = intAttribute (root, "CrdMicX_b");
    g.crdMicYB = intAttribute (root, "CrdMicY_b");
    if (backFromFront)
    {
        // Each coordinate falls back on its own: front (25, 60) with back (0, 40) gives back (25,
        // 40).
        if (g.crdMicYB == 0)
            g.crdMicYB = g.crdMicY;
        if (g.crdMicXB == 0)
            g.crdMicXB = g.crdMicX;
    }
    return g;
}

void readBasics (const juce::XmlElement& root, CabinetInfo& info)
{
    info.date = online::dateToTime (root.getStringAttribute ("Date"));
    info.geometry = readGeometry (root, true);
    // Without a CabDsc element the record keeps the description it had.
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
    // No file leaves picture as it was; a file that cannot be opened gives a null image instead.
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
    // appendNames adds to the lists, so a second call on the same record would repeat the names.
    appendNames (root, "mics", info.micNames);
    appendNames (root, "catgs", info.categoryNames);
    // These replace any layout, instrument and open-back values read earlier from the package
    // header.
    info.sizeCode = intAttribute (root, "Size");
    info.instrument = intAttribute (root, "Instrument");
    info.openBack = intAttribute (root, "Open") != 0;
}
} // namespace CabinetDescription
