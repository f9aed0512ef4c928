#pragma once

#include "model/CabinetGeometry.h"
#include "model/MemoryTables.h"
#include "model/RXParameters.h"
#include "model/USBProtocol.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <functional>

// The RX-310 and Zendra editor's names for the model's parameter numbers, with
// its device messages, bounds and conversions. Numbers below kChannelParameters
// are channel-relative.
namespace rxparam
{
constexpr int kChannelParameters = rx::numChannelParameters;
constexpr int kChannelBOffset = rx::channelStride;
constexpr int kFirstGlobal = rx::firstGlobalParameter;

enum Parameter
{
    SimuOnOff = rx::SimuOnOff,
    PwAmpOnOff = rx::PwAmpOnOff,
    PwAmpModel = rx::PwAmpModel,
    PwAmpVolume = rx::PwAmpVolume,
    PwAmpPresence = rx::PwAmpPresence,
    PwAmpDepth = rx::PwAmpDepth,
    PwAmpCharacter = rx::PwAmpCharacter,
    SimuMode = rx::SimuMode,
    Cabinet = rx::Cabinet,
    Wave = rx::Wave,
    Microphone = rx::Microphone,
    Distance = rx::Distance,
    Center = rx::Center,
    FrontBack = rx::FrontBack,
    Variphi = rx::Variphi,
    Overload = rx::Overload,
    DryWet = rx::DryWet,
    FxOnOff = rx::FXOnOff,
    LowCutOnOff = rx::LowCutOnOff,
    LowCutFreq = rx::LowCutFreq,
    EqMode = rx::EQMode,
    EqGain1 = rx::EQGain1,
    EqGain5 = rx::EQGain5,
    ExcOnOff = rx::ExcOnOff,
    ExcGain = rx::ExcGain,
    ExcFreq = rx::ExcFreq,
    CompOnOff = rx::CompOnOff,
    CompThreshold = rx::CompThreshold,
    CompRatio = rx::CompRatio,
    CompAttack = rx::CompAttack,
    CompRelease = rx::CompRelease,
    CompMakeUp = rx::CompMakeUp,
    InputVol = rx::InputVol,
    OutputVol = rx::OutputVol,
    Pan = rx::Pan,
    Mute = rx::Mute,
    // Global parameters.
    // The latency setting: its low-latency value covers the miking controls.
    MikingCover = rx::firstGlobalParameter + rx::SetupLatence,
    PresetNumber = rx::CurrentPreset,
    PresetOrigin = rx::CurrentPresetSource,
    PresetModified = rx::CurrentPresetModified,
    CompareState = rx::Compare
};

// Cabinet sources (parameter 7).
enum SimuModeValue
{
    SourceOff = 0,
    SourceDeviceCabinet = 1,
    SourceDeviceImpulse = 2,
    SourceLinked = 3,
    SourceComputerCabinet = 4,
    SourceImpulseFile = 5
};

// Longest wait of the message thread for the device to finish a step.
constexpr int kDeviceStepWaitMs = 3000;
constexpr int kDeviceStepPollMs = 10;

// Slot tables.
constexpr int kCabinetSlots = MemoryTables::rxCabinetSlots;
constexpr int kImpulseSlots = 50;
constexpr int kSlotNameLength = usb::nameFieldSize;
constexpr int kMicrophones = CabinetHeader::numMicrophones;

// Conversion tables (constant data).
extern const std::array<double, 128> kPercentTable; // device value -> percent
extern const std::array<double, 101> kDeviceTable;  // percent -> device value
extern const std::array<double, 128> kDecimalTable; // 1.0 .. 20.0
extern const std::array<double, 128> kAttackTable;  // milliseconds
extern const std::array<double, 128> kTenTo500Table;

// Is r one of the numbers shown as a percent (4, 5, 11, 12) or the pan (37)?
bool isPercentParameter (int r);

// The mirror entry a channel-relative number reads or writes: selector 0 the
// shown channel, 1 channel A, 2 channel B. r receives the relative number.
int entryFor (int number, int selector, bool channelBShown, int& r);
int entryForSet (int number, int selector, bool channelBShown);

// Can a channel (0 A, 1 B) hold device value v of number r? The link values
// (channel B follows A) exist on B only, and A's link source (3) is no source.
bool channelCanHold (int r, int channel, int v);

// The shown value of a device value (no table read outside its entries).
float shownValue (int r, int deviceValue);
// The device value of a shown value for number r (-1 for none).
int deviceValue (int r, float shown);

// "07" for 7, "12" for 12.
juce::String twoDigitNumber (int n);

// What "Mic Box" shows for a microphone the cabinet does not name (0-based).
juce::String unnamedMicrophoneText (int mic);

// Which channel frame (0 A, 1 B) contains a point of the view; -1 for none.
int channelFrameAt (float x, float y, float scale);

// The device's selected channel byte: 0 = A, anything else = B.
inline int shownChannelOf (int deviceChannelByte)
{
    return deviceChannelByte == 0 ? 0 : 1;
}
} // namespace rxparam

namespace rxparam
{
// Refresh timers: ids and periods.
constexpr int kFastTimer = 0, kSlowTimer = 1;
constexpr int kFastTimerMs = 50, kSlowTimerMs = 300;
// How long the channel's re-read waits for a source change to leave.
constexpr int kSourceSendWaitMs = 1000;
// After quick preview is switched off, how long a preview source in the mirror
// may still be an answer the device gave before it had the old source back.
constexpr int kPreviewAnswerWaitMs = 5000;
// Long press of "Compare": held this long (and less than the upper bound)
// asks the device for its compare hold; the blink that follows lasts this long.
constexpr int kLongPressMs = 1000, kLongPressEndMs = 2000;
constexpr juce::int64 kCompareBlinkMs = 1800;
// Setup values: levels, clip flags and the two compressor levels.
constexpr int kLevelEntries[4] = { 0, 2, 4, 6 };
constexpr int kClipEntries[4] = { 8, 9, 10, 11 };
constexpr int kCompLevelA = 12, kCompLevelB = 13;

// The part of a name too wide for its label that the label shows next, given
// what it shows now: one character further on each call until the rest of the
// name fits (fits), then the whole name again. Never fewer than two characters.
juce::String scrolledName (const juce::String& name, const juce::String& current,
                           const std::function<bool (const juce::String&)>& fits);
} // namespace rxparam

namespace rxparam
{
constexpr int kWorkingPresetSlot = usb::rxCurrentSoundCode;
// Waits the page gives the device, checked by the fast tick (never slept).
constexpr int kNewSlotWaitMs = 50;
constexpr int kStoreChannelWaitMs = 200;
// Catalogue actions the store entry asks for.
constexpr int kActionCategories = 1, kActionProducts = 2;
constexpr int kSourceStorePreview = 4, kListStorePreview = 4;

// True when the store's version text ("3.2.0") names a newer program than
// major.minor.revision; a missing or malformed field counts 0.
bool storeNeedsNewerProgram (const juce::String& storeVersion, int major, int minor, int revision);
} // namespace rxparam
