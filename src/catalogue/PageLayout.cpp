#include "catalogue/PageLayout.h"

#include "model/DeviceTypes.h"

#include <cstring>

namespace catalogue
{
const std::vector<LayoutRow>& lumoCatalogueRows()
{
    using K = RowKind;
    static const std::vector<LayoutRow> rows {
        { "Wait label", K::label, 1125, 465, 521, 50, 0, 0, 0, 40 },
        { "Search Field", K::text, 450, 175, 160, 22, 0, 0, 0, 18 },
        { "Search Label", K::label, 480, 210, 168, 22, 0, 0, 0, 18 },
        // 0.3 of the 64-pixel frames.
        { "Wait Icon", K::plain, 460, 210, 19, 19 },
        { "filter separation image", K::picture, 444, 234, 0, 0 },
        { "filter type Label", K::label, 468, 235, 168, 22, 0, 0, 0, 18 },
        { "filter location Label", K::label, 546, 235, 168, 22, 0, 0, 0, 18 },
        { "Guitar", K::plain, 450, 265, 168, 22 },
        { "Bass", K::plain, 450, 285, 168, 22 },
        { "Brev/Comp", K::plain, 528, 265, 168, 22 },
        { "Online", K::plain, 528, 285, 168, 22 },
        { "Online Component", K::picture, 1688, 3, 0, 0 },
        { "Vendory Button", K::picture, 1700, 92, 0, 0 },
        { "Category List Box", K::plain, 106, 748, 504, 185 },
        { "Cab List Box", K::plain, 659, 421, 413, 512 },
        { "Download", K::picture, 813, 404, 0, 0 },
        { "Back To List", K::plain, 657, 96, 66, 40 },
        { "Previous Cab", K::plain, 660, 262, 41, 93 },
        { "Next Cab", K::plain, 1031, 262, 41, 93 },
        { "Preview Title", K::label, 724, 100, 281, 53, 0, 0, 0, 45 },
        // Under the cabinet's picture (drawn from 140 down), not over it.
        { "Studio Name", K::label, 724, 350, 281, 40, 0, 0, 0, 22 },
        { "Preview Description", K::label, 701, 150, 324, 188, 0, 0, 0, 27 },
        { "Cab Description", K::text, 673, 560, 401, 304, 0, 0, 0, 27 },
    };
    return rows;
}

const std::vector<LayoutRow>& rxCatalogueRows()
{
    using K = RowKind;
    static const std::vector<LayoutRow> rows {
        { "Online Component", K::picture, 1637, 3, 0, 0 },
        { "Wait label", K::label, 1072, 465, 521, 50, 0, 0, 0, 40 },
        { "Download", K::picture, 758, 404, 0, 0 },
        { "Vendory Button", K::picture, 1647, 231, 0, 0 },
        { "Category List Box", K::plain, 104, 741, 458, 186 },
        { "Cab List Box", K::plain, 604, 416, 413, 512 },
        { "Back To List", K::plain, 602, 96, 66, 40 },
        { "Previous Cab", K::plain, 605, 262, 41, 93 },
        { "Next Cab", K::plain, 976, 262, 41, 93 },
        { "Preview Title", K::label, 669, 100, 281, 53, 0, 0, 0, 45 },
        { "Preview Description", K::label, 646, 150, 324, 188, 0, 0, 0, 27 },
        { "Cab Description", K::text, 618, 560, 380, 280, 0, 0, 0, 27 },
    };
    return rows;
}

const std::vector<LayoutRow>& lumoSoundRows()
{
    using K = RowKind;
    static const std::vector<LayoutRow> rows {
        { "input meter", K::meter, 133, 362, 28, 204 },
        { "input meter", K::meter, 184, 362, 28, 204 },
        { "Save Button", K::picture, 120, 261, 0, 0 },
        { "Preset Combo Box", K::plain, 104, 208, 136, 20 },
        { "power amp volume", K::knob, 310, 294, 68, 104, 56, 20, 70, 22 },
        { "Power Amp Presence", K::knob, 310, 392, 68, 104, 56, 20, 70, 22 },
        { "Power Amp Depth", K::knob, 310, 490, 68, 104, 56, 20, 70, 22 },
        { "Power Amp OnOff", K::picture, 322, 110, 0, 0 },
        { "Power Amp Pentode Switch", K::picture, 333, 605, 0, 0 },
        { "power amp cover", K::plain, 267, 84, 151, 612 },
        { "presence cover", K::plain, 297, 378, 96, 96 },
        { "Power Amp Models", K::plain, 291, 244, 110, 22 },
        { "Arrows", K::picture, 274, 184, 0, 0 },
        { "Arrows", K::picture, 400, 184, 0, 0 },
        { "pwAmpMenuComponent", K::plain, 295, 144, 101, 101 },
        { "Miking OnOff", K::picture, 512, 110, 0, 0 },
        { "Mic Box", K::plain, 450, 648, 160, 22 },
        { "Arrows", K::picture, 448, 574, 0, 0 },
        { "Arrows", K::picture, 602, 574, 0, 0 },
        { "cabMenuComponent", K::plain, 462, 340, 142, 124 },
        { "micMenuComponent", K::plain, 462, 522, 142, 124 },
        { "Cab Preview Label", K::label, 450, 466, 160, 22, 0, 0, 0, 22 },
        { "positioner", K::positioner, 1129, 124, 523, 405 },
        { "Distance Slider", K::knob, 1309, 600, 68, 104, 56, 20, 70, 22 },
        { "Center Slider", K::knob, 1406, 600, 68, 104, 56, 20, 70, 22 },
        { "FrontBack Switch", K::picture, 1164, 557, 0, 0 },
        { "output meter", K::meter, 1722, 363, 28, 204 },
        { "output meter", K::meter, 1773, 363, 28, 204 },
        { "Mute", K::picture, 1822, 362, 0, 0 },
        { "output volume", K::knob, 1746, 207, 68, 104, 56, 20, 70, 22 },
        { "setup output volume", K::knob, 1718, 580, 86, 116, 72, 20, 84, 22 },
    };
    return rows;
}

const std::vector<LayoutRow>& rxSoundRows()
{
    using K = RowKind;
    static const std::vector<LayoutRow> rows {
        { "input meter", K::meter, 133, 362, 28, 204 },
        { "input meter", K::meter, 184, 362, 28, 204 },
        { "input volume", K::knob, 130, 580, 86, 116, 72, 20, 84, 22 },
        { "Preset Target Button", K::picture, 118, 184, 0, 0 },
        { "Save Button", K::picture, 120, 260, 0, 0 },
        { "Preset Combo Box", K::plain, 104, 222, 136, 20 },
        { "power amp volume", K::knob, 283, 208, 68, 104, 56, 20, 70, 22 },
        { "Power Amp Presence", K::knob, 283, 306, 68, 104, 56, 20, 70, 22 },
        { "Power Amp Depth", K::knob, 283, 404, 68, 104, 56, 20, 70, 22 },
        { "Power Amp OnOff", K::picture, 295, 104, 0, 0 },
        { "Power Amp Pentode Switch", K::picture, 306, 519, 0, 0 },
        { "power amp cover", K::plain, 270, 84, 96, 612 },
        { "presence cover", K::plain, 270, 292, 96, 96 },
        { "Power Amp Models", K::plain, 394, 250, 168, 22 },
        { "Cab Preview Label", K::label, 394, 460, 168, 22, 0, 0, 0, 22 },
        { "Mic Box", K::plain, 394, 640, 168, 22 },
        { "Compare", K::picture, 118, 104, 0, 0 },
        { "Arrows", K::picture, 392, 174, 0, 0 },
        { "Arrows", K::picture, 546, 174, 0, 0 },
        { "pwAmpMenuComponent", K::plain, 420, 124, 119, 119 },
        { "Arrows", K::picture, 392, 562, 0, 0 },
        { "Arrows", K::picture, 546, 562, 0, 0 },
        // The default top picture's box (136 x 144).
        { "cabMenuComponent", K::plain, 410, 324, 136, 144 },
        { "micMenuComponent", K::plain, 412, 510, 128, 128 },
        { "miking cover", K::plain, 1040, 584, 586, 110 },
        { "overload cover", K::plain, 1434, 584, 100, 110 },
        { "positioner", K::positioner, 1072, 122, 521, 405 },
        { "Miking OnOff", K::picture, 1110, 554, 0, 0 },
        { "Distance Slider", K::knob, 1052, 600, 68, 104, 56, 20, 70, 22 },
        { "Center Slider", K::knob, 1152, 600, 68, 104, 56, 20, 70, 22 },
        { "Variphi Slider", K::knob, 1352, 600, 68, 104, 56, 20, 70, 22 },
        { "Overload Slider", K::knob, 1450, 600, 68, 104, 56, 20, 70, 22 },
        { "DryWet Slider", K::knob, 1548, 600, 68, 104, 56, 20, 70, 22 },
        { "FrontBack Switch", K::picture, 1274, 610, 0, 0 },
        { "output meter", K::meter, 1689, 362, 28, 204 },
        { "output meter", K::meter, 1740, 362, 28, 204 },
        { "output volume", K::knob, 1686, 580, 86, 116, 72, 20, 84, 22 },
        { "Preview Switch", K::picture, 1705, 124, 0, 0 },
        { "Preview Send Button", K::picture, 1667, 167, 0, 0 },
    };
    return rows;
}
int labelSizeIndex (float scale)
{
    return scale == 0.5f ? 0 : scale == 0.75f ? 1 : scale == 1.0f ? 2 : -1;
}

juce::String deviceLabelName (bool rx, int deviceType, float scale)
{
    static const char* const suffixes[] = { "_s_png", "_m_png", "_xl_png" };
    const int size = labelSizeIndex (scale);
    if (size < 0)
        return {};
    const char* family = rx ? (deviceType == DeviceTypeZendra ? "brevion_zendra_label" : "brevion_rx310_label")
                            : (deviceType == DeviceTypeKVD ? "brevion_kvd_label" : "brevion_lumo_label");
    return juce::String (family) + suffixes[size];
}

const LayoutRow* findRow (const std::vector<LayoutRow>& rows, const char* name)
{
    for (const auto& row : rows)
        if (std::strcmp (row.name, name) == 0)
            return &row;
    return nullptr;
}
} // namespace catalogue
