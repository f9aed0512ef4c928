#include <gtest/gtest.h>

#include "app/MainComponent.h"
#include "app/MainMenus.h"
#include "app/RemoteWindow.h"
#include "devicelink/LinkThreads.h"
#include "devicelink/USBThread.h"
#include "model/LumoParameters.h"
#include "model/RXParameters.h"
#include "model/USBProtocol.h"
#include "ShellTestSupport.h"
#include "support/HeldWrite.h"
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

    // The store entered as the editors enter it: the RX-310's channel A on the
    // store's source (the one it had kept), the Lumo in its store sound.
    void enterTheStore (bool lumo)
    {
        auto& c = controller();
        if (lumo)
        {
            c.setVendoryMode (true);
            ASSERT_TRUE (pumpUntil ([&] { return first->parameter (lumoparam::SimuMode) == 7; }, 10000));
        }
        else
        {
            c.setStoreSource (rx::SimulationUserImpulse);
            c.setVendoryMode (true);
            linkthreads::currentSendThread()->sendParameter (channelSource (0), rx::SimulationComputerCabinet);
            ASSERT_TRUE (pumpUntil (
                [&] { return first->parameter (channelSource (0)) == rx::SimulationComputerCabinet; }, 10000));
        }
        ASSERT_TRUE (showsPage (*main, lumo ? "LumoVendoryComponent" : "RXVendoryComponent"));
        ASSERT_TRUE (first->inStoreMode());
    }

    void chooseInTheDeviceMenu (const SimulatedDevice& device)
    {
        const int item = menuItemOf (device);
        ASSERT_GT (item, 0);
        main->menuItemSelected (item, MenuDevice);
    }

    // The unit's editor shows again, the unit playing its own sound.
    void expectBackOnItsOwnSound (const SimulatedDevice& device, bool lumo)
    {
        auto& c = controller();
        EXPECT_TRUE (pumpUntil (
            [&]
            {
                return c.serialNumber() == device.config().serial && playsOwnSound (device)
                       && main->getCurrentPage() != nullptr && main->getCurrentPage()->getName() == editorOf (lumo);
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

// A close or a log-out on the store page leaves the store first; the other
// unit hears nothing of it.
TEST_F (StoreAcrossDevices, ACloseOrALogOutOnTheStorePageLeavesTheStoreFirst)
{
    struct Row
    {
        const char* what;
        bool lumo, logOut;
    };
    const Row rows[] = {
        { "RX-310, the window manager's close", false, false },
        { "Lumo, the window manager's close", true, false },
        { "RX-310, User > Log Out", false, true },
        { "Lumo, User > Log Out", true, true },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        // The log-out's question answered "Yes" and its sign-in window closed.
        auto dialogs = std::make_unique<shelltest::RecordingDialogs>();
        dialogs->answer = AnswerRight;
        ASSERT_NO_FATAL_FAILURE (startOnTheEditor (row.lumo, 2, std::move (dialogs)));
        ASSERT_NO_FATAL_FAILURE (enterTheStore (row.lumo));
        if (row.logOut)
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
