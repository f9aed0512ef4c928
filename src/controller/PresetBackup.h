#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>

// Backing up a Lumo-family device's presets into dated files before a firmware
// update, and checking device presets against them afterwards. Each preset is
// asked for fresh ({107, slot}); every wait for the device has a bound, and a
// preset that does not come ends the run as a failure.
namespace presetbackup
{
// File name part made from outside text (a serial, a preset name): the
// characters a file name cannot hold, control characters and a leading "."
// become "_", white space at both ends goes; an empty result gives fallback.
juce::String sanitiseFileNamePart (const juce::String& text, const juce::String& fallback);

// Folder / serial / "year-month-day" (month from 1, no leading zeros), always
// inside root, whatever the serial holds.
juce::File backupFolderFor (const juce::File& root, const juce::String& serial, juce::Time when);

// "<slot> <trimmed name>.brp", inside folder.
juce::File backupFileFor (const juce::File& folder, int slot, const juce::String& name);

// The one backup file of slot k: exactly one match of "k *.brp", else none.
juce::File findBackupFile (const juce::File& folder, int k, int& matches);

// What a run needs of the device; the controller's own asks the link.
struct Device
{
    virtual ~Device() = default;
    // Asks for preset slot and waits (bounded) until its dump arrived;
    // false when it did not.
    virtual bool fetchPreset (int slot) = 0;
    virtual juce::String presetName (int slot) = 0;
    // Writes the last dump as a preset file; false when the file was not written.
    virtual bool saveLastDump (const juce::File& file) = 0;
    // The first 35 values of the last dump.
    virtual void lastDumpValues (int* values) = 0;
};

// Presets 0..count-1 into folder (never anything outside it). A complete run
// replaces the folder's backup files; a failed one leaves an earlier backup
// there untouched, or keeps what it saved when the folder held none.
// True when every preset arrived and was written.
bool backupPresets (Device& device, const juce::File& folder, int count, std::atomic<int>& position);

// Device presets first..first+count-1 against backup files 0..count-1.
bool verifyPresets (Device& device, const juce::File& folder, int count, int first, std::atomic<int>& position);
} // namespace presetbackup
