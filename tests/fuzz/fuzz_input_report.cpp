// libFuzzer harness for the decoding of the device's input reports. Byte 0 of
// an input picks the family and firmware the controller believes in; the rest
// is the report (padded with zeros to 64 bytes).
#include "controller/MainTraitement.h"
#include "devicelink/LinkThreads.h"
#include "devicelink/USBThread.h"
#include "devicelink/USBThreadR.h"

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <cstring>

namespace
{
// Keeps what the decoder deposits and sends nothing.
class IdleSendThread : public USBThread
{
public:
    ~IdleSendThread() override
    {
        signalThreadShouldExit();
        notify();
        stopThread (-1);
    }
    void run() override
    {
        while (! threadShouldExit())
            wait (50);
    }
};

class Decoder : public USBThreadR
{
public:
    void run() override {}
};

class SilentLogger : public juce::Logger
{
    void logMessage (const juce::String&) override {}
};

SilentLogger silentLogger;
Decoder* decoder = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    char folder[] = "/tmp/rx310-fuzz-XXXXXX";
    if (mkdtemp (folder) == nullptr)
        std::abort();
    setenv ("XDG_DATA_HOME", folder, 1);
    setenv ("XDG_CONFIG_HOME", folder, 1);

    static juce::ScopedJuceInitialiser_GUI juce;
    MainTraitement::createInstance();
    auto* controller = MainTraitement::getInstance();
    // Nothing runs the message loop here: no action message may pile up.
    KSActionBroadcaster::getInstance()->removeActionListener (controller);
    juce::Logger::setCurrentLogger (&silentLogger);
    linkthreads::setSendFactory ([] { return std::make_unique<IdleSendThread>(); });
    linkthreads::getSendThread (true);
    decoder = new Decoder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static constexpr int types[] = { DeviceTypeRX310, DeviceTypeZendra, DeviceTypeLumo, DeviceTypeKVD };
    static constexpr int firmwares[][2] = { { 2, 28 }, { 2, 29 }, { 3, 11 }, { 255, 255 } };
    auto* controller = MainTraitement::getInstance();
    const int type = types[data[0] & 3];
    controller->setDeviceType (type);
    controller->setFirmwareVersionMajor ((juce::uint8) firmwares[(data[0] >> 2) & 3][0]);
    controller->setFirmwareVersionMinor ((juce::uint8) firmwares[(data[0] >> 2) & 3][1]);
    decoder->mNumParameters = (data[0] & 0x10) != 0 ? usb::lumoValuesPerPreset : usb::rxValuesPerPreset;
    controller->setLumoCabinetCount ((data[0] >> 5));

    // The rest is a stream of reports, 64 bytes each.
    ++data;
    --size;
    do
    {
        USBReport report {};
        const size_t n = std::min (size, (size_t) usb::reportSize);
        std::memcpy (report.data(), data, n);
        decoder->handleReport (report.data(), isLumoFamily (controller->deviceType()));
        data += n;
        size -= n;
    } while (size > 0);
    return 0;
}
