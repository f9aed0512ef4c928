#pragma once

#include "model/HeldNames.h"

#include <juce_core/juce_core.h>

// Names of user impulses in the device: at most N characters from a small
// set, and no two alike. Plain functions, no state.
namespace devicenames
{
// The characters a device name may hold (the blank included).
inline constexpr const char* allowedCharacters = heldnames::memoryCharacters;
// Every caller's maximum length: what an uploaded image keeps.
inline constexpr int maximumLength = MemoryTables::givenNameLength;

enum class NewNameCheck
{
    acceptable,
    invalid,
    inUse
};

// Same length; each character outside the set becomes one blank.
juce::String filterNameCharacters (const juce::String& name);

// A clash: the candidate is the same name as an entry (heldnames::sameName).
bool clashes (const juce::String& candidate, const juce::StringArray& namesInUse);

// The name as the device would keep it (heldnames::readableName), or that
// name, one blank and a counter when it is in use; never longer than
// maximumLength.
juce::String makeUniqueDeviceName (const juce::String& name, int maximumLength, const juce::StringArray& namesInUse);

// The file a preset backup goes into: "<index> <name>.brp", where a name read
// from the device can neither leave the backup folder nor hide the file.
juce::String backupPresetFileName (int index, const juce::String& presetName);

NewNameCheck checkNewName (const juce::String& typed, const juce::StringArray& namesInUse);
juce::String checkText (NewNameCheck check);
} // namespace devicenames
