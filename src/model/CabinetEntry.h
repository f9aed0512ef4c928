#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

// Which instrument a cabinet is for; user impulses are their own category.
// The values index the shared category names and the filters.
enum CabinetCategory
{
    CabinetGuitar = 0,
    CabinetBass = 1,
    CabinetUser = 2
};

// Where a cabinet is available nearest to the user. The values index the
// shared source names and the location filters.
enum CabinetLocation
{
    LocationDevice = 0,
    LocationComputer = 1,
    LocationOnline = 2
};

// One row of every browsable cabinet list (device, computer, catalogue, user
// impulses and files). A plain value: copies share strings, file, picture and
// lists by reference and are independent afterwards.
struct CabinetEntry
{
    juce::String name;
    bool isMakerCabinet = false;
    int layoutIndex = -1;
    juce::String layoutName;
    int category = -1;
    int userBank = -1;
    int location = -1;
    int deviceIndex = -1;
    int computerIndex = -1;
    int catalogueId = -1;
    juce::File file;
    bool isFavourite = false;
    juce::String description;
    juce::Image picture;
    int mergedIndex = -1;
    juce::String studioName;
    juce::StringArray categoryTags;
    juce::StringArray microphoneNames;

    // Back to a new entry's values, except the file, picture, studio name and
    // the two lists, which a working entry keeps.
    void reset()
    {
        name = {};
        layoutName = {};
        description = {};
        isMakerCabinet = false;
        isFavourite = false;
        layoutIndex = category = userBank = location = -1;
        deviceIndex = computerIndex = catalogueId = mergedIndex = -1;
    }
};
