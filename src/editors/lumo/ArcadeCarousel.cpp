/*
 * Works out what the room, microphone and cabinet carousels show and how they respond, without
 * drawing anything. Separate functions choose the entries for the rows, the direction of a slide,
 * the page a click leads to, the arrow a wheel turn stands for, and the place of the cabinet
 * picture. They keep no state: callers pass in the selection, the count and the page. Rows and
 * steps wrap around at the ends of a list.
 */
#include "editors/lumo/ArcadeCarousel.h"

#include "editors/lumo/CabinetFacts.h"
#include "editors/lumo/CabinetUnit.h"

namespace lumo::arcade
{
namespace
{
// The % operator keeps the sign of value, so -1 % 8 is -1 where this gives 7. n must be above 0.
int modulo (int value, int n)
{
    const int r = value % n;
    return r < 0 ? r + n : r;
}

// The first of five rows around a selected id of an eight-entry box.
std::array<int, numRows> rowsAround (int selectedId, int n)
{
    std::array<int, numRows> rows {};
    // Ids start at 1, so the entry two above the selected one is id - 3, or id + 5 after wrapping
    // in a list of eight. Id 1 gives rows 6, 7, 0, 1, 2, with its own entry 0 in the middle.
    int r = selectedId - 3 < 0 ? selectedId + 5 : selectedId - 3;
    for (int k = 0; k < numRows; ++k)
    {
        rows[(size_t) k] = modulo (r, n);
        r = (r + 1) % n;
    }
    return rows;
}
} // namespace

std::array<int, numRows> roomRows (int selectedId)
{
    return rowsAround (selectedId, numRooms);
}

// Wraps like the cabinets but passes on only the positions, not whether the middle is free for a
// message.
std::array<int, numRows> microphoneRows (int selectedIndex, int count)
{
    const auto rows = cabinetRows (selectedIndex, count);
    return rows.positions;
}

CabinetRows cabinetRows (int selectedPosition, int total)
{
    CabinetRows rows;
    // A position past the end counts as no selection, which leaves the middle row to the message.
    if (selectedPosition >= total)
        selectedPosition = -1;
    rows.messageInMiddle = selectedPosition < 0;
    // Must come before the loop, where modulo would divide by 0.
    if (total <= 0)
        return rows;
    // With 10 entries and position 0 selected the rows are 8, 9, 0, 1, 2. With none selected they
    // are 8, 9, the untouched middle, 0, 1. A single selected entry fills the middle alone instead
    // of repeating in each row.
    for (int k = 0; k < numRows; ++k)
    {
        int p = -1;
        if (selectedPosition >= 0)
        {
            if (total >= 2 || k == middleRow)
                p = selectedPosition + k - middleRow;
            else
                continue;
        }
        else if (k == middleRow)
            continue;
        else
            p = k < middleRow ? total - 2 + k : k - 3;
        rows.positions[(size_t) k] = modulo (p, total);
    }
    return rows;
}

// Tells a step from a jump, wrapping included. With 10 entries, 0 to 9 gives d = -9, a step back,
// and 9 to 0 gives d = 9, a step on; 2 to 5 gives 0.
int cabinetSlide (int selectedPosition, int newPosition, int total)
{
    const int d = selectedPosition - newPosition;
    if (d == 1 || d == 1 - total)
        return previousSlide;
    if (d == -1 || d == total - 1)
        return nextSlide;
    return 0;
}

// The step the caller knows of is tried first. With two items, 0 to 1 can be either direction and
// stepDirection settles it.
int microphoneSlide (int oldIndex, int newIndex, int count, int stepDirection)
{
    if (oldIndex < 0 || newIndex < 0 || count < 2 || oldIndex == newIndex)
        return 0;
    if (stepDirection == previousSlide && newIndex == modulo (oldIndex - 1, count))
        return previousSlide;
    if (stepDirection == nextSlide && newIndex == modulo (oldIndex + 1, count))
        return nextSlide;
    // Two items are each other's previous and next: only a step knows which.
    return count == 2 ? 0 : cabinetSlide (oldIndex, newIndex, count);
}

// Ids run from 1 to numRooms and wrap: forward from the last gives 1, back from 1 gives the last.
// An id of 0 leads to 1 or to the last.
int stepItemId (int id, bool forward)
{
    if (forward)
        return id > numRooms - 1 ? 1 : id + 1;
    return id < 2 ? numRooms : id - 1;
}

// The range test relies on the order of the source values between the first bank and the user
// file.
std::optional<int> simuModeAnswer (int source)
{
    if (source >= cabinet::SourceBank0 && source <= cabinet::SourceUserFile)
        return cabinet::SourceDeviceSlot;
    return std::nullopt;
}

// An empty answer names no page to go to. Cases that break out, such as a cabinet arrow clicked on
// a page other than the cabinets, lead to PageRack.
std::optional<int> pageAfterClick (ClickOn target, int page, bool insideHitArea)
{
    switch (target)
    {
    case ClickOn::Mask:
    case ClickOn::ChangeRoom:
    case ClickOn::FlyCaseContent: return std::nullopt;
    case ClickOn::MicrophoneZone: return PageMicrophones;
    case ClickOn::CabinetZone: return insideHitArea ? PageCabinets : PageRack;
    case ClickOn::CabinetArrow:
        if (page == PageCabinets)
            return std::nullopt;
        break;
    case ClickOn::MicrophoneArrow:
        if (page == PageMicrophones)
            return std::nullopt;
        break;
    case ClickOn::Other: break;
    }
    return PageRack;
}

// Arrows are numbered in pairs, 0 and 1, 2 and 3, 4 and 5, and a negative deltaY takes the second.
// On the cabinets page a turn of -0.2 gives 3; -1 means no arrow.
int wheelArrow (WheelOn origin, int page, float deltaY, bool insideHitArea)
{
    int first = -1;
    switch (origin)
    {
    case WheelOn::FlyCaseContent:
        if (page == PageRooms)
            first = 0;
        else if (page == PageCabinets || page == PageCabinetInfo)
            first = 2;
        else if (page == PageMicrophones)
            first = 4;
        break;
    case WheelOn::CabinetZone: first = insideHitArea ? 2 : -1; break;
    case WheelOn::MicrophoneZone: first = 4; break;
    case WheelOn::ChangeRoom: first = 0; break;
    case WheelOn::Other: break;
    }
    if (first < 0)
        return -1;
    return deltaY < 0 ? first + 1 : first;
}

bool isSearchKey (const juce::KeyPress& key)
{
    // Masking drops mouse button flags, and the exact comparison then refuses further keys:
    // Ctrl+Shift+F is no match.
    const auto mods = key.getModifiers().getRawFlags() & juce::ModifierKeys::allKeyboardModifiers;
    const int code = key.getKeyCode();
    return mods == juce::ModifierKeys::ctrlModifier && (code == 'F' || code == 'f');
}

Placement placeFrontPicture (int width, int height, const CabinetGeometry& geometry)
{
    const auto g = drawableGeometry (geometry);
    Placement p;
    // With hauteurCm 75, hauteur 600 and offsetY 400 the scale is 0.375 and y is 692 - 150 = 542.
    // A width of 800 gives x = 510 - 150 = 360, so the picture is centred on 510.
    p.scale = (float) g.hauteurCm / (float) g.hauteur * 3.0f;
    p.y = juce::roundToInt (692.0 - g.offsetY * (double) p.scale);
    p.x = (int) (510.0 - (width / 2) * (double) p.scale);
    p.w = juce::roundToInt (width * p.scale);
    p.h = juce::roundToInt (height * p.scale);
    return p;
}

juce::Rectangle<int> opaqueBox (const juce::Image& picture)
{
    if (! picture.isValid())
        return {};
    const juce::Image::BitmapData data (picture, juce::Image::BitmapData::readOnly);
    // The limits start crossed over, so a picture without a visible pixel leaves the maximum below
    // the minimum and yields an empty box. Faint pixels count too, as any alpha but 0 does.
    int minX = picture.getWidth(), minY = picture.getHeight(), maxX = 0, maxY = 0;
    for (int x = 0; x < picture.getWidth(); ++x)
        for (int y = 0; y < picture.getHeight(); ++y)
            if (data.getPixelColour (x, y).getAlpha() != 0)
            {
                minX = std::min (minX, x);
                minY = std::min (minY, y);
                maxX = std::max (maxX, x);
                maxY = std::max (maxY, y);
            }
    if (maxX < minX || maxY < minY)
        return {};
    return { minX, minY, maxX - minX, maxY - minY };
}

// Only the box is scaled, not the origin: origin 100, box x 40 and factor 0.5 give 120. An empty
// box stays empty, which pointerInside takes as no hit.
juce::Rectangle<float> hitArea (juce::Point<int> origin, juce::Rectangle<int> opaque, float factor)
{
    if (opaque.isEmpty())
        return {};
    return { (float) origin.x + (float) opaque.getX() * factor, (float) origin.y + (float) opaque.getY() * factor,
             (float) opaque.getWidth() * factor, (float) opaque.getHeight() * factor };
}

// The whole 1 x 1 square at the pointer must fit: with a right edge at 200, a pointer at 199.5 is
// outside.
bool pointerInside (juce::Rectangle<float> area, juce::Point<float> pointer)
{
    return ! area.isEmpty() && area.contains (juce::Rectangle<float> (pointer.x, pointer.y, 1.0f, 1.0f));
}

// Both boxes share the centre 1190.5, 116.5, so the button does not shift when its picture
// changes.
juce::Rectangle<int> clearButtonBounds (const juce::String& searchText)
{
    return cabinet::clearButtonLook (searchText).clearPicture ? juce::Rectangle<int> (1183, 109, 15, 15)
                                                              : juce::Rectangle<int> (1181, 107, 19, 19);
}

juce::Point<int> pageSize (float scale)
{
    return { juce::roundToInt (designWidth * scale), juce::roundToInt (designHeight * scale) };
}
} // namespace lumo::arcade
