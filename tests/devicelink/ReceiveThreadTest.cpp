/*
 * Runs the real receive thread against simulated devices while a recording send thread keeps what
 * it is asked to send. The usual course is to plug a device in, select it in the controller by
 * serial and type, enable the link and wait for the connected flag before pushing reports. What
 * was decoded is then read from the controller's mirror and tables, and what the thread holds open
 * from the device's own handle count.
 */
#include <gtest/gtest.h>

#include "controller/MainTraitement.h"
#include "devicelink/LinkThreads.h"
#include "devicelink/USBThreadR.h"
#include "support/ControllerFixture.h"
#include "support/DecoderTestSupport.h"
#include "support/LinkTestSupport.h"
#include "support/SimulatedDevice.h"

using rx310test::SimulatedDevice;
using rx310test::waitFor;

namespace
{
// The receive thread alone on simulated devices; its send side only records.
class ReceiveThread : public rx310test::ControllerFixture
{
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        controller();
        // Installed before any receive thread is started, so whatever that thread queues on
        // opening a device is recorded.
        sender = rx310test::installRecordingSendThread();
    }

    void TearDown() override
    {
        rx310test::removeRecordingSendThread();
        ControllerFixture::TearDown();
    }

    std::shared_ptr<SimulatedDevice> plug (SimulatedDevice::Config config)
    {
        auto device = std::make_shared<SimulatedDevice> (std::move (config));
        platform->add (device);
        return device;
    }

    // The serial and type are set first because the thread opens only the device selected in the
    // controller. Passing true asks for a new thread, which opens nothing until mLinkEnabled is
    // set.
    USBThreadR* startReceiving (const SimulatedDevice& device)
    {
        controller().setSerialNumber (device.config().serial);
        controller().setDeviceType (device.config().type);
        auto* receiver = linkthreads::getReceiveThread (true);
        receiver->mLinkEnabled = true;
        return receiver;
    }

    rx310test::ScopedSimulatedPlatform platform;
    rx310test::RecordingSendThread* sender = nullptr;
};
} // namespace

TEST_F (ReceiveThread, OpensOnlyTheSelectedDeviceAndReadiesAnRXDeviceBeforeItIdentifies)
{
    auto other = plug (SimulatedDevice::rx310 ("00011111"));
    auto device = plug (SimulatedDevice::rx310 ("00022222"));
    auto* receiver = startReceiving (*device);
    ASSERT_TRUE (waitFor ([&] { return receiver->mConnected.load(); }));
    EXPECT_EQ (device->openHandleCount(), 1);
    EXPECT_EQ (other->openHandleCount(), 0);
    // The recording sender passes nothing on, so the device is never asked to identify itself and
    // the mode set on opening stays.
    EXPECT_EQ (controller().deviceMode(), DeviceModeUpdate);
    EXPECT_EQ (receiver->mNumParameters.load(), usb::rxValuesPerPreset);
    EXPECT_EQ (sender->takeQueuedMessages(), (std::vector<std::vector<uint8_t>> { { 100, 100 } }));
}

TEST_F (ReceiveThread, LumoLinkQueuesNothingAndDecodesWhatArrives)
{
    auto device = plug (SimulatedDevice::lumo());
    auto* receiver = startReceiving (*device);
    ASSERT_TRUE (waitFor ([&] { return receiver->mConnected.load(); }));
    EXPECT_EQ (receiver->mNumParameters.load(), usb::lumoValuesPerPreset);
    EXPECT_TRUE (sender->takeQueuedMessages().empty());

    device->turnKnob (3, 77);
    EXPECT_TRUE (waitFor ([] { return MainTraitement::getParameterMirrorAt (3).value == 77; }));
    EXPECT_TRUE (controller().deviceSeen());
}

TEST_F (ReceiveThread, FirstReportTimeIsKeptForTheThreadsLife)
{
    auto device = plug (SimulatedDevice::lumo());
    auto* receiver = startReceiving (*device);
    ASSERT_TRUE (waitFor ([&] { return receiver->mConnected.load(); }));
    // Zero stands for no report yet: being connected alone must not set the time.
    EXPECT_EQ (receiver->mFirstReportTime.load(), 0);
    device->pushInputReport (rx310test::report ({ InAck }));
    ASSERT_TRUE (waitFor ([&] { return receiver->mFirstReportTime.load() != 0; }));
    const auto first = receiver->mFirstReportTime.load();
    // Puts a few milliseconds between the two reports, so a time written again at the second one
    // would differ from the first.
    juce::Thread::sleep (5);
    device->turnKnob (2, 1);
    // Waiting for the second report's effect makes sure it was handled before the times are
    // compared.
    ASSERT_TRUE (waitFor ([] { return MainTraitement::getParameterMirrorAt (2).value == 1; }));
    EXPECT_EQ (receiver->mFirstReportTime.load(), first);
}

TEST_F (ReceiveThread, ReplacedOrBrokenLinkIsLeftAndOpenedAgain)
{
    auto device = plug (SimulatedDevice::lumo());
    auto* old = startReceiving (*device);
    ASSERT_TRUE (waitFor ([&] { return old->mConnected.load(); }));

    // Broken by the controller while still enabled: closed, then opened again.
    // Told by the device's handles, not by watching the flag drop: the two
    // can follow each other faster than a poll looks.
    const int opens = device->opensSoFar();
    // Only the break flag is raised and the link stays enabled, so the same thread has to close
    // its handle and open the device again.
    old->mLinkBroken = true;
    ASSERT_TRUE (waitFor (
        [&] { return device->opensSoFar() > opens && device->openHandleCount() == 1 && old->mConnected.load(); }));

    auto* fresh = linkthreads::getReceiveThread (true);
    EXPECT_NE (fresh, old);
    // The replaced thread lets go of its handle by itself. The new one is not enabled yet, so the
    // count stays at 0 for the poll to see.
    EXPECT_TRUE (waitFor ([&] { return device->openHandleCount() == 0; }));
    fresh->mLinkEnabled = true;
    EXPECT_TRUE (waitFor ([&] { return fresh->mConnected.load() && device->openHandleCount() == 1; }));
}

TEST_F (ReceiveThread, WithoutASelectedDeviceNothingIsOpened)
{
    auto device = plug (SimulatedDevice::lumo());
    controller().setSerialNumber (juce::String());
    controller().setDeviceType (DeviceTypeLumo);
    auto* receiver = linkthreads::getReceiveThread (true);
    receiver->mLinkEnabled = true;
    // There is no event to wait for when nothing should happen, so the thread is given a fixed
    // time in which it could wrongly open the plugged device.
    juce::Thread::sleep (300);
    EXPECT_FALSE (receiver->mConnected.load());
    EXPECT_EQ (device->openHandleCount(), 0);
}

// Another device chosen while the link still reads: what arrives after the
// device's data was reset (the end of a table read, a turned knob) is not the
// next device's and is left; the link's identification makes its reports
// count again.
TEST_F (ReceiveThread, ReportsAfterTheDeviceDataWasResetWaitForAnIdentification)
{
    auto device = plug (SimulatedDevice::lumo());
    auto* receiver = startReceiving (*device);
    ASSERT_TRUE (waitFor ([&] { return receiver->mConnected.load(); }));
    auto& c = controller();
    c.resetDeviceData();
    c.setDeviceType (DeviceTypeLumo); // the next device, as its selection sets it

    // Three reports go in as a row: the end of a table read and a turned knob, which must be left,
    // then the identification.
    device->pushInputReport (rx310test::report ({ InStatus, StatusFatDone, MemoryTables::cabinetTable }));
    device->turnKnob (3, 77);
    const auto& config = device->config();
    device->pushInputReport (rx310test::report (
        { InIdentification, DeviceModeNormal, 0, 0, config.firmwareMajor, config.firmwareMinor, DeviceTypeLumo }));
    // Reports are read in the order they were pushed, so once the identification has been handled
    // the two before it have been too, and the checks below are not merely early.
    ASSERT_TRUE (waitFor ([&] { return c.deviceSeen(); }));
    EXPECT_FALSE (c.memoryTableReceived (MemoryTables::cabinetTable));
    EXPECT_NE (MainTraitement::getParameterMirrorAt (3).value, 77);

    // The same report as the first one pushed, which now counts because the identification came in
    // between.
    device->pushInputReport (rx310test::report ({ InStatus, StatusFatDone, MemoryTables::cabinetTable }));
    EXPECT_TRUE (waitFor ([&] { return c.memoryTableReceived (MemoryTables::cabinetTable); }));
}
