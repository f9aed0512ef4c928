#include <gtest/gtest.h>

#include "controller/MainTraitement.h"
#include "devicelink/HidUSBThread.h"
#include "devicelink/LinkThreads.h"
#include "support/ControllerFixture.h"
#include "support/LinkTestSupport.h"

#include <atomic>
#include <thread>

using rx310test::SimulatedDevice;

namespace
{
using Bytes = std::vector<int>;

// A send thread that is never started: the test deposits, then runs one pass
// on its own thread, so "between two passes" is exact.
class PassDriver : public HidUSBThread
{
public:
    explicit PassDriver (std::shared_ptr<SimulatedDevice> device) : mDevice (std::move (device))
    {
        rx310test::SimulatedHidPlatform platform;
        platform.add (mDevice);
        attachDevice (platform.open (usb::vendorId, usb::productId, mDevice->config().serial));
        mValuesPerPreset = isRXFamily (mDevice->config().type) ? usb::rxValuesPerPreset : usb::lumoValuesPerPreset;
    }

    // The reports of one pass, each cut to its first `width` bytes.
    std::vector<Bytes> pass (size_t width = 6)
    {
        mDevice->clearReceived();
        runPass (mDevice->config().type);
        std::vector<Bytes> out;
        for (auto& r : mDevice->received())
            out.emplace_back (r.begin(), r.begin() + (long) width);
        return out;
    }

private:
    std::shared_ptr<SimulatedDevice> mDevice;
};

// Tells when a pass has started waiting for an open group.
class GroupPassDriver : public PassDriver
{
public:
    using PassDriver::PassDriver;
    std::atomic<bool> waiting { false };

private:
    void waitingForGroup() override { waiting = true; }
};

class SendMailbox : public rx310test::ControllerFixture
{
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        controller();
    }

    std::shared_ptr<SimulatedDevice> rx = std::make_shared<SimulatedDevice> (SimulatedDevice::rx310());
    std::shared_ptr<SimulatedDevice> lumo = std::make_shared<SimulatedDevice> (SimulatedDevice::lumo());
};

Bytes head (const Bytes& r, size_t n)
{
    return Bytes (r.begin(), r.begin() + (long) n);
}
} // namespace

TEST_F (SendMailbox, NewestDepositOfAnItemWinsAndMessagesGoInIdOrder)
{
    PassDriver t (rx);
    t.queueMessage ({ MsgStoreMode, 1 });
    t.queueMessage ({ MsgStoreMode, 0 });
    t.queueMessage ({ MsgRXLinkStart, 100 });
    t.queueMessage ({ MsgLinkStart });
    t.sendParameter (20, 5);
    t.sendParameter (20, 7);
    EXPECT_EQ (t.pass (3), (std::vector<Bytes> { { 4, 1, 0 }, { 4, 25, 0 }, { 4, 100, 100 }, { 1, 20, 7 } }));
    EXPECT_TRUE (t.pass().empty());
}

// The deposit observer sees what the mailbox accepts, in call order (the pass
// itself keeps its own order and only the newest of each item).
TEST_F (SendMailbox, DepositObserverSeesAcceptedDepositsInCallOrder)
{
    PassDriver t (rx);
    std::vector<Bytes> seen;
    t.setDepositObserver ([&seen] (const std::vector<int>& d) { seen.push_back (d); });
    MainTraitement::setParameterMirror (21, 4);
    t.sendParameter (20, 5);
    t.queueMessage ({ MsgStoreMode, 1 });
    t.sendParameter (21, 4); // equal to the mirror: dropped
    t.queueMessage ({ MsgLinkStart });
    t.sendParameter (20, 7);
    EXPECT_EQ (seen, (std::vector<Bytes> { { 1, 20, 5 }, { 25, 1 }, { 1 }, { 1, 20, 7 } }));
    seen.clear();
    t.freeze();
    t.queueMessage ({ MsgStoreMode, 0 });
    t.sendParameter (22, 1);
    EXPECT_TRUE (seen.empty());
    t.setDepositObserver (nullptr);
}

TEST_F (SendMailbox, ParameterEqualToTheMirrorIsDropped)
{
    PassDriver t (lumo);
    MainTraitement::setParameterMirror (20, 3);
    t.sendParameter (20, 3);
    EXPECT_TRUE (t.pass().empty());

    // A device report moves the mirror while a value is still pending: a deposit
    // equal to the new mirror value adds nothing, the pending value still goes.
    t.sendParameter (20, 7);
    EXPECT_EQ (MainTraitement::getParameterMirrorAt (20).value, 7);
    MainTraitement::setParameterMirror (20, 5);
    t.sendParameter (20, 5);
    EXPECT_EQ (t.pass (3), (std::vector<Bytes> { { 1, 20, 7 } }));
}

TEST_F (SendMailbox, ReportCodeOfEachParameterIndex)
{
    const std::vector<std::pair<int, int>> codes = { { 0, 1 },     { 99, 1 },  { 100, 4 }, { 116, 4 }, { 125, 4 },
                                                     { 126, 126 }, { 127, 4 }, { 128, 1 }, { 255, 1 } };
    PassDriver t (rx);
    for (auto [index, code] : codes)
        t.sendParameter (index, 9);
    const auto reports = t.pass (3);
    ASSERT_EQ (reports.size(), codes.size());
    for (size_t i = 0; i < codes.size(); ++i)
        EXPECT_EQ (reports[i], (Bytes { codes[i].second, codes[i].first, 9 }));
}

TEST_F (SendMailbox, SentParametersBelow100SetTheMirrorToTheSignedByte)
{
    PassDriver t (rx);
    t.sendParameter (5, 200);   // mirror clamps the deposit; the sent byte reads as -56
    t.sendParameter (120, 200); // indexes from 100 on keep what the deposit stored
    const auto before120 = MainTraitement::getParameterMirrorAt (120).value;
    t.pass();
    EXPECT_EQ (MainTraitement::getParameterMirrorAt (5).value, 0);
    EXPECT_EQ (MainTraitement::getParameterMirrorAt (120).value, before120);
}

TEST_F (SendMailbox, OnePassSendsEachKindInTheFamilyOrder)
{
    const int a[39] = { 11 }, b[39] = { 22 };
    const int values[35] = { 33 };
    for (auto device : { lumo, rx })
    {
        const bool isRX = device == rx;
        rx310test::resetControllerDeviceState();
        PassDriver t (device);
        t.copyPresetOver (1, 2);
        t.writeSerialNumber ("12345678");
        if (isRX)
            t.sendDualPresetValues (7, a, b);
        else
            t.sendPresetValues (7, values);
        t.sendName (4, "Clean", isRX ? 13 : 32);
        t.sendParameter (3, 10);
        t.queueMessage ({ MsgRXRefreshFirst });
        t.queueMessage ({ MsgRequestPresetNames });

        std::vector<int> codes;
        for (auto& r : t.pass())
            codes.push_back (r[0] == ReportCommand ? 1000 + r[1] : r[0]);
        const std::vector<int> lumoOrder = { 1009, 1022, 1, 3, 2, 1114, 1103 };
        const std::vector<int> rxOrder = { 1009, 1022, 1, 2, 3, 1114, 1103 };
        EXPECT_EQ (codes, isRX ? rxOrder : lumoOrder);
    }
}

// Each report of a pass holds its own fields and zeros after them, however
// long the report before it was: the names request after a link start's
// table request carries no argument of it, a name no values.
TEST_F (SendMailbox, EveryReportHoldsItsFieldsAndZeros)
{
    const auto full = [] (Bytes fields)
    {
        fields.resize (usb::reportSize, 0);
        return fields;
    };
    int a[39], b[39];
    Bytes valuesA { ReportPresetValues, 3, 0 };
    for (int i = 0; i < 39; ++i)
    {
        a[i] = 50 + i;
        b[i] = 90 + i;
        valuesA.push_back (a[i]);
    }
    PassDriver t (rx);
    t.queueMessage ({ MsgReadMemory, 7 });
    t.queueMessage ({ MsgRequestPresetNames });
    t.sendDualPresetValues (3, a, b);
    t.sendName (3, "AB", 13);
    t.copyPresetOver (4, 5);
    const std::vector<Bytes> expected { full ({ ReportCommand, MsgReadMemory, 7 }),
                                        full ({ ReportCommand, MsgRequestPresetNames }), full (valuesA),
                                        full ({ ReportName, 3, 'A', 'B' }),
                                        full ({ ReportCommand, MsgCopyPresetOver, 4, 5 }) };
    EXPECT_EQ (t.pass (usb::reportSize), expected);
}

TEST_F (SendMailbox, DualPresetGoesOutInTwoPasses)
{
    int a[39], b[39];
    for (int i = 0; i < 39; ++i)
    {
        a[i] = i;
        b[i] = 100 + i;
    }
    PassDriver t (rx);
    t.sendDualPresetValues (12, a, b);
    auto first = t.pass (42);
    auto second = t.pass (42);
    ASSERT_EQ (first.size(), 1u);
    ASSERT_EQ (second.size(), 1u);
    EXPECT_EQ (head (first[0], 5), (Bytes { 2, 12, 0, 0, 1 }));
    EXPECT_EQ (first[0][41], 38);
    EXPECT_EQ (head (second[0], 5), (Bytes { 2, 12, 1, 100, 101 }));
    EXPECT_EQ (second[0][41], 138);
    EXPECT_TRUE (t.pass().empty());
}

TEST_F (SendMailbox, NameSerialAndCommandLayouts)
{
    PassDriver t (lumo);
    t.sendName (5, "MixedCase1", 13);
    EXPECT_EQ (t.pass (18),
               (std::vector<Bytes> { { 3, 5, 'M', 'I', 'X', 'E', 'D', 'C', 'A', 'S', 'E', '1', 0, 0, 0, 0, 0, 0 } }));

    t.sendName (128, juce::String::repeatedString ("N", 40), 40); // bounded to 32 characters
    auto longName = t.pass (64);
    EXPECT_EQ (longName[0][33], 'N');
    EXPECT_EQ (longName[0][34], 0);

    t.writeSerialNumber ("12345678");
    EXPECT_EQ (t.pass (10), (std::vector<Bytes> { { 4, 114, '8', '7', '6', '5', '4', '3', '2', '1' } }));
    t.writeSerialNumber ("ABCDEF");
    EXPECT_EQ (t.pass (10), (std::vector<Bytes> { { 4, 114, 0, 0, 'F', 'E', 'D', 'C', 'B', 'A' } }));

    t.moveMemorySlot (3, 4, 2);
    t.pass();
    t.copyPresetOver (8, 9); // keeps the third argument of the last command
    EXPECT_EQ (t.pass (5), (std::vector<Bytes> { { 4, 103, 8, 9, 2 } }));

    std::vector<uint8_t> tooLong (64, MsgRXRefreshFirst);
    t.queueMessage ((int) tooLong.size(), tooLong.data());
    EXPECT_TRUE (t.pass().empty());
}

TEST_F (SendMailbox, FrozenMailboxDropsDepositsButStillClearsTheNamesFlag)
{
    rx310test::SimulatedLink link (SimulatedDevice::lumo(), rx310test::SimulatedLink::ReceiveSide::standIn);
    auto* receiver = linkthreads::getReceiveThread (true);
    receiver->mAllNamesReceived = true;

    PassDriver t (lumo);
    t.freeze();
    t.queueMessage ({ MsgRequestPresetNames });
    EXPECT_FALSE (receiver->mAllNamesReceived.load());
    t.sendParameter (3, 44);
    t.sendName (1, "X", 32);
    t.writeSerialNumber ("1");
    std::vector<uint8_t> data { 1, 2, 3 };
    EXPECT_FALSE (t.sendBlock (5, std::move (data), 0, 0, "x"));
    EXPECT_EQ (data.size(), 3u);
    EXPECT_TRUE (t.pass().empty());
    EXPECT_NE (MainTraitement::getParameterMirrorAt (3).value, 44);

    t.reset();
    EXPECT_TRUE (t.mFrozen.load());
}

TEST_F (SendMailbox, ProgressKeepsTheMaximumUntilReset)
{
    PassDriver t (lumo);
    t.setSendProgress (0.5f);
    t.setSendProgress (0.3f);
    EXPECT_FLOAT_EQ (t.getSendProgress(), 0.5f);
    t.setSendProgress (0.0f);
    EXPECT_FLOAT_EQ (t.getSendProgress(), 0.0f);
}

TEST_F (SendMailbox, BlockIsTakenOverOnlyWhenAccepted)
{
    PassDriver t (lumo);
    std::vector<uint8_t> data (100, 7);
    t.transfer().awaitReady();
    EXPECT_FALSE (t.sendBlock (6, std::move (data), 1, -1, "ir"));
    EXPECT_EQ (data.size(), 100u);
    EXPECT_FALSE (t.transfer().isBusy());

    t.transfer().reset();
    ASSERT_TRUE (t.sendBlock (6, std::move (data), 1, -1, "ir"));
    EXPECT_EQ (t.transfer().headerB(), 0);
    EXPECT_TRUE (t.transfer().isBusy());
    EXPECT_TRUE (t.transfer().isStartPending());
    auto held = t.getBlock();
    ASSERT_NE (held, nullptr);

    // A replaced block stays alive for whoever still reads it.
    juce::MemoryBlock other ("abc", 3);
    ASSERT_TRUE (t.sendMemoryBlock (5, other, 0, 3, "cab"));
    EXPECT_EQ (held->size(), 100u);
    EXPECT_EQ (t.getBlock()->size(), 3u);
    EXPECT_EQ (t.transfer().size(), 3);
}

TEST_F (SendMailbox, FailedWriteFreezesAndTheFamilyRuleDecidesWhatElseGoes)
{
    {
        // A failed message still lets the same pass send its parameters.
        PassDriver t (lumo);
        t.queueMessage ({ MsgRefreshStateFirst });
        t.sendParameter (2, 4);
        lumo->failNextWrites (1);
        EXPECT_EQ (t.pass (3), (std::vector<Bytes> { { 1, 2, 4 } }));
        EXPECT_TRUE (t.mFrozen.load());
    }
    {
        // A failed name ends the pass before the preset values.
        PassDriver t (lumo);
        const int values[35] = {};
        t.sendName (1, "A", 32);
        t.sendPresetValues (1, values);
        lumo->failNextWrites (1);
        EXPECT_TRUE (t.pass().empty());
        EXPECT_TRUE (t.mFrozen.load());
    }
}

// A caller that must know a message left its slot (before a newer one takes
// it) waits on the pass that takes it, bounded, instead of sleeping.
TEST_F (SendMailbox, WaitForAMessageEndsWhenAPassTakesItOrTheMailboxFreezes)
{
    PassDriver t (rx);
    t.queueMessage ({ MsgCabinetName, 1 });
    EXPECT_FALSE (t.waitUntilMessageTaken (MsgCabinetName, 10));
    std::vector<Bytes> sent;
    std::thread passer ([&] { sent = t.pass(); });
    EXPECT_TRUE (t.waitUntilMessageTaken (MsgCabinetName, 5000));
    passer.join();
    ASSERT_EQ (sent.size(), 1u);
    EXPECT_EQ (head (sent[0], 3), Bytes ({ ReportCommand, MsgCabinetName, 1 }));

    t.queueMessage ({ MsgCabinetName, 2 });
    std::thread freezer ([&] { t.freeze(); });
    EXPECT_TRUE (t.waitUntilMessageTaken (MsgCabinetName, 5000));
    freezer.join();
}

// A group deposited by two calls goes out in one pass, in the pass's own
// order: a pass that starts between the two waits for the group to close.
TEST_F (SendMailbox, AGroupNeverSplitsAcrossPasses)
{
    GroupPassDriver t (lumo);
    std::vector<Bytes> sent;
    std::thread passer;
    {
        USBThread::DepositGroup together (&t);
        t.sendParameter (6, 3);
        passer = std::thread ([&] { sent = t.pass (3); });
        EXPECT_TRUE (rx310test::waitFor ([&] { return t.waiting.load(); }, 5000));
        t.queueMessage ({ MsgStoreMode, 0 });
    }
    passer.join();
    EXPECT_EQ (sent, (std::vector<Bytes> { { ReportCommand, MsgStoreMode, 0 }, { ReportParameter, 6, 3 } }));
    EXPECT_TRUE (t.pass().empty());
}
