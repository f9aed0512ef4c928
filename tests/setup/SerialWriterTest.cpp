#include <gtest/gtest.h>

#include "controller/MainTraitement.h"
#include "devicelink/LinkThreads.h"
#include "model/USBProtocol.h"
#include "setup/UpdateSerialComponent.h"
#include "support/ControllerFixture.h"
#include "support/LinkTestSupport.h"
#include "support/SimulatedDevice.h"
#include "support/TestEnvironment.h"

using rx310test::SimulatedDevice;

TEST (SerialNumber, EncodeAndDecode)
{
    struct Row
    {
        const char* text;
        serialnumber::Fields fields;
    };
    const Row rows[] = {
        { "010C3305", { 1, 12, 3, 3, 5 } },
        { "FFFFFFFF", { 255, 255, 15, 15, 255 } },
        { "06010100", { 6, 1, 0, 1, 0 } },
    };
    for (const auto& row : rows)
    {
        const auto f = serialnumber::decode (row.text);
        EXPECT_EQ (f.product, row.fields.product) << row.text;
        EXPECT_EQ (f.day, row.fields.day) << row.text;
        EXPECT_EQ (f.month, row.fields.month) << row.text;
        EXPECT_EQ (f.year, row.fields.year) << row.text;
        EXPECT_EQ (f.index, row.fields.index) << row.text;
        EXPECT_EQ (serialnumber::encode (f), row.text);
    }
    EXPECT_TRUE (serialnumber::isWellFormed ("010C3305"));
    EXPECT_FALSE (serialnumber::isWellFormed ("010c3305"));
    EXPECT_FALSE (serialnumber::isWellFormed ("010C330"));
}

namespace
{
struct Scripted
{
    UpdateSerialComponent::Facts facts { serialnumber::blank, DeviceTypeRX310, true, true, 0 };
    juce::StringArray sent;
    // The window's clock, which also gives it today's date.
    juce::int64 now = juce::Time (2024, 1, 14, 10, 30).toMilliseconds();

    std::unique_ptr<UpdateSerialComponent> make()
    {
        return std::make_unique<UpdateSerialComponent> (
            0, [this] { return facts; }, [this] (const juce::String& s) { sent.add (s); }, [this] { return now; });
    }
};

// Types through the editor's input filter; its change notice comes later from
// the message loop, so the listener is called here as that notice would.
void type (UpdateSerialComponent& w, const juce::String& text)
{
    w.serialEditor().setText ({}, juce::dontSendNotification);
    w.serialEditor().insertTextAtCaret (text);
    w.textEditorTextChanged (w.serialEditor());
}
} // namespace

TEST (SerialWriter, ManualEntryDecodesAndChecks)
{
    Scripted s;
    auto w = s.make();
    w->manualButton().setToggleState (true, juce::sendNotificationSync);

    type (*w, "010C3305");
    EXPECT_EQ (w->box (0).getText(), "Brevion RX-310");
    EXPECT_EQ (w->box (1).getText(), "12");
    EXPECT_EQ (w->box (2).getText(), "mars");
    EXPECT_EQ (w->box (3).getText(), "2011");
    EXPECT_EQ (w->box (4).getText(), "5");
    EXPECT_TRUE (w->sendButton().isEnabled());

    // Lower case and a ninth character are not taken.
    type (*w, "010c3305AB");
    EXPECT_EQ (w->serialEditor().getText(), "0103305A");

    type (*w, "010C330");
    for (int b = 0; b < 5; ++b)
        EXPECT_EQ (w->box (b).getSelectedId(), 0) << b;
    EXPECT_FALSE (w->sendButton().isEnabled());

    struct Row
    {
        const char* text;
        bool enabled;
        const char* info;
    };
    const Row rows[] = {
        { "070C3305", false, "Index non conforme" },          // no such product
        { "030C3305", false, "Index non conforme" },          // another model than the connected one
        { "010C3300", false, "Numero d\xc3\xa9ja existant" }, // index 0 names no device
        { "010D3305", true, "Index non conforme" },           // month 13: shown as nothing, still sendable
        { "010C3301", true, "" },
    };
    for (const auto& row : rows)
    {
        type (*w, row.text);
        EXPECT_EQ (w->sendButton().isEnabled(), row.enabled) << row.text;
        EXPECT_EQ (w->infoText(), juce::String::fromUTF8 (row.info)) << row.text;
    }
}

// The automatic serial's date is today by the window's clock, not the
// computer's, so a fixed clock shows the same window on any day.
TEST (SerialWriter, TheAutomaticDateIsTodayByTheWindowsClock)
{
    Scripted s;
    s.now = juce::Time (2019, 6, 4, 12, 0).toMilliseconds(); // months count from 0: July
    auto w = s.make();
    EXPECT_FALSE (w->box (3).isEnabled());
    EXPECT_EQ (w->box (1).getText(), "4");
    EXPECT_EQ (w->box (2).getText(), "juillet");
    EXPECT_EQ (w->box (3).getText(), "2019");
}

// Every text of the window reads whole in its box, measured in the font it
// is drawn in: the item texts and what each box shows when nothing is chosen,
// and the captions.
TEST (SerialWriter, EveryTextReadsWholeInItsBox)
{
    Scripted s;
    auto w = s.make();
    const auto roomOf = [] (juce::Label& label)
    { return (float) label.getBorderSize().subtractedFrom (label.getLocalBounds()).getWidth(); };
    for (int which = 0; which < 5; ++which)
    {
        auto& box = w->box (which);
        juce::Label* label = nullptr;
        for (auto* child : box.getChildren())
            label = label != nullptr ? label : dynamic_cast<juce::Label*> (child);
        ASSERT_NE (label, nullptr);
        juce::String widest = box.getTextWhenNothingSelected();
        for (int i = 0; i < box.getNumItems(); ++i)
            if (const auto text = box.getItemText (i);
                label->getFont().getStringWidthFloat (text) > label->getFont().getStringWidthFloat (widest))
                widest = text;
        EXPECT_LE (label->getFont().getStringWidthFloat (widest), roomOf (*label))
            << "\"" << widest << "\" in a box " << box.getWidth() << " wide";
    }
    for (auto* child : w->getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child); label != nullptr && label->getText().trim().isNotEmpty())
        {
            EXPECT_LE (label->getFont().getStringWidthFloat (label->getText()), roomOf (*label)) << label->getText();
        }
}

TEST (SerialWriter, SendChecksAgainAndConfirmsOnlyFromTheDevice)
{
    Scripted s;
    auto w = s.make();
    w->manualButton().setToggleState (true, juce::sendNotificationSync);
    type (*w, "010C3301");
    ASSERT_TRUE (w->sendButton().isEnabled());

    // The device changed since the check: nothing is sent.
    s.facts.deviceType = DeviceTypeLumo;
    w->buttonClicked (&w->sendButton());
    EXPECT_TRUE (s.sent.isEmpty());

    s.facts.deviceType = DeviceTypeRX310;
    w->buttonClicked (&w->sendButton());
    EXPECT_EQ (s.sent, juce::StringArray ("010C3301"));
    EXPECT_EQ (w->infoText(), juce::String::fromUTF8 ("Attente de red\xc3\xa9marrage..."));

    // Still the blank device, or not yet settled: no confirmation.
    w->timerCallback (1);
    EXPECT_NE (w->infoText(), juce::String::fromUTF8 ("Num\xc3\xa9ro \xc3\xa9"
                                                      "crit"));
    s.facts.serial = "010C3301";
    s.facts.firstReportTime = s.now - 500;
    w->timerCallback (1);
    EXPECT_NE (w->infoText(), juce::String::fromUTF8 ("Num\xc3\xa9ro \xc3\xa9"
                                                      "crit"));
    s.now += 600;
    w->timerCallback (1);
    EXPECT_EQ (w->infoText(), juce::String::fromUTF8 ("Num\xc3\xa9ro \xc3\xa9"
                                                      "crit"));
}

TEST (SerialWriter, ADeviceThatNeverComesBackIsSaid)
{
    Scripted s;
    auto w = s.make();
    w->manualButton().setToggleState (true, juce::sendNotificationSync);
    type (*w, "010C3301");
    w->buttonClicked (&w->sendButton());
    s.now += UpdateSerialComponent::restartBoundMs + 1;
    w->timerCallback (1);
    EXPECT_EQ (w->infoText(), juce::String::fromUTF8 ("Pas de r\xc3\xa9ponse du Brevion"));
}

namespace
{
class SerialOnDevice : public rx310test::ControllerFixture
{
protected:
    void TearDown() override
    {
        MainTraitement::deleteInstance();
        linkthreads::shutdown();
        ControllerFixture::TearDown();
    }
};
} // namespace

// A blank device gets exactly one serial report, restarts, is found again under
// its new serial, and only then is the serial confirmed.
TEST_F (SerialOnDevice, TheDeviceComesBackUnderItsNewSerial)
{
    rx310test::ScopedSimulatedPlatform platform;
    auto config = SimulatedDevice::rx310 (serialnumber::blank);
    config.restartsOnSerialWrite = true;
    auto device = std::make_shared<SimulatedDevice> (config);
    platform->add (device);
    auto& c = controller();
    c.start();
    ASSERT_TRUE (
        rx310test::pumpUntil ([&] { return MainTraitement::isLinkUp() && c.deviceType() == DeviceTypeRX310; }, 20000));

    UpdateSerialComponent w (0);
    w.manualButton().setToggleState (true, juce::sendNotificationSync);
    type (w, "010C3301");
    ASSERT_TRUE (w.sendButton().isEnabled());
    w.buttonClicked (&w.sendButton());
    ASSERT_TRUE (device->waitForReports (
        [] (const std::vector<USBReport>& all)
        {
            for (const auto& r : all)
                if (r[0] == ReportCommand && r[1] == MsgWriteSerial)
                    return true;
            return false;
        }));
    EXPECT_EQ (c.serialNumber(), serialnumber::blank); // the window does not write it itself

    ASSERT_TRUE (rx310test::pumpUntil (
        [&]
        {
            return w.infoText()
                   == juce::String::fromUTF8 ("Num\xc3\xa9ro \xc3\xa9"
                                              "crit");
        },
        20000))
        << w.infoText();
    EXPECT_EQ (c.serialNumber(), "010C3301");
    int serialReports = 0;
    for (const auto& r : device->received())
        serialReports += r[0] == ReportCommand && r[1] == MsgWriteSerial ? 1 : 0;
    EXPECT_EQ (serialReports, 1);
    EXPECT_EQ (device->config().serial, "010C3301");
}
