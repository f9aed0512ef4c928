/*
 * Runs the program's link threads against a simulated device. A SimulatedLink plugs the device in
 * and selects it in the controller, start() then creates the threads and enables the link, and
 * waitLinked() watches the device's reports for the start message. The controller must exist
 * before a SimulatedLink is made.
 */
#include "support/LinkTestSupport.h"

#include "controller/MainTraitement.h"
#include "devicelink/LinkThreads.h"
#include "devicelink/USBThread.h"
#include "support/TestEnvironment.h"

namespace rx310test
{
StandInReceiveThread::~StandInReceiveThread()
{
    signalThreadShouldExit();
    notify();
    stopThread (-1);
}

void StandInReceiveThread::run()
{
    while (! threadShouldExit() && ! mStopRequested)
    {
        // Acts only on a change, so setConnected is called once for each switch of the link, at
        // the next 5 ms turn.
        if (mConnected != mLinkEnabled.load())
            setConnected (mLinkEnabled.load());
        wait (5);
    }
    mConnected = false;
}

SimulatedLink::SimulatedLink (SimulatedDevice::Config config, ReceiveSide receiveSide)
    : mDevice (std::make_shared<SimulatedDevice> (std::move (config)))
{
    mPlatform->add (mDevice);
    auto* controller = MainTraitement::getInstance();
    controller->setSerialNumber (mDevice->config().serial);
    controller->setDeviceType (mDevice->config().type);
    // Has to be set before start(), which creates the receive thread.
    if (receiveSide == ReceiveSide::standIn)
        linkthreads::setReceiveFactory ([] { return std::make_unique<StandInReceiveThread>(); });
}

SimulatedLink::~SimulatedLink()
{
    // The threads stop first, while the device and platform members still exist; only then are the
    // factory and the controller's selection reset.
    linkthreads::shutdown();
    linkthreads::setReceiveFactory (nullptr);
    resetControllerDeviceState();
}

void SimulatedLink::start()
{
    linkthreads::getReceiveThread (true);
    linkthreads::getSendThread (true);
    linkthreads::enableLink (true);
}

bool SimulatedLink::waitLinked (int timeoutMs)
{
    return mDevice->waitForReports ([] (const std::vector<USBReport>& r) { return countLinkStarts (r) > 0; },
                                    timeoutMs);
}

int countLinkStarts (const std::vector<USBReport>& reports)
{
    int n = 0;
    for (auto& r : reports)
        n += (r[0] == ReportCommand && r[1] == MsgLinkStart) ? 1 : 0;
    return n;
}

bool waitFor (const std::function<bool()>& pred, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) waitBound (timeoutMs);
    while (! pred())
    {
        // One last look after the deadline, so a condition that came true during the final sleep
        // still counts.
        if (juce::Time::getMillisecondCounter() > end)
            return pred();
        juce::Thread::sleep (2);
    }
    return true;
}

void resetControllerDeviceState()
{
    auto* controller = MainTraitement::getInstance();
    controller->setSerialNumber (juce::String());
    controller->setDeviceType (0);
    for (int i = 0; i < 256; ++i)
        gParameterMirror.set (i, -1, false);
}
} // namespace rx310test
