#pragma once

#include "model/CabinetGeometry.h"

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstdint>
#include <memory>

using CabinetHeaderBlock = std::array<uint8_t, kCabinetHeaderSize>;

// One cabinet's description, wherever it comes from (the computer, the online
// catalogue or a preview package). A plain value: copies share the header
// block, the pictures' pixels and the string texts.
struct CabinetInfo
{
    juce::String name;
    int sizeCode = 0;
    bool openBack = false;
    int instrument = -1;
    bool online = false;
    juce::File packageFile;
    juce::MemoryBlock packageData;
    std::shared_ptr<const CabinetHeaderBlock> header;
    CabinetHeaderBlock decipherData {};
    juce::Image frontImage;
    juce::Image topImage;
    juce::Image backImage;
    juce::String description;
    juce::Time date;
    CabinetGeometry geometry;
    juce::StringArray micNames;
    juce::StringArray categoryNames;
    juce::String studio;
    juce::Time infDate;
    juce::Image catalogueImage;
    int productId = 0;
    juce::String cabSize;
    bool onSale = true;
};

// Empties the record; it then refers to a fresh all-zero header block (copies
// keep the block they had).
void resetCabinetInfo (CabinetInfo& info);
