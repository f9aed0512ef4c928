#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <map>

namespace rx310test
{
// A small PNG of one colour.
juce::MemoryBlock makePng (juce::Colour colour, int width = 4, int height = 3);

// A ".qrl" data package made with the program's cipher.
juce::MemoryBlock makeQrl (const juce::String& name, int sizeCode, bool openBack, int instrument,
                           size_t payloadSize = 64);

// A cabinet package, description file or information package: zlib XML.
struct PackageRecipe
{
    std::map<juce::String, juce::String> attributes; // root attributes, e.g. Version, Date, Size
    juce::MemoryBlock qrl;                           // "Qrd" Data when not empty
    bool withQrd = false;
    juce::String qrdExt;                              // "ext" attribute when not empty
    std::map<juce::String, juce::MemoryBlock> images; // "Image", "Image_t", "Image_b", "Image_c"
    juce::String description;                         // "CabDsc" when not empty
    juce::StringArray mics, categories;
};

juce::MemoryBlock makePackage (const PackageRecipe& contents);
juce::XmlElement makePackageXml (const PackageRecipe& contents);
} // namespace rx310test
