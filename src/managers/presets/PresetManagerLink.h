#pragma once

#include <juce_core/juce_core.h>

// What the preset managers read of and ask from the device link besides what
// every manager asks (ManagerLink.h): the receive side's three report flags
// and the send side's requests. Nothing happens while the link threads do not
// exist.
namespace presetlink
{
struct Flags
{
    bool operationDone = false, presetReceived = false, allNamesReceived = false;
};
Flags readFlags();
void clearPresetReceived();
void clearAllNamesReceived();

void erasePreset (int slot);
void movePreset (int from, int to);
void copyPreset (int from, int to);
void requestPreset (int slot);
void requestNames();
// The controller's device supervision counts the device's silence from now.
void noteDeviceBusy();
} // namespace presetlink
