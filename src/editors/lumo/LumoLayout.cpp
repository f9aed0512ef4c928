#include "editors/lumo/LumoLayout.h"

#include <cstring>
#include <iterator>

namespace lumolayout
{
namespace
{
constexpr Row knob (const char* key, int x, int y)
{
    return { key, Kind::slider, x, y, 68, 104, 56, 20, 70, 22 };
}

const Row table[] = {
    { "Input Meter Left", Kind::meter, 133, 362, 28, 204 },
    { "Input Meter Right", Kind::meter, 184, 362, 28, 204 },
    { "Save Preset Panel", Kind::box, 82, 82, 180, 222 },
    // Boxes kept readable are as tall at 0.5 as at 0.75 and keep their
    // text's height: these are wide enough there for their names ("S05
    // PRESET 12", "Cathedral") without narrowing them.
    { "Preset Combo Box", Kind::list, 100, 158, 156, 20 },
    { "Convert", Kind::button, 112, 220, 0, 0 },
    { "Save Button", Kind::button, 112, 261, 0, 0 },
    { "Silence Label", Kind::label, 654, 385, 521, 50, 0, 0, 0, 33 },
    knob ("power amp volume", 310, 294),
    knob ("Power Amp Presence", 310, 392),
    knob ("Power Amp Depth", 310, 490),
    { "Power Amp OnOff", Kind::button, 322, 110, 0, 0 },
    { "Power Amp Pentode Switch", Kind::button, 333, 605, 0, 0 },
    { "Power Amp Cover", Kind::box, 267, 84, 151, 612 },
    // As wide as the knob's name, which the column leaves room for.
    { "Presence Cover", Kind::box, 274, 378, 140, 96 },
    // Kept clear of the valve's name above it (ink to 238) and of the caption
    // under it (ink from 269), a blank row from each at every size.
    { "Power Amp Models", Kind::list, 291, 244, 110, 22, 0, 0, 0, 0, 240, 266 },
    { "pwAmpMenuComponent", Kind::box, 295, 144, 101, 101 }, // 140 x 0.72
    // Both arrows are named "Arrows": these keys find no child, the page places them itself.
    { "Power Amp Arrow <", Kind::button, 274, 184, 0, 0 },
    { "Power Amp Arrow >", Kind::button, 400, 184, 0, 0 },
    { "Mic Positioner", Kind::positioner, 652, 124, 523, 405 },
    { "Wait label", Kind::box, 654, 450, 521, 50 },
    { "Room Image", Kind::button, 654, 122, 0, 0 },
    { "Miking OnOff", Kind::button, 512, 110, 0, 0 },
    knob ("Distance Slider", 771, 600),
    knob ("Center Slider", 870, 600),
    { "FrontBack Switch", Kind::button, 677, 557, 0, 0 },
    { "Cabinet Cover", Kind::box, 427, 84, 202, 612 },
    { "Miking Cover", Kind::box, 629, 550, 465, 144 },
    { "Reverb OnOff", Kind::button, 1159, 552, 0, 0 },
    { "Reverb type ComboBox", Kind::list, 1029, 504, 140, 22 },
    knob ("Reverb Dry Wet Slider", 1113, 600),
    { "Reverb Cover", Kind::box, 1094, 550, 114, 144 },
    { "EQ OnOff", Kind::button, 1242, 105, 0, 0 },
    { "Guitar Bass EQ Switch", Kind::button, 1241, 164, 0, 0 },
    knob ("EQ Gain 1", 1232, 208),
    knob ("EQ Gain 2", 1232, 306),
    knob ("EQ Gain 3", 1232, 404),
    knob ("EQ Gain 4", 1232, 503),
    knob ("EQ Gain 5", 1232, 601),
    { "EQ Cover", Kind::box, 1217, 84, 96, 612 },
    { "Online Component", Kind::button, 1318, 3, 0, 0 },
    { "Output Meter Left", Kind::meter, 1352, 363, 28, 204 },
    { "Output Meter Right", Kind::meter, 1403, 363, 28, 204 },
    { "Mute", Kind::button, 1445, 362, 0, 0 },
    knob ("output volume", 1376, 207),
    { "setup output volume", Kind::slider, 1348, 580, 86, 116, 72, 20, 84, 22 },
    { "Vendory Button", Kind::button, 1330, 92, 0, 0 },
};
} // namespace

const Row* rows()
{
    return table;
}
int numRows()
{
    return (int) std::size (table);
}

const Row* findIn (const Row* rowsOfTable, int count, const char* key)
{
    for (int i = 0; i < count; ++i)
        if (std::strcmp (rowsOfTable[i].key, key) == 0)
            return rowsOfTable + i;
    return nullptr;
}

const Row* find (const char* key)
{
    return findIn (table, (int) std::size (table), key);
}
} // namespace lumolayout
