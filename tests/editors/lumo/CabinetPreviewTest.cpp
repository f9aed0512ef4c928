/*
 * Chooses cabinets in the editor and checks three ends of the path: what the local service was
 * asked for, what the simulated Lumo received and what the page shows. The fixture links the
 * device first and builds the column last; a choice sets the controller's current cabinet, then
 * hands the same entry to the column. Downloads and sends go on after that call, so the tests wait
 * for the download thread to stop, then for the recorded send and an idle transfer, before they
 * count.
 */
#include <gtest/gtest.h>

#include "controller/MainTraitement.h"
#include "devicelink/LinkThreads.h"
#include "editors/lumo/CabinetColumn.h"
#include "editors/lumo/LumoArcadeComponent.h"
#include "editors/lumo/LumoPresetBoxView.h"
#include "LumoTestSupport.h"
#include "online/account/FilterThread.h"
#include "online/CxrListThread.h"
#include "online/DownloadThread.h"
#include "online/OnlineThreads.h"
#include "support/ControllerFixture.h"
#include "support/ImpulseFixtures.h"
#include "support/LinkTestSupport.h"
#include "support/LocalService.h"
#include "support/PreviewPackages.h"
#include "support/SimulatedDevice.h"
#include "support/TestEnvironment.h"

// A catalogue cabinet chosen in the column: the controller's preview thread
// fetches its package from the local service and the controller sends it to
// a simulated Lumo as the current cabinet.
namespace
{
using namespace lumo::cabinet;
using rx310test::pumpUntil;
using rx310test::SimulatedDevice;

class CabinetPreview : public rx310test::ControllerFixture
{
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        ASSERT_TRUE (service.isRunning());
        controller(); // the link describes its device to the controller
        service.useAsServiceRoot();
        link = std::make_unique<rx310test::SimulatedLink> (SimulatedDevice::lumo());
        link->start();
        ASSERT_TRUE (link->waitLinked());
        controller().setDeviceType (DeviceTypeLumo);
        // A value other than -1 in the mirror is taken as the sign that the start values are in.
        // The 100 ms after it let stragglers pass before the device's record is cleared, so a test
        // finds in received() what its own actions caused.
        ASSERT_TRUE (pumpUntil ([] { return MainTraitement::getParameterMirrorAt (49).value != -1; }, 3000));
        rx310test::pumpFor (100);
        link->device().clearReceived();
        column = std::make_unique<CabinetColumn> (&controller());
    }
    // The column goes while the controller it was given still exists, and the link threads are
    // shut down before the simulated link is destroyed. After a SetUp that failed early both
    // pointers may be empty, and resetting them does nothing.
    void TearDown() override
    {
        column.reset();
        linkthreads::shutdown();
        link.reset();
        ControllerFixture::TearDown();
    }

    void choose (const juce::String& name) { choose (name, *column); }
    void choose (const juce::String& name, CabinetColumn& into)
    {
        CabinetEntry e;
        e.name = name;
        e.isMakerCabinet = true;
        e.location = AtCatalogue;
        controller().setCurrentCabinet (e);
        into.loadCabinet (e);
    }
    // A missing label and a hidden one both give an empty text, so an empty result says only that
    // no wait is shown.
    juce::String waitText() const
    {
        auto* label = dynamic_cast<juce::Label*> (column->getChild ("Cabinet wait label"));
        return label != nullptr && label->isVisible() ? label->getText() : juce::String();
    }
    // Reads the raw path, so the percent encoding stays: a request for Big Box appears as
    // Big%20Box.kscab once the folders are cut off. Requests for other kinds of file are passed
    // over.
    juce::StringArray packageRequests() const
    {
        juce::StringArray out;
        for (const auto& r : service.requests())
            if (r["rawPath"].toString().endsWith (".kscab"))
                out.add (r["rawPath"].toString().fromLastOccurrenceOf ("/", false, false));
        return out;
    }
    // True once the preview thread is not running, which also holds if it never started, so
    // callers need another check that a package came. The comma expression runs 100 ms more, time
    // for the result to be taken up, then yields true; a timeout after 20 s gives false without
    // that pause.
    bool downloadEnded()
    {
        return pumpUntil ([this] { return ! controller().previewDownloadThread()->isThreadRunning(); }, 20000)
               && (rx310test::pumpFor (100), true);
    }
    std::vector<rx310test::SimulatedTransfer::Record> currentCabinetSends()
    {
        std::vector<rx310test::SimulatedTransfer::Record> out;
        for (const auto& t : link->device().transfers())
            if (t.kind == 5)
                out.push_back (t);
        return out;
    }

    rx310test::LocalService service;
    std::unique_ptr<rx310test::SimulatedLink> link;
    std::unique_ptr<CabinetColumn> column;
};
} // namespace

TEST_F (CabinetPreview, DownloadedOnceSentAsCurrentAndShown)
{
    rx310test::putPreviewPackage (service, "Big Box", 1);
    MainTraitement::setParameterMirror (parameterSource, SourceDeviceSlot); // a device cabinet plays
    choose ("Big Box");
    // Read with no pumping after the choice, so the column has to set this text before
    // loadCabinet() returns.
    EXPECT_EQ (waitText(), "Connecting to server...");
    ASSERT_TRUE (downloadEnded());
    ASSERT_TRUE (
        pumpUntil ([this] { return currentCabinetSends().size() == 1 && ! MainTraitement::isTransferBusy(); }, 10000));
    EXPECT_EQ (controller().previewCabinetName(), "Big Box");
    EXPECT_EQ (packageRequests(), juce::StringArray ("Big%20Box.kscab"));
    EXPECT_EQ (MainTraitement::getParameterMirrorAt (parameterSource).value, SourcePreview);
    // The mirror checked above is the program's own copy. This looks at the device's side, for a
    // report of 1, the parameter number and the value 7.
    const auto& sent = link->device().received();
    EXPECT_TRUE (std::any_of (sent.begin(), sent.end(),
                              [] (const auto& r) { return r[0] == 1 && r[1] == parameterSource && r[2] == 7; }));
    // Its microphones, from the package header, in the box.
    auto* mics = dynamic_cast<juce::ComboBox*> (column->getChild ("Mic Box"));
    ASSERT_NE (mics, nullptr);
    // The first name must not be empty: a box and a table that were both blank would match below
    // and prove nothing.
    const auto& fromPackage = controller().microphoneTables()[2];
    ASSERT_TRUE (fromPackage[0].name.isNotEmpty());
    EXPECT_EQ (mics->getItemText (0), fromPackage[0].name);
    EXPECT_EQ (mics->getItemText (7), fromPackage[7].name);

    // Chosen again: the package in memory goes out again, nothing is requested.
    choose ("Big Box");
    EXPECT_EQ (waitText(), "Loading cabinet...");
    ASSERT_TRUE (pumpUntil ([this] { return currentCabinetSends().size() == 2; }, 10000));
    // The request list was not cleared after the first choice, so a size of 1 means that the
    // second choice added none.
    EXPECT_EQ (packageRequests().size(), 1);
}

TEST_F (CabinetPreview, OnlyTheLastChoiceLoadsAndAFailureKeepsTheSource)
{
    // A then at once B: A's download is stopped (or its late result
    // dropped), only B is loaded.
    const auto root = cabinetDataURL.get();
    rx310test::putPreviewPackage (service, "First", 1);
    rx310test::putPreviewPackage (service, "Second", 2);
    choose ("First");
    choose ("Second");
    ASSERT_TRUE (downloadEnded());
    ASSERT_TRUE (
        pumpUntil ([this] { return currentCabinetSends().size() == 1 && ! MainTraitement::isTransferBusy(); }, 10000));
    // One send is already there when the wait above ends. These 200 ms give a late result of the
    // first choice time to cause a second send, which the count below would show.
    rx310test::pumpFor (200);
    EXPECT_EQ (controller().previewCabinetName(), "Second");
    EXPECT_EQ (currentCabinetSends().size(), 1u);

    // Not found: nothing loaded, the device stays on the preview source.
    cabinetDataURL = root.replace ("kestrune_data/", "~404/kestrune_data/");
    choose ("Third");
    ASSERT_TRUE (downloadEnded());
    EXPECT_EQ (controller().previewCabinetName(), "Second");
    EXPECT_EQ (currentCabinetSends().size(), 1u);
    EXPECT_EQ (MainTraitement::getParameterMirrorAt (parameterSource).value, SourcePreview);

    // A name that would leave the folder asks the service for nothing.
    cabinetDataURL = root;
    service.clearRequests();
    choose ("../x");
    // A refused choice gives no event to wait for, so the list is read after a fixed time.
    rx310test::pumpFor (200);
    EXPECT_TRUE (packageRequests().isEmpty());
}

// A refused catalogue name sends nothing at all, not even the preview's
// source; a cabinet chosen while an impulse waits for its source cancels the
// impulse's load.
TEST_F (CabinetPreview, ARefusedNameSendsNothingAndTheLaterChoiceWins)
{
    auto& device = link->device();
    device.turnKnob (parameterSource, SourceDeviceSlot);
    ASSERT_TRUE (pumpUntil (
        [&] { return MainTraitement::getParameterMirrorAt (parameterSource).value == SourceDeviceSlot; }, 5000));
    device.clearReceived();
    service.clearRequests();
    choose ("../x");
    // A later value marks the end of what the choice sent.
    const int marker = device.parameter (parameterFrontBack) == 0 ? 1 : 0;
    // The marker differs from the device's present value: 0 becomes 1, anything else becomes 0. If
    // they were equal, the wait below would end at once, before earlier messages had arrived.
    MainTraitement::sendLumoParameter (parameterFrontBack, marker);
    ASSERT_TRUE (pumpUntil ([&] { return device.parameter (parameterFrontBack) == marker; }, 5000));
    // The marker also arrives as a {1, parameter, value} report, so the loop forbids only those
    // for the source.
    for (const auto& r : device.received())
        EXPECT_FALSE (r[0] == 1 && r[1] == parameterSource) << "source " << (int) r[2];
    EXPECT_EQ (device.parameter (parameterSource), SourceDeviceSlot);
    EXPECT_TRUE (packageRequests().isEmpty());

    const auto folder = rx310test::makeUniqueTemporaryFolder ("column-impulse");
    const auto wav = folder.getChildFile ("Hall.wav");
    ASSERT_TRUE (rx310test::writeAudioFile (wav, rx310test::decayingTone (2048, 0.05, 0.995), 48000.0, 24));
    CabinetEntry impulse;
    impulse.name = wav.getFileName();
    impulse.category = categoryUser;
    impulse.location = AtComputer;
    impulse.file = wav;
    controller().setCurrentCabinet (impulse);
    column->loadCabinet (impulse);
    // The impulse must still be waiting here; had it gone out already, the next choice would have
    // nothing to cancel.
    ASSERT_TRUE (column->isLoadWaiting());
    CabinetEntry cabinet;
    cabinet.name = "Cab 2";
    cabinet.isMakerCabinet = true;
    cabinet.category = categoryGuitar;
    cabinet.location = AtDevice;
    cabinet.deviceIndex = 2;
    controller().setCurrentCabinet (cabinet);
    column->loadCabinet (cabinet);
    // The wait has to be gone when the choice returns, as nothing is pumped in between. A wait
    // left standing could still send the impulse after the slot was chosen.
    EXPECT_FALSE (column->isLoadWaiting());
    ASSERT_TRUE (pumpUntil (
        [&] {
            return device.parameter (parameterSource) == SourceDeviceSlot
                   && device.parameter (parameterCabinetSlot) == 2;
        },
        5000));
    folder.deleteRecursively();
}

TEST_F (CabinetPreview, AColumnGoneWhileItsDownloadEndsIsLeftAlone)
{
    rx310test::putPreviewPackage (service, "Big Box", 1);
    choose ("Big Box");
    // Destroyed with no pumping since the choice, before the test has waited for the download at
    // all.
    column.reset();
    ASSERT_TRUE (downloadEnded());
    // The controller still loads the preview; nothing reaches the column.
    EXPECT_TRUE (pumpUntil ([this] { return controller().previewCabinetName() == "Big Box"; }, 5000));
    ASSERT_TRUE (pumpUntil ([] { return ! MainTraitement::isTransferBusy(); }, 10000));
}

// The arcade page previews through its hidden column and shows the wait, the
// picture and the package's microphones itself.
TEST_F (CabinetPreview, TheArcadeShowsItsColumnsPreview)
{
    column.reset();
    rx310test::putPreviewPackage (service, "Big Box", 1);
    auto arcade = std::make_unique<LumoArcadeComponent>();
    const auto waitShown = [&]
    {
        auto* label = dynamic_cast<juce::Label*> (arcade->getChild ("Wait label"));
        return label != nullptr && label->isVisible() ? label->getText() : juce::String();
    };
    const auto pictureShown = [&]
    {
        for (auto* c : arcade->getChildren())
            if (auto* picture = dynamic_cast<juce::ImageComponent*> (c);
                picture != nullptr && picture->getName() == "cabMenuComponent" && picture->isVisible())
                return picture->getImage().isValid();
        return false;
    };
    // Fetched before the choice and read after it, so the arcade has to refill this same box and
    // not replace it.
    auto* mics = dynamic_cast<juce::ComboBox*> (arcade->getChild ("Mic Box"));
    ASSERT_NE (mics, nullptr);

    choose ("Big Box", *arcade->getCabinetColumn());
    EXPECT_EQ (waitShown(), "Connecting to server...");
    ASSERT_TRUE (downloadEnded());
    ASSERT_TRUE (
        pumpUntil ([this] { return currentCabinetSends().size() == 1 && ! MainTraitement::isTransferBusy(); }, 10000));
    EXPECT_TRUE (pumpUntil ([&] { return waitShown().isEmpty(); }, 3000)) << waitShown();
    EXPECT_TRUE (pictureShown());
    const auto& fromPackage = controller().microphoneTables()[2];
    // contains() is true for an empty text, so with an empty name the next check could not fail.
    ASSERT_TRUE (fromPackage[0].name.isNotEmpty());
    EXPECT_TRUE (mics->getItemText (0).contains (fromPackage[0].name)) << mics->getItemText (0);

    // Chosen again: loaded from memory at once.
    choose ("Big Box", *arcade->getCabinetColumn());
    EXPECT_EQ (waitShown(), "Loading cabinet...");
    ASSERT_TRUE (pumpUntil ([this] { return currentCabinetSends().size() == 2; }, 10000));

    // A failed download: the wait goes once nothing runs, nothing is sent.
    cabinetDataURL = cabinetDataURL.get().replace ("kestrune_data/", "~404/kestrune_data/");
    choose ("Elsewhere", *arcade->getCabinetColumn());
    EXPECT_EQ (waitShown(), "Connecting to server...");
    ASSERT_TRUE (downloadEnded());
    EXPECT_TRUE (pumpUntil ([&] { return waitShown().isEmpty(); }, 3000)) << waitShown();
    EXPECT_EQ (currentCabinetSends().size(), 2u);
}

// A preset file naming a maker cabinet of a device slot that the device does
// not hold: only on the computer, it is sent as the current cabinet and the
// "Preview mode" notice follows; only in the catalogue, it is previewed from
// the service. A name the lists lack, or another source, loads no cabinet.
TEST_F (CabinetPreview, APresetFilesCabinetIsLoadedFromWhereTheListsHoldIt)
{
    // The computer's cabinet, listed as the program lists it.
    ASSERT_TRUE (pumpUntil ([] { return ! onlineThreads().cxrList.isThreadRunning(); }, 10000));
    rx310test::writeComputerCabinet ("Blue 2x12");
    onlineThreads().cxrList.startListing();
    ASSERT_TRUE (pumpUntil (
        [] { return onlineThreads().cxrList.getNumCabinets() == 1 && ! onlineThreads().cxrList.isThreadRunning(); },
        10000));
    rx310test::putPreviewPackage (service, "Big Box", 1);
    CabinetInfo onComputer, inCatalogue;
    onComputer.name = "Blue 2x12";
    onComputer.instrument = 0;
    inCatalogue.name = "Big Box";
    inCatalogue.instrument = 0;
    inCatalogue.online = true;
    inCatalogue.cabSize = "2x12";
    // Clears the lists when the test ends, also after a failed ASSERT, which returns from the body
    // at once. They live in onlineThreads(), outside the fixture, so the entries could otherwise
    // show up in later tests.
    struct ListsBack
    {
        ~ListsBack()
        {
            onlineThreads().filter.setComputerCabinets ({});
            onlineThreads().filter.setOnlineCabinets ({});
            onlineThreads().cxrList.clearCabinetList();
        }
    } listsBack;
    ASSERT_TRUE (onlineThreads().filter.setComputerCabinets ({ onComputer }));
    ASSERT_TRUE (onlineThreads().filter.setOnlineCabinets ({ inCatalogue }));
    // State 2 alone could be left from an earlier pass, so the wait below also asks for a pass
    // number that differs from this one.
    const auto before = onlineThreads().filter.getSnapshot()->mPassNumber;
    onlineThreads().filter.startFiltering (0);
    ASSERT_TRUE (pumpUntil (
        [&]
        {
            const auto s = onlineThreads().filter.getSnapshot();
            return s->mState == 2 && s->mPassNumber != before;
        },
        10000));
    column = std::make_unique<CabinetColumn> (&controller());
    auto scripted = std::make_unique<lumotest::ScriptedWindows>();
    auto& windows = *scripted;
    setLumoWindows (std::move (scripted));
    struct WindowsBack
    {
        ~WindowsBack() { setLumoWindows (nullptr); }
    } windowsBack;
    juce::Component page;
    const auto folder = rx310test::makeUniqueTemporaryFolder ("presetcabinets");
    auto& c = controller();
    const auto sentSource = [this] (int v)
    {
        for (const auto& r : link->device().received())
            if (r[0] == 1 && r[1] == parameterSource && r[2] == v)
                return true;
        return false;
    };

    // Set again before each case: a preset that loads nothing must leave this name standing, and
    // one that loads must replace it.
    CabinetEntry before0;
    before0.name = "Device cab";
    before0.isMakerCabinet = true;
    before0.location = AtDevice;
    struct Case
    {
        const char* cabinet;
        int source;
        int location; // where it is found, -1 not loaded
    };
    // Blue 2x12 comes twice: source 2 must load nothing, source 0 must load it from the computer.
    // So the source in the file decides as well as the name.
    for (const Case& k : { Case { "Nowhere 1x8", 0, -1 }, Case { "Blue 2x12", 2, -1 },
                           Case { "Blue 2x12", 0, AtComputer }, Case { "Big Box", 0, AtCatalogue } })
    {
        SCOPED_TRACE (juce::String (k.cabinet) + " source " + juce::String (k.source));
        c.setCurrentCabinet (before0);
        MainTraitement::setParameterMirror (parameterSource, SourceDeviceSlot);
        link->device().clearReceived();
        windows.log.clear();
        // Counted just before the preset is chosen, so a case looks for one more send whatever the
        // earlier cases left.
        const auto sendsBefore = currentCabinetSends().size();
        const auto file = lumotest::writeSimulationPreset (folder, "P" + juce::String (k.source), k.cabinet, k.source);
        ASSERT_TRUE (lumo::presetbox::choosePresetFile (c, file, page, false, column.get()));
        if (k.location < 0)
        {
            EXPECT_EQ (c.currentCabinet().name, "Device cab");
            EXPECT_TRUE (windows.log.isEmpty()) << windows.log.joinIntoString (";");
            continue;
        }
        EXPECT_EQ (c.currentCabinet().name, k.cabinet);
        EXPECT_EQ (c.currentCabinet().location, k.location);
        if (k.location == AtCatalogue)
        {
            ASSERT_TRUE (downloadEnded());
        }
        ASSERT_TRUE (pumpUntil ([&] { return currentCabinetSends().size() == sendsBefore + 1; }, 10000));
        EXPECT_TRUE (pumpUntil (
            [&] { return sentSource (k.location == AtComputer ? SourceComputerCabinet : SourcePreview); }, 5000));
        ASSERT_TRUE (pumpUntil ([] { return ! MainTraitement::isTransferBusy(); }, 10000));
        // Read after the transfer is over, since the notice follows the send. The whole log is
        // compared, so an additional message fails too.
        EXPECT_EQ (windows.log, k.location == AtComputer ? juce::StringArray ("message Warning") : juce::StringArray());
    }
    // One request over all four cases: only the catalogue case may reach the service.
    EXPECT_EQ (packageRequests(), juce::StringArray ("Big%20Box.kscab"));
}
