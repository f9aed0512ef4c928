#pragma once

#include "managers/ManagerQueue.h"
#include "managers/presets/PresetPlanners.h"
#include "model/USBProtocol.h"
#include "presets/SlotSave.h"
#include "ui/DeviceWrite.h"

#include <juce_core/juce_core.h>

class PresetPrompts;

// What makes the two preset manager families differ in their queue.
struct PresetFamilyPolicy
{
    int capacity = 128;
    int fileItemKind = ItemWithMode; // kind of the drag items made from local files
    bool refreshAfterSaves = false;  // send {14} after a queue of saves to files
    bool keepsDeviceAwake = false;   // every working tick tells the supervision the device is busy
    int afterSendPauseMs = 0;        // after a preset file is sent, before its report counts
    int beforeCompletePauseMs = 0;   // after that report, before the record completes
    int presetNameLength = usb::lumoPresetNameLength;
};

PresetFamilyPolicy lumoPresetPolicy();
PresetFamilyPolicy rxPresetPolicy();

// What one tick reads besides what every tick does: the receive thread's
// other two flags and the welcome window's settings.
struct PresetQueueSnapshot : public ManagerTickSnapshot
{
    bool presetReceived = false, allNamesReceived = false;
    bool welcomeShown = true, showWelcome = false;
};

// The page's queue and what the tick keeps between ticks.
struct PresetQueueState
{
    MemoryOperationQueue operations;      // mOperations
    int current = 0;                      // mCurrentOperation
    bool pending = false;                 // mOperationsPending
    presetmgr::ClashAnswers clash;        // "Apply to all" answers of one drop onto the tree
    juce::Array<BrevionListItem> dragged; // mDraggedItems: what the running queue works on
    // The preset files selected in the tree, which a drag from it carries;
    // kept apart from the device rows a reset, move or save puts in dragged.
    juce::Array<BrevionListItem> files;

    juce::int64 waitSince = 0;  // the wait for the device's answer began
    juce::int64 notBefore = 0;  // a pause the tick lets pass first
    bool reportSeen = false;    // the report is in, the pause before completing runs
    bool awaitingNames = false; // {9} sent, the list waits for every name
    bool filesChanged = false;  // local files were written during the queue
    bool timedOut = false;
    juce::StringArray notDone; // one line per record that failed
    int tickMs = 100;

    bool isRunning() const noexcept { return ! operations.isEmpty() || awaitingNames; }
};

// Everything the tick does to the device, the files, the page and the user
// besides what every tick does. The page carries it out; tests record it.
class PresetQueueEffects : public ManagerQueueEffects
{
public:
    // Receive flags and device requests
    virtual void clearPresetReceived() = 0;
    virtual void clearAllNamesReceived() = 0;
    virtual void erasePreset (int slot) = 0;
    virtual void movePreset (int from, int to) = 0;
    virtual void copyPreset (int from, int to) = 0;
    virtual void requestPreset (int slot) = 0;
    virtual void requestNames() = 0;
    virtual void keepDeviceAwake() = 0;

    // Presets and files
    virtual juce::String presetName (int slot) = 0;
    // Writes the preset just received; false when the file could not be written.
    virtual bool writeFetchedPreset (const juce::File& file) = 0;
    // Reads the file and sends it into the slot under name: nothing sent when
    // it was not read; a write that did not complete says what reached the slot.
    virtual SlotLoadResult sendPresetFile (const juce::File& file, int slot, const juce::String& name) = 0;
    virtual void refreshLocalFiles() = 0;
    virtual juce::Array<BrevionListItem> fileSelection() = 0;

    // Page
    virtual void setProgress (double value, bool visible) = 0;
    virtual void setListEnabled (bool enabled) = 0;
    virtual juce::Array<BrevionListItem> selectedRows() = 0;
    virtual void deselectRow (int row) = 0;
    virtual void refreshDeviceList() = 0;
    virtual void showWelcome() = 0; // also marks it shown for this run
    virtual PresetPrompts& prompts() = 0;
};

namespace presetmgr
{
namespace texts
{
using namespace managerqueue::texts;
inline const char* const save = "SAVE";
inline const char* const notFinishedTitle = "Preset Manager";
} // namespace texts

// One line per kind for the records from index `from` on that are not done:
// "Not saved: 3, 4", "Not loaded: a.brp", ... (slots as the list numbers
// them); then a load that went out whole and was not confirmed, and one line
// for each load whose write did not complete, saying what reached its slot.
juce::StringArray describeUnfinished (const MemoryOperationQueue& operations, int from);
// A reset, move or copy whose command went out: the device carries it out
// whatever becomes of the page.
bool commandSent (const MemoryOperation& op);
// What a file whose name leaves nothing readable for the slot came to, and
// what to do about it (deviceSlot from 0).
juce::String refusedNameOutcome (int deviceSlot);
// The step of a queue that writes into the device and what its records not
// done yet leave, for a close of the program to name; nothing while the rest
// of the queue only saves presets into files.
DeviceWrite describeRunningWrite (const PresetQueueState& state);
} // namespace presetmgr

// One tick of the page's timer: the welcome window, new names, a drop on the
// device list, one step of the queue, the drop-mode label and the idle state.
void runPresetQueueTick (const PresetQueueSnapshot& s, PresetQueueState& state, const PresetFamilyPolicy& policy,
                         PresetQueueEffects& fx);

// The page goes away with work queued: one log line per record not done, and
// the one message to show afterwards (empty when nothing was left).
juce::String abandonPresetQueue (const PresetQueueState& state, juce::StringArray& logLines);
