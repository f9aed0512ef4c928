#pragma once

#include "model/CabinetInfo.h"

// Reading a cabinet's description (the root of a ".kscab" document) into a
// record: shared by the cabinet listing, the catalogue and the preview reader.
namespace CabinetDescription
{
// The seven geometry attributes (missing ones read 0). With backFromFront, a
// back-picture point of 0 takes the front picture's value.
CabinetGeometry readGeometry (const juce::XmlElement& root, bool backFromFront);

// "Date", the geometry with the back-picture fall-backs, and "CabDsc" when present.
void readBasics (const juce::XmlElement& root, CabinetInfo& info);

// Root attribute "Version" (0 when missing).
int version (const juce::XmlElement& root);

// The fields of a version 2 description: the "C" picture (when its file is
// in folder), "InfDate", "Studio", "mics", "catgs", "Size", "Instrument", "Open".
void readDetails (const juce::XmlElement& root, const juce::File& folder, const juce::String& name, CabinetInfo& info);

// Sets picture from folder/name+suffix when that file exists (a file that
// does not decode gives a null image).
void loadPictureIfPresent (const juce::File& folder, const juce::String& name, const char* suffix,
                           juce::Image& picture);

// The attribute "name" of every child of parent's child listName, in order.
void appendNames (const juce::XmlElement& root, const char* listName, juce::StringArray& names);
} // namespace CabinetDescription
