#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

class ResizableEditor;

// The catalogue pages' layout: one table per family of design bounds (pixels
// at scale 1.0), applied by one loop, so that placing and tests read the same
// numbers.
namespace catalogue
{
enum class RowKind
{
    plain,     // x, y, w, h
    box,       // a one-line box kept readable at the small size
    boxOnEdge, // the same on the lower edge of its frame: it grows upwards only
    knob,      // bounds; text box textW x textH at textY, font height
    label,     // bounds and font height
    text,      // a text editor: bounds and font height
    picture,   // position; size of the component's picture
    meter,
    positioner
};

struct LayoutRow
{
    const char* name; // component name (meters and covers have names of their own here; "Details Title"
                      // is the place of "Preview Title" while a cabinet's details are up)
    RowKind kind;
    int x, y, w, h;
    int textW = 0, textH = 0, textY = 0, font = 0;
    // A box's room between its neighbours, as the editor's row gives it.
    int roomTop = 0, roomBottom = 0;
};

// The catalogue's children, and the sound controls beside it, of each family.
const std::vector<LayoutRow>& lumoCatalogueRows();
const std::vector<LayoutRow>& rxCatalogueRows();
const std::vector<LayoutRow>& lumoSoundRows();
const std::vector<LayoutRow>& rxSoundRows();

// The first row of that name, or null.
const LayoutRow* findRow (const std::vector<LayoutRow>& rows, const char* name);

// The device label of a page: 0, 1, 2 for scale 0.5, 0.75, 1.0, else -1; its
// picture's name for the family's device (empty at another scale).
int labelSizeIndex (float scale);
juce::String deviceLabelName (bool rx, int deviceType, float scale);

// Places the page's children by the rows at the editor's scale, the page
// starting at the design x left. A name that repeats in the rows is that
// name's children in the order they were made.
void placeRows (juce::Component& page, const std::vector<LayoutRow>& rows, ResizableEditor& editor, int left = 0);
} // namespace catalogue
