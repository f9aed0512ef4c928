/*
 * Holds the fixed names and values the program looks up by number, and the functions that read
 * them for numbers that may be out of range. The name lists are written out here and indexed by
 * position. The two parameter tables are instead filled through rowsOf from the facts in lumoparam
 * and rx, so a changed fact reaches them without an edit here. getRXRawDefault then answers from
 * the filled RX table, with one exception that depends on the device.
 */
#include "base/BrevionTables.h"

// The position is the code getSpeakerLayoutName takes: 4 is "1x12" and 11 is "4x6". A name
// inserted in the middle would shift the codes after it.
const juce::String gSpeakerLayoutNames[kNumSpeakerLayouts] = {
    "2x10", "4x10", "6x10", "8x10", "1x12", "2x12", "4x12", "1x15", "ERR", "1x18", "Mixed",
    "4x6",  "2x15", "9x10", "2x18", "1x6",  "2x6",  "1x8",  "2x8",  "4x8", "1x10", "4x15",
};

const juce::String gListSeparator (" -- ");

// Returns a reference to a string of static lifetime in both cases, so callers may keep it. A code
// outside the table, such as -1, gives the separator instead of reading past the array.
const juce::String& getSpeakerLayoutName (int code)
{
    if (code < 0 || code >= kNumSpeakerLayouts)
        return gListSeparator;
    return gSpeakerLayoutNames[code];
}

// Older preset files swap the models in pairs (6L6/EL34, EL84/KT88).
const PowerAmpModel gPowerAmpModels[kNumPowerAmpModels] = {
    { 0, 1, "SE 6L6", { 0.7f, 0.5f, 0.25f, 1.0f, 0.1f, 0.1f }, 0, { 0.56f, 0.3f, 0.2f, 1.24f, 1.0f, 0.0f } },
    { 1, 0, "SE EL34", { 0.95f, 0.5f, 0.35f, 1.0f, 0.1f, 0.1f }, 0, { 0.55f, 0.5f, 0.2f, 1.41f, 1.1f, 0.0f } },
    { 2, 3, "SE EL84", { 1.0f, 0.5f, 0.35f, 1.0f, 0.1f, 0.1f }, 2, { 0.55f, 0.3f, 0.2f, 1.24f, 1.3f, 0.0f } },
    { 3, 2, "SE KT88", { 0.8f, 0.5f, 0.25f, 1.0f, 0.1f, 0.1f }, 4, { 0.58f, 0.3f, 0.75f, 1.24f, 1.0f, 0.0f } },
    { 4, 5, "PP 6L6", { 0.7f, 0.5f, 0.25f, 0.0f, 0.1f, 0.3f }, 0, { 0.56f, 0.3f, 0.2f, 1.76f, 1.0f, 4.5f } },
    { 5, 4, "PP EL34", { 0.95f, 0.5f, 0.35f, 0.3f, 0.1f, 0.3f }, 0, { 0.55f, 0.5f, 0.2f, 1.76f, 1.1f, 2.0f } },
    { 6, 7, "PP EL84", { 1.0f, 0.5f, 0.35f, 0.3f, 0.1f, 0.3f }, 2, { 0.55f, 0.3f, 0.2f, 1.76f, 1.3f, 2.0f } },
    { 7, 6, "PP KT88", { 0.8f, 0.5f, 0.25f, 0.0f, 0.1f, 0.3f }, 4, { 0.58f, 0.3f, 0.75f, 1.76f, 1.0f, 3.5f } },
};

// Finds the row whose legacyCode matches and returns its index, so 0 becomes 1 and 7 becomes 6.
// The swap undoes itself when applied twice: convert a code from an older file exactly once.
int getPowerAmpModelFromLegacyCode (int legacyCode)
{
    for (const auto& model : gPowerAmpModels)
        if (model.legacyCode == legacyCode)
            return model.index;
    // A code that matches no row, such as 8 or -1, comes back unchanged, so the result is not
    // certain to be a valid table position.
    return legacyCode;
}

const juce::String gReverbRoomNames[kNumReverbRooms] = {
    "Studio A", "Studio B", "Basement", "Loft", "Hall A", "Hall B", "Crypt", "Cathedral",
};

const juce::String gUserBankNames[kNumUserBanks] = { "Bank 0", "Bank 1", "Bank 2", "Bank 3" };

const SimulationMode gSimulationModes[kNumSimulationModes] = { { 0, "Simulation" }, { 1, "Arcade" } };

const juce::String gPresetSourceNames[kNumPresetSources] = { "Brevion", "Computer", "Exchange" };

const juce::String gCabinetCategoryNames[kNumCabinetCategories] = { "Guitar", "Bass", "User" };

const juce::String gRXFactoryCabinetNames[kNumRXFactoryCabinets] = {
    "Ardent 412", "Basalt 212", "Cobalt 112", "Dune 410",  "Ember 412",  "Fjord 212",  "Garnet 115", "Harbor 810",
    "Indigo 112", "Jasper 412", "Kelp 212",   "Lumen 112", "Marrow 410", "Nimbus 412", "Onyx 212",   "Pewter 115",
    "Quarry 810", "Raven 112",  "Sable 412",  "Talon 212", "Umber 112",  "Vesper 410", "Willow 412", "Yarrow 212",
    "Zephyr 115", "Alder 218",  "Birch 610",  "Cedar 215", "Drift 110",  "Elm 412",    "Flint 212",  "Grove 112",
    "Heath 410",  "Iris 412",   "Jade 212",   "Kiln 115",  "Larch 810",  "Moss 112",   "Nettle 412", "Oak 212",
    "Pine 118",   "Quill 410",  "Reed 412",   "Slate 212", "Thorn 115",  "Vale 810",   "Wren 112",   "Aspen 212B",
    "Cinder 412", "Delta 410",
};

// Positions differ from the RX list although the names recur there: "Dune 410" is 2 here and 3 in
// the RX list. A position is only good for its own list.
const juce::String gLumoFactoryCabinetNames[kNumLumoFactoryCabinets] = {
    "Ardent 412", "Basalt 212", "Dune 410",  "Ember 412", "Fjord 212",  "Garnet 115", "Jasper 412", "Kelp 212",
    "Nimbus 412", "Quarry 810", "Raven 112", "Talon 212", "Willow 412", "Yarrow 212", "Zephyr 115", "Alder 218",
    "Birch 610",  "Cedar 215",  "Drift 110", "Flint 212", "Grove 112",  "Kiln 115",   "Larch 810",  "Nettle 412",
    "Pine 118",   "Quill 410",  "Reed 412",  "Slate 212", "Thorn 115",  "Vale 810",   "Wren 112",   "Delta 410",
};

// Rows past the last listed one stay zero and empty.
// The descriptor tables are views of the parameter facts of the model layer.
namespace
{
// Builds a fixed-size table by calling make for each row in use. Facts beyond N are dropped
// without a message, so the table size has to grow along with the facts.
template <typename Row, size_t N, typename Make> std::array<Row, N> rowsOf (size_t used, Make make)
{
    std::array<Row, N> rows {};
    for (size_t r = 0; r < used && r < N; ++r)
        rows[r] = make (r);
    return rows;
}
} // namespace

const std::array<LumoParameterInfo, kLumoParameterTableSize> gLumoParameterTable =
    rowsOf<LumoParameterInfo, kLumoParameterTableSize> (
        lumoparam::parameterFacts.size(),
        [] (size_t r)
        {
            const auto& f = lumoparam::parameterFacts[r];
            return LumoParameterInfo { f.number, f.name, f.displayDefault, f.displayMinimum, f.displayMaximum,
                                       f.step,   f.unit };
        });

const std::array<RXParameterInfo, kRXParameterTableSize> gRXParameterTable =
    rowsOf<RXParameterInfo, kRXParameterTableSize> (
        rx::parameterFacts.size(),
        [] (size_t r)
        {
            const auto& f = rx::parameterFacts[r];
            return RXParameterInfo { f.index,          f.name,           f.rawDefault,
                                     f.displayDefault, f.displayMinimum, f.displayMaximum,
                                     f.range,          f.step,           f.unit };
        });

// The parameter number is used directly as the row position and is not compared with the row's own
// index, so rx::parameterFacts must stay in parameter order.
int getRXRawDefault (int parameter, int deviceType)
{
    // Tested before the casts to size_t below, which would turn a negative number into a huge
    // position.
    if (parameter < 0 || parameter >= rx::numChannelParameters)
        return 0;
    // The Zendra's input stage has no boost: its input volume starts at 0.
    if (parameter == rx::InputVol)
        return deviceType == DeviceTypeZendra ? 0 : gRXParameterTable[(size_t) parameter].rawDefault;
    return gRXParameterTable[(size_t) parameter].rawDefault;
}
