#pragma once

#include "managers/memory/MemoryManagerFacts.h"
#include "managers/MemoryOperation.h"
#include "ui/widgets/BrevionListItem.h"

#include <cstdint>
#include <functional>

class MemoryPrompts;

// The plain decisions of the memory managers: the device list made from a
// table's slot bytes, and what a drop, an erase, a file to install, a damaged
// slot or a launch turns into.
namespace memmgr
{
namespace texts
{
inline const char* const warningTitle = "Warning";
inline const char* const dropCabinets = "Drop your local cabinets here.";
inline const char* const dropUserFiles = "Drop your local user files here.";
inline const char* const corrupted = "Corrupted";
inline const char* const guitar = "Guitar";
inline const char* const bass = "Bass";
inline const char* const emptySlots = "Empty slots : ";
inline const char* const noRoomUser =
    "Not enough slots available!\n\nPlease remove some user files from your Brevion device and try again.";
inline const char* const noRoomCabinets =
    "Not enough slots available!\n\nPlease remove some cabinets from your Brevion device and try again.\n"
    "The removed cabinets will remain available on your hard drive and online.";
inline const char* const replaceTitle = "Replace impulse";
inline const char* const cabinetInDevice =
    "This operation is not permitted. This Kestrune cabinet is already on your Brevion device.";
inline const char* const cabinetInDeviceCheck =
    "This operation is not permitted. This cabinet is already on your Brevion device.";
inline const char* const eraseCabinetsTitle = "Erase Cabinets";
inline const char* const eraseUserTitle = "Erase user files";
juce::String replaceQuestion (int n, bool cabinets);
inline const char* const moveTitle = "Move entries";
// Entries dropped onto a row take that row's place (slot is 0-based).
juce::String moveQuestion (int n, int slot, bool cabinets);
juce::String eraseQuestion (int n, bool cabinets);
juce::String factoryCabinetsMissing (const juce::StringArray& names);
juce::String factoryCabinetsNotInstalled (const juce::StringArray& names);
// The files of a plan that did not reach the device, one per line.
juce::String notWritten (const juce::StringArray& fileNames);
} // namespace texts

// Letters, digits, "-" and blanks, by the rule of every name taken from a
// file (heldnames::readableName), cut to deviceNameLength.
juce::String getDeviceSafeName (const juce::String& name);

// The rename dialog's proposal: the safe name, numbered until it is not in use.
juce::String makeUniqueName (const juce::String& name, const juce::StringArray& namesInUse,
                             int maximumLength = deviceNameLength);

// A safe name of blanks alone would store a user impulse with nothing to
// read (heldnames::namesNothing): the user names the file in the rename
// dialog instead. The name typed, or empty when they gave none (the file is
// then not written). A cabinet keeps the name its package carries.
juce::String askNameOfUnheld (const juce::File& file, const juce::StringArray& namesInUse, MemoryPrompts& prompts);

// The rows of one device table. firstFree is the placeholder's slot, -1 when
// the table is full or ends early.
struct DeviceListContents
{
    juce::Array<BrevionListItem> rows;
    int numEntries = 0;
    int numEmptySlots = 0;
    int firstFree = -1;
};
// table: the bytes of the cabinet table (217 per slot) or of one user bank
// (96 per slot); slots: how many the family has.
DeviceListContents buildCabinetList (const uint8_t* table, int slots);
DeviceListContents buildUserList (const uint8_t* bank, int slots);
juce::String emptySlotsText (int numEmptySlots);

// One erase per selected row; each names the slot its entry has reached
// once the erases before it closed their gaps.
MemoryOperationQueue planErase (const juce::Array<BrevionListItem>& selectedRows);

// The write of a file another view asked to install, into the first free slot.
MemoryOperation planInstall (const juce::File& file, int firstFree, bool cabinets);
// Cabinet packages go to the cabinet table (".qrl", in any case).
bool isCabinetPackage (const juce::File& file);

// Rows named "Corrupted", last first.
MemoryOperationQueue planCorruptedCleanup (const juce::Array<BrevionListItem>& deviceRows);

// The factory set written from the first rows of the local list (mode 1
// skips what the device holds, mode 3 erases everything first). Mode 3
// erases only when every write can be queued; otherwise nothing is queued
// and refusal says why.
struct LaunchPlan
{
    MemoryOperationQueue records;
    juce::String refusal;
    // Cabinets of the set the device lacks and this computer has no file of.
    juce::StringArray missing;
};
LaunchPlan planLaunch (int launchMode, const juce::Array<BrevionListItem>& deviceRows,
                       const juce::Array<BrevionListItem>& localRows, int numCabinets, bool checkFilesExist);

// What the device list recorded for a drop on it.
struct MemoryDrop
{
    int row = -1;
    bool fromSelf = false;
    bool insertMode = false;
};

struct MemoryDropPlan
{
    bool discarded = false; // refused, answered "No" or no target row
    MemoryOperationQueue records;
    juce::Array<BrevionListItem> dragged; // the items that stayed in the plan
    // The device rows the plan overwrites: their names are free for the
    // name check of its writes.
    int freedFrom = 0, freedCount = 0;
    // Files left out because the user gave no name for one the device would
    // hold as blanks, or answered "No" to its rename.
    juce::StringArray notWritten;
    // Files left out unasked as they did not read.
    juce::StringArray notRead;
    // The entries a replacement keeps as files were left out: "3 (Room C)".
    juce::StringArray keptEntries;
};

// A drop on the device list. items: the device list's selected rows for a
// drop from itself, else the dropped local items (mFile set). Given reads,
// a user file is read before its name is asked for, and one that does not
// read is left out unasked.
MemoryDropPlan planMemoryDrop (const MemoryDrop& drop, const juce::Array<BrevionListItem>& items,
                               const juce::Array<BrevionListItem>& deviceRows, int numEmptySlots, int capacity,
                               bool cabinets, MemoryPrompts& prompts,
                               const std::function<bool (const juce::File&)>& reads = {});
// What a plan left out before it began, in one message; empty when nothing.
juce::String leftOutMessage (const MemoryDropPlan& plan);

// After write `failed` did not happen, every later write of the plan lands
// one slot higher up, so no gap opens after the first free slot.
void moveLaterWritesUp (MemoryOperationQueue& queue, int failed);

// Before a queue that erases sends anything: the files its writes would send
// are read (reads: the file read whole and its image built). A replacement
// whose file does not read leaves the queue with the erasure that made room
// for it, so the entry it was to replace stays where it is; any other write
// that does not read leaves it too. The rest keep their places around them.
struct UnreadableLeftOut
{
    juce::StringArray files;    // the files left out, in queue order
    int keptEntries = 0;        // erasures left out with them
    juce::Array<int> writesOut; // their places among the queue's writes
};
UnreadableLeftOut leaveOutUnreadable (MemoryOperationQueue& queue, const std::function<bool (MemoryOperation&)>& reads);

// The names a write must not take: every row's name but the freed ones, as
// they read (blanks at their end are not seen).
juce::StringArray namesInUse (const juce::Array<BrevionListItem>& deviceRows, int freedFrom, int freedCount);
} // namespace memmgr
