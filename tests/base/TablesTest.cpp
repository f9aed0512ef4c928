/*
 * Pins the contents of the constant name and parameter tables, so that an entry added, dropped or
 * moved shows up as a failure. Sizes are asserted before entries are indexed, chosen rows are
 * compared field by field, and loops check rules that span a table, such as distinct names,
 * numbering and blank spare rows. The lookup functions are called with codes inside and outside
 * their tables. The tests share nothing but these constants, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "base/BrevionTables.h"

#include <climits>
#include <set>
#include <span>

namespace
{
struct NameTableCase
{
    const char* table;
    std::span<const juce::String> names;
    size_t count;
    const char* first;
    const char* last;
};

TEST (NameTables, SizesAndEnds)
{
    const NameTableCase cases[] = {
        { "layouts", gSpeakerLayoutNames, 22, "2x10", "4x15" },
        { "rooms", gReverbRoomNames, 8, "Studio A", "Cathedral" },
        { "banks", gUserBankNames, 4, "Bank 0", "Bank 3" },
        { "sources", gPresetSourceNames, 3, "Brevion", "Exchange" },
        { "categories", gCabinetCategoryNames, 3, "Guitar", "User" },
        { "rx cabinets", gRXFactoryCabinetNames, 50, "Ardent 412", "Delta 410" },
        { "lumo cabinets", gLumoFactoryCabinetNames, 32, "Ardent 412", "Delta 410" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.table);
        // Has to stop the test here: front() and back() on an empty span are undefined. The tables
        // after a wrong one are then not checked in that run.
        ASSERT_EQ (c.names.size(), c.count);
        EXPECT_EQ (c.names.front(), c.first);
        EXPECT_EQ (c.names.back(), c.last);
        for (const auto& name : c.names)
            EXPECT_TRUE (name.isNotEmpty());
    }
    // Entries from the middle, which the checks of both ends would not notice if they were
    // swapped.
    EXPECT_EQ (gReverbRoomNames[4], "Hall A");
    EXPECT_EQ (gCabinetCategoryNames[1], "Bass");
    EXPECT_EQ (gPresetSourceNames[1], "Computer");
}

TEST (NameTables, SpeakerLayoutTextFallsBackToSeparator)
{
    // The layout table has 22 names, so 21 is the last valid code and 22 the first to give the
    // separator. Code 8 is inside the table and its name really is "ERR", which is not the
    // fallback text.
    const struct
    {
        int code;
        const char* text;
    } cases[] = { { 0, "2x10" },  { 8, "ERR" },    { 10, "Mixed" }, { 13, "9x10" },      { 21, "4x15" },
                  { 22, " -- " }, { 255, " -- " }, { -1, " -- " },  { INT_MIN, " -- " }, { INT_MAX, " -- " } };
    for (const auto& c : cases)
        EXPECT_EQ (getSpeakerLayoutName (c.code), c.text) << "code " << c.code;
}

TEST (NameTables, PowerAmpModelsAndLegacyCodes)
{
    const char* names[] = { "SE 6L6", "SE EL34", "SE EL84", "SE KT88", "PP 6L6", "PP EL34", "PP EL84", "PP KT88" };
    ASSERT_EQ (std::size (gPowerAmpModels), std::size (names));
    for (int i = 0; i < kNumPowerAmpModels; ++i)
    {
        EXPECT_EQ (gPowerAmpModels[i].index, i);
        EXPECT_EQ (gPowerAmpModels[i].name, names[i]);
        // Older files swap neighbouring models.
        EXPECT_EQ (gPowerAmpModels[i].legacyCode, i ^ 1);
    }

    // Flipping the lowest bit swaps the two models of a pair: 0 becomes 1, 1 becomes 0 and 6
    // becomes 7. Codes outside 0 to 7 come back unchanged, so a caller must still check the range
    // before indexing with the result.
    const struct
    {
        int stored;
        int model;
    } cases[] = { { 0, 1 }, { 1, 0 }, { 2, 3 }, { 6, 7 }, { 7, 6 }, { 8, 8 }, { 127, 127 }, { -1, -1 } };
    for (const auto& c : cases)
        EXPECT_EQ (getPowerAmpModelFromLegacyCode (c.stored), c.model) << "stored " << c.stored;

    EXPECT_FLOAT_EQ (gPowerAmpModels[1].coefficientsB[3], 1.41f);
    EXPECT_EQ (gPowerAmpModels[3].variant, 4);
    EXPECT_FLOAT_EQ (gPowerAmpModels[7].coefficientsB[5], 3.5f);
}

TEST (NameTables, SimulationModesSitAtTheirValue)
{
    // The entries are found by position, so position and value have to agree.
    ASSERT_EQ (std::size (gSimulationModes), 2u);
    EXPECT_EQ (gSimulationModes[0].value, 0);
    EXPECT_EQ (gSimulationModes[0].name, "Simulation");
    EXPECT_EQ (gSimulationModes[1].value, 1);
    EXPECT_EQ (gSimulationModes[1].name, "Arcade");
}

TEST (NameTables, FactoryCabinetNamesAreDeviceSafeAndLumoIsTheRXSubset)
{
    // Viewing both arrays as spans gives them one type, so the same loop can walk lists of 50 and
    // 32 names.
    for (std::span<const juce::String> list : { std::span<const juce::String> (gRXFactoryCabinetNames),
                                                std::span<const juce::String> (gLumoFactoryCabinetNames) })
    {
        // Made anew for each list, because the shorter list repeats names of the longer one.
        std::set<juce::String> seen;
        for (const auto& name : list)
        {
            SCOPED_TRACE (name.toStdString());
            EXPECT_TRUE (seen.insert (name).second) << "duplicate";
            EXPECT_GE (name.length(), 4);
            // Names have to fit in 4 to 10 characters of printable ASCII (32 to 126), as checked
            // below.
            EXPECT_LE (name.length(), 10);
            for (auto c : name)
                EXPECT_TRUE (c >= 32 && c < 127);
        }
    }

    // Entry i holds the place in the RX list of Lumo cabinet i. Lumo entry 2 is RX entry 3, as RX
    // entry 2 is left out, so an index into one list must not be used in the other. The places
    // rise throughout, which keeps the two lists in the same order.
    const int positions[] = { 0,  1,  3,  4,  5,  6,  9,  10, 13, 16, 17, 19, 22, 23, 24, 25,
                              26, 27, 28, 30, 31, 35, 36, 38, 40, 41, 42, 43, 44, 45, 46, 49 };
    ASSERT_EQ (std::size (positions), std::size (gLumoFactoryCabinetNames));
    for (size_t i = 0; i < std::size (positions); ++i)
        EXPECT_EQ (gLumoFactoryCabinetNames[i], gRXFactoryCabinetNames[positions[i]]) << "lumo entry " << i;
}

TEST (NameTables, DataFileNames)
{
    const struct
    {
        // A reference, so the row reads the global string itself instead of a copy.
        const juce::String& value;
        const char* text;
    } cases[] = {
        { gLocalConfigFileName, "RemoteLocalConfig.txt" },
        { gUserStoreFileName, "Activation Infos.xfg" },
        { gConfigFileName, "RemoteRX310.cfg" },
        { gQrlCabinetsFolderName, "Qrl Cabinets" },
        { gCabinetsFolderName, "Cabinets" },
        { gQrlCabinetExtension, ".qrl" },
        { gKsCabinetExtension, ".kscab" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.value, c.text);
}

//==============================================================================
struct LumoRow
{
    int row;
    // The parameter's own number, which differs from its row in the setup part of the table.
    int number;
    const char* name;
    double defaultValue, minimum, maximum, step;
    const char* unit;
};

TEST (ParameterTables, LumoRows)
{
    ASSERT_EQ (std::size (gLumoParameterTable), 50u);
    const LumoRow cases[] = {
        { 0, 0, "PwAmp OnOff", 0, 0, 1, 1, "bool" },
        { 1, 1, "PwAmp Model", 5, 1, 8, 1, "index" },
        { 7, 7, "Simu Mode", 0, 1, 5, 1, "index" }, // default below its minimum, as the device family has it
        { 8, 8, "Cabinet", 1, 0, 1001, 0.001, "index" },
        { 19, 19, "EQ Gain1", 0, -20, 20, 1, "dB" },
        { 26, 26, "Reverb Room", 0, 1, 8, 1, "index" },
        { 29, 29, "Arcade Power Amp", 0, 0, 30, 1, "" },
        { 34, 34, "Arcade Mode", 0, 0, 1, 1, "" },
        { 35, 35, "SetupLevel", 0, -95, 12, 1, "dB" },
        { 37, 38, "SetupPreset", 0, 0, 99, 1, "index" },
        { 40, 45, "SetupSpdifFreq", 0, 0, 1, 1, "dB" },
        { 44, 48, "SetupMidiChannel", 16, 0, 16, 1, "index" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.row);
        const auto& r = gLumoParameterTable[c.row];
        EXPECT_EQ (r.number, c.number);
        EXPECT_EQ (r.name, c.name);
        EXPECT_EQ (r.defaultValue, c.defaultValue);
        EXPECT_EQ (r.minimum, c.minimum);
        EXPECT_EQ (r.maximum, c.maximum);
        // The comparison is exact, so 0.001 has to be held as a double; a float would differ once
        // widened.
        EXPECT_EQ (r.step, c.step);
        EXPECT_EQ (r.unit, c.unit);
    }

    // Up to row 36 the row can stand for the number. From row 37 it cannot: row 37 has number 38,
    // row 40 has 45 and row 41 has 49, so a setup parameter has to be looked up by its number.
    for (int row = 0; row <= 36; ++row)
        EXPECT_EQ (gLumoParameterTable[row].number, row);
    const int setupNumbers[] = { 38, 39, 40, 45, 49, 46, 47, 48 };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (gLumoParameterTable[37 + i].number, setupNumbers[i]);

    // Rows 45 to 49 are blank. Their number 0 is also that of row 0, so a search by number must
    // not take a spare row for "PwAmp OnOff".
    for (int row = 45; row < kLumoParameterTableSize; ++row)
    {
        const auto& r = gLumoParameterTable[row];
        EXPECT_TRUE (r.number == 0 && r.name.isEmpty() && r.unit.isEmpty() && r.defaultValue == 0 && r.minimum == 0
                     && r.maximum == 0 && r.step == 0)
            << "spare row " << row;
    }
}

struct RXRow
{
    int row;
    int index;
    const char* name;
    // No single formula links this to the default value: in row 30, 43 above the minimum of -63
    // gives -20, while row 4 pairs 64 with 50.
    int rawDefault;
    // The range is stored, not worked out from the limits: "Cabinet" runs from 0 to 1001 but has
    // 1000, and the on/off rows have 0.
    double defaultValue, minimum, maximum, range, step;
    const char* unit;
};

TEST (ParameterTables, RXRows)
{
    ASSERT_EQ (std::size (gRXParameterTable), 58u);
    // Row 7 has a default of 0 below its minimum of 1, so a default cannot be assumed to lie
    // within the limits.
    const RXRow cases[] = {
        { 0, 0, "Simu OnOff", 1, 1, 0, 1, 0, 1, "bool" },
        { 2, 2, "PwAmp Model", 4, 4, 1, 8, 0, 1, "index" },
        { 4, 4, "PwAmp Presence", 64, 50, 0, 100, 100, 1, "%" },
        { 7, 7, "Simu Mode", 0, 0, 1, 5, 0, 1, "index" },
        { 8, 8, "Cabinet", 1, 1, 0, 1001, 1000, 0.001, "index" },
        { 9, 9, "Wave", 1, 1, 0, 127, 127, 1, "index" },
        { 10, 10, "Microphone", 6, 6, 1, 8, 0, 1, "index" },
        { 30, 30, "Comp Threshold", 43, -20, -63, 0, 63, 1, "dB" },
        { 31, 31, "Comp Ratio", 10, 10, 0, 127, 127, 1, ":1" },
        { 35, 35, "Input Vol", 95, 0, -95, 12, 107, 1, "dB" },
        { 37, 37, "Pan", 64, 0, -100, 100, 200, 2, "" },
        { 38, 38, "Mute", 0, 0, 0, 1, 0, 1, "bool" },
        { 39, 0, "SetupInput", 0, 0, 0, 13, 13, 1, "index" },
        { 42, 3, "SetupMidiChannel", 0, 16, 0, 16, 16, 1, "index" },
        { 52, 13, "SetupLoadbox", 0, 0, 0, 1, 0, 1, "index" },
        { 53, 0, "SetupPreset", 0, 0, 0, 99, 99, 1, "index" },
        { 56, 3, "SetupCompare", 0, 0, 0, 1, 0, 1, "bool" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.row);
        const auto& r = gRXParameterTable[c.row];
        EXPECT_EQ (r.index, c.index);
        EXPECT_EQ (r.name, c.name);
        EXPECT_EQ (r.rawDefault, c.rawDefault);
        EXPECT_EQ (r.defaultValue, c.defaultValue);
        EXPECT_EQ (r.minimum, c.minimum);
        EXPECT_EQ (r.maximum, c.maximum);
        EXPECT_EQ (r.range, c.range);
        EXPECT_EQ (r.step, c.step);
        EXPECT_EQ (r.unit, c.unit);
    }

    // Each group numbers its rows from 0.
    for (int row = 0; row < kRXParameterTableSize - 1; ++row)
    {
        // For example, row 42 is a setup row with index 42 - 39 = 3, and row 56 a preset row with
        // index 56 - 53 = 3. An index therefore names a parameter only together with its group.
        const int expected = row < kRXFirstSetupRow    ? row
                             : row < kRXFirstPresetRow ? row - kRXFirstSetupRow
                                                       : row - kRXFirstPresetRow;
        EXPECT_EQ (gRXParameterTable[row].index, expected) << "row " << row;
        EXPECT_TRUE (gRXParameterTable[row].name.isNotEmpty()) << "row " << row;
    }
    // The setup rows have to end where the preset rows begin, or the subtraction above would
    // number them wrongly.
    EXPECT_EQ (kRXFirstSetupRow + kNumRXSetupRows, kRXFirstPresetRow);

    // The last row is blank, which is why the loop above stops one short of the table's size.
    const auto& spare = gRXParameterTable[57];
    EXPECT_TRUE (spare.index == 0 && spare.name.isEmpty() && spare.unit.isEmpty() && spare.rawDefault == 0
                 && spare.defaultValue == 0 && spare.maximum == 0 && spare.step == 0);
}

TEST (ParameterTables, RXRawDefaultDependsOnDeviceForInputVolume)
{
    // Device type 6 gets 0 for parameter 35 where types 0 and 1 get the table's 95; its neighbour
    // 36 stays at 95 for type 6. Parameters outside the table, -1 and 1000, give 0, which is also
    // a real default, so 0 does not tell a caller that the parameter is unknown.
    const struct
    {
        int parameter;
        int deviceType;
        int expected;
    } cases[] = {
        { 35, 6, 0 },  { 35, 1, 95 }, { 35, 0, 95 }, { 36, 6, 95 }, { 9, 1, 1 },  { 10, 6, 6 },
        { 37, 1, 64 }, { 0, 1, 1 },   { 38, 1, 0 },  { 39, 1, 0 },  { -1, 1, 0 }, { 1000, 6, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (getRXRawDefault (c.parameter, c.deviceType), c.expected)
            << "parameter " << c.parameter << " type " << c.deviceType;
}
} // namespace
