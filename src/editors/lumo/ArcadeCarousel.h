#pragma once

#include "model/CabinetGeometry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <optional>

// The arcade page's fly case as plain arithmetic: what each of the five
// carousel rows shows, which way a step slides, where clicks, keys and the
// wheel take the page, and where the cabinet picture stands. The page calls
// these and only moves components.
namespace lumo::arcade
{
// The open page of the fly case.
enum FlyCasePage : int
{
    PageRack = 0, // fly case closed
    PageRooms = 1,
    PageCabinets = 2,
    PageCabinetInfo = 3,
    PageMicrophones = 4
};

constexpr int numRows = 5;
constexpr int middleRow = 2;
constexpr int rowPitch = 200; // unscaled pixels between two rows
constexpr int firstRowY = -175;
constexpr int numRooms = 8;

// The arcade level knob: continuous over the device's 0..95.
constexpr double arcadeLevelMaximum = 95.0;

// Design size of the page (every arcade room picture has it).
constexpr int designWidth = 1233, designHeight = 980;

constexpr const char* notInResultsText = "The current cabinet does not appear in search results.";

// Rooms shown in rows 0..4 for the room box's selected id (1..8): row 2 holds
// room id - 1, the rows wrap over the eight rooms.
std::array<int, numRows> roomRows (int selectedId);

// Items of the microphone box (indexes, -1 none) shown in rows 0..4 around
// the selected one, wrapping over the items the cabinet names: a row next to
// the middle always shows the microphone a click on it chooses.
std::array<int, numRows> microphoneRows (int selectedIndex, int count);

// Cabinet positions of the combined list shown in rows 0..4; -1 leaves a row
// empty. `messageInMiddle` when the current cabinet is not among the results.
struct CabinetRows
{
    std::array<int, numRows> positions { -1, -1, -1, -1, -1 };
    bool messageInMiddle = false;
    int row1() const { return positions[1]; }
    int row3() const { return positions[3]; }
};
CabinetRows cabinetRows (int selectedPosition, int total);

// Direction a carousel slides for a step: +1 when the previous item comes in
// from above, -1 for the next one, 0 for no slide (a jump).
int cabinetSlide (int selectedPosition, int newPosition, int total);
constexpr int previousSlide = +1, nextSlide = -1;
// The same for a change between the microphone box's items (-1: none was
// chosen). A step's own direction (previousSlide or nextSlide, 0 for a choice
// from the box) decides where both neighbours are one item: two microphones.
int microphoneSlide (int oldIndex, int newIndex, int count, int stepDirection);

// A box of ids 1..8 stepped back or forward, wrapping.
int stepItemId (int id, bool forward);

// The page a Simu Mode forces: user impulses (1..5) are answered with 0.
std::optional<int> simuModeAnswer (int source);

// What a click (mouse up with the same component under it) lands on.
enum class ClickOn
{
    Mask,
    MicrophoneZone,
    CabinetZone,
    ChangeRoom,
    FlyCaseContent, // the content or one of its rows
    CabinetArrow,
    MicrophoneArrow,
    Other
};
// The page after a click; nothing when the page stays. `insideHitArea` only
// matters for the cabinet zone.
std::optional<int> pageAfterClick (ClickOn target, int page, bool insideHitArea);

// Where a wheel gesture starts.
enum class WheelOn
{
    FlyCaseContent,
    CabinetZone,
    MicrophoneZone,
    ChangeRoom,
    Other
};
// Index of the arrow button a wheel gesture clicks (0/1 rooms, 2/3 cabinets,
// 4/5 microphones; even previous, odd next), or -1. A vertical delta of 0
// means previous.
int wheelArrow (WheelOn origin, int page, float deltaY, bool insideHitArea);

// Ctrl+F with exactly Ctrl opens the cabinet search.
bool isSearchKey (const juce::KeyPress& key);

// The cabinet's front picture placed by its real height: 3 design pixels per
// centimetre, its row `offsetY` on y = 692, centred on x = 510. A height of 0
// or below takes the default geometry.
struct Placement
{
    float scale = 0;
    int x = 0, y = 0, w = 0, h = 0;
};
Placement placeFrontPicture (int width, int height, const CabinetGeometry& geometry);

// The bounding box of a picture's non-transparent pixels; empty for a fully
// transparent or null picture.
juce::Rectangle<int> opaqueBox (const juce::Image& picture);
// The hit area in page pixels of a picture component at `origin`, drawn at `factor`.
juce::Rectangle<float> hitArea (juce::Point<int> origin, juce::Rectangle<int> opaque, float factor);
// The pointer (a 1 x 1 square) lies inside an area.
bool pointerInside (juce::Rectangle<float> area, juce::Point<float> pointer);

// Unscaled bounds of the search field's clear button for its text.
juce::Rectangle<int> clearButtonBounds (const juce::String& searchText);

// Scaled page size: ties go to the even integer, as every scaled value.
juce::Point<int> pageSize (float scale);
} // namespace lumo::arcade
