/*
 * Holds the fixed lists the controller looks up by number: names of speaker layouts, cabinets,
 * reverb rooms, banks and preset sources, the power amp models, and the parameter tables of the
 * Lumo and RX families. Position carries meaning in the name lists, so inserting an entry renames
 * the ones behind it. Three functions wrap lookups that need a fallback: an unknown layout gives
 * the separator text, an unknown legacy model passes through, and an RX parameter out of range
 * gives 0. In the Lumo parameter table the leading number equals the row's position only up to 36;
 * number 38 sits at position 37.
 */
#include "controller/BrevionTables.h"

// The position is the layout code: "2x10" is code 0, "ERR" holds code 8 and "4x15" is code 21. The
// sizes are not sorted, so a new layout belongs at the end; putting it among its like would shift
// the names of the codes after it.
const juce::String gSpeakerLayoutNames[kNumSpeakerLayouts] = {
    "2x10", "4x10", "6x10", "8x10", "1x12", "2x12", "4x12", "1x15", "ERR", "1x18", "Mixed",
    "4x6",  "2x15", "9x10", "2x18", "1x6",  "2x6",  "1x8",  "2x8",  "4x8", "1x10", "4x15",
};

// Doubles as the answer of getSpeakerLayoutName for a code outside the table, so changing this
// text also changes what an unknown layout shows.
const juce::String gListSeparator (" -- ");

// Returns a reference to an object that lives as long as the program, never to a temporary, so the
// caller may keep it without copying. Code 5 gives "2x12"; code -1 gives the separator.
const juce::String& getSpeakerLayoutName (int code)
{
    // Both ends are tested because the code is a signed int: a negative value would otherwise
    // index before the array.
    if (code < 0 || code >= kNumSpeakerLayouts)
        return gListSeparator;
    return gSpeakerLayoutNames[code];
}

// Older preset files swap the models in pairs (6L6/EL34, EL84/KT88).
const PowerAmpModel gPowerAmpModels[kNumPowerAmpModels] = {
    {0, 1, "SE 6L6", {0.7f, 0.5f, 0.25f, 1.0f, 0.1f, 0.1f}, 0, {0.56f, 0.3f, 0.2f, 1.24f, 1.0f, 0.0f}},
    {1, 0, "SE EL34", {0.95f, 0.5f, 0.35f, 1.0f, 0.1f, 0.1f}, 0, {0.55f, 0.5f, 0.2f, 1.41f, 1.1f, 0.0f}},
    {2, 3, "SE EL84", {1.0f, 0.5f, 0.35f, 1.0f, 0.1f, 0.1f}, 2, {0.55f, 0.3f, 0.2f, 1.24f, 1.3f, 0.0f}},
    {3, 2, "SE KT88", {0.8f, 0.5f, 0.25f, 1.0f, 0.1f, 0.1f}, 4, {0.58f, 0.3f, 0.75f, 1.24f, 1.0f, 0.0f}},
    {4, 5, "PP 6L6", {0.7f, 0.5f, 0.25f, 0.0f, 0.1f, 0.3f}, 0, {0.56f, 0.3f, 0.2f, 1.76f, 1.0f, 4.5f}},
    {5, 4, "PP EL34", {0.95f, 0.5f, 0.35f, 0.3f, 0.1f, 0.3f}, 0, {0.55f, 0.5f, 0.2f, 1.76f, 1.1f, 2.0f}},
    {6, 7, "PP EL84", {1.0f, 0.5f, 0.35f, 0.3f, 0.1f, 0.3f}, 2, {0.55f, 0.3f, 0.2f, 1.76f, 1.3f, 2.0f}},
    {7, 6, "PP KT88", {0.8f, 0.5f, 0.25f, 0.0f, 0.1f, 0.3f}, 4, {0.58f, 0.3f, 0.75f, 1.76f, 1.0f, 3.5f}},
};

// Searches the rows for the one whose legacy code matches and returns its current index. Legacy 1
// finds the "SE 6L6" row and gives 0, legacy 0 gives 1, and legacy 6 gives 7. Since the models are
// swapped in pairs, converting twice returns the starting value, so a preset's code must be
// converted exactly once.
int getPowerAmpModelFromLegacyCode (int legacyCode)
{
    // The codes are unique across the rows, so the first match is the only one and the order of
    // the rows does not affect the result.
    for (const auto& model : gPowerAmpModels)
        if (model.legacyCode == legacyCode)
            return model.index;
    // A code that no row carries comes back unchanged: 12 stays 12 and -1 stays -1. The result is
    // therefore not a proven index, and a caller that reads gPowerAmpModels with it has to check
    // the range first.
    return legacyCode;
}

const juce::String gReverbRoomNames[kNumReverbRooms] = {
    "Studio A", "Studio B", "Basement", "Loft", "Hall A", "Hall B", "Crypt", "Cathedral",
};

const juce::String gUserBankNames[kNumUserBanks] = {"Bank 0", "Bank 1", "Bank 2", "Bank 3"};

// Each row repeats its own position as its number, so the two have to be kept in step when a mode
// is added.
const SimulationMode gSimulationModes[kNumSimulationModes] = {{0, "Simulation"}, {1, "Arcade"}};

const juce::String gPresetSourceNames[kNumPresetSources] = {"Brevion", "Computer", "Exchange"};

const juce::String gCabinetCategoryNames[kNumCabinetCategories] = {"Guitar", "Bass", "User"};

// Fifty names in a fixed order that is not alphabetical throughout: "Alder 218" follows "Zephyr
// 115". Sorting the list would give the positions other names.
const juce::String gRXFactoryCabinetNames[kNumRXFactoryCabinets] = {
    "Ardent 412", "Basalt 212", "Cobalt 112", "Dune 410",  "Ember 412",  "Fjord 212",  "Garnet 115", "Harbor 810",
    "Indigo 112", "Jasper 412", "Kelp 212",   "Lumen 112", "Marrow 410", "Nimbus 412", "Onyx 212",   "Pewter 115",
    "Quarry 810", "Raven 112",  "Sable 412",  "Talon 212", "Umber 112",  "Vesper 410", "Willow 412", "Yarrow 212",
    "Zephyr 115", "Alder 218",  "Birch 610",  "Cedar 215", "Drift 110",  "Elm 412",    "Flint 212",  "Grove 112",
    "Heath 410",  "Iris 412",   "Jade 212",   "Kiln 115",  "Larch 810",  "Moss 112",   "Nettle 412", "Oak 212",
    "Pine 118",   "Quill 410",  "Reed 412",   "Slate 212", "Thorn 115",  "Vale 810",   "Wren 112",   "Aspen 212B",
    "Cinder 412", "Delta 410",
};

// The 32 names here all occur in the RX list too, in the same relative order but at other
// positions: "Dune 410" is at position 2 here and 3 there. A position taken from one list must not
// be used in the other; match by name instead.
const juce::String gLumoFactoryCabinetNames[kNumLumoFactoryCabinets] = {
    "Ardent 412", "Basalt 212", "Dune 410",  "Ember 412", "Fjord 212",  "Garnet 115", "Jasper 412", "Kelp 212",
    "Nimbus 412", "Quarry 810", "Raven 112", "Talon 212", "Willow 412", "Yarrow 212", "Zephyr 115", "Alder 218",
    "Birch 610",  "Cedar 215",  "Drift 110", "Flint 212", "Grove 112",  "Kiln 115",   "Larch 810",  "Nettle 412",
    "Pine 118",   "Quill 410",  "Reed 412",  "Slate 212", "Thorn 115",  "Vale 810",   "Wren 112",   "Delta 410",
};

// Rows past the last listed one stay zero and empty.
const LumoParameterInfo gLumoParameterTable[kLumoParameterTableSize] = {
    {0, "PwAmp OnOff", 0.0, 0.0, 1.0, 1.0, "bool"},
    {1, "PwAmp Model", 5.0, 1.0, 8.0, 1.0, "index"},
    {2, "PwAmp Volume", 10.0, 0.0, 30.0, 1.0, "dB"},
    {3, "PwAmp Presence", 50.0, 0.0, 100.0, 1.0, "%"},
    {4, "PwAmp Depth", 50.0, 0.0, 100.0, 1.0, "%"},
    {5, "PwAmp Character", 1.0, 0.0, 1.0, 1.0, "bool"},
    {6, "Simu OnOff", 1.0, 0.0, 1.0, 1.0, "bool"},
    {7, "Simu Mode", 0.0, 1.0, 5.0, 1.0, "index"},
    {8, "Cabinet", 1.0, 0.0, 1001.0, 0.001, "index"},
    {9, "Wave0", 1.0, 0.0, 127.0, 1.0, "index"},
    {10, "Wave1", 1.0, 0.0, 127.0, 1.0, "index"},
    {11, "Wave2", 1.0, 0.0, 127.0, 1.0, "index"},
    {12, "Wave3", 1.0, 0.0, 127.0, 1.0, "index"},
    {13, "Microphone", 6.0, 1.0, 8.0, 1.0, "index"},
    {14, "Distance", 0.0, 0.0, 100.0, 1.0, "%"},
    {15, "Center", 0.0, 0.0, 100.0, 1.0, "%"},
    {16, "FrontBack", 0.0, 0.0, 1.0, 1.0, "bool"},
    {17, "EQ OnOff", 0.0, 0.0, 1.0, 1.0, "bool"},
    {18, "EQ Mode", 0.0, 0.0, 1.0, 1.0, "bool"},
    {19, "EQ Gain1", 0.0, -20.0, 20.0, 1.0, "dB"},
    {20, "EQ Gain2", 0.0, -20.0, 20.0, 1.0, "dB"},
    {21, "EQ Gain3", 0.0, -20.0, 20.0, 1.0, "dB"},
    {22, "EQ Gain4", 0.0, -20.0, 20.0, 1.0, "dB"},
    {23, "EQ Gain5", 0.0, -20.0, 20.0, 1.0, "dB"},
    {24, "OutVolume", 0.0, -95.0, 0.0, 1.0, "dB"},
    {25, "Reverb OnOff", 0.0, 0.0, 1.0, 1.0, "bool"},
    {26, "Reverb Room", 0.0, 1.0, 8.0, 1.0, "index"},
    {27, "Reverb DryWet", 50.0, 0.0, 100.0, 1.0, "%"},
    {28, "Arcade guitar bass", 0.0, 0.0, 1.0, 1.0, "bool"},
    {29, "Arcade Power Amp", 0.0, 0.0, 30.0, 1.0, ""},
    {30, "Arcade Distance", 22.0, 0.0, 44.0, 1.0, ""},
    {31, "Arcade Tone", 22.0, 0.0, 44.0, 1.0, ""},
    {32, "Arcade Contour", 20.0, 0.0, 40.0, 1.0, ""},
    {33, "Arcade Level", 0.0, -95.0, 0.0, 1.0, "dB"},
    {34, "Arcade Mode", 0.0, 0.0, 1.0, 1.0, ""},
    {35, "SetupLevel", 0.0, -95.0, 12.0, 1.0, "dB"},
    {36, "SetupMute", 1.0, 0.0, 1.0, 1.0, "bool"},
    {38, "SetupPreset", 0.0, 0.0, 99.0, 1.0, "index"},
    {39, "SetupPresetSource", 0.0, 0.0, 99.0, 1.0, "index"},
    {40, "SetupFlagModifPreset", 0.0, 0.0, 1.0, 1.0, "bool"},
    {45, "SetupSpdifFreq", 0.0, 0.0, 1.0, 1.0, "dB"},
    {49, "SetupSpdifMode", 0.0, 0.0, 1.0, 1.0, "index"},
    {46, "SetupMidiCC", 0.0, 0.0, 1.0, 1.0, "index"},
    {47, "SetupMidiPC", 0.0, 0.0, 1.0, 1.0, "index"},
    {48, "SetupMidiChannel", 16.0, 0.0, 16.0, 1.0, "index"},
};

// Three groups share this table, and the leading number restarts in each: 39 channel parameters (0
// to 38), 14 setup rows (0 to 13), then 4 preset rows (0 to 3). Only in the first group does the
// number equal the position. The whole number after the name is the raw default, next to the
// default in display units. For EQ Gain1 the raw value is an offset from the minimum, -20 + 20 = 0
// dB, and for Comp Threshold -63 + 43 = -20 dB; PwAmp Presence does not follow this, with raw 64
// beside 50 %.
const RXParameterInfo gRXParameterTable[kRXParameterTableSize] = {
    {0, "Simu OnOff", 1, 1.0, 0.0, 1.0, 0.0, 1.0, "bool"},
    {1, "PwAmp OnOff", 0, 0.0, 0.0, 1.0, 0.0, 1.0, "bool"},
    {2, "PwAmp Model", 4, 4.0, 1.0, 8.0, 0.0, 1.0, "index"},
    {3, "PwAmp Volume", 10, 10.0, 0.0, 30.0, 30.0, 1.0, "dB"},
    {4, "PwAmp Presence", 64, 50.0, 0.0, 100.0, 100.0, 1.0, "%"},
    {5, "PwAmp Depth", 64, 50.0, 0.0, 100.0, 100.0, 1.0, "%"},
    {6, "PwAmp Character", 1, 1.0, 0.0, 1.0, 0.0, 1.0, "bool"},
    {7, "Simu Mode", 0, 0.0, 1.0, 5.0, 0.0, 1.0, "index"},
    {8, "Cabinet", 1, 1.0, 0.0, 1001.0, 1000.0, 0.001, "index"},
    {9, "Wave", 1, 1.0, 0.0, 127.0, 127.0, 1.0, "index"},
    {10, "Microphone", 6, 6.0, 1.0, 8.0, 0.0, 1.0, "index"},
    {11, "Distance", 0, 0.0, 0.0, 100.0, 100.0, 1.0, "%"},
    {12, "Center", 0, 0.0, 0.0, 100.0, 100.0, 1.0, "%"},
    {13, "FrontBack", 0, 0.0, 0.0, 1.0, 0.0, 1.0, "bool"},
    {14, "Variphi", 0, 0.0, 0.0, 127.0, 127.0, 1.0, "%"},
    {15, "Overload", 0, 15.0, 0.0, 127.0, 127.0, 1.0, "%"},
    {16, "Dry/wet", 127, 127.0, 0.0, 127.0, 127.0, 1.0, "%"},
    {17, "FX OnOff", 1, 1.0, 0.0, 1.0, 0.0, 1.0, "bool"},
    {18, "LowCut OnOff", 0, 0.0, 0.0, 1.0, 0.0, 1.0, "bool"},
    {19, "LowCut Freq", 66, 66.0, 0.0, 127.0, 127.0, 1.0, "Hz"},
    {20, "EQ Mode", 0, 0.0, 0.0, 2.0, 0.0, 1.0, "index"},
    {21, "EQ Gain1", 20, 0.0, -20.0, 20.0, 40.0, 1.0, "dB"},
    {22, "EQ Gain2", 20, 0.0, -20.0, 20.0, 40.0, 1.0, "dB"},
    {23, "EQ Gain3", 20, 0.0, -20.0, 20.0, 40.0, 1.0, "dB"},
    {24, "EQ Gain4", 20, 0.0, -20.0, 20.0, 40.0, 1.0, "dB"},
    {25, "EQ Gain5", 20, 0.0, -20.0, 20.0, 40.0, 1.0, "dB"},
    {26, "Exc OnOff", 0, 0.0, 0.0, 1.0, 0.0, 1.0, "bool"},
    {27, "Exc Gain", 13, 13.0, 0.0, 127.0, 127.0, 1.0, "%"},
    {28, "Exc Freq", 10, 10.0, 0.0, 127.0, 127.0, 1.0, "kHz"},
    {29, "Comp OnOff", 0, 0.0, 0.0, 1.0, 0.0, 1.0, "bool"},
    {30, "Comp Threshold", 43, -20.0, -63.0, 0.0, 63.0, 1.0, "dB"},
    {31, "Comp Ratio", 10, 10.0, 0.0, 127.0, 127.0, 1.0, ":1"},
    {32, "Comp Attack", 37, 37.0, 0.0, 127.0, 127.0, 1.0, "ms"},
    {33, "Comp Release", 73, 73.0, 0.0, 127.0, 127.0, 1.0, "ms"},
    {34, "Comp MakeUp", 3, 3.0, 0.0, 63.0, 63.0, 1.0, "dB"},
    {35, "Input Vol", 95, 0.0, -95.0, 12.0, 107.0, 1.0, "dB"},
    {36, "Output Vol", 95, 0.0, -95.0, 12.0, 107.0, 1.0, "dB"},
    {37, "Pan", 64, 0.0, -100.0, 100.0, 200.0, 2.0, ""},
    {38, "Mute", 0, 0.0, 0.0, 1.0, 0.0, 1.0, "bool"},
    {0, "SetupInput", 0, 0.0, 0.0, 13.0, 13.0, 1.0, "index"},
    {1, "SetupSync", 0, 0.0, 0.0, 3.0, 3.0, 1.0, "dB"},
    {2, "SetupRate", 0, 0.0, 0.0, 3.0, 3.0, 1.0, "dB"},
    {3, "SetupMidiChannel", 0, 16.0, 0.0, 16.0, 16.0, 1.0, "index"},
    {4, "SetupMidiCC OnOff", 0, 0.0, 0.0, 1.0, 0.0, 1.0, "bool"},
    {5, "SetupMidiPC OnOff", 0, 0.0, 0.0, 1.0, 0.0, 1.0, "bool"},
    {6, "SetupBrightness", 0, 0.0, 0.0, 100.0, 100.0, 1.0, "%"},
    {7, "SetupFan", 0, 1.0, 0.0, 2.0, 2.0, 1.0, "index"},
    {8, "SetupAutoGain", 0, 6.0, 0.0, 6.0, 6.0, 1.0, "index"},
    {9, "SetupFiltreInverse OnOff", 0, 0.0, 0.0, 1.0, 0.0, 1.0, "bool"},
    {10, "NA", 0, 0.0, 0.0, 1.0, 0.0, 1.0, "bool"},
    {11, "SetupLatence", 0, 0.0, 0.0, 1.0, 1.0, 1.0, "index"},
    {12, "SetupGain", 0, 0.0, 0.0, 1.0, 1.0, 1.0, "index"},
    {13, "SetupLoadbox", 0, 0.0, 0.0, 1.0, 0.0, 1.0, "index"},
    {0, "SetupPreset", 0, 0.0, 0.0, 99.0, 99.0, 1.0, "index"},
    {1, "SetupPresetSource", 0, 0.0, 0.0, 99.0, 99.0, 1.0, "index"},
    {2, "SetupFlagModifPreset", 0, 0.0, 0.0, 1.0, 0.0, 1.0, "bool"},
    {3, "SetupCompare", 0, 0.0, 0.0, 1.0, 0.0, 1.0, "bool"},
};

// Gives the raw default of one channel parameter, with input volume as the one value that depends
// on the device type. Parameter 30 gives 43 from the table; parameter 35 gives 0 for device type 6
// and 95 for the others.
int getRXRawDefault (int parameter, int deviceType)
{
    // Has to stay the position of the "Input Vol" row in gRXParameterTable; if rows are inserted
    // before it, the exception below would hit another parameter.
    constexpr int inputVolume = 35;
    constexpr int zendraType = 6;

    // Tested before the table is indexed. The 0 returned here is also a real raw default, for
    // instance of PwAmp OnOff, so a caller cannot tell a bad number from it.
    if (parameter < 0 || parameter >= kNumRXChannelParameters)
        return 0;
    // Decided before the table is read, so editing the raw default in the "Input Vol" row does not
    // change this result; the 95 here repeats it.
    if (parameter == inputVolume)
        return deviceType == zendraType ? 0 : 95;
    return gRXParameterTable[parameter].rawDefault;
}
