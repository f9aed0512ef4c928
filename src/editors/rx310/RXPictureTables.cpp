/*
 * Turns an amplifier model id into its embedded picture through a fixed table of resource names.
 */
#include "editors/rx310/RXPictureTables.h"

const char* const gAmpModelPictures[8] = { "poweramp_6l6_png",    "poweramp_el34_png",  "poweramp_el84_png",
                                           "poweramp_kt88_png",   "poweramp_2_6l6_png", "poweramp_2_el34_png",
                                           "poweramp_2_el84_png", "poweramp_2_kt88_png" };

juce::Image ampModelPicture (int modelId)
{
    if (modelId < 1 || modelId > 8)
        return {};
    // Ids start at 1: id 1 reads entry 0, id 8 entry 7.
    return rxPicture (gAmpModelPictures[modelId - 1]);
}
