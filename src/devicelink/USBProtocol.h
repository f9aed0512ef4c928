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
    MsgRequest10 = 10,
    MsgRequest11 = 11,
    MsgRefreshLists = 14,
    MsgCabinetName = 15,
    MsgRequest22 = 22,
    MsgRequest23 = 23,
    MsgRequest24 = 24,
    MsgStoreMode = 25,
    MsgRequest26 = 26,
    MsgEnterStoreMode = 28,
    Msg100 = 100,
    MsgSelectPreset = 101,
    MsgInsertPreset = 103,
    MsgMovePreset = 104,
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
    StatusParam93 = 101,
    StatusTransferReady = 112,
    StatusTransferEnd = 113,
    StatusParam96 = 116,
    StatusValue119 = 119,
    StatusValue120 = 120,
    StatusFlag121 = 121,
    StatusParam93Alt = 122
};

// Byte 1 of the identification report.
enum DeviceMode
{
    DeviceModeUpdate = 1,
    DeviceModeNormal = 2
};

namespace usb
{
// Values per channel in a preset-values report: RX family, Lumo family.
constexpr int rxValuesPerPreset = 39;
constexpr int lumoValuesPerPreset = 35;

// Report code of a pending parameter: 126 is its own code, the rest of
// 100..127 travels as a command, everything else as a plain parameter.
constexpr uint8_t parameterReportCode (int index)
{
    if (index == 126)
        return ReportParameter126;
    if (index >= 100 && index <= 127)
        return ReportCommand;
    return ReportParameter;
}
} // namespace usb
