#pragma once

// Placeholder of the browsable cabinet entry: only the fields the controller
// reads. The account and filtering work replaces it with the full record.

#include <juce_core/juce_core.h>

enum CabinetCategory
{
    Guitar = 0,
    Bass = 1,
    User = 2
};

enum CabinetLocation
{
    Device = 0,
    Computer = 1,
    Online = 2
};

struct CabinetEntry
{
    juce::String name;
    int isMakerCabinet = 0;
    int location = Device;
    juce::File file;
};
