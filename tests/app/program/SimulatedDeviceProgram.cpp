// The program as it ships, with one simulated device plugged in where the USB
// layer would find a real one, for tests that drive the whole process through
// the X server. RX310_SIMULATED_DEVICE names the device: "rx310" (the
// default) or "oldlumo" (a Lumo whose firmware asks for the preset migration).
#include "app/BrevionRemoteApplication.h"
#include "support/SimulatedDevice.h"

#include <cstdlib>
#include <cstring>
#include <memory>

class SimulatedDeviceProgram : public BrevionRemoteApplication
{
public:
    void initialise (const juce::String& commandLine) override
    {
        using rx310test::SimulatedDevice;
        const char* kind = std::getenv ("RX310_SIMULATED_DEVICE");
        auto config = SimulatedDevice::rx310 ("5A000001");
        if (kind != nullptr && std::strcmp (kind, "oldlumo") == 0)
        {
            config = SimulatedDevice::lumo ("5B000001");
            config.firmwareMajor = 2;
            config.firmwareMinor = 10;
        }
        mPlatform = std::make_unique<rx310test::ScopedSimulatedPlatform>();
        mDevice = std::make_shared<SimulatedDevice> (config);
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
