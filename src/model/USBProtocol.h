#pragma once

#include <array>
#include <cstdint>

// The 64-byte report protocol spoken with the device, shared by the send,
// receive and enumeration sides and by the simulated device of the tests.

namespace usb
{
constexpr int vendorId = 0x0483;
constexpr int productId = 0x5710;
constexpr int reportSize = 64;
constexpr uint8_t outputReportId = 2;
// Largest device message: everything after the report code.
constexpr int maxMessageLength = reportSize - 1;
} // namespace usb

using USBReport = std::array<uint8_t, usb::reportSize>;

// Byte 0 of an output report.
enum USBReportCode : uint8_t
{
    ReportParameter = 1,
    ReportPresetValues = 2,
    ReportName = 3,
    ReportCommand = 4,
    ReportTransferHeader = 110,
    ReportTransferData = 111,
    ReportTransferPoll = 112,
    ReportParameter126 = 126
};

// Byte 1 of a command report: one id space for every device message.
enum USBMessageId : uint8_t
{
    MsgLinkStart = 1,
    MsgEnterUpdateMode = 3,
    MsgReadMemory = 8,
    MsgRequestPresetNames = 9,
    // Sent as a pair, first then second, after an identification and when an
    // editor opens or changes what it shows: the device refreshes its state.
    MsgRefreshStateFirst = 10,
    MsgRefreshStateSecond = 11,
    MsgRefreshLists = 14,
    MsgCabinetName = 15,
    // RX family: three requests sent in a row after the pair above.
    MsgRXRefreshFirst = 22,
    MsgRXRefreshSecond = 23,
    MsgRXRefreshThird = 24,
    MsgStoreMode = 25,
    // RX family: an editor or store view has opened.
    MsgRXEditorOpened = 26,
    MsgEnterStoreMode = 28,
    // RX family: {100, 100} at every link start; {100} between the two firmware parts.
    MsgRXLinkStart = 100,
    MsgSelectPreset = 101,
    // The preset managers' reading: 103 copies a preset over another slot;
    // 104 takes a preset out and inserts it elsewhere, the others moving up.
    MsgCopyPresetOver = 103,
    MsgTakeOutAndInsertPreset = 104,
    MsgErasePreset = 105,
    MsgRequestPreset = 107,
    MsgEraseSlot = 108,
    MsgMoveSlot = 109,
    MsgWriteSerial = 114,
    MsgSavePreset = 115,
    MsgCompare = 116,
    MsgCompareHold = 117,
    MsgSolo = 119,
    MsgEditChannel = 120
};

// Byte 0 of an input report.
enum USBInputCode : uint8_t
{
    InParameter = 1,
    InPresetValues = 2,
    InPresetName = 3,
    InStatus = 4,
    InSetupValues = 5,
    InMemoryChunk = 6,
    InMemoryCount = 7,
    InOperationState = 8,
    InIdentification = 11,
    InAck = 127
};

// Byte 1 of an input report with code InStatus.
enum USBStatusCode : uint8_t
{
    StatusOperationDone = 13,
    StatusCabinetName = 15,
    StatusFatDone = 16,
    StatusCurrentPreset = 101, // RX parameter CurrentPreset = byte 2
    StatusTransferReady = 112,
    StatusTransferEnd = 113,
    StatusCompare = 116,     // RX parameter Compare = byte 2
    StatusSolo = 119,        // the solo setting (MsgSolo) = byte 2
    StatusEditChannel = 120, // the edited channel (MsgEditChannel) = byte 2
    StatusBurstAbort = 121,  // the device asks the RX frame burst to stop
    StatusCurrentPresetAlt = 122,

};

// Byte 1 of the identification report.
enum DeviceMode
{
    DeviceModeUpdate = 1,
    DeviceModeNormal = 2
};

namespace usb
{
// Messages an RX-family editor or store view sends as it opens, in this order.
constexpr uint8_t rxViewOpenRequests[] = { MsgRefreshStateFirst, MsgRefreshStateSecond, MsgRXEditorOpened,
                                           MsgRXRefreshFirst,    MsgRXRefreshSecond,    MsgRXRefreshThird };

// Values per channel in a preset-values report: RX family, Lumo family.
constexpr int rxValuesPerPreset = 39;
constexpr int lumoValuesPerPreset = 35;

// Name fields: a cabinet or impulse name in a message or a memory record.
constexpr int nameFieldSize = 58;
// Preset names in a name report: RX family; Lumo family short and long layouts.
constexpr int rxPresetNameLength = 13;
constexpr int lumoShortPresetNameLength = 12;
constexpr int lumoPresetNameLength = 32;

// Preset slots of the device's memory; index 128 of the name and dump reports
// is the current sound.
constexpr int presetSlots = 128;
constexpr int currentPresetIndex = 128;

// Parameters 100..127 travel as commands, 126 in its own report.
constexpr int firstCommandParameter = 100;
constexpr int lastCommandParameter = 127;
constexpr int ownReportParameter = 126;

// A report asks to be acknowledged: the device sends this value.
constexpr uint8_t acknowledgeRequest = 127;
// The acknowledgement goes out as parameter 126 with this value.
constexpr int acknowledgeParameter = ownReportParameter;
constexpr int acknowledgeValue = 6;
// Preset dumps name the current sound by this code in place of a slot (RX family).
constexpr int rxCurrentSoundCode = 100;
// Messages an RX-family device answers with a dump of its current sound (a
// preset chosen beyond the slots is answered without one).
constexpr bool rxAsksForSoundDump (const uint8_t* message)
{
    return message[0] == MsgRefreshStateSecond || (message[0] == MsgSelectPreset && message[1] < presetSlots);
}
// Status and setup report: values the RX family sends, positions the Lumo family fills.
constexpr int rxSetupValues = 22;
constexpr int lumoFirstSetupValues = 4;
constexpr int lumoLastSetupValue = 5;

// Report code of a pending parameter: 126 is its own code, the rest of
// 100..127 travels as a command, everything else as a plain parameter.
constexpr uint8_t parameterReportCode (int index)
{
    if (index == ownReportParameter)
        return ReportParameter126;
    if (index >= firstCommandParameter && index <= lastCommandParameter)
        return ReportCommand;
    return ReportParameter;
}

// Kinds of block a transfer moves into the device.
enum BlockKind : int
{
    BlockFirmwarePart1 = 1, // RX family, first part of a two-part firmware
    BlockFirmwarePart2 = 2, // RX family, second part
    BlockFirmwareFile = 4,  // a ".bfu" firmware file
    BlockCabinet = 5,       // a cabinet image
    BlockUserImpulse = 6    // a user impulse image
};

// Bytes of a block that travel in header reports (the rest in data frames); 0
// for the firmware parts, whose header carries only size and name.
constexpr int blockHeaderSize (int kind)
{
    switch (kind)
    {
    case BlockFirmwareFile: return 19;
    case BlockCabinet: return 216;
    case BlockUserImpulse: return 95;
    default: return 0;
    }
}

constexpr bool isFirmwarePart (int kind)
{
    return kind == BlockFirmwarePart1 || kind == BlockFirmwarePart2;
}

// Block bytes in the first header report (after its 9 bytes of fields), in
// each further header report, and in a data frame.
constexpr int firstHeaderReportBytes = reportSize - 9;
constexpr int furtherHeaderReportBytes = reportSize - 3;
constexpr int dataFrameBytes = 60;

// Header arguments of a block transfer: A names the device memory table (or
// the current sound), B the slot or, for the current sound, what is replaced.
constexpr int headerAreaCurrentSound = 6;
constexpr int headerCurrentRXCabinet = 105;
constexpr int headerCurrentRXImpulse = 106;
// The Lumo family's impulse file played from the computer (its source 5).
constexpr int headerAreaLumoImpulseFile = 5;

// Memory tables the device sends on MsgReadMemory: the cabinet table, the user
// impulse banks 1..4, or all of them.
constexpr int memoryAreaCabinets = 0;
constexpr int memoryAreaFirstUserBank = 1;
constexpr int memoryAreaAll = 7;
} // namespace usb
