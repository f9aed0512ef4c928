#pragma once

#include <juce_core/juce_core.h>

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
bool sendFile (bool rx, const juce::File& file, int table, int slot, const juce::String& name);
// What sendFile would send, built and not sent: false when the file does not read.
bool fileReads (bool rx, const juce::File& file, int table, const juce::String& name);
} // namespace memlink
