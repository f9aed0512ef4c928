#pragma once

#include <array>
#include <cstddef>

// Parameters of the RX family (RX-310 and Zendra): two channels of the same
// 39 parameters, then global parameters; one table of everything known about
// each, from which every other view of the facts is derived.

namespace rx
{
// Per-channel parameter numbers (channel A; channel B adds channelStride).
enum Parameter : int
{
    SimuOnOff = 0,
    PwAmpOnOff = 1,
    PwAmpModel = 2,
    PwAmpVolume = 3,
    PwAmpPresence = 4,
    PwAmpDepth = 5,
    PwAmpCharacter = 6,
    SimuMode = 7,
    Cabinet = 8,
    Wave = 9,
    Microphone = 10,
    Distance = 11,
    Center = 12,
    FrontBack = 13,
    Variphi = 14,
    Overload = 15,
    DryWet = 16,
    FXOnOff = 17,
    LowCutOnOff = 18,
    LowCutFreq = 19,
    EQMode = 20,
    EQGain1 = 21,
    EQGain2 = 22,
    EQGain3 = 23,
    EQGain4 = 24,
    EQGain5 = 25,
    ExcOnOff = 26,
    ExcGain = 27,
    ExcFreq = 28,
    CompOnOff = 29,
    CompThreshold = 30,
    CompRatio = 31,
    CompAttack = 32,
    CompRelease = 33,
    CompMakeUp = 34,
    InputVol = 35,
    OutputVol = 36,
    Pan = 37,
    Mute = 38
};

constexpr int numChannelParameters = Mute + 1;
// Mirror entry of a parameter = parameter + channelStride x channel (0 = A, 1 = B).
constexpr int channelStride = numChannelParameters;
constexpr int numChannels = 2;
constexpr int firstGlobalParameter = channelStride * numChannels;

// Mirror entry of a per-channel parameter of a channel.
constexpr int entryOf (int parameter, int channel)
{
    return parameter + channelStride * channel;
}

// Global parameters (mirror entries from firstGlobalParameter on).
enum GlobalParameter : int
{
    CurrentPreset = 93,         // the preset the device plays; sent as its own message
    CurrentPresetSource = 94,   // where the current preset came from
    CurrentPresetModified = 95, // the current preset differs from its stored copy
    Compare = 96                // the stored preset is compared with the edited one
};

// Simu Mode values: what the channel's Cabinet or Wave parameter numbers.
enum SimulationSource : int
{
    SimulationCabinet = 1,
    SimulationUserImpulse = 2,
    // A quick preview's sources: a file of the computer sent as the current
    // cabinet (the store's preview plays there too) or impulse.
    SimulationComputerCabinet = 4,
    SimulationImpulseFile = 5
};

constexpr bool isPreviewSource (int source)
{
    return source == SimulationComputerCabinet || source == SimulationImpulseFile;
}

// Setup items, numbered within their group.
enum SetupItem : int
{
    SetupInput = 0,
    SetupSync = 1,
    SetupRate = 2,
    SetupMidiChannel = 3,
    SetupMidiCCOnOff = 4,
    SetupMidiPCOnOff = 5,
    SetupBrightness = 6,
    SetupFan = 7,
    SetupAutoGain = 8,
    SetupFiltreInverseOnOff = 9,
    SetupNA = 10,
    SetupLatence = 11,
    SetupGain = 12,
    SetupLoadbox = 13
};
constexpr int numSetupItems = SetupLoadbox + 1;

// Preset items, numbered within their group.
enum PresetItem : int
{
    SetupPreset = 0,
    SetupPresetSource = 1,
    SetupFlagModifPreset = 2,
    SetupCompare = 3
};
constexpr int numPresetItems = SetupCompare + 1;

// Device value of a parameter with no maximum of its own.
constexpr int defaultDeviceMaximum = 127;

// Everything about one parameter or item. Display values are what the views
// show; device values what the device and the preset file store.
struct ParameterFacts
{
    int index; // number within its group
    const char* name;
    int rawDefault; // device value
    // Slider: alt-click default, range, span of the scale and step in display units, and the unit text.
    double displayDefault, displayMinimum, displayMaximum, range, step;
    const char* unit;
    // Largest device value per channel (the mirror clamps to it); 0 for setup and preset items.
    int deviceMaximumA, deviceMaximumB;
};

// Per-channel parameters 0..38, then the setup items, then the preset items.
inline constexpr std::array<ParameterFacts, numChannelParameters + numSetupItems + numPresetItems> parameterFacts { {
    { SimuOnOff, "Simu OnOff", 1, 1, 0, 1, 0, 1, "bool", 1, 1 },
    { PwAmpOnOff, "PwAmp OnOff", 0, 0, 0, 1, 0, 1, "bool", 1, 2 },
    { PwAmpModel, "PwAmp Model", 4, 4, 1, 8, 0, 1, "index", 7, 7 },
    { PwAmpVolume, "PwAmp Volume", 10, 10, 0, 30, 30, 1, "dB", 30, 30 },
    { PwAmpPresence, "PwAmp Presence", 64, 50, 0, 100, 100, 1, "%", 127, 127 },
    { PwAmpDepth, "PwAmp Depth", 64, 50, 0, 100, 100, 1, "%", 127, 127 },
    { PwAmpCharacter, "PwAmp Character", 1, 1, 0, 1, 0, 1, "bool", 1, 1 },
    { SimuMode, "Simu Mode", 0, 0, 1, 5, 0, 1, "index", 5, 5 },
    { Cabinet, "Cabinet", 1, 1, 0, 1001, 1000, 0.001, "index", 49, 49 },
    { Wave, "Wave", 1, 1, 0, 127, 127, 1, "index", 49, 49 },
    { Microphone, "Microphone", 6, 6, 1, 8, 0, 1, "index", 7, 7 },
    { Distance, "Distance", 0, 0, 0, 100, 100, 1, "%", 127, 127 },
    { Center, "Center", 0, 0, 0, 100, 100, 1, "%", 127, 127 },
    { FrontBack, "FrontBack", 0, 0, 0, 1, 0, 1, "bool", 1, 1 },
    { Variphi, "Variphi", 0, 0, 0, 127, 127, 1, "%", 127, 127 },
    { Overload, "Overload", 0, 15, 0, 127, 127, 1, "%", 127, 127 },
    { DryWet, "Dry/wet", 127, 127, 0, 127, 127, 1, "%", 127, 127 },
    { FXOnOff, "FX OnOff", 1, 1, 0, 1, 0, 1, "bool", 1, 1 },
    { LowCutOnOff, "LowCut OnOff", 0, 0, 0, 1, 0, 1, "bool", 1, 2 },
    { LowCutFreq, "LowCut Freq", 66, 66, 0, 127, 127, 1, "Hz", 127, 127 },
    { EQMode, "EQ Mode", 0, 0, 0, 2, 0, 1, "index", 2, 3 },
    { EQGain1, "EQ Gain1", 20, 0, -20, 20, 40, 1, "dB", 40, 40 },
    { EQGain2, "EQ Gain2", 20, 0, -20, 20, 40, 1, "dB", 40, 40 },
    { EQGain3, "EQ Gain3", 20, 0, -20, 20, 40, 1, "dB", 40, 40 },
    { EQGain4, "EQ Gain4", 20, 0, -20, 20, 40, 1, "dB", 40, 40 },
    { EQGain5, "EQ Gain5", 20, 0, -20, 20, 40, 1, "dB", 40, 40 },
    { ExcOnOff, "Exc OnOff", 0, 0, 0, 1, 0, 1, "bool", 1, 2 },
    { ExcGain, "Exc Gain", 13, 13, 0, 127, 127, 1, "%", 127, 127 },
    { ExcFreq, "Exc Freq", 10, 10, 0, 127, 127, 1, "kHz", 127, 127 },
    { CompOnOff, "Comp OnOff", 0, 0, 0, 1, 0, 1, "bool", 1, 2 },
    { CompThreshold, "Comp Threshold", 43, -20, -63, 0, 63, 1, "dB", 63, 63 },
    { CompRatio, "Comp Ratio", 10, 10, 0, 127, 127, 1, ":1", 127, 127 },
    { CompAttack, "Comp Attack", 37, 37, 0, 127, 127, 1, "ms", 127, 127 },
    { CompRelease, "Comp Release", 73, 73, 0, 127, 127, 1, "ms", 127, 127 },
    { CompMakeUp, "Comp MakeUp", 3, 3, 0, 63, 63, 1, "dB", 63, 63 },
    { InputVol, "Input Vol", 95, 0, -95, 12, 107, 1, "dB", 107, 107 },
    { OutputVol, "Output Vol", 95, 0, -95, 12, 107, 1, "dB", 107, 107 },
    { Pan, "Pan", 64, 0, -100, 100, 200, 2, "", 127, 127 },
    { Mute, "Mute", 0, 0, 0, 1, 0, 1, "bool", 1, 1 },
    { SetupInput, "SetupInput", 0, 0, 0, 13, 13, 1, "index", 0, 0 },
    { SetupSync, "SetupSync", 0, 0, 0, 3, 3, 1, "dB", 0, 0 },
    { SetupRate, "SetupRate", 0, 0, 0, 3, 3, 1, "dB", 0, 0 },
    { SetupMidiChannel, "SetupMidiChannel", 0, 16, 0, 16, 16, 1, "index", 0, 0 },
    { SetupMidiCCOnOff, "SetupMidiCC OnOff", 0, 0, 0, 1, 0, 1, "bool", 0, 0 },
    { SetupMidiPCOnOff, "SetupMidiPC OnOff", 0, 0, 0, 1, 0, 1, "bool", 0, 0 },
    { SetupBrightness, "SetupBrightness", 0, 0, 0, 100, 100, 1, "%", 0, 0 },
    { SetupFan, "SetupFan", 0, 1, 0, 2, 2, 1, "index", 0, 0 },
    { SetupAutoGain, "SetupAutoGain", 0, 6, 0, 6, 6, 1, "index", 0, 0 },
    { SetupFiltreInverseOnOff, "SetupFiltreInverse OnOff", 0, 0, 0, 1, 0, 1, "bool", 0, 0 },
    { SetupNA, "NA", 0, 0, 0, 1, 0, 1, "bool", 0, 0 },
    { SetupLatence, "SetupLatence", 0, 0, 0, 1, 1, 1, "index", 0, 0 },
    { SetupGain, "SetupGain", 0, 0, 0, 1, 1, 1, "index", 0, 0 },
    { SetupLoadbox, "SetupLoadbox", 0, 0, 0, 1, 0, 1, "index", 0, 0 },
    { SetupPreset, "SetupPreset", 0, 0, 0, 99, 99, 1, "index", 0, 0 },
    { SetupPresetSource, "SetupPresetSource", 0, 0, 0, 99, 99, 1, "index", 0, 0 },
    { SetupFlagModifPreset, "SetupFlagModifPreset", 0, 0, 0, 1, 0, 1, "bool", 0, 0 },
    { SetupCompare, "SetupCompare", 0, 0, 0, 1, 0, 1, "bool", 0, 0 },
} };

constexpr int firstSetupRow = numChannelParameters;
constexpr int firstPresetRow = firstSetupRow + numSetupItems;

// Largest value the device accepts for a mirror entry (the mirror clamps to
// it): by channel for entries 0..77, defaultDeviceMaximum for the globals.
constexpr int deviceMaximum (int entry)
{
    if (entry < 0 || entry >= firstGlobalParameter)
        return defaultDeviceMaximum;
    const bool channelB = entry >= channelStride;
    const auto& f = parameterFacts[(std::size_t) (channelB ? entry - channelStride : entry)];
    return channelB ? f.deviceMaximumB : f.deviceMaximumA;
}

// The channel rows sit at their parameter number.
constexpr bool channelRowsInOrder()
{
    for (int p = 0; p < numChannelParameters; ++p)
        if (parameterFacts[(std::size_t) p].index != p)
            return false;
    return true;
}
static_assert (channelRowsInOrder());
} // namespace rx
