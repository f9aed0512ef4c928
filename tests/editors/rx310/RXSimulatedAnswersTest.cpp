/*
 * Writes raw reports to a simulated device through one open handle and compares what it queues in
 * reply, byte for byte. Handle owns the open id, while rxConfig() keeps periodic setup reports out
 * of the queue so that exact comparisons hold. The later tests also act on the device directly, as
 * its buttons and meters would, or read its parameters to see what a message changed.
 */
#include <gtest/gtest.h>

#include "support/SimulatedDevice.h"

#include <vector>

// What the simulated RX family answers to the editor's messages, read straight
// from one handle (no link threads).
namespace
{
using rx310test::report;
using rx310test::SimulatedDevice;
using Bytes = std::vector<int>;

// Holds the device by reference and closes its id on destruction, so it must be declared after the
// device and go before it.
struct Handle
{
    explicit Handle (SimulatedDevice& d) : device (d), id (d.openHandle()) {}
    ~Handle() { device.closeHandle (id); }

    void send (std::initializer_list<int> bytes)
    {
        // A failed ASSERT in this helper returns from send() only; the calling test carries on.
        auto r = report (bytes);
        ASSERT_EQ (0, device.write (id, usb::outputReportId, r.data()));
    }
    // Every report waiting, each cut to its first `length` bytes.
    std::vector<Bytes> take (int length = 3)
    {
        // Empties the queue, so a second call returns only newer reports. The length is not
        // checked against the report's size and must stay within it.
        std::vector<Bytes> out;
        USBReport r {};
        while (device.read (id, r.data()) == HidDevice::ReadResult::report)
            out.emplace_back (r.begin(), r.begin() + length);
        return out;
    }
    SimulatedDevice& device;
    int id;
};

SimulatedDevice::Config rxConfig()
{
    auto config = SimulatedDevice::rx310();
    // 1000000 ms is over 16 minutes, far longer than a test runs.
    config.heartbeatMs = 1000000; // no setup report in between
    return config;
}

TEST (RXSimulatedAnswers, EditorMessagesAreAnsweredWithTheirStatus)
{
    struct Row
    {
        Bytes message;
        std::vector<Bytes> answers;
    };
    const Row rows[] = {
        { { 4, 116, 1 }, { { 4, 116, 1 } } },
        { { 4, 116, 0 }, { { 4, 116, 0 } } },
        { { 4, 119, 2 }, { { 4, 119, 2 } } },
        { { 4, 120, 1 }, { { 4, 120, 1 } } },
        { { 4, 23 }, {} },
        { { 4, 24 }, {} },
        { { 4, 26 }, {} },
        { { 4, 25, 1 }, {} },
        { { 4, 117, 0 }, {} },
    };
    // Each row gets a fresh device, so no answer depends on the state an earlier message left.
    for (const auto& row : rows)
    {
        SimulatedDevice device (rxConfig());
        Handle h (device);
        auto r = report ({});
        for (size_t i = 0; i < row.message.size(); ++i)
            r[i] = (uint8_t) row.message[i];
        ASSERT_EQ (0, device.write (h.id, usb::outputReportId, r.data()));
        EXPECT_EQ (row.answers, h.take()) << "message " << row.message[1];
    }
}

TEST (RXSimulatedAnswers, PresetChoiceReportsStatusThenBothChannels)
{
    SimulatedDevice device (rxConfig());
    std::vector<int> a (39, 3), b (39, 4);
    device.setPresetValues (5, 0, a);
    device.setPresetValues (5, 1, b);
    Handle h (device);
    h.send ({ 4, 101, 5 });
    const auto got = h.take (6);
    ASSERT_EQ (3u, got.size());
    EXPECT_EQ ((Bytes { 4, 101, 5, 0, 0, 0 }), got[0]);
    EXPECT_EQ ((Bytes { 2, 100, 0, 3, 3, 3 }), got[1]);
    EXPECT_EQ ((Bytes { 2, 100, 1, 4, 4, 4 }), got[2]);
    // Parameter 93 holds the chosen preset. Each channel has 39 values, so index 39 is the first
    // of channel 1 and reads 4 from b.
    EXPECT_EQ (5, device.parameter (93));
    EXPECT_EQ (4, device.parameter (39));
}

TEST (RXSimulatedAnswers, DeviceSideActionsReportTheirStatus)
{
    SimulatedDevice device (rxConfig());
    Handle h (device);
    device.chooseChannel (1);
    device.pressSolo (1);
    device.pressCompare (1);
    EXPECT_EQ ((std::vector<Bytes> { { 4, 120, 1 }, { 4, 119, 1 }, { 4, 116, 1 } }), h.take());
    EXPECT_EQ (1, device.editedChannel());
    EXPECT_EQ (1, device.parameter (96));
}

TEST (RXSimulatedAnswers, LevelsAndClipsGoInTheNextSetupReport)
{
    for (auto config : { rxConfig(), SimulatedDevice::lumo() })
    {
        SimulatedDevice device (config);
        Handle h (device);
        // Entry i lands in report byte i + 1, after the leading 5. Entry 9 is 0 here and
        // setSetupValue then makes it 1, which is why byte 10 is expected to be 1.
        device.setLevels ({ 10, 0, 20, 0, 30, 0, 40, 0, 1, 0, 1, 0, 50, 60 });
        device.setSetupValue (9, 1);
        device.sendSetupReport();
        const auto got = h.take (15);
        ASSERT_EQ (1u, got.size());
        EXPECT_EQ ((Bytes { 5, 10, 0, 20, 0, 30, 0, 40, 0, 1, 1, 1, 0, 50, 60 }), got[0]);
    }
}

TEST (RXSimulatedAnswers, PresetWrittenToSlot100BecomesTheCurrentSound)
{
    SimulatedDevice device (rxConfig());
    Handle h (device);
    // The third byte picks channel 1, so 9, 8 and 7 go to parameters 39, 40 and 41. The last check
    // shows that channel 0 did not take them.
    h.send ({ 2, 100, 1, 9, 8, 7 });
    EXPECT_EQ (9, device.parameter (39));
    EXPECT_EQ (7, device.parameter (41));
    EXPECT_NE (9, device.parameter (0));
}
} // namespace
