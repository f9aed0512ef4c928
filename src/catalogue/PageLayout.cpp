#include "catalogue/PageLayout.h"

#include "editors/lumo/CabinetLayout.h"
#include "editors/lumo/LumoLayout.h"
#include "editors/rx310/RXLayout.h"
#include "model/DeviceTypes.h"

#include <cstring>
#include <stdexcept>

namespace catalogue
{
namespace
{
using K = RowKind;

// A control where an editor's table places it (moved dx to the right), under
// the catalogue's own name and kind; the editor's table is the one source.
template <typename EditorRow>
LayoutRow editorRow (const char* name, RowKind kind, const EditorRow* row, const char* key, int dx)
{
    if (row == nullptr)
        throw std::logic_error (std::string ("no editor row ") + key);
    return { name, kind, row->x + dx, row->y, row->w, row->h, row->textW, row->textH, row->textY, row->font };
}

// The cabinet's name under its picture: a 22-pixel box holds 17-pixel text
// whole (the editor's 22 stood taller than the box).
constexpr int kCabNameBoxFont = 17;

LayoutRow withFont (LayoutRow row, int font)
{
    row.font = font;
    return row;
}

LayoutRow rx (const char* name, RowKind kind, const char* key = nullptr, int dx = 0)
{
    key = key != nullptr ? key : name;
    return editorRow (name, kind, rxlayout::find (key), key, dx);
}

LayoutRow lumo (const char* name, RowKind kind, const char* key = nullptr, int dx = 0)
{
    key = key != nullptr ? key : name;
    return editorRow (name, kind, lumolayout::find (key), key, dx);
}

// A Lumo list box, within the room the editor's row leaves it.
LayoutRow lumoBox (const char* name)
{
    auto row = lumo (name, K::box);
    const auto* editor = lumolayout::find (name);
    row.roomTop = editor->roomTop;
    row.roomBottom = editor->roomBottom;
    return row;
}

LayoutRow lumoColumn (const char* name, RowKind kind, const char* key = nullptr)
{
    key = key != nullptr ? key : name;
    return editorRow (name, kind, lumo::cabinet::layout::find (key), key, 0);
}

// The catalogue's RX knobs keep the narrower value box of the store pages.
LayoutRow storeValueBox (LayoutRow row)
{
    const bool big = row.w > 68;
    row.textW = big ? 72 : 56;
    row.textH = 20;
    row.textY = big ? 84 : 70;
    row.font = 22;
    return row;
}

LayoutRow rxKnob (const char* name, const char* key = nullptr, int dx = 0)
{
    return storeValueBox (rx (name, K::knob, key, dx));
}

// The Lumo output column sits this much further right beside the catalogue.
constexpr int kLumoOutputShift = 370;
// The RX microphone strip is moved right past the catalogue's list.
constexpr int kRXMikingShift = 450;
} // namespace

const std::vector<LayoutRow>& lumoCatalogueRows()
{
    static const std::vector<LayoutRow> rows {
        { "Wait label", K::label, 1125, 465, 521, 50, 0, 0, 0, 40 },
        { "Search Field", K::text, 450, 175, 160, 22, 0, 0, 0, 18 },
        // From the search field's left to 8 short of the column's line (652):
        // a count of three figures reads whole, not narrowed, at every size.
        { "Search Label", K::label, 450, 210, 194, 22, 0, 0, 0, 18 },
        // 0.3 of the 64-pixel frames, right of the search field it turns for.
        { "Wait Icon", K::plain, 614, 176, 19, 19 },
        // The filters' two columns, each clear of the line between them (526)
        // and the right one of the section's border (652).
        { "filter separation image", K::picture, 442, 234, 0, 0 },
        { "filter type Label", K::label, 466, 235, 60, 22, 0, 0, 0, 18 },
        { "filter location Label", K::label, 544, 235, 100, 22, 0, 0, 0, 18 },
        { "Guitar", K::plain, 444, 265, 80, 22 },
        { "Bass", K::plain, 444, 285, 80, 22 },
        { "Brev/Comp", K::plain, 528, 265, 117, 22 },
        { "Online", K::plain, 528, 285, 117, 22 },
        lumo ("Online Component", K::picture, nullptr, kLumoOutputShift),
        lumo ("Vendory Button", K::picture, nullptr, kLumoOutputShift),
        { "Category List Box", K::plain, 106, 748, 504, 185 },
        // Right under the category's title and description (three lines):
        // ten rows of 64 pixels.
        { "Cab List Box", K::plain, 659, 293, 413, 640 },
        // Over the empty list, clear of its scroll bar.
        { "Empty Store Label", K::label, 669, 313, 368, 140, 0, 0, 0, 24 },
        { "Download", K::picture, 813, 404, 0, 0 },
        { "Back To List", K::plain, 657, 96, 66, 40 },
        { "Previous Cab", K::plain, 660, 262, 41, 93 },
        { "Next Cab", K::plain, 1031, 262, 41, 93 },
        // Its letters stand clear under the panel's top line (103).
        { "Preview Title", K::label, 724, 106, 281, 53, 0, 0, 0, 45 },
        // A cabinet's name, between that line and the cabinet's picture (140).
        { "Details Title", K::label, 724, 108, 281, 30, 0, 0, 0, 30 },
        // Under the cabinet's picture (drawn from 140 down), not over it.
        { "Studio Name", K::label, 724, 350, 281, 40, 0, 0, 0, 22 },
        // The category's description scrolls in a box of three lines, under
        // the title's descenders and above the list's caption (263).
        { "Preview Description", K::text, 701, 155, 324, 104, 0, 0, 0, 27 },
        { "Cab Description", K::text, 673, 560, 401, 304, 0, 0, 0, 27 },
    };
    return rows;
}

const std::vector<LayoutRow>& rxCatalogueRows()
{
    static const std::vector<LayoutRow> rows {
        rx ("Online Component", K::picture),
        { "Wait label", K::label, 1072, 465, 521, 50, 0, 0, 0, 40 },
        { "Download", K::picture, 758, 404, 0, 0 },
        rx ("Vendory Button", K::picture),
        { "Category List Box", K::plain, 104, 741, 458, 186 },
        { "Cab List Box", K::plain, 604, 288, 413, 640 },
        { "Empty Store Label", K::label, 614, 308, 368, 140, 0, 0, 0, 24 },
        { "Back To List", K::plain, 602, 96, 66, 40 },
        { "Previous Cab", K::plain, 605, 262, 41, 93 },
        { "Next Cab", K::plain, 976, 262, 41, 93 },
        { "Preview Title", K::label, 669, 100, 281, 53, 0, 0, 0, 45 },
        // A cabinet's name, between the panel's top line (97) and the cabinet's picture (140).
        { "Details Title", K::label, 669, 102, 281, 36, 0, 0, 0, 36 },
        { "Preview Description", K::text, 646, 150, 324, 104, 0, 0, 0, 27 },
        { "Cab Description", K::text, 618, 560, 380, 280, 0, 0, 0, 27 },
    };
    return rows;
}

const std::vector<LayoutRow>& lumoSoundRows()
{
    static const std::vector<LayoutRow> rows {
        lumo ("input meter", K::meter, "Input Meter Left"),
        lumo ("input meter", K::meter, "Input Meter Right"),
        // The strip's own places: the editor's Convert button is not here.
        { "Save Button", K::picture, 120, 261, 0, 0 },
        { "Preset Combo Box", K::plain, 104, 208, 136, 20 },
        lumo ("power amp volume", K::knob),
        lumo ("Power Amp Presence", K::knob),
        lumo ("Power Amp Depth", K::knob),
        lumo ("Power Amp OnOff", K::picture),
        lumo ("Power Amp Pentode Switch", K::picture),
        // The store's sections start lower than the editor's: the cover leaves
        // the section's title (84 to 100) readable.
        { "power amp cover", K::plain, 267, 102, 151, 594 },
        lumo ("presence cover", K::plain, "Presence Cover"),
        lumoBox ("Power Amp Models"),
        lumo ("Arrows", K::picture, "Power Amp Arrow <"),
        lumo ("Arrows", K::picture, "Power Amp Arrow >"),
        lumo ("pwAmpMenuComponent", K::plain),
        lumo ("Miking OnOff", K::picture),
        // Two pixels narrower than the cabinet column's box.
        { "Mic Box", K::box, 450, 648, 160, 22 },
        lumoColumn ("Arrows", K::picture, "Mic <"),
        lumoColumn ("Arrows", K::picture, "Mic >"),
        lumoColumn ("cabMenuComponent", K::plain),
        lumoColumn ("micMenuComponent", K::plain),
        // Where the column has its cabinet box.
        { "Cab Preview Label", K::label, 450, 466, 160, 22, 0, 0, 0, kCabNameBoxFont },
        // The microphone strip is laid out anew beside the catalogue.
        { "positioner", K::positioner, 1129, 124, 523, 405 },
        { "Distance Slider", K::knob, 1309, 600, 68, 104, 56, 20, 70, 22 },
        { "Center Slider", K::knob, 1406, 600, 68, 104, 56, 20, 70, 22 },
        { "FrontBack Switch", K::picture, 1164, 557, 0, 0 },
        lumo ("output meter", K::meter, "Output Meter Left", kLumoOutputShift),
        lumo ("output meter", K::meter, "Output Meter Right", kLumoOutputShift),
        lumo ("Mute", K::picture, nullptr, kLumoOutputShift),
        lumo ("output volume", K::knob, nullptr, kLumoOutputShift),
        lumo ("setup output volume", K::knob, nullptr, kLumoOutputShift),
    };
    return rows;
}

const std::vector<LayoutRow>& rxSoundRows()
{
    static const std::vector<LayoutRow> rows {
        rx ("input meter", K::meter, "input meter 1"),
        rx ("input meter", K::meter, "input meter 2"),
        rxKnob ("input volume"),
        rx ("Preset Target Button", K::picture),
        rx ("Save Button", K::picture),
        rx ("Preset Combo Box", K::box),
        rxKnob ("power amp volume"),
        rxKnob ("Power Amp Presence"),
        rxKnob ("Power Amp Depth"),
        rx ("Power Amp OnOff", K::picture),
        rx ("Power Amp Pentode Switch", K::picture),
        { "power amp cover", K::plain, 268, 102, 106, 594 },
        rx ("presence cover", K::plain, "amplifier cover 2"),
        rx ("Power Amp Models", K::box),
        withFont (rx ("Cab Preview Label", K::label), kCabNameBoxFont),
        // On the lower edge of the cabinet and microphone frame, as in the editor.
        rx ("Mic Box", K::boxOnEdge),
        rx ("Compare", K::picture),
        rx ("Arrows", K::picture, "Arrows 0"),
        rx ("Arrows", K::picture, "Arrows 1"),
        rx ("pwAmpMenuComponent", K::plain),
        rx ("Arrows", K::picture, "Arrows 4"),
        rx ("Arrows", K::picture, "Arrows 5"),
        // The default top picture's box (136 x 144); the editor sizes it to the picture shown.
        { "cabMenuComponent", K::plain, 410, 324, 136, 144 },
        rx ("micMenuComponent", K::plain),
        rx ("miking cover", K::plain, "miking cover 1", kRXMikingShift),
        rx ("overload cover", K::plain, "miking cover 3", kRXMikingShift),
        rx ("positioner", K::positioner, "microphone positioner", kRXMikingShift),
        rx ("Miking OnOff", K::picture, nullptr, kRXMikingShift),
        rxKnob ("Distance Slider", nullptr, kRXMikingShift),
        rxKnob ("Center Slider", nullptr, kRXMikingShift),
        rxKnob ("Variphi Slider", nullptr, kRXMikingShift),
        rxKnob ("Overload Slider", nullptr, kRXMikingShift),
        rxKnob ("DryWet Slider", nullptr, kRXMikingShift),
        rx ("FrontBack Switch", K::picture, nullptr, kRXMikingShift),
        rx ("output meter", K::meter, "output meter 1"),
        rx ("output meter", K::meter, "output meter 2"),
        rxKnob ("output volume"),
        rx ("Preview Switch", K::picture),
        rx ("Preview Send Button", K::picture),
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
