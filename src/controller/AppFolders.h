#pragma once

#include <juce_core/juce_core.h>

// Where the program keeps its files; the controller fills it once as it
// starts and only reads it afterwards.
struct AppFolders
{
    juce::File kestrune, appData, licenses, commonFiles, qrlCabinets;
    juce::File userStoreFile, configFile;
};
