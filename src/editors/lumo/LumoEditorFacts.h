#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>

// Parameter numbers of the Lumo family as both editor pages use them; each
// number is also the index into the controller's parameter mirror.
namespace lumo
{
enum Parameter : int
{
    PowerAmpOn = 0,
    AmpModel = 1, // power-amp model 0..7
    PowerAmpVolume = 2,
    PowerAmpPresence = 3,
    PowerAmpDepth = 4,
    PowerAmpCharacter = 5,
    SimulationOn = 6,
    SimuMode = 7,
    CabinetSlot = 8,
    Microphone = 13,
    Distance = 14,
    Center = 15,
    FrontBack = 16,
    EqOn = 17,
    EqMode = 18,
    EqGain1 = 19,
    EqGain5 = 23,
    OutputVolume = 24,
    ReverbOn = 25,
    ReverbRoom = 26,
    ReverbDryWet = 27,
    ArcadeMode = 34,
    SetupLevel = 35,
    SetupMute = 36,
    SetupPreset = 38,
    SetupPresetSource = 39,
    SetupPresetModified = 40
};

// Parameter 38 while the device plays its edited (unsaved) preset.
constexpr int editedPresetSlot = 128;
constexpr int numPresetSlots = 128;
// Controls a page can index by parameter number.
constexpr int numParameterControls = 50;
// Item ids of the power-amp, microphone and room boxes are 1..8.
constexpr int numIndexItems = 8;
// Preset box: ids 1..128 are the slots, 129 the edited preset.
constexpr int editedPresetItemId = 129;
constexpr int selectDirectoryItemId = 5000;

// Setup values the device reports with its levels.
enum SetupValue : int
{
    LevelLeft = 0,
    LevelRight = 1,
    ClipLeft = 2,
    ClipRight = 3,
    Silence = 5
};

// The five parameters shown as 0..100 and stored as 0..127.
constexpr bool isPercentParameter (int p)
{
    return p == PowerAmpPresence || p == PowerAmpDepth || p == Distance || p == Center || p == ReverbDryWet;
}

// The main page's controls that carry their parameter number: the sound
// parameters 0..6 and 13..27, the setup level and mute, and the preset box.
constexpr bool mainViewCarriesParameter (int p)
{
    return (p >= PowerAmpOn && p <= SimulationOn) || (p >= Microphone && p <= ReverbDryWet) || p == SetupLevel
           || p == SetupMute || p == SetupPreset;
}

// Device value 0..127 to the percent shown: v * 100 / 127 rounded.
extern const std::array<double, 128> gDeviceToPercentTable;

// The percent of a device value; -1 (nothing received) stays -1 and any other
// value outside 0..127 is clamped first, so a bad report cannot read past the table.
int deviceToPercent (int deviceValue);

// What a control sends: its value minus its minimum, truncated.
int controlToDeviceValue (double value, double minimum);

// Item id of an index box for a device value: 7 or more selects the last
// item; -1 (nothing received) or another negative value selects nothing (0).
int indexItemIdFor (int deviceValue);

// Device value of a box item id within 1..maxId; nothing for any other id
// (0 after a clear, a gap or a foreign id), so such ids send nothing.
std::optional<int> deviceValueForItemId (int id, int maxId);

// Arcade flag of what parameter 38 (or 39) names: a slot 0..127 has its own
// flag, 128 the edited preset's; any other value (-1 before the first report)
// names nothing.
std::optional<bool> arcadeFlagOfSlot (int slot, const std::array<std::atomic<std::uint8_t>, 128>& slotFlags,
                                      bool editedPresetArcade);
} // namespace lumo
