/*
 * Checks the simulated device itself, so that tests built on it can rely on how it moves, copies,
 * resets and stores presets. Reports are written through an open handle as a program would write
 * them, and the results are read back either from the device's records or from the reports it
 * queues in answer. The unplug hooks are armed first and go off during a later write.
 */
#include "support/SimulatedDevice.h"

#include <gtest/gtest.h>

using namespace rx310test;

namespace
{
// The ASSERT ends only this helper when a write is refused; the calling test carries on. Writes
// that may fail, such as one that pulls the plug, therefore call write directly.
void send (SimulatedDevice& d, int handle, std::initializer_list<int> bytes)
{
    const auto r = report (bytes);
    ASSERT_EQ (d.write (handle, usb::outputReportId, r.data()), 0);
}

std::vector<juce::String> names (const SimulatedDevice& d, int first, int last)
{
    std::vector<juce::String> out;
    for (int i = first; i <= last; ++i)
        out.push_back (d.presetRecord (i).name);
    return out;
}
} // namespace

TEST (SimulatedPresets, MovesCopiesAndResetsCarryTheWholePreset)
{
    SimulatedDevice d (SimulatedDevice::lumo());
    d.useDistinctPresets();
    const int h = d.openHandle();
    const auto third = d.presetRecord (3);

    send (d, h, { ReportCommand, MsgTakeOutAndInsertPreset, 2, 5 });
    // Slot 2 held TONE 003. Taking it out and putting it in at 5 moves slots 3 to 5 down by one,
    // so the record read from slot 3 beforehand is now in slot 2.
    EXPECT_EQ (names (d, 2, 5), (std::vector<juce::String> { "TONE 004", "TONE 005", "TONE 006", "TONE 003" }));
    EXPECT_EQ (d.presetRecord (2), third);

    send (d, h, { ReportCommand, MsgCopyPresetOver, 2, 9 });
    EXPECT_EQ (d.presetRecord (9), third);
    EXPECT_EQ (d.presetRecord (2), third);

    send (d, h, { ReportCommand, MsgErasePreset, 9 });
    const auto reset = d.presetRecord (9);
    EXPECT_EQ (reset.name, "INIT PRESET");
    EXPECT_TRUE (reset.cabinetNames[0].isEmpty());
    EXPECT_FALSE (reset.arcade);
    // The reset went to the copy in slot 9; the source in slot 2 must not change with it.
    EXPECT_EQ (d.presetRecord (2), third);

    int done = 0;
    for (const auto& r : d.received())
        done += r[0] == ReportCommand ? 1 : 0;
    EXPECT_EQ (done, 3);
    d.closeHandle (h);
}

TEST (SimulatedPresets, PresetWritesAreAnsweredAndTheUnplugHooksFire)
{
    for (const bool rxFamily : { false, true })
    {
        SCOPED_TRACE (rxFamily ? "RX" : "Lumo");
        SimulatedDevice d (rxFamily ? SimulatedDevice::rx310() : SimulatedDevice::lumo());
        const int h = d.openHandle();
        uint8_t in[64];
        // Empties the queue of waiting reports and counts the operation-done ones among them, so
        // each call covers what has arrived since the call before.
        auto answers = [&]
        {
            int n = 0;
            while (d.read (h, in) == HidDevice::ReadResult::report)
                n += (in[0] == InStatus && in[1] == StatusOperationDone) ? 1 : 0;
            return n;
        };
        // Throws away whatever is waiting after the open, so that the counts below belong to the
        // writes alone.
        answers();

        // A Lumo write takes its arcade flag from value 34; an RX write is answered after channel B.
        auto values = std::initializer_list<int> { ReportPresetValues, 7, 0, 1, 2, 3 };
        send (d, h, values);
        if (rxFamily)
        {
            EXPECT_EQ (answers(), 0);
            send (d, h, { ReportPresetValues, 7, 1, 4, 5, 6 });
        }
        EXPECT_EQ (answers(), 1);

        d.unplugAtPresetRequest (2);
        send (d, h, { ReportCommand, MsgRequestPreset, 1 });
        EXPECT_TRUE (d.isPlugged());
        const auto r = report ({ ReportCommand, MsgRequestPreset, 2 });
        d.write (h, usb::outputReportId, r.data());
        EXPECT_FALSE (d.isPlugged());
        d.closeHandle (h);
    }

    SimulatedDevice lumo (SimulatedDevice::lumo());
    const int h = lumo.openHandle();
    USBReport arcadeWrite = report ({ ReportPresetValues, 4, 0 });
    // The values start after three leading bytes, so value 34 is byte 37 of the report.
    arcadeWrite[3 + 34] = 1;
    lumo.write (h, usb::outputReportId, arcadeWrite.data());
    EXPECT_TRUE (lumo.presetArcade (4));
    lumo.unplugAtPresetWrite (1);
    // Taken after the arcade write and before the one that pulls the plug: the name in that last
    // write must not reach the preset.
    const auto before = lumo.presetRecord (4);
    const auto name = report ({ ReportName, 4, 'X' });
    lumo.write (h, usb::outputReportId, name.data());
    EXPECT_FALSE (lumo.isPlugged());
    EXPECT_EQ (lumo.presetRecord (4), before);
    lumo.closeHandle (h);
}
