#pragma once

#include "devicelink/USBThreadR.h"
#include "support/SimulatedDevice.h"

#include <functional>
#include <memory>
#include <vector>

namespace rx310test
{
// Stands in for the receive side where only the send side is under test: it
// reports the device open as soon as the link is enabled, and reads nothing.
class StandInReceiveThread : public USBThreadR
{
public:
    ~StandInReceiveThread() override;
    void run() override;
};

// A simulated device plugged into a simulated platform, selected in the
// controller, with fresh link threads created for it and the link enabled.
class SimulatedLink
{
public:
    enum class ReceiveSide
    {
        real,   // the program's receive thread decodes what the device sends
        standIn // nothing is read: only the send side is under test
    };
    explicit SimulatedLink (SimulatedDevice::Config config, ReceiveSide receiveSide = ReceiveSide::real);
    ~SimulatedLink();

    // Creates (or replaces) both link threads and enables the link.
    void start();
    // True once the send thread has the device open and has sent the start message.
    bool waitLinked (int timeoutMs = 10000);

    SimulatedDevice& device() { return *mDevice; }
    std::shared_ptr<SimulatedDevice> devicePtr() { return mDevice; }
    SimulatedHidPlatform& platform() { return *mPlatform; }

private:
    ScopedSimulatedPlatform mPlatform;
    std::shared_ptr<SimulatedDevice> mDevice;
};

// How many link-start messages the device has received.
int countLinkStarts (const std::vector<USBReport>& reports);
// Polls pred (without running the message loop) until it holds or timeoutMs passes.
bool waitFor (const std::function<bool()>& pred, int timeoutMs = 10000);

// Forgets the device selection and the mirror between tests.
void resetControllerDeviceState();
} // namespace rx310test
