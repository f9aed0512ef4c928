#pragma once

#include <juce_graphics/juce_graphics.h>

// How a numbered list draws an entry.
enum BrevionListItemKind : int32_t
{
    ItemDetailed = 0,
    ItemNameOnly = 2,
    ItemPlaceholder = 5,
    ItemWithMode = 6
};

// One row of a device-side list: a device slot or a file on the computer.
struct BrevionListItem
{
    juce::String mName;
    int32_t mKind = ItemDetailed;
    int32_t mInDevice = 0;
    int32_t mSlot = 0;
    juce::File mFile;
    juce::String mSpare1;
    juce::String mColumn2;
    juce::String mColumn3;
    juce::String mDescription;
    juce::String mSpare2;
    juce::Image mPicture;
    int32_t mSimulationMode = 0;
};
