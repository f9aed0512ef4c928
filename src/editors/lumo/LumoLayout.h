#pragma once

// Design bounds of the simulation page's children (scale 1.0), read by the
// layout pass and by the tests.
namespace lumolayout
{
enum class Kind
{
    box,       // bounds
    list,      // bounds of a one-line list box that keeps its text readable (ResizableEditor::setBoxBoundsScaled)
    listUnder, // the same under a picture it must not cover: it grows downwards only
    button,    // position; size of its picture
    slider,    // bounds, text box w x h at y, font height
    label,     // bounds, font height
    meter,     // bounds
    positioner // bounds
};

struct Row
{
    const char* key; // component name
    Kind kind;
    int x, y, w, h;
    int textW = 0, textH = 0, textY = 0, font = 0;
    // A list box's room, design rows [roomTop, roomBottom) between its
    // neighbours, that it stays within when kept readable; 0, 0 for none.
    int roomTop = 0, roomBottom = 0;
};

// The least height on screen of a Lumo page's preset box: its text then
// stands 10.2 pixels tall, where every digit of the program's face keeps its
// openings (at 9.4, in a 15-pixel box, a 5 closes into a 6 and a 3 into an 8).
constexpr int presetBoxLeastHeight = 16;

const Row* rows();
int numRows();
const Row* find (const char* key);

// The row of a table with this key, or null (shared by the page's tables).
const Row* findIn (const Row* table, int count, const char* key);
} // namespace lumolayout
