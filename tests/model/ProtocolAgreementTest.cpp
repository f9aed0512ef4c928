#include <gtest/gtest.h>

#include "controller/DeviceImages.h"
#include "model/LumoParameters.h"
#include "model/MemoryTables.h"
#include "model/RXParameters.h"
#include "model/USBProtocol.h"

namespace
{
// The protocol header and the model layer state some facts from both sides
// (a report carries what a table holds); they must agree.
TEST (ProtocolAgreement, ReportsCarryWhatTheModelHolds)
{
    static_assert (usb::nameFieldSize == MemoryTables::nameSize);
    static_assert (usb::rxValuesPerPreset == rx::numChannelParameters);
    static_assert (usb::lumoValuesPerPreset == lumoparam::numPresetParameters);
    static_assert (usb::presetSlots == MemoryTables::presetSlots);
    static_assert (usb::currentPresetIndex == lumoparam::currentSoundSlot);
    static_assert (usb::blockHeaderSize (usb::BlockCabinet) == DeviceImages::cabinetHeaderSize);
    static_assert (usb::blockHeaderSize (usb::BlockUserImpulse) == DeviceImages::impulseHeaderSize);
    static_assert (usb::blockHeaderSize (usb::BlockCabinet) + 1 == MemoryTables::cabinetRecordSize);
    static_assert (usb::blockHeaderSize (usb::BlockUserImpulse) + 1 == MemoryTables::userImpulseRecordSize);

    // A cabinet header goes out as 55 bytes, then 61, 61 and 39; an impulse header as 55 and 40.
    for (int kind : { usb::BlockCabinet, usb::BlockUserImpulse })
    {
        int reports = 1, carried = usb::firstHeaderReportBytes;
        while (carried < usb::blockHeaderSize (kind))
        {
            carried += usb::furtherHeaderReportBytes;
            ++reports;
        }
        EXPECT_EQ (reports, kind == usb::BlockCabinet ? 4 : 2) << kind;
    }
    EXPECT_EQ (usb::blockHeaderSize (usb::BlockFirmwarePart1), 0);
    EXPECT_TRUE (usb::isFirmwarePart (usb::BlockFirmwarePart2));
    EXPECT_FALSE (usb::isFirmwarePart (usb::BlockFirmwareFile));
}
} // namespace
