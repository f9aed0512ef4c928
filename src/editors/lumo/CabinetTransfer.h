#pragma once

#include "editors/lumo/CabinetUnit.h"
#include "ui/DeviceWrite.h"

// Storing a computer cabinet or a user impulse file in the device: the start
// (which slot, which question) and the phases the page's tick moves through on
// each operation-done report, acting through a small effects interface so the
// whole sequence runs headless.
namespace lumo::cabinet
{
// Where a transfer writes: area 0 is the cabinet memory, 1..4 the user banks
// (the same number is the device's source for that memory).
struct TransferJob
{
    int area = 0;
    int slot = -1;
    juce::String file; // full path of the package or impulse file
    juce::String name; // slot name, shown in the window
    bool eraseFirst = false;
    juce::String model; // device model for the texts
};

enum class TransferPhase
{
    Idle,
    Erasing,    // the slot is being erased; the write follows
    Writing,    // the block is being written; the refresh follows
    Refreshing, // the device was asked to refresh its lists
    Reading     // the memory table of the area was requested
};

class TransferEffects
{
public:
    virtual ~TransferEffects() = default;
    // Reads the package or builds the impulse image; false when the write could not start.
    virtual bool prepareWrite (const TransferJob& job) = 0;
    // Hands the block to the link; false when it refused.
    virtual bool startWrite (const TransferJob& job) = 0;
    virtual void eraseSlot (int slot, int area) = 0;
    virtual void queueMessage (std::vector<juce::uint8> bytes) = 0;
    virtual void clearOperationDone() = 0;
    virtual void sendParameter (int parameter, int value) = 0;
    virtual void showCover (bool shown) = 0;
    virtual void showProgressWindow (const juce::String& title, const juce::String& message) = 0;
    virtual void setWindowMessage (const juce::String& message) = 0;
    // Ends the window: title, message, a "Close" button, no progress bar.
    virtual void finishWindow (const juce::String& title, const juce::String& message) = 0;
    virtual void showError (const juce::String& title, const juce::String& message) = 0;
    virtual void resetProgress() = 0;
    virtual void refilter() = 0;
    // The slot now holds the transferred cabinet or impulse.
    virtual void transferStored (const TransferJob& job) = 0;
    virtual void log (const juce::String& line) = 0;
};

// What the tick reads, copied once at its start.
struct TransferInputs
{
    bool operationDone = false;
    bool linkBusy = false; // a block runs, or the send thread holds one not yet started
    double nowMs = 0;
};

class CabinetTransfer
{
public:
    // Starts a transfer. False (with an error shown, nothing busy, no cover)
    // when the first command could not be issued.
    bool start (const TransferJob& job, double nowMs, TransferEffects& fx);
    void tick (const TransferInputs& in, TransferEffects& fx);

    bool isBusy() const { return mPhase != TransferPhase::Idle; }
    // The write under way, for a close of the program to name; nothing once
    // the device has stored it (the lists are only read back then).
    DeviceWrite runningWrite() const;
    TransferPhase phase() const { return mPhase; }
    const TransferJob& job() const { return mJob; }

    static juce::String windowTitle (const TransferJob& job);
    static juce::String progressMessage (const TransferJob& job);
    static juce::String successMessage (const TransferJob& job);
    static juce::String failureMessage (const TransferJob& job);
    static constexpr const char* successTitle = "Transfer succeeded!";
    static constexpr const char* failureTitle = "Transfer failed!";
    static constexpr const char* refreshingText = "Reinitialising...";

private:
    void fail (const juce::String& why, TransferEffects& fx);
    void enter (TransferPhase phase, double nowMs);

    TransferJob mJob;
    TransferPhase mPhase = TransferPhase::Idle;
    double mPhaseStartMs = 0;
};

// Start of a cabinet transfer, before any question.
struct CabinetTransferStart
{
    enum class Kind
    {
        Nothing,
        Write,
        AskReplace
    } kind = Kind::Nothing;
    int slot = -1;
};
CabinetTransferStart planCabinetTransfer (const CabinetEntry& current, const juce::StringArray& deviceNames,
                                          int cabinetsInDevice);

// Start of an impulse transfer into a bank holding `bankNames`.
struct ImpulseTransferStart
{
    enum class Kind
    {
        Write,
        BankFull
    } kind = Kind::Write;
    int slot = -1;
    bool renameAsked = false;
    juce::String name; // as the device stores it
};
ImpulseTransferStart planImpulseTransfer (const juce::File& file, const juce::StringArray& bankNames);

// The slot a replace question's OK chooses: -1 (nothing to do) without a
// selection or with a slot the memory does not have.
int replaceSlotFor (int selectedId, int numNames, int memorySlots);

// Names for the replace question: the pass's device names, or the device
// table's when no pass has run yet.
juce::StringArray deviceCabinetNames (const FilterSnapshot* snapshot, std::span<const juce::uint8> cabinetSlots,
                                      int cabinetsInDevice);
} // namespace lumo::cabinet
