/*
 * Plain values for the online catalogue: numbered actions, categories that refer to cabinets by
 * id, and product rows that carry their own picture.
 */
#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

enum InternetInfosAction
{
    InternetInfosReadCategories = 1,
    InternetInfosReadProducts = 2,
    InternetInfosUpdateCabinetInfo = 3
};

// One category of the online catalogue.
struct CatalogueCategory
{
    int catID = 0;
    juce::String catName;
    juce::String catDescription;
    // Kept separately from cabIDs; nothing here ties it to that array's size.
    int cabCount = 0;
    juce::Array<int> cabIDs;
};

// One row of the online catalogue.
struct CatalogueProduct
{
    int id = 0;
    juce::String name;
    juce::String description;
    juce::String cabSize;
    int instrument = 0;
    int rating = 0;
    juce::Image picture;
    bool rated = false;
    juce::String studio;
};
