#pragma once

#include "devicelink/USBProtocol.h"

#include <cstdint>

// The protocol facts and bounds the preset managers rely on, named once here.
namespace presetmgr
{
// Device messages, by what they do for the preset managers.
constexpr uint8_t msgRequestPresetNames = MsgRequestPresetNames; // {9}: every name again
constexpr uint8_t msgRefreshLists = MsgRefreshLists;             // {14}: the device refreshes its lists
constexpr uint8_t msgRequestPreset = MsgRequestPreset;           // {107, slot}: dump one preset
// {103, from, to} copies preset from over preset to; {104, from, to} moves it.
constexpr uint8_t msgCopyPreset = MsgInsertPreset;
constexpr uint8_t msgMovePreset = MsgMovePreset;

// Slots in the device list of each family.
constexpr int lumoPresetSlots = 128;
constexpr int rxPresetSlots = 100;

// Timer periods: idle, and while a queue (or the Lumo page's first question) runs.
constexpr int idleTickMs = 100;
constexpr int busyTickMs = 5;

// Bounds on every wait for the device.
constexpr int requestTimeoutMs = 5000;       // one request's report
constexpr int refreshListsTimeoutMs = 10000; // the report after {14}
constexpr int namesTimeoutMs = 5000;         // every name after {9}

// RX pauses around a preset file sent into a slot: after the send, and
// before its record completes.
constexpr int rxAfterSendPauseMs = 20;
constexpr int rxBeforeCompletePauseMs = 100;
} // namespace presetmgr
