#pragma once

#include <array>

// Design bounds of every control of the RX-310 editor (scale 1.0), read by the
// control build and by the layout pass. Buttons given only a position take
// the size of their current picture.
namespace rxlayout
{
enum class Kind
{
    knob,           // bounds, text box w x h at y, font height
    label,          // bounds and font height
    drawableButton, // position; size of its picture
    imagesButton,   // position; size of its state's picture
    meter,
    positioner,
    toPicture, // position; size of the component's picture
    box,       // a one-line box that keeps its text readable (ResizableEditor::setBoxBoundsScaled)
    boxOnEdge, // the same on the lower edge of its frame: it grows upwards only
    boxUnder,  // the same under a picture it must not cover: it grows downwards only
    plain
};

struct Row
{
    const char* key; // component name, or a description for unnamed children
    Kind kind;
    int x, y, w, h;
    int textW = 0, textH = 0, textY = 0, font = 0;
};

// The save panel, placed over the page while it is open (not a row: it
// comes and goes).
inline constexpr Row kSavePanel { "SavePresetComp", Kind::plain, 82, 82, 180, 222 };

// Every row, first half (input to low cut) then second half.
const Row* rows();
int numRows();
// The row with this key, or null.
const Row* find (const char* key);
} // namespace rxlayout
