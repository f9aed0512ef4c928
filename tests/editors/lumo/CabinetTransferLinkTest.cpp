/*
 * Runs whole cabinet transfers through the link threads to a simulated Lumo, then checks the order
 * of the reports it received and what its slot holds. The fixture lists one computer cabinet; a
 * test links a device with named slots, reads its memory, settles on a slot and starts the
 * transfer. The read has to come before the plan, which rests on the controller's names and count.
 * From there the test plays the page's timer: each tick takes the link's present state until the
 * transfer is no longer busy.
 */
#include <gtest/gtest.h>

#include "controller/MainTraitement.h"
#include "devicelink/LinkThreads.h"
#include "devicelink/USBThread.h"
#include "devicelink/USBThreadR.h"
#include "editors/lumo/CabinetDevice.h"
#include "online/OnlineThreads.h"
#include "support/ControllerFixture.h"
#include "support/ImpulseFixtures.h"
#include "support/LinkTestSupport.h"
#include "support/TestEnvironment.h"

using namespace rx310test;
using namespace lumo::cabinet;

namespace
{
// The device side as the page uses it; the window and cover only recorded.
struct PageEffects : ControllerTransferEffects
{
    using ControllerTransferEffects::ControllerTransferEffects;
    bool cover = false;
    juce::String title, error;
    bool closeButton = false;
    int stored = 0;

    void showCover (bool shown) override { cover = shown; }
    // Shares title with finishWindow(), so after a transfer it holds the heading of the outcome,
    // not that of the progress window.
    void showProgressWindow (const juce::String& t, const juce::String&) override { title = t; }
    void setWindowMessage (const juce::String&) override {}
    void finishWindow (const juce::String& t, const juce::String&) override
    {
        title = t;
        closeButton = true;
    }
    void showError (const juce::String& t, const juce::String&) override { error = t; }
    void transferStored (const TransferJob&) override { ++stored; }
};

class CabinetTransferLink : public ControllerFixture
{
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        controller();
        mQrl = writeComputerCabinet ("Blue 2x12");
        onlineThreads().cxrList.startListing();
        ASSERT_TRUE (pumpUntil (
            [] { return onlineThreads().cxrList.getNumCabinets() == 1 && ! onlineThreads().cxrList.isThreadRunning(); },
            10000));
    }
    void TearDown() override
    {
        // The list is held by onlineThreads(), not by the fixture, so the cabinet would otherwise
        // stay listed for the next test.
        onlineThreads().cxrList.clearCabinetList();
        ControllerFixture::TearDown();
    }

    // Reads the cabinet memory and waits until the controller counts `expected` cabinets.
    bool readCabinets (int expected)
    {
        // The count is the only sign that the read has arrived. If it equals `expected` beforehand
        // the wait ends at once, which is why a row that links a new device first sets the count
        // to 0.
        linkthreads::getSendThread()->queueMessage ({ MsgReadMemory, 0 });
        return pumpUntil ([&] { return controller().lumoCabinetCount() == expected; }, 10000);
    }

    // Ticks as the page's timer would until the transfer ends.
    bool runTransfer (CabinetTransfer& t, PageEffects& fx)
    {
        return pumpUntil (
            [&]
            {
                t.tick (readTransferInputs (juce::Time::getMillisecondCounterHiRes()), fx);
                return ! t.isBusy();
            },
            30000);
    }

    // The first report at or after `from` that starts with head; -1 when none.
    static int indexOfReport (const std::vector<USBReport>& reports, std::initializer_list<int> head, int from = 0)
    {
        // A negative `from` is raised to 0. std::equal reads as many bytes of the report as head
        // has, so head must not be longer than a report.
        for (size_t i = (size_t) juce::jmax (0, from); i < reports.size(); ++i)
            if (std::equal (head.begin(), head.end(), reports[i].begin(),
                            [] (int a, uint8_t b) { return a == (int) b; }))
                return (int) i;
        return -1;
    }

    juce::File mQrl;
};
} // namespace

TEST_F (CabinetTransferLink, FreeSlotAndReplaceEndInTheSlotWithThePackageHeader)
{
    struct Row
    {
        int namedSlots;
        bool eraseFirst;
        int slot;
    };
    // With 31 named slots the free one is index 31. With all 32 named a replacement is asked for,
    // and id 3 then gives index 2, since ids count from 1.
    for (const auto& r : { Row { 31, false, 31 }, Row { 32, true, 2 } })
    {
        SCOPED_TRACE (r.namedSlots);
        controller().setLumoCabinetCount (0);
        SimulatedLink link (SimulatedDevice::lumo());
        for (int s = 0; s < r.namedSlots; ++s)
            link.device().setCabinetName (s, "CAB " + juce::String (s));
        link.start();
        ASSERT_TRUE (link.waitLinked());
        ASSERT_TRUE (readCabinets (r.namedSlots));

        const auto cabinetsShown = controller().lumoCabinetTable().snapshot();
        const auto names =
            deviceCabinetNames (nullptr, std::span<const juce::uint8> (cabinetsShown->bytes), r.namedSlots);
        CabinetEntry current;
        current.name = "Blue 2x12";
        current.isMakerCabinet = true;
        current.location = AtComputer;
        const auto plan = planCabinetTransfer (current, names, controller().lumoCabinetCount());
        ASSERT_EQ (plan.kind,
                   r.eraseFirst ? CabinetTransferStart::Kind::AskReplace : CabinetTransferStart::Kind::Write);
        const auto slot = r.eraseFirst ? replaceSlotFor (3, names.size(), numCabinetSlots) : plan.slot;
        ASSERT_EQ (slot, r.slot);

        link.device().clearReceived();
        PageEffects fx (controller());
        CabinetTransfer t;
        ASSERT_TRUE (t.start ({ 0, slot, mQrl.getFullPathName(), current.name, r.eraseFirst, "Lumo" },
                              juce::Time::getMillisecondCounterHiRes(), fx));
        EXPECT_TRUE (fx.cover);
        ASSERT_TRUE (runTransfer (t, fx));
        EXPECT_EQ (fx.title, "Transfer succeeded!");
        EXPECT_FALSE (fx.cover);
        EXPECT_EQ (fx.stored, 1);

        // The transfer can be over for the page before the device has received the last two
        // parameters, so both are awaited before the order is examined.
        ASSERT_TRUE (link.device().waitForReports (
            [&] (const std::vector<USBReport>& reports) {
                return indexOfReport (reports, { 1, 7, 0 }) >= 0 && indexOfReport (reports, { 1, 8, slot }) >= 0;
            },
            15000));
        const auto reports = link.device().received();
        // Messages travel as command reports {4, message...}; the link sends
        // parameter values in its own order.
        const auto erase = indexOfReport (reports, { 4, 108, slot, 0 });
        const auto write = indexOfReport (reports, { 110 });
        const auto refresh = indexOfReport (reports, { 4, 14 });
        // The link may still be reading its start tables: the transfer's own read follows its refresh.
        const auto read = indexOfReport (reports, { 4, 8, 0 }, refresh + 1);
        EXPECT_EQ (erase >= 0, r.eraseFirst);
        if (r.eraseFirst)
        {
            EXPECT_LT (erase, write);
        }
        EXPECT_GT (refresh, write);
        EXPECT_GT (read, refresh);
        EXPECT_GT (indexOfReport (reports, { 1, 8, slot }), read);
        EXPECT_GT (indexOfReport (reports, { 1, 7, 0 }), read);

        EXPECT_EQ (link.device().cabinetName (slot), "Blue 2x12");
        const auto fields = link.device().cabinetFields (slot);
        EXPECT_EQ (fields.micNames[0], "MIC 1");
        EXPECT_EQ (fields.micNames[7], "MIC 8");
        EXPECT_EQ (fields.micTypes[5], 1);
        EXPECT_EQ (fields.instrument, 0);
        // The controller's copy of the slot reads the same microphones.
        ASSERT_TRUE (readCabinets (std::min (r.namedSlots + (r.eraseFirst ? 0 : 1), numCabinetSlots)));
        // The read above expects 32 cabinets in both rows: 31 plus the new one, or 32 with one
        // replaced. The table is fetched again because cabinetsShown was taken before the
        // transfer.
        const auto shownAfter = controller().lumoCabinetTable().snapshot();
        const auto mics =
            readMicrophones (recordAt (std::span<const juce::uint8> (shownAfter->bytes), slot, cabinetRecordSize));
        EXPECT_EQ (mics[2].name, "MIC 3");
        EXPECT_EQ (mics[3].type, 3);
    }
}

TEST_F (CabinetTransferLink, UnreadablePackageErasesNothingAndSilenceEndsTheTransfer)
{
    SimulatedLink link (SimulatedDevice::lumo());
    for (int s = 0; s < 32; ++s)
        link.device().setCabinetName (s, "CAB " + juce::String (s));
    link.start();
    ASSERT_TRUE (link.waitLinked());
    ASSERT_TRUE (readCabinets (32));
    link.device().clearReceived();

    PageEffects fx (controller());
    CabinetTransfer t;
    const auto missing = mQrl.getSiblingFile ("Gone.qrl").getFullPathName();
    // The job asks for an erase first, yet the missing package ends it inside start(). Slot 2
    // still being named CAB 2 shows that no erase was carried out.
    EXPECT_FALSE (t.start ({ 0, 2, missing, "Gone", true, "Lumo" }, 0, fx));
    EXPECT_EQ (fx.error, "Transfer failed!");
    EXPECT_FALSE (fx.cover);
    EXPECT_EQ (link.device().cabinetName (2), "CAB 2");

    // A device that stops answering: the transfer ends on its bound with a failure.
    link.device().setTransferAnswers (false);
    linkthreads::getSendThread()->transfer().setBounds (500, 500); // the link's own watchdog, shortened
    // The same object takes a new job here, so the failed start must have left it idle.
    ASSERT_TRUE (t.start ({ 0, 2, mQrl.getFullPathName(), "Blue 2x12", false, "Lumo" }, 0, fx));
    // The ticks use a clock of their own that starts at 0, like the time given to start(), and
    // jumps 1000 ms with each call. The transfer's bound is thus reached without waiting for it in
    // real time.
    double now = 0;
    ASSERT_TRUE (pumpUntil (
        [&]
        {
            auto in = readTransferInputs (now += 1000);
            t.tick (in, fx);
            return ! t.isBusy();
        },
        60000));
    EXPECT_EQ (fx.title, "Transfer failed!");
    EXPECT_TRUE (fx.closeButton);
    EXPECT_FALSE (fx.cover);
}
