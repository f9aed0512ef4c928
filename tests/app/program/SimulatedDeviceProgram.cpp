// The program as it ships, with one simulated device plugged in where the USB
// layer would find a real one, for tests that drive the whole process through
// the X server. RX310_SIMULATED_DEVICE names the device: "rx310" (the
// default), "emptyrx310" (an RX-310 with no cabinet in its memory, so the
// program offers the default cabinets), "oldlumo" (a Lumo whose firmware
// asks for the preset migration) or "oldlumoslow" (the same, answering
// slowly once the presets are asked for, so their backup lasts a while).
#include "app/BrevionRemoteApplication.h"
#include "support/SimulatedDevice.h"

#include <cstdlib>
#include <memory>

// Long enough for a whole backup to last many seconds.
constexpr int backupReplyDelayMs = 150;

class SimulatedDeviceProgram : public BrevionRemoteApplication
{
public:
    void initialise (const juce::String& commandLine) override
    {
        using rx310test::SimulatedDevice;
        const char* named = std::getenv ("RX310_SIMULATED_DEVICE");
        const juce::String kind (named != nullptr ? named : "rx310");
        const bool oldLumo = kind.startsWith ("oldlumo");
        auto config = oldLumo ? SimulatedDevice::lumo ("5B000001") : SimulatedDevice::rx310 ("5A000001");
        if (oldLumo)
        {
            config.firmwareMajor = 2;
            config.firmwareMinor = 10;
        }
        mPlatform = std::make_unique<rx310test::ScopedSimulatedPlatform>();
        mDevice = std::make_shared<SimulatedDevice> (config);
        if (kind == "emptyrx310")
            for (int slot = 0; slot < mDevice->cabinetSlots(); ++slot)
                mDevice->setCabinetSlot (slot, {}, {});
        if (kind == "oldlumoslow")
        {
            std::weak_ptr<SimulatedDevice> device = mDevice;
            mDevice->setReportObserver (
                [device] (const USBReport& report)
                {
                    if (report[0] == MsgRequestPreset)
                        if (auto d = device.lock())
                            d->setReplyDelay (backupReplyDelayMs);
                });
        }
        (*mPlatform)->add (mDevice);
        BrevionRemoteApplication::initialise (commandLine);
    }

    void shutdown() override
    {
        BrevionRemoteApplication::shutdown();
        mDevice.reset();
        mPlatform.reset();
    }

private:
    std::unique_ptr<rx310test::ScopedSimulatedPlatform> mPlatform;
    std::shared_ptr<rx310test::SimulatedDevice> mDevice;
};

int main (int argc, char* argv[])
{
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase*
    { return new SimulatedDeviceProgram(); };
    return juce::JUCEApplicationBase::main (argc, (const char**) argv);
}
