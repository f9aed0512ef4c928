#include <gtest/gtest.h>

#include "app/MainComponent.h"
#include "app/RemoteWindow.h"
#include "app/ShellDialogs.h"
#include "devicelink/LinkThreads.h"
#include "devicelink/USBThread.h"
#include "dialogs/AccountService.h"
#include "dialogs/QuestionWindows.h"
#include "dialogs/SavePresetComp.h"
#include "editors/lumo/CabinetColumn.h"
#include "editors/lumo/LumoArcadeComponent.h"
#include "editors/lumo/LumoComponent.h"
#include "editors/lumo/LumoPresetBoxView.h"
#include "LumoTestSupport.h"
#include "model/USBProtocol.h"
#include "online/OnlineThreads.h"
#include "presets/CurrentPreset.h"
#include "support/ControllerFixture.h"
#include "support/ImpulseFixtures.h"
#include "support/LocalService.h"
#include "support/NameSamples.h"
#include "support/ScriptedDialogs.h"
#include "support/SimulatedDevice.h"
#include "support/TestEnvironment.h"
#include "ui/lookandfeel/PageModalScope.h"
#include "ui/Navigator.h"
#include "ui/widgets/IdleComponent.h"
#include "ui/widgets/SubMenuComboBox.h"

// The simulation page in the program with its real link threads, against a
// simulated Lumo or K.V.D.
namespace
{
using rx310test::SimulatedDevice;

// The account service answering every log-in check "accepted".
struct AcceptingAccount : AccountService
{
    int checkLogin (const juce::String&, const juce::String&) override { return 3; }
    juce::String requestSignIn (const juce::String&, const juce::String&) override { return {}; }
    void setRememberUser (bool) override {}
    int selectUser (const juce::String&, const juce::String&) override { return 0; }
    bool getCurrentUser (UserInfos&, int&) override { return false; }
    void clearCurrentUser() override {}
    juce::String encryptPassword (const juce::String& password) override { return password; }
};

class LumoEndToEnd : public rx310test::ControllerFixture, public ::testing::WithParamInterface<int>
{
protected:
    void TearDown() override
    {
        window.reset();
        MainTraitement::deleteInstance();
        linkthreads::shutdown();
        gApplicationQuitting = false;
        ControllerFixture::TearDown();
    }

    // prepare: what the device holds besides the fixture's sound, before it is plugged in.
    void start (int type, const std::function<void (SimulatedDevice&)>& prepare = {})
    {
        device = std::make_shared<SimulatedDevice> (SimulatedDevice::lumo ("E2ELUMO" + juce::String (type), type));
        device->setLumoPresetAnswers (true);
        if (prepare)
            prepare (*device);
        std::vector<int> sound { 1, 5,  12, 64, 32, 1,  1,  0, 0, 0,  0, 0, 0, 2, 64, 32, 0, 1,
                                 0, 20, 22, 18, 20, 24, 80, 1, 3, 64, 0, 0, 0, 0, 0,  0,  0 };
        device->setCurrentSound (0, sound);
        device->setCurrentValue (38, 0), device->setCurrentValue (39, 0), device->setCurrentValue (40, 0);
        device->setPresetValues (4, 0, sound);
        device->setPresetName (4, "CLEAN");
        platform->add (device);
        auto& c = controller();
        c.setUpdateAlert (false);
        c.setGuiSize (0.75f);
        c.start();
        window = shellDialogs != nullptr ? std::make_unique<RemoteWindow> (std::move (shellDialogs))
                                         : std::make_unique<RemoteWindow>();
        main = window->mMainComponent;
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return page() != nullptr; }, 20000)) << shellState();
        ASSERT_TRUE (rx310test::pumpUntil (
            [&] { return MainTraitement::getParameterMirrorAt (24).value == 80 && c.getPresetName (4).isNotEmpty(); },
            20000));
        main->setView (ViewIdle);
        main->setView (ViewEditor);
        ASSERT_NE (page(), nullptr);
        rx310test::pumpFor (200);
        device->clearReceived();
    }

    // The simulation page; the shell may show the waiting page for a moment
    // while the device's preset reports come in, so it is waited for.
    LumoComponent* page()
    {
        const auto shown = [this] { return dynamic_cast<LumoComponent*> (main->getCurrentPage()); };
        EXPECT_TRUE (rx310test::pumpUntil ([&] { return shown() != nullptr; }, 20000));
        return shown();
    }

    // A device preset chosen in the shown Lumo page's preset box, as the
    // popup's device menu hands it over; the shell then shows the page the
    // preset's kind asks for (arcade or simulation).
    bool choosePreset (int slot, bool arcade)
    {
        auto* shown = main->getCurrentPage();
        auto* box =
            dynamic_cast<SubMenuComboBox*> (dynamic_cast<LumoArcadeComponent*> (shown) != nullptr
                                                ? static_cast<LumoArcadeComponent*> (shown)->getParameterControl (38)
                                            : dynamic_cast<LumoComponent*> (shown) != nullptr
                                                ? static_cast<LumoComponent*> (shown)->getParameterControl (38)
                                                : nullptr);
        if (box == nullptr)
            return false;
        device->setPresetArcade (slot, arcade);
        box->mChoiceFromPathList = false;
        box->setSelectedId (slot + 1, juce::dontSendNotification);
        dynamic_cast<juce::ComboBox::Listener*> (shown)->comboBoxChanged (box);
        const juce::String wanted = arcade ? "LumoArcadeComponent" : "LumoComponent";
        return rx310test::pumpUntil (
            [&] { return main->getCurrentPage() != nullptr && main->getCurrentPage()->getName() == wanted; }, 20000);
    }

    // What the shell's page choice reads, for a failure message.
    juce::String shellState()
    {
        auto& c = controller();
        auto* shown = main->getCurrentPage();
        auto* idle = dynamic_cast<IdleComponent*> (shown);
        return "idle text \"" + (idle != nullptr ? idle->getText() : juce::String()) + "\" serial " + c.serialNumber()
               + " seen " + juce::String ((int) c.deviceSeen()) + " view " + juce::String (main->currentPage())
               + " page " + (shown != nullptr ? shown->getName() : "none") + " firmware "
               + juce::String (c.firmwareVersionMajor()) + " mode " + juce::String (c.deviceMode()) + " parameters "
               + juce::String ((int) c.lumoParameterReceived()) + " presetModeKnown "
               + juce::String ((int) c.presetModeKnown()) + " arcade " + juce::String ((int) c.arcadePreset())
               + " managers " + juce::String ((int) main->isManagerRequested (ViewMemoryManager))
               + juce::String ((int) main->isManagerRequested (ViewPresetManager))
               + juce::String ((int) main->isManagerRequested (ViewSetupManager)) + " store "
               + juce::String ((int) c.vendoryActive())
               + " 38=" + juce::String (MainTraitement::getParameterMirrorAt (38).value)
               + " name0=" + c.getPresetName (0) + " deviceSelected " + juce::String ((int) c.devicePresetSelected())
               + " tables " + juce::String ((int) c.memoryTableReceived (0))
               + juce::String ((int) c.memoryTableReceived (1)) + juce::String ((int) c.memoryTableReceived (2))
               + juce::String ((int) c.memoryTableReceived (3)) + juce::String ((int) c.memoryTableReceived (4))
               + " names " + juce::String ((int) c.presetNamesComplete()) + " received "
               + juce::String ((int) device->received().size()) + " timer "
               + juce::String ((int) main->isTimerRunning()) + " nested "
               + juce::String ((int) main->isRunningNestedLoop()) + " modal "
               + juce::String (juce::ModalComponentManager::getInstance()->getNumModalComponents()) + " deferred "
               + juce::String ((int) PageModalScope::isActive()) + " lost " + juce::String ((int) c.deviceLost())
               + " devices " + juce::String (c.numDevices()) + " type " + juce::String (c.deviceType());
    }

    // Starts on the simulation page and takes its preset box.
    void startAtThePresetBox (LumoComponent*& lumo, SubMenuComboBox*& box)
    {
        ASSERT_NO_FATAL_FAILURE (start (GetParam()));
        lumo = page();
        ASSERT_NE (lumo, nullptr) << shellState();
        box = dynamic_cast<SubMenuComboBox*> (lumo->getParameterControl (lumoparam::SetupPreset));
        ASSERT_NE (box, nullptr);
    }

    // Makes the folder the preset folder; true once the box lists it.
    bool listPresetFolder (SubMenuComboBox& box, const juce::File& folder)
    {
        controller().setPresetFolder (folder);
        return rx310test::pumpUntil ([&] { return box.mListedFolder == folder; }, 20000);
    }

    bool sentAny (const std::function<bool (const USBReport&)>& match) const
    {
        for (const auto& r : device->received())
            if (match (r))
                return true;
        return false;
    }

    // A preset's values went into the sound being played (a file loaded).
    bool sentIntoTheCurrentSound() const
    {
        return sentAny ([] (const USBReport& r)
                        { return r[0] == ReportPresetValues && r[1] == lumoparam::currentSoundSlot; });
    }

    // The device was switched to one of its stored slots.
    bool sentAStoredSlotChoice() const
    {
        return sentAny (
            [] (const USBReport& r) {
                return r[0] == ReportParameter && r[1] == lumoparam::SetupPreset && r[2] < lumoparam::currentSoundSlot;
            });
    }

    std::vector<std::vector<int>> sentParameters() { return lumotest::sentParameters (*device); }

    // The device says it plays value, and the mirror has it before the page
    // looks: taken without the message loop.
    void takeDeviceAnswer (int parameter, int value)
    {
        const auto stores = [parameter]
        { return ParameterTable::storesOf (MainTraitement::getParameterMirrorAt (parameter)); };
        const auto before = stores();
        device->pushInputReport (rx310test::report ({ InParameter, parameter, value }));
        ASSERT_TRUE (rx310test::waitOffTheLoop ([&] { return stores() > before; }));
    }

    // An impulse file written into the user folder, as the column lists it;
    // the current cabinet from now on.
    CabinetEntry currentImpulseFile (const juce::String& fileName)
    {
        const auto wav = controller().userImpulsesFolder().getChildFile (fileName);
        EXPECT_TRUE (rx310test::writeAudioFile (wav, rx310test::decayingTone (3000, 0.03, 0.002), 48000.0, 16));
        CabinetEntry entry;
        entry.file = wav;
        entry.name = wav.getFileName();
        entry.location = lumo::cabinet::AtComputer;
        entry.category = lumo::cabinet::categoryUser;
        controller().setCurrentCabinet (entry);
        return entry;
    }
    bool waitSent (std::vector<int> report) { return lumotest::waitSent (*device, report); }

    // The main window's dialogs when a test gives its own (the plain ones otherwise).
    std::unique_ptr<ShellDialogs> shellDialogs;
    rx310test::ScopedSimulatedPlatform platform;
    std::shared_ptr<SimulatedDevice> device;
    std::unique_ptr<RemoteWindow> window;
    MainComponent* main = nullptr;
};
} // namespace

TEST_P (LumoEndToEnd, ControlsKnobsPresetsAndConversion)
{
    ASSERT_NO_FATAL_FAILURE (start (GetParam()));
    auto* lumo = page();
    ASSERT_NE (lumo, nullptr) << shellState();
    auto& c = controller();

    // A knob moved on screen sends exactly its report.
    auto* presence = dynamic_cast<juce::Slider*> (lumo->getParameterControl (3));
    presence->setValue (100, juce::sendNotificationSync);
    ASSERT_TRUE (waitSent ({ 1, 3, 127 }));
    auto* eq = dynamic_cast<juce::Button*> (lumo->getParameterControl (17));
    eq->setToggleState (false, juce::dontSendNotification);
    lumo->buttonClicked (eq);
    ASSERT_TRUE (waitSent ({ 1, 17, 0 }));
    rx310test::pumpFor (150);
    EXPECT_EQ (sentParameters(), (std::vector<std::vector<int>> { { 1, 3, 127 }, { 1, 17, 0 } }));

    // A knob turned on the device moves its control and nothing goes back.
    device->clearReceived();
    device->turnKnob (24, 40);
    auto* volume = dynamic_cast<juce::Slider*> (lumo->getParameterControl (24));
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return volume->getValue() == -55.0; }, 3000));
    rx310test::pumpFor (150);
    EXPECT_TRUE (sentParameters().empty());

    // Preset 5 chosen: the device plays it and the box follows; an edit marks it.
    auto* presets = dynamic_cast<juce::ComboBox*> (lumo->getParameterControl (38));
    presets->setSelectedId (5, juce::dontSendNotification);
    lumo->comboBoxChanged (presets);
    ASSERT_TRUE (waitSent ({ 1, 38, 4 }));
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return presets->getText() == "S05 CLEAN"; }, 20000)) << presets->getText();
    EXPECT_TRUE (rx310test::pumpUntil ([&] { return volume->getValue() == 80 - 95.0; }, 3000));
    volume->setValue (-20, juce::sendNotificationSync);
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return presets->getText() == "S05* CLEAN"; }, 20000))
        << presets->getText();

    // Meters follow the setup values.
    device->setLevels (255, 0, 1, 0, 0);
    auto* meter = dynamic_cast<BrevionVUMeter*> (lumo->getChild ("Input Meter Left"));
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return meter->isLedLit (9) && meter->isLedLit (0); }, 20000));

    // Convert: {1, 34, 1} and the shell shows the arcade page.
    c.setShowConvertPreset (false);
    device->clearReceived();
    lumo->buttonClicked (static_cast<juce::Button*> (lumo->getChild ("Convert")));
    ASSERT_TRUE (waitSent ({ 1, 34, 1 }));
    ASSERT_TRUE (rx310test::pumpUntil (
        [&] { return main->getCurrentPage() != nullptr && main->getCurrentPage()->getName() == "LumoArcadeComponent"; },
        20000));
}

TEST_P (LumoEndToEnd, APresetFileGoesIntoTheEditBuffer)
{
    ASSERT_NO_FATAL_FAILURE (start (GetParam()));
    auto* lumo = page();
    ASSERT_NE (lumo, nullptr) << shellState();
    // A preset file: its name, the cabinet message and the values, in that order; the box shows its name.
    device->clearReceived();
    lumo->choosePresetFile (juce::File (RX310_TEST_DATA_DIR).getChildFile ("presets/lumo_kvd_golden.brp"));
    EXPECT_EQ (dynamic_cast<juce::ComboBox*> (lumo->getParameterControl (38))->getText(), "lumo_kvd_golden");
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return sentIntoTheCurrentSound(); }, 20000));
    {
        std::vector<int> order;
        for (const auto& r : device->received())
            if ((r[0] == 3 && r[1] == 128) || (r[0] == 4 && r[1] == 15) || (r[0] == 2 && r[1] == 128 && r[2] == 0))
                order.push_back (r[0]);
        EXPECT_EQ (order, (std::vector<int> { 3, 4, 2 }));
    }
    ASSERT_TRUE (rx310test::pumpUntil ([] { return MainTraitement::getParameterMirrorAt (38).value == 128; }, 20000));
    // The window shows the editor the loaded sound's kind asks for.
    auto& c = controller();
    EXPECT_TRUE (rx310test::pumpUntil (
        [&]
        {
            auto* shown = main->getCurrentPage();
            return shown != nullptr && shown->getName() == (c.arcadePreset() ? "LumoArcadeComponent" : "LumoComponent");
        },
        20000));
}

// A file's name names the sound being edited as a preset manager names a
// slot: what the device cannot hold is dropped, never sent as blanks; a good
// sound whose name leaves nothing readable plays under the plain name "User
// preset", said once.
TEST_P (LumoEndToEnd, APresetFilesNameReachesTheSoundAsTheManagersSendIt)
{
    ASSERT_NO_FATAL_FAILURE (start (GetParam()));
    auto* lumo = page();
    ASSERT_NE (lumo, nullptr) << shellState();
    rx310test::ScriptedDialogs dialogs;
    dialogs::setRunner (&dialogs);
    struct RunnerBack
    {
        ~RunnerBack() { dialogs::setRunner (nullptr); }
    } runnerBack;
    const auto golden = juce::File (RX310_TEST_DATA_DIR).getChildFile ("presets/lumo_kvd_golden.brp");
    const auto folder = rx310test::makeUniqueTemporaryFolder ("lumonames");
    const auto cyrillic = rx310test::namesamples::cabinet();
    const auto one = folder.getChildFile (cyrillic + " 1.brp"), none = folder.getChildFile (cyrillic + ".brp");
    ASSERT_TRUE (golden.copyFileTo (one));
    ASSERT_TRUE (golden.copyFileTo (none));
    const auto namesSent = [this]
    {
        juce::StringArray names;
        for (const auto& r : device->received())
            if (r[0] == ReportName && r[1] == lumoparam::currentSoundSlot)
                names.add (juce::String (reinterpret_cast<const char*> (r.data() + 2), usb::lumoPresetNameLength));
        return names;
    };

    device->clearReceived();
    lumo->choosePresetFile (one);
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return sentIntoTheCurrentSound(); }, 20000));
    EXPECT_EQ (namesSent().joinIntoString ("|"), "1");
    EXPECT_TRUE (dialogs.calls.isEmpty()) << dialogs.calls.joinIntoString ("\n");

    // The file's arcade sound brings the arcade page.
    auto& c = controller();
    const auto shown = [&] { return main->getCurrentPage(); };
    const juce::String wanted = c.arcadePreset() ? "LumoArcadeComponent" : "LumoComponent";
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return shown() != nullptr && shown()->getName() == wanted; }, 20000))
        << shellState();

    // Nothing readable: from the page's preset box, its sound plays under the
    // plain name, said once.
    device->clearReceived();
    EXPECT_TRUE (lumo::presetbox::choosePresetFile (c, none, *shown(), wanted == "LumoArcadeComponent", nullptr));
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return sentIntoTheCurrentSound(); }, 20000));
    EXPECT_EQ (namesSent().joinIntoString ("|"), "USER PRESET");
    EXPECT_EQ (c.currentPresetFile(), none);
    EXPECT_EQ (dialogs.calls.joinIntoString ("\n"),
               "notice Load preset|\"" + none.getFileName()
                   + "\" plays under the name \"User preset\": a preset name keeps only Latin letters, digits and "
                     "blanks, and the file's name holds no Latin letter or digit. Rename the file to give its sound "
                     "a name of its own.|OK");
}

TEST_P (LumoEndToEnd, AnArcadePresetOnTheDeviceShowsTheArcadePage)
{
    ASSERT_NO_FATAL_FAILURE (start (GetParam()));
    auto* lumo = page();
    ASSERT_NE (lumo, nullptr) << shellState();
    device->setPresetArcade (6, true);
    auto* presets = dynamic_cast<juce::ComboBox*> (lumo->getParameterControl (38));
    presets->setSelectedId (7, juce::dontSendNotification);
    lumo->comboBoxChanged (presets);
    ASSERT_TRUE (waitSent ({ 1, 38, 6 }));
    EXPECT_TRUE (rx310test::pumpUntil (
        [&]
        {
            auto* shown = main->getCurrentPage();
            return shown != nullptr && shown->getName() == "LumoArcadeComponent";
        },
        20000));
    EXPECT_TRUE (controller().arcadePreset());
}

// The arcade lists no user impulses; back on the simulation page the list
// holds them again, as the user had it.
TEST_P (LumoEndToEnd, ARoundTripThroughTheArcadeKeepsTheUserImpulses)
{
    ASSERT_NO_FATAL_FAILURE (start (GetParam()));
    auto& filter = onlineThreads().filter;
    const auto passDone = [&] (juce::uint32 after)
    { return filter.mState == 2 && filter.getSnapshot() != nullptr && filter.getSnapshot()->mPassNumber != after; };
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return filter.mState == 2 && filter.getSnapshot() != nullptr; }, 20000));
    ASSERT_TRUE (filter.getCategoryFilter (lumo::cabinet::categoryUser));
    const int listed = filter.getSnapshot()->mFilteredList.size();

    ASSERT_TRUE (choosePreset (6, true)) << shellState();
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return filter.mState == 2; }, 20000));
    EXPECT_TRUE (filter.isCategoryHidden (lumo::cabinet::categoryUser));
    EXPECT_TRUE (filter.getCategoryFilter (lumo::cabinet::categoryUser));
    const int inArcade = filter.getSnapshot()->mFilteredList.size();
    EXPECT_LT (inArcade, listed);

    const auto arcadePass = filter.getSnapshot()->mPassNumber;
    ASSERT_TRUE (choosePreset (0, false)) << shellState();
    EXPECT_TRUE (filter.getCategoryFilter (lumo::cabinet::categoryUser));
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return passDone (arcadePass); }, 20000));
    EXPECT_EQ (filter.getSnapshot()->mFilteredList.size(), listed);
}

// A computer cabinet and a user impulse file played by the device, then the
// file stored in a user bank with Load.
TEST_P (LumoEndToEnd, ComputerCabinetAndImpulseFileGoIntoTheDevice)
{
    using namespace lumo::cabinet;
    ASSERT_NO_FATAL_FAILURE (start (GetParam()));
    auto* lumo = page();
    ASSERT_NE (lumo, nullptr) << shellState();
    ASSERT_TRUE (rx310test::pumpUntil ([] { return ! onlineThreads().cxrList.isThreadRunning(); }, 10000));
    const auto qrl = rx310test::writeComputerCabinet ("Blue 2x12");
    onlineThreads().cxrList.startListing();
    ASSERT_TRUE (rx310test::pumpUntil (
        [] { return onlineThreads().cxrList.getNumCabinets() == 1 && ! onlineThreads().cxrList.isThreadRunning(); },
        10000));
    rx310test::ScriptedDialogs dialogs;
    dialogs::setRunner (&dialogs);
    struct RunnerBack
    {
        ~RunnerBack()
        {
            dialogs::setRunner (nullptr);
            onlineThreads().cxrList.clearCabinetList();
        }
    } runnerBack;
    auto& column = *lumo->getCabinetColumn();
    const auto currentSends = [this] (int kind)
    {
        std::vector<rx310test::SimulatedTransfer::Record> out;
        for (const auto& t : device->transfers())
            if (t.kind == kind && t.complete)
                out.push_back (t);
        return out;
    };

    // A computer cabinet: source 6 and the package as the current cabinet.
    CabinetEntry cab;
    cab.name = "Blue 2x12";
    cab.isMakerCabinet = true;
    cab.location = AtComputer;
    controller().setCurrentCabinet (cab);
    column.loadCabinet (cab);
    ASSERT_TRUE (waitSent ({ 1, 7, 6 }));
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return currentSends (5).size() == 1; }, 10000));
    EXPECT_EQ (currentSends (5)[0].headerA, 6);
    ASSERT_TRUE (rx310test::pumpUntil ([] { return ! MainTraitement::isTransferBusy(); }, 10000));
    // Another microphone goes out with the cabinet again.
    auto* mics = dynamic_cast<juce::ComboBox*> (column.getChild ("Mic Box"));
    ASSERT_NE (mics, nullptr);
    ASSERT_GT (mics->getNumItems(), 2);
    const int otherMic = mics->getSelectedId() == mics->getItemId (0) ? mics->getItemId (1) : mics->getItemId (0);
    mics->setSelectedId (otherMic, juce::sendNotificationSync);
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return currentSends (5).size() == 2; }, 10000));
    ASSERT_TRUE (rx310test::pumpUntil ([] { return ! MainTraitement::isTransferBusy(); }, 10000));
    // So does the other side of the cabinet.
    auto* frontBack = dynamic_cast<juce::Button*> (lumo->getParameterControl (16));
    ASSERT_NE (frontBack, nullptr);
    frontBack->setToggleState (! frontBack->getToggleState(), juce::dontSendNotification);
    lumo->buttonClicked (frontBack);
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return currentSends (5).size() == 3; }, 10000));
    ASSERT_TRUE (rx310test::pumpUntil ([] { return ! MainTraitement::isTransferBusy(); }, 10000));

    // A user impulse file: source 5 and the impulse as the current one (header 5, 0).
    const auto file = currentImpulseFile ("Plate.wav");
    device->clearReceived();
    column.loadCabinet (file);
    ASSERT_TRUE (waitSent ({ 1, 7, 5 }));
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return currentSends (6).size() == 1; }, 10000));
    EXPECT_EQ (currentSends (6)[0].headerA, 5);
    EXPECT_EQ (currentSends (6)[0].headerB, 0);
    ASSERT_TRUE (rx310test::pumpUntil ([] { return ! MainTraitement::isTransferBusy(); }, 10000));

    // Load into bank 2 (the third item): the file goes into its first free slot
    // and the device then plays it from there.
    dialogs.script ({ 1, {}, false, 3 });
    device->clearReceived();
    column.startTransfer();
    ASSERT_TRUE (column.isTransferBusy());
    const int slot = column.getTransferJob().slot;
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return ! column.isTransferBusy(); }, 30000));
    ASSERT_EQ (dialogs.progressWindows.size(), 1u);
    EXPECT_EQ (dialogs.progressWindows[0]->title, "Transfer succeeded!");
    EXPECT_TRUE (waitSent ({ 1, 7, 3 }));
    // The slot's report goes only when the mirror holds another slot.
    EXPECT_TRUE (rx310test::pumpUntil ([&] { return device->parameter (11) == slot; }, 20000));
    EXPECT_EQ (controller().currentCabinet().location, AtDevice);
    EXPECT_EQ (controller().currentCabinet().userBank, 2);
}

// Load stores an impulse file under its own file name, as the device will
// hold it; a name is asked for only when the bank holds that name already
// ("V30_SM57.wav" against a stored "V30_SM57") or when nothing of the file's
// name would reach the device.
TEST_P (LumoEndToEnd, AnImpulseFileIsStoredUnderItsOwnName)
{
    using namespace lumo::cabinet;
    ASSERT_NO_FATAL_FAILURE (start (GetParam(), [] (SimulatedDevice& d) { d.setImpulseName (2, 0, "V30_SM57"); }));
    auto* lumo = page();
    ASSERT_NE (lumo, nullptr) << shellState();
    rx310test::ScopedScriptedDialogs dialogs;
    auto& column = *lumo->getCabinetColumn();
    const auto bankListed = [&] (int count)
    {
        return rx310test::pumpUntil (
            [&]
            {
                const auto s = column.getSnapshot();
                return s != nullptr && s->mState == 2 && s->mUserBankLists[2].size() == count;
            },
            20000);
    };
    ASSERT_TRUE (bankListed (1));

    struct Row
    {
        juce::String file, answer, asked, stored;
    };
    const auto room = juce::String::fromUTF8 ("\xd0\x9a\xd0\xbe\xd0\xbc\xd0\xbd\xd0\xb0\xd1\x82\xd0\xb0");
    const Row rows[] = {
        { "V30_SM57_2in", {}, {}, "V30_SM57_2in" },
        { "V30_SM57", "V30-SM57 b", "device name V30_SM57", "V30-SM57 b" },
        { room, "Room", "device name " + room + "|nothing held", "Room" },
    };
    int stored = 1;
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.file);
        currentImpulseFile (row.file + ".wav");
        dialogs.calls.clear();
        dialogs.answers.clear();
        dialogs.progressWindows.clear();
        dialogs.script ({ 1, {}, false, 3 }); // bank 2
        if (row.answer.isNotEmpty())
            dialogs.script (1, row.answer);
        column.startTransfer();
        ASSERT_TRUE (column.isTransferBusy()) << dialogs.calls.joinIntoString ("\n");
        EXPECT_EQ (dialogs.calls[1], row.asked.isEmpty()
                                         ? juce::String ("progress User Impulse transfer|Transferring " + row.stored
                                                         + " user impulse into your Brevion "
                                                         + controller().getDeviceModelName() + " ...")
                                         : row.asked);
        const int slot = column.getTransferJob().slot;
        EXPECT_EQ (slot, stored);
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return ! column.isTransferBusy(); }, 30000));
        ASSERT_EQ (dialogs.progressWindows.size(), 1u);
        EXPECT_EQ (dialogs.progressWindows[0]->title, "Transfer succeeded!");
        // The device holds the name byte for byte.
        EXPECT_EQ (device->impulseName (2, slot), row.stored);
        dialogs.progressWindows[0]->close (0);
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return ! column.hasTransferWindow(); }, 10000));
        ASSERT_TRUE (bankListed (++stored));
    }
    EXPECT_EQ (device->impulseName (2, 0), "V30_SM57");
}

// A quick preview names the impulse in its image as an upload would: a
// character outside printable ASCII is a blank, never UTF-8 bytes, and none
// is left at the end; a name the device would keep nothing of is not sent as
// blanks but as a plain name.
TEST_P (LumoEndToEnd, AQuickPreviewNamesTheImpulseAsAnUploadDoes)
{
    using namespace lumo::cabinet;
    ASSERT_NO_FATAL_FAILURE (start (GetParam()));
    auto* lumo = page();
    ASSERT_NE (lumo, nullptr) << shellState();
    const struct
    {
        const char* file;
        std::string held;
    } rows[] = {
        { "Caf\xc3\xa9_Room.wav", "Caf _Room" },
        { "Room\xc3\xa9.wav", "Room" },
        { "\xd0\x9a\xd0\xbe\xd0\xbc\xd0\xbd\xd0\xb0\xd1\x82\xd0\xb0.wav", "User impulse" },
        { "\xd0\x9a\xd0\xbe\xd0\xbc\xd0\xbd\xd0\xb0\xd1\x82\xd0\xb0 1.wav", "1" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.held);
        const auto before = device->currentImpulseImage();
        lumo->getCabinetColumn()->loadCabinet (currentImpulseFile (juce::String::fromUTF8 (row.file)));
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return device->currentImpulseImage() != before; }, 20000));
        const auto image = device->currentImpulseImage();
        EXPECT_EQ (std::string ((const char*) image.data() + 2), row.held);
    }
}

// The device switches to an arcade preset while the conversion question is
// open: the page stays until the question ends; the device then goes, which
// ends the question as Cancel.
TEST_P (LumoEndToEnd, AnArcadePresetAndALostDeviceDuringTheConversionQuestion)
{
    ASSERT_NO_FATAL_FAILURE (start (GetParam()));
    struct DuringQuestion : rx310test::ScriptedDialogs
    {
        std::function<void()> during;
        dialogs::MessageAnswer showMessage (juce::Component* parent, const dialogs::MessageRequest& r) override
        {
            if (during)
                during();
            return ScriptedDialogs::showMessage (parent, r);
        }
    } dialogs;
    dialogs::setRunner (&dialogs);
    struct RunnerBack
    {
        ~RunnerBack() { dialogs::setRunner (nullptr); }
    } runnerBack;

    auto* shownPage = page();
    ASSERT_NE (shownPage, nullptr) << shellState();
    controller().setShowConvertPreset (true);
    dialogs.script (1); // Continue, unless the device goes first
    bool pageKeptDuringQuestion = false, arcadeSeen = false;
    dialogs.during = [&]
    {
        device->turnKnob (34, 1);
        arcadeSeen = rx310test::pumpUntil ([&] { return controller().arcadePreset(); }, 5000);
        rx310test::pumpFor (400); // several shell ticks
        pageKeptDuringQuestion = main->getCurrentPage() == shownPage;
        device->unplug();
        rx310test::pumpUntil ([&] { return controller().deviceLost(); }, 5000);
        rx310test::pumpFor (300);
    };
    device->clearReceived();
    juce::Component::SafePointer<juce::Component> watch (shownPage);
    shownPage->buttonClicked (static_cast<juce::Button*> (shownPage->getChild ("Convert")));
    EXPECT_TRUE (arcadeSeen);
    EXPECT_TRUE (pageKeptDuringQuestion);
    EXPECT_TRUE (sentParameters().empty()); // Cancel: no {1, 34, 1}
    // Once the question has ended the shell changes the page.
    EXPECT_TRUE (rx310test::pumpUntil ([&] { return watch == nullptr; }, 20000));
}

// The store button with the program's windows, the main window's account
// check accepted and the catalogue read: the device enters the store mode
// ({28}, then {25, 1}) through the controller.
TEST_P (LumoEndToEnd, TheStoreButtonEntersTheStoreMode)
{
    shellDialogs = createProgramDialogs (std::make_shared<AcceptingAccount>());
    ASSERT_NO_FATAL_FAILURE (start (GetParam()));
    auto* lumo = page();
    ASSERT_NE (lumo, nullptr) << shellState();
    rx310test::ScriptedDialogs dialogs;
    dialogs::setRunner (&dialogs);
    gUserLoggedIn = true;
    gServerReachable = true;
    onlineThreads().internetInfos.mSuccess = true;
    struct Back
    {
        ~Back()
        {
            dialogs::setRunner (nullptr);
            gUserLoggedIn = false;
            gServerReachable = false;
            onlineThreads().internetInfos.mSuccess = false;
        }
    } back;
    device->clearReceived();
    auto* store = static_cast<juce::Button*> (lumo->getChild ("Vendory Button"));
    store->setToggleState (true, juce::dontSendNotification);
    lumo->buttonClicked (store);
    const auto storeMessages = [this]
    {
        std::vector<std::vector<int>> out;
        for (const auto& r : device->received())
            if (r[0] == 4 && (r[1] == 28 || r[1] == 25))
                out.push_back (r[1] == 25 ? std::vector<int> { 25, r[2] } : std::vector<int> { 28 });
        return out;
    };
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return storeMessages().size() == 2; }, 20000));
    EXPECT_EQ (storeMessages(), (std::vector<std::vector<int>> { { 28 }, { 25, 1 } }));
    EXPECT_TRUE (controller().vendoryActive());
    EXPECT_TRUE (dialogs.calls.isEmpty());
}

// With nobody signed in, the store button of either page opens the log-in
// window at once: no check of the empty log-in goes first, which a service
// that hangs would keep waiting (and which could never succeed).
TEST_P (LumoEndToEnd, TheStoreButtonWithNobodySignedInOpensTheLogInAtOnce)
{
    rx310test::LocalService service;
    ASSERT_TRUE (service.isRunning());
    service.put ("api/iul.hold", "");
    shellDialogs = createProgramDialogs (createAccountService());
    ASSERT_NO_FATAL_FAILURE (start (GetParam()));
    // The program's start set its own service root.
    service.useAsServiceRoot();
    gUserLogin = juce::String();
    gUserPassword = juce::String();
    gUserLoggedIn = false;
    gServerReachable = true;
    rx310test::ScriptedDialogs dialogs;
    dialogs::setRunner (&dialogs);
    // Sees a check's window from inside its loop, lets the service answer and ends it.
    bool checkShown = false;
    struct Poll : juce::Timer
    {
        std::function<void()> step;
        void timerCallback() override { step(); }
    } poll;
    poll.step = [&]
    {
        auto& modal = *juce::ModalComponentManager::getInstance();
        for (int k = 0; k < modal.getNumModalComponents(); ++k)
            if (auto* check = dynamic_cast<CheckInternetWindow*> (modal.getModalComponent (k)))
            {
                checkShown = true;
                service.remove ("api/iul.hold");
                check->exitModalState (0);
            }
    };
    poll.startTimer (20);
    struct Back
    {
        ~Back()
        {
            dialogs::setRunner (nullptr);
            gServerReachable = false;
        }
    } back;
    for (const bool arcade : { false, true })
    {
        SCOPED_TRACE (arcade ? "arcade page" : "simulation page");
        if (arcade)
        {
            ASSERT_TRUE (choosePreset (4, true)) << shellState();
        }
        dialogs.calls.clear();
        service.clearRequests();
        auto* shown = main->getCurrentPage();
        ASSERT_NE (shown, nullptr);
        juce::Button* store = nullptr;
        for (auto* child : shown->getChildren())
            if (child->getName() == "Vendory Button")
                store = dynamic_cast<juce::Button*> (child);
        ASSERT_NE (store, nullptr);
        dialogs.script (0); // the log-in window cancelled
        store->triggerClick();
        EXPECT_TRUE (rx310test::pumpUntil ([&] { return ! dialogs.calls.isEmpty() || checkShown; }, 10000));
        EXPECT_FALSE (checkShown);
        EXPECT_EQ (dialogs.calls.joinIntoString ("|"), "login");
        for (const auto& r : service.requests())
            EXPECT_NE (r["query"]["opt"].toString(), "iul");
        checkShown = false;
        rx310test::pumpFor (100);
    }
    poll.stopTimer();
}

// The preset box used as a user would, through its popup: a device preset is
// sent as parameter 38 and the page follows the device; a file of the
// "Computer" sub-menu goes into the edit buffer and the box shows its name.
TEST_P (LumoEndToEnd, ThePresetBoxPlaysTheChosenDevicePresetOrFile)
{
    LumoComponent* lumo = nullptr;
    SubMenuComboBox* box = nullptr;
    ASSERT_NO_FATAL_FAILURE (startAtThePresetBox (lumo, box));
    auto& c = controller();
    menuscene::ScriptedEnvironment env;
    auto* volume = dynamic_cast<juce::Slider*> (lumo->getParameterControl (24));

    std::vector<int> other { 1, 5,  12, 64, 32, 1,  1,  0, 0, 0,  0, 0, 0, 2, 64, 32, 0, 1,
                             0, 20, 22, 18, 20, 24, 50, 1, 3, 64, 0, 0, 0, 0, 0,  0,  0 };
    device->setPresetValues (6, 0, other);
    ASSERT_TRUE (lumotest::chooseInPopup (env, *box, { 0, 6 }));
    ASSERT_TRUE (waitSent ({ 1, 38, 6 }));
    EXPECT_TRUE (rx310test::pumpUntil ([&] { return volume->getValue() == 50 - 95.0; }, 20000)) << volume->getValue();
    EXPECT_EQ (box->getText(), "S07 " + c.getPresetName (6));
    EXPECT_EQ (device->parameter (38), 6);
    const auto& deviceMenu = *box->getMenu().items[0]->subMenu;
    EXPECT_TRUE (deviceMenu.items[6]->isTicked);
    EXPECT_FALSE (deviceMenu.items[0]->isTicked);

    // A file of the preset folder, with a cabinet the lists do not hold.
    const auto file = lumotest::writeSimulationPreset (rx310test::makeUniqueTemporaryFolder ("lumopresets"), "Warm",
                                                       "Nowhere 1x8", 0);
    ASSERT_TRUE (listPresetFolder (*box, file.getParentDirectory()));
    CurrentPreset preset;
    ASSERT_TRUE (loadLumoPresetFile (file, preset));
    const int fileVolume = preset.mValues[24];
    device->clearReceived();
    ASSERT_TRUE (lumotest::chooseInPopup (env, *box, { 1, 2 })); // Select directory..., separator, Warm
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return sentIntoTheCurrentSound(); }, 20000));
    EXPECT_TRUE (rx310test::pumpUntil ([] { return MainTraitement::getParameterMirrorAt (38).value == 128; }, 20000));
    EXPECT_TRUE (rx310test::pumpUntil ([&] { return volume->getValue() == fileVolume - 95.0; }, 20000))
        << volume->getValue();
    EXPECT_EQ (box->getText(), "Warm");
    EXPECT_FALSE (c.devicePresetSelected());
    EXPECT_EQ (c.currentPresetFile(), file);
}

// Rows of the preset box chosen with the keys act as their own kind, whatever
// the mouse chose before: a file after a device preset goes into the edit
// buffer (the device is not switched to a stored slot), and a device preset
// after a file is played (no file goes into the edit buffer).
TEST_P (LumoEndToEnd, APresetBoxRowChosenWithTheKeysActsAsItsOwnKind)
{
    LumoComponent* lumo = nullptr;
    SubMenuComboBox* box = nullptr;
    ASSERT_NO_FATAL_FAILURE (startAtThePresetBox (lumo, box));
    auto& c = controller();
    menuscene::ScriptedEnvironment env;
    const auto file =
        lumotest::writeSimulationPreset (rx310test::makeUniqueTemporaryFolder ("lumokeys"), "Warm", "Nowhere 1x8", 0);
    ASSERT_TRUE (listPresetFolder (*box, file.getParentDirectory()));

    ASSERT_TRUE (lumotest::chooseInPopup (env, *box, { 0, 6 })); // a device preset with the mouse
    ASSERT_TRUE (waitSent ({ 1, 38, 6 }));
    device->clearReceived();
    ASSERT_TRUE (lumotest::chooseInPopupWithKeys (*box, 1, 1)); // Select directory..., Warm
    EXPECT_TRUE (rx310test::pumpUntil ([&] { return sentIntoTheCurrentSound(); }, 20000));
    EXPECT_TRUE (rx310test::pumpUntil ([&] { return box->getText() == "Warm"; }, 20000)) << box->getText();
    EXPECT_FALSE (sentAStoredSlotChoice());
    EXPECT_EQ (c.currentPresetFile(), file);
    EXPECT_FALSE (c.devicePresetSelected());

    ASSERT_TRUE (lumotest::chooseInPopup (env, *box, { 1, 2 })); // the file with the mouse
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return sentIntoTheCurrentSound(); }, 20000));
    device->clearReceived();
    const auto& deviceMenu = *box->getMenu().items[0]->subMenu;
    int row = 0;
    while (row < deviceMenu.items.size() && deviceMenu.items[row]->itemId != 5)
        ++row;
    ASSERT_LT (row, deviceMenu.items.size());
    ASSERT_TRUE (lumotest::chooseInPopupWithKeys (*box, 0, row)); // S05
    EXPECT_TRUE (waitSent ({ 1, 38, 4 }));
    EXPECT_TRUE (rx310test::pumpUntil ([&] { return box->getText().startsWith ("S05 "); }, 20000)) << box->getText();
    EXPECT_TRUE (c.devicePresetSelected());
    EXPECT_FALSE (sentIntoTheCurrentSound());
}

// After the sound is saved to a file the box shows the file, and a wheel step
// over the box goes from it to its neighbour in its folder; the device is not
// switched to the stored slot after the one shown before the save.
TEST_P (LumoEndToEnd, AWheelStepAfterASaveToFileStartsFromTheFile)
{
    LumoComponent* lumo = nullptr;
    SubMenuComboBox* box = nullptr;
    ASSERT_NO_FATAL_FAILURE (startAtThePresetBox (lumo, box));
    auto& c = controller();
    menuscene::ScriptedEnvironment env;
    const auto folder = rx310test::makeUniqueTemporaryFolder ("lumowheel");
    lumotest::writeSimulationPreset (folder, "Warm", "Nowhere 1x8", 0);
    ASSERT_TRUE (listPresetFolder (*box, folder));
    ASSERT_TRUE (lumotest::chooseInPopup (env, *box, { 0, 6 }));
    ASSERT_TRUE (waitSent ({ 1, 38, 6 }));
    // The device's answer taken by the page (its source slot comes after the preset).
    ASSERT_TRUE (rx310test::pumpUntil (
        [] {
            return MainTraitement::getParameterMirrorAt (39).value == 6
                   && ! MainTraitement::getParameterMirrorAt (38).changed;
        },
        20000));
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return box->getText().startsWith ("S07 "); }, 20000)) << box->getText();

    // The save panel's file save, its chooser answered with a file of the folder.
    auto* saveButton = dynamic_cast<juce::Button*> (lumo->getChild ("Save Button"));
    ASSERT_NE (saveButton, nullptr);
    lumo->buttonClicked (saveButton);
    SavePresetComp* panel = nullptr;
    for (auto* child : lumo->getChildren())
        if (auto* p = dynamic_cast<SavePresetComp*> (child))
            panel = p;
    ASSERT_NE (panel, nullptr);
    const auto saved = folder.getChildFile ("Saved.brp");
    panel->setFileAsker ([saved] (const juce::File&, auto done) { done (saved); });
    panel->mSaveTargetButton->triggerClick();
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return ! panel->mRenameEditor->isVisible(); }, 5000));
    panel->mOkButton->triggerClick();
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return saved.existsAsFile() && ! panel->isVisible(); }, 5000));
    ASSERT_EQ (c.currentPresetFile(), saved);
    EXPECT_TRUE (rx310test::pumpUntil ([&] { return box->getText() == "Saved"; }, 5000)) << box->getText();

    // One step toward the other file of the folder, whichever side it lies.
    device->clearReceived();
    const bool savedFirst = box->mPaths.indexOf (saved.getFullPathName()) == 0;
    box->mouseWheelMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f, 0.0f,
                                           0.0f, 0.0f, box, box, juce::Time(), {}, juce::Time(), 0, false),
                         { 0.0f, savedFirst ? -1.0f : 1.0f, false, false, false });
    EXPECT_TRUE (rx310test::pumpUntil ([&] { return box->getText() == "Warm"; }, 20000)) << box->getText();
    EXPECT_TRUE (rx310test::pumpUntil ([&] { return sentIntoTheCurrentSound(); }, 20000));
    EXPECT_FALSE (sentAStoredSlotChoice());
    EXPECT_EQ (c.currentPresetFile(), folder.getChildFile ("Warm.brp"));
}

// Quick wheel steps over the preset files, before the page has taken the
// first: each moves one file, and the device plays the file the box stops at.
TEST_P (LumoEndToEnd, QuickWheelStepsOverPresetFilesEachMoveOneFile)
{
    LumoComponent* lumo = nullptr;
    SubMenuComboBox* box = nullptr;
    ASSERT_NO_FATAL_FAILURE (startAtThePresetBox (lumo, box));
    auto& c = controller();
    const auto folder = rx310test::makeUniqueTemporaryFolder ("lumosteps");
    for (const char* name : { "One", "Two", "Three", "Four" })
        lumotest::writeSimulationPreset (folder, name, "Nowhere 1x8", 0);
    // The box steps through the files in the folder's own order.
    const auto files = folder.findChildFiles (juce::File::findFiles, false, "*.brp");
    ASSERT_EQ (files.size(), 4);
    ASSERT_TRUE (listPresetFolder (*box, folder));
    c.setCurrentPresetFile (files[0]);
    c.setDevicePresetSelected (false);
    c.setPresetListChanged (true);
    ASSERT_TRUE (rx310test::pumpUntil (
        [&] { return box->getText() == files[0].getFileNameWithoutExtension() && box->mPathIndex == 0; }, 20000))
        << box->getText();
    device->clearReceived();

    for (int step = 0; step < 3; ++step)
        box->mouseWheelMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 0.0f, 0.0f,
                                               0.0f, 0.0f, 0.0f, box, box, juce::Time(), {}, juce::Time(), 0, false),
                             { 0.0f, -1.0f, false, false, false });
    EXPECT_EQ (box->getText(), files[3].getFileNameWithoutExtension());
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return c.currentPresetFile() == files[3]; }, 20000))
        << c.currentPresetFile().getFileName();
    EXPECT_TRUE (rx310test::pumpUntil ([&] { return box->getText() == files[3].getFileNameWithoutExtension(); }, 5000))
        << box->getText();
    // The steps came before the page took any: only the last file went out.
    int loads = 0;
    for (const auto& r : device->received())
        loads += r[0] == ReportPresetValues && r[1] == lumoparam::currentSoundSlot ? 1 : 0;
    EXPECT_EQ (loads, 1);
}

// A damaged preset file chosen in the preset box, on either Lumo page: the
// error is said, nothing reaches the device, and the box shows again what
// the device plays.
TEST_P (LumoEndToEnd, ADamagedPresetFileLeavesTheBoxShowingWhatPlays)
{
    ASSERT_NO_FATAL_FAILURE (start (GetParam()));
    ASSERT_NE (page(), nullptr) << shellState();
    auto& c = controller();
    rx310test::ScriptedDialogs dialogs;
    dialogs::setRunner (&dialogs);
    struct RunnerBack
    {
        ~RunnerBack() { dialogs::setRunner (nullptr); }
    } runnerBack;
    const auto folder = rx310test::makeUniqueTemporaryFolder ("lumobroken");
    ASSERT_TRUE (folder.getChildFile ("Broken.brp").replaceWithText ("not a preset"));
    c.setPresetFolder (folder);
    for (const bool arcade : { false, true })
    {
        SCOPED_TRACE (arcade ? "arcade page" : "simulation page");
        // An arcade preset on the device: the window shows the arcade page.
        if (arcade)
            ASSERT_TRUE (choosePreset (6, true)) << shellState();
        juce::Component::SafePointer<juce::Component> shown (main->getCurrentPage());
        auto* arcadePage = dynamic_cast<LumoArcadeComponent*> (shown.getComponent());
        auto* simulationPage = dynamic_cast<LumoComponent*> (shown.getComponent());
        ASSERT_TRUE (arcade ? arcadePage != nullptr : simulationPage != nullptr);
        auto* box = dynamic_cast<SubMenuComboBox*> (arcade ? arcadePage->getParameterControl (38)
                                                           : simulationPage->getParameterControl (38));
        ASSERT_NE (box, nullptr);
        ASSERT_TRUE (rx310test::pumpUntil (
            [&] { return box->mListedFolder == folder && box->getText().startsWith (arcade ? "S07" : "S01 "); }, 20000))
            << box->getText();
        ASSERT_NE (shown, nullptr);
        const auto playing = box->getText();
        dialogs.calls.clear();
        device->clearReceived();
        // The file chosen in the "Computer" sub-menu, handed over as the popup's end does.
        box->setPathList ({ folder.getChildFile ("Broken.brp").getFullPathName() }, -1);
        box->mChoiceFromPathList = true;
        SubMenuComboBox::popupMenuFinishedCallback (1, box);
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return shown == nullptr || ! dialogs.calls.isEmpty(); }, 5000));
        ASSERT_NE (shown, nullptr) << "the page went";
        EXPECT_TRUE (dialogs.calls[0].contains ("This preset is invalid and cannot be loaded.")) << dialogs.calls[0];
        EXPECT_TRUE (dialogs.calls[0].contains ("\"Broken.brp\" was not read")) << dialogs.calls[0];
        EXPECT_TRUE (rx310test::pumpUntil ([&] { return box->getText() == playing; }, 5000)) << box->getText();
        EXPECT_TRUE (c.devicePresetSelected());
        for (const auto& r : device->received())
            EXPECT_FALSE (r[0] == 2 || (r[0] == 1 && r[1] == 38)) << (int) r[0] << " " << (int) r[1];
    }
}

// A microphone arrow's step leaves at once: the device's answer to what it
// played before, refreshed before the message loop runs again, cannot put the
// box back and lose the step.
TEST_P (LumoEndToEnd, MicrophoneArrowStepsOutlastADeviceAnswerInBetween)
{
    ASSERT_NO_FATAL_FAILURE (start (GetParam()));
    auto* lumo = page();
    ASSERT_NE (lumo, nullptr) << shellState();
    auto& column = *lumo->getCabinetColumn();
    auto* mics = dynamic_cast<juce::ComboBox*> (column.getChild ("Mic Box"));
    ASSERT_NE (mics, nullptr);
    constexpr int microphone = 13;
    const auto mirror = [] { return MainTraitement::getParameterMirrorAt (microphone); };
    ASSERT_TRUE (rx310test::pumpUntil (
        [&] { return mics->isVisible() && mics->getNumItems() > 2 && mics->getSelectedId() == mirror().value + 1; },
        10000));
    for (const char* arrow : { "Mic >", "Mic <" })
    {
        SCOPED_TRACE (arrow);
        const int before = device->parameter (microphone);
        ASSERT_EQ (mirror().value, before);
        // A click of the arrow, as the mouse makes it: pressed and let go over it.
        auto* button = dynamic_cast<juce::Button*> (column.getChild (arrow));
        ASSERT_NE (button, nullptr);
        const juce::Point<float> at (2.0f, 2.0f);
        const juce::MouseEvent click (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 1.0f, 0.0f, 0.0f, 0.0f,
                                      0.0f, button, button, juce::Time(), at, juce::Time(), 1, false);
        static_cast<juce::Component&> (*button).mouseDown (click);
        static_cast<juce::Component&> (*button).mouseUp (click);
        // The step is handed to the link at once, before the message loop runs again.
        ASSERT_NE (mirror().value, before);
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return device->parameter (microphone) != before; }, 5000));
        // The device's answer to what it played before.
        ASSERT_NO_FATAL_FAILURE (takeDeviceAnswer (microphone, before));
        column.tick();
        // The device answers what it plays now, and the box shows it.
        const int after = device->parameter (microphone);
        device->pushInputReport (rx310test::report ({ InParameter, microphone, after }));
        ASSERT_TRUE (
            rx310test::pumpUntil ([&] { return mirror().value == after && mics->getSelectedId() == after + 1; }, 5000));
    }
}

// The microphone dragged on the positioner with the mouse: both knobs follow
// and the device hears Distance and Center, also when an answer of the device
// to what it played before is taken just before the drag.
TEST_P (LumoEndToEnd, DraggingTheMicrophoneSendsDistanceAndCenter)
{
    ASSERT_NO_FATAL_FAILURE (start (GetParam()));
    auto* lumo = page();
    ASSERT_NE (lumo, nullptr) << shellState();
    auto* positioner = lumo->getPositioner();
    auto* distance = dynamic_cast<juce::Slider*> (lumo->getParameterControl (14));
    auto* center = dynamic_cast<juce::Slider*> (lumo->getParameterControl (15));
    ASSERT_TRUE (positioner != nullptr && distance != nullptr && center != nullptr);
    ASSERT_LT (distance->getValue(), 100.0);
    const auto event = [&] (juce::Point<int> at, juce::ModifierKeys mods)
    {
        const auto pos = at.toFloat();
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, mods, 1.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, positioner, positioner, now, pos, now, 1, false);
    };
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    device->clearReceived();
    // The device says what it plays, and the page has not looked yet when the drag comes.
    ASSERT_NO_FATAL_FAILURE (takeDeviceAnswer (14, device->parameter (14)));
    // From the handle to beyond the far left corner: the farthest, leftmost place.
    positioner->mouseDown (event (positioner->getHandle(), left));
    ASSERT_TRUE (positioner->isDragging());
    positioner->mouseDrag (event ({ -500, 2000 }, left));
    positioner->mouseUp (event ({ -500, 2000 }, {}));
    // The page's next look at the device comes before anything else: the drag stands.
    lumo->timerCallback();
    EXPECT_DOUBLE_EQ (distance->getValue(), 100.0);
    ASSERT_TRUE (rx310test::pumpUntil (
        [&]
        {
            bool d = false, c = false;
            for (const auto& r : sentParameters())
                d |= r[1] == 14, c |= r[1] == 15;
            return d && c;
        },
        20000));
    EXPECT_DOUBLE_EQ (distance->getValue(), positioner->distance * 100.0);
    EXPECT_DOUBLE_EQ (center->getValue(), positioner->center * 100.0);
    EXPECT_DOUBLE_EQ (distance->getValue(), 100.0);
    EXPECT_TRUE (rx310test::pumpUntil (
        [&]
        {
            return device->parameter (14) == MainTraitement::getParameterMirrorAt (14).value
                   && device->parameter (15) == MainTraitement::getParameterMirrorAt (15).value;
        },
        20000));
}

// The power amplifier's arrows step its box and the device hears the step,
// also when the page next looks at an answer the device gave just before.
TEST_P (LumoEndToEnd, PowerAmpArrowStepsOutlastADeviceAnswerTakenBefore)
{
    ASSERT_NO_FATAL_FAILURE (start (GetParam()));
    auto* lumo = page();
    ASSERT_NE (lumo, nullptr) << shellState();
    const int model = lumoparam::PwAmpModel;
    auto* box = dynamic_cast<juce::ComboBox*> (lumo->getParameterControl (model));
    ASSERT_NE (box, nullptr);
    std::vector<juce::Button*> arrows;
    for (auto* child : lumo->getChildren())
        if (child->getName() == "Arrows")
            arrows.push_back (dynamic_cast<juce::Button*> (child));
    ASSERT_EQ (arrows.size(), 2u);
    ASSERT_TRUE (rx310test::pumpUntil (
        [&] { return box->isShowing() && box->isEnabled() && box->getSelectedId() != 0; }, 10000));
    for (auto* arrow : arrows)
    {
        ASSERT_NE (arrow, nullptr);
        const int before = device->parameter (model);
        ASSERT_NO_FATAL_FAILURE (takeDeviceAnswer (model, before));
        lumo->buttonClicked (arrow);
        const int chosen = box->getSelectedId();
        lumo->timerCallback();
        EXPECT_EQ (box->getSelectedId(), chosen);
        ASSERT_TRUE (rx310test::pumpUntil (
            [&]
            {
                return device->parameter (model) != before
                       && device->parameter (model) == MainTraitement::getParameterMirrorAt (model).value;
            },
            5000));
        EXPECT_EQ (box->getSelectedId(), chosen);
    }
}

// A preset file into the sound being edited, with one write the bus drops at
// each of its reports: the load goes out again once the link is back, the
// device plays the file and nothing is said. Writes that keep failing leave
// a window of the program's own that says what the device now plays.
TEST_P (LumoEndToEnd, APresetFileLoadThatMeetsAFailedWriteCompletesOrSaysSo)
{
    ASSERT_NO_FATAL_FAILURE (start (GetParam()));
    ScopedScriptedDialogs windows;
    auto& c = controller();
    const auto file = juce::File (RX310_TEST_DATA_DIR).getChildFile ("presets/lumo_kvd_golden.brp");
    CurrentPreset expected;
    ASSERT_TRUE (loadLumoPresetFile (file, expected));
    // Two sound values the file sets, away from the sound the device plays before each load.
    const int first = 3, second = 24;
    const auto load = [&]
    {
        device->setCurrentValue (first, (expected.mValues[first] + 1) % 64);
        device->setCurrentValue (second, (expected.mValues[second] + 1) % 64);
        // The device (back after the last row) and its page, identified again:
        // the file's arcade sound brings the arcade page.
        const auto shown = [&] { return main->getCurrentPage(); };
        ASSERT_TRUE (rx310test::pumpUntil (
            [&]
            {
                return MainTraitement::isLinkUp() && c.getPresetName (4).isNotEmpty() && shown() != nullptr
                       && shown()->getName().startsWith ("Lumo");
            },
            20000))
            << shellState();
        // The preset box's choice of a file, as either page makes it.
        const bool arcade = shown()->getName() == "LumoArcadeComponent";
        lumo::presetbox::choosePresetFile (c, file, *shown(), arcade, nullptr);
    };
    const auto playsTheFile = [&]
    {
        return device->parameter (first) == expected.mValues[first]
               && device->parameter (second) == expected.mValues[second];
    };

    struct Row
    {
        const char* step;
        rx310test::ReportMatch report;
    };
    const Row rows[] = {
        { "name", rx310test::reportStartingWith ({ ReportName, 128 }) },
        { "cabinet name", rx310test::reportStartingWith ({ ReportCommand, MsgCabinetName }) },
        { "values", rx310test::reportStartingWith ({ ReportPresetValues, 128 }) },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.step);
        windows.calls.clear();
        const int opens = device->opensSoFar();
        device->failWriteOf (row.report);
        load();
        EXPECT_GT (device->opensSoFar(), opens) << "the write did not fail";
        EXPECT_TRUE (rx310test::pumpUntil (playsTheFile, 5000));
        EXPECT_EQ (windows.calls.joinIntoString ("\n"), "");
    }

    const juce::String head = "notice Load preset|The preset \"lumo_kvd_golden\" could not be loaded into the sound "
                              "being edited: the connection to the device broke and did not come back.\n";
    struct Failing
    {
        const char* from;
        rx310test::ReportMatch report;
        juce::String says;
    };
    const Failing failing[] = {
        { "values", rx310test::reportStartingWith ({ ReportPresetValues, 128 }),
          head
              + "Only part of it went out: the device may now play part of it and part of the sound it played "
                "before. Load it again once the device answers.|OK" },
        { "the first report",
          [] (const USBReport& r)
          {
              return rx310test::reportStartingWith ({ ReportName, 128 }) (r)
                     || rx310test::reportStartingWith ({ ReportCommand, MsgCabinetName }) (r)
                     || rx310test::reportStartingWith ({ ReportPresetValues, 128 }) (r);
          },
          head + "None of it went out: the device still plays the sound it played before.|OK" },
    };
    for (const auto& row : failing)
    {
        SCOPED_TRACE (row.from);
        windows.calls.clear();
        device->failWriteOf (row.report, true);
        load();
        EXPECT_EQ (windows.calls.joinIntoString ("\n"), row.says);
        EXPECT_FALSE (playsTheFile());
        // The device is lost ("Waiting for connection...") and comes back.
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return main->mIdleComponent != nullptr; }, 20000));
        device->setWriteFailure (false);
    }
}

// A preset file whose values never reached the device (every write refused
// from its first report on): the message says nothing went out, and the page
// acts on what the device plays, not on the file: the current file, its
// folder and the arcade flag stay as they were.
TEST_P (LumoEndToEnd, AFileLoadWhoseValuesDidNotGoOutLeavesThePageWithWhatPlays)
{
    ASSERT_NO_FATAL_FAILURE (start (GetParam()));
    auto* lumo = page();
    ASSERT_NE (lumo, nullptr) << shellState();
    ScopedScriptedDialogs windows;
    auto& c = controller();
    // An arcade preset file, chosen while a simulation preset of the device plays.
    const auto file = juce::File (RX310_TEST_DATA_DIR).getChildFile ("presets/lumo_kvd_golden.brp");
    CurrentPreset preset;
    ASSERT_TRUE (loadLumoPresetFile (file, preset));
    ASSERT_TRUE (preset.mIsArcade);
    const auto earlier = rx310test::makeUniqueTemporaryFolder ("lumoearlier").getChildFile ("Earlier.brp");
    c.setCurrentPresetFile (earlier);
    c.setCurrentPresetFolder (earlier.getParentDirectory());
    c.setDevicePresetSelected (true);
    c.setArcadePreset (false);
    device->failWriteOf (
        [] (const USBReport& r)
        {
            return rx310test::reportStartingWith ({ ReportName, 128 }) (r)
                   || rx310test::reportStartingWith ({ ReportCommand, MsgCabinetName }) (r)
                   || rx310test::reportStartingWith ({ ReportPresetValues, 128 }) (r);
        },
        true);
    EXPECT_FALSE (lumo::presetbox::choosePresetFile (c, file, *lumo, false, lumo->getCabinetColumn()));
    EXPECT_TRUE (windows.calls.joinIntoString ("\n").contains ("None of it went out")) << windows.calls[0];
    EXPECT_EQ (c.currentPresetFile(), earlier);
    EXPECT_EQ (c.currentPresetFolder(), earlier.getParentDirectory());
    EXPECT_TRUE (c.devicePresetSelected());
    EXPECT_FALSE (c.arcadePreset());
    // The device is lost ("Waiting for connection...") and comes back.
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return main->mIdleComponent != nullptr; }, 20000));
    device->setWriteFailure (false);
}

namespace
{
// The ticked entries of a menu and its sub-menus: the sub-menus leading to
// the ticked item, and the item.
juce::StringArray tickedEntries (const juce::PopupMenu& menu)
{
    juce::StringArray ticked;
    for (juce::PopupMenu::MenuItemIterator items (menu, true); items.next();)
        if (const auto& item = items.getItem(); item.isTicked)
            ticked.add (item.text + " " + juce::String (item.itemID));
    return ticked;
}

bool menuHolds (const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator items (menu, true); items.next();)
        if (items.getItem().text == text)
            return true;
    return false;
}

// Every report the page queued before this has reached the device.
void markEnd (SimulatedDevice& device)
{
    const int value = device.parameter (lumoparam::SetupMute) == 0 ? 1 : 0;
    auto* sender = MainTraitement::getUSBThread();
    ASSERT_NE (sender, nullptr);
    sender->resendParameter (lumoparam::SetupMute, value);
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return device.parameter (lumoparam::SetupMute) == value; }, 5000));
}
} // namespace

// Files of the cabinet box that cannot be read: impulse files empty, cut
// short or of random bytes after their header, and a computer cabinet whose
// package was cut short after it was listed. Choosing one says so and sends
// nothing, its source included; the box, its menu's tick, the panel and the
// microphone positioner stay on the cabinet that plays, and the arrows go on
// from the file that failed.
TEST_P (LumoEndToEnd, AFileOfTheCabinetBoxThatCannotBeReadIsSaidAndNothingGoesOut)
{
    using namespace lumo::cabinet;
    ASSERT_NO_FATAL_FAILURE (start (GetParam()));
    auto* lumo = page();
    ASSERT_NE (lumo, nullptr) << shellState();
    rx310test::ScopedScriptedDialogs windows;
    ASSERT_TRUE (rx310test::pumpUntil ([] { return ! onlineThreads().cxrList.isThreadRunning(); }, 10000));
    const auto package = rx310test::writeComputerCabinet ("Cut 4x12");
    struct ListBack
    {
        ~ListBack() { onlineThreads().cxrList.clearCabinetList(); }
    } listBack;
    onlineThreads().cxrList.startListing();
    ASSERT_TRUE (rx310test::pumpUntil (
        [] { return onlineThreads().cxrList.getNumCabinets() == 1 && ! onlineThreads().cxrList.isThreadRunning(); },
        10000));

    const auto folder = controller().userImpulsesFolder();
    const auto empty = folder.getChildFile ("Empty.wav"), cut = folder.getChildFile ("Cut.wav"),
               noise = folder.getChildFile ("Noise.wav");
    ASSERT_TRUE (empty.create());
    ASSERT_TRUE (rx310test::writeAudioFile (cut, rx310test::decayingTone (3000, 0.03, 0.002), 48000.0, 16));
    {
        juce::MemoryBlock head;
        ASSERT_TRUE (cut.loadFileAsData (head));
        head.setSize (30);
        ASSERT_TRUE (cut.replaceWithData (head.getData(), head.getSize()));
    }
    {
        juce::MemoryOutputStream bytes;
        bytes.write ("RIFF", 4);
        bytes.writeInt (4004);
        bytes.write ("WAVE", 4);
        juce::Random random (69);
        for (int i = 0; i < 4000; ++i)
            bytes.writeByte ((char) random.nextInt (256));
        ASSERT_TRUE (noise.replaceWithData (bytes.getData(), bytes.getDataSize()));
    }
    onlineThreads().filter.startFiltering (0);

    auto& column = *lumo->getCabinetColumn();
    auto* box = dynamic_cast<juce::ComboBox*> (column.getChild ("Cab Box"));
    ASSERT_NE (box, nullptr);
    const auto fileId = [&] (const juce::File& f)
    { return CombinedList (column.getSnapshot()).itemIdForPath (f.getFullPathName()); };
    const auto cabinetId = [&]
    {
        const CombinedList list (column.getSnapshot());
        for (int p = 0; p < list.numFiltered(); ++p)
            if (const auto e = list.entryAt (p); e.isMakerCabinet && e.location == AtComputer && e.name == "Cut 4x12")
                return CombinedList::idForPosition (p);
        return 0;
    };
    ASSERT_TRUE (rx310test::pumpUntil (
        [&] { return fileId (empty) > 0 && fileId (cut) > 0 && fileId (noise) > 0 && cabinetId() > 0; }, 20000));
    // The package is cut short once it is listed.
    {
        juce::MemoryBlock data;
        ASSERT_TRUE (package.loadFileAsData (data));
        data.setSize (data.getSize() / 2);
        ASSERT_TRUE (package.replaceWithData (data.getData(), data.getSize()));
    }

    // A cabinet of the device plays.
    const auto playing = controller().currentCabinet();
    ASSERT_TRUE (playing.isMakerCabinet && playing.location == AtDevice) << playing.name;
    const auto shown = box->getText();
    const auto ticked = tickedEntries (*box->getRootMenu());
    ASSERT_FALSE (ticked.isEmpty());
    auto* roomImage = lumo->getChild ("Room Image");
    ASSERT_NE (roomImage, nullptr);
    ASSERT_FALSE (roomImage->isVisible());

    const juce::String played = ".\nNothing was sent: the device plays what it played before.|OK";
    const struct
    {
        int id;
        juce::String says;
    } rows[] = {
        { fileId (empty), "notice Error|\"Empty.wav\" cannot be read as a sound file" + played },
        { fileId (cut), "notice Error|\"Cut.wav\" cannot be read as a sound file" + played },
        { fileId (noise), "notice Error|\"Noise.wav\" cannot be read as a sound file" + played },
        { cabinetId(), "notice Error|\"Cut 4x12.qrl\" cannot be read as a cabinet" + played },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.says);
        windows.calls.clear();
        device->clearReceived();
        const auto transfers = device->transfers().size();
        // Chosen in the box, as its menu hands an item over.
        box->setSelectedId (row.id, juce::sendNotificationSync);
        EXPECT_EQ (windows.calls.joinIntoString ("\n"), row.says);
        EXPECT_FALSE (column.isLoadWaiting());
        EXPECT_EQ (box->getText(), shown);
        EXPECT_EQ (tickedEntries (*box->getRootMenu()), ticked);
        EXPECT_EQ (controller().currentCabinet().name, playing.name);
        EXPECT_EQ (controller().currentCabinet().location, AtDevice);
        EXPECT_EQ (column.getSimuMode(), SourceDeviceSlot);
        EXPECT_FALSE (roomImage->isVisible());
        // The arrows go on from the file that failed, so they step past it.
        EXPECT_EQ (column.getSelectedIndex(), CombinedList::positionForId (row.id));
        ASSERT_NO_FATAL_FAILURE (markEnd (*device));
        EXPECT_EQ (sentParameters(), (std::vector<std::vector<int>> {
                                         { 1, lumoparam::SetupMute, device->parameter (lumoparam::SetupMute) } }));
        EXPECT_EQ (device->transfers().size(), transfers);
    }

    // The wheel counts from what the box shows, not from the file that failed:
    // a notch up goes to the entry before the cabinet that plays.
    const auto shownAt = CombinedList::positionForId (box->getSelectedId());
    ASSERT_GE (shownAt, 0);
    auto* picture = column.getChild ("cabMenuComponent");
    ASSERT_NE (picture, nullptr);
    juce::MouseWheelDetails up {};
    up.deltaY = 0.5f;
    const auto now = juce::Time::getCurrentTime();
    picture->mouseWheelMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0, 0, 0,
                                               0, picture, picture, now, {}, now, 1, false),
                             up);
    EXPECT_EQ (column.getSelectedIndex(), CombinedList (column.getSnapshot()).wrap (shownAt - 1));
}

namespace
{
// A WAV file of random bytes after its header: listed, never read.
void writeNoise (const juce::File& file)
{
    juce::MemoryOutputStream bytes;
    bytes.write ("RIFF", 4);
    bytes.writeInt (4004);
    bytes.write ("WAVE", 4);
    juce::Random random (69);
    for (int i = 0; i < 4000; ++i)
        bytes.writeByte ((char) random.nextInt (256));
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getDataSize()));
}
} // namespace

// A preset file naming a computer cabinet whose package no longer reads:
// the preset's values go out, the cabinet does not, and the notice says so
// rather than that nothing was sent.
TEST_P (LumoEndToEnd, APresetWhoseComputerCabinetCannotBeReadSaysWhatWentOut)
{
    using namespace lumo::cabinet;
    ASSERT_NO_FATAL_FAILURE (start (GetParam()));
    auto* lumo = page();
    ASSERT_NE (lumo, nullptr) << shellState();
    rx310test::ScopedScriptedDialogs windows;
    ASSERT_TRUE (rx310test::pumpUntil ([] { return ! onlineThreads().cxrList.isThreadRunning(); }, 10000));
    const auto package = rx310test::writeComputerCabinet ("Cut 4x12");
    struct ListBack
    {
        ~ListBack() { onlineThreads().cxrList.clearCabinetList(); }
    } listBack;
    onlineThreads().cxrList.startListing();
    auto& column = *lumo->getCabinetColumn();
    ASSERT_TRUE (rx310test::pumpUntil (
        [&]
        {
            const CombinedList list (column.getSnapshot());
            for (int p = 0; p < list.numFiltered(); ++p)
                if (const auto e = list.entryAt (p); e.location == AtComputer && e.name == "Cut 4x12")
                    return true;
            return false;
        },
        20000));
    {
        juce::MemoryBlock data;
        ASSERT_TRUE (package.loadFileAsData (data));
        data.setSize (data.getSize() / 2);
        ASSERT_TRUE (package.replaceWithData (data.getData(), data.getSize()));
    }
    const auto playing = controller().currentCabinet();
    const auto transfers = device->transfers().size();
    const auto file =
        lumotest::writeSimulationPreset (rx310test::makeUniqueTemporaryFolder ("lumocut"), "Warm", "Cut 4x12", 0);
    device->clearReceived();
    EXPECT_TRUE (lumo::presetbox::choosePresetFile (controller(), file, *lumo, false, &column));
    EXPECT_EQ (windows.calls.joinIntoString ("\n"),
               "notice Error|\"Cut 4x12.qrl\" cannot be read as a cabinet.\nThe preset's other settings were sent; "
               "its cabinet was not.|OK");
    EXPECT_TRUE (rx310test::pumpUntil ([&] { return sentIntoTheCurrentSound(); }, 20000));
    EXPECT_EQ (controller().currentPresetFile(), file);
    EXPECT_EQ (controller().currentCabinet().name, playing.name);
    EXPECT_EQ (device->transfers().size(), transfers);
}

// Impulse packs made on other systems: files whose extensions are capitals
// are listed by the cabinet box and played when chosen, as their lower-case
// twins are.
TEST_P (LumoEndToEnd, ImpulseFilesWithCapitalExtensionsAreListedAndPlay)
{
    using namespace lumo::cabinet;
    ASSERT_NO_FATAL_FAILURE (start (GetParam()));
    auto* lumo = page();
    ASSERT_NE (lumo, nullptr) << shellState();
    rx310test::ScopedScriptedDialogs windows;
    const auto folder = controller().userImpulsesFolder();
    const auto tone = rx310test::decayingTone (3000, 0.03, 0.002);
    const auto room = folder.getChildFile ("Room.WAV"), amp = folder.getChildFile ("Amp.AIF");
    ASSERT_TRUE (rx310test::writeAudioFile (room, tone, 48000.0, 16));
    ASSERT_TRUE (rx310test::writeAudioFile (amp, tone, 44100.0, 16));
    const auto hall = folder.getChildFile ("Hall.BRU");
    const auto bru = rx310test::makeBruSamples (rx310test::decayingTone (1792, 0.02, 0.002), 33);
    ASSERT_TRUE (hall.replaceWithData (bru.getData(), bru.getSize()));
    onlineThreads().filter.startFiltering (0);

    auto& column = *lumo->getCabinetColumn();
    auto* box = dynamic_cast<juce::ComboBox*> (column.getChild ("Cab Box"));
    ASSERT_NE (box, nullptr);
    const auto fileId = [&] (const juce::File& f)
    { return CombinedList (column.getSnapshot()).itemIdForPath (f.getFullPathName()); };
    ASSERT_TRUE (
        rx310test::pumpUntil ([&] { return fileId (room) > 0 && fileId (amp) > 0 && fileId (hall) > 0; }, 20000));
    for (const auto& file : { room, amp, hall })
    {
        SCOPED_TRACE (file.getFileName());
        const auto before = device->currentImpulseImage();
        box->setSelectedId (fileId (file), juce::sendNotificationSync);
        EXPECT_TRUE (windows.calls.isEmpty()) << windows.calls.joinIntoString ("\n");
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return device->currentImpulseImage() != before; }, 20000));
        EXPECT_EQ (std::string ((const char*) device->currentImpulseImage().data() + 2),
                   file.getFileNameWithoutExtension().toStdString());
        EXPECT_EQ (device->parameter (7), SourceUserFile);
        EXPECT_EQ (controller().currentCabinet().file, file);
        ASSERT_TRUE (rx310test::pumpUntil ([] { return ! MainTraitement::isTransferBusy(); }, 10000));
    }
}

// A mouse-wheel flick over the cabinet picture: a good choice and, before
// its load has gone out, one that cannot be read. The later one is refused
// and sends nothing, so the earlier one still goes out whole and the device
// plays what the page names: an impulse file, or a device impulse's slot.
TEST_P (LumoEndToEnd, AChoiceThatCannotBeReadLeavesTheLoadWaitingBeforeItToFinish)
{
    using namespace lumo::cabinet;
    ASSERT_NO_FATAL_FAILURE (start (GetParam(), [] (SimulatedDevice& d)
                                    { d.setImpulseName (2, 0, "First"), d.setImpulseName (2, 1, "Second"); }));
    auto* lumo = page();
    ASSERT_NE (lumo, nullptr) << shellState();
    rx310test::ScopedScriptedDialogs windows;
    const auto folder = controller().userImpulsesFolder();
    const auto good = folder.getChildFile ("Good.wav"), noise = folder.getChildFile ("Noise.wav");
    ASSERT_TRUE (rx310test::writeAudioFile (good, rx310test::decayingTone (3000, 0.03, 0.002), 48000.0, 16));
    ASSERT_NO_FATAL_FAILURE (writeNoise (noise));
    onlineThreads().filter.startFiltering (0);

    auto& column = *lumo->getCabinetColumn();
    auto* box = dynamic_cast<juce::ComboBox*> (column.getChild ("Cab Box"));
    ASSERT_NE (box, nullptr);
    const auto fileId = [&] (const juce::File& f)
    { return CombinedList (column.getSnapshot()).itemIdForPath (f.getFullPathName()); };
    const auto secondId = [&]
    {
        const CombinedList list (column.getSnapshot());
        for (int p = 0; p < list.numFiltered(); ++p)
            if (const auto e = list.entryAt (p);
                ! e.isMakerCabinet && e.location == AtDevice && e.userBank == 2 && e.deviceIndex == 1)
                return CombinedList::idForPosition (p);
        return 0;
    };
    ASSERT_TRUE (
        rx310test::pumpUntil ([&] { return fileId (good) > 0 && fileId (noise) > 0 && secondId() > 0; }, 20000));
    ASSERT_EQ (device->parameter (7), SourceDeviceSlot);
    ASSERT_EQ (device->parameter (11), 0);
    const juce::String refused =
        "notice Error|\"Noise.wav\" cannot be read as a sound file.\nNothing was sent: the device plays what it "
        "played before.|OK";

    // A device impulse: its source goes at once, its slot after a pause.
    box->setSelectedId (secondId(), juce::sendNotificationSync);
    ASSERT_TRUE (column.isLoadWaiting());
    box->setSelectedId (fileId (noise), juce::sendNotificationSync);
    EXPECT_EQ (windows.calls.joinIntoString ("\n"), refused);
    EXPECT_TRUE (rx310test::pumpUntil ([&] { return device->parameter (11) == 1; }, 20000));
    EXPECT_EQ (device->parameter (7), SourceBank0 + 2);
    EXPECT_EQ (controller().currentCabinet().name, "Second");

    // An impulse file: its source at once, the file after a pause.
    windows.calls.clear();
    const auto before = device->currentImpulseImage();
    box->setSelectedId (fileId (good), juce::sendNotificationSync);
    ASSERT_TRUE (column.isLoadWaiting());
    box->setSelectedId (fileId (noise), juce::sendNotificationSync);
    EXPECT_EQ (windows.calls.joinIntoString ("\n"), refused);
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return device->currentImpulseImage() != before; }, 20000));
    EXPECT_EQ (std::string ((const char*) device->currentImpulseImage().data() + 2), "Good");
    EXPECT_EQ (device->parameter (7), SourceUserFile);
    EXPECT_EQ (controller().currentCabinet().file, good);
}

// Impulse files put into the user folder while the page is up: the cabinet
// box lists them when it is opened, and so does a page shown after a page
// change, as the folder holds them then.
TEST_P (LumoEndToEnd, ImpulseFilesCopiedInAreListedWhenTheBoxOpensAndAfterAPageChange)
{
    using namespace lumo::cabinet;
    ASSERT_NO_FATAL_FAILURE (start (GetParam()));
    auto* lumo = page();
    ASSERT_NE (lumo, nullptr) << shellState();
    const auto listedIn = [] (LumoComponent& shown, const juce::File& file)
    {
        const auto s = shown.getCabinetColumn()->getSnapshot();
        return s != nullptr && s->mState == filterPassFinished
               && CombinedList (s).itemIdForPath (file.getFullPathName()) > 0;
    };
    const auto folder = controller().userImpulsesFolder();
    const auto first = folder.getChildFile ("Before.wav");
    ASSERT_TRUE (rx310test::writeAudioFile (first, rx310test::decayingTone (3000, 0.03, 0.002), 48000.0, 16));
    onlineThreads().filter.startFiltering (0);
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return listedIn (*lumo, first); }, 20000));

    // Copied in while the page is up, then the box opened.
    const auto copied = folder.getChildFile ("Live").getChildFile ("Copied.wav");
    ASSERT_TRUE (copied.getParentDirectory().createDirectory());
    ASSERT_TRUE (rx310test::writeAudioFile (copied, rx310test::decayingTone (3000, 0.03, 0.002), 48000.0, 16));
    auto* box = dynamic_cast<juce::ComboBox*> (lumo->getCabinetColumn()->getChild ("Cab Box"));
    ASSERT_NE (box, nullptr);
    box->showPopup();
    // It opens on the new list. Another program on the display may take the
    // keyboard meanwhile, which closes any menu: the box's menu is what showed.
    auto& column = *lumo->getCabinetColumn();
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return ! column.isPopupWaiting(); }, 10000));
    EXPECT_TRUE (menuHolds (*box->getRootMenu(), "Copied.wav"));
    EXPECT_TRUE (menuHolds (*box->getRootMenu(), "Before.wav"));
    EXPECT_TRUE (listedIn (*lumo, copied));
    juce::PopupMenu::dismissAllActiveMenus();
    box->hidePopup();
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return ! box->isPopupActive(); }, 5000));

    // Copied in, one taken away, and another page shown.
    const auto later = folder.getChildFile ("Later.wav");
    ASSERT_TRUE (rx310test::writeAudioFile (later, rx310test::decayingTone (3000, 0.03, 0.002), 48000.0, 16));
    ASSERT_TRUE (first.deleteFile());
    main->setView (ViewIdle);
    main->setView (ViewEditor);
    lumo = page();
    ASSERT_NE (lumo, nullptr) << shellState();
    EXPECT_TRUE (rx310test::pumpUntil ([&] { return listedIn (*lumo, later) && ! listedIn (*lumo, first); }, 20000));
}

INSTANTIATE_TEST_SUITE_P (Models, LumoEndToEnd, ::testing::Values (3, 4));
