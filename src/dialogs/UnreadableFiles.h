#pragma once

#include "dialogs/DialogRunner.h"

// What the pages say of a file chosen in one of their lists that cannot be
// read: nothing of it went to the device, which plays what it played.
namespace dialogs
{
MessageRequest unreadablePresetNotice (const juce::File& file);
// A preset file whose name leaves nothing readable for the device: the
// editors play its sound under the plain name and say so.
MessageRequest plainPresetNameNotice (const juce::File& file);
MessageRequest unreadableImpulseNotice (const juce::File& file);
// A maker cabinet's package on the computer.
MessageRequest unreadableCabinetNotice (const juce::File& package);
// The package a preset file names, once the preset's other values went out.
MessageRequest unreadablePresetCabinetNotice (const juce::File& package);
} // namespace dialogs
