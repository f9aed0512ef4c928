#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// What the setup page shows, per device family, as data: the rows with their
// captions, items and device parameters, the layout in design pixels, and the
// rules that enable rows. The page and its tests read the same table.
namespace setuprows
{
// The device's global setup parameters.
enum SetupParameter
{
    lumoSwitchA = 41,
    lumoSwitchAHold = 42,
    lumoSwitchB = 43,
    lumoSwitchBHold = 44,
    lumoSpdifFreq = 45,
    lumoMidiCC = 46,
    lumoMidiPC = 47,
    lumoMidiChannel = 48,
    lumoSpdifMode = 49,
    rxInput = 78,
    rxSync = 79,
    rxRate = 80,
    rxMidiChannel = 81,
    rxMidiCC = 82,
    rxMidiPC = 83,
    rxBrightness = 84,
    rxFan = 85,
    rxAutoGain = 86,
    rxLoadCompensation = 87,
    rxLatency = 89,
    rxInputGain = 90,
    rxLoadbox = 91,
    rxOutput = 92
};

// The setup value that holds an RX-310's temperature.
constexpr int temperatureSetupValue = 20;

enum Row
{
    rowDeviceId,
    rowTemperature,
    rowSerial,
    rowFirmware,
    rowInput,
    rowAutoGain,
    rowLoadbox,
    rowInputGain,
    rowOutputRX,
    rowLatency,
    rowSync,
    rowOutputFreq,
    rowLoadCompensation,
    rowMidiCC,
    rowMidiPC,
    rowMidiChannel,
    rowSpdifFreq,
    rowOutputLumo,
    rowSwitchA,
    rowSwitchAHold,
    rowSwitchB,
    rowSwitchBHold,
    rowFan,
    rowBrightness,
    numRows
};

enum class Kind
{
    value, // a read-only label
    combo, // item id = device value + 1
    slider
};

struct Item
{
    const char* text;
    int id;
};

struct RowInfo
{
    const char* caption;
    Kind kind;
};

const RowInfo& info (Row row);
// The row is part of the page of this device type.
bool shownOn (Row row, int deviceType);
// The items of a combo row on this device type, in list order.
std::vector<Item> items (Row row, int deviceType);
// The device parameter a row shows and sets on this type; -1 for none.
int parameterOf (Row row, int deviceType);
// Combo rows the refresh goes through on this type, in its order.
std::vector<Row> refreshOrder (int deviceType);

juce::String firmwareText (int major, int minor);
juce::String temperatureText (int degrees);
// The RX family's Output box follows the input: off for mixed and digital inputs.
bool outputEnabled (int input);
bool loadCompensationEnabled (int deviceType, int input, int loadbox);

// Layout, in truncated scaled pixels.
int truncScaled (double designValue, float scale);

enum Heading
{
    headingSystem,
    headingAudio,
    headingMidi,
    numHeadings
};

struct Placement
{
    juce::Rectangle<int> caption, control;
};

// Where a row goes on this type's page; empty rectangles for a row not shown.
Placement placeRow (Row row, int deviceType, float scale);
juce::Rectangle<int> placeHeading (Heading heading, int deviceType, float scale);
juce::Rectangle<float> panel (Heading heading, int deviceType, float scale);
juce::Rectangle<int> quitButtonBounds (int deviceType, float scale);
// The background's size at scale 1.0 (nothing for another type).
juce::Point<int> backgroundSize (int deviceType);
} // namespace setuprows
