#include <gtest/gtest.h>

#include "devicelink/TransferState.h"

#include <functional>
#include <thread>

namespace
{
using End = TransferState::Outcome::End;

std::shared_ptr<const std::vector<uint8_t>> someBlock()
{
    return std::make_shared<const std::vector<uint8_t>> (300, (uint8_t) 7);
}

int start (TransferState& t)
{
    auto block = someBlock();
    return t.begin (1, block, 0, 0, "part");
}

// The send side takes the start and its header is answered ready.
void headerAnswered (TransferState& t)
{
    TransferState::Start s;
    t.takeStart (s);
    t.takeReady();
    t.awaitReady();
    t.deviceReady();
}

// The last frame leaves (marked before the write) and the device answers it.
void lastFrameAnswered (TransferState& t)
{
    t.takeReady();
    t.drained();
    t.awaitReady();
    t.deviceReady();
}
} // namespace

// How a transfer ended, by the events it met: only the device's end after
// the last frame is a delivery; a restart or another start aborts it.
TEST (TransferOutcome, OnlyTheDevicesEndAfterTheLastFrameIsADelivery)
{
    struct Row
    {
        const char* what;
        std::function<void (TransferState&)> events;
        End end;
        bool answered;
    };
    const Row rows[] = {
        { "header answered", [] (TransferState&) {}, End::running, false },
        { "last frame answered", lastFrameAnswered, End::running, true },
        { "Lumo end status", [] (TransferState& t) { lastFrameAnswered (t), t.endStatus (true); }, End::delivered,
          true },
        { "RX end status then operation done",
          [] (TransferState& t) { lastFrameAnswered (t), t.endStatus (false), t.operationDone(); }, End::delivered,
          true },
        { "RX end status alone", [] (TransferState& t) { lastFrameAnswered (t), t.endStatus (false); }, End::running,
          true },
        { "an end before the last frame", [] (TransferState& t) { t.endStatus (true); }, End::failed, false },
        { "operation done before the last frame", [] (TransferState& t) { t.operationDone(); }, End::failed, false },
        { "the watchdog gave up", [] (TransferState& t) { t.fail(); }, End::failed, false },
        { "a link restart", [] (TransferState& t) { t.reset(); }, End::aborted, false },
        { "a restart after the last frame was answered", [] (TransferState& t) { lastFrameAnswered (t), t.reset(); },
          End::aborted, true },
        { "a restart after the end changes nothing",
          [] (TransferState& t) { lastFrameAnswered (t), t.endStatus (true), t.reset(); }, End::delivered, true },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        TransferState t;
        const int id = start (t);
        ASSERT_NE (id, 0);
        headerAnswered (t);
        row.events (t);
        EXPECT_EQ (t.outcome (id).end, row.end);
        EXPECT_EQ (t.outcome (id).lastFrameAnswered, row.answered);
    }
}

TEST (TransferOutcome, IdentitiesNameOneTransferOfOneLink)
{
    TransferState a, b;
    const int first = start (a);
    // Another start replaces the first: it was not delivered.
    const int second = start (a);
    EXPECT_NE (first, second);
    EXPECT_EQ (a.outcome (first).end, End::aborted);
    EXPECT_EQ (a.outcome (second).end, End::running);
    // A link object that never gave the identity knows nothing of it.
    EXPECT_EQ (b.outcome (second).end, End::aborted);
    EXPECT_NE (start (b), second);
    EXPECT_EQ (a.outcome (0).end, End::aborted);
    // Refused while a transfer report awaits the device: no identity.
    headerAnswered (a);
    a.awaitReady();
    auto block = someBlock();
    EXPECT_EQ (a.begin (1, block, 0, 0, "refused"), 0);
}

// The send thread is replaced when its link ends, maybe before anyone asked
// how its transfer ended: what the device answered is not lost with it.
TEST (TransferOutcome, AReplacedLinkObjectsTransferKeepsWhatTheDeviceAnswered)
{
    const std::pair<const char*, std::function<void (TransferState&)>> ends[] = {
        { "last frame answered, then the link ended", [] (TransferState& t) { lastFrameAnswered (t), t.reset(); } },
        { "last frame answered, link object dropped", lastFrameAnswered },
    };
    for (const auto& [what, events] : ends)
    {
        SCOPED_TRACE (what);
        int id = 0;
        {
            TransferState old;
            id = start (old);
            headerAnswered (old);
            events (old);
        }
        TransferState successor;
        EXPECT_EQ (successor.outcome (id).end, End::aborted);
        EXPECT_TRUE (successor.outcome (id).lastFrameAnswered);
    }
    TransferState old, successor;
    const int delivered = start (old);
    headerAnswered (old);
    lastFrameAnswered (old);
    old.endStatus (true);
    EXPECT_EQ (successor.outcome (delivered).end, End::delivered);
    // A later start on the same object leaves the first's end as it was.
    start (old);
    EXPECT_EQ (old.outcome (delivered).end, End::delivered);
}

// A caller that must not start over a running transfer waits for its end,
// whichever event ends it.
TEST (TransferOutcome, WaitForIdleEndsWithTheTransfer)
{
    const std::pair<const char*, std::function<void (TransferState&)>> ends[] = {
        { "end status", [] (TransferState& t) { t.endStatus (true); } },
        { "operation done", [] (TransferState& t) { t.operationDone(); } },
        { "failed", [] (TransferState& t) { t.fail(); } },
        { "link restart", [] (TransferState& t) { t.reset(); } },
    };
    for (const auto& row : ends)
    {
        SCOPED_TRACE (row.first);
        TransferState t;
        EXPECT_TRUE (t.waitUntilIdle (0));
        ASSERT_NE (start (t), 0);
        headerAnswered (t);
        std::thread ender ([&t, &row] { row.second (t); });
        EXPECT_TRUE (t.waitUntilIdle (10000));
        ender.join();
        EXPECT_FALSE (t.isBusy());
    }
}

// A two-part firmware is under way from the first part's start until the
// second part ends; between them only while the second part may still come.
TEST (TransferOutcome, AFirmwareUpdateSpansBothPartsAndThePauseBetween)
{
    const auto part = [] (TransferState& t, int kind)
    {
        auto block = someBlock();
        t.begin (kind, block, 0, 0, "part");
        headerAnswered (t);
    };
    const auto delivered = [] (TransferState& t)
    {
        lastFrameAnswered (t);
        t.endStatus (false);
        t.operationDone();
    };
    const int bound = TransferState::updatePauseBoundMs;
    struct Row
    {
        const char* what;
        std::function<void (TransferState&, juce::int64&)> events;
        bool underway;
    };
    const Row rows[] = {
        { "part one running", [&] (TransferState& t, juce::int64&) { part (t, 1); }, true },
        { "part one delivered, pausing",
          [&] (TransferState& t, juce::int64& now)
          {
              part (t, 1), delivered (t);
              now += bound - 1;
          },
          true },
        { "part one delivered, no part two within the bound",
          [&] (TransferState& t, juce::int64& now)
          {
              part (t, 1), delivered (t);
              now += bound;
          },
          false },
        { "part one failed", [&] (TransferState& t, juce::int64&) { part (t, 1), t.fail(); }, false },
        { "part one cut by a link restart", [&] (TransferState& t, juce::int64&) { part (t, 1), t.reset(); }, false },
        { "part two running",
          [&] (TransferState& t, juce::int64& now)
          {
              part (t, 1), delivered (t);
              now += bound + 5000;
              part (t, 2);
          },
          true },
        { "part two delivered",
          [&] (TransferState& t, juce::int64&) { part (t, 1), delivered (t), part (t, 2), delivered (t); }, false },
        { "a cabinet", [&] (TransferState& t, juce::int64&) { part (t, 5); }, false },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        TransferState t;
        juce::int64 now = 1000000;
        t.setClock ([&now] { return now; });
        EXPECT_FALSE (t.isFirmwareUpdateUnderway());
        row.events (t, now);
        EXPECT_EQ (t.isFirmwareUpdateUnderway(), row.underway);
    }
}
