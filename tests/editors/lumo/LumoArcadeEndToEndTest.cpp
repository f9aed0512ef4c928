#include <gtest/gtest.h>

#include "app/MainComponent.h"
#include "app/RemoteWindow.h"
#include "devicelink/LinkThreads.h"
#include "dialogs/KestruneMessageWindow.h"
#include "editors/lumo/CabinetUnit.h"
#include "editors/lumo/LumoArcadeComponent.h"
#include "editors/lumo/LumoWindows.h"
#include "LumoTestSupport.h"
#include "model/USBProtocol.h"
#include "online/account/FilterThread.h"
#include "online/CxrListThread.h"
#include "online/OnlineThreads.h"
#include "support/ControllerFixture.h"
#include "support/ImpulseFixtures.h"
#include "support/MessageWindows.h"
#include "support/ScriptedDialogs.h"
#include "support/SimulatedDevice.h"
#include "support/TestEnvironment.h"
#include "ui/Navigator.h"

// The arcade page in the program with its real link threads, against a
// simulated Lumo or K.V.D. playing an arcade preset.
namespace
{
using rx310test::SimulatedDevice;

class ArcadeEndToEnd : public rx310test::ControllerFixture, public ::testing::WithParamInterface<int>
{
protected:
    void TearDown() override
    {
        window.reset();
        setLumoWindows (nullptr);
        MainTraitement::deleteInstance();
        linkthreads::shutdown();
        gApplicationQuitting = false;
        ControllerFixture::TearDown();
    }

    void start (int type, const std::function<void (SimulatedDevice&)>& prepare = {})
    {
        device = std::make_shared<SimulatedDevice> (SimulatedDevice::lumo ("E2EARC" + juce::String (type), type));
        device->setLumoPresetAnswers (true);
        // An arcade sound: room 2, cabinet slot 1, microphone 1.
        std::vector<int> sound { 1, 5,  12, 64, 32, 1,  1,  0, 1, 0,  0, 0,  0,  1,  64, 32, 0, 1,
                                 0, 20, 22, 18, 20, 24, 80, 1, 2, 64, 0, 10, 22, 22, 20, 60, 1 };
        device->setCurrentSound (0, sound);
        device->setCurrentValue (38, 0), device->setCurrentValue (39, 0), device->setCurrentValue (40, 0);
        device->setPresetValues (0, 0, sound);
        device->setPresetArcade (0, true);
        device->setPresetName (0, "ARCADE");
        for (int s = 0; s < 4; ++s)
            device->setCabinetName (s, "CAB " + juce::String (s));
        if (prepare)
            prepare (*device);
        platform->add (device);
        auto& c = controller();
        c.setUpdateAlert (false);
        c.setGuiSize (0.5f);
        c.start();
        window = std::make_unique<RemoteWindow>();
        main = window->mMainComponent;
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return page() != nullptr; }, 20000));
        ASSERT_TRUE (rx310test::pumpUntil (
            [&]
            {
                const auto s = onlineThreads().filter.getSnapshot();
                auto* shown = page();
                return s->mState == 2 && s->mFilteredList.size() >= 4 && shown != nullptr
                       && shown->getSelectedCabinetIndex() >= 0;
            },
            20000));
        device->clearReceived();
    }

    LumoArcadeComponent* page()
    {
        const auto shown = [this] { return dynamic_cast<LumoArcadeComponent*> (main->getCurrentPage()); };
        rx310test::pumpUntil ([&] { return shown() != nullptr; }, 5000);
        return shown();
    }

    std::vector<std::vector<int>> sentParameters() { return lumotest::sentParameters (*device); }
    bool waitSent (std::vector<int> report) { return lumotest::waitSent (*device, report); }

    juce::Button* child (const char* name)
    {
        auto* shown = page();
        return shown != nullptr ? dynamic_cast<juce::Button*> (shown->getChild (name)) : nullptr;
    }

    // The device playing the computer cabinet "Blue 2x12", stepped onto in
    // the cabinets' fly case: source 6 and the cabinet sent as the current one.
    void playComputerCabinet (int type)
    {
        controller();
        rx310test::writeComputerCabinet ("Blue 2x12");
        ASSERT_NO_FATAL_FAILURE (start (type));
        auto* arcade = page();
        ASSERT_NE (arcade, nullptr);
        auto& c = controller();
        onlineThreads().cxrList.startListing();
        const auto listed = [&]
        {
            const lumo::cabinet::CombinedList list (onlineThreads().filter.getSnapshot());
            for (int p = 0; p < list.size(); ++p)
                if (list.entryAt (p).name == "Blue 2x12" && list.entryAt (p).location == lumo::cabinet::AtComputer)
                    return true;
            return false;
        };
        ASSERT_TRUE (rx310test::pumpUntil (listed, 20000));
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return arcade->getSelectedCabinetIndex() >= 0; }, 5000));
        arcade->setFlyCasePage (2, false);
        for (int step = 0; step < 10 && c.currentCabinet().name != "Blue 2x12"; ++step)
        {
            arcade->buttonClicked (child ("Fly case down button"));
            rx310test::pumpFor (60);
        }
        ASSERT_EQ (c.currentCabinet().name, "Blue 2x12");
        ASSERT_TRUE (waitSent ({ 1, 7, 6 }));
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return currentCabinetSends() > 0; }, 20000));
    }

    // Cabinets the device took as the one it plays, not into a slot.
    int currentCabinetSends() const
    {
        int n = 0;
        for (const auto& t : device->transfers())
            n += t.kind == usb::BlockCabinet && t.headerA == usb::headerAreaCurrentSound && t.handled ? 1 : 0;
        return n;
    }

    rx310test::ScopedSimulatedPlatform platform;
    std::shared_ptr<SimulatedDevice> device;
    std::unique_ptr<RemoteWindow> window;
    MainComponent* main = nullptr;
};
} // namespace

TEST_P (ArcadeEndToEnd, KnobsCarouselsSourceMetersAndConversion)
{
    ASSERT_NO_FATAL_FAILURE (start (GetParam()));
    auto* arcade = page();
    ASSERT_NE (arcade, nullptr);
    auto& c = controller();

    // A knob moved on screen sends its report; one turned on the device moves it.
    auto* tone = dynamic_cast<juce::Slider*> (arcade->getParameterControl (31));
    tone->setValue (40, juce::sendNotificationSync);
    ASSERT_TRUE (waitSent ({ 1, 31, 40 }));
    device->turnKnob (30, 7);
    auto* distance = dynamic_cast<juce::Slider*> (arcade->getParameterControl (30));
    EXPECT_TRUE (rx310test::pumpUntil ([&] { return distance->getValue() == 7.0; }, 3000));

    // Each carousel stepped with its down button sends the next value.
    arcade->setFlyCasePage (1, false);
    arcade->buttonClicked (child ("Fly case down button"));
    EXPECT_TRUE (waitSent ({ 1, 26, 3 }));
    arcade->setFlyCasePage (4, false);
    arcade->buttonClicked (child ("Fly case down button"));
    EXPECT_TRUE (waitSent ({ 1, 13, 2 }));
    arcade->setFlyCasePage (2, false);
    const lumo::cabinet::CombinedList list (onlineThreads().filter.getSnapshot());
    const int at = arcade->getSelectedCabinetIndex();
    arcade->buttonClicked (child ("Fly case down button"));
    EXPECT_TRUE (waitSent ({ 1, 8, list.entryAt (list.wrap (at + 1)).deviceIndex }));
    arcade->buttonClicked (child ("Fly case up button"));
    EXPECT_TRUE (waitSent ({ 1, 8, list.entryAt (at).deviceIndex }));
    EXPECT_EQ (arcade->getSelectedCabinetIndex(), at);

    // A user impulse source on the device is answered with the cabinet slots.
    device->clearReceived();
    device->turnKnob (7, 3);
    EXPECT_TRUE (waitSent ({ 1, 7, 0 }));

    // Meters, tubes and needle follow the setup values.
    device->setLevels (250, 250, 0, 1, 0);
    auto* input = dynamic_cast<BrevionVUMeter*> (arcade->getChild ("Input Vu Meter"));
    auto* needle = dynamic_cast<BrevionRotaryVuMeter*> (arcade->getChild ("Output Vu Meter"));
    auto* amp = dynamic_cast<PowerAmpSlider*> (arcade->getParameterControl (29));
    EXPECT_TRUE (rx310test::pumpUntil (
        [&]
        {
            return input->isLedLit (5) && amp->getLevelIndex() > 0 && needle->getShownFrame() > 0
                   && needle->getClipLed().isVisible();
        },
        5000));

    // Convert: {1, 34, 0} and the shell shows the simulation page.
    c.setShowConvertPreset (false);
    device->clearReceived();
    arcade->buttonClicked (child ("Convert"));
    ASSERT_TRUE (waitSent ({ 1, 34, 0 }));
    EXPECT_TRUE (rx310test::pumpUntil (
        [&] { return main->getCurrentPage() != nullptr && main->getCurrentPage()->getName() == "LumoComponent"; },
        5000));
}

TEST_P (ArcadeEndToEnd, AComputerCabinetPlaysAndLoadStoresItInAFreeSlot)
{
    ASSERT_NO_FATAL_FAILURE (playComputerCabinet (GetParam()));
    auto* arcade = page();
    auto& c = controller();
    auto* load = child ("Load");
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return load->isVisible(); }, 5000));

    // Load: into the first free slot, then the device plays that slot.
    device->clearReceived();
    const int freeSlot = c.lumoCabinetCount(); // the named slots come first
    arcade->buttonClicked (load);
    EXPECT_TRUE (rx310test::pumpUntil ([&] { return waitSent ({ 1, 8, freeSlot }); }, 30000));
    EXPECT_TRUE (rx310test::pumpUntil ([&] { return c.currentCabinet().location == lumo::cabinet::AtDevice; }, 5000));
    EXPECT_FALSE (device->cabinetFields (freeSlot).written.empty());
    onlineThreads().cxrList.clearCabinetList();
}

// A computer cabinet whose package was cut short after it was listed: the
// fly case's arrow says so once, sends nothing, and the next press steps past
// it, as the simulation page's arrows do.
TEST_P (ArcadeEndToEnd, TheArrowsStepPastAComputerCabinetThatCannotBeRead)
{
    using lumo::cabinet::CombinedList;
    controller();
    const auto package = rx310test::writeComputerCabinet ("Cut 4x12");
    ASSERT_NO_FATAL_FAILURE (start (GetParam()));
    struct ListBack
    {
        ~ListBack() { onlineThreads().cxrList.clearCabinetList(); }
    } listBack;
    auto* arcade = page();
    ASSERT_NE (arcade, nullptr);
    auto& c = controller();
    rx310test::ScopedScriptedDialogs windows;
    onlineThreads().cxrList.startListing();
    const auto cutAt = [&]
    {
        const CombinedList list (onlineThreads().filter.getSnapshot());
        for (int p = 0; p < list.size(); ++p)
            if (list.entryAt (p).name == "Cut 4x12" && list.entryAt (p).location == lumo::cabinet::AtComputer)
                return p;
        return -1;
    };
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return cutAt() >= 0 && arcade->getSelectedCabinetIndex() >= 0; }, 20000));
    {
        juce::MemoryBlock data;
        ASSERT_TRUE (package.loadFileAsData (data));
        data.setSize (data.getSize() / 2);
        ASSERT_TRUE (package.replaceWithData (data.getData(), data.getSize()));
    }
    const CombinedList list (onlineThreads().filter.getSnapshot());
    const int cut = cutAt();
    const auto before = list.entryAt (list.wrap (cut - 1)), after = list.entryAt (list.wrap (cut + 1));
    ASSERT_TRUE (before.isMakerCabinet && before.location == lumo::cabinet::AtDevice) << before.name;
    ASSERT_TRUE (after.isMakerCabinet && after.location == lumo::cabinet::AtDevice) << after.name;
    arcade->setFlyCasePage (2, false);
    auto* box = dynamic_cast<juce::ComboBox*> (arcade->getChild ("Cab Box"));
    ASSERT_NE (box, nullptr);
    box->setSelectedId (CombinedList::idForPosition (list.wrap (cut - 1)), juce::sendNotificationSync);
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return device->parameter (8) == before.deviceIndex; }, 20000));
    ASSERT_EQ (c.currentCabinet().name, before.name);

    arcade->buttonClicked (child ("Fly case down button"));
    EXPECT_EQ (windows.calls.joinIntoString ("\n"),
               "notice Error|\"Cut 4x12.qrl\" cannot be read as a cabinet.\nNothing was sent: the device plays "
               "what it played before.|OK");
    EXPECT_EQ (c.currentCabinet().name, before.name);
    EXPECT_EQ (device->parameter (7), 0);
    // The fly case rests on what plays: its middle row, and the heart there, are the playing cabinet's.
    EXPECT_EQ (arcade->getSelectedCabinetIndex(), list.wrap (cut - 1));
    // The rows' components turn round as the fly case slides: the middle row is
    // the third of the five from the top.
    std::vector<juce::Label*> rows;
    for (int k = 0; k < 5; ++k)
        if (auto* label = dynamic_cast<juce::Label*> (arcade->getChild ("Flycase Cab Label " + juce::String (k))))
            rows.push_back (label);
    ASSERT_EQ (rows.size(), 5u);
    std::sort (rows.begin(), rows.end(), [] (auto* a, auto* b) { return a->getY() < b->getY(); });
    auto* middle = rows[2];
    EXPECT_EQ (middle->getText(), before.name);

    windows.calls.clear();
    arcade->buttonClicked (child ("Fly case down button"));
    EXPECT_TRUE (windows.calls.isEmpty()) << windows.calls.joinIntoString ("\n");
    EXPECT_EQ (c.currentCabinet().name, after.name);
    EXPECT_TRUE (rx310test::pumpUntil ([&] { return device->parameter (8) == after.deviceIndex; }, 20000));
    EXPECT_EQ (device->parameter (7), 0);
}

// A microphone chosen on the page is sent only when it differs from the one
// the device plays; a computer cabinet carries its microphone's impulse, so
// it goes to the device again with the new one.
TEST_P (ArcadeEndToEnd, AMicrophoneChangeSendsTheComputerCabinetAgain)
{
    ASSERT_NO_FATAL_FAILURE (playComputerCabinet (GetParam()));
    auto* box = dynamic_cast<juce::ComboBox*> (page()->getParameterControl (13));
    ASSERT_NE (box, nullptr);
    const int playing = MainTraitement::getParameterMirror (13, 0).value;
    ASSERT_EQ (playing, 1);
    const auto before = device->currentCabinetImage();
    const int sends = currentCabinetSends();
    device->clearReceived();

    // The box a step ahead of the device, then back on the microphone in use.
    box->setSelectedId (playing + 2, juce::dontSendNotification);
    box->setSelectedId (playing + 1, juce::sendNotificationSync);
    box->setSelectedId (playing + 2, juce::sendNotificationSync);
    ASSERT_TRUE (waitSent ({ 1, 13, playing + 1 }));
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return currentCabinetSends() == sends + 1; }, 20000));
    EXPECT_NE (device->currentCabinetImage(), before);
    std::vector<lumotest::Bytes> microphoneReports;
    for (const auto& r : sentParameters())
        if (r[1] == 13)
            microphoneReports.push_back (r);
    EXPECT_EQ (microphoneReports, (std::vector<lumotest::Bytes> { { 1, 13, playing + 1 } }));
    onlineThreads().cxrList.clearCabinetList();
}

// A cabinet naming three microphones: every way of stepping goes through
// those three, wrapping past the last and before the first, and each step
// reaches the device.
TEST_P (ArcadeEndToEnd, MicrophoneStepsGoThroughTheCabinetsMicrophones)
{
    ASSERT_NO_FATAL_FAILURE (start (GetParam(),
                                    [] (SimulatedDevice& d)
                                    {
                                        auto fields = d.cabinetFields (1);
                                        fields.micNames = { "Near", "Far", "Room" };
                                        d.setCabinetSlot (1, "CAB 1", fields);
                                    }));
    auto* arcade = page();
    ASSERT_NE (arcade, nullptr);
    auto* box = dynamic_cast<juce::ComboBox*> (arcade->getParameterControl (13));
    ASSERT_NE (box, nullptr);
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return box->getNumItems() == 3; }, 5000)) << box->getNumItems();
    ASSERT_EQ (MainTraitement::getParameterMirror (13, 0).value, 1);
    arcade->setFlyCasePage (lumo::arcade::PageMicrophones, false);
    std::vector<juce::Button*> arrows;
    for (auto* c : arcade->getChildren())
        if (c->getName() == "Arrows")
            arrows.push_back (dynamic_cast<juce::Button*> (c));
    ASSERT_EQ (arrows.size(), 6u);
    const auto wheel = [&] (float deltaY)
    {
        auto* zone = arcade->getChild ("mic zone button");
        const juce::Point<float> at (1.0f, 1.0f);
        juce::MouseWheelDetails details { 0.0f, deltaY, false, false, false };
        arcade->mouseWheelMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 1.0f, 0.0f,
                                                  0.0f, 0.0f, 0.0f, arcade, zone, juce::Time(), at, juce::Time(), 1,
                                                  false),
                                details);
    };
    struct Step
    {
        const char* how;
        std::function<void()> act;
        int microphone;
    };
    const Step steps[] = {
        { "next arrow", [&] { arrows[5]->triggerClick(); }, 2 },
        { "fly case down, past the last", [&] { child ("Fly case down button")->triggerClick(); }, 0 },
        { "fly case up, before the first", [&] { child ("Fly case up button")->triggerClick(); }, 2 },
        { "previous arrow", [&] { arrows[4]->triggerClick(); }, 1 },
        { "wheel down", [&] { wheel (-1.0f); }, 2 },
        { "wheel down, past the last", [&] { wheel (-1.0f); }, 0 },
        { "wheel up, before the first", [&] { wheel (1.0f); }, 2 },
    };
    const char* names[] = { "Near", "Far", "Room" };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.how);
        device->clearReceived();
        step.act();
        ASSERT_TRUE (waitSent ({ 1, 13, step.microphone }));
        EXPECT_EQ (device->parameter (13), step.microphone);
        EXPECT_EQ (box->getText(), names[step.microphone]);
        EXPECT_EQ (box->getSelectedId(), step.microphone + 1);
    }
}

TEST_P (ArcadeEndToEnd, OpenedAndClosedAgainAndQuitWhileShown)
{
    ASSERT_NO_FATAL_FAILURE (start (GetParam()));
    for (int i = 0; i < 5; ++i)
    {
        main->setView (ViewIdle);
        rx310test::pumpFor (30);
        main->setView (ViewArcade);
        auto* arcade = page();
        ASSERT_NE (arcade, nullptr);
        arcade->setFlyCasePage (i % 2 == 0 ? 2 : 4, false);
        rx310test::pumpFor (60);
    }
    auto* arcade = page();
    ASSERT_NE (arcade, nullptr);
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), arcade->getOwnLookAndFeel());
    gApplicationQuitting = true;
    window.reset();
    EXPECT_NE (&juce::LookAndFeel::getDefaultLookAndFeel(), nullptr);
}

// The device stores the sound it plays under the name it holds: the typed
// name has to reach it before the store message.
TEST_P (ArcadeEndToEnd, ASoundSavedIntoASlotKeepsTheTypedName)
{
    struct SaveWindows : lumotest::ScriptedWindows
    {
        lumo::ArcadeSaveAnswer runArcadeSave (juce::Component&, const lumo::ArcadeSaveOffer&) override
        {
            return { lumo::ArcadeSaveAnswer::device, 13, "my sound" };
        }
    };
    setLumoWindows (std::make_unique<SaveWindows>());
    ASSERT_NO_FATAL_FAILURE (start (GetParam()));
    for (int round = 0; round < 3; ++round)
    {
        device->setPresetName (12, "OLD");
        page()->savePreset();
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return device->presetName (12) != "OLD"; }, 20000));
        EXPECT_EQ (device->presetName (12).trimEnd().toStdString(), "MY SOUND");
    }
}

// OK in the save window with no name, then with one the device cannot hold:
// the window stays open each time, saying why, with the slot and the name as
// they were; the name typed next is stored. Nothing goes out meanwhile.
TEST_P (ArcadeEndToEnd, ASaveWindowThatRefusesANameStaysOpenForAnother)
{
    auto owned = std::make_unique<lumotest::ScriptedWindows>();
    auto* windows = owned.get();
    setLumoWindows (std::move (owned));
    ASSERT_NO_FATAL_FAILURE (start (GetParam()));
    rx310test::ScopedScriptedDialogs dialogs;
    const auto ok = [] (const char* name) {
        return rx310test::ScriptedDialogs::Answer { lumo::ArcadeSaveAnswer::device, name, false, 13 };
    };
    dialogs.script (ok (""));
    dialogs.script (ok ("a name far too long for any slot of it"));
    dialogs.script (ok ("my sound"));
    device->setPresetName (12, "OLD");
    device->clearReceived();
    page()->savePreset();
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return device->presetName (12) != "OLD"; }, 20000));
    EXPECT_EQ (device->presetName (12).trimEnd().toStdString(), "MY SOUND");
    ASSERT_GE (dialogs.calls.size(), 3);
    EXPECT_TRUE (dialogs.calls[0].startsWith ("message Save Preset|Select preset slot to replace :|"))
        << dialogs.calls[0];
    EXPECT_EQ (dialogs.calls[1], "refused A preset stored in the device needs a name: type one under \"Rename:\".");
    EXPECT_EQ (dialogs.calls[2], "refused This name cannot be stored in the device: a preset name holds at most 32 "
                                 "letters, digits and blanks.");
    // One window, kept open: no other window, and no refusal said after it.
    for (int i = 3; i < dialogs.calls.size(); ++i)
        EXPECT_FALSE (dialogs.calls[i].startsWith ("message")) << dialogs.calls[i];
    EXPECT_TRUE (windows->messages.isEmpty()) << windows->messages.joinIntoString ("\n");
    // The refused answers sent nothing: one name went to the slot.
    int names = 0;
    for (const auto& r : device->received())
        names += r[0] == ReportName && r[1] == lumoparam::currentSoundSlot ? 1 : 0;
    EXPECT_EQ (names, 1);
}

// A write the bus drops during the save: the save goes out again once the
// link is back; writes that keep failing leave the old slot and a message,
// the program's own window, which stays up while the device is gone (the
// page turns into "Waiting for connection...") and is there to read once the
// device and its page are back.
TEST_P (ArcadeEndToEnd, ASaveThatMeetsAFailedWriteCompletesOrSaysSo)
{
    struct SaveWindows : lumotest::ScriptedWindows
    {
        lumo::ArcadeSaveAnswer runArcadeSave (juce::Component&, const lumo::ArcadeSaveOffer&) override
        {
            return { lumo::ArcadeSaveAnswer::device, 13, "my sound" };
        }
    };
    auto owned = std::make_unique<SaveWindows>();
    auto* windows = owned.get();
    setLumoWindows (std::move (owned));
    ASSERT_NO_FATAL_FAILURE (start (GetParam()));
    const auto store = [] (const USBReport& r) { return r[0] == ReportCommand && r[1] == MsgSavePreset; };
    for (const bool keepFailing : { false, true })
    {
        SCOPED_TRACE (keepFailing ? "writes keep failing" : "one failed write");
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return page() != nullptr; }, 20000));
        windows->log.clear();
        device->setPresetName (12, "OLD");
        const int opens = device->opensSoFar();
        device->failWriteOf (store, keepFailing);
        page()->savePreset();
        EXPECT_GT (device->opensSoFar(), opens) << "the write did not fail";
        if (keepFailing)
        {
            EXPECT_EQ (windows->log.joinIntoString ("\n"), "");
            EXPECT_EQ (device->presetName (12).trimEnd(), "OLD");
            juce::Component::SafePointer<KestruneMessageWindow> notice (rx310test::messageWindowTitled ("Save preset"));
            ASSERT_NE (notice, nullptr);
            EXPECT_TRUE (notice->mMessageLabel->getText().contains ("None of it went out: slot 13 still holds "))
                << notice->mMessageLabel->getText();
            ASSERT_TRUE (rx310test::pumpUntil ([&] { return main->mIdleComponent != nullptr; }, 20000));
            device->setWriteFailure (false);
            ASSERT_TRUE (rx310test::pumpUntil ([&] { return page() != nullptr; }, 20000));
            EXPECT_TRUE (notice != nullptr && notice->isShowing());
            if (notice != nullptr)
                notice->exitModalState (0);
            rx310test::pumpUntil ([&] { return notice == nullptr; }, 5000);
        }
        else
        {
            EXPECT_EQ (windows->log.joinIntoString ("\n"), "");
            ASSERT_TRUE (rx310test::pumpUntil ([&] { return device->presetName (12) != "OLD"; }, 20000));
            EXPECT_EQ (device->presetName (12).trimEnd().toStdString(), "MY SOUND");
        }
    }
}

// The save into a slot takes the save panel's names only: letters, digits
// and blanks, at most 32. Another name sends nothing (no accent turned into
// other bytes, no name cut short) and says why; one the rule takes is stored
// in upper case.
TEST_P (ArcadeEndToEnd, ASaveIntoASlotTakesTheSavePanelsNamesOnly)
{
    struct SaveWindows : lumotest::ScriptedWindows
    {
        juce::String name;
        lumo::ArcadeSaveAnswer runArcadeSave (juce::Component&, const lumo::ArcadeSaveOffer&) override
        {
            return { lumo::ArcadeSaveAnswer::device, 13, name };
        }
    };
    auto owned = std::make_unique<SaveWindows>();
    auto* windows = owned.get();
    setLumoWindows (std::move (owned));
    ASSERT_NO_FATAL_FAILURE (start (GetParam()));
    const auto store = [] (const USBReport& r) { return r[0] == ReportCommand && r[1] == MsgSavePreset; };
    const juce::String refused[] = { juce::CharPointer_UTF8 ("Cr\xc3\xbcnch live"), "crunch-live", "under_score",
                                     juce::String::repeatedString ("x", 33) };
    for (const auto& name : refused)
    {
        SCOPED_TRACE (name);
        device->setPresetName (12, "OLD");
        device->clearReceived();
        windows->log.clear();
        windows->name = name;
        page()->savePreset();
        EXPECT_EQ (windows->log.joinIntoString ("\n"), "message Save preset");
        EXPECT_EQ (device->presetName (12).trimEnd(), "OLD");
        for (const auto& r : device->received())
            EXPECT_FALSE (store (r) || r[0] == ReportName) << "sent " << (int) r[0];
    }
    windows->log.clear();
    windows->name = "lead " + juce::String::repeatedString ("x", 27); // 32 characters
    page()->savePreset();
    EXPECT_EQ (windows->log.joinIntoString ("\n"), "");
    EXPECT_TRUE (
        rx310test::pumpUntil ([&] { return device->presetName (12).trimEnd() == windows->name.toUpperCase(); }, 20000))
        << device->presetName (12);
}

INSTANTIATE_TEST_SUITE_P (Models, ArcadeEndToEnd, ::testing::Values (3, 4));
