#pragma once

#include "managers/ManagerQueue.h"
#include "model/MemoryTables.h"

#include <cstdint>

// The table layouts, bounds and timings the memory managers rely on, named
// once here.
namespace memmgr
{
// Device tables: 0 the cabinets, 1..4 the user banks (the RX family has one).
constexpr int cabinetTable = 0;
constexpr int lumoCabinetSlots = 32;
constexpr int rxCabinetSlots = 50;
constexpr int lumoUserBanks = 4;
constexpr int lumoUserSlots = 128;
constexpr int rxUserSlots = 50;

// Slot records as the controller keeps them.
constexpr int cabinetRecordBytes = 217;
constexpr int userRecordBytes = 96;
constexpr int userBankBytes = userRecordBytes * lumoUserSlots;
constexpr int nameOffset = 3;
constexpr int nameBytes = 58;
constexpr int layoutOffset = 61;
constexpr int instrumentOffset = 63;
constexpr uint8_t stateFree = 0;
constexpr uint8_t stateUsed = 1; // 2 and above end the table
constexpr uint8_t userFreeAlt = 255;

// Longest name the program gives an entry: what an uploaded image keeps.
constexpr int deviceNameLength = MemoryTables::givenNameLength;

// Timer periods: idle, and while a queue runs.
using managerqueue::busyTickMs;
using managerqueue::idleTickMs;
// How often the page looks at the cabinets folder's time: a package copied in
// or taken away shows within about a second.
constexpr juce::uint32 cabinetFolderLookMs = 1000;

// A device command (erase, move, {14}, {8, t}) that is not answered within
// this is given up; transfers end on the link's own watchdog.
constexpr int commandTimeoutMs = 10000;

// A transfer whose progress stands still this long while the link stays
// busy is given up.
constexpr int transferStallMs = 20000;

// The launch plan waits this long for the filter run, and this long for a
// listing of the computer's cabinets that has not finished.
constexpr int launchWaitLimitMs = 30000;
constexpr int launchListingWaitLimitMs = 120000;
// The launch mode of the shell's factory-set install (write what the device lacks).
constexpr int launchFactorySet = 1;

// No remaining time is shown before the queue has run this long.
constexpr int estimateDelayMs = 5000;
constexpr int fullEstimateEvery = 6;
} // namespace memmgr
