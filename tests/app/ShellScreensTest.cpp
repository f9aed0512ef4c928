#include <gtest/gtest.h>

#include "app/MainComponent.h"
#include "app/RemoteWindow.h"
#include "support/ControllerFixture.h"
#include "support/TestEnvironment.h"
#include "ui/widgets/IdleComponent.h"

namespace
{
class ShellScreens : public rx310test::ControllerFixture
{
};

void writePng (const juce::Image& image, const juce::String& name)
{
    const auto out = juce::File (RX310_SCREENSHOT_DIR).getChildFile (name + ".png");
    out.getParentDirectory().createDirectory();
    out.deleteFile();
    juce::FileOutputStream stream (out);
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, stream)) << name;
}

// Every state of the main window at the three GUI sizes, for the eye.
TEST_F (ShellScreens, EachStateAtEachSize)
{
    struct State
    {
        const char* name;
        int type, view;
        const char* text;
        const char* deviceName;
    };
    const State states[] = {
        { "start", DeviceTypeNone, ViewIdle, nullptr, "" },
        { "waiting", DeviceTypeNone, ViewIdle, "Waiting for connection...", "" },
        { "noserial", DeviceTypeRX310, ViewIdle, "No serial...", "Unit" },
        { "download", DeviceTypeRX310, ViewIdle,
          "Incompatible firmware version.\nPlease download a new firmware and update your Brevion.", "Unit" },
        { "migrate", DeviceTypeLumo, ViewIdle, "You need to update your firmware to use this Remote version...",
          "Stage" },
        { "rx-editor", DeviceTypeRX310, ViewEditor, nullptr, "Unit" },
        { "lumo-arcade", DeviceTypeLumo, ViewArcade, nullptr, "Stage" },
        { "zendra-memory", DeviceTypeZendra, ViewMemoryManager, nullptr, "Box" },
        { "firmware-update", DeviceTypeKVD, ViewFirmwareUpdate, nullptr, "Bass" },
    };
    auto& c = controller();
    for (float size : { 0.5f, 0.75f, 1.0f })
        for (const auto& state : states)
        {
            c.mGUISize = size;
            c.mDeviceType = state.type;
            c.mDeviceName = juce::String (state.deviceName);
            RemoteWindow window;
            auto& m = *window.mMainComponent;
            m.stopTimer();
            m.setView (state.view);
            m.followPageSize(); // as the first tick does
            if (state.text != nullptr && m.mIdleComponent != nullptr)
                m.mIdleComponent->setText (state.text);
            m.setWindowTitle (state.type == DeviceTypeNone ? juce::String ("Brevion Remote RX310 ")
                                                            : m.getWindowTitle());
            rx310test::pumpFor (50);
            ASSERT_NE (m.getCurrentPage(), nullptr) << state.name;
            EXPECT_EQ (window.getContentComponent()->getWidth(), m.getCurrentPage()->getWidth());

            // The window's title over its content, as the title bar would show it.
            auto body = window.createComponentSnapshot (window.getLocalBounds());
            juce::Image shot (juce::Image::ARGB, body.getWidth(), body.getHeight() + 24, true);
            juce::Graphics g (shot);
            g.fillAll (juce::Colour (0xff3a3a3a));
            g.setColour (juce::Colours::white);
            g.setFont (14.0f);
            g.drawText (window.getName(), 8, 0, body.getWidth() - 16, 24, juce::Justification::centredLeft);
            g.drawImageAt (body, 0, 24);
            writePng (shot, juce::String ("shell-") + state.name + "-" + juce::String (juce::roundToInt (size * 100)));
        }
}
} // namespace
