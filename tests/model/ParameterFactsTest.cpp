/*
 * Pins the parameter tables of both device families: their row order, their limits, the device
 * maximum per entry and some values written out by hand. Lumo rows are looked up by parameter
 * number through factsOf(), which gives null for a number without a row. RX rows are reached by
 * position instead, so the boundaries between their groups matter to whoever indexes them.
 */
#include <gtest/gtest.h>

#include "model/LumoParameters.h"
#include "model/RXParameters.h"

#include <set>
#include <string>

namespace
{
TEST (ParameterFacts, LumoRowsAreUniqueAndEndWhereTheTablesEnd)
{
    std::set<int> numbers;
    for (const auto& f : lumoparam::parameterFacts)
    {
        // insert() reports false in second when the number is already in the set, so a duplicate
        // row fails and prints its name.
        EXPECT_TRUE (numbers.insert (f.number).second) << f.name;
        EXPECT_LE (f.presetMinimum, f.presetDefault) << f.name;
        EXPECT_LE (f.presetDefault, f.presetMaximum) << f.name;
        EXPECT_LE (f.presetMaximum, f.deviceMaximum) << f.name; // a preset never exceeds what the device takes
    }
    EXPECT_EQ (lumoparam::numPresetParameters, 35);
    EXPECT_EQ (std::string (lumoparam::parameterFacts.front().name), "PwAmp OnOff");
    EXPECT_EQ (std::string (lumoparam::factsOf (lumoparam::ArcadeMode)->name), "Arcade Mode");
    EXPECT_EQ (lumoparam::parameterFacts.back().number, lumoparam::SetupMidiChannel);
    EXPECT_EQ (lumoparam::factsOf (37), nullptr); // no parameter 37
}

TEST (ParameterFacts, RXRowsHoldChannelsThenSetupThenPresetItems)
{
    EXPECT_EQ (rx::channelStride, 39);
    // Entries and rows count differently. Both channels have their own 39 entries, so global
    // entries start at 2 * 39 = 78, but the channels share one set of rows, so setup rows start at
    // 39. Rows 39 to 52 are setup and 53 to 56 preset, 57 in all.
    EXPECT_EQ (rx::firstGlobalParameter, 78);
    EXPECT_EQ (rx::firstSetupRow, 39);
    EXPECT_EQ (rx::firstPresetRow, 53);
    EXPECT_EQ (rx::parameterFacts.size(), 57u);
    EXPECT_EQ (std::string (rx::parameterFacts[rx::firstSetupRow].name), "SetupInput");
    EXPECT_EQ (std::string (rx::parameterFacts[rx::firstPresetRow].name), "SetupPreset");
    EXPECT_EQ (std::string (rx::parameterFacts.back().name), "SetupCompare");
    for (int p = 0; p < rx::numChannelParameters; ++p)
    {
        const auto& f = rx::parameterFacts[(size_t) p];
        EXPECT_LE (f.deviceMaximumA, f.deviceMaximumB) << f.name; // channel B never narrower
        // The default is held against channel A's maximum, the narrower one, so it fits channel B
        // as well.
        EXPECT_LE (f.rawDefault, f.deviceMaximumA) << f.name;
    }
}

// Device maxima as the mirror's clamp uses them, with the documented examples.
TEST (ParameterFacts, DeviceMaxima)
{
    struct Case
    {
        bool lumoFamily;
        int entry, maximum;
    };
    // A bare RX parameter means channel A and entryOf (p, 1) channel B, which is why PwAmpOnOff
    // appears with maximum 1 and with 2. Entries without a row, such as -1 and 100 for RX or 37
    // for Lumo, fall back to 127.
    const Case cases[] = {
        { false, rx::entryOf (rx::PwAmpOnOff, 1), 2 },
        { false, rx::PwAmpOnOff, 1 },
        { false, rx::entryOf (rx::EQMode, 1), 3 },
        { false, rx::EQMode, 2 },
        { false, rx::Cabinet, 49 },
        { false, rx::InputVol, 107 },
        { false, rx::CurrentPreset, 127 },
        { false, 100, 127 },
        { false, -1, 127 },
        { true, lumoparam::SetupPreset, 128 },
        { true, lumoparam::Cabinet, 31 },
        { true, lumoparam::Wave3, 125 },
        { true, lumoparam::OutVolume, 107 },
        { true, 37, 127 },
        { true, lumoparam::SetupPresetSource, 127 },
        { true, lumoparam::SetupMidiChannel, 127 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (c.lumoFamily ? lumoparam::deviceMaximum (c.entry) : rx::deviceMaximum (c.entry), c.maximum)
            << (c.lumoFamily ? "Lumo " : "RX ") << c.entry;
}

TEST (ParameterFacts, WorkedExamples)
{
    // Cabinet sliders: 0..1001 in steps of 0.001 in both families.
    EXPECT_EQ (lumoparam::factsOf (lumoparam::Cabinet)->displayMaximum, 1001);
    // Exact equality holds only while step is stored as a double; 0.001 kept as a float would not
    // equal this literal.
    EXPECT_EQ (rx::parameterFacts[rx::Cabinet].step, 0.001);
    EXPECT_EQ (rx::parameterFacts[rx::Microphone].rawDefault, 6);
    EXPECT_EQ (rx::parameterFacts[rx::Wave].rawDefault, 1);
    EXPECT_EQ (rx::parameterFacts[rx::Pan].step, 2);
    EXPECT_EQ (rx::parameterFacts[rx::Pan].rawDefault, 64);
    // Display defaults may lie below the minimum, as listed.
    EXPECT_LT (lumoparam::factsOf (lumoparam::SimuMode)->displayDefault,
               lumoparam::factsOf (lumoparam::SimuMode)->displayMinimum);
    EXPECT_LT (lumoparam::factsOf (lumoparam::ReverbRoom)->displayDefault,
               lumoparam::factsOf (lumoparam::ReverbRoom)->displayMinimum);
    EXPECT_LT (rx::parameterFacts[rx::SimuMode].displayDefault, rx::parameterFacts[rx::SimuMode].displayMinimum);
    // Slot parameters never travel in a preset file.
    for (int p : { lumoparam::Cabinet, lumoparam::Wave0, lumoparam::Wave1, lumoparam::Wave2, lumoparam::Wave3 })
        EXPECT_EQ (lumoparam::factsOf (p)->presetMaximum, 0) << p;
    // Output levels: 95 is 0 dB, the default 89 is -6 dB.
    for (int p : { lumoparam::OutVolume, lumoparam::ArcadeLevel })
    {
        // A preset stops at 95 although the device takes OutVolume up to 107, so the two limits
        // must not be swapped.
        EXPECT_EQ (lumoparam::factsOf (p)->presetMaximum, 95);
        EXPECT_EQ (lumoparam::factsOf (p)->presetDefault, 89);
    }
    // Comparing the whole set catches a parameter wrongly reported as a percentage as well as one
    // that is missing.
    std::set<int> percent;
    for (int n = 0; n < 64; ++n)
        if (lumoparam::isPercentParameter (n))
            percent.insert (n);
    EXPECT_EQ (percent, (std::set<int> { lumoparam::PwAmpPresence, lumoparam::PwAmpDepth, lumoparam::Distance,
                                         lumoparam::Center, lumoparam::ReverbDryWet }));
}
} // namespace
