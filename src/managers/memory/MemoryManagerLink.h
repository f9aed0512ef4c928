#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// What the memory managers read of and ask from the device link and the
// controller's transfers, besides what every manager asks (ManagerLink.h).
// Nothing happens while the link threads do not exist.
namespace memlink
{
struct Flags
{
    bool operationDone = false;
    bool transferBusy = false, transferFailed = false;
    int writeFailures = 0; // the send thread's failed writes so far
    juce::int64 tableTime[5] {};
    double receiveProgress = 0.0, sendProgress = 0.0;
};
Flags readFlags();
void eraseSlot (int slot, int table);
void moveSlot (int from, int to, int table);
void requestTable (int table);
// The image a write of file into a slot of table sends, built and not sent;
// none when the file does not read.
std::shared_ptr<const juce::MemoryBlock> buildImage (bool rx, const juce::File& file, int table,
                                                     const juce::String& name);
// Starts the transfer of a built image into the slot: its identity, 0 when
// nothing went out.
int sendImage (const juce::MemoryBlock& image, int table, int slot, const juce::String& name);
// A transfer that no longer runs ended with the device's answer to its last frame.
enum class TransferEnd
{
    running,
    reached,
    notReached
};
TransferEnd transferEnd (int transfer);
} // namespace memlink
