#pragma once

#include "managers/ManagerQueue.h"
#include "managers/memory/MemoryPlanners.h"
#include "ui/DeviceWrite.h"

#include <juce_core/juce_core.h>

class MemoryPrompts;

// What makes the two memory manager families differ in their queue.
struct MemoryFamilyPolicy
{
    int cabinetSlots = 32;
    int userSlots = 128;
    int userTables = 4;
    bool keepsRecordsUntilTable = true; // Lumo selects the written rows once the device has finished
    bool readsBruWhole = false;         // RX reads a ".bru" whole before it is sent
    bool estimatesFromProgress = false; // RX skips a count-down the progress does not change
    bool launchChecksFiles = true;      // Lumo leaves out launch rows whose file is missing
    bool waitsForFilter = true;         // Lumo launches once the filter run has finished
    int defaultDurationMs[2][4] = {};   // [user bank][kind]

    int capacity (int table) const { return table == 0 ? cabinetSlots : userSlots; }
};

MemoryFamilyPolicy lumoMemoryPolicy();
MemoryFamilyPolicy rxMemoryPolicy();

// What one tick reads besides what every tick does: the link's times and
// progress, the local list's drop and the device list's rows.
struct MemoryQueueSnapshot : public ManagerTickSnapshot
{
    juce::int64 tableReceivedTime = 0; // of the table shown
    bool transferBusy = false;         // a transfer runs on the link
    bool transferFailed = false;       // the link's watchdog ended the last transfer
    int writeFailures = 0;             // the link's failed writes so far
    double transferProgress = 0.0;     // of the transfer under way, 0..1, as the bar shows it
    double sentProgress = 0.0;         // the share of its frames the link has sent, 0..1
    bool localDropPending = false;
    int singleSelectedRow = -1; // the one selected device row, -1 unless exactly one
    int deviceRowCount = 0;
    bool dropRowIsPlaceholder = false;
};

// The page's queue and what the tick keeps between ticks.
struct MemoryQueueState
{
    int shownTable = 0;
    MemoryOperationQueue operations;      // mOperations
    int current = 0;                      // mCurrentOperation
    bool pending = false;                 // mOperationsPending
    bool autoQueued = false;              // mAutoQueued: the page closes after the queue
    juce::Array<BrevionListItem> dragged; // mDraggedItems
    int freedFrom = 0, freedCount = 0;    // rows the plan overwrites (for its name check)
    juce::int64 tableSeen = 0;            // the table time the lists were built from

    juce::int64 queueStart = 0, operationStart = 0;
    juce::int64 waitSince = 0;    // a command or request waits for the device's report
    bool waitingTransfer = false; // that report ends a transfer
    double lastProgress = 0.0;    // the transfer's progress when it last moved
    double lastSent = 0.0;        // and the share of its frames sent then
    juce::StringArray notWritten; // files of the plan that did not reach the device
    juce::StringArray notRead;    // files of the plan left out as they did not read
    int writeFailuresSeen = 0;    // the link's failed writes before the queue began
    // The factory-set install's queue keeps its messages for the one message
    // the page shows at its end.
    bool holdMessages = false;
    juce::StringArray heldMessages;
    int tickMs = 0;

    bool isRunning() const noexcept { return ! operations.isEmpty(); }
};

// Everything the tick does to the device, the page and the user besides what
// every tick does. The page carries it out; tests record it.
class MemoryQueueEffects : public ManagerQueueEffects
{
public:
    // Device link
    virtual void eraseSlot (int slot, int table) = 0;
    virtual void moveSlot (int from, int to, int table) = 0;
    // Reads file and builds the image a write of it into table sends under
    // name, sending nothing; none when it does not read whole.
    virtual std::shared_ptr<const juce::MemoryBlock> buildImage (const juce::File& file, int table,
                                                                 const juce::String& name) = 0;
    // Starts the transfer of a built image into slot: the transfer's
    // identity, 0 when nothing was sent.
    virtual int sendImage (const juce::MemoryBlock& image, int table, int slot, const juce::String& name) = 0;
    virtual void requestTable (int table) = 0; // {8, table}

    // Lists
    virtual void rebuildLists() = 0; // both lists from the controller's tables
    virtual juce::Array<BrevionListItem> deviceRows() = 0;
    virtual juce::Array<BrevionListItem> selectedDeviceRows() = 0;
    virtual juce::Array<BrevionListItem> droppedItems() = 0; // user files or local rows selected
    virtual int numEmptySlots() = 0;
    virtual void clearLocalDrop() = 0;

    // Page
    virtual void setControlsEnabled (bool enabled) = 0;
    virtual void closePage() = 0;
    virtual MemoryPrompts& prompts() = 0;
};

namespace memmgr
{
namespace texts
{
using namespace managerqueue::texts;
inline const char* const cleaning = "CLEANING...";
inline const char* const add = "ADD";
inline const char* const transferAborted = "Transfer aborted!";
inline const char* const managerTitle = "Memory Manager";
} // namespace texts

// One line per kind for the records from index `from` on that did not
// happen: "Not written: a.wav, b.qrl", "Not erased: 3", "Not moved: 4".
juce::StringArray describeUnfinished (const MemoryOperationQueue& operations, int from);
// The device entries a replacement erased and did not write again
// ("Erased and not replaced: 3 (Room A)"), empty when there are none: they
// may have lived only in the device.
juce::String describeEmptied (const MemoryOperationQueue& operations);
// The files not written, one per line, then the entries that left empty.
juce::String notWrittenMessage (const juce::StringArray& fileNames, const MemoryOperationQueue& operations);
// The files a queue left out before it began, as they did not read; kept:
// the entries they were to replace, which stay.
juce::String notReadMessage (const juce::StringArray& fileNames, int kept);
// The entry the replacement at `index` takes the place of, "3 (Room A)";
// empty when the queue erased none for it.
juce::String replacedEntry (const MemoryOperationQueue& operations, int index);
// The step of a queue that writes into the device and what its records not
// done yet leave, for a close of the program to name; nothing once every
// record has had its turn (the queue then only reads the table back).
DeviceWrite describeRunningWrite (const MemoryQueueState& state);

// A plan becomes the queue: the worker takes up its first record on the next tick.
void startQueue (MemoryQueueState& state, const MemoryOperationQueue& records, bool autoQueued, int freedFrom = 0,
                 int freedCount = 0);

// Delete on the device list, or device rows dropped on the trash: the
// question, then one erase per row. Nothing happens while a queue runs.
bool confirmErase (MemoryQueueState& state, const juce::Array<BrevionListItem>& selectedRows, bool cabinets,
                   MemoryPrompts& prompts);

// The label over the display while a drag is over the device list.
juce::String dropModeText (const MemoryQueueSnapshot& s);

// The launch plan starts on the first tick at which the listing (and, on the
// Lumo page, a filter run with cabinets in its result) has finished; after a
// bounded wait for the filter it starts from the whole listing all the same.
// A listing that has not finished is waited for longer (it lists every
// package), and only then given up: what is not listed yet is not known to
// be missing.
enum class LaunchStep
{
    wait,
    start,
    giveUp
};
LaunchStep launchStep (juce::int64 openedAt, juce::int64 now, bool listingFinished, bool filterFinished,
                       bool filteredNonEmpty, const MemoryFamilyPolicy& policy);
} // namespace memmgr

// One tick of timer 0 past the page's own steps: a newer table, a drop, one
// step of the queue, the drop-mode label and the idle state.
void runMemoryQueueTick (const MemoryQueueSnapshot& s, MemoryQueueState& state, const MemoryFamilyPolicy& policy,
                         MemoryQueueEffects& fx);

// The page goes away with work queued: one log line per record not done, and
// the one message to show afterwards (empty when nothing was left).
juce::String abandonMemoryQueue (const MemoryQueueState& state, juce::StringArray& logLines);
