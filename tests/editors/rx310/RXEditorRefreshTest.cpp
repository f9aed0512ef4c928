#include "RXEditorTestSupport.h"

#include "editors/rx310/RXEditorFacts.h"
#include "ui/lookandfeel/BrevionLookAndFeel.h"
#include "ui/lookandfeel/BrevionSlider.h"
#include "ui/lookandfeel/BrevionVUMeter.h"
#include "ui/lookandfeel/GuiScale.h"
#include "ui/widgets/BrevionImagesButton.h"

// The refresh timers and the parameter refresh, ticked by hand with an
// injected clock and hold time.
using namespace rxtest;
using namespace rxparam;

namespace
{
class RXRefresh : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        // Simulation and amplifier on, device cabinet source on both channels.
        for (int ch = 0; ch < 2; ++ch)
        {
            setMirror (ch * 39 + SimuOnOff, 1);
            setMirror (ch * 39 + PwAmpOnOff, 1);
            setMirror (ch * 39 + SimuMode, 1);
            setMirror (ch * 39 + FxOnOff, 1);
        }
        for (int i = 0; i < 14; ++i)
            MainTraitement::setSetupValue (i, 0);
        setCabinetSlot (0, "Open 112", 1, 0);
        setCabinetSlot (1, "Bass 410", 2, 1);
    }
    std::unique_ptr<RXComponent> view()
    {
        auto v = makeView();
        v->setTimeSource ({ [this] { return now; }, [this] { return held; } });
        return v;
    }
    void ticks (RXComponent& v, int n, int id = 0)
    {
        for (int i = 0; i < n; ++i)
            v.timerCallback (id);
    }
    static double valueOf (RXComponent& v, const char* key)
    {
        auto* e = dynamic_cast<BrevionEditorComponent*> (child (v, key));
        return e != nullptr ? e->getValue() : -99.0;
    }
    static bool boxShown (RXComponent& v, const char* key)
    {
        auto* k = dynamic_cast<BrevionSlider*> (child (v, key));
        return k != nullptr && k->getValueBox() != nullptr && k->getValueBox()->isVisible();
    }
    juce::int64 now = 1000000;
    int held = -1;
};
} // namespace

// A device change moves its control and nothing goes back to the device.
TEST_F (RXRefresh, DeviceChangesMoveTheirControls)
{
    struct Row
    {
        const char* what;
        bool channelB;
        int entry, value;
        const char* key;
        double expected;
    };
    const Row rows[] = {
        { "EQ gain 3 to +6 dB", false, EqGain1 + 2, 26, "EQ Gain 3", 6.0 },
        { "pan of B moves pan R", false, 39 + Pan, 0, "pan R", -100.0 },
        { "mute of A", false, Mute, 1, "Mute A", 1.0 },
        { "mute of B", true, 39 + Mute, 1, "Mute B", 1.0 },
        { "model 5 selects id 6", false, PwAmpModel, 5, "Power Amp Models", 6.0 },
        { "microphone 9 selects the last", false, Microphone, 9, "Mic Box", 8.0 },
        { "front side", false, FrontBack, 1, "FrontBack Switch", 1.0 },
        { "pentode", true, 39 + PwAmpCharacter, 1, "Power Amp Pentode Switch", 1.0 },
        { "compressor strip of B", false, 39 + CompOnOff, 2, "Comp B", 2.0 },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        setMirror (EqGain1 + 2, 20);
        setMirror (Microphone, 1);
        setMirror (39 + Pan, 64);
        c->setDeviceEditChannel (row.channelB ? 1 : 0);
        auto v = view();
        mailbox().drain();
        setMirror (row.entry, row.value);
        gParameterMirror.set (row.entry, row.value, true);
        ticks (*v, 1);
        double got = valueOf (*v, row.key);
        if (auto* box = dynamic_cast<juce::ComboBox*> (child (*v, row.key)))
            got = box->getSelectedId();
        EXPECT_EQ (got, row.expected);
        EXPECT_FALSE (MainTraitement::getParameterMirrorAt (row.entry).changed);
        EXPECT_TRUE (mailbox().drain().empty());
        setMirror (row.entry, 0);
    }
}

TEST_F (RXRefresh, ValueBoxShowsForFifteenTicks)
{
    setMirror (EqGain1 + 2, 20);
    auto v = view();
    gParameterMirror.set (EqGain1 + 2, 26, true);
    ticks (*v, 1);
    EXPECT_TRUE (boxShown (*v, "EQ Gain 3"));
    ticks (*v, 15);
    EXPECT_TRUE (boxShown (*v, "EQ Gain 3"));
    ticks (*v, 1);
    EXPECT_FALSE (boxShown (*v, "EQ Gain 3"));
}

TEST_F (RXRefresh, SmallChangeAndOtherChannel)
{
    setMirror (Distance, 64);
    auto v = view();
    const double before = valueOf (*v, "Distance Slider");
    // Below one interval: nothing moves, the flag is consumed.
    gParameterMirror.set (Distance, 64, true);
    ticks (*v, 1);
    EXPECT_EQ (valueOf (*v, "Distance Slider"), before);
    EXPECT_FALSE (boxShown (*v, "Distance Slider"));
    EXPECT_FALSE (MainTraitement::getParameterMirrorAt (Distance).changed);
    // B's change while A is shown waits for B.
    gParameterMirror.set (39 + CompMakeUp, 20, true);
    const double makeUp = valueOf (*v, "Comp MakeUp");
    ticks (*v, 1);
    EXPECT_EQ (valueOf (*v, "Comp MakeUp"), makeUp);
    EXPECT_TRUE (MainTraitement::getParameterMirrorAt (39 + CompMakeUp).changed);
    c->setDeviceEditChannel (1);
    ticks (*v, 1);
    EXPECT_TRUE (v->isChannelBShown());
    EXPECT_NE (valueOf (*v, "Comp MakeUp"), makeUp);
    EXPECT_FALSE (MainTraitement::getParameterMirrorAt (39 + CompMakeUp).changed);
}

TEST_F (RXRefresh, SimulationOffHidesItsGroups)
{
    auto v = view();
    ASSERT_TRUE (child (*v, "Cab Box")->isVisible());
    gParameterMirror.set (SimuOnOff, 0, true);
    ticks (*v, 1);
    EXPECT_FALSE (child (*v, "Cab Box")->isVisible());
    EXPECT_TRUE (child (*v, "miking cover 1")->isVisible());
    EXPECT_FALSE (child (*v, "Power Amp Models")->isVisible());
    EXPECT_TRUE (child (*v, "amplifier cover 1")->isVisible());
}

TEST_F (RXRefresh, SourceTwoShowsTheUserList)
{
    setImpulseSlot (3, "My IR");
    setMirror (Wave, 3);
    auto v = view();
    gParameterMirror.set (SimuMode, 2, true);
    ticks (*v, 1);
    EXPECT_EQ (v->getCabinetListKind(), 2);
    EXPECT_EQ (valueOf (*v, "User Select"), 1.0);
    EXPECT_FALSE (child (*v, "Mic Box")->isVisible());
    EXPECT_TRUE (child (*v, "UserName")->isVisible());
    EXPECT_EQ (static_cast<juce::ComboBox*> (child (*v, "Cab Box"))->getSelectedId(), 204);
}

TEST_F (RXRefresh, BassSlotTurnsBassOn)
{
    auto v = view();
    gParameterMirror.set (Cabinet, 1, true);
    ticks (*v, 1);
    EXPECT_EQ (v->getCabinetListKind(), 1);
    EXPECT_EQ (valueOf (*v, "Bass Select"), 1.0);
    EXPECT_EQ (static_cast<juce::ComboBox*> (child (*v, "Cab Box"))->getSelectedId(), 2);
}

// A label that holds n characters: the name moves one character a call until
// its rest fits, then starts over; never down to fewer than two characters.
TEST (RXNameScrolling, MovesOneCharacterUntilItsEndFits)
{
    const juce::String name ("ABCDEFGHIJKLMNOPQRST"); // 20 characters
    struct Row
    {
        int holds;
        std::vector<const char*> frames; // from an empty label on
    };
    const Row rows[] = {
        { 17, { "BCDEFGHIJKLMNOPQRST", "CDEFGHIJKLMNOPQRST", "DEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST" } },
        { 19, { "BCDEFGHIJKLMNOPQRST", "ABCDEFGHIJKLMNOPQRST", "BCDEFGHIJKLMNOPQRST" } },
        { 1, { "BCDEFGHIJKLMNOPQRST" } }, // a label too small for anything
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.holds);
        const auto fits = [&row] (const juce::String& text) { return text.length() <= row.holds; };
        juce::String shown;
        std::vector<juce::String> seen;
        for (int i = 0; i < 20; ++i)
            seen.push_back (shown = scrolledName (name, shown, fits));
        for (size_t i = 0; i < row.frames.size(); ++i)
            EXPECT_EQ (seen[i], row.frames[i]) << i;
        if (row.holds == 1)
        {
            EXPECT_EQ (seen[17], "ST");
            EXPECT_EQ (seen[18], name);
        }
        EXPECT_EQ (scrolledName (name, "other", fits), name);
    }
}

// The channel labels at every size: a preview's caption the label can hold
// reads whole and stays still; a name wider than the label moves only while
// its end is out of sight, so no frame leaves the label mostly empty (as
// "review" or "iew" of "Studio 1x12 Preview" did). Measured with the label's
// font against the label's 178 design pixels less its 5-pixel margins, the
// program's face narrowed to 0.7 at most.
TEST_F (RXRefresh, ChannelNamesReadWholeAtEverySize)
{
    const juce::String preview ("Studio 1x12 Preview"),
        longName ("Vintage Greenback 4x12 Closed Back Room Mix"); // wider than the label at every size
    setCabinetSlot (2, longName, 1, 0);
    setMirror (SimuMode, 4);
    setMirror (39 + Cabinet, 2);
    for (const float scale : { 0.5f, 0.75f, 1.0f })
    {
        SCOPED_TRACE (scale);
        setGuiScale (scale);
        auto v = view();
        v->setPreviewFile (0, "/nowhere/Studio 1x12.qrl", 0);
        auto* a = static_cast<juce::Label*> (child (*v, "Cab Label A"));
        auto* b = static_cast<juce::Label*> (child (*v, "Cab Label B"));
        ASSERT_NEAR (a->getFont().getHeight(), 20.0f * scale, 0.01f);
        const float room = 178.0f * scale - 2 * 5.0f;
        // A line is drawn without its outer blanks.
        const auto fits = [&] (const juce::String& text)
        { return a->getFont().getStringWidthFloat (text.trim()) * 0.7f < room; };
        ASSERT_TRUE (fits (preview));
        ASSERT_FALSE (fits (longName));
        bool endShown = false, wholeShown = false;
        for (int tick = 0; tick < longName.length() + 5; ++tick)
        {
            ticks (*v, 1, 1);
            EXPECT_EQ (a->getText(), preview) << tick;
            const auto shown = b->getText();
            const int from = longName.length() - shown.length();
            ASSERT_TRUE (from >= 0 && longName.substring (from) == shown) << shown;
            // Moved on from the character before only because that did not fit.
            if (from > 0)
            {
                EXPECT_FALSE (fits (longName.substring (from - 1))) << shown;
            }
            endShown = endShown || fits (shown);
            wholeShown = wholeShown || from == 0;
        }
        EXPECT_TRUE (endShown);
        EXPECT_TRUE (wholeShown);
    }
    setGuiScale (1.0f);
}

TEST_F (RXRefresh, ChannelLabels)
{
    setCabinetSlot (2, "ABCDEFGHIJKLMNOPQRSTUVWXYZ ABCDEFGHIJKLMNOP", 1, 0);
    setMirror (Cabinet, 2);
    setMirror (39 + Cabinet, 7); // empty slot
    setMirror (39 + Microphone, 9);
    auto v = view();
    auto text = [&] (const char* key) { return static_cast<juce::Label*> (child (*v, key))->getText(); };
    ticks (*v, 1, 1);
    const auto first = text ("Cab Label A");
    ticks (*v, 1, 1);
    EXPECT_EQ (text ("Cab Label A").length(), first.length() - 1);
    EXPECT_EQ (text ("Cab Label B"), "Not found");
    EXPECT_EQ (text ("Mic B label"), "Mic Index Error");
    // A slot beyond the table.
    gParameterMirror.set (39 + Cabinet, 60, false);
    ticks (*v, 1, 1);
    EXPECT_EQ (text ("Cab Label B"), "Not found");
    // B linked to A shows A's texts.
    gParameterMirror.set (39 + SimuMode, 3, false);
    ticks (*v, 1, 1);
    EXPECT_EQ (text ("Cab Label B"), text ("Cab Label A"));
    EXPECT_EQ (text ("Mic B label"), text ("Mic A label"));
}

TEST_F (RXRefresh, MetersAndClips)
{
    auto v = view();
    auto meter = [&] (const char* key) { return static_cast<BrevionVUMeter*> (child (*v, key)); };
    for (int i = 0; i < 14; ++i)
        MainTraitement::setSetupValue (i, -1);
    ticks (*v, 1);
    for (auto* key : { "input meter 1", "input meter 2", "output meter 1", "output meter 2" })
    {
        // 255 dB down is the bottom of the scale: dark, clip lit.
        EXPECT_EQ (meter (key)->getShownDb(), -40) << key;
        EXPECT_TRUE (meter (key)->isLedLit (0)) << key;
    }
    MainTraitement::setSetupValue (4, 6);
    MainTraitement::setSetupValue (10, 0);
    ticks (*v, 1);
    EXPECT_EQ (meter ("output meter 1")->getShownDb(), -6);
    EXPECT_FALSE (meter ("output meter 1")->isLedLit (0));
}

TEST_F (RXRefresh, CompareLongPress)
{
    auto v = view();
    auto* compare = static_cast<juce::Button*> (child (*v, "Compare"));
    auto sent = [&]
    {
        int holds = 0, compares = 0;
        for (auto& m : mailbox().drain())
        {
            holds += m == Bytes { 117, 0 };
            compares += m == Bytes { 116, 0 };
        }
        return std::pair { holds, compares };
    };
    held = 400;
    ticks (*v, 1);
    EXPECT_EQ (sent(), std::pair (0, 0));
    for (int t : { 999, 1000, 1500, 1999, 2500 })
    {
        held = t;
        ticks (*v, 1);
        EXPECT_EQ (sent(), t == 1000 ? std::pair (1, 1) : std::pair (0, 0)) << t;
    }
    held = -1;
    // The blink runs 1.8 s, then "Compare" stays off and the stamp is gone.
    bool toggled = false;
    for (int i = 0; i < 6; ++i)
    {
        now += 300;
        ticks (*v, 1, 1);
        toggled = toggled || compare->getToggleState();
    }
    EXPECT_TRUE (toggled);
    EXPECT_FALSE (compare->getToggleState());
    EXPECT_EQ (v->getCompareBlinkStart(), 0);
    // The device turning compare on later is not turned off by the old blink.
    gParameterMirror.set (CompareState, 1, true);
    ticks (*v, 1);
    now += 300;
    ticks (*v, 1, 1);
    EXPECT_TRUE (compare->getToggleState());
    // Held while compare is on: kept on, nothing sent.
    held = 1200;
    ticks (*v, 1);
    EXPECT_TRUE (compare->getToggleState());
    EXPECT_EQ (sent(), std::pair (0, 0));
}

TEST_F (RXRefresh, SoloChannelResetAndScaleFromTheDevice)
{
    auto v = view();
    struct Row
    {
        int solo;
        double a, b;
    };
    for (auto r : { Row { 2, 0, 1 }, Row { 1, 1, 0 }, Row { 0, 0, 0 }, Row { 5, 0, 1 } })
    {
        c->setDeviceSolo (r.solo);
        ticks (*v, 1);
        EXPECT_EQ (valueOf (*v, "Solo A"), r.a) << r.solo;
        EXPECT_EQ (valueOf (*v, "Solo B"), r.b) << r.solo;
    }
    // A channel byte of 2 is channel B, and asks once.
    c->setDeviceEditChannel (2);
    ticks (*v, 1);
    EXPECT_TRUE (v->isChannelBShown());
    mailbox().drain();
    ticks (*v, 3);
    for (auto& m : mailbox().drain())
        EXPECT_NE (m[0], 120);

    auto* target = static_cast<juce::Button*> (child (*v, "Preset Target Button"));
    target->setToggleState (false, juce::dontSendNotification);
    c->setDeviceStateReset (false);
    c->resetDeviceData();
    EXPECT_TRUE (c->deviceStateReset());
    // The device comes back.
    c->setDeviceType (DeviceTypeRX310);
    for (int ch = 0; ch < 2; ++ch)
        setMirror (ch * 39 + SimuMode, 1);
    ticks (*v, 1);
    EXPECT_TRUE (target->getToggleState());
    EXPECT_FALSE (c->deviceStateReset());

    c->setGuiSize (0.5f);
    ticks (*v, 1);
    EXPECT_EQ (v->mScaleFactor, 0.5f);
    EXPECT_EQ (BrevionLookAndFeel::getInstance()->mScaleFactor, 0.5f);
    c->setGuiSize (1.0f);
}

TEST_F (RXRefresh, LostDeviceTicksDoNothing)
{
    auto v = view();
    c->setDeviceLost (true);
    c->setDeviceSolo (1);
    gParameterMirror.set (Mute, 1, true);
    ticks (*v, 3);
    ticks (*v, 3, 1);
    EXPECT_EQ (valueOf (*v, "Solo A"), 0.0);
    EXPECT_EQ (valueOf (*v, "Mute A"), 0.0);
    c->setDeviceLost (false);
    ticks (*v, 1);
    EXPECT_EQ (valueOf (*v, "Solo A"), 1.0);
}

// Idle: short names and steady levels ask for no paint at all. Every repaint
// of the view or of a child reaches the view's cached image, which counts it.
namespace
{
struct RepaintCounter : juce::CachedComponentImage
{
    int requests = 0;
    void paint (juce::Graphics&) override {}
    bool invalidateAll() override { return ++requests, false; }
    bool invalidate (const juce::Rectangle<int>&) override { return ++requests, false; }
    void releaseResources() override {}
};
} // namespace

TEST_F (RXRefresh, IdleTicksPaintNothing)
{
    // A preset reported, and none yet (the preset box's text stays empty).
    for (int preset : { 3, -1 })
    {
        SCOPED_TRACE (preset);
        setMirror (Cabinet, 0);
        setMirror (EqGain1, 0);
        setMirror (PresetNumber, preset);
        auto v = view();
        v->setVisible (true);
        auto* counter = new RepaintCounter;
        v->setCachedComponentImage (counter);
        for (int i = 0; i < 6; ++i)
            v->timerCallback (i % 6 == 0 ? 1 : 0);
        const int before = counter->requests;
        for (int i = 0; i < 120; ++i)
            v->timerCallback (i % 6 == 0 ? 1 : 0);
        EXPECT_EQ (counter->requests - before, 0);
        // The same count sees a device change.
        gParameterMirror.set (EqGain1, 30, true);
        v->timerCallback (0);
        EXPECT_GT (counter->requests - before, 0);
        v->setCachedComponentImage (nullptr);
    }
}

TEST_F (RXRefresh, ControllerFlagsAreTakenOnce)
{
    auto v = view();
    c->setParametersChanged (true);
    c->setPresetNamesChanged (true);
    c->setPresetSaved (true);
    c->setFoldersChanged (true);
    ticks (*v, 1);
    EXPECT_FALSE (c->parametersChanged());
    EXPECT_FALSE (c->presetNamesChanged());
    EXPECT_FALSE (c->presetSaved());
    EXPECT_FALSE (c->foldersChanged());
    // Another view's flag is left alone.
    c->setLumoParameterReceived (true);
    ticks (*v, 1);
    EXPECT_TRUE (c->lumoParameterReceived());
}

// The device plays a temporary cabinet while the switch is off: the page
// shows quick preview and locks the preset bar. An earlier page left the
// channel previewing its file, which it names.
TEST_F (RXRefresh, DeviceTemporaryCabinetShowsQuickPreview)
{
    auto v = view();
    v->setPreviewFile (0, "/nowhere/Oak 212.qrl", 0);
    c->channelPreview (0).on = true;
    gParameterMirror.set (SimuMode, 4, true);
    c->setParametersChanged (true);
    ticks (*v, 1);
    EXPECT_TRUE (static_cast<juce::Button*> (child (*v, "Preview Switch"))->getToggleState());
    EXPECT_TRUE (child (*v, "QuickPreview")->isVisible());
    EXPECT_FALSE (child (*v, "Save Button")->isEnabled());
    EXPECT_FALSE (child (*v, "Preset Combo Box")->isEnabled());
    EXPECT_EQ (v->getCabinetSource(), 4);
    ticks (*v, 1, 1);
    EXPECT_TRUE (child (*v, "Preview Send Button")->isEnabled());
    EXPECT_EQ (static_cast<juce::Label*> (child (*v, "Cab Label A"))->getText(), "Oak 212 Preview");
}

// In store mode the device's source 4 is the store preview: the microphone
// group shows once a store cabinet has been downloaded for it (its name is
// known), whatever cabinet record the controller holds.
TEST_F (RXRefresh, StorePreviewShowsTheMicrophonesOnceACabinetIsDownloaded)
{
    struct Row
    {
        const char* downloaded;
        const char* record;
        bool microphones;
    };
    for (auto r : { Row { "Big Box", "", true }, Row { "", "Old Box", false }, Row { "", "", false } })
    {
        SCOPED_TRACE (juce::String (r.downloaded) + "/" + r.record);
        setMirror (SimuMode, 1);
        auto v = view();
        c->setVendoryModeFlag (true);
        c->setPreviewCabinetName (r.downloaded);
        c->editPreviewCabinet ([&] (auto& edited) { edited.name = r.record; });
        gParameterMirror.set (SimuMode, 4, true);
        ticks (*v, 1);
        EXPECT_EQ (child (*v, "Mic Box")->isVisible(), r.microphones);
        EXPECT_FALSE (child (*v, "Cab Box")->isVisible());
        c->setVendoryModeFlag (false);
        c->setPreviewCabinetName ({});
        c->setPreviewCabinet ({});
    }
}

// While the shown channel's preview file is not in "Cab Box" (a name longer
// than a list text holds, a file gone from its folder), the computer's list
// is made again once something changed (here the folders), not on every tick.
TEST_F (RXRefresh, APreviewFileTheListLacksIsLookedForOnceAChange)
{
    struct Row
    {
        const char* what;
        int source, kind;
        juce::String file;
    };
    const auto longName = juce::String::repeatedString ("Long Cabinet ", 5) + "4x12";
    ASSERT_GT (longName.length(), kSlotNameLength);
    const Row rows[] = {
        { "a name longer than a list text", SourceComputerCabinet, 0, "/nowhere/" + longName + ".qrl" },
        { "a file gone from its folder", SourceImpulseFile, 2, dataHome().getChildFile ("Gone.wav").getFullPathName() },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.what);
        setMirror (SimuMode, r.source);
        auto v = view();
        v->setPreviewFile (0, r.file, r.kind);
        ticks (*v, 1);
        auto fills = v->getComputerListFills();
        ticks (*v, 5);
        EXPECT_EQ (v->getComputerListFills(), fills);
        c->setFoldersChanged (true);
        ticks (*v, 1);
        EXPECT_GT (v->getComputerListFills(), fills);
        fills = v->getComputerListFills();
        ticks (*v, 5);
        EXPECT_EQ (v->getComputerListFills(), fills);
        EXPECT_TRUE (static_cast<juce::Button*> (child (*v, "Preview Switch"))->getToggleState());
        EXPECT_EQ (v->getCabinetListKind(), r.kind);
    }
}

// The device's data reset before the page was built (its link came back, or
// came up late on a slow computer): the page starts on the device's presets,
// and a later choice of the computer's files is not undone by its tick, so a
// file picked next goes out as a file, never as a slot number.
TEST_F (RXRefresh, AResetBeforeThePageWasBuiltIsNotUndoneLater)
{
    c->setDevicePresetSelected (false);
    c->resetDeviceData();
    c->setDeviceType (DeviceTypeRX310);
    auto v = view();
    auto* target = static_cast<juce::Button*> (child (*v, "Preset Target Button"));
    EXPECT_TRUE (target->getToggleState());
    EXPECT_TRUE (c->devicePresetSelected());
    target->setToggleState (false, juce::dontSendNotification);
    v->buttonClicked (target);
    ticks (*v, 2);
    EXPECT_FALSE (target->getToggleState());
    EXPECT_FALSE (c->devicePresetSelected());
}
