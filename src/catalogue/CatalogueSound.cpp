/*
 * Translates between the values the device holds and what the sound controls show, in both
 * directions. A slider change becomes one or two sends: the value is made zero-based, converted
 * from percent where the parameter needs it, then given a channel's index or turned into a
 * message. For refreshes, separate rules decide whether a control has to move, and negative values
 * count as not yet received. The only shared state is a pair of constant tables, each built on
 * first use.
 */
#include "catalogue/CatalogueSound.h"

#include "base/BrevionTables.h"
#include "catalogue/CatalogueFacts.h"
#include "model/USBProtocol.h"

#include <cmath>

namespace catalogue
{
const std::array<double, 128>& rawToPercentTable()
{
    static const auto table = []
    {
        std::array<double, 128> t {};
        // Adding 0.5 before floor rounds to nearest: raw 64 is 50.39 and becomes 50, raw 127
        // becomes 100.
        for (int raw = 0; raw <= kPercentRawMax; ++raw)
            t[(size_t) raw] = std::floor (raw * (double) kPercentMax / kPercentRawMax + 0.5);
        return t;
    }();
    return table;
}

const std::array<double, 101>& percentToRawTable()
{
    static const auto table = []
    {
        std::array<double, 101> t {};
        // 50 percent is 63.5 and becomes 64, which reads back as 50; each percent survives that
        // round trip. Raw values do not: 63 also shows as 50 and would be sent back as 64.
        for (int percent = 0; percent <= kPercentMax; ++percent)
            t[(size_t) percent] = std::floor (percent * (double) kPercentRawMax / kPercentMax + 0.5);
        return t;
    }();
    return table;
}

int percentFromRaw (int raw)
{
    // This test also keeps the index inside the table's 128 entries.
    if (raw < 0 || raw > kPercentRawMax)
        return raw;
    return (int) rawToPercentTable()[(size_t) raw];
}

int rawFromPercent (int percent)
{
    return (int) percentToRawTable()[(size_t) juce::jlimit (0, kPercentMax, percent)];
}

bool isLumoPercentParameter (int index)
{
    return index == 3 || index == 4 || index == 14 || index == 15 || index == 27;
}

bool isRXPercentParameter (int channelLocalIndex)
{
    return channelLocalIndex == 4 || channelLocalIndex == 5 || channelLocalIndex == 11 || channelLocalIndex == 12
           || channelLocalIndex == rx::Pan;
}

// Selector 2 means channel B whatever is being edited, 0 follows the edited channel, and other
// values leave the index on channel A.
static bool channelBApplies (int selector, bool editsChannelB)
{
    return selector == 2 || (selector == 0 && editsChannelB);
}

int rxEntryIndex (int index, int selector, bool editsChannelB)
{
    if (index < rx::numChannelParameters && channelBApplies (selector, editsChannelB))
        return index + rx::channelStride;
    return index;
}

DeviceSend rxSend (int index, float displayValue, int selector, bool editsChannelB)
{
    // The cast drops the fraction. The percent test needs the channel-local index, so it comes
    // before rxEntryIndex adds the stride; an index already moved to channel B would not be
    // recognised.
    int value = (int) displayValue;
    if (isRXPercentParameter (index))
        value = rawFromPercent (value);
    // The two message cases return before the channel mapping, so they carry no channel offset.
    if (index == rx::CurrentPreset)
        return { true, MsgSelectPreset, value };
    if (index == rx::Compare)
        return { true, MsgCompare, value };
    return { false, rxEntryIndex (index, selector, editsChannelB), value };
}

DeviceSend lumoSend (int index, float displayValue)
{
    int value = (int) displayValue;
    if (isLumoPercentParameter (index))
        value = rawFromPercent (value);
    return { false, index, value };
}

std::vector<DeviceSend> rxSliderSends (int index, double sliderValue, double sliderMinimum, bool editsChannelB,
                                       bool shiftHeld)
{
    // The device counts from zero where the slider may start below it: on a slider from -95 to 12,
    // the position -90 is sent as 5.
    const auto device = (float) (sliderValue - sliderMinimum);
    if (index == rx::InputVol || index == rx::OutputVol)
    {
        // Both channels are named by explicit selectors, because 0 could only reach the edited
        // one. The edited channel's send comes first.
        const int own = editsChannelB ? 2 : 1, other = editsChannelB ? 1 : 2;
        std::vector<DeviceSend> sends { rxSend (index, device, own, editsChannelB) };
        if (shiftHeld)
            sends.push_back (rxSend (index, device, other, editsChannelB));
        return sends;
    }
    return { rxSend (index, device, 0, editsChannelB) };
}

juce::Range<int> rxInputVolumeRange (int deviceType)
{
    constexpr int zendra = 6;
    return deviceType == zendra ? juce::Range<int> (0, 20) : juce::Range<int> (-95, 12);
}

bool sliderShouldMove (bool changed, double deviceValue, double sliderValue, double sliderMinimum, double interval)
{
    if (! changed || deviceValue < 0.0)
        return false;
    // Differences smaller than one slider step are ignored. The tiny floor matters for an interval
    // of 0, where equal values would otherwise pass as 0 >= 0 and move the slider.
    return std::abs ((sliderValue - sliderMinimum) - deviceValue) >= juce::jmax (interval, 1.0e-9);
}

bool toggleShouldMove (bool changed, double deviceValue, bool shownState)
{
    return changed && deviceValue >= 0.0 && shownState != (deviceValue > 0.5);
}

bool comboShouldMove (bool changed, double deviceValue, int shownId, int maxId)
{
    if (! changed || deviceValue < 0.0)
        return false;
    // Combo box ids start at 1, since JUCE keeps 0 for "nothing selected". Values past the end
    // settle on the last item: with maxId 4, device value 7 gives id 4.
    const int id = juce::jmin ((int) deviceValue + 1, maxId);
    return id != shownId;
}

CabinetMicrophones microphonesOfSlot (const juce::MemoryBlock& slotRecord)
{
    return microphonesOfRecord (
        std::span<const uint8_t> (static_cast<const uint8_t*> (slotRecord.getData()), slotRecord.getSize()));
}

int validCabinetSlot (double parameterValue)
{
    // The sign is tested on the double, because -0.5 would be cut to slot 0 by the cast. 49 is the
    // last slot, and 50 gives -1.
    const int slot = (int) parameterValue;
    return parameterValue >= 0.0 && slot < kCabinetSlots ? slot : -1;
}

juce::StringArray microphoneItems (const std::array<SlotMicrophone, 8>& microphones)
{
    juce::StringArray items;
    for (const auto& mic : microphones)
    {
        // Stopping at the gap, instead of skipping it, keeps each item's position equal to its
        // microphone's index.
        if (mic.name.isEmpty())
            break;
        items.add (mic.name);
    }
    return items;
}

int microphoneType (int type)
{
    return juce::jlimit (0, kMicrophoneTypes - 1, type);
}

int validMicrophone (double parameterValue)
{
    const int mic = (int) parameterValue;
    return parameterValue >= 0.0 && mic < kMicrophones ? mic : -1;
}

juce::String rxPresetText (int setupPreset, int presetSource, const juce::StringArray& presetNames)
{
    // Preset 7 reads "7 " and its name; while it is being edited, setupPreset is 100 and
    // presetSource 7, and the text starts "7* ". A name missing from the array comes out empty, as
    // StringArray returns an empty string for an index out of range.
    if (setupPreset >= 0 && setupPreset < kPresetCount)
        return juce::String (setupPreset) + " " + presetNames[setupPreset];
    if (setupPreset == kEditedPreset && presetSource >= 0 && presetSource < kPresetCount)
        return juce::String (presetSource) + "* " + presetNames[presetSource];
    return {};
}

juce::String lumoPresetText (int parameter38, const juce::StringArray& presetNames)
{
    if (parameter38 < 0 || parameter38 >= kLumoPresetValues)
        return {};
    return presetNames[parameter38];
}
juce::String previewCabinetLabel (int sizeCode, const juce::String& name)
{
    return " " + getSpeakerLayoutName (sizeCode) + " : " + name;
}
} // namespace catalogue
