#pragma once

#include "managers/ManagerQueue.h"
#include "model/USBProtocol.h"

#include <cstdint>

// The protocol facts and bounds the preset managers rely on, named once here.
namespace presetmgr
{
// Slots in the device list of each family.
constexpr int lumoPresetSlots = 128;
constexpr int rxPresetSlots = 100;

// Timer periods: idle, and while a queue (or the Lumo page's first question) runs.
using managerqueue::busyTickMs;
using managerqueue::idleTickMs;
// How often the page looks at the times of the folders its tree shows.
constexpr juce::uint32 folderLookMs = 1000;

// Bounds on every wait for the device.
constexpr int requestTimeoutMs = 5000;       // one request's report
constexpr int refreshListsTimeoutMs = 10000; // the report after {14}
constexpr int namesTimeoutMs = 5000;         // every name after {9}

// RX pauses around a preset file sent into a slot: after the send, and
// before its record completes.
constexpr int rxAfterSendPauseMs = 20;
constexpr int rxBeforeCompletePauseMs = 100;
} // namespace presetmgr
