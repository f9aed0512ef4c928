#include <gtest/gtest.h>

#include "app/MainComponent.h"
#include "app/RemoteWindow.h"
#include "support/ControllerFixture.h"
#include "support/SimulatedDevice.h"
#include "support/TestEnvironment.h"
#include "ui/widgets/IdleComponent.h"

namespace
{
class ShellEndToEnd : public rx310test::ControllerFixture
{
};

juce::String idleText (MainComponent& m)
{
    return m.mIdleComponent != nullptr ? m.mIdleComponent->getText() : juce::String();
}

void writeShot (RemoteWindow& window, const juce::String& name)
{
    const auto image = window.createComponentSnapshot (window.getLocalBounds());
    const auto out = juce::File (RX310_SCREENSHOT_DIR).getChildFile ("e2e-" + name + ".png");
    out.getParentDirectory().createDirectory();
    out.deleteFile();
    juce::FileOutputStream stream (out);
    juce::PNGImageFormat().writeImageToStream (image, stream);
}

// The whole road on a simulated RX-310: waiting, plugged in, identified, its
// page and title; unplugged, waiting again. Needs the controller's device
// supervision and the receive side of the link.
TEST_F (ShellEndToEnd, DISABLED_PlugIdentifyUnplug)
{
    rx310test::ScopedSimulatedPlatform platform;
    auto device = std::make_shared<rx310test::SimulatedDevice> (rx310test::SimulatedDevice::rx310 ("E2E00001"));
    for (float size : { 0.5f, 0.75f, 1.0f })
    {
        SCOPED_TRACE (size);
        auto& c = controller();
        c.mGUISize = size;
        c.start();
        {
            RemoteWindow window;
            auto& m = *window.mMainComponent;
            ASSERT_TRUE (rx310test::pumpUntil ([&] { return idleText (m) == "Waiting for connection..."; }, 5000));
            writeShot (window, "waiting-" + juce::String (juce::roundToInt (size * 100)));

            platform->add (device);
            device->replug();
            ASSERT_TRUE (rx310test::pumpUntil (
                [&] { return m.getCurrentPage() != nullptr && m.getCurrentPage()->getName() == "RXComponent"; },
                20000));
            EXPECT_TRUE (window.getName().startsWith ("Brevion RX-310 - "));
            writeShot (window, "editor-" + juce::String (juce::roundToInt (size * 100)));

            device->unplug();
            platform->remove (device);
            ASSERT_TRUE (rx310test::pumpUntil ([&] { return idleText (m) == "Waiting for connection..."; }, 20000));
            EXPECT_EQ (window.getName(), "Brevion Remote RX310 ");
        }
        MainTraitement::deleteInstance();
    }
}
} // namespace
