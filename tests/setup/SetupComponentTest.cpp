/*
 * Checks a settings page at two levels: first the plain functions that decide its rows, items,
 * enable rules, texts and geometry, then the built page itself. The page tests feed it a
 * SetupSnapshot through refresh() and read the captions and controls back, reusing the row
 * functions as the expected values. The last test closes the loop with a simulated device, where a
 * choice in a box must leave as a report and a change on the device must come back through the
 * parameter mirror and a new snapshot. Item ids are the device value plus one throughout, so id 0
 * stays free for "nothing selected".
 */
#include <gtest/gtest.h>

#include "controller/MainTraitement.h"
#include "devicelink/LinkThreads.h"
#include "model/USBProtocol.h"
#include "setup/SetupComponent.h"
#include "support/ControllerFixture.h"
#include "support/LinkTestSupport.h"
#include "support/SimulatedDevice.h"
#include "support/TestEnvironment.h"
#include "ui/lookandfeel/BrevionComboBox.h"

using namespace setuprows;
using rx310test::SimulatedDevice;

namespace
{
// Fills each row value with -1, so a test sets just the rows it cares about. With ids at value
// plus one, -1 corresponds to id 0, an empty selection.
SetupSnapshot snapshotFor (int type, float size)
{
    SetupSnapshot s;
    s.deviceType = type;
    s.guiSize = size;
    s.values.fill (-1);
    return s;
}

// Looks an item up by its visible text and returns its combo box id, not its device value. An
// unknown text gives -1, which after subtracting one becomes -2 and matches no expected value in
// the table below.
int idOf (Row row, int type, const char* text)
{
    for (const auto& item : items (row, type))
        if (juce::String (item.text) == text)
            return item.id;
    return -1;
}
} // namespace

TEST (SetupRows, ItemsSendTheirDeviceValues)
{
    struct Case
    {
        int type;
        Row row;
        const char* item;
        int parameter, value;
    };
    // The same row can have a different parameter number on each model: the MIDI channel is 48 on
    // the Lumo and 81 on the RX-310, though "All" is 16 on both.
    const Case cases[] = {
        { DeviceTypeKVD, rowSwitchA, "Mute", 41, 7 },        { DeviceTypeKVD, rowSwitchBHold, "Rev Bypass", 44, 8 },
        { DeviceTypeLumo, rowMidiChannel, "All", 48, 16 },   { DeviceTypeRX310, rowMidiChannel, "All", 81, 16 },
        { DeviceTypeRX310, rowInput, "S/PDIF", 78, 8 },      { DeviceTypeZendra, rowInput, "Line", 78, 5 },
        { DeviceTypeZendra, rowFan, "On", 85, 2 },           { DeviceTypeRX310, rowOutputFreq, "96 kHz", 80, 3 },
        { DeviceTypeLumo, rowOutputLumo, "Wet/Wet", 49, 3 }, { DeviceTypeZendra, rowLoadbox, "Reactive", 91, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.type) + " " + info (c.row).caption + c.item);
        EXPECT_EQ (parameterOf (c.row, c.type), c.parameter);
        // "All" has id 17 and must send 16; sending the id itself would be off by one.
        EXPECT_EQ (idOf (c.row, c.type, c.item) - 1, c.value);
    }

    // Rows by model: the Zendra has no Input Gain Mode or Temperature, the RX-310 no
    // Loadbox Mode; the Lumo family neither headings nor the RX rows.
    EXPECT_FALSE (shownOn (rowInputGain, DeviceTypeZendra));
    EXPECT_FALSE (shownOn (rowTemperature, DeviceTypeZendra));
    EXPECT_FALSE (shownOn (rowLoadbox, DeviceTypeRX310));
    EXPECT_EQ (items (rowFan, DeviceTypeZendra).size(), 2u);
    EXPECT_FALSE (shownOn (rowSpdifFreq, DeviceTypeKVD));
    EXPECT_FALSE (shownOn (rowSwitchA, DeviceTypeLumo));
    EXPECT_FALSE (shownOn (rowDeviceId, DeviceTypeLumo));
    // -1 stands for "no device parameter", so it must not be used as a parameter number in a
    // report.
    EXPECT_EQ (parameterOf (rowBrightness, DeviceTypeLumo), -1);
}

TEST (SetupRows, EnableRulesAndTexts)
{
    for (int input : { 2, 3, 5, 8, 11 })
        EXPECT_FALSE (outputEnabled (input)) << input;
    // -1, a value not yet known, leaves the output enabled.
    for (int input : { -1, 0, 1, 4, 6, 9, 12 })
        EXPECT_TRUE (outputEnabled (input)) << input;

    EXPECT_TRUE (loadCompensationEnabled (DeviceTypeRX310, 0, -1));
    EXPECT_TRUE (loadCompensationEnabled (DeviceTypeRX310, 2, -1));
    EXPECT_FALSE (loadCompensationEnabled (DeviceTypeRX310, 4, -1));
    EXPECT_FALSE (loadCompensationEnabled (DeviceTypeZendra, 1, 1));
    // Differs from the line above in the last argument alone: for the Zendra, 1 there disables the
    // row and 0 enables it.
    EXPECT_TRUE (loadCompensationEnabled (DeviceTypeZendra, 1, 0));
    EXPECT_TRUE (loadCompensationEnabled (DeviceTypeZendra, 3, 0));
    EXPECT_FALSE (loadCompensationEnabled (DeviceTypeZendra, 5, 0));

    // The minor number is padded to two digits, so 3 and 5 read as "3.05" and can't be confused
    // with 3.50.
    EXPECT_EQ (firmwareText (3, 5), "3.05");
    EXPECT_EQ (firmwareText (3, 11), "3.11");
    EXPECT_EQ (firmwareText (2, 0), "2.00");
    // The literal is split before the C because a hex escape takes in every hex digit that
    // follows; "\xb0C" would be read as one oversized escape.
    EXPECT_EQ (temperatureText (41), juce::String::fromUTF8 ("41 \xc2\xb0"
                                                             "C"));
    EXPECT_EQ (temperatureText (-1), juce::String::fromUTF8 ("-1 \xc2\xb0"
                                                             "C"));
}

TEST (SetupRows, LayoutAtEachScale)
{
    // RX-310 at 0.75: pitch T(37.5) = 37, first row at 96, controls at 300 and 780.
    EXPECT_EQ (placeHeading (headingSystem, DeviceTypeRX310, 0.75f).getY(), 96);
    // One pitch below the heading: 96 + 37 = 133. The size is 300 by 32 at full scale, times 0.75.
    EXPECT_EQ (placeRow (rowDeviceId, DeviceTypeRX310, 0.75f).control, juce::Rectangle<int> (300, 133, 225, 24));
    EXPECT_EQ (placeRow (rowInput, DeviceTypeRX310, 0.75f).control.getX(), 780);
    // The second column lies 480 to the right of the first for captions and controls alike: 300 +
    // 480 gives the 780 above.
    EXPECT_EQ (placeRow (rowInput, DeviceTypeRX310, 0.75f).caption.getX(), 105 + 480);
    // MIDI rows 10 s lower: row 8 at T(96 + 8 * 37 + 7.5) = 399.
    EXPECT_EQ (placeRow (rowMidiChannel, DeviceTypeRX310, 0.75f).control.getY(), 399);
    EXPECT_EQ (placeRow (rowMidiCC, DeviceTypeZendra, 1.0f).control.getY(), 128 + 400 + 10);
    // Lumo and K.V.D. columns.
    EXPECT_EQ (placeRow (rowOutputLumo, DeviceTypeLumo, 1.0f).control, juce::Rectangle<int> (450, 468, 300, 32));
    EXPECT_EQ (placeRow (rowSwitchBHold, DeviceTypeKVD, 0.5f).caption, juce::Rectangle<int> (80, 74 + 8 * 25, 150, 16));
    EXPECT_EQ (quitButtonBounds (DeviceTypeLumo, 0.75f), juce::Rectangle<int> (600, 82, 45, 19));
    EXPECT_EQ (panel (headingSystem, DeviceTypeZendra, 1.0f), juce::Rectangle<float> (120, 128, 590, 300));
    // The K.V.D. has no headings, so there is no panel to draw behind them.
    EXPECT_TRUE (panel (headingAudio, DeviceTypeKVD, 1.0f).isEmpty());
}

namespace
{
class SetupPage : public rx310test::ControllerFixture
{
};
} // namespace

TEST_F (SetupPage, SizesAndVisibilityPerModel)
{
    controller();
    struct Case
    {
        int type;
        float size;
        int width, height;
    };
    // Sizes are truncated after scaling: a width of 1553 at 0.5 is 776.5 and becomes 776. The Lumo
    // and K.V.D. share one full size, 984 by 628, giving 492 by 314 at 0.5 and 738 by 471 at 0.75.
    const Case cases[] = {
        { DeviceTypeLumo, 0.5f, 492, 314 },
        { DeviceTypeKVD, 0.75f, 738, 471 },
        { DeviceTypeRX310, 1.0f, 1553, 700 },
        { DeviceTypeZendra, 0.5f, 776, 350 },
    };
    for (const auto& c : cases)
    {
        SetupComponent page (snapshotFor (c.type, c.size));
        EXPECT_EQ (page.getWidth(), c.width) << c.type;
        EXPECT_EQ (page.getHeight(), c.height) << c.type;
        for (int r = 0; r < numRows; ++r)
        {
            EXPECT_EQ (page.captionOf ((Row) r)->isVisible(), shownOn ((Row) r, c.type)) << r;
            EXPECT_EQ (page.controlOf ((Row) r)->isVisible(), shownOn ((Row) r, c.type)) << r;
            // Checked for hidden rows too: they exist and are placed on every model, and only
            // their visibility differs.
            EXPECT_EQ (page.controlOf ((Row) r)->getBounds(), placeRow ((Row) r, c.type, c.size).control) << r;
        }
        EXPECT_EQ (page.headingOf (headingMidi)->isVisible(), isRXFamily (c.type));
    }
}

TEST_F (SetupPage, RefreshFollowsTheDeviceAndKeepsAPendingChoice)
{
    controller();
    SetupComponent page (snapshotFor (DeviceTypeZendra, 0.75f));
    auto s = snapshotFor (DeviceTypeZendra, 0.75f);
    s.serial = "00012345";
    s.deviceName = "Zendra";
    s.firmwareMajor = 3;
    s.firmwareMinor = 5;
    s.values[rowInput] = 5;   // "Line"
    s.values[rowLoadbox] = 1; // "Reactive"
    s.values[rowBrightness] = 37;
    s.values[rowFan] = 1; // no item: nothing selected
    page.refresh (s);

    auto& input = dynamic_cast<juce::ComboBox&> (*page.controlOf (rowInput));
    EXPECT_EQ (input.getText(), "Line");
    // Input 5 is one of the values for which outputEnabled() is false, so the refresh must disable
    // the output row as well as select "Line".
    EXPECT_FALSE (page.controlOf (rowOutputRX)->isEnabled());
    EXPECT_FALSE (page.controlOf (rowLoadCompensation)->isEnabled());
    EXPECT_EQ (dynamic_cast<juce::Slider&> (*page.controlOf (rowBrightness)).getValue(), 37.0);
    EXPECT_EQ (dynamic_cast<juce::ComboBox&> (*page.controlOf (rowFan)).getSelectedId(), 0);
    EXPECT_EQ (dynamic_cast<juce::Label&> (*page.controlOf (rowFirmware)).getText(), "3.05");
    // The Device ID row shows the device name, not the serial number set above.
    EXPECT_EQ (dynamic_cast<juce::Label&> (*page.controlOf (rowDeviceId)).getText(), "Zendra");

    // A choice whose notification has not arrived survives a refresh.
    input.setSelectedId (idOf (rowInput, DeviceTypeZendra, "Amp"), juce::sendNotificationAsync);
    // The snapshot still says 5, "Line", so a refresh that copied it blindly would undo the user's
    // choice before its listener had run.
    page.refresh (s);
    EXPECT_EQ (input.getText(), "Amp");

    // A size change is applied by the next refresh.
    s.guiSize = 1.0f;
    page.refresh (s);
    EXPECT_EQ (page.getWidth(), 1553);
}

// On the simulated device: one report per choice, nothing on refresh, and a
// value changed on the device reaches its control within one refresh.
TEST_F (SetupPage, OneReportPerChoiceAndTheDeviceFollowed)
{
    controller();
    for (auto config : { SimulatedDevice::rx310(), SimulatedDevice::lumo ("00054321", DeviceTypeKVD) })
    {
        SCOPED_TRACE (config.type);
        rx310test::SimulatedLink link (config);
        link.start();
        ASSERT_TRUE (link.waitLinked());
        controller().setDeviceType (config.type);
        SetupComponent page;
        page.refresh (SetupSnapshot::fromController());
        // Drops what was received while linking and during the first refresh, so that the count
        // below starts from the choice.
        link.device().clearReceived();

        const bool rx = isRXFamily (config.type);
        const Row row = rx ? rowMidiChannel : rowSwitchA;
        const int parameter = parameterOf (row, config.type);
        auto& box = dynamic_cast<juce::ComboBox&> (*page.controlOf (row));
        const int id = idOf (row, config.type, rx ? "All" : "Mute");
        const int value = id - 1;
        // The synchronous notification runs the page's handler inside this call, before the
        // refreshes that follow.
        box.setSelectedId (id, juce::sendNotificationSync);
        for (int i = 0; i < 3; ++i)
            page.refresh (SetupSnapshot::fromController());
        // Reports reach the device asynchronously, so the test waits for the right one before
        // counting; counting at once could find none.
        ASSERT_TRUE (link.device().waitForReports (
            [&] (const std::vector<USBReport>& all)
            {
                for (const auto& r : all)
                    if (r[0] == ReportParameter && r[1] == parameter && r[2] == value)
                        return true;
                return false;
            }));
        int reports = 0;
        // Counts any value sent for the chosen parameter, and also the MIDI CC parameter, which
        // nobody touched. A total of 1 rules out both a repeat and an echo from another control.
        for (const auto& r : link.device().received())
            reports +=
                r[0] == ReportParameter && (r[1] == parameter || parameterOf (rowMidiCC, config.type) == r[1]) ? 1 : 0;
        EXPECT_EQ (reports, 1);

        // The device changes its MIDI CC switch: the control follows, nothing goes back.
        const int cc = parameterOf (rowMidiCC, config.type);
        link.device().clearReceived();
        link.device().turnKnob (cc, 1);
        // The snapshot can show the new value only once the mirror holds it, so the refresh has to
        // wait for this.
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return MainTraitement::getParameterMirror (cc, 0).value == 1; }));
        page.refresh (SetupSnapshot::fromController());
        EXPECT_EQ (dynamic_cast<juce::ComboBox&> (*page.controlOf (rowMidiCC)).getText(), "On");
        // Leaves time for an unwanted echo to arrive; checking immediately could pass before it
        // got there.
        rx310test::pumpFor (20);
        for (const auto& r : link.device().received())
            EXPECT_FALSE (r[0] == ReportParameter && r[1] == cc);
    }
    // Placed after the loop, when the pages and links of both models have been destroyed.
    linkthreads::shutdown();
}
