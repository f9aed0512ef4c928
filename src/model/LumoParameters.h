#pragma once

#include <array>
#include <cstddef>

// Parameters of the Lumo family (Lumo and K.V.D.): their numbers, and one
// table of everything known about each, from which every other view of the
// facts (the slider descriptors, the device clamp, the preset file's ranges,
// the check of received preset dumps) is derived.

namespace lumoparam
{
// Device parameter numbers, as the mirror and the reports index them.
enum Parameter : int
{
    PwAmpOnOff = 0,
    PwAmpModel = 1,
    PwAmpVolume = 2,
    PwAmpPresence = 3,
    PwAmpDepth = 4,
    PwAmpCharacter = 5,
    SimuOnOff = 6,
    SimuMode = 7,
    Cabinet = 8,
    Wave0 = 9,
    Wave1 = 10,
    Wave2 = 11,
    Wave3 = 12,
    Microphone = 13,
    Distance = 14,
    Center = 15,
    FrontBack = 16,
    EQOnOff = 17,
    EQMode = 18,
    EQGain1 = 19,
    EQGain2 = 20,
    EQGain3 = 21,
    EQGain4 = 22,
    EQGain5 = 23,
    OutVolume = 24,
    ReverbOnOff = 25,
    ReverbRoom = 26,
    ReverbDryWet = 27,
    ArcadeGuitarBass = 28,
    ArcadePowerAmp = 29,
    ArcadeDistance = 30,
    ArcadeTone = 31,
    ArcadeContour = 32,
    ArcadeLevel = 33,
    ArcadeMode = 34,
    SetupLevel = 35,
    SetupMute = 36,
    SetupPreset = 38,
    SetupPresetSource = 39,
    SetupFlagModifPreset = 40,
    SetupSpdifFreq = 45,
    SetupMidiCC = 46,
    SetupMidiPC = 47,
    SetupMidiChannel = 48,
    SetupSpdifMode = 49
};

// A preset holds parameters 0..34; the device clamps 0..38 by its own maxima.
constexpr int numPresetParameters = ArcadeMode + 1;
constexpr int lastClampedParameter = SetupPreset;
// Wave0..Wave3: the user impulse of banks 0..3.
constexpr int numWaveParameters = Wave3 - Wave0 + 1;
// SetupPreset names the current sound with this slot (not one of the 128 stored ones).
constexpr int currentSoundSlot = 128;
// Device maximum of a parameter with no maximum of its own.
constexpr int defaultDeviceMaximum = 127;

// Everything about one parameter. Display values are what the views show;
// device values what the device and the preset file store.
struct ParameterFacts
{
    int number;
    const char* name;
    // Slider: alt-click default, range and step in display units, and the unit text.
    double displayDefault, displayMinimum, displayMaximum, step;
    const char* unit;
    // The largest value the device accepts (the mirror clamps to it).
    int deviceMaximum;
    // Preset file and received preset dumps (parameters 0..34): default and range
    // in device values. A parameter a preset never carries has the range 0..0.
    int presetDefault, presetMinimum, presetMaximum;
};

// In the order of the slider descriptor table: the sound parameters, then the setup values.
inline constexpr std::array<ParameterFacts, 45> parameterFacts { {
    { PwAmpOnOff, "PwAmp OnOff", 0, 0, 1, 1, "bool", 1, 0, 0, 1 },
    { PwAmpModel, "PwAmp Model", 5, 1, 8, 1, "index", 7, 4, 0, 7 },
    { PwAmpVolume, "PwAmp Volume", 10, 0, 30, 1, "dB", 30, 10, 0, 30 },
    { PwAmpPresence, "PwAmp Presence", 50, 0, 100, 1, "%", 127, 64, 0, 127 },
    { PwAmpDepth, "PwAmp Depth", 50, 0, 100, 1, "%", 127, 64, 0, 127 },
    { PwAmpCharacter, "PwAmp Character", 1, 0, 1, 1, "bool", 1, 1, 0, 1 },
    { SimuOnOff, "Simu OnOff", 1, 0, 1, 1, "bool", 1, 1, 0, 1 },
    { SimuMode, "Simu Mode", 0, 1, 5, 1, "index", 7, 0, 0, 4 },
    { Cabinet, "Cabinet", 1, 0, 1001, 0.001, "index", 31, 0, 0, 0 },
    { Wave0, "Wave0", 1, 0, 127, 1, "index", 125, 0, 0, 0 },
    { Wave1, "Wave1", 1, 0, 127, 1, "index", 125, 0, 0, 0 },
    { Wave2, "Wave2", 1, 0, 127, 1, "index", 125, 0, 0, 0 },
    { Wave3, "Wave3", 1, 0, 127, 1, "index", 125, 0, 0, 0 },
    { Microphone, "Microphone", 6, 1, 8, 1, "index", 7, 5, 0, 7 },
    { Distance, "Distance", 0, 0, 100, 1, "%", 127, 0, 0, 127 },
    { Center, "Center", 0, 0, 100, 1, "%", 127, 0, 0, 127 },
    { FrontBack, "FrontBack", 0, 0, 1, 1, "bool", 1, 1, 0, 1 },
    { EQOnOff, "EQ OnOff", 0, 0, 1, 1, "bool", 1, 0, 0, 1 },
    { EQMode, "EQ Mode", 0, 0, 1, 1, "bool", 1, 0, 0, 1 },
    { EQGain1, "EQ Gain1", 0, -20, 20, 1, "dB", 40, 20, 0, 40 },
    { EQGain2, "EQ Gain2", 0, -20, 20, 1, "dB", 40, 20, 0, 40 },
    { EQGain3, "EQ Gain3", 0, -20, 20, 1, "dB", 40, 20, 0, 40 },
    { EQGain4, "EQ Gain4", 0, -20, 20, 1, "dB", 40, 20, 0, 40 },
    { EQGain5, "EQ Gain5", 0, -20, 20, 1, "dB", 40, 20, 0, 40 },
    { OutVolume, "OutVolume", 0, -95, 0, 1, "dB", 107, 89, 0, 95 },
    { ReverbOnOff, "Reverb OnOff", 0, 0, 1, 1, "bool", 127, 0, 0, 1 },
    { ReverbRoom, "Reverb Room", 0, 1, 8, 1, "index", 127, 0, 0, 7 },
    { ReverbDryWet, "Reverb DryWet", 50, 0, 100, 1, "%", 127, 63, 0, 127 },
    { ArcadeGuitarBass, "Arcade guitar bass", 0, 0, 1, 1, "bool", 127, 0, 0, 1 },
    { ArcadePowerAmp, "Arcade Power Amp", 0, 0, 30, 1, "", 127, 10, 0, 30 },
    { ArcadeDistance, "Arcade Distance", 22, 0, 44, 1, "", 127, 22, 0, 44 },
    { ArcadeTone, "Arcade Tone", 22, 0, 44, 1, "", 127, 22, 0, 44 },
    { ArcadeContour, "Arcade Contour", 20, 0, 40, 1, "", 127, 20, 0, 40 },
    { ArcadeLevel, "Arcade Level", 0, -95, 0, 1, "dB", 127, 89, 0, 95 },
    { ArcadeMode, "Arcade Mode", 0, 0, 1, 1, "", 127, 0, 0, 1 },
    { SetupLevel, "SetupLevel", 0, -95, 12, 1, "dB", 127, 0, 0, 0 },
    { SetupMute, "SetupMute", 1, 0, 1, 1, "bool", 127, 0, 0, 0 },
    // 128 names the current sound; the mirror's preset rules treat it apart.
    { SetupPreset, "SetupPreset", 0, 0, 99, 1, "index", currentSoundSlot, 0, 0, 0 },
    { SetupPresetSource, "SetupPresetSource", 0, 0, 99, 1, "index", 127, 0, 0, 0 },
    { SetupFlagModifPreset, "SetupFlagModifPreset", 0, 0, 1, 1, "bool", 127, 0, 0, 0 },
    { SetupSpdifFreq, "SetupSpdifFreq", 0, 0, 1, 1, "dB", 127, 0, 0, 0 },
    { SetupSpdifMode, "SetupSpdifMode", 0, 0, 1, 1, "index", 127, 0, 0, 0 },
    { SetupMidiCC, "SetupMidiCC", 0, 0, 1, 1, "index", 127, 0, 0, 0 },
    { SetupMidiPC, "SetupMidiPC", 0, 0, 1, 1, "index", 127, 0, 0, 0 },
    { SetupMidiChannel, "SetupMidiChannel", 16, 0, 16, 1, "index", 127, 0, 0, 0 },
} };

// The facts of a parameter number, or null for a number with no row.
constexpr const ParameterFacts* factsOf (int number)
{
    for (const auto& f : parameterFacts)
        if (f.number == number)
            return &f;
    return nullptr;
}

// Largest value the device accepts for a parameter (the mirror clamps to it).
constexpr int deviceMaximum (int number)
{
    const auto* f = number >= 0 && number <= lastClampedParameter ? factsOf (number) : nullptr;
    return f != nullptr ? f->deviceMaximum : defaultDeviceMaximum;
}

// A parameter the views show in percent; the device counts it 0..127.
constexpr bool isPercentParameter (int number)
{
    const auto* f = factsOf (number);
    return f != nullptr && f->unit[0] == '%' && f->unit[1] == 0;
}

// The preset rows are the first rows, in parameter order.
constexpr bool presetRowsInOrder()
{
    for (int p = 0; p < numPresetParameters; ++p)
        if (parameterFacts[(std::size_t) p].number != p)
            return false;
    return true;
}
static_assert (presetRowsInOrder());
} // namespace lumoparam
