#include "RXEditorTestSupport.h"

#include "editors/rx310/RXEditorFacts.h"
#include "support/ImpulseFixtures.h"
#include "support/TestEnvironment.h"
#include "support/TestNavigator.h"
#include "ui/widgets/BrevionImagesButton.h"

// Clicks and list choices: what reaches the device and which controls follow.
using namespace rxtest;
using namespace rxparam;

namespace
{
class RXCommands : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        baseMirror();
        setCabinetSlot (0, "Open 112", 1, 0);
        setCabinetSlot (1, "Bass 410", 2, 1);
        setCabinetSlot (2, "Closed 412", 3, 0);
        setImpulseSlot (0, "Room IR");
        setImpulseSlot (1, "Hall IR");
    }
    // Both channels on, amplifier on, device cabinet 0, microphone 2.
    void baseMirror()
    {
        gParameterMirror.fill (0, false);
        for (int ch = 0; ch < 2; ++ch)
        {
            setMirror (ch * 39 + SimuOnOff, 1);
            setMirror (ch * 39 + PwAmpOnOff, 1);
            setMirror (ch * 39 + SimuMode, 1);
            setMirror (ch * 39 + FxOnOff, 1);
            setMirror (ch * 39 + Microphone, 2);
        }
    }
    std::unique_ptr<RXComponent> view (bool channelB = false)
    {
        c->setDeviceEditChannel (channelB ? 1 : 0);
        auto v = makeView();
        v->stopTimer (0);
        v->stopTimer (1);
        v->setTimeSource ({ [this] { return now; }, [] { return -1; } });
        mailbox().drain();
        return v;
    }
    static void click (RXComponent& v, const char* key)
    {
        auto* b = static_cast<juce::Button*> (child (v, key));
        ASSERT_NE (b, nullptr) << key;
        ASSERT_TRUE (rx310test::clickAndWait (*b)) << key;
    }
    // One fast tick by hand. The tick starts its own timer again; stopped, so
    // no real tick lands between a test's steps on a slow machine.
    static void tick (RXComponent& v)
    {
        v.timerCallback (0);
        v.stopTimer (0);
    }
    static double valueOf (RXComponent& v, const char* key)
    {
        auto* e = dynamic_cast<BrevionEditorComponent*> (child (v, key));
        return e != nullptr ? e->getValue() : -99.0;
    }
    static juce::ComboBox& box (RXComponent& v, const char* key)
    {
        return *static_cast<juce::ComboBox*> (child (v, key));
    }
    juce::int64 now = 10000;
};
} // namespace

TEST_F (RXCommands, ClicksTable)
{
    struct Row
    {
        const char* what;
        bool channelB;
        std::vector<std::pair<int, int>> mirror; // entries set before the view
        std::vector<const char*> clicks;
        std::vector<Bytes> sent;
        std::vector<std::pair<const char*, double>> after;
    };
    const Row rows[] = {
        { "solo A on", false, {}, { "Solo A" }, { { 119, 1 } }, {} },
        { "solo B on then off", false, {}, { "Solo B", "Solo B" }, { { 119, 2 }, { 119, 0 } }, {} },
        { "mute B while A shown", false, {}, { "Mute B" }, { { 1, 77, 1 } }, {} },
        { "post effects off, both channels", false, {}, { "Post FX OnOff" }, { { 1, 17, 0 }, { 1, 56, 0 } }, {} },
        { "speaker off, both channels", true, {}, { "Spkr Mic OnOff" }, { { 1, 0, 0 }, { 1, 39, 0 } }, {} },
        { "amplifier off moves its strip", false, {}, { "Power Amp OnOff" }, { { 1, 1, 0 } }, { { "Amp A", 0 } } },
        { "amp strip of B while A shown", false, {}, { "Amp B" }, { { 1, 40, 2 } }, { { "Power Amp OnOff", 1 } } },
        { "low cut on from A's strip", false, {}, { "LC A" }, { { 1, 18, 1 } }, { { "LowCut OnOff", 1 } } },
        { "low cut on, B shown", true, {}, { "LowCut OnOff" }, { { 1, 57, 1 } }, { { "LC B", 1 } } },
        { "miking on writes the remembered source",
          false,
          { { SimuMode, 0 } },
          { "Miking OnOff" },
          { { 1, 7, 1 } },
          { { "Miking A", 1 } } },
        { "EQ on with no remembered mode", false, {}, { "EQ OnOff" }, { { 1, 20, 1 } }, { { "EQ A", 1 } } },
        { "EQ type switch", false, { { EqMode, 1 } }, { "Guitar Bass EQ Switch" }, { { 1, 20, 2 } }, {} },
        { "exciter on, B shown", true, {}, { "Exciter OnOff" }, { { 1, 65, 1 } }, { { "Exc B", 1 } } },
        { "compressor strip of B while B shown", true, {}, { "Comp B" }, { { 1, 68, 1 } }, { { "Comp OnOff", 1 } } },
        { "compare on", false, {}, { "Compare" }, { { 116, 1 } }, {} },
        { "compare never reported turns on", false, { { CompareState, -1 } }, { "Compare" }, { { 116, 1 } }, {} },
        { "compare off", false, { { CompareState, 1 } }, { "Compare" }, { { 116, 0 } }, {} },
        { "front side", false, {}, { "FrontBack Switch" }, { { 1, 13, 1 } }, {} },
        { "pentode, B shown", true, {}, { "Power Amp Pentode Switch" }, { { 1, 45, 1 } }, {} },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.what);
        baseMirror();
        for (auto [e, value] : r.mirror)
            setMirror (e, value);
        auto v = view (r.channelB);
        for (auto* key : r.clicks)
            click (*v, key);
        EXPECT_EQ (mailbox().drain(), r.sent);
        for (auto [key, value] : r.after)
            EXPECT_EQ (valueOf (*v, key), value) << key;
    }
    EXPECT_EQ (c->deviceSolo(), 0);
}

// The EQ cover follows the mode a click leaves, from the section switch, the
// channel strips and the curve switch alike.
TEST_F (RXCommands, EqCoverFollowsTheNewMode)
{
    struct Row
    {
        const char* what;
        bool channelB;
        int before, remembered; // remembered -1: none
        const char* control;
        int after;
        bool covered;
    };
    const Row rows[] = {
        { "off to curve 1 from A's strip", false, 0, -1, "EQ A", 1, false },
        { "off to the remembered curve 2 from A's strip", false, 0, 2, "EQ A", 2, false },
        { "curve 1 to curve 2", false, 1, -1, "Guitar Bass EQ Switch", 2, false },
        { "curve 2 off from A's strip", false, 2, -1, "EQ A", 0, true },
        { "off to curve 1 from the section switch", false, 0, -1, "EQ OnOff", 1, false },
        { "off to curve 1 from B's strip", true, 0, -1, "EQ B", 1, false },
        { "off to the remembered curve 2 from B's strip", true, 0, 2, "EQ B", 2, false },
        { "curve 1 to curve 2 on B", true, 1, -1, "Guitar Bass EQ Switch", 2, false },
        { "curve 1 to link from B's strip", true, 1, -1, "EQ B", 3, true },
        { "off to curve 1 from the section switch on B", true, 0, -1, "EQ OnOff", 1, false },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.what);
        baseMirror();
        const int entry = (r.channelB ? 39 : 0) + EqMode;
        setMirror (entry, r.remembered != -1 ? r.remembered : r.before);
        auto v = view (r.channelB);
        if (r.remembered != -1)
        {
            v->timerCallback (kSlowTimer);
            gParameterMirror.set (entry, r.before, true);
            tick (*v);
            mailbox().drain();
        }
        auto* cover = child (*v, "EQ cover");
        ASSERT_NE (cover, nullptr);
        EXPECT_EQ (cover->isVisible(), r.before == 0 || r.before == 3);
        click (*v, r.control);
        EXPECT_EQ (MainTraitement::getParameterMirrorAt (entry).value, r.after);
        EXPECT_EQ (cover->isVisible(), r.covered);
    }
}

TEST_F (RXCommands, RememberedModesFromTheSlowTick)
{
    setMirror (SimuMode, 2);
    setMirror (EqMode, 2);
    auto v = view();
    v->timerCallback (1);
    gParameterMirror.set (SimuMode, 0, false);
    gParameterMirror.set (EqMode, 0, false);
    static_cast<BrevionImagesButton*> (child (*v, "Miking OnOff"))->setValue (0, juce::dontSendNotification);
    static_cast<BrevionImagesButton*> (child (*v, "EQ OnOff"))->setValue (0, juce::dontSendNotification);
    click (*v, "Miking OnOff");
    click (*v, "EQ OnOff");
    EXPECT_EQ (mailbox().drain(), (std::vector<Bytes> { { 1, 7, 2 }, { 1, 20, 2 } }));
}

TEST_F (RXCommands, ArrowsStepAndWrap)
{
    setMirror (PwAmpModel, 0);
    auto v = view();
    auto& models = box (*v, "Power Amp Models");
    struct Row
    {
        int from;
        const char* arrow;
        int to;
    };
    for (auto r : { Row { 1, "Arrows 0", 8 }, Row { 8, "Arrows 1", 1 }, Row { 0, "Arrows 0", 8 },
                    Row { 0, "Arrows 1", 1 }, Row { 3, "Arrows 1", 4 } })
    {
        models.setSelectedId (r.from, juce::dontSendNotification);
        click (*v, r.arrow);
        EXPECT_EQ (models.getSelectedId(), r.to) << r.from << " " << r.arrow;
    }
    mailbox().drain();
    // Cabinets: previous from the first is the last, disabled items skipped.
    auto& cabs = box (*v, "Cab Box");
    ASSERT_EQ (cabs.getNumItems(), 2); // guitar slots 0 and 2
    cabs.setSelectedItemIndex (0, juce::dontSendNotification);
    click (*v, "Arrows 2");
    EXPECT_EQ (cabs.getSelectedItemIndex(), 1);
    cabs.setItemEnabled (cabs.getItemId (0), false);
    click (*v, "Arrows 3");
    EXPECT_EQ (cabs.getSelectedItemIndex(), 1);
    // Hidden amplifier list: its arrows do nothing.
    models.setVisible (false);
    models.setSelectedId (3, juce::dontSendNotification);
    click (*v, "Arrows 1");
    EXPECT_EQ (models.getSelectedId(), 3);
}

// A cabinet with fewer microphones than the one before: the box lists its
// names and no more, and the arrows step through them only.
TEST_F (RXCommands, MicrophoneBoxListsTheNewCabinetsNamesOnly)
{
    setCabinetSlot (3, "Three Mics", 1, 0);
    auto cabinets = *c->rxCabinetTable().snapshot();
    auto* names = cabinets.data() + 3 * MemoryTables::cabinetRecordSize + 84;
    std::fill (names + 3 * 12, names + 8 * 12, 0);
    c->writableRXCabinetTable().setShown (cabinets);
    auto v = view();
    auto& mics = box (*v, "Mic Box");
    ASSERT_EQ (mics.getNumItems(), 8);
    box (*v, "Cab Box").setSelectedId (4, juce::sendNotificationSync);
    now += kNewSlotWaitMs;
    tick (*v);
    ASSERT_EQ (MainTraitement::getParameterMirrorAt (Cabinet).value, 3);
    ASSERT_EQ (mics.getNumItems(), 3);
    EXPECT_EQ (mics.getItemText (2), "Ribbon 121");
    EXPECT_EQ (mics.getSelectedId(), 3);
    click (*v, "Arrows 5");
    EXPECT_EQ (mics.getSelectedId(), 1);
}

TEST_F (RXCommands, ListsAndTheirLastChoice)
{
    auto v = view();
    auto& cabs = box (*v, "Cab Box");
    // The guitar list shown: its button again changes nothing.
    click (*v, "Guitar Select");
    EXPECT_TRUE (mailbox().drain().empty());
    EXPECT_EQ (valueOf (*v, "Guitar Select"), 1.0);
    // Choose the second guitar slot, go to bass and back: the choice returns.
    cabs.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (mailbox().drain(), (std::vector<Bytes> { { 1, 8, 2 } }));
    now += kNewSlotWaitMs;
    tick (*v);
    gParameterMirror.set (Cabinet, 2, false);
    click (*v, "Bass Select");
    EXPECT_EQ (v->getCabinetListKind(), 1);
    EXPECT_EQ (cabs.getSelectedId(), 2);
    click (*v, "Guitar Select");
    EXPECT_EQ (cabs.getSelectedId(), 3);
    // The slot already set writes nothing.
    mailbox().drain();
    gParameterMirror.set (Cabinet, 2, false);
    cabs.setSelectedId (1, juce::dontSendNotification);
    cabs.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_TRUE (mailbox().drain().empty());
    // The user list writes source 2 and its slot.
    click (*v, "User Select");
    auto sent = mailbox().drain();
    EXPECT_NE (std::find (sent.begin(), sent.end(), Bytes { 1, 7, 2 }), sent.end());
    EXPECT_TRUE (child (*v, "UserName")->isVisible());
    EXPECT_FALSE (child (*v, "Mic Box")->isVisible());
}

TEST_F (RXCommands, QuickPreviewOnAndOffRestoresTheSource)
{
    setMirror (39 + SimuMode, 2);
    auto v = view (true);
    const std::vector<Bytes> requests { { 9 }, { 10 }, { 11 }, { 22 }, { 23 }, { 24 } };
    auto* preview = static_cast<juce::Button*> (child (*v, "Preview Switch"));
    preview->setToggleState (true, juce::dontSendNotification);
    v->buttonClicked (preview);
    ASSERT_TRUE (rx310test::runPosted());
    auto sent = mailbox().drain();
    for (auto& m : requests)
        EXPECT_NE (std::find (sent.begin(), sent.end(), m), sent.end()) << (int) m[0];
    EXPECT_FALSE (child (*v, "Save Button")->isEnabled());
    EXPECT_TRUE (child (*v, "QuickPreview")->isVisible());
    // The device plays a file meanwhile; off restores the source it had.
    gParameterMirror.set (39 + SimuMode, 5, false);
    preview->setToggleState (false, juce::dontSendNotification);
    v->buttonClicked (preview);
    EXPECT_TRUE (mailbox().isParameterPending (39 + SimuMode));
    tick (*v);
    sent = mailbox().drain();
    EXPECT_NE (std::find (sent.begin(), sent.end(), Bytes { 1, 46, 2 }), sent.end());
    // The channel is asked for only once the source has left: a pass sends
    // messages before parameters, and an answer from before the change
    // brought the preview back on and sent its file again.
    for (auto& m : requests)
        EXPECT_EQ (std::find (sent.begin(), sent.end(), m), sent.end()) << (int) m[0];
    tick (*v);
    sent = mailbox().drain();
    for (auto& m : requests)
        EXPECT_NE (std::find (sent.begin(), sent.end(), m), sent.end()) << (int) m[0];
    EXPECT_TRUE (child (*v, "Save Button")->isEnabled());
}

// A failed preview send uncovers the window at once and keeps the old file.
TEST_F (RXCommands, FailedPreviewSendKeepsThePreviousFile)
{
    auto top = std::make_unique<juce::Component>();
    rx310test::TestNavigator shell (top.get());
    setMirror (SimuMode, 4);
    auto v = view();
    v->setNavigator (shell);
    auto* preview = static_cast<juce::Button*> (child (*v, "Preview Switch"));
    preview->setToggleState (true, juce::dontSendNotification);
    auto& cabs = box (*v, "Cab Box");
    cabs.clear (juce::dontSendNotification);
    cabs.addItem ("2x12 : Nothing Here", 1);
    cabs.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_FALSE (top->isVisible());
    EXPECT_TRUE (v->getPreviewFile (0).isEmpty());
    // Nothing behind the item: no file is made up from its text.
    EXPECT_EQ (v->chosenComputerCabinet(), juce::File());
}

TEST_F (RXCommands, PreviewSendHandsTheFileToTheMemoryManager)
{
    setMirror (SimuMode, 4);
    rx310test::TestNavigator shell;
    auto v = view();
    v->setNavigator (shell);
    click (*v, "Preview Send Button");
    EXPECT_TRUE (shell.isManagerRequested (ViewMemoryManager));
}

TEST_F (RXCommands, PresetBoxTargets)
{
    for (int i = 0; i < 100; ++i)
        c->setPresetName (i, "P" + juce::String (i));
    setMirror (PresetNumber, 1);
    c->setDevicePresetSelected (true);
    auto v = view();
    auto& presets = box (*v, "Preset Combo Box");
    presets.setSelectedId (6, juce::sendNotificationSync);
    EXPECT_EQ (mailbox().drain(), (std::vector<Bytes> { { 101, 5 } }));
    // The computer target: the preset bar lists files, the current file goes to slot 100.
    click (*v, "Preset Target Button");
    EXPECT_FALSE (c->devicePresetSelected());
}

TEST_F (RXCommands, CompareDuringItsBlinkDoesNothing)
{
    auto v = view();
    int held = 1200;
    v->setTimeSource ({ [this] { return now; }, [&held] { return held; } });
    tick (*v);
    ASSERT_NE (v->getCompareBlinkStart(), 0);
    mailbox().drain();
    held = -1;
    click (*v, "Compare");
    EXPECT_TRUE (mailbox().drain().empty());
}

// The preview's cover goes when the transfer has ended or failed, also when
// the device never reports the new source; a source already on a preview
// does not lift it while the transfer runs.
TEST_F (RXCommands, PreviewCoverStaysUntilTheTransferEnds)
{
    auto folder = rx310test::makeUniqueTemporaryFolder ("rx-preview");
    ASSERT_TRUE (rx310test::writeAudioFile (folder.getChildFile ("Room.wav"),
                                            rx310test::decayingTone (2048, 0.05, 0.995), 48000.0, 24));
    c->setUserImpulsesFolder (folder);
    auto top = std::make_unique<juce::Component>();
    rx310test::TestNavigator shell (top.get());
    auto v = view();
    v->setNavigator (shell);
    click (*v, "Preview Switch");
    click (*v, "User Select");
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return v->getPreviewFile (0).isNotEmpty(); }, 5000));
    EXPECT_TRUE (top->isVisible());
    tick (*v);
    EXPECT_TRUE (top->isVisible()); // still under way
    setMirror (SimuMode, SourceImpulseFile);
    v->timerCallback (kSlowTimer);
    EXPECT_TRUE (top->isVisible());
    mailbox().transfer().fail();
    tick (*v);
    EXPECT_FALSE (top->isVisible());
    mailbox().transfer().reset();
    folder.deleteRecursively();
}

// A list button while a preview plays: the list chosen stays and its first
// file goes out, even when a tick comes before the choice is handled (the
// device still plays the preview from before, which that list lacks).
TEST_F (RXCommands, AListButtonDuringAPreviewIsNotUndoneByTheTick)
{
    const auto folder = dataHome().getChildFile ("impulses-list");
    folder.createDirectory();
    const auto wav = folder.getChildFile ("Room.wav");
    ASSERT_TRUE (rx310test::writeAudioFile (wav, rx310test::decayingTone (2048, 0.05, 0.995), 48000.0, 24));
    c->setUserImpulsesFolder (folder);
    setMirror (SimuMode, SourceComputerCabinet);
    rx310test::TestNavigator shell;
    auto v = view();
    v->setNavigator (shell);
    v->setPreviewFile (0, "/nowhere/Elm 1x12.qrl", 0);
    ASSERT_TRUE (static_cast<juce::Button*> (child (*v, "Preview Switch"))->getToggleState());
    v->buttonClicked (static_cast<juce::Button*> (child (*v, "User Select")));
    tick (*v);
    ASSERT_TRUE (rx310test::runPosted());
    EXPECT_EQ (v->getPreviewFile (0), wav.getFullPathName());
    EXPECT_EQ (v->getCabinetListKind(), 2);
    EXPECT_TRUE (box (*v, "Cab Box").getText().startsWith ("Room")) << box (*v, "Cab Box").getText();
}

// The quick preview switched on before the page took in a source the device
// reported (a preset file just loaded, its channel A on a user impulse, or
// either source): the preview keeps its list buttons and its list.
TEST_F (RXCommands, ASourceReportedJustAfterQuickPreviewKeepsItsLists)
{
    for (const int source : { (int) SourceDeviceImpulse, (int) SourceDeviceCabinet })
    {
        SCOPED_TRACE (source);
        setMirror (SimuOnOff, 1);
        setMirror (SimuMode, source == SourceDeviceCabinet ? SourceDeviceImpulse : SourceDeviceCabinet);
        auto v = view();
        tick (*v);
        auto* preview = static_cast<juce::Button*> (child (*v, "Preview Switch"));
        preview->setToggleState (true, juce::dontSendNotification);
        v->buttonClicked (preview);
        ASSERT_TRUE (rx310test::runPosted());
        gParameterMirror.set (SimuMode, source, true); // as the device's report marks it
        tick (*v);
        EXPECT_TRUE (child (*v, "QuickPreview")->isVisible());
        for (const char* name : { "Guitar Select", "Bass Select", "User Select", "Cab Box" })
            EXPECT_TRUE (child (*v, name)->isVisible()) << name;
    }
}
