#include "devicelink/HidUSBThread.h"

#include "controller/DebugLog.h"
#include "controller/MainTraitement.h"
#include "devicelink/LinkThreads.h"
#include "devicelink/USBThreadR.h"

#include <cstdio>
#include <thread>

namespace
{
// Diagnostics of the link threads go to standard output.
void diagnostic (const char* text)
{
    std::fputs (text, stdout);
    std::fflush (stdout);
}

bool quitting() { return gApplicationQuitting.load(); }

bool receiveSideConnected()
{
    auto* receiver = linkthreads::getReceiveThread (false);
    return receiver != nullptr && receiver->mConnected.load();
}

// What the program knows of the device is forgotten at every link start.
void resetDeviceState (MainTraitement& controller)
{
    controller.mPresetNamesComplete = false;
    for (auto& name : controller.mPresetNames)
        name = juce::String();
    for (int i = 0; i < 256; ++i)
    {
        gParameterMirror.set (i, -1, true); // unclamped: -1 is "no value"
        MainTraitement::setSetupValue (i, -1);
    }
}
} // namespace

HidUSBThread::HidUSBThread() : mPlatform (HidPlatform::get()) {}

HidUSBThread::~HidUSBThread()
{
    mStopRequested = true;
    signalThreadShouldExit();
    notify();
    // Every wait of the loop is short and wakes on notify; a thread killed by
    // force could leave the device handle or a lock behind.
    stopThread (-1);
}

void HidUSBThread::run()
{
    if (quitting())
        return;
    mStopRequested = false;
    mDeviceFound = false;

    while (! mStopRequested)
    {
        if (threadShouldExit() || quitting())
            break;
        mFrozen = false;
        if (! mLinkEnabled)
        {
            wait (10);
            continue;
        }
        juce::String serial;
        int type = 0;
        if (! linkthreads::selectedDevice (serial, type))
        {
            wait (100);
            continue;
        }
        if (! receiveSideConnected())
        {
            wait (50);
            continue;
        }

        clearPendingParameters();
        if (openDevice (serial))
        {
            startLink (type);
            setConnected (true);
            runLink();
            setConnected (false);
            closeDevice();
        }
        else
        {
            if (! mNotDetectedNoted)
                diagnostic ("Device not detected S\n");
            setConnected (false);
            wait (100);
        }
        if (! mDeviceFound && ! mNotDetectedNoted && ! threadShouldExit())
        {
            setConnected (false);
            mNotDetectedNoted = true;
        }
        wait (100);
    }
}

bool HidUSBThread::openDevice (const juce::String& selectedSerial)
{
    mDeviceFound = false;
    std::vector<UsbDeviceDescription> devices;
    if (! mPlatform->listDevices (devices))
        return false;

    for (const auto& d : devices)
    {
        if (d.vendorId != usb::vendorId || d.productId != usb::productId)
            continue;
        if (! mNotDetectedNoted)
            gDebugLog.logText (juce::Time::getCurrentTime().toString (true, true, true, true) + " HID: S Brevion "
                               + d.serial);
        // Exact and case-sensitive; a device without a serial is never opened.
        if (d.serial.isEmpty() || d.serial != selectedSerial)
            continue;

        mDevice = mPlatform->open (usb::vendorId, usb::productId, d.serial);
        if (mDevice == nullptr)
            continue;
        setSerial (d.serial);
        mNotDetectedNoted = false;
        mDeviceFound = true;
        return true;
    }
    return false;
}

void HidUSBThread::startLink (int deviceType)
{
    mTransferActive = false;
    mDeviceReady = false;
    mFrozen = false;
    reset();
    if (auto* controller = MainTraitement::getInstance())
        resetDeviceState (*controller);

    if (isLumoFamily (deviceType))
    {
        mValuesPerPreset = usb::lumoValuesPerPreset;
        queueMessage ({ MsgLinkStart });
    }
    else if (isRXFamily (deviceType))
    {
        mValuesPerPreset = usb::rxValuesPerPreset;
        queueMessage ({ Msg100, 100 });
        queueMessage ({ MsgLinkStart });
    }
}

void HidUSBThread::runLink()
{
    mFrozen = false;
    mTransferActive = false;
    mDeviceReady = false;
    // A pass runs every millisecond while there is traffic. After a quiet
    // spell the loop waits longer, and the next deposit wakes it at once.
    constexpr int quietPassesBeforeIdle = 50;
    constexpr int idleWaitMs = 20;
    int quietPasses = 0;

    while (! mStopRequested && ! mFrozen && ! threadShouldExit() && ! quitting())
    {
        if (linkthreads::getSendThread (false) != this)
        {
            mStopRequested = true;
            break;
        }
        auto* controller = MainTraitement::getInstance();
        if (controller == nullptr)
            break;
        quietPasses = runPass (controller->mDeviceType.load()) ? 0 : quietPasses + 1;
        if (quietPasses < quietPassesBeforeIdle)
        {
            wait (1);
            continue;
        }
        mIdleWait = true;
        if (! anythingPending())
        {
            wait (idleWaitMs);
            // Deposits made together (a request sequence) go out in one pass.
            if (anythingPending())
                std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
        mIdleWait = false;
    }
}

bool HidUSBThread::runPass (int deviceType)
{
    if (mDevice == nullptr)
        return false;
    const int before = mReportsSent;
    if (isLumoFamily (deviceType))
        sendPendingLumoFamily();
    else if (isRXFamily (deviceType))
        sendPendingRXFamily();
    return mReportsSent != before;
}

void HidUSBThread::closeDevice()
{
    mDevice.reset();
    diagnostic ("\tClose result = 0\n");
}

bool HidUSBThread::sendReport()
{
    ++mReportsSent;
    const long result = mDevice->writeReport (usb::outputReportId, mReport.data(), 1000);
    if (result == 0)
        return true;
    char line[64];
    std::snprintf (line, sizeof (line), "Device Set Report error: %lx\n", (unsigned long) result);
    diagnostic (line);
    mFrozen = true;
    return false;
}

void HidUSBThread::sendPendingLumoFamily()
{
    mReport.fill (0);
    sendMessages();
    sendParameters();
    // From here a failure ends the pass.
    sendNameStep() && sendPresetValuesStep (false) && sendSerialStep() && sendCommandStep() && transferStep();
}

void HidUSBThread::sendPendingRXFamily()
{
    mReport.fill (0);
    sendMessages();
    sendParameters();
    sendPresetValuesStep (true) && sendNameStep() && sendSerialStep() && sendCommandStep() && transferStep();
}

void HidUSBThread::sendMessages()
{
    const int n = takeMessages (mTaken);
    for (int i = 0; i < n; ++i)
    {
        const auto& m = mTaken[(size_t) i];
        mReport[0] = ReportCommand;
        std::copy (m.bytes.begin(), m.bytes.begin() + m.length, mReport.begin() + 1);
        if (! sendReport())
            return;
    }
}

void HidUSBThread::sendParameters()
{
    if (! parametersPending() || ! beginParameters())
        return;
    for (int index = 0; index < numSlots; ++index)
    {
        const int value = takeParameter (index);
        if (value == -1)
            continue;
        mReport[0] = usb::parameterReportCode (index);
        mReport[1] = (uint8_t) index;
        mReport[2] = (uint8_t) value;
        if (! sendReport())
            return;
        // The mirror holds what the device now has (the byte read as signed).
        if (index < 100)
            MainTraitement::setParameterMirror (index, (int) (int8_t) (uint8_t) value);
    }
}

bool HidUSBThread::sendNameStep()
{
    std::array<int, 33> name {};
    int length = 0;
    if (! takeName (name, length))
        return true;
    mReport[0] = ReportName;
    for (int i = 0; i < length; ++i)
        mReport[(size_t) i + 1] = (uint8_t) name[(size_t) i];
    return sendReport();
}

bool HidUSBThread::sendPresetValuesStep (bool dualChannel)
{
    std::array<int, 129> values {};
    bool firstOfTwo = false;
    int generation = 0;
    if (! takePresetValues (values, firstOfTwo, generation))
        return true;
    const int n = mValuesPerPreset;
    mReport[0] = ReportPresetValues;
    if (! dualChannel)
    {
        for (int i = 0; i < n + 2; ++i)
            mReport[(size_t) i + 1] = (uint8_t) values[(size_t) i];
        return sendReport();
    }
    mReport[1] = (uint8_t) values[0];
    mReport[2] = firstOfTwo ? 0 : 1;
    for (int i = 1; i <= n; ++i)
        mReport[(size_t) i + 2] = (uint8_t) values[(size_t) i];
    if (! sendReport())
        return false;
    if (firstOfTwo)
        secondChannelFollows (generation);
    return true;
}

bool HidUSBThread::sendSerialStep()
{
    std::array<int, 8> serial {};
    if (! takeSerial (serial))
        return true;
    mReport[0] = ReportCommand;
    mReport[1] = MsgWriteSerial;
    for (int i = 0; i < 8; ++i)
        mReport[(size_t) i + 2] = (uint8_t) serial[(size_t) i];
    return sendReport();
}

bool HidUSBThread::sendCommandStep()
{
    std::array<int, 4> command {};
    if (! takeCommand (command))
        return true;
    mReport[0] = ReportCommand;
    for (int i = 0; i < 4; ++i)
        mReport[(size_t) i + 1] = (uint8_t) command[(size_t) i];
    return sendReport();
}

bool HidUSBThread::transferStep()
{
    // Placeholder: the block transfer (header, paced frames, polls) plugs in here.
    return true;
}
