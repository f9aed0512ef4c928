/*
 * Turns a row and a device type into what the setup page needs: whether the row is there, its
 * choices, its device parameter and its pixel position. slotOf is the table behind all of this.
 * shownOn, items, parameterOf and placeRow go through it first, so a row it rejects gets no items,
 * parameter -1 and empty rectangles. Nothing here changes once built, so calls may come in any
 * order. Positions are sums of separately truncated parts, and rows, headings and panels share the
 * same helpers so that they line up.
 */
#include "setup/SetupRows.h"

#include "controller/MainTraitement.h"

namespace setuprows
{
namespace
{
// Indexed directly by Row, so the entries must stand in the enum's order. One left out in the
// middle shifts the captions after it to the wrong rows, and the compiler accepts it, since the
// missing tail is filled with zeros.
const RowInfo rowInfos[numRows] = {
    { "Device ID", Kind::value },
    { "Temperature", Kind::value },
    { "Serial number", Kind::value },
    { "Firmware version", Kind::value },
    { "Input", Kind::combo },
    { "S.G.A.", Kind::combo },
    { "Loadbox Mode", Kind::combo },
    { "Input Gain Mode", Kind::combo },
    { "Output", Kind::combo },
    { "Latency Mode", Kind::combo },
    { "Sync", Kind::combo },
    { "Output Freq", Kind::combo },
    { "Load Compensation ", Kind::combo },
    { "MIDI CC ", Kind::combo },
    { "MIDI PC ", Kind::combo },
    { "MIDI Channel ", Kind::combo },
    { "SPDIF Freq ", Kind::combo },
    { "Output ", Kind::combo },
    { "Switch A ", Kind::combo },
    { "Switch A Hold ", Kind::combo },
    { "Switch B ", Kind::combo },
    { "Switch B Hold ", Kind::combo },
    { "Fan Control", Kind::combo },
    { "Brightness", Kind::slider },
};

bool isRX310 (int type)
{
    return type == DeviceTypeRX310;
}
bool isZendra (int type)
{
    return type == DeviceTypeZendra;
}
bool isLumo (int type)
{
    return type == DeviceTypeLumo;
}
bool isKVD (int type)
{
    return type == DeviceTypeKVD;
}

const std::vector<Item> offOn { { "Off", 1 }, { "On", 2 } };
// Ids are not list positions: Rev Bypass has id 9 but stands before Mute with 8. The device
// values, 8 and 7, follow from the ids, so reordering the list is harmless while renumbering is
// not.
const std::vector<Item> switchList { { "None", 1 },      { "Preset -", 2 },   { "Preset +", 3 },
                                     { "Bypass", 4 },    { "PA Bypass", 5 },  { "Cab Bypass", 6 },
                                     { "EQ Bypass", 7 }, { "Rev Bypass", 9 }, { "Mute", 8 } };
// Joined to the analogue inputs of both RX lists. The ids start at 9 because the analogue ones go
// up to 8, which keeps the joined list free of duplicates.
const std::vector<Item> digitalInputs { { "S/PDIF", 9 },   { "S/PDIF L", 10 },  { "S/PDIF R", 11 },
                                        { "AES/EBU", 12 }, { "AES/EBU L", 13 }, { "AES/EBU R", 14 } };

// Built on the first call, then copied out. Item holds only a pointer to its text, so the names
// have to be literals; text made inside the loop would be gone by the time a box reads it. Channel
// 1 is device value 0 and All, id 17, is value 16.
std::vector<Item> midiChannels()
{
    static const std::vector<Item> list = []
    {
        static const char* const names[] = { "1", "2",  "3",  "4",  "5",  "6",  "7",  "8",
                                             "9", "10", "11", "12", "13", "14", "15", "16" };
        std::vector<Item> out;
        for (int i = 0; i < 16; ++i)
            out.push_back ({ names[i], i + 1 });
        out.push_back ({ "All", 17 });
        return out;
    }();
    return list;
}

std::vector<Item> concat (std::vector<Item> a, const std::vector<Item>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

// Row index on the page: {left column, row n} or {right column, row n}.
struct Slot
{
    bool right;
    int n;
};

// The slot can be written even when the result is false, as for the temperature on an RX type that
// is not an RX-310. Callers must test the result before they use the slot.
bool slotOf (Row row, int type, Slot& slot)
{
    if (isRXFamily (type))
    {
        const bool rx310 = isRX310 (type);
        switch (row)
        {
        case rowDeviceId: slot = { false, 1 }; return true;
        case rowSerial: slot = { false, 2 }; return true;
        case rowFirmware: slot = { false, 3 }; return true;
        case rowTemperature: slot = { false, 4 }; return rx310;
        case rowBrightness: slot = { false, rx310 ? 5 : 4 }; return true;
        case rowFan: slot = { false, rx310 ? 6 : 5 }; return true;
        // Slot 7 of the left column belongs to the MIDI heading, so these rows start at 8 however
        // many system rows there are. The channel comes first on an RX-310 and last on the other
        // RX types.
        case rowMidiChannel: slot = { false, rx310 ? 8 : 10 }; return true;
        case rowMidiCC: slot = { false, rx310 ? 9 : 8 }; return true;
        case rowMidiPC: slot = { false, rx310 ? 10 : 9 }; return true;
        case rowInput: slot = { true, 1 }; return true;
        case rowOutputRX: slot = { true, 2 }; return true;
        case rowAutoGain: slot = { true, 3 }; return true;
        // Input gain and load box share slot 4 on the right; their opposite conditions keep them
        // from being shown together.
        case rowInputGain: slot = { true, 4 }; return rx310;
        case rowLoadbox: slot = { true, 4 }; return ! rx310;
        case rowLoadCompensation: slot = { true, 5 }; return true;
        case rowLatency: slot = { true, 6 }; return true;
        case rowSync: slot = { true, 7 }; return true;
        case rowOutputFreq: slot = { true, 8 }; return true;
        default: return false;
        }
    }
    // These pages have no headings, so their rows start at slot 0, where the RX family starts at
    // 1.
    if (isLumoFamily (type))
    {
        switch (row)
        {
        case rowSerial: slot = { false, 0 }; return true;
        case rowFirmware: slot = { false, 1 }; return true;
        case rowMidiCC: slot = { false, 2 }; return true;
        case rowMidiPC: slot = { false, 3 }; return true;
        case rowMidiChannel: slot = { false, 4 }; return true;
        // Slots 5 and 6 are used twice, here for a Lumo and below for the switches of a KVD. The
        // type tests keep the two sets apart, and another type of this family gets just the five
        // rows above.
        case rowSpdifFreq: slot = { false, 5 }; return isLumo (type);
        case rowOutputLumo: slot = { false, 6 }; return isLumo (type);
        case rowSwitchA: slot = { false, 5 }; return isKVD (type);
        case rowSwitchAHold: slot = { false, 6 }; return isKVD (type);
        case rowSwitchB: slot = { false, 7 }; return isKVD (type);
        case rowSwitchBHold: slot = { false, 8 }; return isKVD (type);
        default: return false;
        }
    }
    return false;
}

constexpr int midiHeadingRow = 7;

int pitch (float s)
{
    return truncScaled (50, s);
}
// The pitch is truncated before it is multiplied, which spaces the rows evenly at a given scale.
// At 0.75 the pitch is 37 and row 3 lies at 96 + 111 = 207; scaling 278 in one go would give 208.
int rowY (int n, float s)
{
    return truncScaled (128, s) + n * pitch (s);
}
} // namespace

// Drops the fraction instead of rounding: 50 at 0.75 is 37.5 and becomes 37. Regrouping the terms
// of a sum can therefore move a control by a pixel.
int truncScaled (double designValue, float scale)
{
    return (int) (designValue * scale);
}

// There is no range check, so row must be below numRows.
const RowInfo& info (Row row)
{
    return rowInfos[row];
}

bool shownOn (Row row, int deviceType)
{
    Slot slot {};
    return slotOf (row, deviceType, slot);
}

std::vector<Item> items (Row row, int type)
{
    if (! shownOn (row, type))
        return {};
    switch (row)
    {
    // The analogue ids of the two lists do not overlap: 1, 3 and 5 on an RX-310, 2, 4, 6, 7 and 8
    // otherwise. That lets outputEnabled tell the inputs apart without knowing the type.
    case rowInput:
        if (isRX310 (type))
            return concat ({ { "Amp", 1 }, { "Amp+Line", 3 }, { "Line", 5 } }, digitalInputs);
        return concat ({ { "Amp", 2 }, { "Line L + Amp", 4 }, { "Line", 6 }, { "Line L", 7 }, { "Line R", 8 } },
                       digitalInputs);
    case rowAutoGain:
        if (isRX310 (type))
            return { { "Off", 1 },        { "Input", 2 },       { "Output", 3 },     { "In/Out", 4 },
                     { "Input Link", 5 }, { "Output Link", 6 }, { "In/Out Link", 7 } };
        return { { "Off", 1 }, { "Output", 3 }, { "Output Link", 6 } };
    case rowLoadbox: return { { "Resistive", 1 }, { "Reactive", 2 } };
    case rowInputGain: return { { "Preset", 1 }, { "Global", 2 } };
    case rowOutputRX: return { { "Stereo", 1 }, { "Dry/Dual Miking", 2 }, { "Dual Miking/Dry", 3 } };
    case rowLatency: return { { "Normal", 1 }, { "Low", 2 } };
    case rowSync: return { { "Internal", 1 }, { "AES/EBU", 2 }, { "S/PDIF", 3 }, { "Wordclock", 4 } };
    case rowOutputFreq: return { { "44.1 kHz", 1 }, { "48 kHz", 2 }, { "88.2 kHz", 3 }, { "96 kHz", 4 } };
    case rowLoadCompensation:
    case rowMidiCC:
    case rowMidiPC: return offOn;
    case rowMidiChannel: return midiChannels();
    case rowSpdifFreq: return { { "48kHz", 1 }, { "96kHz", 2 } };
    case rowOutputLumo: return { { "Dry/Dry", 1 }, { "Dry/Wet", 2 }, { "Wet/Dry", 3 }, { "Wet/Wet", 4 } };
    case rowSwitchA:
    case rowSwitchAHold:
    case rowSwitchB:
    case rowSwitchBHold: return switchList;
    // The shorter list keeps the gap in its ids: On is id 3, device value 2, with or without Auto.
    // The shorter S.G.A. list above does the same.
    case rowFan:
        if (isRX310 (type))
            return { { "Off", 1 }, { "Auto", 2 }, { "On", 3 } };
        return { { "Off", 1 }, { "On", 3 } };
    default: return {};
    }
}

int parameterOf (Row row, int type)
{
    if (! shownOn (row, type))
        return -1;
    const bool rx = isRXFamily (type);
    switch (row)
    {
    case rowInput: return rxInput;
    case rowAutoGain: return rxAutoGain;
    case rowLoadbox: return rxLoadbox;
    case rowInputGain: return rxInputGain;
    case rowOutputRX: return rxOutput;
    case rowLatency: return rxLatency;
    case rowSync: return rxSync;
    case rowOutputFreq: return rxRate;
    case rowLoadCompensation: return rxLoadCompensation;
    // The MIDI rows exist in both families under different parameter numbers, 82 or 46 for this
    // one, so the family decides here.
    case rowMidiCC: return rx ? rxMidiCC : lumoMidiCC;
    case rowMidiPC: return rx ? rxMidiPC : lumoMidiPC;
    case rowMidiChannel: return rx ? rxMidiChannel : lumoMidiChannel;
    case rowSpdifFreq: return lumoSpdifFreq;
    case rowOutputLumo: return lumoSpdifMode;
    case rowSwitchA: return lumoSwitchA;
    case rowSwitchAHold: return lumoSwitchAHold;
    case rowSwitchB: return lumoSwitchB;
    case rowSwitchBHold: return lumoSwitchBHold;
    case rowFan: return rxFan;
    case rowBrightness: return rxBrightness;
    default: return -1;
    }
}

// Filters a fixed list through shownOn and keeps its order. An RX-310 drops the load box and other
// RX types the input gain, which leaves 12 of 13 rows; a Lumo gets 5 and a KVD 7. Brightness is
// absent because it is a slider. A type of neither family takes the second list and ends up with
// nothing.
std::vector<Row> refreshOrder (int type)
{
    std::vector<Row> order;
    const std::vector<Row> candidates =
        isRXFamily (type) ? std::vector<Row> { rowMidiCC,   rowMidiPC,     rowMidiChannel,     rowFan,      rowInput,
                                               rowAutoGain, rowLoadbox,    rowInputGain,       rowOutputRX, rowLatency,
                                               rowSync,     rowOutputFreq, rowLoadCompensation }
                          : std::vector<Row> { rowMidiCC,  rowMidiPC,      rowMidiChannel, rowSpdifFreq,  rowOutputLumo,
                                               rowSwitchA, rowSwitchAHold, rowSwitchB,     rowSwitchBHold };
    for (auto row : candidates)
        if (shownOn (row, type))
            order.push_back (row);
    return order;
}

// The minor number counts hundredths: 1 and 5 give "1.05". It has to stay below 100, as 1 and 100
// would read "2.00".
juce::String firmwareText (int major, int minor)
{
    return juce::String ((float) major + (float) minor / 100.0f, 2);
}

// The degree sign comes from its code point, so the source file's encoding does not matter. A
// temperature of -1 is formatted like any other; a caller that treats it as unknown must test it
// first.
juce::String temperatureText (int degrees)
{
    return juce::String (degrees) + " " + juce::String::charToString (0x00b0) + "C";
}

// The numbers are device values, one below the item ids: 2 Amp+Line, 3 Line L + Amp, 5 Line
// outside the RX-310, 8 S/PDIF and 11 AES/EBU. The one-sided digital inputs leave the box enabled,
// and so does an unknown input of -1.
bool outputEnabled (int input)
{
    return ! (input == 2 || input == 3 || input == 5 || input == 8 || input == 11);
}

// Device values 0 to 3 are the inputs with "Amp" in their text, taken over both lists, and an
// unknown -1 disables the row. On a Zendra, load box value 1 (Reactive) overrules the input.
bool loadCompensationEnabled (int type, int input, int loadbox)
{
    if (isZendra (type) && loadbox == 1)
        return false;
    return input >= 0 && input <= 3;
}

Placement placeRow (Row row, int type, float s)
{
    Slot slot {};
    if (! slotOf (row, type, slot))
        return {};
    const int w = truncScaled (300, s), h = truncScaled (32, s);
    if (isRXFamily (type))
    {
        // The two offsets are truncated apart: at 0.99 they give 138 + 633 = 771, where 780 in one
        // go gives 772. placeHeading adds them the same way, which keeps the heading above its
        // captions.
        const int captionX = slot.right ? truncScaled (140, s) + truncScaled (640, s) : truncScaled (140, s);
        const int controlX = slot.right ? truncScaled (640, s) + truncScaled (400, s) : truncScaled (400, s);
        int y = rowY (slot.n, s);
        // Rows below the MIDI heading move down with it. At 0.75 slot 8 is 96 + 296 = 392, and
        // adding 7.5 gives 399; the scale of 1 means this call only drops the fraction.
        if (! slot.right && slot.n > midiHeadingRow)
            y = truncScaled (y + 10.0 * s, 1.0f);
        return { { captionX, y, w, h }, { controlX, y, w, h } };
    }
    const int y = truncScaled (isKVD (type) ? 148 : 168, s) + slot.n * pitch (s);
    return { { truncScaled (160, s), y, w, h }, { truncScaled (450, s), y, w, h } };
}

juce::Rectangle<int> placeHeading (Heading heading, int type, float s)
{
    if (! isRXFamily (type))
        return {};
    const int w = truncScaled (300, s), h = truncScaled (32, s);
    switch (heading)
    {
    case headingSystem: return { truncScaled (140, s), rowY (0, s), w, h };
    case headingAudio: return { truncScaled (140, s) + truncScaled (640, s), rowY (0, s), w, h };
    case headingMidi: return { truncScaled (140, s), truncScaled (rowY (midiHeadingRow, s) + 10.0 * s, 1.0f), w, h };
    default: return {};
    }
}

// Heights count the heading's slot plus the rows under it: six or five for the system, eight for
// audio, three for MIDI. A row added in slotOf needs its factor here raised too.
juce::Rectangle<float> panel (Heading heading, int type, float s)
{
    if (! isRXFamily (type))
        return {};
    const float p = (float) pitch (s);
    switch (heading)
    {
    case headingSystem: return { 120 * s, (float) truncScaled (128, s), 590 * s, (isRX310 (type) ? 7 : 6) * p };
    case headingAudio: return { truncScaled (640, s) + 120 * s, (float) truncScaled (128, s), 590 * s, 9 * p };
    case headingMidi: return { 120 * s, rowY (midiHeadingRow, s) + 10 * s, 590 * s, 4 * p };
    default: return {};
    }
}

// Unlike the other layout functions this one has no empty result: a type outside the RX family
// gets the second position, whatever it is.
juce::Rectangle<int> quitButtonBounds (int type, float s)
{
    if (isRXFamily (type))
        return { truncScaled (1390, s), truncScaled (100, s), truncScaled (60, s), truncScaled (26, s) };
    return { truncScaled (800, s), truncScaled (110, s), truncScaled (60, s), truncScaled (26, s) };
}

juce::Point<int> backgroundSize (int type)
{
    if (isRXFamily (type))
        return { 1553, 700 };
    if (isLumoFamily (type))
        return { 984, 629 };
    return {};
}

} // namespace setuprows
