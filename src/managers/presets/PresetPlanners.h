#pragma once

#include "managers/MemoryOperation.h"
#include "ui/widgets/BrevionListItem.h"

#include <optional>

class PresetPrompts;

// The plain decisions of the preset managers: what a drop, a reset or a
// selection turns into, and which file a fetched preset is written to.
namespace presetmgr
{
namespace texts
{
inline const char* const warningTitle = "Warning";
inline const char* const duplicateTitle = "Duplicate presets";
// The questions name what they put in the device: presets.
inline const char* const insertTitle = "Insert presets";
inline const char* const replaceTitle = "Replace presets";
inline const char* const replaceInDevice =
    "This operation will replace some existing preset(s) on your Brevion device. Do you want to proceed?";
inline const char* const insertInDevice =
    "This operation will insert some existing preset(s) on your Brevion device. Do you want to proceed?";
inline const char* const resetTitle = "Reset preset";
inline const char* const resetMessage =
    "This operation will reset the preset(s) on your Brevion device. Do you want to proceed?";
inline const char* const eraseTitle = "Erase preset";
inline const char* const eraseMessage =
    "This operation will erase the preset(s) from your hard drive. Do you want to proceed?";
juce::String capacityWarning (int capacity);
} // namespace texts

// What the device list recorded for a drop on it.
struct PresetDrop
{
    int row = -1;            // drop row, -1 none
    bool fromSelf = false;   // rows dragged inside the list
    bool insertMode = false; // between rows: move (rows) or insert (files)
};

enum class DropQuestion
{
    none,
    duplicate, // copies inside the list
    insert,    // files between rows
    replace    // files on rows
};

struct DropPlan
{
    bool refused = false;                       // the capacity "Warning"; nothing is queued
    DropQuestion question = DropQuestion::none; // asked first; "No" queues nothing
    MemoryOperationQueue records;
};

juce::String questionTitle (DropQuestion q);
juce::String questionMessage (DropQuestion q);

// A drop on the device list: selectedRows are the list's selected rows (for a
// drop from itself), files the dragged preset files (otherwise).
DropPlan planDeviceDrop (const PresetDrop& drop, const juce::Array<BrevionListItem>& selectedRows,
                         const juce::Array<BrevionListItem>& files, int capacity);

// Device rows dropped on a folder of the tree, and the reset of device rows.
MemoryOperationQueue planSaveToFolder (const juce::Array<BrevionListItem>& rows, const juce::File& folder);
MemoryOperationQueue planReset (const juce::Array<BrevionListItem>& rows);

// The folder a drop on the tree goes to: the item's folder (or the folder of
// its file); below the rows (no item) the preset folder, created owner-only
// when missing. An invalid File when that folder does not exist (any more).
juce::File releasePointFolder (const std::optional<juce::File>& itemFile, const juce::File& presetFolder);

// The tree's filter: ".brp", ".ppx" and ".preset", in any case.
bool isPresetFile (const juce::File& file);

// The browser's selection as drag items: preset files, and the preset files
// directly inside a selected folder (in the tree's natural order). A
// selection reaching the preset folder itself stops there (stopped set).
struct SelectionItems
{
    juce::Array<BrevionListItem> items;
    bool stopped = false;
};
SelectionItems gatherPresetFiles (const juce::Array<juce::File>& selection, const juce::File& presetFolder,
                                  int itemKind);
// "0 1 2" for three items, empty for none.
juce::String dragDescriptionFor (int count);

// The "Apply to all" answers of the name-clash dialog for one drop.
struct ClashAnswers
{
    bool renameAll = false, replaceAll = false, skipAll = false;
};

struct PresetFileChoice
{
    juce::File file;       // invalid: write nothing
    bool endQueue = false; // "Do Nothing" for all: the presets after this one are not fetched
};

// Each file to load whose name leaves nothing a slot can hold is named in the
// rename dialog; the name typed goes into its record. One left unnamed is
// refused when its turn comes.
void askSlotNames (MemoryOperationQueue& records, int maximumLength, PresetPrompts& prompts);

// The file a preset fetched from slot listNumber - 1 is written to in folder,
// named after the device's name (made safe, "Preset <listNumber>" when empty),
// resolving a clash through the replace dialog.
PresetFileChoice choosePresetFile (const juce::File& folder, const juce::String& deviceName, int listNumber,
                                   ClashAnswers& answers, PresetPrompts& prompts);
} // namespace presetmgr
