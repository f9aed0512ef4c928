/*
 * Checks the RX-310 editor page against a simulated device. A typical test fills the parameter
 * mirror, builds the page with makeView, works a control and compares the messages drained from
 * the mailbox exactly, in content and order. Mirror entries 0 to 38 belong to channel A, and the
 * same number plus 39 belongs to channel B, so entry 4 on A is entry 43 on B. Values the page
 * should open with must be in the mirror before makeView, and messages left from earlier steps
 * must be drained before the action under test.
 */
#include "RXEditorTestSupport.h"

#include "editors/rx310/RXEditorFacts.h"
#include "editors/rx310/RXLayout.h"
#include "online/OnlineThreads.h"
#include "support/TestEnvironment.h"
#include "support/TestNavigator.h"
#include "support/TextLines.h"
#include "ui/lookandfeel/BrevionLookAndFeel.h"

#include <thread>

using namespace rxtest;
using rxparam::twoDigitNumber;

namespace
{
// Adds nothing to the shared fixture; it gives these tests their own suite name, next to the plain
// TEST suites that need no page.
class RXEditor : public EditorFixture
{
};

// Modifiers and text default to none, which suits the arrow keys. The copy and paste keys pass
// both the shift flag and the capital letter.
juce::KeyPress key (int code, int mods = 0, juce::juce_wchar text = 0)
{
    return { code, juce::ModifierKeys (mods), text };
}
} // namespace

// Pins single entries of the conversion tables, mostly where rounding or a change of step could
// slip. Device values 0 to 127 become percents through kPercentTable and return through
// kDeviceTable, and the two are not exact inverses: device value 2 shows as 2 %, but 2 % goes back
// as 3.
TEST (RXEditorTables, ConversionsAndTexts)
{
    using namespace rxparam;
    EXPECT_EQ (kPercentTable[64], 50);
    EXPECT_EQ (kPercentTable[2], 2);
    EXPECT_EQ (kDeviceTable[2], 3);
    EXPECT_EQ (kDeviceTable[50], 64);
    EXPECT_EQ (kDeviceTable[100], 127);
    EXPECT_NEAR (kDecimalTable[104], 11.4, 1e-9);
    EXPECT_NEAR (kDecimalTable[105], 11.7, 1e-9);
    EXPECT_NEAR (kDecimalTable[127], 20.0, 1e-9);
    EXPECT_NEAR (kAttackTable[46], 9.6, 1e-9);
    EXPECT_EQ (kAttackTable[47], 10);
    EXPECT_EQ (kTenTo500Table[73], 103);
    EXPECT_EQ (kTenTo500Table[66], 79);
    // The middle pan position, device value 64, converts to 100 here, while the "pan L" knob shows
    // the same device value as 0.
    EXPECT_EQ (shownValue (Pan, 64), 100.0f);
    EXPECT_EQ (shownValue (PwAmpPresence, -1), -1.0f); // never read outside the table
    // A percent above the range is limited to 100 before the lookup, so 140 gives the last table
    // value, 127.
    EXPECT_EQ (deviceValue (Distance, 140.0f), 127);
    EXPECT_EQ (twoDigitNumber (7), "07");
    EXPECT_EQ (twoDigitNumber (12), "12");
    struct Click
    {
        float x, y, s;
        int frame;
    };
    // Clicks arrive in scaled page coordinates and are judged at full size: 65, 365 at 0.5 is the
    // point 130, 730 and hits frame 0 just as that point does at 1.0. Two pixels further left, at
    // 128, there is no frame, and the answer is -1.
    for (auto k :
         { Click { 130, 730, 1.0f, 0 }, Click { 128, 730, 1.0f, -1 }, Click { 65, 365, 0.5f, 0 },
           Click { 1045, 807, 1.0f, 1 }, Click { 1044 * 0.75f, 740 * 0.75f, 0.75f, -1 }, Click { 900, 760, 1.0f, -1 } })
        EXPECT_EQ (channelFrameAt (k.x, k.y, k.s), k.frame) << k.x << "," << k.y;
    EXPECT_EQ (shownChannelOf (0), 0);
    // The device's channel byte can be 2, which counts as channel B, index 1.
    EXPECT_EQ (shownChannelOf (2), 1);
}

// Value in, mirror entry and what reaches the mailbox.
TEST_F (RXEditor, ParameterAccessTable)
{
    // One write through setParameter. The number is always the channel A entry; the selector
    // decides where it lands: 0 follows the shown channel, 1 means A and 2 means B. An empty
    // deposits list means that nothing may be sent.
    struct Row
    {
        const char* what;
        int type;
        bool channelB;
        int number;
        float value;
        int selector;
        std::vector<Bytes> deposits;
    };
    // An ordinary write travels as 1, entry, device value. Presence at 100 % with B shown becomes
    // 1, 43, 127: entry 4 plus 39, and 100 % as 127. Some numbers have a message of their own on
    // certain models: 93 goes out as 101 on type 1 but as an ordinary write on type 3.
    const std::vector<Row> rows {
        { "presence 50% on A", 1, false, 4, 50, 0, { { 1, 4, 64 } } },
        { "presence 2% goes as 3", 1, false, 4, 2, 0, { { 1, 4, 3 } } },
        { "presence 100% on B shown", 1, true, 4, 100, 0, { { 1, 43, 127 } } },
        { "percent above 100 is limited", 1, false, 11, 140, 1, { { 1, 11, 127 } } },
        { "plain value to channel B", 1, false, 3, 12, 2, { { 1, 42, 12 } } },
        { "preset number on an RX-310", 1, false, 93, 5, 0, { { 101, 5 } } },
        { "compare on a Zendra", 6, false, 96, 1, 0, { { 116, 1 } } },
        { "preset number on another type", 3, false, 93, 5, 0, { { 1, 93, 5 } } },
        { "link state clamped on channel A", 1, false, 1, 2, 1, { { 1, 1, 1 } } },
        { "link state kept on channel B", 1, false, 1, 2, 2, { { 1, 40, 2 } } },
        { "never reported value sends nothing", 1, false, 5, -1, 0, {} },
        { "equal to the mirror sends nothing", 1, false, 3, 0, 1, {} },
    };
    auto view = makeView();
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.what);
        // Each row starts from a mirror of zeros, because a value equal to the mirror is not sent.
        // Without this, what one row wrote could silence a later one, and the last row relies on
        // the zero to prove that very rule.
        gParameterMirror.fill (0, false);
        c->setDeviceType (r.type);
        c->setDeviceEditChannel (r.channelB ? 1 : 0);
        view->selectChannel (r.channelB ? 1 : 0);
        // Choosing another channel queues messages of its own, so they are thrown away before the
        // write under test.
        mailbox().drain();
        view->setParameter (r.number, r.value, r.selector);
        EXPECT_EQ (mailbox().drain(), r.deposits);
    }
    c->setDeviceType (1);
    view->selectChannel (0);
    // A preset change leaves as the special message 101, yet it must still update mirror entry 93.
    // The entry is set to 0 first so that the 5 can only come from this write.
    setMirror (93, 0);
    view->setParameter (93, 5, 0);
    EXPECT_EQ (MainTraitement::getParameterMirrorAt (93).value, 5);
}

// The changed flag is cleared by a read only when the third argument is true. For the switches at
// 0 and 17 the clearing covers both channels at once, 0 with 39 and 17 with 56, whichever channel
// the selector names. The flag is handed to the caller before it is cleared, and the pointer for
// it may be null.
TEST_F (RXEditor, ReadingMarksBothChannelsOfTheSharedSwitches)
{
    auto view = makeView();
    for (int e : { 0, 39, 17, 56, 4 })
        gParameterMirror.set (e, 1, true);
    bool changed = false;
    view->getParameter (0, &changed, true, 1);
    EXPECT_TRUE (changed);
    EXPECT_FALSE (MainTraitement::getParameterMirrorAt (0).changed);
    EXPECT_FALSE (MainTraitement::getParameterMirrorAt (39).changed);
    view->getParameter (17, nullptr, true, 2);
    EXPECT_FALSE (MainTraitement::getParameterMirrorAt (56).changed);
    EXPECT_FALSE (MainTraitement::getParameterMirrorAt (17).changed);
    // With the third argument false the read only looks, so the flag stays set for a later reader.
    view->getParameter (4, nullptr, false, 0);
    EXPECT_TRUE (MainTraitement::getParameterMirrorAt (4).changed);
}

// Every knob: a turn with A shown, then with B shown.
TEST_F (RXEditor, KnobsReachTheirParameterOnTheShownChannel)
{
    // The value is what the knob shows, the number is the channel A entry and the device column is
    // the byte expected in the message.
    struct Row
    {
        const char* name;
        double value;
        int number;
        int device;
    };
    // The device byte comes from the shown value in one of three ways. Some knobs send it as it
    // is, and percent knobs go through the table, so 25 becomes 32. Knobs with a negative range
    // add an offset: 20 for the EQ gains (-18 gives 2), 63 for the threshold (-20 gives 43) and 95
    // for the volumes (12 gives 107).
    const std::vector<Row> rows {
        { "power amp volume", 12, 3, 12 }, { "Power Amp Presence", 50, 4, 64 }, { "Power Amp Depth", 100, 5, 127 },
        { "Distance Slider", 25, 11, 32 }, { "Center Slider", 75, 12, 95 },     { "Variphi Slider", 10, 14, 10 },
        { "Overload Slider", 20, 15, 20 }, { "DryWet Slider", 30, 16, 30 },     { "LowCut Freq", 66, 19, 66 },
        { "EQ Gain 1", -18, 21, 2 },       { "EQ Gain 3", 5, 23, 25 },          { "EQ Gain 5", 20, 25, 40 },
        { "Exciter Gain", 13, 27, 13 },    { "Exciter Freq", 104, 28, 104 },    { "Comp Threshold", -20, 30, 43 },
        { "Comp Ratio", 10, 31, 10 },      { "Comp Attack", 37, 32, 37 },       { "Comp Release", 73, 33, 73 },
        { "Comp MakeUp", 3, 34, 3 },       { "input volume", 0, 35, 95 },       { "output volume", 12, 36, 107 },
    };
    auto view = makeView();
    for (int channel = 0; channel < 2; ++channel)
    {
        c->setDeviceEditChannel (channel);
        view->selectChannel (channel);
        for (const auto& r : rows)
        {
            SCOPED_TRACE (juce::String (r.name) + " channel " + juce::String (channel));
            // The mirror is filled with 1 because no row expects device value 1; a row that did
            // would look equal to the mirror and send nothing.
            gParameterMirror.fill (1, false);
            mailbox().drain();
            auto* knob = dynamic_cast<juce::Slider*> (child (*view, r.name));
            ASSERT_NE (knob, nullptr);
            // A JUCE slider stays silent when it is set to the value it already has. Moving it to
            // its minimum first, without notifying, makes sure that the next call is a real
            // change. A row whose value is the knob's minimum would therefore send nothing.
            knob->setValue (knob->getMinimum(), juce::dontSendNotification);
            knob->setValue (r.value, juce::sendNotificationSync);
            // One turn must give exactly one message. For channel index 1 the entry moves up by
            // 39, so the presence knob writes entry 43 instead of 4.
            EXPECT_EQ (mailbox().drain(), (std::vector<Bytes> { { 1, r.number + 39 * channel, r.device } }));
        }
    }
}

// The input knob's range depends on the model in force when the page is built, so the page is
// built anew after the type changes. On the Zendra it runs from 0 to 20 and shows the device value
// directly; on the RX-310 the device value 95 shows as 0.
TEST_F (RXEditor, InputKnobOfEachModelAndTheMixer)
{
    c->setDeviceType (DeviceTypeZendra);
    setMirror (35, 7);
    {
        auto view = makeView();
        auto* input = dynamic_cast<juce::Slider*> (child (*view, "input volume"));
        EXPECT_EQ (input->getMinimum(), 0.0);
        EXPECT_EQ (input->getMaximum(), 20.0);
        EXPECT_EQ (input->getValue(), 7.0);
    }
    c->setDeviceType (DeviceTypeRX310);
    setMirror (35, 95);
    setMirror (37, 64);
    auto view = makeView();
    auto* input = dynamic_cast<juce::Slider*> (child (*view, "input volume"));
    EXPECT_EQ (input->getValue(), 0.0);
    auto* panL = dynamic_cast<juce::Slider*> (child (*view, "pan L"));
    // The pan knob is centred on 0, which is device value 64.
    EXPECT_EQ (panL->getValue(), 0.0);

    // Mixer knobs drive their own channel, whatever channel is shown.
    gParameterMirror.fill (1, false);
    // Channel A is shown, yet the right output writes entry 75, which is 36 plus 39. Its value is
    // 12 plus the offset of 95, giving 107.
    auto* outR = dynamic_cast<juce::Slider*> (child (*view, "output volume R"));
    outR->setValue (12, juce::sendNotificationSync);
    EXPECT_EQ (mailbox().drain(), (std::vector<Bytes> { { 1, 75, 107 } }));
    panL->setValue (100, juce::sendNotificationSync);
    EXPECT_EQ (mailbox().drain(), (std::vector<Bytes> { { 1, 37, 127 } }));
}

// A change of channel queues three messages in a fixed order: 120 with the channel index, then the
// requests 10 and 11. Choosing the channel already shown queues nothing.
TEST_F (RXEditor, SelectChannelQueuesTheChoiceAndItsRequests)
{
    auto view = makeView();
    view->selectChannel (0); // already shown
    EXPECT_TRUE (mailbox().drain().empty());
    view->selectChannel (1);
    EXPECT_EQ (mailbox().drain(), (std::vector<Bytes> { { 120, 1 }, { 10 }, { 11 } }));
    EXPECT_EQ (c->deviceEditChannel(), 1);
    EXPECT_TRUE (view->isChannelBShown());

    // Channel B's switches reach the link state, channel A's only toggle.
    auto* eq = dynamic_cast<BrevionImagesButton*> (child (*view, "EQ OnOff"));
    std::vector<int> states;
    // On channel B a click steps the EQ switch from off to on, then to the link state 3, then back
    // to off. Four clicks therefore read 1, 3, 0, 1, the last one proving that the cycle closes.
    for (int i = 0; i < 4; ++i)
    {
        ASSERT_TRUE (rx310test::clickAndWait (*eq));
        states.push_back ((int) eq->getValue());
    }
    EXPECT_EQ (states, (std::vector<int> { 1, 3, 0, 1 }));
    mailbox().drain(); // the clicks' own parameter writes
    view->selectChannel (0);
    EXPECT_EQ (mailbox().drain(), (std::vector<Bytes> { { 120, 0 }, { 10 }, { 11 } }));
    states.clear();
    // On channel A the link state is skipped: the switch starts at on, so three clicks read 0, 1,
    // 0.
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE (rx310test::clickAndWait (*eq));
        states.push_back ((int) eq->getValue());
    }
    EXPECT_EQ (states, (std::vector<int> { 0, 1, 0 }));
}

// A device that never ends its step no longer freezes the program: the
// change waits, bounded, while the message thread goes on.
TEST_F (RXEditor, SelectChannelWaitIsBounded)
{
    auto view = makeView();
    receiver().mOperationDone = false;
    c->setDeviceLost (true);
    auto start = juce::Time::getMillisecondCounter();
    view->selectChannel (1);
    EXPECT_LT (juce::Time::getMillisecondCounter() - start, 1000u);
    EXPECT_TRUE (view->isChannelBShown());
    c->setDeviceLost (false);
    start = juce::Time::getMillisecondCounter();
    view->selectChannel (0);
    EXPECT_LT (juce::Time::getMillisecondCounter() - start, 1000u);
    // The pending change needs the message loop to run, so the test pumps it here. The limit is
    // well above the expected wait, so that a late change fails on the time checks below and not
    // on this line.
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return ! view->isChannelBShown(); }, rxparam::kDeviceStepWaitMs + 10000));
    const auto waited = juce::Time::getMillisecondCounter() - start;
    // The lower bound shows that the page really waited for the device, and the upper one that it
    // gave up in time. Both count from just before selectChannel was called.
    EXPECT_GE (waited, (juce::uint32) rxparam::kDeviceStepWaitMs);
    EXPECT_LT (waited, (juce::uint32) rxparam::kDeviceStepWaitMs + 1500);
    // Both switches were asked for, the first one while the device was gone.
    EXPECT_EQ (mailbox().drain(), (std::vector<Bytes> { { 120, 1 }, { 10 }, { 11 }, { 120, 0 }, { 10 }, { 11 } }));
}

// The end of the device's step ends the wait; changes asked for meanwhile
// follow in order, and the page stays covered until the last one.
TEST_F (RXEditor, SelectChannelGoesOnWhenTheDeviceEndsItsStep)
{
    // The order of these three matters. Locals are destroyed in reverse, so the page goes first
    // and the navigator and cover it uses are still there when it does.
    auto top = std::make_unique<juce::Component>();
    rx310test::TestNavigator shell (top.get());
    auto view = makeView();
    view->setNavigator (shell);
    receiver().mOperationDone = false;
    view->selectChannel (1);
    view->selectChannel (0);
    EXPECT_TRUE (top->isVisible());
    // No message may leave while the device is still in its step; both changes are held back
    // whole.
    EXPECT_TRUE (mailbox().drain().empty());
    const auto start = juce::Time::getMillisecondCounter();
    receiver().mOperationDone = true;
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return ! top->isVisible(); }));
    // Finishing below the time limit shows that the done flag ended the wait, not the timeout.
    EXPECT_LT (juce::Time::getMillisecondCounter() - start, (juce::uint32) rxparam::kDeviceStepWaitMs);
    // The later request wins on screen, but the message list still holds both changes in the order
    // they were asked for.
    EXPECT_FALSE (view->isChannelBShown());
    EXPECT_EQ (mailbox().drain(), (std::vector<Bytes> { { 120, 1 }, { 10 }, { 11 }, { 120, 0 }, { 10 }, { 11 } }));

    // A page closed while a change waits leaves no cover behind.
    receiver().mOperationDone = false;
    view->selectChannel (1);
    EXPECT_TRUE (top->isVisible());
    // Destroying the page has to end its pending change and hide the cover, as no later event
    // would do so.
    view.reset();
    EXPECT_FALSE (top->isVisible());
    receiver().mOperationDone = true;
}

// Copy and paste take their channel from the device's edit channel, so the test moves between
// channels with setDeviceEditChannel and never touches the shown one for this part. A key counts
// as taken even when it has no effect, as with the first paste, where nothing has been copied yet.
TEST_F (RXEditor, KeysCopyPasteAndChooseChannels)
{
    setMirror (37, 64);
    setMirror (4, 2);
    setMirror (3, 10);
    auto view = makeView();
    EXPECT_TRUE (view->keyPressed (key ('V', juce::ModifierKeys::shiftModifier, 'V'), nullptr)); // nothing to paste
    EXPECT_TRUE (mailbox().drain().empty());
    EXPECT_TRUE (view->keyPressed (key ('C', juce::ModifierKeys::shiftModifier, 'C'), nullptr));
    // Pasting onto the copied channel changes nothing.
    EXPECT_TRUE (view->keyPressed (key ('V', juce::ModifierKeys::shiftModifier, 'V'), nullptr));
    EXPECT_TRUE (mailbox().drain().empty());

    // Onto channel B (all zero): A's differing values at 39..77.
    c->setDeviceEditChannel (1);
    EXPECT_TRUE (view->keyPressed (key ('V', juce::ModifierKeys::shiftModifier, 'V'), nullptr));
    // Only differing entries are sent, in rising order: 3, 4 and 37 on A become 42, 43 and 76 on
    // B. The other entries are 0 on both channels and stay out.
    EXPECT_EQ (mailbox().drain(), (std::vector<Bytes> { { 1, 42, 10 }, { 1, 43, 2 }, { 1, 76, 64 } }));

    // The device's channel byte 2 reads as B: the right arrow is not taken.
    view->selectChannel (1);
    // Showing channel B queued its own three messages, which must not mix with those of the arrow
    // keys.
    mailbox().drain();
    c->setDeviceEditChannel (2);
    EXPECT_FALSE (view->keyPressed (key (juce::KeyPress::rightKey), nullptr));
    EXPECT_FALSE (view->keyPressed (key (juce::KeyPress::rightKey, juce::ModifierKeys::shiftModifier), nullptr));
    EXPECT_TRUE (view->keyPressed (key (juce::KeyPress::upKey), nullptr));
    EXPECT_TRUE (view->keyPressed (key (juce::KeyPress::leftKey), nullptr));
    // The up and left arrows are both taken, but together they queue a single change to channel A.
    EXPECT_EQ (mailbox().drain(), (std::vector<Bytes> { { 120, 0 }, { 10 }, { 11 } }));
}

// A paste sends the copied device values themselves: values shown as a
// percent whose way back gives another value, and one that the way back
// would make equal to what the target already holds.
TEST_F (RXEditor, PasteSendsExactlyTheCopiedValues)
{
    using namespace rxparam;
    // A parameter's channel A number with the device values the two channels hold before the
    // paste. The rows stand in rising entry order, because the messages are compared in the order
    // the paste sends them.
    struct Row
    {
        int number, onA, onB;
    };
    // The Center row is the sharpest case. A holds 2, which shows as 2 %, and the way back would
    // give 3. B already holds 3, so a paste through the shown value would find no difference and
    // send nothing, when 2 is what has to arrive.
    const Row rows[] = {
        { PwAmpPresence, 68, 0 }, { PwAmpDepth, 2, 0 }, { Distance, 7, 0 }, { Center, 2, 3 }, { Pan, 68, 0 }
    };
    for (const auto& r : rows)
    {
        setMirror (r.number, r.onA);
        setMirror (kChannelBOffset + r.number, r.onB);
    }
    auto view = makeView();
    EXPECT_TRUE (view->keyPressed (key ('C', juce::ModifierKeys::shiftModifier, 'C'), nullptr));
    c->setDeviceEditChannel (1);
    EXPECT_TRUE (view->keyPressed (key ('V', juce::ModifierKeys::shiftModifier, 'V'), nullptr));
    std::vector<Bytes> expected;
    for (const auto& r : rows)
        expected.push_back ({ 1, kChannelBOffset + r.number, r.onA });
    EXPECT_EQ (mailbox().drain(), expected);
}

// Channel B's link states have no meaning on channel A: a paste leaves them
// out, while the states both channels share go across.
TEST_F (RXEditor, PasteLeavesOutWhatTheTargetChannelCannotHold)
{
    using namespace rxparam;
    // The link column is the state that only channel B can hold. It is 2 for the plain on/off
    // switches, and 3 for the cabinet source and the EQ.
    struct Row
    {
        const char* what;
        int number, link;
    };
    const Row rows[] = {
        { "amplifier", PwAmpOnOff, 2 }, { "cabinet source", SimuMode, 3 },
        { "low cut", LowCutOnOff, 2 },  { "EQ", EqMode, 3 },
        { "exciter", ExcOnOff, 2 },     { "compressor", CompOnOff, 2 },
    };
    const auto copy = key ('C', juce::ModifierKeys::shiftModifier, 'C');
    const auto paste = key ('V', juce::ModifierKeys::shiftModifier, 'V');
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.what);
        // A paste covers the whole channel, so values left from the previous row would travel
        // along and spoil the comparison.
        gParameterMirror.fill (0, false);
        auto view = makeView();
        // The link state comes first, while A still holds 0, so the unchanged mirror proves that
        // nothing was written. The state 1 follows and does go across, which leaves A at 1 for the
        // paste in the other direction.
        for (int onB : { r.link, 1 })
        {
            setMirror (39 + r.number, onB);
            c->setDeviceEditChannel (1);
            EXPECT_TRUE (view->keyPressed (copy, nullptr));
            c->setDeviceEditChannel (0);
            EXPECT_TRUE (view->keyPressed (paste, nullptr));
            const auto sent = mailbox().drain();
            const bool across = onB != r.link;
            const auto expected = across ? std::vector<Bytes> { { 1, r.number, onB } } : std::vector<Bytes> {};
            EXPECT_EQ (sent, expected) << onB;
            EXPECT_EQ (MainTraitement::getParameterMirrorAt (r.number).value, across ? onB : 0);
        }
        // From A to B everything A holds goes across.
        setMirror (39 + r.number, 0);
        // A holds 1 from the last pass of the loop and B was just set to 0, so there is exactly
        // one difference to send.
        EXPECT_TRUE (view->keyPressed (copy, nullptr));
        c->setDeviceEditChannel (1);
        EXPECT_TRUE (view->keyPressed (paste, nullptr));
        EXPECT_EQ (mailbox().drain(), (std::vector<Bytes> { { 1, 39 + r.number, 1 } }));
        c->setDeviceEditChannel (0);
    }
}

TEST_F (RXEditor, ClickOnAChannelFrameSelectsIt)
{
    auto view = makeView();
    for (float s : { 1.0f })
    {
        // The point lies inside channel B's frame at full size. The event is built by hand with
        // the page as its component, so the position is already relative to the page.
        const juce::Point<float> b (1100.0f * s, 790.0f * s);
        view->mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), b, juce::ModifierKeys(),
                                           1.0f, 0.0f, 0.0f, 0.0f, 0.0f, view.get(), view.get(), juce::Time(), b,
                                           juce::Time(), 1, false));
        EXPECT_TRUE (view->isChannelBShown());
    }
}

// Fills the tables first and then builds the page, since the lists are made from both the tables
// and the mirror. Cabinet entries get the id slot plus 1, so slots 2 and 4 become 3 and 5; impulse
// entries get slot plus 201, so slot 3 becomes 204.
TEST_F (RXEditor, CabinetAndPresetListsFromTheTables)
{
    setCabinetSlot (2, "Alder 212", 5, 0);
    setCabinetSlot (4, "Birch 412", 30, 0);
    setCabinetSlot (5, "Cedar 115", 7, 1);
    setImpulseSlot (0, "Hall IR");
    setImpulseSlot (3, "Plate IR");
    // A microphone name of all 12 bytes, no zero after it.
    auto cabinets = *c->rxCabinetTable().snapshot();
    // The bytes are changed in a copy of the table, which is then put back whole. The offset is
    // the second 12-byte microphone name in the record of slot 4, the slot that mirror entry 8
    // selects below.
    std::memcpy (cabinets.data() + 4 * MemoryTables::cabinetRecordSize + 84 + 12, "ABCDEFGHIJKL", 12);
    c->writableRXCabinetTable().setShown (cabinets);
    setMirror (7, 1);
    setMirror (8, 4);
    setMirror (9, 3);
    for (int i = 0; i < 100; ++i)
        c->setPresetName (i, "P" + juce::String (i));
    // Entry 93 at 100 points past the stored presets 0 to 99. Together with 94 at 12 and 95 at 1
    // it adds a starred line for preset 12, placed at index 13 with the id 100 plus 1.
    setMirror (93, 100);
    setMirror (94, 12);
    setMirror (95, 1);
    auto view = makeView();
    auto* box = dynamic_cast<juce::ComboBox*> (child (*view, "Cab Box"));
    // Slots 2 and 4 are the guitar cabinets. Slot 5 is a bass cabinet and belongs to list kind 1,
    // so it must not be counted here.
    ASSERT_EQ (box->getNumItems(), 2);
    EXPECT_EQ (box->getItemId (0), 3);
    EXPECT_EQ (box->getItemText (1), " --  : Birch 412");
    EXPECT_EQ (box->getSelectedId(), 5);
    EXPECT_EQ (view->getCabinetListKind(), 0);

    auto* presets = dynamic_cast<juce::ComboBox*> (child (*view, "Preset Combo Box"));
    EXPECT_EQ (presets->getText(), "12* P12");
    EXPECT_EQ (presets->getItemText (7), "07 P7");
    EXPECT_EQ (presets->getItemId (13), 101);
    EXPECT_EQ (presets->getItemText (13), "12* P12");

    // Kind 2 lists the impulses. The selected one comes from mirror entry 9, which is 3 and so
    // gives the id 204.
    view->fillCabinetList (2, juce::dontSendNotification, 0);
    EXPECT_EQ (box->getNumItems(), 2);
    EXPECT_EQ (box->getSelectedId(), 204);
    view->fillCabinetList (1, juce::dontSendNotification, 5);
    EXPECT_EQ (box->getItemText (0), "1x15 : Cedar 115");
    EXPECT_EQ (box->getItemText (0).isNotEmpty(), true);
    auto* mics = dynamic_cast<juce::ComboBox*> (child (*view, "Mic Box"));
    EXPECT_EQ (mics->getItemText (0), "Dyn 57");
    EXPECT_EQ (c->microphoneTables()[0][7].type, 3); // a type byte of 7 counts as 3
    // The name ends after its 12 bytes even without a closing zero; reading on to the next zero
    // would pull in whatever follows it in the record.
    EXPECT_EQ (c->microphoneTables()[0][1].name, "ABCDEFGHIJKL");
}

// After a device reset the mirror reads -1: no slot -1, no preset -1.
TEST_F (RXEditor, ViewBuiltBeforeTheDeviceReported)
{
    gParameterMirror.fill (-1, false);
    // Slot 0 holds a bass cabinet on purpose. If the missing slot were taken as 0, the list kind
    // below would read 1 instead of -1.
    setCabinetSlot (0, "Alder 212", 5, 1);
    {
        auto nothing = makeView();
        EXPECT_EQ (nothing->getCabinetSource(), -1);
        EXPECT_EQ (nothing->getCabinetListKind(), 0); // an unknown source keeps the list kind
    }
    // A device cabinet source whose slot is not yet known: no slot -1.
    setMirror (7, 1);
    auto view = makeView();
    EXPECT_EQ (view->getCabinetListKind(), -1);
    auto* presets = dynamic_cast<juce::ComboBox*> (child (*view, "Preset Combo Box"));
    EXPECT_EQ (presets->getText(), "");
    // Entry 93 now asks for the changed preset, but entry 94, which names it, is still -1. The
    // text has to stay empty.
    setMirror (93, 100);
    view->updatePresetList (juce::dontSendNotification);
    EXPECT_EQ (presets->getText(), "");
    EXPECT_TRUE (view->getPositioner()->getCabinetRecord().name.isEmpty());
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_TRUE (c->microphoneTables()[(size_t) ch][0].name.isEmpty());
    // Switches of values never reported show off.
    for (auto* name : { "Spkr Mic OnOff", "Post FX OnOff", "FrontBack Switch", "Power Amp Pentode Switch" })
        EXPECT_FALSE (static_cast<juce::Button*> (child (*view, name))->getToggleState()) << name;
    auto* amp = dynamic_cast<BrevionImagesButton*> (child (*view, "Power Amp OnOff"));
    // The switch turns the unknown value into 0 instead of keeping -1, and it still gets a
    // picture, as its width shows.
    EXPECT_EQ (amp->getValue(), 0.0);
    EXPECT_GT (amp->getWidth(), 0);
    // Showing unknown values must not write them back, so a refresh leaves the mailbox empty.
    view->refreshView();
    EXPECT_TRUE (mailbox().drain().empty());
}

TEST_F (RXEditor, VisibilityFollowsTheSound)
{
    // A set of mirror values and what the page should then show. The flag means visible for
    // ordinary components, but switched on for the buttons whose name ends in "Select" and for
    // "Preview Switch".
    struct Row
    {
        const char* what;
        std::vector<std::pair<int, int>> values;
        std::vector<std::pair<const char*, bool>> shown;
    };
    setCabinetSlot (0, "Alder 212", 5, 0);
    setCabinetSlot (1, "Cedar 115", 7, 1);
    setImpulseSlot (0, "Hall IR");
    // Entry 7 is the cabinet source and decides most of these rows: 1 is a device cabinet, 2 a
    // user impulse, 3 the link, 4 and 5 the previews. In the "FX off" row entry 17 is 0 while the
    // single effects are all on, and every one of the four must still be covered.
    const std::vector<Row> rows {
        { "guitar cabinet",
          { { 0, 1 }, { 1, 1 }, { 7, 1 }, { 8, 0 }, { 17, 1 }, { 18, 1 }, { 20, 1 }, { 2, 5 } },
          { { "microphone positioner", true },
            { "Mic Box", true },
            { "UserName", false },
            { "low-cut cover", false },
            { "EQ cover", false },
            { "amplifier cover 2", false },
            { "Power Amp Models", true } } },
        { "FX off",
          { { 0, 1 }, { 7, 1 }, { 17, 0 }, { 18, 1 }, { 20, 1 }, { 26, 1 }, { 29, 1 } },
          { { "low-cut cover", true },
            { "EQ cover", true },
            { "exciter cover", true },
            { "compressor cover", true } } },
        { "user impulse",
          { { 0, 1 }, { 7, 2 }, { 9, 0 } },
          { { "microphone positioner", false },
            { "Mic Box", false },
            { "UserName", true },
            { "miking cover 2", true } } },
        { "simulation off", { { 0, 0 }, { 7, 1 } }, { { "Cab Box", false }, { "miking cover 1", true } } },
        { "model below 4", { { 0, 1 }, { 1, 1 }, { 2, 3 } }, { { "amplifier cover 2", true } } },
        { "linked EQ", { { 0, 1 }, { 17, 1 }, { 20, 3 } }, { { "EQ cover", true } } },
        { "bass cabinet", { { 0, 1 }, { 7, 1 }, { 8, 1 } }, { { "Bass Select", true }, { "Guitar Select", false } } },
        { "impulse file preview", { { 0, 1 }, { 7, 5 } }, { { "QuickPreview", true }, { "Preview Switch", true } } },
        { "computer cabinet preview", { { 0, 1 }, { 7, 4 } }, { { "Preview Switch", true } } },
        { "linked miking",
          { { 0, 1 }, { 7, 3 } },
          { { "Cab Box", false }, { "miking cover 1", true }, { "Preview Switch", false } } },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.what);
        // Entries that a row does not name count as 0, so nothing carries over from the row
        // before.
        gParameterMirror.fill (0, false);
        for (auto [e, v] : r.values)
            setMirror (e, v);
        auto view = makeView();
        // Picks out the impulse file preview row by its values. That row must keep exactly two
        // values with 7, 5 as the second, or this block is skipped without a failure.
        if (r.values.size() == 2 && r.values[1] == std::pair { 7, 5 })
        {
            EXPECT_EQ (static_cast<juce::Button*> (child (*view, "Save Button"))->getTooltip(),
                       "You can't save a preset with a temporary file");
            // Built during a preview, the page shows it as a return to the
            // channel does (the preset bar locked); the view refresh itself
            // leaves "Save" enabled with the tooltip.
            EXPECT_FALSE (child (*view, "Save Button")->isEnabled());
            view->refreshView();
            EXPECT_TRUE (child (*view, "Save Button")->isEnabled());
            EXPECT_EQ (static_cast<juce::Button*> (child (*view, "Save Button"))->getTooltip(),
                       "You can't save a preset with a temporary file");
        }
        for (auto [name, visible] : r.shown)
        {
            auto* comp = child (*view, name);
            ASSERT_NE (comp, nullptr) << name;
            if (juce::String (name).endsWith ("Select") || juce::String (name) == "Preview Switch")
                EXPECT_EQ (static_cast<juce::Button*> (comp)->getToggleState(), visible) << name;
            else
                EXPECT_EQ (comp->isVisible(), visible) << name;
        }
    }
}

// Compares each control with its layout row at all three sizes. Positions are rounded after
// scaling, each number by itself, so the test has to round in the same way to match to the pixel.
TEST_F (RXEditor, EveryControlAtTheThreeScales)
{
    for (float s : { 1.0f, 0.75f, 0.5f })
    {
        SCOPED_TRACE (s);
        c->setGuiSize (s);
        auto view = makeView();
        view->resized();
        EXPECT_EQ (view->getWidth(), s == 1.0f ? 1900 : s == 0.75f ? 1425 : 950);
        for (int i = 0; i < rxlayout::numRows(); ++i)
        {
            const auto& row = rxlayout::rows()[i];
            auto* comp = view->getRowComponent (row.key);
            ASSERT_NE (comp, nullptr) << row.key;
            EXPECT_EQ (comp->getX(), juce::roundToInt (row.x * s)) << row.key;
            // A box kept readable grows about its centre, or upwards from
            // the edge of its frame.
            if (row.kind == rxlayout::Kind::box)
                EXPECT_NEAR (comp->getBounds().getCentreY(),
                             juce::roundToInt (row.y * s) + juce::roundToInt (row.h * s) / 2, 1)
                    << row.key;
            else if (row.kind == rxlayout::Kind::boxOnEdge)
                EXPECT_EQ (comp->getBottom(), juce::roundToInt (row.y * s) + juce::roundToInt (row.h * s)) << row.key;
            else
                EXPECT_EQ (comp->getY(), juce::roundToInt (row.y * s)) << row.key;
            // A width of 0 in the row leaves the size to the control itself, so all that can be
            // asked is that it is not empty.
            if (row.w > 0)
                EXPECT_EQ (comp->getWidth(), juce::roundToInt (row.w * s)) << row.key;
            else
                EXPECT_GT (comp->getWidth(), 0) << row.key;
        }
        auto bounds = [&] (const char* key) { return view->getRowComponent (key)->getBounds(); };
        // The loop above takes its expectations from the layout rows and would agree with a wrong
        // row. These fixed rectangles hold a few controls to known pixels.
        if (s == 0.5f)
        {
            EXPECT_EQ (bounds ("input volume"), juce::Rectangle<int> (65, 290, 43, 58));
            EXPECT_EQ (bounds ("Vendory Button"), juce::Rectangle<int> (824, 116, 83, 34));
        }
        if (s == 0.75f)
        {
            EXPECT_EQ (bounds ("EQ Gain 1"), juce::Rectangle<int> (982, 156, 51, 78));
        }
    }
}

// The page's list boxes read at every size: a choice stands at least seven
// pixels of ink tall (its capitals as tall as the page's own captions at
// 0.5), clear of the controls above and below it, and a long cabinet name
// reads to its last letter.
TEST_F (RXEditor, TheListBoxesReadAtEverySize)
{
    // A box, a sample choice to draw in it, and the controls its bounds must not overlap. An empty
    // list of neighbours skips the overlap check.
    struct Row
    {
        const char* box;
        const char* text;
        std::vector<const char*> neighbours;
    };
    const Row rows[] = {
        { "Preset Combo Box", "05 PRESET", { "Preset Target Button", "Save Button" } },
        { "Power Amp Models", "SE EL84", { "pwAmpMenuComponent", "Guitar Select", "Bass Select", "User Select" } },
        { "Cab Box", "4x12 : CABINET 1", { "Guitar Select", "micMenuComponent" } },
        // Over the transparent foot of the microphone's picture at 0.5.
        { "Mic Box", "Ribbon 121", {} },
    };
    // The drawing is measured, so the program's own look has to be the default before the first
    // page is built. Passing nullptr at the end gives later tests the standard JUCE look again.
    juce::LookAndFeel::setDefaultLookAndFeel (BrevionLookAndFeel::getInstance());
    for (float s : { 1.0f, 0.75f, 0.5f })
    {
        c->setGuiSize (s);
        auto view = makeView();
        view->resized();
        for (const auto& r : rows)
        {
            SCOPED_TRACE (juce::String (r.box) + " at " + juce::String (s));
            auto* box = dynamic_cast<juce::ComboBox*> (view->getRowComponent (r.box));
            ASSERT_NE (box, nullptr);
            // Sets the text in the box and measures the rows of pixels that it inks. One run means
            // the text stands in one piece, and the height of that run is the height of the
            // letters.
            const auto runs = rx310test::inkRuns (
                *box, [box] (const juce::String& t) { box->setText (t, juce::dontSendNotification); }, r.text,
                box->getHeight());
            ASSERT_EQ (runs.size(), 1u);
            EXPECT_GE (runs.front().height(), 7);
            for (auto* other : r.neighbours)
                EXPECT_FALSE (box->getBounds().intersects (view->getRowComponent (other)->getBounds())) << other;
        }
        auto* cabinets = dynamic_cast<juce::ComboBox*> (view->getRowComponent ("Cab Box"));
        // The stroke of the last "1", not a dot of an ellipsis (one or two pixels).
        EXPECT_GE (rx310test::lastColumnInk (*cabinets, "4x12 : Ardent's 412 1"), 4) << s;
    }
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

// Every text a knob can show fits its value box whole (no squeeze, no
// ellipsis, no clipped tops) at every size, on both models.
TEST_F (RXEditor, EveryValueTextFitsItsBox)
{
    // Both models are needed because the input knob has another range on each, and so other texts.
    for (int type : { (int) DeviceTypeRX310, (int) DeviceTypeZendra })
        for (float s : { 1.0f, 0.75f, 0.5f })
        {
            SCOPED_TRACE (juce::String (type) + " at " + juce::String (s));
            c->setDeviceType (type);
            c->setGuiSize (s);
            auto view = makeView();
            view->resized();
            int knobs = 0;
            for (auto* comp : view->getChildren())
            {
                auto* k = dynamic_cast<BrevionSlider*> (comp);
                if (k == nullptr)
                    continue;
                ++knobs;
                auto* box = k->getValueBox();
                ASSERT_NE (box, nullptr) << k->getName();
                // The text has only the room inside the box's border, so the border is taken off
                // before measuring.
                const auto area = box->getBorderSize().subtractedFrom (box->getLocalBounds());
                const auto font = box->getFont();
                EXPECT_LE (font.getHeight(), (float) area.getHeight()) << k->getName();
                juce::String widest;
                // Walks every value the knob can take and keeps the widest text, so a failure
                // names the worst case. The walk relies on each knob having an interval above 0;
                // with 0 it would never end.
                for (double v = k->getMinimum(); v <= k->getMaximum(); v += k->getInterval())
                {
                    const auto text = k->getTextFromValue (v);
                    if (font.getStringWidthFloat (text) > font.getStringWidthFloat (widest))
                        widest = text;
                }
                EXPECT_LE (font.getStringWidthFloat (widest), (float) area.getWidth())
                    << k->getName() << " \"" << widest << "\" in " << area.getWidth();
            }
            // Guards against an empty pass: if no child were found to be a BrevionSlider, every
            // check in the loop would be skipped and the test would still succeed.
            EXPECT_GT (knobs, 20);
        }
}

// Follows device values all the way to the text in the box. Offsets are undone (20 less 20 is 0
// for the EQ gain, 43 less 63 is -20 for the threshold) and the other four are looked up in
// tables, as with 46, which shows 9.6 for the attack. Only the start is compared, so a unit may
// follow.
TEST_F (RXEditor, ValueTextsOfTheDisplayTables)
{
    setMirror (21, 20);
    setMirror (30, 43);
    setMirror (28, 104);
    setMirror (32, 46);
    setMirror (33, 73);
    setMirror (19, 66);
    auto view = makeView();
    auto text = [&] (const char* name)
    {
        auto* k = dynamic_cast<juce::Slider*> (child (*view, name));
        return k->getTextFromValue (k->getValue());
    };
    EXPECT_TRUE (text ("EQ Gain 1").startsWith ("0")) << text ("EQ Gain 1");
    EXPECT_TRUE (text ("Comp Threshold").startsWith ("-20")) << text ("Comp Threshold");
    EXPECT_TRUE (text ("Exciter Freq").startsWith ("11.4")) << text ("Exciter Freq");
    EXPECT_TRUE (text ("Comp Attack").startsWith ("9.6")) << text ("Comp Attack");
    EXPECT_TRUE (text ("Comp Release").startsWith ("103")) << text ("Comp Release");
    EXPECT_TRUE (text ("LowCut Freq").startsWith ("79")) << text ("LowCut Freq");
}

// What a value box shows when the page opens is what it shows after the value
// has changed and come back, for every knob and every device value.
TEST_F (RXEditor, ValueBoxTextsAtConstructionMatchTextsAfterAChange)
{
    for (int deviceValue : { 0, 1, 20, 64 })
    {
        SCOPED_TRACE ("device value " + juce::String (deviceValue));
        gParameterMirror.fill (deviceValue, false);
        auto view = makeView();
        int knobs = 0;
        for (auto* comp : view->getChildren())
        {
            auto* k = dynamic_cast<BrevionSlider*> (comp);
            if (k == nullptr)
                continue;
            ++knobs;
            auto* box = k->getValueBox();
            ASSERT_NE (box, nullptr) << k->getName();
            const auto atConstruction = box->getText();
            const double value = k->getValue();
            // Setting the value it already has would leave the text untouched. The knob first goes
            // to its far end, or to the minimum if it stands at the maximum, so that coming back
            // writes the text anew.
            k->setValue (value == k->getMaximum() ? k->getMinimum() : k->getMaximum(), juce::dontSendNotification);
            k->setValue (value, juce::dontSendNotification);
            EXPECT_EQ (atConstruction, box->getText()) << k->getName();
        }
        EXPECT_GT (knobs, 20);
    }
}

TEST_F (RXEditor, ConstructionRequestsTheDeviceState)
{
    // Built directly and not through makeView, because a page from makeView comes with an empty
    // mailbox and the requests made by the constructor would be lost.
    auto view = std::make_unique<RXComponent>();
    EXPECT_EQ (mailbox().drain(), (std::vector<Bytes> { { 10 }, { 11 }, { 26 }, { 22 }, { 23 }, { 24 } }));
    EXPECT_FALSE (view->isStoreDataReady());
    EXPECT_EQ (view->getName(), "RXComponent");
}

// The store data counts as ready at construction when the server is reachable, the user is logged
// in and the catalogue thread has finished. The waiting action 2 must be gone by then. While the
// thread is still running, a new page starts as not ready.
TEST_F (RXEditor, StoreDataReadyAtOnceWhenTheCatalogueFinished)
{
    gServerReachable = true;
    gUserLoggedIn = true;
    onlineThreads().internetInfos.mState = ThreadRunFinished;
    onlineThreads().internetInfos.addAction (2);
    auto view = makeView();
    EXPECT_TRUE (view->isStoreDataReady());
    EXPECT_TRUE (onlineThreads().internetInfos.getActions().isEmpty());
    onlineThreads().internetInfos.mState = ThreadRunRunning;
    auto other = makeView();
    EXPECT_FALSE (other->isStoreDataReady());
    // The thread state and the two flags live outside the page, so they are put back by hand for
    // the tests that follow.
    onlineThreads().internetInfos.mState = ThreadRunIdle;
    gServerReachable = false;
    gUserLoggedIn = false;
}

// A listener removed while a worker is inside its callback: removal waits
// for the callback to end, and work the view posted never runs on a freed view.
TEST_F (RXEditor, ListenerRemovalWaitsForARunningCallback)
{
    // The first flag tells the test that the callback has been entered, the second that it has run
    // to its end. They are atomic because the worker sets them while the test reads them.
    struct Slow : CxrListThread::Listener
    {
        std::atomic<bool> inside { false }, done { false };
        void cxrListThreadFinished() override
        {
            inside = true;
            juce::Thread::sleep (100);
            done = true;
        }
    } slow;
    ListenerList<CxrListThread::Listener> list;
    list.add (&slow);
    std::thread worker ([&] { list.callLastFirst ([] (CxrListThread::Listener& l) { l.cxrListThreadFinished(); }); });
    // Removal may only start once the worker is inside the callback; before that there would be
    // nothing to wait for and the check would prove nothing.
    while (! slow.inside)
        std::this_thread::yield();
    list.remove (&slow);
    // The callback sleeps 100 ms before setting this flag, so it can be true here only if remove
    // waited.
    EXPECT_TRUE (slow.done);
    worker.join();

    // The callbacks run on another thread and may post work to the message thread. The page is
    // destroyed before the loop is pumped, so work left in the queue meets a page that is gone.
    // There is nothing to compare: touching the freed page would show as a crash.
    for (int round = 0; round < 5; ++round)
    {
        auto view = makeView();
        std::thread finisher (
            [&]
            {
                view->cxrListThreadFinished();
                view->internetInfosThreadFinished();
            });
        finisher.join();
        view.reset();
        rx310test::pumpFor (20);
    }
}

// A reset gives a header of zeros, sets the instrument to -1 and empties the package data. A copy
// then shares the header and the picture with its source, but owns its package bytes, so adding to
// the copy leaves the source at 3.
TEST (RXEditorCabinetInfo, CopySharesPicturesAndHeaderResetGivesAFreshHeader)
{
    CabinetInfo a;
    a.name = "Alder";
    a.frontImage = juce::Image (juce::Image::ARGB, 4, 4, true);
    a.packageData.append ("abc", 3);
    resetCabinetInfo (a);
    EXPECT_EQ (a.instrument, -1);
    EXPECT_EQ (a.sizeCode, 0);
    ASSERT_NE (a.header, nullptr);
    for (auto b : *a.header)
        EXPECT_EQ (b, 0);
    a.name = "Birch";
    a.frontImage = juce::Image (juce::Image::ARGB, 4, 4, true);
    a.packageData.append ("xyz", 3);
    CabinetInfo copy = a;
    EXPECT_EQ (copy.header, a.header);
    EXPECT_EQ (copy.frontImage, a.frontImage);
    copy.packageData.append ("!", 1);
    // The size also proves the reset: with "abc" still there, adding "xyz" would have made it 6.
    EXPECT_EQ (a.packageData.getSize(), 3u);
    EXPECT_TRUE (copy.topImage.isNull());
}

TEST_F (RXEditor, MixerWithShiftMovesBothChannels)
{
    auto view = makeView();
    // Filled after the page is built, so the knobs keep their opening positions while every write
    // below differs from the mirror and is sent.
    gParameterMirror.fill (1, false);
    auto* outL = dynamic_cast<juce::Slider*> (child (*view, "output volume L"));
    auto* panL = dynamic_cast<juce::Slider*> (child (*view, "pan L"));
    // JUCE keeps the current modifiers in one global value, so holding shift can be played by
    // setting it. It must be cleared again, or every later action would count as made with shift
    // held.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
    outL->setValue (12, juce::sendNotificationSync);
    panL->setValue (100, juce::sendNotificationSync);
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    // Pan right end: 100 % to A, the mirrored 0 % to B; each knob moves A then B.
    EXPECT_EQ (mailbox().drain(),
               (std::vector<Bytes> { { 1, 36, 107 }, { 1, 75, 107 }, { 1, 37, 127 }, { 1, 76, 0 } }));
    auto* input = dynamic_cast<juce::Slider*> (child (*view, "input volume"));
    // Without shift only the shown channel moves: -90 plus the offset of 95 gives 5 on entry 35.
    input->setValue (-90, juce::sendNotificationSync);
    EXPECT_EQ (mailbox().drain(), (std::vector<Bytes> { { 1, 35, 5 } }));
}

TEST_F (RXEditor, PositionerDragAndWheelReachTheDevice)
{
    setCabinetSlot (0, "Alder 212", 5, 0);
    setMirror (7, 1);
    setMirror (0, 1);
    setMirror (1, 1);
    setMirror (2, 2);
    auto view = makeView();
    view->resized();
    auto* positioner = view->getPositioner();
    positioner->distance = 0.5f;
    positioner->center = 0.25f;
    // The positioner works in fractions from 0 to 1, which go out as percents through the table:
    // 0.5 is 50 % and becomes 64, 0.25 is 25 % and becomes 32. The message loop is run before the
    // mailbox is read.
    view->micPositionChanged (positioner);
    rx310test::pumpFor (50);
    EXPECT_EQ (mailbox().drain(), (std::vector<Bytes> { { 1, 11, 64 }, { 1, 12, 32 } }));
    EXPECT_FLOAT_EQ (positioner->distance, 0.5f);

    // The wheel over the amplifier picture steps the model list.
    auto* models = dynamic_cast<juce::ComboBox*> (child (*view, "Power Amp Models"));
    auto* picture = child (*view, "pwAmpMenuComponent");
    // List ids are the model number plus 1, so entry 2 at 2 selects id 3.
    ASSERT_EQ (models->getSelectedId(), 3);
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = -1.0f;
    const juce::Point<float> at (5.0f, 5.0f);
    // The event names the picture as its component but is handed to the page, which has to tell
    // from it what the wheel was over.
    view->mouseWheelMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, {}, 1.0f, 0.0f, 0.0f,
                                            0.0f, 0.0f, picture, picture, juce::Time(), at, juce::Time(), 1, false),
                          wheel);
    // Only a change is asked for; the direction of the step is left open.
    EXPECT_NE (models->getSelectedId(), 3);
}

TEST_F (RXEditor, CabinetPictureRule)
{
    setCabinetSlot (0, "Alder 212", 5, 0);
    setMirror (7, 1);
    setMirror (0, 1);
    c->setGuiSize (0.5f);
    auto view = makeView();
    view->resized();
    juce::ImageComponent* cab = nullptr;
    // The picture is found by its name among the page's children, and it must be an ImageComponent
    // for the cast to succeed.
    for (auto* ch : view->getChildren())
        if (ch->getName() == "cabMenuComponent")
            cab = dynamic_cast<juce::ImageComponent*> (ch);
    ASSERT_NE (cab, nullptr);
    // The default cabinet's top picture, placed at 410, 324.
    EXPECT_EQ (cab->getPosition(), juce::Point<int> (205, 162));
    // No impulse slot was filled, so kind 2 has nothing to list and the picture kind becomes -1.
    // The picture then moves to its other place, halved at this size: 412, 354 becomes 206, 177.
    view->fillCabinetList (2, juce::dontSendNotification, 0); // no impulses: nothing listed
    EXPECT_EQ (view->getCabinetPictureKind(), -1);
    view->updateCabinetPicture();
    EXPECT_EQ (cab->getPosition(), juce::Point<int> (206, 177)); // "no file" at 412, 354
}
