#include <gtest/gtest.h>

#include "app/MainComponent.h"
#include "app/MainMenus.h"
#include "app/RemoteWindow.h"
#include "devicelink/LinkThreads.h"
#include "devicelink/USBThread.h"
#include "dialogs/KestruneMessageWindow.h"
#include "model/LumoParameters.h"
#include "model/RXParameters.h"
#include "model/USBProtocol.h"
#include "online/CxrListThread.h"
#include "online/DownloadThread.h"
#include "online/OnlineThreads.h"
#include "online/PreviewAddress.h"
#include "ShellTestSupport.h"
#include "support/HeldWrite.h"
#include "support/ImpulseFixtures.h"
#include "support/LinkTestSupport.h"
#include "support/LocalService.h"
#include "support/PreviewPackages.h"
#include "support/SimulatedDevice.h"
#include "support/TestEnvironment.h"

// What each unit plays once the program has let it go: a store visit or a
// quick preview is never left behind on a unit, whether the user chooses the
// same unit again, another one, logs out or closes. Two units of a family are
// plugged in; the program's own window, controller and link threads run.
namespace
{
using rx310test::pumpUntil;
using rx310test::SimulatedDevice;

int channelSource (int channel)
{
    return rx::entryOf (rx::SimuMode, channel);
}

// The unit's own sound: the RX-310's channel A on a user impulse; a Lumo on a
// cabinet of its memory with reverb and EQ (the editor's sound, not an arcade
// preset's), all of which the store changes.
void giveOwnSound (SimulatedDevice& device)
{
    if (isRXFamily (device.config().type))
        return device.setCurrentValue (channelSource (0), rx::SimulationUserImpulse);
    device.setLumoPresetAnswers (true);
    device.setCurrentValue (lumoparam::ArcadeMode, 0);
    device.setCurrentValue (lumoparam::SimuMode, 0);
    device.setCurrentValue (lumoparam::ReverbOnOff, 1);
    device.setCurrentValue (lumoparam::EQOnOff, 1);
}

::testing::AssertionResult playsOwnSound (const SimulatedDevice& device)
{
    const auto& serial = device.config().serial;
    if (device.inStoreMode())
        return ::testing::AssertionFailure() << serial << " is in the store";
    const bool rx = isRXFamily (device.config().type);
    const std::vector<std::pair<int, int>> own =
        rx ? std::vector<std::pair<int, int>> { { channelSource (0), rx::SimulationUserImpulse } }
           : std::vector<std::pair<int, int>> { { lumoparam::SimuMode, 0 },
                                                { lumoparam::ReverbOnOff, 1 },
                                                { lumoparam::EQOnOff, 1 } };
    for (const auto& [index, value] : own)
        if (device.parameter (index) != value)
            return ::testing::AssertionFailure() << serial << " plays p" << index << "=" << device.parameter (index);
    return ::testing::AssertionSuccess();
}

// A unit the program never took into the store heard nothing of one.
::testing::AssertionResult heardNoStore (const SimulatedDevice& device)
{
    for (const auto& r : device.received())
        if (r[0] == ReportCommand && (r[1] == MsgEnterStoreMode || r[1] == MsgStoreMode))
            return ::testing::AssertionFailure()
                   << device.config().serial << " received {" << (int) r[1] << ", " << (int) r[2] << "}";
    return playsOwnSound (device);
}

juce::String editorOf (bool lumo)
{
    return lumo ? "LumoComponent" : "RXComponent";
}

bool showsPage (MainComponent& m, const juce::String& name)
{
    return pumpUntil ([&] { return m.getCurrentPage() != nullptr && m.getCurrentPage()->getName() == name; }, 20000);
}

// The Device menu's item of a unit, as the menu lists it.
int menuItemOf (const SimulatedDevice& device)
{
    const auto devices = ControllerAccess::readDeviceList();
    for (int i = 0; i < devices.size(); ++i)
        if (devices.getReference (i).serial == device.config().serial)
            return i + 1;
    return -1;
}

class StoreAcrossDevices : public shelltest::ProgramRun
{
protected:
    // One or two units of a family plugged in; the program started on its
    // editor, on the first unit, with the recording dialogs when given.
    void startOnTheEditor (bool lumo, int units, std::unique_ptr<ShellDialogs> dialogs = createProgramDialogs())
    {
        ++run;
        std::vector<std::shared_ptr<SimulatedDevice>> plugged;
        for (int u = 0; u < units; ++u)
        {
            const auto serial = (lumo ? "5CSTOR" : "5ASTOR") + juce::String (run * 2 + u);
            plugged.push_back (std::make_shared<SimulatedDevice> (lumo ? SimulatedDevice::lumo (serial)
                                                                       : SimulatedDevice::rx310 (serial)));
            giveOwnSound (*plugged.back());
            (*platform)->add (plugged.back());
        }
        auto& c = startController();
        main = &open (std::move (dialogs));
        ASSERT_TRUE (pumpUntil (
            [&]
            {
                auto* page = main->getCurrentPage();
                return page != nullptr && page->getName() == editorOf (lumo) && (! lumo || c.presetNamesComplete());
            },
            20000));
        // The program links the unit the enumeration lists first.
        first = plugged[0]->config().serial == c.serialNumber() ? plugged[0] : plugged.back();
        second = units > 1 ? (first == plugged[0] ? plugged[1] : plugged[0]) : nullptr;
    }

    // The store entered as the editors enter it: the RX-310 through its
    // editor's store button (channel A on the store's source), the Lumo in its
    // store sound.
    void enterTheStore (bool lumo)
    {
        auto& c = controller();
        if (lumo)
        {
            c.setVendoryMode (true);
            // The store's flag goes last.
            ASSERT_TRUE (pumpUntil ([&] { return first->inStoreMode(); }, 10000));
        }
        else
        {
            ASSERT_TRUE (shelltest::enterTheStoreFromTheRXEditor (*main));
            ASSERT_TRUE (pumpUntil ([&] { return rx::isPreviewSource (first->parameter (channelSource (0))); }, 10000));
        }
        ASSERT_TRUE (showsPage (*main, lumo ? "LumoVendoryComponent" : "RXVendoryComponent"));
        ASSERT_TRUE (first->inStoreMode());
    }

    // The program's notice that a unit was left in the store, naming it,
    // answered with its OK.
    ::testing::AssertionResult toldStillInTheStore (const SimulatedDevice& device)
    {
        juce::Component* notice = nullptr;
        if (! pumpUntil (
                [&]
                {
                    auto* modal = juce::ModalComponentManager::getInstance()->getModalComponent (0);
                    notice = modal != nullptr && modal->getName() == "Still in the store" ? modal : nullptr;
                    return notice != nullptr;
                },
                30000))
            return ::testing::AssertionFailure() << "no notice";
        juce::String said;
        if (auto* shown = dynamic_cast<KestruneMessageWindow*> (notice); shown != nullptr)
            for (auto* label : { shown->mTitleLabel.get(), shown->mMessageLabel.get() })
                if (label != nullptr)
                    said << label->getText() << "\n";
        notice->exitModalState (0);
        juce::String title;
        for (const auto& listed : ControllerAccess::readDeviceList())
            if (listed.serial == device.config().serial)
                title = MainTraitement::getDeviceTitle (listed.type, listed.name);
        if (! said.contains ("Device menu") || (title.isNotEmpty() && ! said.contains (title)))
            return ::testing::AssertionFailure() << said << " (" << title << ")";
        return ::testing::AssertionSuccess();
    }

    void chooseInTheDeviceMenu (const SimulatedDevice& device)
    {
        const int item = menuItemOf (device);
        ASSERT_GT (item, 0);
        main->menuItemSelected (item, MenuDevice);
    }

    // The unit plays its own sound again and shows its editor (or the page named).
    void expectBackOnItsOwnSound (const SimulatedDevice& device, bool lumo, const juce::String& page = {})
    {
        auto& c = controller();
        const auto shown = page.isNotEmpty() ? page : editorOf (lumo);
        EXPECT_TRUE (pumpUntil (
            [&]
            {
                return c.serialNumber() == device.config().serial && playsOwnSound (device)
                       && main->getCurrentPage() != nullptr && main->getCurrentPage()->getName() == shown;
            },
            20000))
            << playsOwnSound (device) << " page "
            << (main->getCurrentPage() != nullptr ? main->getCurrentPage()->getName() : juce::String ("none"));
    }

    void TearDown() override
    {
        endRun();
        platform.reset();
        ProgramRun::TearDown();
    }

    std::unique_ptr<rx310test::ScopedSimulatedPlatform> platform =
        std::make_unique<rx310test::ScopedSimulatedPlatform>();
    MainComponent* main = nullptr;
    std::shared_ptr<SimulatedDevice> first, second;
    int run = 0;

    // Ends the row's program run and unplugs its units.
    void endRow()
    {
        endRun();
        first = second = nullptr;
        platform.reset();
        platform = std::make_unique<rx310test::ScopedSimulatedPlatform>();
    }
};

enum class Choice
{
    deviceMenu,
    pageDown
};
} // namespace

// Another unit chosen while the store page shows (in the Device menu or with
// Page Down): the first unit leaves the store before the program lets it go,
// and the second one hears nothing of the store.
TEST_F (StoreAcrossDevices, AnotherUnitChosenOnTheStorePageLeavesTheStoreFirst)
{
    struct Row
    {
        const char* what;
        bool lumo;
        Choice choice;
    };
    const Row rows[] = {
        { "two RX-310s, the Device menu", false, Choice::deviceMenu },
        { "two RX-310s, Page Down", false, Choice::pageDown },
        { "two Lumos, the Device menu", true, Choice::deviceMenu },
        { "two Lumos, Page Down", true, Choice::pageDown },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        ASSERT_NO_FATAL_FAILURE (startOnTheEditor (row.lumo, 2));
        ASSERT_NO_FATAL_FAILURE (enterTheStore (row.lumo));
        if (row.choice == Choice::deviceMenu)
            ASSERT_NO_FATAL_FAILURE (chooseInTheDeviceMenu (*second));
        else
            main->keyPressed (juce::KeyPress (juce::KeyPress::pageDownKey), nullptr);
        expectBackOnItsOwnSound (*second, row.lumo);
        EXPECT_TRUE (playsOwnSound (*first));
        EXPECT_TRUE (heardNoStore (*second));
        endRow();
    }
}

// A new link to the unit the store page showed for (the same unit chosen
// again in the Device menu, or its link back after more than four seconds
// away) takes the unit out of the store once the link is back, as the page's
// own button would have: the editor comes back on the unit's own sound. A
// Lumo's leave cut short by the new link is done then too.
TEST_F (StoreAcrossDevices, TheSameUnitLinkedAgainLeavesTheStoreOnceBack)
{
    enum class Again
    {
        chosen,
        chosenWhileLeaving,
        backAfterAWhile
    };
    struct Row
    {
        const char* what;
        bool lumo;
        Again again;
    };
    const Row rows[] = {
        { "RX-310 chosen again", false, Again::chosen },
        { "Lumo chosen again", true, Again::chosen },
        { "Lumo chosen again while its leave waits", true, Again::chosenWhileLeaving },
        { "RX-310 back after a while", false, Again::backAfterAWhile },
        { "Lumo back after a while", true, Again::backAfterAWhile },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        auto& c = controller();
        ASSERT_NO_FATAL_FAILURE (startOnTheEditor (row.lumo, row.again == Again::backAfterAWhile ? 1 : 2));
        ASSERT_NO_FATAL_FAILURE (enterTheStore (row.lumo));
        switch (row.again)
        {
        case Again::chosen: ASSERT_NO_FATAL_FAILURE (chooseInTheDeviceMenu (*first)); break;
        case Again::chosenWhileLeaving:
        {
            // The send thread is held in a write: the leave's second step waits.
            rx310test::HeldWrite hold (*first, [] (const USBReport& r)
                                       { return r[0] == ReportParameter && r[1] == 3 && r[2] == 51; });
            linkthreads::currentSendThread()->sendParameter (3, 51);
            ASSERT_TRUE (pumpUntil ([&] { return hold.held(); }, 10000));
            c.leaveStore();
            ASSERT_TRUE (c.storeStepWaiting());
            ASSERT_NO_FATAL_FAILURE (chooseInTheDeviceMenu (*first));
            break;
        }
        case Again::backAfterAWhile:
            first->unplug();
            // The program has given up on the link and looks for devices.
            ASSERT_TRUE (pumpUntil ([&] { return c.deviceType() == DeviceTypeNone; }, 20000));
            first->replug();
            break;
        }
        expectBackOnItsOwnSound (*first, row.lumo);
        if (second != nullptr)
        {
            EXPECT_TRUE (heardNoStore (*second));
        }
        endRow();
    }
}

// A close, a log-out or another page chosen on the store page leaves the
// store first; the other unit hears nothing of it.
TEST_F (StoreAcrossDevices, ACloseOrALogOutOnTheStorePageLeavesTheStoreFirst)
{
    struct Row
    {
        const char* what;
        bool lumo, logOut;
        int page = 0; // a Managers menu item
    };
    const Row rows[] = {
        { "RX-310, the window manager's close", false, false },
        { "Lumo, the window manager's close", true, false },
        { "RX-310, User > Log Out", false, true },
        { "Lumo, User > Log Out", true, true },
        { "RX-310, Managers > Edit window", false, false, ManagersEditWindow },
        { "Lumo, Managers > Edit window", true, false, ManagersEditWindow },
        { "Lumo, Managers > Memory manager", true, false, ManagersMemory },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        // The log-out's question answered "Yes" and its sign-in window closed.
        auto dialogs = std::make_unique<shelltest::RecordingDialogs>();
        dialogs->answer = AnswerRight;
        ASSERT_NO_FATAL_FAILURE (startOnTheEditor (row.lumo, 2, std::move (dialogs)));
        ASSERT_NO_FATAL_FAILURE (enterTheStore (row.lumo));
        if (row.page != 0)
        {
            // The page chosen shows, not the store's again, and the unit is on its own sound.
            main->menuItemSelected (row.page, MenuManagers);
            expectBackOnItsOwnSound (*first, row.lumo, row.page == ManagersMemory ? "LumoImpulseManager" : "");
            EXPECT_FALSE (controller().vendoryActive());
        }
        else if (row.logOut)
        {
            main->menuItemSelected (UserLogOut, MenuUser);
            expectBackOnItsOwnSound (*first, row.lumo);
        }
        else
        {
            closeByWindowManager();
            ASSERT_TRUE (pumpUntil ([&] { return quit; }, 10000));
            EXPECT_TRUE (playsOwnSound (*first));
        }
        EXPECT_TRUE (heardNoStore (*second));
        endRow();
    }
}

// An RX-310's quick previews (one on each channel) end at a close, and before
// another unit is chosen, as their "off" ends them: each channel gets the
// source it had before its preview.
TEST_F (StoreAcrossDevices, QuickPreviewsEndAtACloseAndBeforeAnotherUnit)
{
    for (const bool close : { true, false })
    {
        SCOPED_TRACE (close ? "a close" : "another unit chosen");
        auto& c = controller();
        ASSERT_NO_FATAL_FAILURE (startOnTheEditor (false, 2));
        // Channel A previews an impulse file over its user impulse, B a
        // computer cabinet over its device cabinet.
        const std::pair<int, int> previews[] = { { rx::SimulationImpulseFile, rx::SimulationUserImpulse },
                                                 { rx::SimulationComputerCabinet, rx::SimulationCabinet } };
        for (int channel = 0; channel < 2; ++channel)
        {
            auto& kept = c.channelPreview (channel);
            kept.on = true;
            kept.sourceBefore = previews[channel].second;
            linkthreads::currentSendThread()->sendParameter (channelSource (channel), previews[channel].first);
        }
        ASSERT_TRUE (pumpUntil (
            [&]
            {
                return first->parameter (channelSource (0)) == rx::SimulationImpulseFile
                       && first->parameter (channelSource (1)) == rx::SimulationComputerCabinet;
            },
            10000));
        if (close)
        {
            closeByWindowManager();
            ASSERT_TRUE (pumpUntil ([&] { return quit; }, 10000));
        }
        else
        {
            ASSERT_NO_FATAL_FAILURE (chooseInTheDeviceMenu (*second));
            expectBackOnItsOwnSound (*second, false);
        }
        EXPECT_EQ (first->parameter (channelSource (0)), rx::SimulationUserImpulse);
        EXPECT_EQ (first->parameter (channelSource (1)), rx::SimulationCabinet);
        EXPECT_TRUE (heardNoStore (*second));
        endRow();
    }
}

namespace
{
// What a Lumo plays from the computer before the store: a maker cabinet's
// package, an impulse file, or a catalogue cabinet from the service.
enum class OwnCabinet
{
    computer,
    impulseFile,
    online
};

// How the program lets the unit go while the store shows.
enum class Away
{
    close,
    change,
    unplugged
};

// The name an image sent to a unit carries.
juce::String imageName (const std::vector<uint8_t>& image)
{
    if (image.size() < 60)
        return {};
    const auto* text = reinterpret_cast<const char*> (image.data() + 2);
    return juce::String::fromUTF8 (text, (int) strnlen (text, 58));
}

struct OwnSound
{
    int source = 0;
    juce::String name;
    bool impulse = false;
};

// The cabinet a unit plays now: its source, and the image of it.
::testing::AssertionResult playsCabinet (const SimulatedDevice& device, const OwnSound& own)
{
    const auto image = own.impulse ? device.currentImpulseImage() : device.currentCabinetImage();
    if (device.parameter (lumoparam::SimuMode) != own.source || imageName (image) != own.name)
        return ::testing::AssertionFailure() << device.config().serial << " plays source "
                                             << device.parameter (lumoparam::SimuMode) << ", " << imageName (image);
    return ::testing::AssertionSuccess();
}

// Back where it was before the store: out of it, its own sound and cabinet,
// the cabinet taken whole again since the visit began.
::testing::AssertionResult backOnItsOwnCabinet (const SimulatedDevice& device, const OwnSound& own,
                                                size_t transfersBefore)
{
    if (device.inStoreMode())
        return ::testing::AssertionFailure() << device.config().serial << " is in the store";
    for (const auto& [index, value] : { std::pair { lumoparam::ReverbOnOff, 1 }, std::pair { lumoparam::EQOnOff, 1 } })
        if (device.parameter (index) != value)
            return ::testing::AssertionFailure() << "p" << index << "=" << device.parameter (index);
    if (auto played = playsCabinet (device, own); ! played)
        return played;
    const auto transfers = device.transfers();
    for (size_t t = transfersBefore; t < transfers.size(); ++t)
        if (transfers[t].complete && transfers[t].kind == (own.impulse ? 6 : 5)
            && imageName (transfers[t].image) == own.name)
            return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "its own cabinet was not given back whole";
}

class LumoCabinetAcrossDevices : public StoreAcrossDevices
{
protected:
    void SetUp() override
    {
        StoreAcrossDevices::SetUp();
        ASSERT_TRUE (service.isRunning());
        rx310test::putPreviewPackage (service, "Own Box", 1);
        rx310test::putPreviewPackage (service, "Store Box", 2);
    }

    static juce::URL previewAddress (const juce::String& name)
    {
        return juce::URL (online::previewCabinetAddress (cabinetDataURL.get(), name));
    }

    // The first unit plays its own cabinet, sent from the computer as its
    // editor's cabinet column sends it.
    void giveOwnCabinet (OwnCabinet kind, OwnSound& sound)
    {
        auto& c = controller();
        // Over the addresses the controller made at its start.
        service.useAsServiceRoot();
        CabinetEntry own;
        LumoUpload upload;
        switch (kind)
        {
        case OwnCabinet::computer:
        {
            const auto qrl = rx310test::writeComputerCabinet ("Own 2x12");
            onlineThreads().cxrList.startListing();
            ASSERT_TRUE (pumpUntil (
                [] {
                    return onlineThreads().cxrList.getNumCabinets() == 1 && ! onlineThreads().cxrList.isThreadRunning();
                },
                10000));
            own.name = "Own 2x12";
            own.isMakerCabinet = true;
            own.location = LocationComputer;
            own.file = qrl;
            sound = { 6, "Own 2x12", false };
            ASSERT_TRUE (c.buildLumoCabinetUpload (qrl, 0, 0, upload));
            break;
        }
        case OwnCabinet::impulseFile:
        {
            const auto wav = rx310test::makeUniqueTemporaryFolder ("own-impulse").getChildFile ("Own Room.wav");
            ASSERT_TRUE (rx310test::writeAudioFile (wav, rx310test::decayingTone (3000, 0.03, 0.002), 48000.0, 16));
            own.name = wav.getFileName();
            own.isMakerCabinet = false;
            own.location = LocationComputer;
            own.file = wav;
            sound = { 5, "Own Room", true };
            ASSERT_TRUE (c.buildLumoImpulseUpload (wav, "Own Room", upload));
            break;
        }
        case OwnCabinet::online:
            own.name = "Own Box";
            own.isMakerCabinet = true;
            own.location = LocationOnline;
            sound = { 7, "Own Box", false };
            break;
        }
        c.setCurrentCabinet (own);
        linkthreads::currentSendThread()->sendParameter (lumoparam::SimuMode, sound.source);
        if (kind == OwnCabinet::online)
            c.startPreviewDownload (previewAddress ("Own Box"), "Own Box");
        else
            ASSERT_GT (c.sendLumoUpload (upload), 0);
        ASSERT_TRUE (
            pumpUntil ([&] { return playsCabinet (*first, sound) && ! MainTraitement::isTransferBusy(); }, 20000))
            << playsCabinet (*first, sound);
    }

    // The store's last preview: another catalogue cabinet, downloaded and played.
    void previewInTheStore()
    {
        auto& c = controller();
        CabinetEntry shown;
        shown.name = "Store Box";
        shown.isMakerCabinet = true;
        shown.location = LocationOnline;
        c.setStoreSelectedCabinet (shown);
        c.startPreviewDownload (previewAddress ("Store Box"), "Store Box");
        ASSERT_TRUE (pumpUntil (
            [&]
            { return imageName (first->currentCabinetImage()) == "Store Box" && ! MainTraitement::isTransferBusy(); },
            20000));
    }

    // Nothing the program started is still on its way: no download, no
    // transfer, and the end of each handled.
    static bool everythingLanded()
    {
        if (! pumpUntil (
                []
                {
                    auto* c = MainTraitement::getInstance();
                    return c != nullptr && ! c->previewDownloadThread()->isThreadRunning()
                           && ! MainTraitement::isTransferBusy();
                },
                20000))
            return false;
        bool handled = false;
        juce::MessageManager::callAsync ([&] { handled = true; });
        return pumpUntil ([&] { return handled; }, 5000);
    }

    rx310test::LocalService service;
};
} // namespace

// A Lumo playing its own cabinet from the computer gets it back when the
// program lets it go on the store page, whatever the store previewed last:
// a close and a change to another unit wait for the cabinet to be in it
// (within their bound); a unit unplugged while another one is linked in its
// place gets it once the musician chooses it again. The other unit receives
// nothing meant for the first one (it plays a catalogue cabinet too, which its
// page would take the first one's for).
TEST_F (LumoCabinetAcrossDevices, EachUnitGetsItsOwnCabinetBackWhateverWayItIsLeft)
{
    struct Row
    {
        const char* what;
        OwnCabinet own;
        Away away;
    };
    const Row rows[] = {
        { "computer cabinet, a close", OwnCabinet::computer, Away::close },
        { "computer cabinet, another unit", OwnCabinet::computer, Away::change },
        { "computer cabinet, unplugged and back", OwnCabinet::computer, Away::unplugged },
        { "impulse file, a close", OwnCabinet::impulseFile, Away::close },
        { "impulse file, another unit", OwnCabinet::impulseFile, Away::change },
        { "impulse file, unplugged and back", OwnCabinet::impulseFile, Away::unplugged },
        { "online cabinet, a close", OwnCabinet::online, Away::close },
        { "online cabinet, another unit", OwnCabinet::online, Away::change },
        { "online cabinet, unplugged and back", OwnCabinet::online, Away::unplugged },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        ASSERT_NO_FATAL_FAILURE (startOnTheEditor (true, 2));
        auto& c = controller();
        second->setCurrentValue (lumoparam::SimuMode, 7);
        OwnSound own;
        ASSERT_NO_FATAL_FAILURE (giveOwnCabinet (row.own, own));
        ASSERT_NO_FATAL_FAILURE (enterTheStore (true));
        ASSERT_NO_FATAL_FAILURE (previewInTheStore());
        const auto firstTransfers = first->transfers().size();
        const auto secondTransfers = second->transfers().size();
        if (row.away != Away::unplugged)
        {
            // The cabinet takes a while to get back: its upload over a slow
            // link, and the catalogue cabinet's download before it.
            first->setReplyDelay (20);
            service.put ("kestrune_data/qrl/" + juce::String (online::previewCabinetsFolder) + "Own Box.kscab.delay",
                         "1.5");
        }

        switch (row.away)
        {
        case Away::close:
            closeByWindowManager();
            ASSERT_TRUE (pumpUntil ([&] { return quit; }, 60000));
            // The program ends as it does after its close: the link goes.
            endRun();
            break;
        case Away::change:
            ASSERT_NO_FATAL_FAILURE (chooseInTheDeviceMenu (*second));
            EXPECT_TRUE (showsPage (*main, editorOf (true)) && c.serialNumber() == second->config().serial);
            EXPECT_TRUE (everythingLanded());
            break;
        case Away::unplugged:
            first->unplug();
            // The program links the other unit in its place and says the
            // first one is still in the store; the musician chooses it again.
            ASSERT_TRUE (pumpUntil (
                [&] { return c.serialNumber() == second->config().serial && MainTraitement::isLinkUp(); }, 30000));
            EXPECT_TRUE (toldStillInTheStore (*first));
            first->replug();
            // Listed again, as the Device menu lists the units when it opens.
            ASSERT_TRUE (
                pumpUntil ([&] { return ControllerAccess::refreshDeviceList() && menuItemOf (*first) > 0; }, 20000));
            ASSERT_NO_FATAL_FAILURE (chooseInTheDeviceMenu (*first));
            EXPECT_TRUE (pumpUntil (
                [&]
                {
                    return c.serialNumber() == first->config().serial
                           && backOnItsOwnCabinet (*first, own, firstTransfers) && main->getCurrentPage() != nullptr
                           && main->getCurrentPage()->getName() == editorOf (true);
                },
                40000))
                << c.serialNumber() << " " << backOnItsOwnCabinet (*first, own, firstTransfers);
            EXPECT_TRUE (everythingLanded());
            break;
        }
        EXPECT_TRUE (backOnItsOwnCabinet (*first, own, firstTransfers));
        EXPECT_FALSE (second->inStoreMode());
        EXPECT_EQ (second->parameter (lumoparam::SimuMode), 7);
        EXPECT_EQ (second->transfers().size(), secondTransfers);
        endRow();
        service.remove ("kestrune_data/qrl/" + juce::String (online::previewCabinetsFolder) + "Own Box.kscab.delay");
    }
}

// The store page's own button has begun the leave (its second step waits
// for the send thread) when a close or another unit comes at once: that leave
// is waited for as one begun then, and the unit leaves the store whole.
TEST_F (StoreAcrossDevices, ALeaveTheStorePageBeganIsWaitedForByACloseOrAChange)
{
    for (const bool close : { true, false })
    {
        SCOPED_TRACE (close ? "a close" : "another unit");
        ASSERT_NO_FATAL_FAILURE (startOnTheEditor (true, 2));
        auto& c = controller();
        ASSERT_NO_FATAL_FAILURE (enterTheStore (true));
        {
            // The send thread is held in a write: the leave's second step waits.
            rx310test::HeldWrite hold (*first, [] (const USBReport& r)
                                       { return r[0] == ReportParameter && r[1] == 3 && r[2] == 51; });
            linkthreads::currentSendThread()->sendParameter (3, 51);
            ASSERT_TRUE (pumpUntil ([&] { return hold.held(); }, 10000));
            // As the store page's button leaves.
            c.setVendoryRequested (false);
            c.setVendoryMode (false);
            ASSERT_TRUE (c.storeStepWaiting());
            if (close)
                closeByWindowManager();
            else
                ASSERT_NO_FATAL_FAILURE (chooseInTheDeviceMenu (*second));
        }
        if (close)
        {
            ASSERT_TRUE (pumpUntil ([&] { return quit; }, 10000));
            endRun();
        }
        else
            expectBackOnItsOwnSound (*second, true);
        EXPECT_TRUE (playsOwnSound (*first));
        EXPECT_TRUE (heardNoStore (*second));
        endRow();
    }
}

// A unit whose link goes for a blink (one to three seconds) is linked again:
// the musician stays on it, on the store page or an editor, and the other
// unit plugged in is never linked meanwhile.
TEST_F (StoreAcrossDevices, ABlinkLeavesTheMusicianOnTheSameUnit)
{
    // The program waits 8 s for a unit gone; a blink and this slack stay under it.
    constexpr int blinkSlackMs = 3000;
    struct Row
    {
        const char* what;
        bool lumo, store;
        int awayMs;
    };
    const Row rows[] = {
        { "two RX-310s, the store page, 1 s", false, true, 1000 },
        { "two RX-310s, the store page, 3 s", false, true, 3000 },
        { "two RX-310s, the editor, 3 s", false, false, 3000 },
        { "two Lumos, the editor, 3 s", true, false, 3000 },
    };
    for (const auto& row : rows)
    {
        // Named copies: the waits' lambdas below read them.
        const bool lumo = row.lumo, store = row.store;
        const int awayMs = row.awayMs;
        SCOPED_TRACE (row.what);
        ASSERT_NO_FATAL_FAILURE (startOnTheEditor (lumo, 2));
        auto& c = controller();
        if (store)
        {
            ASSERT_NO_FATAL_FAILURE (enterTheStore (lumo));
        }
        const int otherLinks = rx310test::countLinkStarts (second->received());
        bool otherChosen = false;
        const auto unpluggedAt = juce::Time::getMillisecondCounter();
        first->unplug();
        // The unit is away for the blink: the program goes on meanwhile.
        pumpUntil (
            [&]
            {
                otherChosen = otherChosen || c.serialNumber() == second->config().serial;
                return false;
            },
            awayMs);
        first->replug();
        // A machine too slow to give a blink (its message thread held while the
        // unit was away) gave a long loss: the program may take the other unit then.
        const auto awayFor = (int) (juce::Time::getMillisecondCounter() - unpluggedAt);
        if (awayFor > awayMs + blinkSlackMs)
        {
            std::cout << row.what << ": away " << awayFor << " ms, not a blink\n";
            EXPECT_TRUE (heardNoStore (*second));
            endRow();
            continue;
        }
        EXPECT_TRUE (pumpUntil (
            [&]
            {
                otherChosen = otherChosen || c.serialNumber() == second->config().serial;
                if (c.serialNumber() != first->config().serial || ! MainTraitement::isLinkUp()
                    || main->getCurrentPage() == nullptr)
                    return false;
                // The store page stays, or the unit left the store as its
                // link went (the page is not built again on the store's sound).
                const auto page = main->getCurrentPage()->getName();
                return (store && page == (lumo ? "LumoVendoryComponent" : "RXVendoryComponent"))
                       || (page == editorOf (lumo) && playsOwnSound (*first));
            },
            30000));
        EXPECT_FALSE (otherChosen);
        EXPECT_EQ (rx310test::countLinkStarts (second->received()), otherLinks);
        EXPECT_TRUE (heardNoStore (*second));
        endRow();
    }
}

// A unit left in the store by an unplug longer than a blink, the other unit
// linked in its place: the musician is told at once which unit it is and how
// to give it back its sound; choosing it in the Device menu does, and at the
// latest the close does, even after the other unit was chosen by hand.
TEST_F (StoreAcrossDevices, AUnitLeftInTheStoreIsToldOfAndTakenOutAtTheLatestByTheClose)
{
    struct Row
    {
        const char* what;
        bool lumo, chooseItAgain;
    };
    const Row rows[] = {
        { "two RX-310s, the other chosen by hand, then File > Exit", false, false },
        { "two Lumos, the other chosen by hand, then File > Exit", true, false },
        { "two RX-310s, chosen again in the Device menu", false, true },
    };
    for (const auto& [what, lumo, chooseItAgain] : rows)
    {
        SCOPED_TRACE (what);
        ASSERT_NO_FATAL_FAILURE (startOnTheEditor (lumo, 2));
        auto& c = controller();
        ASSERT_NO_FATAL_FAILURE (enterTheStore (lumo));
        first->unplug();
        ASSERT_TRUE (pumpUntil (
            [&] { return c.serialNumber() == second->config().serial && MainTraitement::isLinkUp(); }, 30000));
        EXPECT_TRUE (toldStillInTheStore (*first));
        first->replug();
        // Listed again, as the Device menu lists the units when it opens.
        ASSERT_TRUE (
            pumpUntil ([&] { return ControllerAccess::refreshDeviceList() && menuItemOf (*first) > 0; }, 20000));
        if (chooseItAgain)
        {
            ASSERT_NO_FATAL_FAILURE (chooseInTheDeviceMenu (*first));
            expectBackOnItsOwnSound (*first, lumo);
        }
        else
        {
            ASSERT_NO_FATAL_FAILURE (chooseInTheDeviceMenu (*second));
            ASSERT_TRUE (showsPage (*main, editorOf (lumo)));
            EXPECT_TRUE (first->inStoreMode());
            main->menuItemSelected (FileExit, MenuFile);
            ASSERT_TRUE (pumpUntil ([&] { return quit; }, 60000));
            endRun();
            EXPECT_TRUE (playsOwnSound (*first));
        }
        EXPECT_TRUE (heardNoStore (*second));
        endRow();
    }
}

// A cabinet that cannot get back (its file gone from the computer) is said
// before the close or the change goes on: the user may stay with the unit,
// which has left the store, to choose its cabinet again.
TEST_F (LumoCabinetAcrossDevices, ACabinetThatCannotGetBackIsSaidFirst)
{
    struct Row
    {
        const char* what;
        bool close;
        int answer;
    };
    const Row rows[] = {
        { "a close, kept open", true, AnswerLeft },
        { "a close, closed anyway", true, AnswerRight },
        { "another unit, the device kept", false, AnswerLeft },
        { "another unit, changed anyway", false, AnswerRight },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        auto dialogs = std::make_unique<shelltest::RecordingDialogs>();
        auto* recorded = dialogs.get();
        ASSERT_NO_FATAL_FAILURE (startOnTheEditor (true, 2, std::move (dialogs)));
        auto& c = controller();
        OwnSound own;
        ASSERT_NO_FATAL_FAILURE (giveOwnCabinet (OwnCabinet::computer, own));
        ASSERT_NO_FATAL_FAILURE (enterTheStore (true));
        ASSERT_NO_FATAL_FAILURE (previewInTheStore());
        ASSERT_TRUE (MainTraitement::getQrlFile ("Own 2x12").deleteFile());

        if (row.close)
            closeByWindowManager();
        else
            ASSERT_NO_FATAL_FAILURE (chooseInTheDeviceMenu (*second));
        juce::Component* question = nullptr;
        ASSERT_TRUE (pumpUntil (
            [&]
            {
                question = juce::ModalComponentManager::getInstance()->getModalComponent (0);
                return question != nullptr && question->getName() == "question";
            },
            20000));
        EXPECT_EQ (recorded->lastQuestion.title, "Your Brevion did not get its cabinet back");
        EXPECT_TRUE (recorded->lastQuestion.message.contains ("Own 2x12")) << recorded->lastQuestion.message;
        // Out of the store already, whatever the answer.
        EXPECT_FALSE (first->inStoreMode());
        EXPECT_FALSE (quit);
        question->exitModalState (row.answer);

        if (row.answer == AnswerLeft)
        {
            EXPECT_TRUE (showsPage (*main, editorOf (true)));
            EXPECT_EQ (c.serialNumber(), first->config().serial);
            EXPECT_FALSE (quit);
            // What the editor shows as playing is not the cabinet that did
            // not get back: choosing it again sends it.
            EXPECT_NE (c.currentCabinet().name, "Own 2x12");
        }
        else if (row.close)
            EXPECT_TRUE (pumpUntil ([&] { return quit; }, 10000));
        else
            EXPECT_TRUE (pumpUntil ([&] { return c.serialNumber() == second->config().serial; }, 10000)
                         && showsPage (*main, editorOf (true)));
        EXPECT_FALSE (first->inStoreMode());
        EXPECT_FALSE (second->inStoreMode());
        endRow();
    }
}
