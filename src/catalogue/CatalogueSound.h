#pragma once

#include "model/CabinetGeometry.h"

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

// The sound controls beside the catalogue: percent conversion, the RX
// channel mapping and what a control change sends, the refresh rules and the
// microphone names of the RX cabinet slots.
namespace catalogue
{
// 0..127 held, 0..100 shown: shown = floor(raw * 100 / 127 + 0.5).
const std::array<double, 128>& rawToPercentTable();
const std::array<double, 101>& percentToRawTable();
int percentFromRaw (int raw);     // outside 0..127 unchanged (-1 stays -1)
int rawFromPercent (int percent); // limited to 0..100 first

bool isLumoPercentParameter (int index);
bool isRXPercentParameter (int channelLocalIndex);

// Which mirror entry an RX read or send uses. selector 0 is the edited
// channel, 1 channel A, 2 channel B; only channel parameters move to B.
int rxEntryIndex (int index, int selector, bool editsChannelB);

// One thing a control change sends: a parameter, or a two-byte message.
struct DeviceSend
{
    bool isMessage = false;
    int index = 0; // parameter number, or the message's first byte
    int value = 0;
    bool operator== (const DeviceSend&) const = default;
};

// RX setParameter: percent parameters through the table, 93 and 96 as
// messages (the mirror is written too), channel B at + 39.
DeviceSend rxSend (int index, float displayValue, int selector, bool editsChannelB);
// Lumo setParameter.
DeviceSend lumoSend (int index, float displayValue);

// An RX slider change: the levels 35 and 36 go to the edited channel and,
// with shift held, to the other one as well.
std::vector<DeviceSend> rxSliderSends (int index, double sliderValue, double sliderMinimum, bool editsChannelB,
                                       bool shiftHeld);

// The RX input volume range by device type (the Zendra has its own).
juce::Range<int> rxInputVolumeRange (int deviceType);

// Refresh pass: whether a control moves. Nothing moves without the changed
// flag or for a value not yet received.
bool sliderShouldMove (bool changed, double deviceValue, double sliderValue, double sliderMinimum, double interval);
bool toggleShouldMove (bool changed, double deviceValue, bool shownState);
bool comboShouldMove (bool changed, double deviceValue, int shownId, int maxId);

// Microphone names and types of one RX cabinet slot record (217 bytes), as
// the shared record reader gives them.
using SlotMicrophone = CabinetMicrophone;
CabinetMicrophones microphonesOfSlot (const juce::MemoryBlock& slotRecord);
// The cabinet slot of a channel, or -1 while it is not a slot number.
int validCabinetSlot (double parameterValue);

// The "Mic Box" items of a rebuild: names up to the first empty one; a
// selection only when all eight are there.
juce::StringArray microphoneItems (const std::array<SlotMicrophone, 8>& microphones);

// A microphone type from a table limited to 0..3.
int microphoneType (int type);
// The microphone index a page may look up, or -1 (no value yet).
int validMicrophone (double parameterValue);

// The RX preset display text; empty while 93 is 100 and 94 is no preset.
juce::String rxPresetText (int setupPreset, int presetSource, const juce::StringArray& presetNames);
// The Lumo preset text; empty while parameter 38 is outside 0..128.
juce::String lumoPresetText (int parameter38, const juce::StringArray& presetNames);
// The RX "Cab Preview Label": " " + speaker layout + " : " + name; a size
// code outside the layout table shows the list separator.
juce::String previewCabinetLabel (int sizeCode, const juce::String& name);
} // namespace catalogue
