/*
 * Renders the main window offscreen and saves the pictures as PNG files. For each size and state,
 * the test writes the values into the shared controller, builds a fresh main component, picks its
 * view and joins snapshots of menu bar and page under a drawn title strip. Little is asserted: a
 * page must exist, its width must match the window's, and the file must be written.
 */
#include <gtest/gtest.h>

#include "app/MainComponent.h"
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
    // An existing file has to go first: JUCE's output stream appends to it, which would leave the
    // old picture at the front.
    const auto out = juce::File (RX310_SCREENSHOT_DIR).getChildFile (name + ".png");
    out.getParentDirectory().createDirectory();
    out.deleteFile();
    juce::FileOutputStream stream (out);
    // A failed assertion returns from this helper only, so the remaining pictures are still
    // attempted.
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, stream)) << name;
}

// Every state of the main window at the three GUI sizes, for the eye.
TEST_F (ShellScreens, EachStateAtEachSize)
{
    struct State
    {
        // Becomes part of the file name, so it must be unique among the states.
        const char* name;
        int type, view;
        // Null keeps whatever text the idle page already shows.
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
            // Set before the component and its page are built, so both start from this state's
            // values.
            c.mGUISize = size;
            c.mDeviceType = state.type;
            c.mDeviceName = juce::String (state.deviceName);
            // Off the desktop, so input other tests send to the display cannot reach it.
            MainComponent m (nullptr);
            m.stopTimer();
            m.setView (state.view);
            if (state.text != nullptr && m.mIdleComponent != nullptr)
                m.mIdleComponent->setText (state.text);
            // Ends the whole test on a null page, which the next line would dereference.
            ASSERT_NE (m.getCurrentPage(), nullptr) << state.name;
            EXPECT_EQ (m.getWidth(), m.getCurrentPage()->getWidth());
            const auto title = state.type == DeviceTypeNone ? juce::String ("Brevion Remote RX310 ") : m.getWindowTitle();

            // Title bar, menu bar and content, as the window shows them.
            juce::MenuBarComponent menuBar (&m);
            const int barHeight = juce::LookAndFeel::getDefaultLookAndFeel().getDefaultMenuBarHeight();
            menuBar.setSize (m.getWidth(), barHeight);
            const auto bar = menuBar.createComponentSnapshot (menuBar.getLocalBounds());
            const auto body = m.createComponentSnapshot (m.getLocalBounds());
            // The extra 24 pixels hold the title strip; the page therefore starts at 24 plus the
            // bar height.
            juce::Image shot (juce::Image::ARGB, body.getWidth(), body.getHeight() + barHeight + 24, true);
            juce::Graphics g (shot);
            g.fillAll (juce::Colour (0xff3a3a3a));
            g.setColour (juce::Colours::white);
            g.setFont (14.0f);
            g.drawText (title, 8, 0, body.getWidth() - 16, 24, juce::Justification::centredLeft);
            g.drawImageAt (bar, 0, 24);
            g.drawImageAt (body, 0, 24 + barHeight);
            // Size 0.75 of "start" gives "shell-start-75.png".
            writePng (shot, juce::String ("shell-") + state.name + "-" + juce::String (juce::roundToInt (size * 100)));
        }
}
} // namespace
