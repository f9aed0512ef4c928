#include "editors/lumo/CabinetLayout.h"

#include <iterator>

namespace lumo::cabinet::layout
{
namespace
{
using lumolayout::Kind;
using lumolayout::Row;

constexpr Row label (const char* key, int x, int y, int w, int h, int font)
{
    return { key, Kind::label, x, y, w, h, 0, 0, 0, font };
}

const Row table[] = {
    // Browser: search, filters, cabinet and microphone.
    label ("Search field", 450, 175, 162, 22, 18),
    // The count and the filter headers end at the section's right edge (626):
    // their labels condense a long text rather than cross the border line.
    label ("Search label", 476, 210, 150, 22, 18),
    { "Wait Icon", Kind::box, 456, 210, 19, 19 }, // a 64-pixel frame at 0.3
    { "filter separation image", Kind::button, 444, 234, 0, 0 },
    label ("filter type Label", 468, 235, 62, 22, 18),
    label ("filter location Label", 534, 235, 92, 22, 18),
    { "Guitar", Kind::box, 450, 265, 168, 22 },
    { "Bass", Kind::box, 450, 285, 168, 22 },
    { "User", Kind::box, 450, 305, 168, 22 },
    { "Brevion", Kind::box, 530, 265, 168, 22 },
    { "Computer", Kind::box, 530, 285, 168, 22 },
    { "Online", Kind::box, 530, 305, 168, 22 },
    { "<", Kind::button, 448, 398, 0, 0 },
    { ">", Kind::button, 602, 398, 0, 0 },
    { "Mic <", Kind::button, 448, 574, 0, 0 },
    { "Mic >", Kind::button, 602, 574, 0, 0 },
    // A user impulse's picture takes the cabinet picture's place.
    { "cabMenuComponent", Kind::box, 462, 340, 142, 124 },
    { "Impulse image", Kind::box, 462, 340, 142, 124 },
    { "micMenuComponent", Kind::box, 462, 522, 142, 124 },
    // Each under its picture.
    { "Cab Box", Kind::listUnder, 450, 466, 162, 22 },
    { "Mic Box", Kind::listUnder, 450, 648, 162, 22 },
    // Room header.
    { "Cabinet icon", Kind::box, 664, 132, 20, 20 },
    // The name and type take the strip's room up to the info button; the Load
    // button, at its place here for a name that fills 130 pixels, follows
    // the name's text.
    label ("Cabinet name", 694, 129, 356, 40, 24),
    label ("Cabinet type", 694, 152, 356, 40, 18),
    { "Load", Kind::box, 826, 134, 66, 30 },
    { "info Button", Kind::button, 1055, 128, 0, 0 },
    { "Favorite", Kind::button, 1110, 133, 0, 0 },
    label ("User name", 638, 272, 551, 200, 32),
    label ("Cabinet wait label", 654, 450, 521, 50, 40),
    // Details over the room.
    { "Details background", Kind::box, 652, 124, 524, 405 }, // as wide as the header strip
    { "info back Button", Kind::box, 652, 124, 30, 30 },
    // The name and the studio between the panel's top line (124) and the picture (184).
    label ("Preview title", 848, 127, 326, 36, 32),
    label ("Studio name", 848, 162, 326, 22, 20),
    label ("Cabinet description", 658, 200, 196, 320, 20),
    { "Details image", Kind::box, 852, 184, 326, 346 },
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

const Row* find (const char* key)
{
    return lumolayout::findIn (table, (int) std::size (table), key);
}
} // namespace lumo::cabinet::layout
