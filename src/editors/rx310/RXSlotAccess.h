#pragma once

#include "model/MicrophoneInfo.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

class MainTraitement;

// The editor's one way into the controller's slot tables: a bounds-checked
// copy of one record. A slot outside the table is no cabinet.
namespace rxslots
{
using CabinetRecord = std::array<uint8_t, 217>;
using ImpulseRecord = std::array<uint8_t, 96>;

enum class Table
{
    deviceCabinets,  // 50 slots
    deviceImpulses,  // bank 0, 50 slots
    computerCabinets // mNumComputerCabinets entries
};

// False (and a zero record) outside the table.
bool copyCabinet (const MainTraitement& c, Table table, int slot, CabinetRecord& out);
bool copyImpulse (const MainTraitement& c, int slot, ImpulseRecord& out);

// Fields of a cabinet record.
bool isUsedCabinet (const CabinetRecord& r);
bool isUsedImpulse (const ImpulseRecord& r);
juce::String nameOf (const uint8_t* nameBytes, int maxLength);
juce::String cabinetName (const CabinetRecord& r);
juce::String impulseName (const ImpulseRecord& r);
// Instrument byte of a device cabinet slot: 0 guitar, 1 bass, -1 no cabinet.
int instrumentOfSlot (const MainTraitement& c, int slot);
// "layout : name" as the cabinet lists show it.
juce::String cabinetListText (const CabinetRecord& r);
} // namespace rxslots
