#include "editors/rx310/RXLayout.h"

#include <cstring>

namespace rxlayout
{
namespace
{
// The value box spans the knob; its font is the largest with which every text
// of the knob fits whole at 0.5, 0.75 and 1.0 (the box's side borders are
// one pixel).
// The value box covers the ring's open bottom, clear of the next knob's name.
constexpr Row knob (const char* key, int x, int y, int font = 18)
{
    return { key, Kind::knob, x, y, 68, 104, 68, 22, 66, font };
}
constexpr Row bigKnob (const char* key, int x, int y)
{
    return { key, Kind::knob, x, y, 86, 116, 86, 26, 84, 22 };
}
constexpr Row button (const char* key, int x, int y)
{
    return { key, Kind::drawableButton, x, y, 0, 0 };
}
constexpr Row states (const char* key, int x, int y)
{
    return { key, Kind::imagesButton, x, y, 0, 0 };
}
constexpr Row plain (const char* key, int x, int y, int w, int h)
{
    return { key, Kind::plain, x, y, w, h };
}
constexpr Row label (const char* key, int x, int y, int w, int h, int font)
{
    return { key, Kind::label, x, y, w, h, 0, 0, 0, font };
}
constexpr Row meter (const char* key, int x, int y, int w, int h)
{
    return { key, Kind::meter, x, y, w, h };
}

const Row kRows[] = {
    // Input and presets
    bigKnob ("input volume", 130, 580),
    { "Preset Combo Box", Kind::box, 104, 222, 136, 20 },
    button ("Compare", 118, 104),
    button ("Preset Target Button", 118, 184),
    button ("Save Button", 120, 260),
    { "Online Component", Kind::toPicture, 1637, 3, 0, 0 },
    meter ("input meter 1", 133, 362, 28, 204),
    meter ("input meter 2", 184, 362, 28, 204),
    // Amplifier
    knob ("power amp volume", 283, 208),
    knob ("Power Amp Presence", 283, 306),
    knob ("Power Amp Depth", 283, 404),
    button ("Power Amp Pentode Switch", 306, 519),
    { "Power Amp Models", Kind::box, 394, 250, 168, 22 },
    plain ("pwAmpMenuComponent", 420, 124, 119, 119),
    // As wide as the knobs' names above them, inside the column's lines.
    plain ("amplifier cover 1", 268, 84, 106, 612),
    plain ("amplifier cover 2", 268, 292, 106, 96),
    states ("Power Amp OnOff", 295, 104),
    // Cabinet
    button ("Guitar Select", 396, 286),
    button ("Bass Select", 464, 286),
    button ("User Select", 518, 286),
    { "microphone positioner", Kind::positioner, 622, 122, 521, 405 },
    label ("QuickPreview", 606, 122, 551, 200, 36),
    label ("Link", 606, 122, 551, 200, 36),
    label ("UserName", 606, 272, 551, 200, 32),
    // Under the cabinet's picture, whose lower edge stays in sight at 0.5.
    { "Cab Box", Kind::boxUnder, 394, 460, 168, 22 },
    label ("Cab Preview Label", 394, 460, 168, 22, 22),
    // Microphone
    plain ("micMenuComponent", 412, 510, 128, 128),
    // On the lower edge of the cabinet and microphone frame at 0.5.
    { "Mic Box", Kind::boxOnEdge, 394, 640, 168, 22 },
    button ("Arrows 0", 392, 174),
    button ("Arrows 1", 546, 174),
    button ("Arrows 2", 392, 382),
    button ("Arrows 3", 546, 382),
    button ("Arrows 4", 392, 562),
    button ("Arrows 5", 546, 562),
    knob ("Distance Slider", 602, 600),
    knob ("Center Slider", 702, 600),
    button ("FrontBack Switch", 824, 610),
    knob ("Variphi Slider", 902, 600),
    knob ("Overload Slider", 1000, 600),
    knob ("DryWet Slider", 1098, 600),
    states ("Miking OnOff", 660, 554),
    plain ("miking cover 1", 590, 584, 586, 110),
    plain ("miking cover 2", 590, 584, 285, 110),
    plain ("miking cover 3", 984, 584, 100, 110),
    // Low cut
    knob ("LowCut Freq", 1203, 208),
    plain ("low-cut cover", 1190, 84, 94, 612),
    states ("LowCut OnOff", 1214, 104),
    // Equaliser
    knob ("EQ Gain 1", 1309, 208),
    knob ("EQ Gain 2", 1309, 306),
    knob ("EQ Gain 3", 1309, 404),
    knob ("EQ Gain 4", 1309, 503),
    knob ("EQ Gain 5", 1309, 601),
    states ("Guitar Bass EQ Switch", 1316, 164),
    plain ("EQ cover", 1294, 84, 96, 612),
    states ("EQ OnOff", 1320, 104),
    // Exciter
    knob ("Exciter Gain", 1414, 208),
    knob ("Exciter Freq", 1414, 306, 15), // "10.0kHz", the longest text
    plain ("exciter cover", 1400, 84, 94, 612),
    states ("Exciter OnOff", 1425, 104),
    // Compressor
    knob ("Comp Threshold", 1519, 208),
    knob ("Comp Ratio", 1519, 306),
    knob ("Comp Attack", 1519, 404),
    knob ("Comp Release", 1519, 503),
    knob ("Comp MakeUp", 1519, 601),
    meter ("compressor meter", 1589, 211, 28, 210),
    // From the exciter's cover on: the knobs' names stand left of the meter.
    plain ("compressor cover", 1496, 84, 133, 612),
    states ("Comp OnOff", 1545, 104),
    // Output and store
    bigKnob ("output volume", 1686, 580),
    button ("Vendory Button", 1647, 231),
    button ("Preview Switch", 1705, 124),
    button ("Preview Send Button", 1667, 167),
    button ("Spkr Mic OnOff", 900, 736),
    button ("Post FX OnOff", 900, 768),
    meter ("output meter 1", 1689, 362, 28, 204),
    meter ("output meter 2", 1740, 362, 28, 204),
    label ("Cab Label A", 176, 746, 178, 24, 20),
    label ("Mic A label", 176, 768, 178, 24, 20),
    label ("Cab Label B", 1092, 746, 178, 24, 20),
    label ("Mic B label", 1092, 768, 178, 24, 20),
    // Mixer
    knob ("output volume L", 775, 726),
    knob ("output volume R", 1693, 726),
    knob ("pan L", 676, 726),
    knob ("pan R", 1594, 726),
    // Channel strips
    button ("Mute A", 612, 763),
    button ("Mute B", 1529, 763),
    button ("Solo A", 612, 735),
    button ("Solo B", 1529, 735),
    states ("Comp A", 556, 763),
    states ("Comp B", 1473, 763),
    states ("Amp A", 396, 735),
    states ("Amp B", 1313, 735),
    states ("Miking A", 504, 735),
    states ("Miking B", 1421, 735),
    states ("LC A", 396, 763),
    states ("LC B", 1313, 763),
    states ("EQ A", 448, 763),
    states ("EQ B", 1365, 763),
    states ("Exc A", 504, 763),
    states ("Exc B", 1421, 763),
};
} // namespace

const Row* rows()
{
    return kRows;
}
int numRows()
{
    return (int) (sizeof (kRows) / sizeof (kRows[0]));
}

const Row* find (const char* key)
{
    for (const auto& r : kRows)
        if (std::strcmp (r.key, key) == 0)
            return &r;
    return nullptr;
}
} // namespace rxlayout
