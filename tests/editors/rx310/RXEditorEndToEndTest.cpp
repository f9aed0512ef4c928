#include "RXEditorTestSupport.h"

#include "app/MainComponent.h"
#include "app/MainMenus.h"
#include "app/RemoteWindow.h"
#include "base/BrevionTables.h"
#include "devicelink/LinkThreads.h"
#include "dialogs/CatalogueWindows.h"
#include "dialogs/QuestionWindows.h"
#include "dialogs/SavePresetComp.h"
#include "editors/rx310/RXComponent.h"
#include "editors/rx310/RXEditorFacts.h"
#include "editors/rx310/RXOutside.h"
#include "editors/rx310/RXSlotAccess.h"
#include "online/account/AccountSettings.h"
#include "online/CabinetPackage.h"
#include "online/OnlineThreads.h"
#include "online/ServiceKeyPair.h"
#include "presets/PresetFormat.h"
#include "presets/RXPresetTransfer.h"
#include "support/CabinetFixtures.h"
#include "support/ControllerFixture.h"
#include "support/ImpulseFixtures.h"
#include "support/LocalService.h"
#include "support/NameSamples.h"
#include "support/ScriptedDialogs.h"
#include "support/SimulatedDevice.h"
#include "support/TestEnvironment.h"
#include "support/WindowUser.h"
#include "ui/lookandfeel/BrevionComboBox.h"
#include "ui/Navigator.h"

#include <algorithm>
#include <array>

// The editor page in the program with its real link threads, against a
// simulated RX-310 or Zendra.
namespace
{
using rx310test::SimulatedDevice;

class RXEditorEndToEnd : public rx310test::ControllerFixture
{
protected:
    void TearDown() override
    {
        MainTraitement::deleteInstance();
        linkthreads::shutdown();
        gApplicationQuitting = false;
        ControllerFixture::TearDown();
    }

    // Channel A and B sounds that differ in many places; percents that
    // survive the round trip through the shown percent.
    static std::vector<int> sound (int channel)
    {
        std::vector<int> a { 1, 1,  6,  12, 64, 127, 1, 1,  2,  0, 3,  0,  127, 1,  10, 15, 127, 1,  1, 66,
                             1, 24, 16, 20, 28, 12,  1, 13, 10, 1, 43, 10, 37,  73, 3,  95, 90,  64, 0 };
        if (channel == 1)
            for (auto [n, v] : std::initializer_list<std::pair<int, int>> { { 2, 2 },
                                                                            { 3, 20 },
                                                                            { 4, 0 },
                                                                            { 8, 1 },
                                                                            { 10, 5 },
                                                                            { 21, 30 },
                                                                            { 30, 50 },
                                                                            { 36, 100 },
                                                                            { 37, 127 } })
                a[(size_t) n] = v;
        return a;
    }

    struct Run
    {
        rx310test::ScopedSimulatedPlatform platform;
        std::shared_ptr<SimulatedDevice> device;
        std::unique_ptr<RemoteWindow> window;
        MainComponent* main = nullptr;
    };

    // prepare changes the device before the program meets it.
    void start (Run& run, int type, bool channelB, const std::function<void (SimulatedDevice&)>& prepare = {})
    {
        auto config = SimulatedDevice::rx310 ("E2ERX" + juce::String (type));
        config.type = type;
        run.device = std::make_shared<SimulatedDevice> (config);
        run.device->setCurrentSound (0, sound (0));
        run.device->setCurrentSound (1, sound (1));
        run.device->setCurrentValue (93, 7);
        if (prepare)
            prepare (*run.device);
        run.platform->add (run.device);
        auto& c = controller();
        c.setUpdateAlert (false);
        c.setGuiSize (0.75f);
        c.start();
        run.window = std::make_unique<RemoteWindow>();
        run.main = run.window->mMainComponent;
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return page (run) != nullptr; }, 20000));
        run.device->pushInputReport (rx310test::report ({ InStatus, StatusCurrentPreset, 7 }));
        if (channelB)
        {
            run.device->pushInputReport (rx310test::report ({ InStatus, StatusEditChannel, 1 }));
            ASSERT_TRUE (rx310test::pumpUntil ([&] { return c.deviceEditChannel() == 1; }, 5000));
        }
        // The page is built from what the device has reported.
        ASSERT_TRUE (rx310test::pumpUntil (
            [&]
            {
                return c.memoryTableReceived (0) && MainTraitement::getParameterMirrorAt (39 + 37).value == 127
                       && MainTraitement::getParameterMirrorAt (93).value == 7 && c.getPresetName (99).isNotEmpty();
            },
            20000))
            << c.memoryTableReceived (0) << " " << MainTraitement::getParameterMirrorAt (39 + 37).value << " "
            << MainTraitement::getParameterMirrorAt (93).value << " " << c.getPresetName (99);
        run.main->setView (ViewIdle);
        run.main->setView (ViewEditor);
        ASSERT_NE (page (run), nullptr);
    }

    void checkSound (bool channelB);
    void storeEntryAgainstTheLocalService (bool channelB);

    // A preset file of both channels' sounds, with value 3 at 33 (A) and 44 (B).
    // Channel A and B hold value a3 and b3 at 3 (33 and 44: "Warm Lead").
    juce::File writeWarmLead (int a3 = 33, int b3 = 44)
    {
        std::vector<int> block (256, 0);
        const auto a = sound (0), b = sound (1);
        for (int n = 0; n < 39; ++n)
            block[(size_t) n] = a[(size_t) n], block[(size_t) (128 + n)] = b[(size_t) n];
        block[3] = a3;
        block[128 + 3] = b3;
        const auto file = dataHome().getChildFile ("Warm Lead.brp");
        return writeRXPresetFile (file, block.data(), false) ? file : juce::File();
    }

    // The user's impulse folder holds one file, "Room.wav" unless named,
    // which is returned (none when it could not be written).
    juce::File useImpulseFolder (const char* name, const juce::String& fileName = "Room.wav")
    {
        auto folder = dataHome().getChildFile (name);
        folder.createDirectory();
        const auto wav = folder.getChildFile (fileName);
        controller().setUserImpulsesFolder (folder);
        return rx310test::writeAudioFile (wav, rx310test::decayingTone (2048, 0.05, 0.995), 48000.0, 24) ? wav
                                                                                                         : juce::File();
    }

    static RXComponent* page (Run& run) { return dynamic_cast<RXComponent*> (run.main->getCurrentPage()); }

    // An RX-310 showing channel A, and a fresh folder of the data home.
    juce::File startWithAFolder (Run& run, const char* name)
    {
        start (run, DeviceTypeRX310, false);
        const auto folder = dataHome().getChildFile (name);
        EXPECT_TRUE (folder.createDirectory());
        return folder;
    }

    // A click at a point given in design pixels.
    static void clickAt (RXComponent& view, float x, float y)
    {
        const float s = view.mScaleFactor;
        const juce::Point<float> at (x * s, y * s);
        view.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 1.0f, 0.0f, 0.0f,
                                          0.0f, 0.0f, &view, &view, juce::Time(), at, juce::Time(), 1, false));
    }

    static std::vector<USBReport> wire (SimulatedDevice& device)
    {
        std::vector<USBReport> out;
        for (const auto& r : device.received())
            if (r[0] != ReportParameter126)
                out.push_back (r);
        return out;
    }

    // The parameters the device received, as {entry, value}, in order.
    static std::vector<std::pair<int, int>> parametersOnWire (SimulatedDevice& device)
    {
        std::vector<std::pair<int, int>> out;
        for (const auto& r : wire (device))
            if (r[0] == ReportParameter)
                out.emplace_back (r[1], r[2]);
        return out;
    }

    static int cabinetTransfers (SimulatedDevice& device)
    {
        int n = 0;
        for (const auto& t : device.transfers())
            n += t.kind == 5 || t.kind == 6 ? 1 : 0;
        return n;
    }

    // The computer's cabinets as the program lists them: three guitar
    // cabinets and a bass one, until the object goes.
    struct ComputerCabinets
    {
        juce::File elm, oak, studio, bass;
        ~ComputerCabinets() { onlineThreads().cxrList.clearCabinetList(); }
    };
    static void listComputerCabinets (ComputerCabinets& cabinets)
    {
        cabinets.elm = rx310test::writeComputerCabinet ("Elm 1x12", 1, 0);
        cabinets.oak = rx310test::writeComputerCabinet ("Oak 2x12", 2, 0);
        cabinets.studio = rx310test::writeComputerCabinet ("Studio 1x12", 3, 0);
        cabinets.bass = rx310test::writeComputerCabinet ("Bass 8x10", 4, 1);
        onlineThreads().cxrList.startListing();
        ASSERT_TRUE (rx310test::pumpUntil (
            [] { return onlineThreads().cxrList.getNumCabinets() == 4 && ! onlineThreads().cxrList.isThreadRunning(); },
            10000));
    }

    // An RX-310 showing channel A, with the computer's cabinets listed.
    void startWithComputerCabinets (Run& run, ComputerCabinets& cabinets)
    {
        start (run, DeviceTypeRX310, false);
        if (HasFatalFailure())
            return;
        listComputerCabinets (cabinets);
    }

    static juce::Button* button (RXComponent& view, const char* key)
    {
        return dynamic_cast<juce::Button*> (view.getRowComponent (key));
    }

    // Quick preview on, then the user list: the device plays the list's first
    // impulse file.
    static void previewFirstImpulseFile (RXComponent& view)
    {
        rx310test::pumpFor (300);
        button (view, "Preview Switch")->triggerClick();
        EXPECT_TRUE (rx310test::pumpUntil ([&] { return button (view, "Preview Switch")->getToggleState(); }, 3000));
        rx310test::pumpFor (100);
        button (view, "User Select")->triggerClick();
    }

    // Quick preview on channel A: the list's cabinet of the computer plays.
    static bool previewComputerCabinetOnA (RXComponent& view, SimulatedDevice& device)
    {
        button (view, "Preview Switch")->triggerClick();
        return rx310test::pumpUntil (
            [&]
            {
                return device.parameter (rxparam::SimuMode) == rxparam::SourceComputerCabinet
                       && ! MainTraitement::isTransferBusy() && view.getPreviewFile (0).isNotEmpty();
            },
            15000);
    }

    // A later parameter of channel A marks the end of what the page sent
    // before it: the device has it once everything before it has gone out.
    // Sent whatever the mirror holds (an answer in flight may have put the
    // value there already).
    static void markEnd (SimulatedDevice& device)
    {
        const int value = device.parameter (rxparam::Mute) == 0 ? 1 : 0;
        auto* sender = MainTraitement::getUSBThread();
        ASSERT_NE (sender, nullptr);
        sender->resendParameter (rxparam::Mute, value);
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return device.parameter (rxparam::Mute) == value; }, 5000));
    }

    // Channel A and B play "Warm Lead" (value 3 at 33 and 44).
    static bool playsWarm (SimulatedDevice& device)
    {
        return device.parameter (3) == 33 && device.parameter (39 + 3) == 44;
    }

    // The preset box switched to the computer list of folder, which plays its
    // "Warm Lead"; the box, or none when that failed.
    BrevionComboBox* playWarmLeadFromTheComputerList (Run& run, const juce::File& folder)
    {
        auto& c = controller();
        const auto warm = folder.getChildFile ("Warm Lead.brp");
        if (! writeWarmLead().moveFileTo (warm))
            return nullptr;
        c.setPresetFolder (folder);
        c.setCurrentPresetFile (warm);
        auto& view = *page (run);
        auto* target = button (view, "Preset Target Button");
        EXPECT_TRUE (target->getToggleState());
        target->triggerClick();
        auto* box = dynamic_cast<BrevionComboBox*> (view.getRowComponent ("Preset Combo Box"));
        const bool shown = box != nullptr && rx310test::pumpUntil ([&] { return playsWarm (*run.device); }, 5000)
                           && rx310test::pumpUntil ([&] { return box->getText() == "Warm Lead"; }, 5000);
        return shown ? box : nullptr;
    }

    // Nothing of a preset reached the device since its received reports
    // were cleared: no name, no values, no cabinet name.
    static void expectNoPresetSent (SimulatedDevice& device)
    {
        markEnd (device);
        for (const auto& r : device.received())
            EXPECT_FALSE (r[0] == ReportName || r[0] == ReportPresetValues
                          || (r[0] == ReportCommand && r[1] == MsgCabinetName))
                << (int) r[0] << " " << (int) r[1];
    }

    static juce::Component* findChild (juce::Component& parent, const juce::String& name)
    {
        for (auto* child : parent.getChildren())
        {
            if (child->getName() == name)
                return child;
            if (auto* found = findChild (*child, name))
                return found;
        }
        return nullptr;
    }
};

// Rows of a table of cases print as what they say.
template <typename Row>
requires requires (const Row& row)
{
    row.what;
}
void PrintTo (const Row& row, std::ostream* out)
{
    *out << row.what;
}

template <typename Row> class RXEditorRows : public RXEditorEndToEnd, public ::testing::WithParamInterface<Row>
{
};

struct KnobRow
{
    const char* name;
    int number;
    double (*shown) (int raw);
};

double raw (int v)
{
    return v;
}
double percent (int v)
{
    return rxparam::kPercentTable[(size_t) v];
}
double eqGain (int v)
{
    return v - 20;
}
double threshold (int v)
{
    return v - 63;
}
double level (int v)
{
    return v - 95;
}
double pan (int v)
{
    return 2 * rxparam::kPercentTable[(size_t) v] - 100;
}

const KnobRow kKnobs[] = {
    { "power amp volume", 3, raw },     { "Power Amp Presence", 4, percent }, { "Power Amp Depth", 5, percent },
    { "Distance Slider", 11, percent }, { "Center Slider", 12, percent },     { "Variphi Slider", 14, raw },
    { "Overload Slider", 15, raw },     { "DryWet Slider", 16, raw },         { "LowCut Freq", 19, raw },
    { "EQ Gain 1", 21, eqGain },        { "EQ Gain 2", 22, eqGain },          { "EQ Gain 5", 25, eqGain },
    { "Exciter Gain", 27, raw },        { "Exciter Freq", 28, raw },          { "Comp Threshold", 30, threshold },
    { "Comp Ratio", 31, raw },          { "Comp Attack", 32, raw },           { "Comp Release", 33, raw },
    { "Comp MakeUp", 34, raw },         { "input volume", 35, level },        { "output volume", 36, level },
};
} // namespace

void RXEditorEndToEnd::checkSound (bool channelB)
{
    {
        Run run;
        start (run, DeviceTypeRX310, channelB);
        if (HasFatalFailure())
            return;
        auto& view = *page (run);
        EXPECT_EQ (view.getName(), "RXComponent");
        EXPECT_EQ (view.isChannelBShown(), channelB);
        const auto shownSound = sound (channelB ? 1 : 0);
        for (const auto& k : kKnobs)
        {
            auto* slider = dynamic_cast<juce::Slider*> (view.getRowComponent (k.name));
            ASSERT_NE (slider, nullptr) << k.name;
            EXPECT_EQ (slider->getValue(), k.shown (shownSound[(size_t) k.number])) << k.name;
        }
        // Both strips and the mixer, whatever channel is shown.
        for (int ch = 0; ch < 2; ++ch)
        {
            const juce::String side (ch == 0 ? " A" : " B");
            const auto s = sound (ch);
            for (auto [stem, number] : { std::pair { "Amp", 1 }, std::pair { "Miking", 7 }, std::pair { "LC", 18 },
                                         std::pair { "EQ", 20 }, std::pair { "Exc", 26 }, std::pair { "Comp", 29 } })
            {
                auto* b = dynamic_cast<BrevionImagesButton*> (view.getRowComponent ((stem + side).toRawUTF8()));
                EXPECT_EQ ((int) b->getValue(), s[(size_t) number]) << stem << side;
            }
            auto* out = dynamic_cast<juce::Slider*> (
                view.getRowComponent (("output volume" + juce::String (ch == 0 ? " L" : " R")).toRawUTF8()));
            EXPECT_EQ (out->getValue(), level (s[36]));
            auto* p = dynamic_cast<juce::Slider*> (
                view.getRowComponent (("pan" + juce::String (ch == 0 ? " L" : " R")).toRawUTF8()));
            EXPECT_EQ (p->getValue(), pan (s[37]));
        }
        // Cabinets and microphones of the device's slots; the preset bar.
        auto* cab = dynamic_cast<juce::ComboBox*> (view.getRowComponent ("Cab Box"));
        const int slot = shownSound[8];
        EXPECT_EQ (cab->getSelectedId(), slot + 1);
        EXPECT_EQ (cab->getText(), getSpeakerLayoutName (slot % 7) + " : " + run.device->cabinetName (slot));
        EXPECT_EQ (view.getCabinetListKind(), slot % 2);
        auto* mic = dynamic_cast<juce::ComboBox*> (view.getRowComponent ("Mic Box"));
        const auto fields = run.device->cabinetFields (slot);
        EXPECT_EQ (mic->getText(), fields.micNames[(size_t) shownSound[10]]);
        EXPECT_EQ (view.getPositioner()->getCabinetRecord().name, run.device->cabinetName (slot));
        auto* presets = dynamic_cast<juce::ComboBox*> (view.getRowComponent ("Preset Combo Box"));
        EXPECT_EQ (presets->getText(), "7 " + run.device->presetName (7).substring (0, 13));

        if (channelB)
        {
            // A knob with B shown puts exactly its parameter on the wire.
            rx310test::pumpFor (300);
            run.device->clearReceived();
            auto* presence = dynamic_cast<juce::Slider*> (view.getRowComponent ("Power Amp Presence"));
            presence->setValue (50, juce::sendNotificationSync);
            ASSERT_TRUE (run.device->waitForReports ([] (auto& r) { return ! r.empty(); }, 3000));
            rx310test::pumpFor (100);
            const auto sent = wire (*run.device);
            ASSERT_EQ (sent.size(), 1u);
            EXPECT_EQ (sent[0][0], 1);
            EXPECT_EQ (sent[0][1], 43);
            EXPECT_EQ (sent[0][2], 64);
            EXPECT_EQ (run.device->parameter (43), 64);
        }
    }
}

TEST_F (RXEditorEndToEnd, PageShowsTheDeviceSoundOnChannelA)
{
    checkSound (false);
}

TEST_F (RXEditorEndToEnd, PageShowsTheDeviceSoundOnChannelB)
{
    checkSound (true);
}

TEST_F (RXEditorEndToEnd, ChannelClickAndCopyPasteOnTheWire)
{
    Run run;
    start (run, DeviceTypeRX310, false);
    if (HasFatalFailure())
        return;
    auto& view = *page (run);
    rx310test::pumpFor (300);

    // Copy on A.
    EXPECT_TRUE (view.keyPressed (juce::KeyPress ('C', juce::ModifierKeys::shiftModifier, 'C'), nullptr));

    // A click inside B's frame.
    run.device->clearReceived();
    clickAt (view, 1100.0f, 790.0f);
    ASSERT_TRUE (run.device->waitForReports (
        [] (auto& r)
        {
            int n = 0;
            for (auto& x : r)
                n += x[0] == ReportCommand ? 1 : 0;
            return n >= 3;
        },
        3000));
    auto sent = wire (*run.device);
    rx310test::pumpFor (200);
    sent = wire (*run.device);
    ASSERT_EQ (sent.size(), 3u);
    EXPECT_EQ (std::vector<int> ({ sent[0][0], sent[0][1] }), std::vector<int> ({ 4, 10 }));
    EXPECT_EQ (std::vector<int> ({ sent[1][0], sent[1][1] }), std::vector<int> ({ 4, 11 }));
    EXPECT_EQ (std::vector<int> ({ sent[2][0], sent[2][1], sent[2][2] }), std::vector<int> ({ 4, 120, 1 }));

    // Paste on B: A's differing values only, as entries 39..77.
    ASSERT_TRUE (
        rx310test::pumpUntil ([&] { return MainTraitement::getParameterMirrorAt (39 + 37).value == 127; }, 3000));
    rx310test::pumpFor (300);
    run.device->clearReceived();
    EXPECT_TRUE (view.keyPressed (juce::KeyPress ('V', juce::ModifierKeys::shiftModifier, 'V'), nullptr));
    const auto a = sound (0), b = sound (1);
    std::vector<std::vector<int>> expected;
    for (int n = 0; n < 39; ++n)
        if (a[(size_t) n] != b[(size_t) n])
            expected.push_back ({ 1, 39 + n, a[(size_t) n] });
    ASSERT_TRUE (run.device->waitForReports ([&] (auto& r) { return r.size() >= expected.size(); }, 3000));
    rx310test::pumpFor (100);
    std::vector<std::vector<int>> got;
    for (auto& r : wire (*run.device))
        got.push_back ({ r[0], r[1], r[2] });
    EXPECT_EQ (got, expected);
    for (int n = 0; n < 39; ++n)
        EXPECT_EQ (run.device->parameter (39 + n), a[(size_t) n]) << n;
}

TEST_F (RXEditorEndToEnd, ZendraGetsTheSamePageWithItsInputRange)
{
    Run run;
    start (run, DeviceTypeZendra, false);
    if (HasFatalFailure())
        return;
    auto& view = *page (run);
    auto* input = dynamic_cast<juce::Slider*> (view.getRowComponent ("input volume"));
    EXPECT_EQ (input->getMaximum(), 20.0);
    EXPECT_EQ (input->getValue(), 20.0); // 95 from the device is beyond the Zendra's range
    EXPECT_EQ (view.getWidth(), 1425);
}

namespace
{
bool onWire (const std::vector<USBReport>& sent, std::initializer_list<int> bytes)
{
    for (const auto& r : sent)
    {
        size_t i = 0;
        bool same = true;
        for (int b : bytes)
            same = same && r[i++] == (uint8_t) b;
        if (same)
            return true;
    }
    return false;
}

double shownValueOf (RXComponent& view, const char* key)
{
    auto* e = dynamic_cast<BrevionEditorComponent*> (view.getRowComponent (key));
    return e != nullptr ? e->getValue() : -99.0;
}
} // namespace

// The page's keys after a click on one of its lists, a knob dragged or a
// value typed into a knob's box: the list chooses with its popup, the knob
// and its box send their value, and the keyboard stays with the page. Right
// shows channel B and sends nothing else; a copy made after the touch pastes
// on B.
namespace
{
// Only the channel change on the wire since the last clear: {120, 1}, {10},
// {11} and the marker parameter of markEnd.
std::vector<std::vector<int>> channelBChangeOnly (SimulatedDevice& device)
{
    const int muted = device.parameter (rxparam::Mute);
    return { { ReportParameter, rxparam::Mute, muted },
             { ReportCommand, 10, 0 },
             { ReportCommand, 11, 0 },
             { ReportCommand, 120, 1 } };
}

enum class Touch
{
    pick,   // an item other than the shown one is chosen in the list's popup
    escape, // the list's popup is opened and closed with Escape
    drag,   // the knob is dragged down with the mouse, the pointer left resting on it
    typed   // a value is typed into the knob's box, ended with Return
};

struct PageKeysRow
{
    const char* what;
    const char* control;
    Touch touch;
    std::array<int, 2> touchReport; // the first two bytes of what the touch writes
};

using RXPageKeys = RXEditorRows<PageKeysRow>;

} // namespace

TEST_P (RXPageKeys, RightShowsChannelBAndACopyPastesThere)
{
    const auto& r = GetParam();
    Run run;
    // Stored presets of the two channels' sounds swapped, which the page holds as they are.
    start (run, DeviceTypeRX310, false,
           [] (SimulatedDevice& d)
           {
               for (int slot = 0; slot < 100; ++slot)
                   for (int channel = 0; channel < 2; ++channel)
                       d.setPresetValues (slot, channel, sound (1 - channel));
           });
    if (HasFatalFailure())
        return;
    auto& view = *page (run);
    rx310test::WindowUser user (*run.window);
    auto* control = view.getRowComponent (r.control);
    ASSERT_NE (control, nullptr);
    // The page takes now what the device reported while it was built: its
    // refresh of the lists does not meet the pick.
    view.timerCallback (0);

    const auto touched = [&] (const std::vector<USBReport>& sent)
    {
        for (const auto& x : sent)
            if (x[0] == r.touchReport[0] && x[1] == r.touchReport[1])
                return true;
        return false;
    };
    bool done = false;
    if (r.touch == Touch::drag)
    {
        run.device->clearReceived();
        user.drag (*control, { 0, 40 });
        done = rx310test::pumpUntil ([&] { return touched (run.device->received()); }, 5000);
    }
    else if (r.touch == Touch::typed)
    {
        auto* knob = dynamic_cast<BrevionSlider*> (control);
        ASSERT_NE (knob, nullptr);
        // The box shows while the pointer is over the knob; a click opens it
        // for typing, which keeps its own keys until Return.
        user.hover (*knob);
        auto* box = knob->getValueBox();
        ASSERT_TRUE (box != nullptr && box->isVisible());
        run.device->clearReceived();
        user.click (*box);
        ASSERT_TRUE (box->isBeingEdited());
        for (const auto c : juce::String ("50"))
            user.press (juce::KeyPress (c, juce::ModifierKeys(), c));
        user.press (juce::KeyPress (juce::KeyPress::rightKey));
        EXPECT_TRUE (box->isBeingEdited());
        user.press (juce::KeyPress (juce::KeyPress::returnKey));
        done = rx310test::pumpUntil ([&] { return touched (run.device->received()); }, 5000);
    }
    // A popup may end without the pick (the display's keyboard taken by
    // another program): then the click is made again.
    auto* box = dynamic_cast<juce::ComboBox*> (control);
    for (int attempt = 0; attempt < 5 && ! done && box != nullptr; ++attempt)
    {
        run.device->clearReceived();
        user.click (*box);
        if (HasFatalFailure())
            return;
        if (! rx310test::pumpUntil ([] { return rx310test::openMenuWindow() != nullptr; }, 5000))
            continue;
        if (r.touch == Touch::escape)
        {
            user.press (juce::KeyPress (juce::KeyPress::escapeKey));
            done = rx310test::pumpUntil ([] { return rx310test::openMenuWindow() == nullptr; }, 5000);
            continue;
        }
        int id = 0;
        for (int i = 0; i < box->getNumItems() && id == 0; ++i)
            if (box->getItemId (i) != box->getSelectedId() && box->isItemEnabled (box->getItemId (i)))
                id = box->getItemId (i);
        ASSERT_NE (id, 0);
        if (auto* popup = rx310test::openMenuWindow())
            popup->exitModalState (id); // as a click on the item's row ends it
        done = rx310test::pumpUntil ([&] { return touched (run.device->received()); }, 5000);
    }
    ASSERT_TRUE (done);
    ASSERT_TRUE (rx310test::pumpUntil ([] { return rx310test::openMenuWindow() == nullptr; }, 5000));
    // A preset chosen comes back as the device's new sound: the page holds it.
    constexpr int both = 2 * rxparam::kChannelParameters;
    const auto differing = [&]
    {
        juce::String text;
        for (int n = 0; n < both; ++n)
            if (MainTraitement::getParameterMirrorAt (n).value != run.device->parameter (n))
                text << " " << n << ": " << MainTraitement::getParameterMirrorAt (n).value << " against "
                     << run.device->parameter (n);
        return text;
    };
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return differing().isEmpty(); }, 5000))
        << "the page and the device differ at" << differing();
    markEnd (*run.device);
    std::vector<int> a;
    for (int n = 0; n < rxparam::kChannelParameters; ++n)
        a.push_back (run.device->parameter (n));
    run.device->clearReceived();

    user.press (juce::KeyPress ('C', juce::ModifierKeys::shiftModifier, 'C'));
    user.press (juce::KeyPress (juce::KeyPress::rightKey));
    const auto channelChange = [] (const std::vector<USBReport>& sent) {
        return onWire (sent, { 4, 120, 1 }) && onWire (sent, { 4, 10 }) && onWire (sent, { 4, 11 });
    };
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return channelChange (run.device->received()); }, 5000));
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return view.isChannelBShown(); }, 5000));
    markEnd (*run.device);
    std::vector<std::vector<int>> sent;
    for (const auto& x : wire (*run.device))
        sent.push_back ({ x[0], x[1], x[2] });
    std::sort (sent.begin(), sent.end());
    EXPECT_EQ (sent, channelBChangeOnly (*run.device));

    // Channel B takes what channel A held when the copy was made.
    user.press (juce::KeyPress ('V', juce::ModifierKeys::shiftModifier, 'V'));
    const auto pasted = [&]
    {
        for (int n = 0; n < rxparam::kChannelParameters; ++n)
            if (run.device->parameter (rxparam::kChannelParameters + n) != a[(size_t) n])
                return false;
        return true;
    };
    EXPECT_TRUE (rx310test::pumpUntil (pasted, 5000));
}

INSTANTIATE_TEST_SUITE_P (
    Rows, RXPageKeys,
    ::testing::Values (
        PageKeysRow { "a preset chosen", "Preset Combo Box", Touch::pick, { ReportCommand, 101 } },
        PageKeysRow { "the preset list opened and closed with Escape", "Preset Combo Box", Touch::escape, {} },
        PageKeysRow {
            "a power amp model chosen", "Power Amp Models", Touch::pick, { ReportParameter, rxparam::PwAmpModel } },
        PageKeysRow { "a device cabinet chosen", "Cab Box", Touch::pick, { ReportParameter, rxparam::Cabinet } },
        PageKeysRow { "a microphone chosen", "Mic Box", Touch::pick, { ReportParameter, rxparam::Microphone } },
        PageKeysRow { "a knob dragged, the pointer resting on it",
                      "Power Amp Depth",
                      Touch::drag,
                      { ReportParameter, rxparam::PwAmpDepth } },
        PageKeysRow { "a value typed into a knob's box",
                      "Power Amp Depth",
                      Touch::typed,
                      { ReportParameter, rxparam::PwAmpDepth } }));

// A musician without a mouse reaches each list of the page with Tab and opens
// it with Return or the space bar; the plain arrows on a list that holds the
// keyboard are the page's: right shows channel B, the list keeps its choice.
TEST_F (RXEditorEndToEnd, TabReachesEveryListWhichReturnAndSpaceOpen)
{
    Run run;
    start (run, DeviceTypeRX310, false);
    if (HasFatalFailure())
        return;
    auto& view = *page (run);
    view.timerCallback (0);
    rx310test::WindowUser user (*run.window);

    // The popup's Escape closes it.
    const auto opens = [&] (juce::ComboBox& box, const juce::KeyPress& key)
    {
        if (! box.hasKeyboardFocus (false))
            box.grabKeyboardFocus();
        user.press (key);
        const bool open = rx310test::pumpUntil ([] { return rx310test::openMenuWindow() != nullptr; }, 5000);
        if (open)
            user.press (juce::KeyPress (juce::KeyPress::escapeKey));
        return rx310test::pumpUntil ([&] { return rx310test::openMenuWindow() == nullptr && ! box.isPopupActive(); },
                                     5000)
               && open && box.hasKeyboardFocus (false);
    };
    // What went wrong, or nothing.
    const auto go = [&]
    {
        juce::StringArray faults;
        view.grabKeyboardFocus();
        if (! user.focus())
            return juce::StringArray ("the window does not take the keyboard");
        for (const char* name : { "Preset Combo Box", "Power Amp Models", "Cab Box", "Mic Box" })
        {
            auto* box = dynamic_cast<juce::ComboBox*> (view.getRowComponent (name));
            if (box == nullptr)
                return juce::StringArray (juce::String (name) + " is no list");
            // Round the page's controls, as many presses as it has children.
            for (int presses = 0; presses < 2 * view.getNumChildComponents() && ! box->hasKeyboardFocus (false);
                 ++presses)
                user.press (juce::KeyPress (juce::KeyPress::tabKey));
            if (! box->hasKeyboardFocus (false))
                faults.add (juce::String ("Tab does not reach ") + name);
            else
                for (const auto key : { juce::KeyPress::returnKey, juce::KeyPress::spaceKey })
                    if (! opens (*box, juce::KeyPress (key)))
                        faults.add (juce::String (name) + " does not open with key " + juce::String (key));
        }

        auto* mic = dynamic_cast<juce::ComboBox*> (view.getRowComponent ("Mic Box"));
        const int chosen = mic->getSelectedId();
        markEnd (*run.device);
        run.device->clearReceived();
        user.press (juce::KeyPress (juce::KeyPress::rightKey));
        if (! rx310test::pumpUntil ([&] { return view.isChannelBShown(); }, 5000))
            return faults.add ("right does not show channel B"), faults;
        markEnd (*run.device);
        std::vector<std::vector<int>> sent;
        for (const auto& x : wire (*run.device))
            sent.push_back ({ x[0], x[1], x[2] });
        std::sort (sent.begin(), sent.end());
        if (sent != channelBChangeOnly (*run.device))
            faults.add ("right sent more than the change of channel");
        if (! mic->hasKeyboardFocus (false))
            faults.add ("the microphone list lost the keyboard to the arrow");
        // Channel B shows its own microphone; back on A the list shows the one
        // it held, no step of the arrows in between.
        user.press (juce::KeyPress (juce::KeyPress::leftKey));
        if (! rx310test::pumpUntil (
                [&]
                {
                    view.timerCallback (0);
                    return ! view.isChannelBShown() && mic->getSelectedId() == chosen;
                },
                5000))
            faults.add ("left: channel B " + juce::String (view.isChannelBShown() ? "still shown" : "left")
                        + ", microphone " + juce::String (mic->getSelectedId()) + " for " + juce::String (chosen));
        return faults;
    };
    const auto faults = go();
    EXPECT_TRUE (faults.isEmpty()) << faults.joinIntoString ("\n");
}

// A page shown by a menu takes the keyboard: the system gives the window its
// keyboard back once the menu is gone, after the page that had it went.
TEST_F (RXEditorEndToEnd, ThePageShownByAMenuTakesTheKeys)
{
    Run run;
    start (run, DeviceTypeRX310, false);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE (rx310test::WindowUser (*run.window).focus());
    auto* peer = run.window->getPeer();
    for (const int item : { ManagersSetup, ManagersEditWindow })
    {
        peer->handleFocusLoss();
        run.main->menuItemSelected (item, MenuManagers);
        peer->handleFocusGain();
    }
    auto* view = page (run);
    ASSERT_NE (view, nullptr);
    view->timerCallback (0);
    markEnd (*run.device);
    run.device->clearReceived();
    rx310test::WindowUser (*run.window).press (juce::KeyPress (juce::KeyPress::rightKey));
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return view->isChannelBShown(); }, 5000));
    markEnd (*run.device);
    std::vector<std::vector<int>> sent;
    for (const auto& x : wire (*run.device))
        sent.push_back ({ x[0], x[1], x[2] });
    std::sort (sent.begin(), sent.end());
    EXPECT_EQ (sent, channelBChangeOnly (*run.device));
}

// A copy of a channel that plays a quick preview holds the channel's own
// source, which its preview's end gives back: pasted, the other channel keeps
// playing its own cabinet instead of the preview's file under no name.
namespace
{
struct PreviewCopyRow
{
    const char* what;
    bool impulseFile; // an impulse file of the computer previews, else a cabinet of the computer
};

using RXPreviewCopy = RXEditorRows<PreviewCopyRow>;
} // namespace

TEST_P (RXPreviewCopy, APasteGivesTheOtherChannelTheOwnSource)
{
    const auto& r = GetParam();
    Run run;
    ComputerCabinets cabinets;
    startWithComputerCabinets (run, cabinets);
    if (HasFatalFailure())
        return;
    auto& device = *run.device;
    auto& view = *page (run);
    const int own = sound (0)[rxparam::SimuMode];
    const int preview = r.impulseFile ? rxparam::SourceImpulseFile : rxparam::SourceComputerCabinet;
    if (r.impulseFile)
    {
        ASSERT_TRUE (useImpulseFolder ("impulses-copy").existsAsFile());
        previewFirstImpulseFile (view);
        ASSERT_TRUE (rx310test::pumpUntil (
            [&] { return device.parameter (rxparam::SimuMode) == preview && ! MainTraitement::isTransferBusy(); },
            15000));
    }
    else
        ASSERT_TRUE (previewComputerCabinetOnA (view, device));
    ASSERT_TRUE (rx310test::pumpUntil (
        [&] { return MainTraitement::getParameterMirrorAt (rxparam::SimuMode).value == preview; }, 5000));
    std::vector<int> a;
    for (int n = 0; n < rxparam::kChannelParameters; ++n)
        a.push_back (device.parameter (n));
    a[rxparam::SimuMode] = own;

    EXPECT_TRUE (view.keyPressed (juce::KeyPress ('C', juce::ModifierKeys::shiftModifier, 'C'), nullptr));
    EXPECT_TRUE (view.keyPressed (juce::KeyPress (juce::KeyPress::rightKey), nullptr));
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return view.isChannelBShown(); }, 5000));
    ASSERT_TRUE (rx310test::pumpUntil (
        [&] { return MainTraitement::getParameterMirrorAt (rxparam::kChannelParameters + 37).value == 127; }, 5000));
    markEnd (device);
    device.clearReceived();
    EXPECT_TRUE (view.keyPressed (juce::KeyPress ('V', juce::ModifierKeys::shiftModifier, 'V'), nullptr));
    const auto pasted = [&]
    {
        for (int n = 0; n < rxparam::kChannelParameters; ++n)
            if (device.parameter (rxparam::kChannelParameters + n) != a[(size_t) n])
                return false;
        return true;
    };
    EXPECT_TRUE (rx310test::pumpUntil (pasted, 5000));
    markEnd (device);
    EXPECT_EQ (device.parameter (rxparam::kChannelParameters + rxparam::SimuMode), own);
    for (const auto& x : wire (device))
        EXPECT_FALSE (x[0] == ReportParameter && x[1] == rxparam::kChannelParameters + rxparam::SimuMode
                      && (x[2] == rxparam::SourceComputerCabinet || x[2] == rxparam::SourceImpulseFile));
    // Channel A plays its preview still.
    EXPECT_EQ (device.parameter (rxparam::SimuMode), preview);
}

INSTANTIATE_TEST_SUITE_P (Rows, RXPreviewCopy,
                          ::testing::Values (PreviewCopyRow { "a cabinet of the computer previews", false },
                                             PreviewCopyRow { "an impulse file of the computer previews", true }));

// A knob turned on the device reaches the shown channel's control; another
// channel's change waits until that channel is shown; nothing goes back.
TEST_F (RXEditorEndToEnd, DeviceKnobFollowsOnTheShownChannel)
{
    Run run;
    start (run, DeviceTypeRX310, false);
    if (HasFatalFailure())
        return;
    auto& view = *page (run);
    auto* presence = dynamic_cast<juce::Slider*> (view.getRowComponent ("Power Amp Presence"));
    const double before = presence->getValue();
    rx310test::pumpFor (300);
    run.device->clearReceived();
    run.device->turnKnob (43, 100);
    ASSERT_TRUE (rx310test::pumpUntil ([] { return MainTraitement::getParameterMirrorAt (43).value == 100; }, 3000));
    view.timerCallback (0);
    view.timerCallback (0);
    EXPECT_EQ (presence->getValue(), before);

    run.device->chooseChannel (1);
    ASSERT_TRUE (
        rx310test::pumpUntil ([&] { return view.isChannelBShown() && presence->getValue() == percent (100); }, 3000));

    run.device->clearReceived();
    const auto start = juce::Time::getMillisecondCounter();
    run.device->turnKnob (43, 64);
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return presence->getValue() == percent (64); }, 3000));
    // Two fast ticks of 50 ms, with room for a loaded machine.
    EXPECT_LT (juce::Time::getMillisecondCounter() - start, 1000u);
    rx310test::pumpFor (200);
    // Nothing goes back; the requests {4,10} and {4,11} that follow the
    // channel change may still arrive late on a loaded machine.
    for (const auto& r : wire (*run.device))
    {
        const bool channelRequest = r[0] == ReportCommand && (r[1] == 10 || r[1] == 11);
        EXPECT_TRUE (channelRequest || (r[0] != ReportParameter && r[0] != ReportCommand))
            << (int) r[0] << " " << (int) r[1];
    }
}

TEST_F (RXEditorEndToEnd, SoloCompareAndChannelBothWays)
{
    Run run;
    start (run, DeviceTypeRX310, false);
    if (HasFatalFailure())
        return;
    auto& view = *page (run);
    rx310test::pumpFor (300);
    run.device->clearReceived();
    auto clickOn = [&] (const char* key)
    {
        auto* b = dynamic_cast<juce::Button*> (view.getRowComponent (key));
        b->triggerClick();
    };
    clickOn ("Solo B");
    clickOn ("Compare");
    ASSERT_TRUE (rx310test::pumpUntil (
        [&]
        {
            const auto r = run.device->received();
            return onWire (r, { 4, 119, 2 }) && onWire (r, { 4, 116, 1 });
        },
        3000));

    // The device's statuses come back and the view keeps them.
    ASSERT_TRUE (rx310test::pumpUntil (
        [&]
        {
            return shownValueOf (view, "Solo B") == 1.0
                   && dynamic_cast<juce::Button*> (view.getRowComponent ("Compare"))->getToggleState();
        },
        3000));

    run.device->pressSolo (1);
    run.device->pressCompare (0);
    run.device->chooseChannel (1);
    ASSERT_TRUE (rx310test::pumpUntil (
        [&]
        {
            return shownValueOf (view, "Solo A") == 1.0 && shownValueOf (view, "Solo B") == 0.0
                   && ! dynamic_cast<juce::Button*> (view.getRowComponent ("Compare"))->getToggleState()
                   && view.isChannelBShown();
        },
        3000));
}

TEST_F (RXEditorEndToEnd, PresetChoiceBringsTheDeviceSound)
{
    Run run;
    start (run, DeviceTypeRX310, false);
    if (HasFatalFailure())
        return;
    auto& view = *page (run);
    auto a = sound (0);
    a[3] = 21;  // power amp volume
    a[21] = 32; // EQ gain 1
    run.device->setPresetValues (5, 0, a);
    run.device->setPresetValues (5, 1, sound (1));
    rx310test::pumpFor (300);
    run.device->clearReceived();
    auto* presets = dynamic_cast<juce::ComboBox*> (view.getRowComponent ("Preset Combo Box"));
    presets->setSelectedId (6, juce::sendNotificationSync);
    ASSERT_TRUE (run.device->waitForReports ([] (auto& r) { return onWire (r, { 4, 101, 5 }); }, 3000));
    ASSERT_TRUE (rx310test::pumpUntil (
        [&] { return shownValueOf (view, "power amp volume") == 21.0 && shownValueOf (view, "EQ Gain 1") == 12.0; },
        3000));
    EXPECT_EQ (MainTraitement::getParameterMirrorAt (93).value, 5);
}

// An arrow's step leaves at once: the device's answer to what it played
// before, refreshed before the message loop runs again, cannot put the box
// back and lose the step.
TEST_F (RXEditorEndToEnd, ArrowStepsOutlastADeviceAnswerInBetween)
{
    Run run;
    start (run, DeviceTypeRX310, false);
    if (HasFatalFailure())
        return;
    auto& view = *page (run);
    rx310test::pumpFor (300);
    auto mirror = [] (int entry) { return MainTraitement::getParameterMirrorAt (entry); };
    struct Row
    {
        const char* what;
        int arrow, parameter;
        const char* box;
    };
    const Row rows[] = {
        { "cabinet forward", 3, rxparam::Cabinet, "Cab Box" },
        { "cabinet back", 2, rxparam::Cabinet, "Cab Box" },
        { "microphone forward", 5, rxparam::Microphone, "Mic Box" },
        { "microphone back", 4, rxparam::Microphone, "Mic Box" },
        { "power amplifier forward", 1, rxparam::PwAmpModel, "Power Amp Models" },
        { "power amplifier back", 0, rxparam::PwAmpModel, "Power Amp Models" },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.what);
        auto* box = dynamic_cast<juce::ComboBox*> (view.getRowComponent (r.box));
        const int before = run.device->parameter (r.parameter);
        ASSERT_EQ (mirror (r.parameter).value, before);
        ASSERT_EQ (box->getSelectedId(), before + 1);
        view.buttonClicked (
            dynamic_cast<juce::Button*> (view.getRowComponent (("Arrows " + juce::String (r.arrow)).toRawUTF8())));
        const auto stores = ParameterTable::storesOf (mirror (r.parameter));
        run.device->pushInputReport (rx310test::report ({ InParameter, r.parameter, before }));
        ASSERT_TRUE (
            rx310test::waitOffTheLoop ([&] { return ParameterTable::storesOf (mirror (r.parameter)) > stores; }));
        view.timerCallback (rxparam::kFastTimer);
        EXPECT_TRUE (rx310test::pumpUntil ([&] { return run.device->parameter (r.parameter) != before; }, 5000));
        // The device answers what it plays now, and the page shows it.
        const int after = run.device->parameter (r.parameter);
        run.device->pushInputReport (rx310test::report ({ InParameter, r.parameter, after }));
        ASSERT_TRUE (rx310test::pumpUntil (
            [&] { return mirror (r.parameter).value == after && box->getSelectedId() == after + 1; }, 5000));
        rx310test::pumpFor (100);
    }
}

// A microphone the cabinet does not name: "Mic Box" says which one the
// device plays, and follows every later change made on the device.
TEST_F (RXEditorEndToEnd, MicBoxFollowsAMicrophoneTheCabinetDoesNotName)
{
    Run run;
    const int slot = sound (0)[rxparam::Cabinet];
    start (run, DeviceTypeRX310, false,
           [slot] (SimulatedDevice& device)
           {
               auto fields = SimulatedDevice::defaultCabinetFields (slot);
               for (int k = 4; k < 8; ++k)
                   fields.micNames[(size_t) k] = {};
               device.setCabinetSlot (slot, device.cabinetName (slot), fields);
               device.setCurrentValue (rxparam::Microphone, 6);
           });
    if (HasFatalFailure())
        return;
    auto& view = *page (run);
    auto* mic = dynamic_cast<juce::ComboBox*> (view.getRowComponent ("Mic Box"));
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return mic->getNumItems() == 4; }, 5000)) << mic->getNumItems();
    EXPECT_EQ (mic->getText(), "Microphone 7");
    const auto names = SimulatedDevice::defaultCabinetFields (slot).micNames;
    struct Row
    {
        int microphone;
        juce::String shown;
    };
    const Row rows[] = {
        { 1, names[1] }, { 5, "Microphone 6" }, { 2, names[2] }, { 7, "Microphone 8" }, { 0, names[0] }
    };
    for (const auto& r : rows)
    {
        run.device->turnKnob (rxparam::Microphone, r.microphone);
        EXPECT_TRUE (rx310test::pumpUntil ([&] { return mic->getText() == r.shown; }, 5000))
            << r.microphone << ": " << mic->getText();
    }
}

// Quick preview of an impulse file of the computer: the device receives a
// current impulse transfer of exactly that file and the label follows.
TEST_F (RXEditorEndToEnd, QuickPreviewOfAnImpulseFile)
{
    Run run;
    start (run, DeviceTypeRX310, false);
    if (HasFatalFailure())
        return;
    auto& c = controller();
    const auto wav = useImpulseFolder ("impulses-e2e");
    ASSERT_TRUE (wav.existsAsFile());
    auto& view = *page (run);
    previewFirstImpulseFile (view);
    ASSERT_FALSE (HasFailure());
    ASSERT_TRUE (rx310test::pumpUntil (
        [&]
        {
            for (const auto& t : run.device->transfers())
                if (t.kind == 6 && t.complete && t.error.isEmpty())
                    return true;
            return false;
        },
        15000));
    auto* label = dynamic_cast<juce::Label*> (view.getRowComponent ("Cab Label A"));
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return label->getText().startsWith ("Room Preview"); }, 5000))
        << label->getText();
    EXPECT_EQ (run.device->parameter (7), 5);
    EXPECT_EQ (view.getPreviewFile (0), wav.getFullPathName());
    EXPECT_FALSE (run.device->currentImpulseImage().empty());

    // The send button hands the file to the memory manager. The shell's
    // tick would open that page at once, taking the file and deleting this
    // one: it is held while the hand-over is checked.
    const int shellPeriod = run.main->getTimerInterval();
    run.main->stopTimer();
    run.main->requestManager (ViewMemoryManager, false);
    button (view, "Preview Send Button")->triggerClick();
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return run.main->isManagerRequested (ViewMemoryManager); }, 3000));
    EXPECT_EQ (c.fileToInstall(), wav);
    run.main->requestManager (ViewMemoryManager, false);
    run.main->startTimer (shellPeriod);

    // Off gives the channel its source from before the preview, which the
    // device still plays.
    const int before = sound (0)[7];
    button (view, "Preview Switch")->triggerClick();
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return run.device->parameter (7) == before; }, 5000))
        << "source " << run.device->parameter (7) << ", expected " << before;
}

// Quick preview off gives the channel back its source from before, whatever
// that source was, on both channels: the device has meanwhile taken the
// preview's source by itself. A source the page cannot save (already a
// preview, 4 or 5) gives back the one saved last.
TEST_F (RXEditorEndToEnd, QuickPreviewOffRestoresEverySourceOnTheWire)
{
    Run run;
    start (run, DeviceTypeRX310, false);
    if (HasFatalFailure())
        return;
    auto& view = *page (run);
    auto* preview = dynamic_cast<juce::Button*> (view.getRowComponent ("Preview Switch"));
    struct Row
    {
        int channel, before, restored;
    };
    const Row rows[] = {
        { 0, 0, 0 }, { 0, 1, 1 }, { 0, 2, 2 }, { 0, 4, 2 }, { 0, 5, 2 }, { 1, 0, 0 },
        { 1, 1, 1 }, { 1, 2, 2 }, { 1, 3, 3 }, { 1, 4, 3 }, { 1, 5, 3 },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE ("channel " + juce::String (r.channel) + ", source " + juce::String (r.before));
        const int entry = r.channel * rxparam::kChannelBOffset + rxparam::SimuMode;
        if (r.channel == 1 && ! view.isChannelBShown())
        {
            run.device->chooseChannel (1);
            ASSERT_TRUE (rx310test::pumpUntil ([&] { return view.isChannelBShown(); }, 5000));
        }
        run.device->turnKnob (entry, r.before);
        ASSERT_TRUE (rx310test::pumpUntil (
            [&] { return MainTraitement::getParameterMirrorAt (entry).value == r.before; }, 5000));
        // A device already on a preview source turns the switch on by itself.
        if (r.before >= 4)
            ASSERT_TRUE (rx310test::pumpUntil ([&] { return preview->getToggleState(); }, 5000));
        else
        {
            preview->triggerClick();
            ASSERT_TRUE (rx310test::pumpUntil ([&] { return preview->getToggleState(); }, 5000));
            // The device plays a file of the computer meanwhile.
            run.device->turnKnob (entry, 5);
            ASSERT_TRUE (
                rx310test::pumpUntil ([&] { return MainTraitement::getParameterMirrorAt (entry).value == 5; }, 5000));
        }
        const auto storesBefore = ParameterTable::storesOf (MainTraitement::getParameterMirrorAt (entry));
        preview->triggerClick();
        EXPECT_TRUE (rx310test::pumpUntil (
            [&] { return run.device->parameter (entry) == r.restored && ! preview->getToggleState(); }, 5000))
            << "device source " << run.device->parameter (entry) << ", switch " << preview->getToggleState();
        // The device's answer after the click, seen by the page, before the device turns again.
        ASSERT_TRUE (rx310test::pumpUntil (
            [&]
            {
                const auto m = MainTraitement::getParameterMirrorAt (entry);
                return ParameterTable::storesOf (m) > storesBefore + 2 && m.value == r.restored;
            },
            5000));
        view.timerCallback (rxparam::kFastTimer);
    }
}

// A channel switch while the other channel plays a preview: the shown
// channel keeps its own source on the device, by a click and when the device
// chooses the channel itself.
TEST_F (RXEditorEndToEnd, ChannelSwitchKeepsTheOtherChannelsSource)
{
    Run run;
    start (run, DeviceTypeRX310, false);
    if (HasFatalFailure())
        return;
    auto& view = *page (run);
    auto* preview = dynamic_cast<juce::Button*> (view.getRowComponent ("Preview Switch"));
    const int sourceA = rxparam::SimuMode, sourceB = rxparam::kChannelBOffset + rxparam::SimuMode;
    const int marker = rxparam::kChannelBOffset + rxparam::Mute;
    run.device->turnKnob (sourceB, 3);
    ASSERT_TRUE (
        rx310test::pumpUntil ([&] { return MainTraitement::getParameterMirrorAt (sourceB).value == 3; }, 5000));
    preview->triggerClick();
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return preview->getToggleState(); }, 5000));
    // The device plays a file of the computer on A.
    run.device->turnKnob (sourceA, 5);
    ASSERT_TRUE (
        rx310test::pumpUntil ([&] { return MainTraitement::getParameterMirrorAt (sourceA).value == 5; }, 5000));

    for (const bool byDevice : { false, true })
    {
        SCOPED_TRACE (byDevice ? "the device chooses B" : "a click on B");
        run.device->clearReceived();
        if (byDevice)
            run.device->chooseChannel (1);
        else
            clickAt (view, 1100.0f, 790.0f);
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return view.isChannelBShown(); }, 5000));
        EXPECT_FALSE (preview->getToggleState());
        // A later parameter of B marks the end of what the switch sent.
        const int markerValue = run.device->parameter (marker) == 0 ? 1 : 0;
        view.setParameter (rxparam::Mute, (float) markerValue, 2);
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return run.device->parameter (marker) == markerValue; }, 5000));
        for (const auto& r : wire (*run.device))
            EXPECT_FALSE (r[0] == ReportParameter && r[1] == sourceB) << "source of B sent: " << (int) r[2];
        EXPECT_EQ (run.device->parameter (sourceB), 3);
        if (! byDevice)
        {
            EXPECT_EQ (run.device->parameter (sourceA), 5);
        }

        // Back on A, its preview shows again; the device has taken the choice
        // before it chooses a channel itself.
        clickAt (view, 200.0f, 790.0f);
        ASSERT_TRUE (
            rx310test::pumpUntil ([&] { return ! view.isChannelBShown() && preview->getToggleState(); }, 5000));
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return run.device->editedChannel() == 0; }, 5000));
    }
}

// After "Preview" is clicked off, the device may still answer with the
// preview's source (a reply it made before the old source reached it): the
// switch stays off, and the page follows the device's later answers.
TEST_F (RXEditorEndToEnd, QuickPreviewOffOutlastsAnAnswerFromBeforeIt)
{
    Run run;
    start (run, DeviceTypeRX310, false);
    if (HasFatalFailure())
        return;
    auto& view = *page (run);
    auto* preview = dynamic_cast<juce::Button*> (view.getRowComponent ("Preview Switch"));
    constexpr int entry = rxparam::SimuMode;
    auto mirror = [] { return MainTraitement::getParameterMirrorAt (entry); };
    run.device->turnKnob (entry, 1);
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return mirror().value == 1; }, 5000));
    preview->triggerClick();
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return preview->getToggleState(); }, 5000));
    run.device->turnKnob (entry, 5);
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return mirror().value == 5; }, 5000));

    // An answer the device made before the old source reached it is still on
    // the wire: it and everything after it wait.
    const auto stale = rx310test::report ({ InParameter, entry, 5 });
    run.device->holdReplies (true);
    run.device->pushInputReport (stale);
    const auto clickStores = ParameterTable::storesOf (mirror());
    preview->triggerClick();
    // The source goes out and the link stores it: the page's own stores.
    ASSERT_TRUE (rx310test::pumpUntil (
        [&] { return run.device->parameter (entry) == 1 && ParameterTable::storesOf (mirror()) >= clickStores + 2; },
        5000));
    view.timerCallback (rxparam::kFastTimer);
    EXPECT_FALSE (preview->getToggleState());

    // The stale answer arrives; the device's answers to the source stay held.
    ASSERT_TRUE (run.device->releaseHeldRepliesThrough (stale));
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return mirror().value == 5; }, 5000));
    const auto staleStores = ParameterTable::storesOf (mirror());
    view.timerCallback (rxparam::kFastTimer);
    view.timerCallback (rxparam::kFastTimer);
    EXPECT_FALSE (preview->getToggleState());

    // The answers arrive: source 1, and the page follows them.
    run.device->holdReplies (false);
    EXPECT_TRUE (rx310test::pumpUntil (
        [&] { return ParameterTable::storesOf (mirror()) > staleStores && mirror().value == 1; }, 10000));
    view.timerCallback (rxparam::kFastTimer);
    EXPECT_FALSE (preview->getToggleState());
    EXPECT_EQ (run.device->parameter (entry), 1);
}

// Quick preview through channel changes and the device's own changes, with
// the real link threads: a return to a channel in preview puts back its own
// view and sends nothing (the device keeps what it plays); a bass preview
// stays on the bass list; a preview the device left by itself (a preset
// chosen on it) ends on the page, its end writes nothing, and the next
// preview, from the preset's user impulse, plays an impulse file and gives
// back the preset's source.
namespace
{
struct QuickPreviewRow
{
    const char* what;
    bool bass;          // A previews from the bass list
    bool previewOnB;    // B previews from the same list and ends it
    int presetOn;       // -1: no preset; else the channel shown when the device loads one
    bool offBeforeTick; // preview off, clicked before the page saw the preset
};

using RXQuickPreview = RXEditorRows<QuickPreviewRow>;
} // namespace

TEST_P (RXQuickPreview, FollowsChannelsAndTheDevice)
{
    const auto& r = GetParam();
    const int sourceA = rxparam::SimuMode, sourceB = rxparam::kChannelBOffset + rxparam::SimuMode;
    const int presetSource = 2;
    Run run;
    // B plays a guitar cabinet of the device: a preview on B uses A's list.
    start (run, DeviceTypeRX310, false,
           [&] (SimulatedDevice& d)
           {
               if (r.previewOnB)
                   d.setCurrentValue (rxparam::kChannelBOffset + rxparam::Cabinet, 2);
           });
    if (HasFatalFailure())
        return;
    auto& device = *run.device;
    const auto oak = rx310test::writeComputerCabinet ("Oak 2x12", 1, 0);
    const auto elm = rx310test::writeComputerCabinet ("Elm 1x12", 2, 0);
    const auto deep = rx310test::writeComputerCabinet ("Deep 4x10", 3, 1);
    onlineThreads().cxrList.startListing();
    ASSERT_TRUE (rx310test::pumpUntil (
        [] { return onlineThreads().cxrList.getNumCabinets() == 3 && ! onlineThreads().cxrList.isThreadRunning(); },
        10000));
    struct ListBack
    {
        ~ListBack() { onlineThreads().cxrList.clearCabinetList(); }
    } listBack;
    auto& view = *page (run);
    rx310test::pumpFor (300);
    auto* preview = button (view, "Preview Switch");
    auto* cab = dynamic_cast<juce::ComboBox*> (view.getRowComponent ("Cab Box"));
    const auto cabinetSends = [&]
    {
        int n = 0;
        for (const auto& t : device.transfers())
            n += t.kind == 5 && t.complete ? 1 : 0;
        return n;
    };
    const auto settled = [&] (int sends) { return cabinetSends() == sends && ! MainTraitement::isTransferBusy(); };
    // The shown channel's preview of `file`, chosen in its list once the switch is on.
    const auto previewOf = [&] (int channel, const juce::File& file)
    {
        const int before = cabinetSends();
        preview->triggerClick();
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return preview->getToggleState() && settled (before + 1); }, 15000))
            << "switch " << preview->getToggleState() << ", sends " << cabinetSends() << " of "
            << device.transfers().size() << ", busy " << MainTraitement::isTransferBusy() << ", box " << cab->getText()
            << ", items " << cab->getNumItems() << ", kind " << view.getCabinetListKind() << ", source "
            << view.getCabinetSource() << ", mirror " << MainTraitement::getParameterMirrorAt (7).value << ", device "
            << device.parameter (7) << ", file " << view.getPreviewFile (0);
        rx310test::pumpFor (200);
        if (view.chosenComputerCabinet() != file)
        {
            for (int i = 0; i < cab->getNumItems(); ++i)
                if (view.computerCabinetFile (cab->getItemId (i)) == file)
                    cab->setSelectedItemIndex (i, juce::sendNotificationSync);
            ASSERT_TRUE (rx310test::pumpUntil ([&] { return settled (before + 2); }, 15000));
        }
        ASSERT_TRUE (rx310test::pumpUntil (
            [&]
            {
                return view.getPreviewFile (channel) == file.getFullPathName()
                       && device.parameter (channel == 0 ? sourceA : sourceB) == 4;
            },
            5000))
            << view.getPreviewFile (channel);
        rx310test::pumpFor (200);
    };
    const auto showChannel = [&] (int channel)
    {
        clickAt (view, channel == 0 ? 200.0f : 1100.0f, 790.0f);
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return view.isChannelBShown() == (channel == 1); }, 5000));
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return device.editedChannel() == channel; }, 5000));
    };
    const auto sourceSent = [&]
    {
        for (const auto& w : wire (device))
            if (w[0] == ReportParameter && (w[1] == sourceA || w[1] == sourceB))
                return true;
        return false;
    };
    // The device loads preset 5, whose channel A plays a user impulse.
    const auto devicePreset = [&] (bool pumping)
    {
        auto preset = sound (0);
        preset[(size_t) rxparam::SimuMode] = presetSource;
        device.setPresetValues (5, 0, preset);
        device.setPresetValues (5, 1, sound (1));
        device.choosePreset (5);
        const auto arrived = [=] { return MainTraitement::getParameterMirrorAt (7).value == presetSource; };
        return pumping ? rx310test::pumpUntil (arrived, 5000) : rx310test::waitOffTheLoop (arrived);
    };

    if (r.bass)
    {
        button (view, "Bass Select")->triggerClick();
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return device.parameter (rxparam::Cabinet) % 2 == 1; }, 5000));
        rx310test::pumpFor (200);
    }
    const auto fileOfA = r.bass ? deep : oak;
    previewOf (0, fileOfA);
    if (HasFatalFailure())
        return;
    if (r.bass)
    {
        EXPECT_EQ (view.getCabinetListKind(), 1);
        EXPECT_TRUE (button (view, "Bass Select")->getToggleState());
        // The bass cabinet went out, and no guitar one after it.
        EXPECT_EQ (cabinetSends(), 1);
    }

    if (r.offBeforeTick)
    {
        // The preset reaches the mirror before the page looks; off writes nothing.
        ASSERT_TRUE (devicePreset (false));
        device.clearReceived();
        preview->setToggleState (false, juce::dontSendNotification);
        view.buttonClicked (preview);
        rx310test::pumpFor (300);
        EXPECT_FALSE (sourceSent());
        EXPECT_EQ (device.parameter (sourceA), presetSource);
        EXPECT_FALSE (preview->getToggleState());
        return;
    }
    if (r.presetOn == 0)
    {
        // The switch follows the device out of the preview; nothing is written.
        device.clearReceived();
        ASSERT_TRUE (devicePreset (true));
        EXPECT_TRUE (rx310test::pumpUntil ([&] { return ! preview->getToggleState(); }, 5000));
        rx310test::pumpFor (300);
        EXPECT_FALSE (sourceSent());
        EXPECT_EQ (device.parameter (sourceA), presetSource);
        EXPECT_TRUE (rx310test::pumpUntil ([&] { return view.getCabinetListKind() == 2; }, 5000));
    }
    else
    {
        showChannel (1);
        EXPECT_FALSE (preview->getToggleState());
        if (r.previewOnB)
        {
            previewOf (1, elm);
            preview->triggerClick();
            ASSERT_TRUE (rx310test::pumpUntil (
                [&] { return ! preview->getToggleState() && device.parameter (sourceB) == sound (1)[7]; }, 5000));
            rx310test::pumpFor (300);
        }
        if (r.presetOn == 1)
        {
            ASSERT_TRUE (devicePreset (true));
            rx310test::pumpFor (300);
        }
        const int transfersBefore = (int) device.transfers().size();
        const auto cabinetBefore = device.currentCabinetImage();
        const int playing = device.parameter (sourceA);
        device.clearReceived();
        showChannel (0);
        // A later parameter of A marks the end of what the return sent.
        const int markerValue = device.parameter (rxparam::Mute) == 0 ? 1 : 0;
        view.setParameter (rxparam::Mute, (float) markerValue, 1);
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return device.parameter (rxparam::Mute) == markerValue; }, 5000));
        rx310test::pumpFor (200);
        EXPECT_FALSE (sourceSent());
        EXPECT_EQ ((int) device.transfers().size(), transfersBefore);
        EXPECT_EQ (device.currentCabinetImage(), cabinetBefore);
        EXPECT_EQ (device.parameter (sourceA), playing);
        if (r.presetOn < 0)
        {
            // A's own preview view: its switch, its list, its cabinet.
            EXPECT_TRUE (preview->getToggleState());
            EXPECT_EQ (view.getCabinetListKind(), r.bass ? 1 : 0);
            EXPECT_TRUE (button (view, r.bass ? "Bass Select" : "Guitar Select")->getToggleState());
            EXPECT_EQ (view.chosenComputerCabinet(), fileOfA) << cab->getText();
            EXPECT_EQ (view.getPreviewFile (0), fileOfA.getFullPathName());
            return;
        }
        // The device left A's preview: the page shows what it plays.
        EXPECT_EQ (playing, presetSource);
        EXPECT_FALSE (preview->getToggleState());
        EXPECT_TRUE (rx310test::pumpUntil ([&] { return view.getCabinetListKind() == 2; }, 5000));
    }

    // The next preview of A, switched on from the user list the preset left
    // it on, plays that list's impulse file and ends with the preset's source
    // back.
    const auto wav = useImpulseFolder ("impulses-next");
    ASSERT_TRUE (wav.existsAsFile());
    const int cabinetsBefore = cabinetSends();
    preview->triggerClick();
    ASSERT_TRUE (rx310test::pumpUntil (
        [&]
        {
            return preview->getToggleState() && ! MainTraitement::isTransferBusy()
                   && device.parameter (sourceA) == rxparam::SourceImpulseFile
                   && view.getPreviewFile (0) == wav.getFullPathName();
        },
        15000))
        << "source " << device.parameter (sourceA) << ", file " << view.getPreviewFile (0);
    EXPECT_EQ (cabinetSends(), cabinetsBefore);
    rx310test::pumpFor (200);
    preview->triggerClick();
    EXPECT_TRUE (rx310test::pumpUntil (
        [&] { return ! preview->getToggleState() && device.parameter (sourceA) == presetSource; }, 5000))
        << "source " << device.parameter (sourceA);
}

INSTANTIATE_TEST_SUITE_P (
    Rows, RXQuickPreview,
    ::testing::Values (QuickPreviewRow { "preview on A, click B, click A", false, false, -1, false },
                       QuickPreviewRow { "A and B previewing from one list", false, true, -1, false },
                       QuickPreviewRow { "a bass preview, click B, click A", true, false, -1, false },
                       QuickPreviewRow { "a preset chosen on the device while A previews", false, false, 0, false },
                       QuickPreviewRow { "a preset chosen on the device while B is shown", false, false, 1, false },
                       QuickPreviewRow { "a preset chosen on the device, then preview off", false, false, 0, true }));

// Quick preview of a cabinet package of the computer: the file sent is the
// package behind the chosen item, whatever the item's text reads.
TEST_F (RXEditorEndToEnd, QuickPreviewOfACabinetPackage)
{
    Run run;
    start (run, DeviceTypeRX310, false);
    if (HasFatalFailure())
        return;
    const auto qrl = rx310test::writeComputerCabinet ("Oak 2x12");
    onlineThreads().cxrList.startListing();
    ASSERT_TRUE (rx310test::pumpUntil (
        [] { return onlineThreads().cxrList.getNumCabinets() == 1 && ! onlineThreads().cxrList.isThreadRunning(); },
        10000));
    auto& view = *page (run);
    rx310test::pumpFor (300);
    button (view, "Preview Switch")->triggerClick();
    ASSERT_TRUE (rx310test::pumpUntil (
        [&]
        {
            for (const auto& t : run.device->transfers())
                if (t.kind == 5 && t.complete && t.error.isEmpty())
                    return true;
            return false;
        },
        15000));
    auto* cab = dynamic_cast<juce::ComboBox*> (view.getRowComponent ("Cab Box"));
    EXPECT_TRUE (cab->getText().contains (" : Oak 2x12")) << cab->getText();
    EXPECT_EQ (view.chosenComputerCabinet(), qrl);
    auto* label = dynamic_cast<juce::Label*> (view.getRowComponent ("Cab Label A"));
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return label->getText().endsWith ("Preview"); }, 5000))
        << label->getText();
    EXPECT_TRUE (juce::String ("Oak 2x12 Preview").endsWith (label->getText()));
    EXPECT_EQ (view.getPreviewFile (0), qrl.getFullPathName());
    EXPECT_EQ (run.device->parameter (7), 4);
    EXPECT_FALSE (run.device->currentCabinetImage().empty());
    onlineThreads().cxrList.clearCabinetList();
}

// The computer target: the current preset file goes to slot 100, which the
// device then plays.
TEST_F (RXEditorEndToEnd, PresetFileGoesToTheWorkingSlot)
{
    Run run;
    start (run, DeviceTypeRX310, false);
    if (HasFatalFailure())
        return;
    auto& c = controller();
    const auto file = writeWarmLead();
    ASSERT_TRUE (file.existsAsFile());
    c.setCurrentPresetFile (file);
    auto& view = *page (run);
    rx310test::pumpFor (300);
    auto* target = dynamic_cast<juce::Button*> (view.getRowComponent ("Preset Target Button"));
    ASSERT_TRUE (target->getToggleState());
    target->triggerClick();
    ASSERT_TRUE (rx310test::pumpUntil (
        [&] { return run.device->parameter (3) == 33 && run.device->parameter (39 + 3) == 44; }, 5000));
    EXPECT_FALSE (c.devicePresetSelected());
}

// The computer list's file into the sound being edited, with one write the
// bus drops at each of its reports: the load goes out again once the link is
// back and the device plays the file, and nothing is said. Writes that keep
// failing leave a window of the program's own that says what the device now
// plays.
TEST_F (RXEditorEndToEnd, APresetFileLoadThatMeetsAFailedWriteCompletesOrSaysSo)
{
    Run run;
    start (run, DeviceTypeRX310, false);
    if (HasFatalFailure())
        return;
    rx310test::ScopedScriptedDialogs windows;
    auto& c = controller();
    const auto file = writeWarmLead();
    ASSERT_TRUE (file.existsAsFile());
    auto& device = *run.device;
    const auto load = [&]
    {
        device.setCurrentValue (3, 1), device.setCurrentValue (39 + 3, 1);
        // The device (back after the last row) and its page, identified again.
        ASSERT_TRUE (rx310test::pumpUntil (
            [&] { return MainTraitement::isLinkUp() && c.presetNamesComplete() && page (run) != nullptr; }, 20000));
        c.setCurrentPresetFile (file);
        c.setDevicePresetSelected (true);
        auto* target = dynamic_cast<juce::Button*> (page (run)->getRowComponent ("Preset Target Button"));
        target->setToggleState (true, juce::dontSendNotification);
        // The load waits for its write, and a write that fails takes the link
        // down, which marks the device's preset selected again: the click's
        // own return is what shows it was handled.
        ASSERT_TRUE (rx310test::clickAndWait (*target));
    };
    const auto playsTheFile = [&] { return device.parameter (3) == 33 && device.parameter (39 + 3) == 44; };

    struct Row
    {
        const char* step;
        rx310test::ReportMatch report;
    };
    const Row rows[] = {
        { "name", rx310test::reportStartingWith ({ ReportName, 100 }) },
        { "cabinet name of A", rx310test::reportStartingWith ({ ReportCommand, MsgCabinetName, 100, 0 }) },
        { "cabinet name of B", rx310test::reportStartingWith ({ ReportCommand, MsgCabinetName, 100, 1 }) },
        { "values of A", rx310test::reportStartingWith ({ ReportPresetValues, 100, 0 }) },
        { "values of B", rx310test::reportStartingWith ({ ReportPresetValues, 100, 1 }) },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.step);
        windows.calls.clear();
        const int opens = device.opensSoFar();
        device.failWriteOf (row.report);
        load();
        EXPECT_GT (device.opensSoFar(), opens) << "the write did not fail";
        EXPECT_TRUE (rx310test::pumpUntil (playsTheFile, 5000));
        EXPECT_EQ (windows.calls.joinIntoString ("\n"), "");
    }

    const juce::String head = "notice Load preset|The preset \"Warm Lead\" could not be loaded into the sound being "
                              "edited: the connection to the device broke and did not come back.\n";
    struct Failing
    {
        const char* from;
        rx310test::ReportMatch report;
        juce::String says;
    };
    const Failing failing[] = {
        { "values of B", rx310test::reportStartingWith ({ ReportPresetValues, 100, 1 }),
          head
              + "Only part of it went out: the device may now play part of it and part of the sound it played "
                "before. Load it again once the device answers.|OK" },
        { "the first report",
          [] (const USBReport& r)
          {
              return rx310test::reportStartingWith ({ ReportName, 100 }) (r)
                     || rx310test::reportStartingWith ({ ReportCommand, MsgCabinetName, 100 }) (r)
                     || rx310test::reportStartingWith ({ ReportPresetValues, 100 }) (r);
          },
          head + "None of it went out: the device still plays the sound it played before.|OK" },
    };
    for (const auto& row : failing)
    {
        SCOPED_TRACE (row.from);
        windows.calls.clear();
        device.failWriteOf (row.report, true);
        load();
        // The second attempt shares the mailbox with the new link's start-up
        // requests: on a busy machine it may not be taken in time before its
        // write fails, and is told so. Either way the second line says what
        // went out.
        EXPECT_EQ (
            windows.calls.joinIntoString ("\n").replace ("the device did not take it in time.",
                                                         "the connection to the device broke and did not come back."),
            row.says);
        EXPECT_FALSE (playsTheFile());
        // The device is lost ("Waiting for connection...") and comes back.
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return run.main->mIdleComponent != nullptr; }, 20000));
        device.setWriteFailure (false);
    }
}

// Files of the computer list that hold no preset: a piece of a good one, noise,
// one far larger than any preset. Choosing one says so in the words of every
// page, sends nothing, and the box shows again the file the device plays.
TEST_F (RXEditorEndToEnd, APresetFileThatCannotBeReadIsSaidAndTheBoxShowsWhatPlays)
{
    Run run;
    rx310test::ScopedScriptedDialogs windows;
    const auto folder = startWithAFolder (run, "rx-presets");
    if (HasFatalFailure())
        return;
    auto& c = controller();
    auto& device = *run.device;
    auto* box = playWarmLeadFromTheComputerList (run, folder);
    ASSERT_NE (box, nullptr);
    const auto warm = folder.getChildFile ("Warm Lead.brp");
    const auto good = warm.loadFileAsString();
    std::vector<uint8_t> noise (4096);
    juce::Random random (66);
    for (auto& b : noise)
        b = (uint8_t) random.nextInt (256);
    const auto trunc = folder.getChildFile ("Trunc.brp"), noisy = folder.getChildFile ("Random.brp"),
               huge = folder.getChildFile ("Huge.brp");
    ASSERT_TRUE (trunc.replaceWithText (good.substring (0, 700), false, false, nullptr));
    ASSERT_TRUE (noisy.replaceWithData (noise.data(), noise.size()));
    // A whole preset, then blanks: only its size makes it none.
    ASSERT_TRUE (huge.replaceWithText (good + juce::String::repeatedString (" ", (int) maxPresetFileBytes), false,
                                       false, nullptr));

    for (const auto& file : { trunc, noisy, huge })
    {
        SCOPED_TRACE (file.getFileName());
        windows.calls.clear();
        device.clearReceived();
        // Chosen in the box, as its menu hands a file over.
        box->setCurrentFile (file);
        box->rebuildFromFolder (juce::sendNotificationSync);
        // The notice names the file, and says the device plays on.
        EXPECT_EQ (windows.calls.joinIntoString ("\n"), "notice Error|This preset is invalid and cannot be loaded.\n\""
                                                            + file.getFileName()
                                                            + "\" was not read: the device plays what it played "
                                                              "before.|OK");
        EXPECT_EQ (box->getText(), "Warm Lead");
        EXPECT_EQ (c.currentPresetFile(), warm);
        expectNoPresetSent (device);
        EXPECT_TRUE (playsWarm (device));
    }
}

// A computer file's name names the sound being edited as a preset manager
// names a slot: what the device cannot hold is dropped, never sent as blanks;
// a good sound whose name leaves nothing readable plays under the plain name
// "User preset", said once.
TEST_F (RXEditorEndToEnd, APresetFilesNameReachesTheSoundAsTheManagersSendIt)
{
    Run run;
    rx310test::ScopedScriptedDialogs windows;
    const auto folder = startWithAFolder (run, "rx-preset-names");
    if (HasFatalFailure())
        return;
    auto& c = controller();
    auto& device = *run.device;
    auto* box = playWarmLeadFromTheComputerList (run, folder);
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (device.presetName (kWorkingPresetSlot), "WARM LEAD");
    const auto cyrillic = rx310test::namesamples::cabinet();
    const auto one = folder.getChildFile (cyrillic + " 1.brp"), none = folder.getChildFile (cyrillic + ".brp");
    ASSERT_TRUE (folder.getChildFile ("Warm Lead.brp").copyFileTo (one));
    ASSERT_TRUE (writeWarmLead (35, 46).moveFileTo (none));

    // Its readable part names the sound.
    box->setCurrentFile (one);
    box->rebuildFromFolder (juce::sendNotificationSync);
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return c.currentPresetFile() == one; }, 5000));
    markEnd (device);
    EXPECT_EQ (device.presetName (kWorkingPresetSlot), "1");
    EXPECT_TRUE (windows.calls.isEmpty()) << windows.calls.joinIntoString ("\n");

    // Nothing readable: its sound plays under the plain name, said once.
    box->setCurrentFile (none);
    box->rebuildFromFolder (juce::sendNotificationSync);
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return c.currentPresetFile() == none; }, 5000));
    markEnd (device);
    EXPECT_EQ (device.parameter (3), 35);
    EXPECT_EQ (device.parameter (39 + 3), 46);
    EXPECT_EQ (device.presetName (kWorkingPresetSlot), "USER PRESET");
    EXPECT_EQ (box->getText(), cyrillic);
    EXPECT_EQ (windows.calls.joinIntoString ("\n"),
               "notice Load preset|\"" + none.getFileName()
                   + "\" plays under the name \"User preset\": a preset name keeps only Latin letters, digits and "
                     "blanks, and the file's name holds no Latin letter or digit. Rename the file to give its sound "
                     "a name of its own.|OK");
}

// Impulse files of the quick preview's list that are no sound file: an empty
// one and a text. Choosing one says it cannot be read as a sound file, sends
// nothing, and the list shows again the impulse the device plays.
TEST_F (RXEditorEndToEnd, AnImpulseFileThatCannotBeReadIsSaidAndTheListShowsWhatPlays)
{
    Run run;
    rx310test::ScopedScriptedDialogs windows;
    const auto folder = startWithAFolder (run, "rx-impulses");
    if (HasFatalFailure())
        return;
    auto& c = controller();
    auto& device = *run.device;
    const auto room = folder.getChildFile ("Room.wav");
    ASSERT_TRUE (rx310test::writeAudioFile (room, rx310test::decayingTone (2048, 0.05, 0.995), 48000.0, 24));
    c.setUserImpulsesFolder (folder);
    auto& view = *page (run);

    // The list's first file plays.
    const auto impulsesTaken = [&]
    {
        int n = 0;
        for (const auto& t : device.transfers())
            n += t.kind == 6 && t.complete && t.error.isEmpty() ? 1 : 0;
        return n;
    };
    button (view, "Preview Switch")->triggerClick();
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return button (view, "Preview Switch")->getToggleState(); }, 3000));
    button (view, "User Select")->triggerClick();
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return impulsesTaken() == 1; }, 15000));
    auto* box = dynamic_cast<BrevionComboBox*> (view.getRowComponent ("Cab Box"));
    auto* name = dynamic_cast<juce::Label*> (view.getRowComponent ("UserName"));
    ASSERT_TRUE (box != nullptr && name != nullptr);
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return box->getText() == "Room" && name->getText() == "Room.wav"; }, 5000))
        << box->getText() << " / " << name->getText();

    const auto transfersBefore = device.transfers().size();
    const auto empty = folder.getChildFile ("Empty.wav"), text = folder.getChildFile ("NotWav.wav");
    ASSERT_TRUE (empty.create());
    ASSERT_TRUE (text.replaceWithText ("this is not a sound file at all"));
    for (const auto& file : { empty, text })
    {
        SCOPED_TRACE (file.getFileName());
        windows.calls.clear();
        // Chosen in the list, as its menu hands a file over.
        box->setCurrentFile (file);
        box->rebuildFromFolder (juce::sendNotificationSync);
        EXPECT_EQ (windows.calls.joinIntoString ("\n"),
                   "notice Error|\"" + file.getFileName()
                       + "\" cannot be read as a sound file.\nNothing was sent: the device plays what it played "
                         "before.|OK");
        EXPECT_EQ (box->getText(), "Room");
        EXPECT_EQ (name->getText(), "Room.wav");
        EXPECT_EQ (view.getPreviewFile (0), room.getFullPathName());
        // Everything the page sent before this has reached the device.
        markEnd (device);
        EXPECT_EQ (device.transfers().size(), transfersBefore);
        EXPECT_EQ (device.parameter (7), 5);
    }
}

// Everything ready: the device goes into store mode and the main window
// replaces the page by the store page.
TEST_F (RXEditorEndToEnd, StoreEntryReachesTheStorePage)
{
    Run run;
    start (run, DeviceTypeRX310, false);
    if (HasFatalFailure())
        return;
    auto* view = page (run);
    const auto previewFile = view->getPreviewFile (0);
    view->setOutside (std::make_unique<rxtest::GrantedOutside> ("3.0.0"));
    gServerReachable = true;
    gUserLoggedIn = true;
    onlineThreads().internetInfos.mSuccess = true;
    rx310test::pumpFor (300);
    run.device->clearReceived();
    dynamic_cast<juce::Button*> (view->getRowComponent ("Vendory Button"))->triggerClick();
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return onWire (run.device->received(), { 4, 25, 1 }); }, 3000));
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return page (run) == nullptr; }, 5000));
    EXPECT_TRUE (controller().vendoryActive());
    EXPECT_TRUE (controller().vendoryMode());
    gServerReachable = false;
    gUserLoggedIn = false;
    onlineThreads().internetInfos.mSuccess = false;
}

// From channel B the entry waits for the device to be on channel A; a page
// chosen meanwhile ends the entry, and the unit is not left in the store.
TEST_F (RXEditorEndToEnd, AStoreEntryCutBeforeTheStorePageTakesTheFlagBack)
{
    Run run;
    start (run, DeviceTypeRX310, true);
    if (HasFatalFailure())
        return;
    auto* view = page (run);
    view->setOutside (std::make_unique<rxtest::GrantedOutside> ("3.0.0"));
    gServerReachable = true;
    gUserLoggedIn = true;
    onlineThreads().internetInfos.mSuccess = true;
    rx310test::pumpFor (300);
    view->buttonClicked (dynamic_cast<juce::Button*> (view->getRowComponent ("Vendory Button")));
    run.main->setView (ViewSetupManager);
    gServerReachable = false;
    gUserLoggedIn = false;
    onlineThreads().internetInfos.mSuccess = false;
    ASSERT_TRUE (MainTraitement::waitUntilSent (5000));
    EXPECT_FALSE (run.device->inStoreMode());
    EXPECT_FALSE (controller().vendoryMode());
    EXPECT_FALSE (controller().vendoryActive());
    EXPECT_FALSE (controller().storeLeaveOwed());
    EXPECT_EQ (run.main->getCurrentPage()->getName(), "Setup Component");
}

// The previewed store cabinet goes out again with channel A's microphone and
// side, the entries the preview plays on, whatever channel the page shows.
TEST_F (RXEditorEndToEnd, PreviewRefreshUsesThePreviewedChannelsMicrophone)
{
    Run run;
    start (run, DeviceTypeRX310, true);
    if (HasFatalFailure())
        return;
    auto& c = controller();
    rx310test::PackageRecipe recipe;
    recipe.qrl = rx310test::makeCabinetQrl ("Store 412", 3);
    recipe.mics = { "Dyn57", "Ribbon", "Cond87", "Dyn421" };
    CabinetInfo preview;
    ASSERT_EQ (parseCabinetPackage (rx310test::makePackage (recipe), "Store 412", preview), 1);
    c.setPreviewCabinet (preview);
    c.setVendoryModeFlag (true);
    for (auto [entry, value] : { std::pair { 10, 3 }, std::pair { 13, 1 }, std::pair { 49, 0 }, std::pair { 52, 0 } })
        run.device->turnKnob (entry, value);
    ASSERT_TRUE (rx310test::pumpUntil (
        []
        {
            return MainTraitement::getParameterMirrorAt (10).value == 3
                   && MainTraitement::getParameterMirrorAt (13).value == 1;
        },
        5000));
    ASSERT_TRUE (page (run)->isChannelBShown());
    juce::MemoryBlock decoded, expected, shownChannels;
    ASSERT_TRUE (MainTraitement::decodeCabinetPackage (c.previewCabinet(), decoded));
    ASSERT_TRUE (MainTraitement::buildRXCurrentCabinetImage (decoded, expected, 3, 1));
    ASSERT_TRUE (MainTraitement::buildRXCurrentCabinetImage (decoded, shownChannels, 0, 0));
    ASSERT_NE (expected, shownChannels);

    makeDefaultRXOutside()->refreshPreviewCabinet();
    ASSERT_TRUE (rx310test::pumpUntil (
        [&]
        {
            for (const auto& t : run.device->transfers())
                if (t.kind == 5 && t.complete && t.error.isEmpty())
                    return true;
            return false;
        },
        15000));
    const auto image = run.device->currentCabinetImage();
    EXPECT_TRUE (image.size() == expected.getSize()
                 && std::equal (image.begin(), image.end(), (const uint8_t*) expected.getData()));
    c.setVendoryModeFlag (false);
}

// The save panel stores the shown sound into a device slot under a new name:
// the device holds the name, both channels' values and cabinet names, and the
// preset list shows it. A second click on "Save" raises the open panel.
TEST_F (RXEditorEndToEnd, SavePanelStoresTheSoundIntoASlot)
{
    Run run;
    start (run, DeviceTypeRX310, false);
    if (HasFatalFailure())
        return;
    auto& view = *page (run);
    auto& c = controller();
    c.setDevicePresetSelected (true);
    rx310test::pumpFor (300);
    auto* save = dynamic_cast<juce::Button*> (view.getRowComponent ("Save Button"));
    save->triggerClick();
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return view.getSavePanel() != nullptr; }, 3000));
    auto* panel = view.getSavePanel();
    EXPECT_EQ (panel->getParentComponent(), &view);
    EXPECT_TRUE (panel->isVisible());
    // 82, 82, 180 x 222 at 0.75.
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (62, 62, 135, 166));
    save->triggerClick();
    rx310test::pumpFor (100);
    EXPECT_EQ (view.getSavePanel(), panel);

    panel->mPresetComboBox->setSelectedId (7 + 1, juce::sendNotificationSync);
    panel->mRenameEditor->setText ("New Lead", false);
    panel->mOkButton->triggerClick();
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return run.device->presetName (7).trimEnd() == "NEW LEAD"; }, 5000));
    EXPECT_TRUE (rx310test::pumpUntil ([&] { return ! panel->isVisible(); }, 3000));

    const auto stored = [&] { return run.device->presetRecord (7); };
    ASSERT_TRUE (rx310test::pumpUntil (
        [&] { return stored().cabinetNames[0].isNotEmpty() && stored().cabinetNames[1].isNotEmpty(); }, 5000));
    const auto record = stored();
    for (int ch = 0; ch < 2; ++ch)
    {
        const auto expected = sound (ch);
        for (int i = 0; i < rxparam::kChannelParameters; ++i)
            EXPECT_EQ (record.values[(size_t) (ch * rxparam::kChannelBOffset + i)], expected[(size_t) i])
                << "channel " << ch << " entry " << i;
        rxslots::CabinetRecord cabinet;
        ASSERT_TRUE (rxslots::copyCabinet (c, rxslots::Table::deviceCabinets, expected[rxparam::Cabinet], cabinet));
        EXPECT_EQ (record.cabinetNames[(size_t) ch].trimEnd(), rxslots::cabinetName (cabinet)) << ch;
    }
    auto* presets = dynamic_cast<juce::ComboBox*> (view.getRowComponent ("Preset Combo Box"));
    EXPECT_TRUE (rx310test::pumpUntil ([&] { return presets->getItemText (7) == "07 NEW LEAD"; }, 3000))
        << presets->getItemText (7);
}

// The store entry against the local service with the program's windows: the
// no-connection window closes when the catalogue run reaches the service, the
// log-in window takes the account's password, the wait window closes when the
// catalogue has loaded; then {25, 1} and the store page.
namespace
{
// The program's outside that counts the preview refreshes it is asked for.
class CountingOutside : public rxtest::GrantedOutside
{
public:
    explicit CountingOutside (std::shared_ptr<int> refreshes) : mRefreshes (std::move (refreshes)) {}
    void refreshPreviewCabinet() override
    {
        ++*mRefreshes;
        GrantedOutside::refreshPreviewCabinet();
    }

private:
    std::shared_ptr<int> mRefreshes;
};
} // namespace

void RXEditorEndToEnd::storeEntryAgainstTheLocalService (bool channelB)
{
    rx310test::LocalService service;
    ASSERT_TRUE (service.isRunning());
    service.useAsServiceRoot();
    TestKeyPair keys;
    service.put ("account/key", keys.privateNumbers());
    service.put ("account/users.json", "{\"a+b@x.org\": \"pw\"}");
    // The log-in check is held until the no-connection window has been seen,
    // and the catalogue's first read until the wait window has.
    service.put ("api/iul.hold", "");
    service.put ("api/gbv.hold", "");
    service.put ("api/gbv", "0.0.1");
    service.put ("api/gcv", "1");
    service.put ("api/gmv", "1");
    account::setEnvelopePublicKey (keys.publicPem());

    Run run;
    start (run, DeviceTypeRX310, channelB);
    if (HasFatalFailure())
        return;
    // The program's start set its own service root.
    service.useAsServiceRoot();
    // Known but not signed in, as after a start without the password.
    gUserLogin = juce::String ("a+b@x.org");
    gUserPassword = juce::String();
    gServerReachable = false;
    gUserLoggedIn = false;
    auto* view = page (run);
    auto refreshes = std::make_shared<int> (0);
    view->setOutside (std::make_unique<CountingOutside> (refreshes));
    run.device->clearReceived();

    // Plays the user: watches which window runs and signs in when asked.
    juce::StringArray seen;
    bool gaveUp = false;
    const auto giveUp = juce::Time::getMillisecondCounter() + 20000;
    struct Poll : juce::Timer
    {
        std::function<void()> step;
        void timerCallback() override { step(); }
    } poll;
    poll.step = [&]
    {
        auto& modal = *juce::ModalComponentManager::getInstance();
        auto* top = modal.getNumModalComponents() > 0 ? modal.getModalComponent (0) : nullptr;
        juce::String now = dynamic_cast<CheckInternetWindow*> (top) != nullptr  ? "no connection"
                           : dynamic_cast<VendoryLoginWindow*> (top) != nullptr ? "log-in"
                           : dynamic_cast<VendoryWaitWindow*> (top) != nullptr  ? "wait"
                                                                                : "";
        if (now.isNotEmpty() && seen[seen.size() - 1] != now)
        {
            seen.add (now);
            if (now == "no connection")
                service.remove ("api/iul.hold");
            if (now == "wait")
                service.remove ("api/gbv.hold");
            if (auto* login = dynamic_cast<VendoryLoginWindow*> (top))
            {
                login->mLoginEditor->setText ("a+b@x.org");
                login->mPasswordEditor->setText ("pw");
                login->mLoginButton->triggerClick();
            }
        }
        if (juce::Time::getMillisecondCounter() > giveUp && top != nullptr)
        {
            gaveUp = true;
            top->exitModalState (0);
        }
    };
    poll.startTimer (20);
    dynamic_cast<juce::Button*> (view->getRowComponent ("Vendory Button"))->triggerClick();
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return page (run) == nullptr || gaveUp; }, 30000));
    poll.stopTimer();
    EXPECT_FALSE (gaveUp);
    EXPECT_EQ (seen.joinIntoString (", "), "no connection, log-in, wait");
    EXPECT_TRUE (onWire (run.device->received(), { 4, 25, 1 }));
    EXPECT_TRUE (controller().vendoryActive());
    // The page finished its entry before it went: channel A plays the store
    // preview source and the previewed cabinet was sent again.
    if (channelB)
    {
        EXPECT_TRUE (onWire (run.device->received(), { 4, 120, 0 }));
    }
    EXPECT_TRUE (rx310test::pumpUntil ([&] { return run.device->parameter (rxparam::SimuMode) == 4; }, 5000))
        << run.device->parameter (rxparam::SimuMode);
    EXPECT_EQ (*refreshes, 1);
    EXPECT_TRUE (gUserLoggedIn);
    EXPECT_TRUE (onlineThreads().internetInfos.mSuccess);
    juce::StringArray asked;
    for (const auto& r : service.requests())
        asked.addIfNotAlreadyThere (r["query"]["opt"].toString());
    for (const char* opt : { "iul", "gbv" })
        EXPECT_TRUE (asked.contains (opt)) << asked.joinIntoString (",");

    onlineThreads().internetInfos.signalThreadShouldExit();
    onlineThreads().internetInfos.waitForThreadToExit (10000);
    onlineThreads().internetInfos.reset();
    onlineThreads().internetInfos.mSuccess = false;
    gServerReachable = false;
    gUserLoggedIn = false;
    gUserLogin = juce::String();
    gUserPassword = juce::String();
}

TEST_F (RXEditorEndToEnd, StoreEntryAgainstTheLocalService)
{
    storeEntryAgainstTheLocalService (false);
}

TEST_F (RXEditorEndToEnd, StoreEntryFromChannelBAgainstTheLocalService)
{
    storeEntryAgainstTheLocalService (true);
}

// A store visit with the computer's cabinets listed: the entry writes channel
// A's store source and no cabinet slot; leaving puts A's source from before
// the visit back (from before its preview, when A previewed), and the page
// built after it shows that source and sends nothing. An answer from the
// store's time that arrives before or after the page is built is taken as
// what it is: a report made before A's source went back.
namespace
{
enum class LateAnswer
{
    none,
    afterThePage, // the device's report of the store's source arrives once the page is back
    beforeThePage // ... after the source went back, before the page is built
};

struct StoreVisitRow
{
    const char* what;
    bool previewBefore; // A previews a computer cabinet when the store is entered
    LateAnswer late;
};

using RXStoreVisit = RXEditorRows<StoreVisitRow>;
} // namespace

TEST_P (RXStoreVisit, LeavingGivesChannelAItsSourceBack)
{
    const auto& r = GetParam();
    Run run;
    ComputerCabinets cabinets;
    ASSERT_NO_FATAL_FAILURE (startWithComputerCabinets (run, cabinets));
    auto& device = *run.device;
    const int source = sound (0)[rxparam::SimuMode], slot = sound (0)[rxparam::Cabinet];
    ASSERT_EQ (source, rxparam::SourceDeviceCabinet);
    auto* view = page (run);
    rx310test::pumpFor (300);
    if (r.previewBefore)
    {
        button (*view, "Preview Switch")->triggerClick();
        ASSERT_TRUE (rx310test::pumpUntil (
            [&]
            {
                return cabinetTransfers (device) == 1 && ! MainTraitement::isTransferBusy()
                       && device.parameter (rxparam::SimuMode) == rxparam::SourceComputerCabinet
                       && MainTraitement::getParameterMirrorAt (rxparam::SimuMode).value
                              == rxparam::SourceComputerCabinet;
            },
            15000));
    }

    const auto previewFile = view->getPreviewFile (0);
    view->setOutside (std::make_unique<rxtest::GrantedOutside> ("3.0.0"));
    gServerReachable = true;
    gUserLoggedIn = true;
    onlineThreads().internetInfos.mSuccess = true;
    struct Back
    {
        ~Back()
        {
            gServerReachable = false;
            gUserLoggedIn = false;
            onlineThreads().internetInfos.mSuccess = false;
        }
    } back;
    device.clearReceived();
    button (*view, "Vendory Button")->triggerClick();
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return page (run) == nullptr; }, 5000));
    ASSERT_TRUE (rx310test::pumpUntil (
        [&] { return device.parameter (rxparam::SimuMode) == rxparam::kSourceStorePreview; }, 5000));
    juce::Component* leave = nullptr;
    ASSERT_TRUE (rx310test::pumpUntil (
        [&]
        {
            if (auto* store = run.main->getCurrentPage())
                leave = findChild (*store, "Vendory Button");
            return leave != nullptr;
        },
        5000));
    for (const auto& [entry, value] : parametersOnWire (device))
        EXPECT_EQ (entry, rxparam::SimuMode) << "entry " << entry << " = " << value << " written on the way in";

    const auto lateAnswer = rx310test::report ({ InParameter, rxparam::SimuMode, rxparam::kSourceStorePreview });
    const auto mirror = [] { return MainTraitement::getParameterMirrorAt (rxparam::SimuMode); };
    if (r.late != LateAnswer::none)
    {
        device.holdReplies (true);
        device.pushInputReport (lateAnswer);
    }
    const int transfersBefore = cabinetTransfers (device);
    device.clearReceived();
    const int shellPeriod = run.main->getTimerInterval();
    if (r.late == LateAnswer::beforeThePage)
        run.main->stopTimer(); // the shell builds the page once the answer is in
    dynamic_cast<juce::Button*> (leave)->triggerClick();
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return device.parameter (rxparam::SimuMode) == source; }, 5000))
        << "source " << device.parameter (rxparam::SimuMode);
    if (r.late == LateAnswer::beforeThePage)
    {
        ASSERT_TRUE (device.releaseHeldRepliesThrough (lateAnswer));
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return mirror().value == rxparam::kSourceStorePreview; }, 5000));
        run.main->startTimer (shellPeriod);
    }
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return page (run) != nullptr; }, 5000));
    view = page (run);
    auto* preview = button (*view, "Preview Switch");
    if (r.late != LateAnswer::none)
    {
        if (r.late == LateAnswer::afterThePage)
        {
            ASSERT_TRUE (device.releaseHeldRepliesThrough (lateAnswer));
            ASSERT_TRUE (rx310test::pumpUntil ([&] { return mirror().value == rxparam::kSourceStorePreview; }, 5000));
        }
        view->timerCallback (rxparam::kFastTimer);
        view->timerCallback (rxparam::kFastTimer);
        EXPECT_FALSE (preview->getToggleState());
        const auto lateStores = ParameterTable::storesOf (mirror());
        device.holdReplies (false);
        ASSERT_TRUE (rx310test::pumpUntil (
            [&] { return ParameterTable::storesOf (mirror()) > lateStores && mirror().value == source; }, 10000));
        view->timerCallback (rxparam::kFastTimer);
    }
    markEnd (device);
    if (HasFatalFailure())
        return;

    // The page shows the device cabinet A plays again, and sent nothing.
    EXPECT_FALSE (preview->getToggleState());
    EXPECT_EQ (view->getCabinetSource(), source);
    EXPECT_EQ (view->getCabinetListKind(), 0);
    EXPECT_TRUE (button (*view, "Guitar Select")->getToggleState());
    auto* cab = dynamic_cast<juce::ComboBox*> (view->getRowComponent ("Cab Box"));
    EXPECT_EQ (cab->getSelectedId(), slot + 1) << cab->getText();
    // A file previewed before stays the channel's last preview.
    EXPECT_EQ (view->getPreviewFile (0), previewFile);
    EXPECT_EQ (previewFile.isNotEmpty(), r.previewBefore);
    EXPECT_EQ (cabinetTransfers (device), transfersBefore);
    EXPECT_EQ (device.parameter (rxparam::SimuMode), source);
    EXPECT_EQ (device.parameter (rxparam::Cabinet), slot);
    for (const auto& [entry, value] : parametersOnWire (device))
        if (entry != rxparam::Mute)
        {
            EXPECT_EQ (entry, rxparam::SimuMode) << "entry " << entry << " = " << value;
            EXPECT_EQ (value, source) << "entry " << entry;
        }
}

INSTANTIATE_TEST_SUITE_P (Rows, RXStoreVisit,
                          ::testing::Values (StoreVisitRow { "a device cabinet on A", false, LateAnswer::none },
                                             StoreVisitRow { "a computer cabinet previewed on A", true,
                                                             LateAnswer::none },
                                             StoreVisitRow { "the store's source reported once the page is back", false,
                                                             LateAnswer::afterThePage },
                                             StoreVisitRow { "the store's source reported before the page is back",
                                                             false, LateAnswer::beforeThePage }));

// A page built while the shown channel plays a preview (a page change, a
// start while the device previews) with the computer's cabinets listed: it
// shows the preview in its own list, sends nothing, offers its file to the
// memory manager, and its switch ends the preview for good, giving the
// channel back what it had before: a device cabinet, or its own user impulse.
namespace
{
enum class PreviewStart
{
    deviceCabinet, // the device previews by itself (no file known)
    deviceImpulseFile,
    bassCabinet, // the page before previewed from a list
    guitarCabinet,
    impulseFile
};

struct BuiltDuringPreviewRow
{
    const char* what;
    int sourceBefore; // A's own source: a device cabinet, or the device's user impulse 3
    PreviewStart start;
};

using RXPageBuiltDuringPreview = RXEditorRows<BuiltDuringPreviewRow>;
} // namespace

TEST_P (RXPageBuiltDuringPreview, ShowsItSendsNothingAndGivesTheSourceBack)
{
    const auto& r = GetParam();
    constexpr int userImpulse = 2;
    Run run;
    ComputerCabinets cabinets;
    start (run, DeviceTypeRX310, false,
           [&] (SimulatedDevice& d)
           {
               d.setImpulseName (0, 1, "USER IR 2");
               d.setImpulseName (0, 2, "USER IR 3");
               d.setCurrentValue (rxparam::Wave, userImpulse);
               d.setCurrentValue (rxparam::SimuMode, r.sourceBefore);
           });
    if (HasFatalFailure())
        return;
    ASSERT_NO_FATAL_FAILURE (listComputerCabinets (cabinets));
    auto& c = controller();
    const auto wav = useImpulseFolder ("impulses-built");
    ASSERT_TRUE (wav.existsAsFile());
    auto& device = *run.device;
    rx310test::pumpFor (300);
    ASSERT_EQ (page (run)->getCabinetListKind() == 2, r.sourceBefore == rxparam::SourceDeviceImpulse);

    const bool impulse = r.start == PreviewStart::deviceImpulseFile || r.start == PreviewStart::impulseFile;
    const int previewSource = impulse ? rxparam::SourceImpulseFile : rxparam::SourceComputerCabinet;
    const auto sent = [&] (int kind)
    {
        for (const auto& t : device.transfers())
            if (t.kind == kind && t.complete && t.error.isEmpty())
                return true;
        return false;
    };
    const auto previewPlays = [&]
    {
        return ! MainTraitement::isTransferBusy() && device.parameter (rxparam::SimuMode) == previewSource
               && MainTraitement::getParameterMirrorAt (rxparam::SimuMode).value == previewSource;
    };
    switch (r.start)
    {
    case PreviewStart::deviceCabinet:
    case PreviewStart::deviceImpulseFile: device.turnKnob (rxparam::SimuMode, previewSource); break;
    case PreviewStart::bassCabinet:
        button (*page (run), "Bass Select")->triggerClick();
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return device.parameter (rxparam::Cabinet) % 2 == 1; }, 5000));
        button (*page (run), "Preview Switch")->triggerClick();
        break;
    case PreviewStart::guitarCabinet:
        // The user list previews the folder's first file; the guitar list follows.
        button (*page (run), "Preview Switch")->triggerClick();
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return sent (6) && ! MainTraitement::isTransferBusy(); }, 15000));
        button (*page (run), "Guitar Select")->triggerClick();
        break;
    case PreviewStart::impulseFile: button (*page (run), "Preview Switch")->triggerClick(); break;
    }
    ASSERT_TRUE (rx310test::pumpUntil (
        [&] { return previewPlays() && button (*page (run), "Preview Switch")->getToggleState(); }, 15000))
        << "source " << device.parameter (rxparam::SimuMode) << ", file " << page (run)->getPreviewFile (0);
    const auto file = page (run)->getPreviewFile (0);
    const int wave = device.parameter (rxparam::Wave), slot = device.parameter (rxparam::Cabinet);
    ASSERT_EQ (wave, userImpulse);
    int listKind = 0;
    juce::File expectedFile;
    switch (r.start)
    {
    case PreviewStart::deviceCabinet: break;
    case PreviewStart::deviceImpulseFile: listKind = 2; break;
    case PreviewStart::bassCabinet:
        listKind = 1;
        expectedFile = cabinets.bass;
        break;
    case PreviewStart::guitarCabinet: expectedFile = page (run)->chosenComputerCabinet(); break;
    case PreviewStart::impulseFile:
        listKind = 2;
        expectedFile = wav;
        break;
    }
    ASSERT_EQ (juce::File (file), expectedFile);

    const int transfersBefore = cabinetTransfers (device);
    device.clearReceived();
    run.main->setView (ViewIdle);
    run.main->setView (ViewEditor);
    auto& view = *page (run);
    auto* preview = button (view, "Preview Switch");
    markEnd (device);
    if (HasFatalFailure())
        return;
    // The preview as it plays, in its own list with its own file.
    EXPECT_TRUE (preview->getToggleState());
    EXPECT_EQ (view.getCabinetListKind(), listKind);
    EXPECT_TRUE (button (view, listKind == 1   ? "Bass Select"
                               : listKind == 2 ? "User Select"
                                               : "Guitar Select")
                     ->getToggleState());
    EXPECT_EQ (view.getPreviewFile (0), file);
    auto* cab = dynamic_cast<juce::ComboBox*> (view.getRowComponent ("Cab Box"));
    if (listKind == 2)
    {
        EXPECT_EQ (dynamic_cast<juce::Label*> (view.getRowComponent ("UserName"))->getText(),
                   expectedFile.getFileName());
    }
    else
    {
        EXPECT_EQ (view.chosenComputerCabinet(), expectedFile) << cab->getText();
    }
    EXPECT_EQ (cabinetTransfers (device), transfersBefore);
    EXPECT_EQ (device.parameter (rxparam::SimuMode), previewSource);
    for (const auto& [entry, value] : parametersOnWire (device))
        EXPECT_EQ (entry, rxparam::Mute) << "entry " << entry << " = " << value;

    // "Preview Send" offers the preview's file. The shell's tick would open
    // the memory manager at once: it is held while the hand-over is checked.
    const int shellPeriod = run.main->getTimerInterval();
    run.main->stopTimer();
    run.main->requestManager (ViewMemoryManager, false);
    EXPECT_TRUE (button (view, "Preview Send Button")->isEnabled());
    button (view, "Preview Send Button")->triggerClick();
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return run.main->isManagerRequested (ViewMemoryManager); }, 3000));
    EXPECT_EQ (c.fileToInstall(), expectedFile);
    run.main->requestManager (ViewMemoryManager, false);
    c.setFileToInstall ({});
    run.main->startTimer (shellPeriod);

    // The switch ends the preview: A plays what it had before, for good.
    preview->triggerClick();
    ASSERT_TRUE (rx310test::pumpUntil (
        [&]
        {
            const auto m = MainTraitement::getParameterMirrorAt (rxparam::SimuMode);
            return ! preview->getToggleState() && device.parameter (rxparam::SimuMode) == r.sourceBefore
                   && m.value == r.sourceBefore;
        },
        5000))
        << "switch " << preview->getToggleState() << ", source " << device.parameter (rxparam::SimuMode);
    markEnd (device);
    if (HasFatalFailure())
        return;
    view.timerCallback (rxparam::kFastTimer);
    EXPECT_FALSE (preview->getToggleState());
    EXPECT_EQ (cabinetTransfers (device), transfersBefore);
    EXPECT_EQ (device.parameter (rxparam::Wave), wave);
    EXPECT_EQ (device.parameter (rxparam::Cabinet), slot);
    if (r.sourceBefore == rxparam::SourceDeviceImpulse)
    {
        // Its own impulse in the user list; the list's button keeps it.
        EXPECT_EQ (view.getCabinetListKind(), 2);
        EXPECT_EQ (cab->getSelectedId(), wave + 201) << cab->getText();
        button (view, "User Select")->triggerClick();
        markEnd (device);
        EXPECT_EQ (device.parameter (rxparam::Wave), wave);
        EXPECT_EQ (device.parameter (rxparam::SimuMode), r.sourceBefore);
        EXPECT_EQ (cab->getSelectedId(), wave + 201) << cab->getText();
    }
    else
    {
        EXPECT_NE (view.getCabinetListKind(), 2);
    }
}

INSTANTIATE_TEST_SUITE_P (
    Rows, RXPageBuiltDuringPreview,
    ::testing::Values (BuiltDuringPreviewRow { "the device previews a cabinet", rxparam::SourceDeviceCabinet,
                                               PreviewStart::deviceCabinet },
                       BuiltDuringPreviewRow { "the device previews an impulse file", rxparam::SourceDeviceCabinet,
                                               PreviewStart::deviceImpulseFile },
                       BuiltDuringPreviewRow { "a page change during a bass preview", rxparam::SourceDeviceCabinet,
                                               PreviewStart::bassCabinet },
                       BuiltDuringPreviewRow { "a user impulse's channel, a page change during an impulse file preview",
                                               rxparam::SourceDeviceImpulse, PreviewStart::impulseFile },
                       BuiltDuringPreviewRow { "a user impulse's channel, a page change during a cabinet preview",
                                               rxparam::SourceDeviceImpulse, PreviewStart::guitarCabinet },
                       BuiltDuringPreviewRow { "a user impulse's channel, the device previews a cabinet",
                                               rxparam::SourceDeviceImpulse, PreviewStart::deviceCabinet }));

// The microphone and the speaker side go out with the previewed cabinet only
// when "Cab Box" names one of the computer's cabinets: not while it lists
// device slots (the preview's source reported late, after the switch went
// off), nor while it lists impulse files.
namespace
{
struct NamedCabinetRow
{
    const char* what;
    bool impulsePreview; // previewing an impulse file; else the preview ended and its source comes late
};

using RXPreviewResend = RXEditorRows<NamedCabinetRow>;
} // namespace

TEST_P (RXPreviewResend, TakesOnlyTheCabinetTheBoxNames)
{
    const auto& r = GetParam();
    Run run;
    ComputerCabinets cabinets;
    ASSERT_NO_FATAL_FAILURE (startWithComputerCabinets (run, cabinets));
    auto& device = *run.device;
    ASSERT_TRUE (useImpulseFolder ("impulses-named").existsAsFile());
    auto& view = *page (run);
    auto* preview = button (view, "Preview Switch");
    auto* cab = dynamic_cast<juce::ComboBox*> (view.getRowComponent ("Cab Box"));
    rx310test::pumpFor (300);
    preview->triggerClick();
    ASSERT_TRUE (rx310test::pumpUntil (
        [&] { return cabinetTransfers (device) == 1 && ! MainTraitement::isTransferBusy(); }, 15000));
    if (r.impulsePreview)
    {
        button (view, "User Select")->triggerClick();
        ASSERT_TRUE (rx310test::pumpUntil (
            [&]
            {
                return cabinetTransfers (device) == 2 && ! MainTraitement::isTransferBusy()
                       && device.parameter (rxparam::SimuMode) == rxparam::SourceImpulseFile;
            },
            15000))
            << cabinetTransfers (device) << " busy " << MainTraitement::isTransferBusy() << " p7 "
            << device.parameter (7) << " box " << cab->getText() << " items " << cab->getNumItems() << " kind "
            << view.getCabinetListKind() << " file " << view.getPreviewFile (0);
        ASSERT_TRUE (rx310test::pumpUntil (
            [&]
            { return MainTraitement::getParameterMirrorAt (rxparam::SimuMode).value == rxparam::SourceImpulseFile; },
            5000));
    }
    else
    {
        // The device's report of the preview's source, made before the old
        // source reached it, arrives after the switch went off; the answers
        // after it wait meanwhile.
        const auto mirror = [] { return MainTraitement::getParameterMirrorAt (rxparam::SimuMode); };
        const auto late = rx310test::report ({ InParameter, rxparam::SimuMode, rxparam::SourceComputerCabinet });
        device.holdReplies (true);
        device.pushInputReport (late);
        const auto clickStores = ParameterTable::storesOf (mirror());
        preview->triggerClick();
        ASSERT_TRUE (rx310test::pumpUntil (
            [&]
            {
                return ! preview->getToggleState() && device.parameter (rxparam::SimuMode) == 1
                       && ParameterTable::storesOf (mirror()) >= clickStores + 2;
            },
            5000));
        ASSERT_TRUE (device.releaseHeldRepliesThrough (late));
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return mirror().value == rxparam::SourceComputerCabinet; }, 5000));
        view.timerCallback (rxparam::kFastTimer);
        ASSERT_GT (cab->getSelectedId(), 0);
        ASSERT_FALSE (preview->getToggleState());
    }
    ASSERT_TRUE (view.isTemporaryCabinet());
    const int transfersBefore = cabinetTransfers (device);

    auto* side = button (view, "FrontBack Switch");
    const int sideBefore = device.parameter (rxparam::FrontBack);
    side->triggerClick();
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return device.parameter (rxparam::FrontBack) != sideBefore; }, 5000));
    EXPECT_FALSE (MainTraitement::isTransferBusy());
    if (! r.impulsePreview)
    {
        auto* mic = dynamic_cast<juce::ComboBox*> (view.getRowComponent ("Mic Box"));
        const int micBefore = device.parameter (rxparam::Microphone);
        mic->setSelectedItemIndex (micBefore == 0 ? 1 : 0, juce::sendNotificationSync);
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return device.parameter (rxparam::Microphone) != micBefore; }, 5000));
        EXPECT_FALSE (MainTraitement::isTransferBusy());
    }
    markEnd (device);
    EXPECT_EQ (cabinetTransfers (device), transfersBefore);
    device.holdReplies (false);
}

INSTANTIATE_TEST_SUITE_P (Rows, RXPreviewResend,
                          ::testing::Values (NamedCabinetRow { "the preview's source reported after it ended", false },
                                             NamedCabinetRow { "an impulse file previewing", true }));

// A quick preview names the impulse in its image as an upload would: a
// character outside printable ASCII is a blank, never its UTF-8 bytes.
// A file played from the user list is named in its image as an upload names
// it: what the device cannot hold is dropped, never sent as blanks, and a name
// with nothing readable left is "User impulse".
namespace
{
struct PreviewNameRow
{
    const char* what;
    const char* file; // UTF-8
    const char* held;
};
using RXQuickPreviewName = RXEditorRows<PreviewNameRow>;
} // namespace

TEST_P (RXQuickPreviewName, NamesTheImpulseAsAnUploadDoes)
{
    const auto& r = GetParam();
    Run run;
    start (run, DeviceTypeRX310, false);
    if (HasFatalFailure())
        return;
    const auto wav = useImpulseFolder ("impulses-names", juce::String::fromUTF8 (r.file));
    ASSERT_TRUE (wav.existsAsFile());
    auto& view = *page (run);
    previewFirstImpulseFile (view);
    ASSERT_FALSE (HasFailure());
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return ! run.device->currentImpulseImage().empty(); }, 15000));
    EXPECT_EQ (view.getPreviewFile (0), wav.getFullPathName());
    const auto image = run.device->currentImpulseImage();
    EXPECT_EQ (std::string ((const char*) image.data() + 2), r.held);
}

INSTANTIATE_TEST_SUITE_P (
    Rows, RXQuickPreviewName,
    ::testing::Values (PreviewNameRow { "a letter the device cannot hold", "Caf\xc3\xa9_Room.wav", "Caf _Room" },
                       PreviewNameRow { "a word the device cannot hold",
                                        "\xd0\x9a\xd0\xb0\xd0\xb1\xd0\xb8\xd0\xbd\xd0\xb5\xd1\x82 1.wav", "1" },
                       PreviewNameRow { "nothing the device can hold",
                                        "\xd0\x9a\xd0\xb0\xd0\xb1\xd0\xb8\xd0\xbd\xd0\xb5\xd1\x82.wav",
                                        "User impulse" }));

// A computer file whose values do not go out leaves the device on what it
// played, and the box names that: the file played before, or the device's
// preset when the computer list was only being switched to.
TEST_F (RXEditorEndToEnd, APresetFileWhoseValuesDidNotGoOutLeavesTheBoxOnWhatPlays)
{
    Run run;
    rx310test::ScopedScriptedDialogs windows;
    const auto folder = startWithAFolder (run, "rx-unsent");
    if (HasFatalFailure())
        return;
    auto& c = controller();
    auto& device = *run.device;
    const auto warm = folder.getChildFile ("Warm Lead.brp"), earlier = folder.getChildFile ("Earlier.brp");
    ASSERT_TRUE (writeWarmLead().moveFileTo (warm));
    ASSERT_TRUE (warm.copyFileTo (earlier));
    c.setPresetFolder (folder);
    const auto toTheSoundEdited = [] (const USBReport& r)
    {
        return rx310test::reportStartingWith ({ ReportName, 100 }) (r)
               || rx310test::reportStartingWith ({ ReportCommand, MsgCabinetName, 100 }) (r)
               || rx310test::reportStartingWith ({ ReportPresetValues, 100 }) (r);
    };
    for (const bool switchedTo : { false, true })
    {
        SCOPED_TRACE (switchedTo ? "the computer list switched to" : "a file of the computer list");
        // The device (back after the row before) and its page.
        ASSERT_TRUE (rx310test::pumpUntil (
            [&] { return MainTraitement::isLinkUp() && c.presetNamesComplete() && page (run) != nullptr; }, 20000));
        auto& view = *page (run);
        auto* target = button (view, "Preset Target Button");
        auto* box = dynamic_cast<BrevionComboBox*> (view.getRowComponent ("Preset Combo Box"));
        c.setDevicePresetSelected (true);
        target->setToggleState (true, juce::dontSendNotification);
        c.setCurrentPresetFile (earlier);
        if (! switchedTo)
        {
            // Earlier plays from the computer list.
            target->setToggleState (false, juce::sendNotificationSync);
            ASSERT_TRUE (rx310test::pumpUntil ([&] { return box->getText() == "Earlier"; }, 5000)) << box->getText();
        }
        else
            c.setCurrentPresetFile (warm);
        windows.calls.clear();
        device.failWriteOf (toTheSoundEdited, true);
        if (switchedTo)
            target->setToggleState (false, juce::sendNotificationSync);
        else
        {
            box->setCurrentFile (warm);
            box->rebuildFromFolder (juce::sendNotificationSync);
        }
        EXPECT_TRUE (windows.calls.joinIntoString ("\n").contains ("None of it went out")) << windows.calls[0];
        // The device's preset (its number unknown while the link is down), or the file before.
        if (switchedTo)
            EXPECT_FALSE (box->getText().contains ("Warm Lead")) << box->getText();
        else
            EXPECT_EQ (box->getText(), "Earlier");
        EXPECT_EQ (c.devicePresetSelected(), switchedTo);
        EXPECT_EQ (target->getToggleState(), switchedTo);
        EXPECT_EQ (c.currentPresetFile(), switchedTo ? warm : earlier);
        // The device is lost ("Waiting for connection...") and comes back.
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return run.main->mIdleComponent != nullptr; }, 20000));
        device.setWriteFailure (false);
    }
}

// No slot keeps a file of the computer that a channel previews: a save panel
// open when the preview starts goes, and a save while a channel previews
// (the other channel shown) sends nothing and says why.
TEST_F (RXEditorEndToEnd, NoSlotKeepsAPreviewsFile)
{
    Run run;
    ComputerCabinets cabinets;
    startWithComputerCabinets (run, cabinets);
    if (HasFatalFailure())
        return;
    rx310test::ScopedScriptedDialogs windows;
    auto& c = controller();
    auto& device = *run.device;
    auto& view = *page (run);
    c.setDevicePresetSelected (true);
    rx310test::pumpFor (300);
    const auto stored = device.presetRecord (7);
    const auto openPanel = [&]
    {
        button (view, "Save Button")->triggerClick();
        EXPECT_TRUE (rx310test::pumpUntil (
            [&] { return view.getSavePanel() != nullptr && view.getSavePanel()->isVisible(); }, 3000));
        auto* panel = view.getSavePanel();
        panel->mPresetComboBox->setSelectedId (7 + 1, juce::sendNotificationSync);
        panel->mRenameEditor->setText ("New Lead", false);
        return panel;
    };
    auto* panel = openPanel();
    ASSERT_NE (panel, nullptr);

    // A guitar cabinet of the computer plays on A.
    ASSERT_TRUE (previewComputerCabinetOnA (view, device));
    EXPECT_FALSE (panel->isVisible());

    // Channel B shown, whose preset controls are free.
    device.pushInputReport (rx310test::report ({ InStatus, StatusEditChannel, 1 }));
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return view.isChannelBShown(); }, 5000));
    panel = openPanel();
    ASSERT_NE (panel, nullptr);
    device.clearReceived();
    panel->buttonClicked (panel->mOkButton.get());
    EXPECT_EQ (windows.calls.joinIntoString ("\n"),
               "message Save preset|The preset \"NEW LEAD\" cannot be saved into slot 07: channel A plays a file of "
               "the computer for a preview, which a slot cannot keep.\nNothing was sent: slot 07 still holds \""
                   + c.getPresetName (7).trimEnd()
                   + "\". Save it again once the preview is over, or store the file in the device first.|OK");
    markEnd (device);
    for (const auto& r : device.received())
        EXPECT_FALSE (r[0] == ReportName || r[0] == ReportPresetValues
                      || (r[0] == ReportCommand && (r[1] == MsgCabinetName || r[1] == MsgSavePreset)))
            << (int) r[0] << " " << (int) r[1];
    EXPECT_EQ (device.presetRecord (7), stored);
}

// A list whose first file does not go out during a preview leaves the
// channel's kept preview on the file that plays and its own list: the page,
// at once and built again, shows that cabinet in the guitar list with its
// name, picture and positioner.
TEST_F (RXEditorEndToEnd, AListWhoseFirstFileFailsKeepsThePreviewOnWhatPlays)
{
    Run run;
    ComputerCabinets cabinets;
    startWithComputerCabinets (run, cabinets);
    if (HasFatalFailure())
        return;
    rx310test::ScopedScriptedDialogs windows;
    auto& c = controller();
    auto& device = *run.device;
    const auto folder = dataHome().getChildFile ("rx-unreadable");
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (folder.getChildFile ("NotWav.wav").replaceWithText ("this is not a sound file at all"));
    c.setUserImpulsesFolder (folder);
    auto& view = *page (run);
    rx310test::pumpFor (300);
    ASSERT_TRUE (previewComputerCabinetOnA (view, device));
    const juce::File playing (view.getPreviewFile (0));
    ASSERT_EQ (playing, view.chosenComputerCabinet());
    const auto name = view.getPositioner()->getCabinetRecord().name;
    ASSERT_TRUE (name.isNotEmpty());

    const auto showsWhatPlays = [&] (RXComponent& shown)
    {
        auto* box = dynamic_cast<juce::ComboBox*> (shown.getRowComponent ("Cab Box"));
        ASSERT_NE (box, nullptr);
        EXPECT_EQ (shown.getCabinetListKind(), 0);
        EXPECT_TRUE (button (shown, "Guitar Select")->getToggleState());
        EXPECT_FALSE (button (shown, "User Select")->getToggleState());
        EXPECT_EQ (shown.chosenComputerCabinet().getFullPathName(), playing.getFullPathName());
        EXPECT_TRUE (box->getText().contains (name)) << box->getText();
        EXPECT_EQ (shown.getCabinetSource(), rxparam::SourceComputerCabinet);
        EXPECT_EQ (shown.getCabinetPictureKind(), 0);
        EXPECT_FALSE (shown.getRowComponent ("UserName")->isVisible());
        EXPECT_TRUE (shown.getRowComponent ("Mic Box")->isVisible());
        EXPECT_TRUE (shown.getPositioner()->isVisible());
        EXPECT_EQ (shown.getPositioner()->getCabinetRecord().name, name);
    };

    const auto transfersBefore = device.transfers().size();
    button (view, "User Select")->triggerClick();
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return windows.calls.size() == 1; }, 5000));
    EXPECT_TRUE (windows.calls[0].contains ("NotWav.wav")) << windows.calls[0];
    {
        SCOPED_TRACE ("the page that refused the file");
        showsWhatPlays (view);
    }
    markEnd (device);
    EXPECT_EQ (c.channelPreview (0).file, playing.getFullPathName());
    EXPECT_EQ (c.channelPreview (0).fileKind, 0);
    EXPECT_EQ (device.parameter (rxparam::SimuMode), rxparam::SourceComputerCabinet);
    // Going back to what plays sends nothing again.
    EXPECT_EQ (device.transfers().size(), transfersBefore);

    run.main->setView (ViewIdle);
    run.main->setView (ViewEditor);
    auto& rebuilt = *page (run);
    rx310test::pumpFor (300);
    SCOPED_TRACE ("the page built again");
    showsWhatPlays (rebuilt);
}

// A preview the device starts by itself on a channel that previewed a file
// before names no file: the device plays what it holds, not that file.
TEST_F (RXEditorEndToEnd, APreviewTheDeviceStartsNamesNoFileOfAnEarlierOne)
{
    Run run;
    start (run, DeviceTypeRX310, false);
    if (HasFatalFailure())
        return;
    auto& device = *run.device;
    const auto wav = useImpulseFolder ("impulses-earlier");
    ASSERT_TRUE (wav.existsAsFile());
    auto& view = *page (run);
    previewFirstImpulseFile (view);
    ASSERT_FALSE (HasFailure());
    ASSERT_TRUE (rx310test::pumpUntil (
        [&] {
            return device.parameter (rxparam::SimuMode) == rxparam::SourceImpulseFile
                   && ! MainTraitement::isTransferBusy();
        },
        15000));
    ASSERT_EQ (view.getPreviewFile (0), wav.getFullPathName());
    auto* preview = button (view, "Preview Switch");
    preview->triggerClick();
    ASSERT_TRUE (rx310test::pumpUntil (
        [&]
        {
            return ! preview->getToggleState() && device.parameter (rxparam::SimuMode) == sound (0)[rxparam::SimuMode]
                   && MainTraitement::getParameterMirrorAt (rxparam::SimuMode).value == sound (0)[rxparam::SimuMode];
        },
        5000));
    markEnd (device);

    device.turnKnob (rxparam::SimuMode, rxparam::SourceImpulseFile);
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return preview->getToggleState(); }, 5000));
    auto* name = dynamic_cast<juce::Label*> (view.getRowComponent ("UserName"));
    auto* box = dynamic_cast<juce::ComboBox*> (view.getRowComponent ("Cab Box"));
    EXPECT_EQ (view.getCabinetListKind(), 2);
    EXPECT_EQ (name->getText(), "");
    EXPECT_EQ (box->getSelectedId(), 0) << box->getText();
    EXPECT_EQ (view.getPreviewFile (0), "");
}

// Quick preview switched on from the user list plays the user list's impulse
// file, not the cabinet previewed last in the bass list.
TEST_F (RXEditorEndToEnd, QuickPreviewFromTheUserListPlaysItsImpulseFile)
{
    Run run;
    ComputerCabinets cabinets;
    startWithComputerCabinets (run, cabinets);
    if (HasFatalFailure())
        return;
    auto& device = *run.device;
    const auto wav = useImpulseFolder ("impulses-user-list");
    ASSERT_TRUE (wav.existsAsFile());
    auto& view = *page (run);
    auto* preview = button (view, "Preview Switch");
    rx310test::pumpFor (300);

    // A bass cabinet of the computer previewed, then the preview ended.
    button (view, "Bass Select")->triggerClick();
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return device.parameter (rxparam::Cabinet) % 2 == 1; }, 5000));
    preview->triggerClick();
    ASSERT_TRUE (rx310test::pumpUntil (
        [&]
        {
            return device.parameter (rxparam::SimuMode) == rxparam::SourceComputerCabinet
                   && ! MainTraitement::isTransferBusy() && view.getPreviewFile (0) == cabinets.bass.getFullPathName();
        },
        15000))
        << view.getPreviewFile (0);
    preview->triggerClick();
    ASSERT_TRUE (rx310test::pumpUntil (
        [&]
        { return ! preview->getToggleState() && device.parameter (rxparam::SimuMode) == rxparam::SourceDeviceCabinet; },
        5000));

    // The device's user impulses, then quick preview.
    button (view, "User Select")->triggerClick();
    ASSERT_TRUE (rx310test::pumpUntil (
        [&] {
            return device.parameter (rxparam::SimuMode) == rxparam::SourceDeviceImpulse
                   && view.getCabinetListKind() == 2;
        },
        5000));
    markEnd (device);
    const auto cabinetsSent = [&]
    {
        int n = 0;
        for (const auto& t : device.transfers())
            n += t.kind == 5 ? 1 : 0;
        return n;
    };
    const int cabinetsBefore = cabinetsSent();
    preview->triggerClick();
    ASSERT_TRUE (rx310test::pumpUntil (
        [&]
        {
            return device.parameter (rxparam::SimuMode) == rxparam::SourceImpulseFile
                   && ! MainTraitement::isTransferBusy() && view.getPreviewFile (0) == wav.getFullPathName();
        },
        15000))
        << "source " << device.parameter (rxparam::SimuMode) << ", file " << view.getPreviewFile (0);
    EXPECT_EQ (view.getCabinetListKind(), 2);
    EXPECT_TRUE (button (view, "User Select")->getToggleState());
    EXPECT_EQ (cabinetsSent(), cabinetsBefore);
}

// Quick preview switched on with the user list plays the list's first file
// that reads, a file whose extension is in capitals among them: a first file
// that does not read, which the musician did not choose, is passed by unsaid.
TEST_F (RXEditorEndToEnd, QuickPreviewFromTheUserListPlaysItsFirstFileThatReads)
{
    Run run;
    start (run, DeviceTypeRX310, false);
    if (HasFatalFailure())
        return;
    auto& device = *run.device;
    rx310test::ScopedScriptedDialogs windows;
    const auto room = useImpulseFolder ("impulses-first-unread", "Room.WAV");
    ASSERT_TRUE (room.existsAsFile());
    // The ".bru" files are listed before the ".wav" ones.
    ASSERT_TRUE (room.getSiblingFile ("Bad.bru").replaceWithText ("not an impulse"));
    auto& view = *page (run);
    rx310test::pumpFor (300);
    button (view, "User Select")->triggerClick();
    ASSERT_TRUE (rx310test::pumpUntil (
        [&] {
            return device.parameter (rxparam::SimuMode) == rxparam::SourceDeviceImpulse
                   && view.getCabinetListKind() == 2;
        },
        5000));
    markEnd (device);

    button (view, "Preview Switch")->triggerClick();
    ASSERT_TRUE (rx310test::pumpUntil (
        [&]
        {
            return device.parameter (rxparam::SimuMode) == rxparam::SourceImpulseFile
                   && ! MainTraitement::isTransferBusy() && view.getPreviewFile (0) == room.getFullPathName();
        },
        15000))
        << "source " << device.parameter (rxparam::SimuMode) << ", file " << view.getPreviewFile (0);
    EXPECT_TRUE (windows.calls.isEmpty()) << windows.calls.joinIntoString ("\n");
    auto* box = dynamic_cast<juce::ComboBox*> (view.getRowComponent ("Cab Box"));
    ASSERT_NE (box, nullptr);
    EXPECT_TRUE (box->getText().startsWith ("Room")) << box->getText();
}
