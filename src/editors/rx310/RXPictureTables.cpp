#include "editors/rx310/RXPictureTables.h"

const char* const gAmpModelPictures[8] = { "poweramp_6l6_png",    "poweramp_el34_png",  "poweramp_el84_png",
                                           "poweramp_kt88_png",   "poweramp_2_6l6_png", "poweramp_2_el34_png",
                                           "poweramp_2_el84_png", "poweramp_2_kt88_png" };

const char* const gMicrophonePictures[4][2] = { { "mic_cond1_png", "mic_cond2_png" },
                                                { "mic_dyn1_png", "mic_dyn2_png" },
                                                { "mic_ribb1_png", "mic_ribb2_png" },
                                                { "mic_def2_png", "mic_def2_png" } };

juce::Image ampModelPicture (int modelId)
{
    if (modelId < 1 || modelId > 8)
        return {};
    return rxPicture (gAmpModelPictures[modelId - 1]);
}

juce::Image microphonePicture (int type, int column)
{
    if (type < 0 || type > 3 || column < 0 || column > 1)
        return {};
    return rxPicture (gMicrophonePictures[type][column]);
}
