/*
 * Looks up an embedded microphone picture by type and column in a table of resource names; the
 * last type has one picture for both columns.
 */
#include "ui/widgets/MicrophonePictures.h"

#include "ui/lookandfeel/EmbeddedAssets.h"

const char* const gMicrophonePictures[4][2] = { { "mic_cond1_png", "mic_cond2_png" },
                                                { "mic_dyn1_png", "mic_dyn2_png" },
                                                { "mic_ribb1_png", "mic_ribb2_png" },
                                                { "mic_def2_png", "mic_def2_png" } };

juce::Image microphonePicture (int type, int column)
{
    // Checked before the table is indexed: type 4 reads nothing.
    if (type < 0 || type > 3 || column < 0 || column > 1)
        return {};
    return BrevionAssets::picture (gMicrophonePictures[type][column]);
}
