#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Progress of one queued job. A record only moves forward; OpFailed ends a
// record whose step could not be carried out, so the queue can go on and name
// it once at the end.
enum MemoryOperationState : int
{
    OpPending = 1,
    OpEraseSent = 2,
    OpCommandSent = 3,
    OpTransferSent = 4,
    OpDone = 5,
    OpFailed = 6
};

// What a record does. The preset managers and the memory managers share the
// numbers and read them with their own names.
enum MemoryOperationKind : int
{
    // Preset managers
    OpErasePreset = 0,      // mDeviceSlot: reset the preset there
    OpMovePreset = 1,       // mSourceSlot -> mDeviceSlot, the presets between shift by one
    OpSavePresetToFile = 2, // mSourceSlot fetched, written into mDestinationFolder
    OpLoadPresetFile = 3,   // mSourceFile sent into mDeviceSlot
    OpCopyPreset = 4,       // mSourceSlot copied over mDeviceSlot

    // Memory managers
    OpEraseSlot = 0,
    OpMoveSlot = 1,
    OpWriteSlot = 2,
    OpReplaceSlot = 3
};

// One queued job of a manager: one slot or one file. A plain value kept in a
// juce::Array, whose operator[] gives an empty record (kind 0, state 0) past
// either end and whose set() appends at or past the end.
struct MemoryOperation
{
    int mKind = 0;
    int mDeviceSlot = 0;
    int mSourceSlot = 0;
    juce::File mSourceFile;
    int mDurationMs = 0;
    int mState = 0;
    juce::String mName;
    juce::File mDestinationFolder;
    // What is known of a record whose step went out only in part.
    juce::String mOutcome;
    // A memory write's image as it was read and checked (under mImageName),
    // sent as it is: the file is not read again after the erasures.
    std::shared_ptr<const juce::MemoryBlock> mImage;
    juce::String mImageName;
    // The link's identity of the transfer that carries it; 0 before it starts.
    int mTransfer = 0;

    bool isFinished() const noexcept { return mState == OpDone || mState == OpFailed; }
};

using MemoryOperationQueue = juce::Array<MemoryOperation>;
