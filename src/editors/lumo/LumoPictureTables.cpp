/*
 * Turns a parameter value into an embedded picture by using it as an index into a table of
 * resource names, and makes the dimmed copies for buttons.
 */
#include "editors/lumo/LumoPictureTables.h"

#include "ui/lookandfeel/EmbeddedAssets.h"

juce::Image lumoPicture (const char* name)
{
    return BrevionAssets::picture (name);
}

// The position is the model number, so model 2 shows poweramp_el84_png and reordering changes the
// pictures.
const char* const gPowerAmpPictures[8] = { "poweramp_6l6_png",    "poweramp_el34_png",  "poweramp_el84_png",
                                           "poweramp_kt88_png",   "poweramp_2_6l6_png", "poweramp_2_el34_png",
                                           "poweramp_2_el84_png", "poweramp_2_kt88_png" };

const char* const gRoomPictures[8] = { "studio_a_simu_png", "studio_b_simu_png", "basement_simu_png",
                                       "loft_simu_png",     "hall_a_simu_png",   "hall_b_simu_png",
                                       "crypt_simu_png",    "cathedral_simu_png" };

juce::Image powerAmpPicture (int model)
{
    return juce::isPositiveAndBelow (model, 8) ? lumoPicture (gPowerAmpPictures[model]) : juce::Image();
}

juce::Image roomPicture (int room)
{
    return juce::isPositiveAndBelow (room, 8) ? lumoPicture (gRoomPictures[room]) : juce::Image();
}

juce::Image eightyPercent (const juce::Image& image)
{
    if (image.isNull())
        return image;
    // Images share their pixels when copied by value: without createCopy() the caller's picture
    // would fade too.
    auto copy = image.createCopy();
    copy.multiplyAllAlphas (0.8f);
    return copy;
}
