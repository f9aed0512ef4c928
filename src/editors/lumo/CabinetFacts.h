#pragma once

#include "model/CabinetGeometry.h"
#include "model/LumoParameters.h"
#include "model/MemoryTables.h"

// Numbers the cabinet column of both Lumo pages works with, in the column's own
// words; the device's numbers come from the shared parameter and memory names.
namespace lumo::cabinet
{
// Parameter 7: where the device takes its cabinet from.
enum Source : int
{
    SourceDeviceSlot = 0,
    SourceBank0 = 1, // 1..4: a user impulse of bank 0..3
    SourceUserFile = 5,
    SourceComputerCabinet = 6,
    SourcePreview = 7
};

enum Location : int
{
    AtDevice = 0,
    AtComputer = 1,
    AtCatalogue = 2
};

constexpr int categoryGuitar = 0, categoryBass = 1, categoryUser = 2;

constexpr int parameterSource = lumoparam::SimuMode;
constexpr int parameterCabinetSlot = lumoparam::Cabinet;
constexpr int parameterFirstBankSlot = lumoparam::Wave0; // one per bank
constexpr int parameterMicrophone = lumoparam::Microphone;
constexpr int parameterFrontBack = lumoparam::FrontBack;

constexpr int numCabinetSlots = MemoryTables::lumoCabinetSlots;
constexpr int numBanks = MemoryTables::userImpulseBanks;
constexpr int slotsPerBank = MemoryTables::userImpulseSlotsPerBank;
constexpr int deviceNameLength = MemoryTables::nameSize;
// What the device keeps of a name the column gives an impulse.
constexpr int givenNameLength = MemoryTables::givenNameLength;

// One cabinet slot record (device and computer tables share it).
constexpr int cabinetRecordSize = MemoryTables::cabinetRecordSize;
constexpr int impulseRecordSize = MemoryTables::userImpulseRecordSize;
constexpr int recordNameOffset = MemoryTables::nameOffset;
constexpr int recordLayoutOffset = MemoryTables::layoutByte;
constexpr int recordInstrumentOffset = CabinetHeader::recordOffset + CabinetHeader::instrumentByte;
constexpr int recordMicTypeOffset = CabinetHeader::recordOffset + CabinetHeader::micTypeOffset;
constexpr int recordMicNameOffset = CabinetHeader::recordOffset + CabinetHeader::micNameOffset;
constexpr int micNameLength = CabinetHeader::micNameLength;
constexpr int numMicrophones = CabinetHeader::numMicrophones;
constexpr int highestMicType = CabinetHeader::highestMicType;

constexpr int numLayoutCodes = 22;

// The filter thread's state once a pass made its lists.
constexpr int filterPassFinished = 2;

// Cabinet box item ids: position + 1; this one opens the folder chooser.
constexpr int selectDirectoryId = 5000;

// Longest wait for one transfer phase's operation-done. Longer than the block
// transfer's own watchdog (15 s) so a stalled block is reported by the link first.
constexpr int transferPhaseBoundMs = 20000;

// Pause between the source parameter and what follows, so the device has
// switched before the slot value or the upload arrives.
constexpr int sourceSwitchPauseMs = 50;
} // namespace lumo::cabinet
