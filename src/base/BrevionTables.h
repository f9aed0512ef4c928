#pragma once

#include "base/DataFileNames.h"
#include "model/DeviceTypes.h"
#include "model/LumoParameters.h"
#include "model/RXParameters.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

// Constant name and parameter tables shared by every module. They are built
// before main() runs and never written afterwards, so any thread may read them
// without a lock.

//==============================================================================
// Speaker layouts, indexed by the layout code of a cabinet record.
inline constexpr int kNumSpeakerLayouts = 22;
extern const juce::String gSpeakerLayoutNames[kNumSpeakerLayouts];

// Shown in place of a layout name whose code has no entry.
extern const juce::String gListSeparator;

// The layout text of a code: its name for 0..21, otherwise the separator.
const juce::String& getSpeakerLayoutName (int code);

//==============================================================================
struct PowerAmpModel
{
    int32_t index;      // row position, and the model value devices and current presets use
    int32_t legacyCode; // what older binary preset files store for this model
    juce::String name;
    float coefficientsA[6]; // the coefficients are carried for completeness; nothing reads them
    int32_t variant;
    float coefficientsB[6];
};

inline constexpr int kNumPowerAmpModels = 8;
extern const PowerAmpModel gPowerAmpModels[kNumPowerAmpModels];

// Model index for the code an older binary preset stored: the first row whose
// legacy code matches; a code no row knows is returned unchanged.
int getPowerAmpModelFromLegacyCode (int legacyCode);

//==============================================================================
// Reverb room n (1..8) is at n - 1.
inline constexpr int kNumReverbRooms = 8;
extern const juce::String gReverbRoomNames[kNumReverbRooms];

// User-impulse banks of the Lumo family, bank 0..3.
inline constexpr int kNumUserBanks = 4;
extern const juce::String gUserBankNames[kNumUserBanks];

struct SimulationMode
{
    int32_t value; // equals the row position
    juce::String name;
};

inline constexpr int kNumSimulationModes = 2;
extern const SimulationMode gSimulationModes[kNumSimulationModes];

// Where a preset or cabinet comes from: device, computer, online exchange.
inline constexpr int kNumPresetSources = 3;
extern const juce::String gPresetSourceNames[kNumPresetSources];

// Cabinet category 0..2.
inline constexpr int kNumCabinetCategories = 3;
extern const juce::String gCabinetCategoryNames[kNumCabinetCategories];

//==============================================================================
// Factory cabinets each family must hold, in the order they are restored.
// The names are those the devices report for their slots.
inline constexpr int kNumRXFactoryCabinets = 50;
extern const juce::String gRXFactoryCabinetNames[kNumRXFactoryCabinets];

// A subset of the RX list, same order.
inline constexpr int kNumLumoFactoryCabinets = 32;
extern const juce::String gLumoFactoryCabinetNames[kNumLumoFactoryCabinets];

//==============================================================================
// Parameter descriptors. Values are in display units; the unit is the suffix
// shown after a value ("bool" and "index" mark switches and menus).

struct LumoParameterInfo
{
    int32_t number; // device parameter number
    juce::String name;
    double defaultValue; // what an alt-click restores
    double minimum;
    double maximum;
    double step;
    juce::String unit;
};

// Rows 0..34 are the preset parameters, 35..44 the setup values; the rest is spare.
inline constexpr int kLumoParameterTableSize = 50;
inline constexpr int kNumLumoPresetParameters = lumoparam::numPresetParameters;
extern const std::array<LumoParameterInfo, kLumoParameterTableSize> gLumoParameterTable;

struct RXParameterInfo
{
    int32_t index; // number within its group (channel, setup or preset items)
    juce::String name;
    int32_t rawDefault;  // as the device stores it
    double defaultValue; // what an alt-click restores, in display units
    double minimum;
    double maximum;
    double range; // span of the display scale
    double step;
    juce::String unit;
};

// Rows 0..38 per channel, 39..52 setup items, 53..56 preset items, 57 spare.
inline constexpr int kRXParameterTableSize = 58;
inline constexpr int kNumRXChannelParameters = rx::numChannelParameters;
inline constexpr int kRXFirstSetupRow = rx::firstSetupRow;
inline constexpr int kNumRXSetupRows = rx::numSetupItems;
inline constexpr int kRXFirstPresetRow = rx::firstPresetRow;
inline constexpr int kNumRXPresetRows = rx::numPresetItems;
extern const std::array<RXParameterInfo, kRXParameterTableSize> gRXParameterTable;

// Device value of per-channel parameter n (0..38) when a preset lacks it. The
// input volume (35) defaults to 0 on the Zendra (device type 6) and to 95 on
// the others. Any other n gives 0.
int getRXRawDefault (int parameter, int deviceType);
