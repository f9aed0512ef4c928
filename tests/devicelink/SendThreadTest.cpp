#include <gtest/gtest.h>

#include "controller/MainTraitement.h"
#include "devicelink/LinkThreads.h"
#include "devicelink/ReopenBackoff.h"
#include "devicelink/USBThread.h"
#include "support/ControllerFixture.h"
#include "support/LinkTestSupport.h"
#include "support/LogCapture.h"

using rx310test::countLinkStarts;
using rx310test::LogCapture;
using rx310test::SimulatedDevice;
using rx310test::SimulatedLink;
using rx310test::waitFor;

namespace
{
class SendThread : public rx310test::ControllerFixture
{
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        controller();
    }
};

} // namespace

TEST_F (SendThread, LinkStartSendsTheFamilyStartMessagesAndResetsTheDeviceState)
{
    struct Case
    {
        SimulatedDevice::Config config;
        std::vector<std::vector<int>> firstReports;
    };
    const Case cases[] = {
        { SimulatedDevice::rx310(), { { 4, 1, 0 }, { 4, 100, 100 } } },
        { SimulatedDevice::lumo(), { { 4, 1, 0 } } },
    };
    for (const auto& c : cases)
    {
        SimulatedLink link (c.config, SimulatedLink::ReceiveSide::standIn);
        // Both values are planted before the link starts, so the -1 read back below can only come
        // from the link start clearing them.
        MainTraitement::setParameterMirror (7, 3);
        MainTraitement::setSetupValue (2, 9);
        link.start();
        const auto n = c.firstReports.size();
        // The count differs by family: two reports for the RX device, one for the Lumo. Waiting
        // for that many first keeps the indexing below in range.
        ASSERT_TRUE (link.device().waitForReports ([n] (auto& r) { return r.size() >= n; }));
        auto* sender = linkthreads::getSendThread();
        ASSERT_TRUE (waitFor ([&] { return sender->mConnected.load(); }));

        const auto reports = link.device().received();
        // Only the first three bytes of the leading reports are compared, so padding and later
        // traffic don't matter.
        for (size_t i = 0; i < c.firstReports.size(); ++i)
            EXPECT_EQ (std::vector<int> (reports[i].begin(), reports[i].begin() + 3), c.firstReports[i]);
        EXPECT_EQ (MainTraitement::getParameterMirrorAt (7).value, -1);
        // A cleared entry is also marked changed, not just set to -1.
        EXPECT_TRUE (MainTraitement::getParameterMirrorAt (7).changed);
        EXPECT_EQ (MainTraitement::getSetupValue (2), -1);
        EXPECT_EQ (sender->mValuesPerPreset.load(),
                   isRXFamily (c.config.type) ? usb::rxValuesPerPreset : usb::lumoValuesPerPreset);
        EXPECT_EQ (sender->getSerial(), c.config.serial);
    }
}

TEST_F (SendThread, ParameterReachesTheDeviceWhileLinked)
{
    SimulatedLink link (SimulatedDevice::rx310(), SimulatedLink::ReceiveSide::standIn);
    link.start();
    ASSERT_TRUE (link.waitLinked());
    linkthreads::getSendThread()->sendParameter (3, 17);
    EXPECT_TRUE (link.device().waitForReports (
        [] (auto& r)
        { return ! r.empty() && r.back()[0] == ReportParameter && r.back()[1] == 3 && r.back()[2] == 17; }));
    EXPECT_EQ (link.device().parameter (3), 17);
}

// The device reads in order: a dump of its sound answers what was written
// before the request, so a value written after it in the same pass is what
// the device ends with. A dump nobody asked for (a preset chosen on the
// device) takes every value.
TEST_F (SendThread, AValueWrittenAfterASoundRequestOutlivesTheDumpThatAnswersIt)
{
    // Indexes 5 and 11 are answered by the first half of the sound and 44 and 51 by the second, so
    // each half has one index written by the test and one changed only on the device.
    SimulatedLink link (SimulatedDevice::rx310());
    auto& device = link.device();
    link.start();
    ASSERT_TRUE (link.waitLinked());
    const auto mirror = [] (int entry) { return MainTraitement::getParameterMirrorAt (entry).value; };
    // The identification's own dump first.
    ASSERT_TRUE (
        waitFor ([&] { return mirror (11) == device.parameter (11) && mirror (51) == device.parameter (51); }));

    // Set on the device unseen: the dump shows them when it arrives.
    device.setCurrentValue (11, 33);
    device.setCurrentValue (51, 34);
    // The delay holds the answer back, so the two parameter writes reach the device before the
    // dump comes in.
    device.setReplyDelay (100);
    auto* sender = linkthreads::getSendThread();
    {
        // The group keeps the request and both values in one pass, where messages go out ahead of
        // parameters. Split over two passes, the order under test would not be certain.
        USBThread::DepositGroup together (sender);
        sender->queueMessage ({ MsgRefreshStateSecond });
        sender->sendParameter (5, 40);
        sender->sendParameter (44, 41);
    }
    // Seeing 33 and 34 proves that both halves of the dump were applied. Without this wait, the
    // checks on 5 and 44 could pass simply because the dump had not arrived yet.
    ASSERT_TRUE (waitFor ([&] { return mirror (11) == 33 && mirror (51) == 34; }));
    EXPECT_EQ (device.parameter (5), 40);
    EXPECT_EQ (device.parameter (44), 41);
    EXPECT_EQ (mirror (5), 40);
    EXPECT_EQ (mirror (44), 41);

    device.setReplyDelay (0);
    // The halves get different fill values, 12 and 13, so a mix-up between them would show. Both
    // also differ from the 40 and 41 written earlier.
    device.setPresetValues (7, 0, std::vector<int> (39, 12));
    device.setPresetValues (7, 1, std::vector<int> (39, 13));
    device.choosePreset (7);
    EXPECT_TRUE (waitFor ([&] { return mirror (5) == 12 && mirror (44) == 13; }));
}

TEST_F (SendThread, QuietLinkWakesForADeposit)
{
    SimulatedLink link (SimulatedDevice::lumo(), SimulatedLink::ReceiveSide::standIn);
    link.start();
    ASSERT_TRUE (link.waitLinked());
    auto* sender = linkthreads::getSendThread();
    // The deposit must find the thread already in its idle wait; made earlier, it could be picked
    // up by a pass still running and would prove nothing about waking.
    ASSERT_TRUE (waitFor ([&] { return sender->mIdleWait.load(); }));
    sender->sendParameter (14, 21);
    EXPECT_TRUE (link.device().waitForReports (
        [] (auto& r)
        { return ! r.empty() && r.back()[0] == ReportParameter && r.back()[1] == 14 && r.back()[2] == 21; }));
}

TEST_F (SendThread, FailedWriteFreezesTheLinkWhichEndsAndStartsAgain)
{
    SimulatedLink link (SimulatedDevice::lumo(), SimulatedLink::ReceiveSide::standIn);
    link.start();
    ASSERT_TRUE (link.waitLinked());
    auto* sender = linkthreads::getSendThread();

    // Armed before the deposit, so that the write of parameter 2 is the one that fails.
    link.device().failNextWrites (1);
    sender->sendParameter (2, 9);
    // The link ends (its handle is closed) and a new link starts on a new handle.
    EXPECT_TRUE (link.device().waitForReports ([] (auto& r) { return countLinkStarts (r) >= 2; }));
    for (auto& r : link.device().received())
        EXPECT_FALSE (r[0] == ReportParameter && r[1] == 2); // lost with the frozen mailbox
}

TEST (ReopenBackoff, PausesDoubleUpToASecondWhileWritesFailAndShortenOnceOneGoesThrough)
{
    ReopenBackoff backoff;
    EXPECT_FALSE (backoff.failing());
    std::vector<int> pauses;
    for (int i = 0; i < 7; ++i)
        pauses.push_back (backoff.failed());
    // The fifth pause would double to 1600 but is capped at 1000.
    EXPECT_EQ (pauses, (std::vector<int> { 100, 200, 400, 800, 1000, 1000, 1000 }));
    EXPECT_TRUE (backoff.failing());
    // Success returns the length of the run, seven failures here, and clears it, so the next
    // failure starts at 100 again.
    EXPECT_EQ (backoff.succeeded(), 7);
    EXPECT_FALSE (backoff.failing());
    EXPECT_EQ (backoff.failed(), 100);
}

// The pause outlives the thread objects: it belongs to the device, and opening
// another device ends the first one's run with its count.
TEST (ReopenBackoff, ThePauseBelongsToTheDevice)
{
    DeviceReopenBackoff backoff;
    EXPECT_EQ (backoff.msUntilOpen ("A", 5000), 0);
    EXPECT_EQ (backoff.failed ("A", 5000), 100);
    EXPECT_EQ (backoff.failed ("A", 5100), 200);
    // The second failure at 5100 set a pause of 200, which ends at 5300; at 5150 there are 150 ms
    // left.
    EXPECT_EQ (backoff.msUntilOpen ("A", 5150), 150);
    EXPECT_EQ (backoff.msUntilOpen ("B", 5150), 0);
    EXPECT_EQ (backoff.msUntilOpen ("A", 5300), 0);
    // Opening the same device again reports no ended run and keeps the count; only opening B ends
    // A's run and returns its two failures.
    EXPECT_EQ (backoff.opening ("A"), 0);
    EXPECT_TRUE (backoff.failing());
    EXPECT_EQ (backoff.opening ("B"), 2);
    EXPECT_FALSE (backoff.failing());
    EXPECT_EQ (backoff.failed ("B", 6000), 100);
    EXPECT_EQ (backoff.ended(), 1);
    // The failure at 6000 would still leave 50 ms to wait here, had ended() not cleared the pause
    // along with the count.
    EXPECT_EQ (backoff.msUntilOpen ("B", 6050), 0);
}

// A device that refuses every write: the link is opened again with growing
// pauses, the run of failures is logged once, with its count, when it ends,
// and the link is back soon after.
TEST_F (SendThread, EveryWriteFailingOpensTheDeviceLessOftenAndLogsOnce)
{
    // Capturing starts before the link does, so the line logged by the first open is among those
    // counted at the end.
    LogCapture log;
    SimulatedLink link (SimulatedDevice::lumo(), SimulatedLink::ReceiveSide::standIn);
    link.start();
    ASSERT_TRUE (link.waitLinked());
    auto& device = link.device();

    device.setWriteFailure (true);
    // Taken before the deposit that triggers the first failure, so the measured time covers all
    // the pauses.
    const auto failingSince = juce::Time::getMillisecondCounter();
    const int opensBefore = device.opensSoFar();
    linkthreads::getSendThread()->sendParameter (2, 9);
    // Five opens after the first failure take the pauses 100 + 200 + 400 + 800 ms at least.
    ASSERT_TRUE (waitFor ([&] { return device.opensSoFar() >= opensBefore + 5; }, 20000));
    EXPECT_GE (juce::Time::getMillisecondCounter() - failingSince, 1500u);

    const int startsBefore = countLinkStarts (device.received());
    device.setWriteFailure (false);
    EXPECT_TRUE (device.waitForReports ([&] (auto& r) { return countLinkStarts (r) > startsBefore; }, 10000));
    auto linesWith = [&] (const char* text)
    {
        int n = 0;
        for (const auto& line : log.lines())
            n += line.contains (text) ? 1 : 0;
        return n;
    };
    EXPECT_TRUE (waitFor ([&] { return linesWith ("Device Set Report failed on") == 1; }));
    // The shorter text also matches differently worded lines about the same failure, so a second
    // one would raise the count.
    EXPECT_EQ (linesWith ("Device Set Report"), 1); // the whole run in one line
    EXPECT_EQ (linesWith ("HID: S Brevion"), 1);    // the first open of the run, none while failing
}

TEST_F (SendThread, UnpluggedDeviceEndsTheLinkAndIsOpenedAgainWhenBack)
{
    SimulatedLink link (SimulatedDevice::rx310(), SimulatedLink::ReceiveSide::standIn);
    link.start();
    ASSERT_TRUE (link.waitLinked());
    auto* sender = linkthreads::getSendThread();

    link.device().unplug();
    sender->queueMessage ({ MsgRefreshStateFirst });
    // The old link has to be seen ending before the device returns; otherwise the replug could
    // come before the loss was noticed.
    ASSERT_TRUE (waitFor ([&] { return ! sender->mConnected.load(); }));
    link.device().replug();
    EXPECT_TRUE (link.device().waitForReports ([] (auto& r) { return countLinkStarts (r) >= 2; }));
}

TEST_F (SendThread, ReplacedThreadLeavesItsLinkAndTheNewOneLinks)
{
    SimulatedLink link (SimulatedDevice::lumo(), SimulatedLink::ReceiveSide::standIn);
    link.start();
    ASSERT_TRUE (link.waitLinked());
    auto* old = linkthreads::getSendThread();
    ASSERT_TRUE (old->isThreadRunning());

    // Passing true asks for a replacement thread. From here on the old pointer is only compared,
    // not dereferenced.
    auto* fresh = linkthreads::getSendThread (true);
    ASSERT_NE (fresh, old);
    EXPECT_EQ (linkthreads::getSendThread(), fresh);
    EXPECT_FALSE (fresh->mConnected.load()); // a new thread waits to be enabled
    fresh->mLinkEnabled = true;
    EXPECT_TRUE (link.device().waitForReports ([] (auto& r) { return countLinkStarts (r) >= 2; }));
    // A single open handle shows that the replaced thread has closed its own, not merely that the
    // new one has linked.
    EXPECT_TRUE (waitFor ([&] { return link.device().openHandleCount() == 1; }));
}

TEST_F (SendThread, OpensOnlyTheSelectedSerialExactly)
{
    auto config = SimulatedDevice::rx310 ("abc123");
    SimulatedLink link (config, SimulatedLink::ReceiveSide::standIn);
    // The selected serial differs from the device's only in letter case, and is set before the
    // link starts looking for a device.
    MainTraitement::getInstance()->setSerialNumber (juce::String ("ABC123"));
    link.start();
    // Nothing signals that a device was passed over, so this waits out a short bound of 400 ms.
    EXPECT_FALSE (link.waitLinked (400));
    EXPECT_EQ (link.device().openHandleCount(), 0);
}
