/*
 * Drives the Lumo editor page without a device and checks what it shows and what it sends. A test
 * typically puts values in the controller or the mirrored device parameters, builds a page with
 * makePage, then calls the page's own callbacks (buttonClicked, comboBoxChanged, timerCallback) by
 * hand instead of going through real mouse input. Results are read back from the child components,
 * from the controller and from the mailbox, whose drain hands over the reports queued since the
 * last drain. Questions and messages go to scripted windows that log what was asked, or to the
 * program's own windows in the tests that remove the scripted ones. Some tests change process-wide
 * values such as the login state and put them back at their end.
 */
#include "LumoTestSupport.h"

#include "dialogs/KestruneMessageWindow.h"

#include "app/PageFactory.h"
#include "dialogs/SavePresetComp.h"
#include "editors/lumo/LumoEditorFacts.h"
#include "editors/lumo/LumoPictureTables.h"
#include "online/OnlineThreads.h"
#include "support/LogCapture.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnvironment.h"
#include "ui/Navigator.h"

using namespace lumotest;

namespace
{
// Null when the parameter has no control or one of another class. The tests use the result
// unchecked, so the number passed must belong to a slider.
BrevionSlider* slider (LumoComponent& page, int p)
{
    return dynamic_cast<BrevionSlider*> (page.getParameterControl (p));
}
juce::Button* button (LumoComponent& page, int p)
{
    return dynamic_cast<juce::Button*> (page.getParameterControl (p));
}
juce::ComboBox* box (LumoComponent& page, int p)
{
    return dynamic_cast<juce::ComboBox*> (page.getParameterControl (p));
}
// Finds the slider's text box as its first juce::Label child, or null if it has none. The
// parameter must be a slider, because the result of the lookup is dereferenced at once.
juce::Component* valueBox (LumoComponent& page, int p)
{
    auto* s = slider (page, p);
    for (auto* child : s->getChildren())
        if (dynamic_cast<juce::Label*> (child) != nullptr)
            return child;
    return nullptr;
}
bool shown (LumoComponent& page, const char* name)
{
    auto* c = page.getChild (name);
    // isVisible reads the child's own flag and ignores its parents, so this works for a page that
    // was never put on a desktop. A name the page does not have reads as hidden, so a false result
    // does not prove that the child exists.
    return c != nullptr && c->isVisible();
}
} // namespace

using LumoPage = PageFixture;

TEST_F (LumoPage, TheShellBuildsItForBothModels)
{
    for (int type : { DeviceTypeLumo, DeviceTypeKVD })
    {
        c->setDeviceType (type);
        auto page = createPage (ViewEditor, type, 1.0f);
        EXPECT_NE (dynamic_cast<LumoComponent*> (page.get()), nullptr) << type;
    }
    // A null page would also pass here: the check only says that the arcade view does not yield a
    // LumoComponent.
    EXPECT_EQ (dynamic_cast<LumoComponent*> (createPage (ViewArcade, DeviceTypeLumo, 1.0f).get()), nullptr);
}

TEST_F (LumoPage, EachControlSendsExactlyItsReport)
{
    auto page = makePage();
    struct Row
    {
        int parameter;
        double value;
        Bytes report;
    };
    // A report is 1, the parameter number, then the value, and the rows pin down the scaling. For
    // parameter 3, 0 to 100 on screen becomes 0 to 127 rounded to nearest: 50 gives 63.5 and so
    // 64, 1 gives 1.27 and so 1, 2 gives 2.54 and so 3. Others are shifted instead: 23 adds 20 (20
    // becomes 40), 24 and 35 add 95 (12 becomes 107), and 2 goes out unchanged.
    const Row sliders[] = {
        { 3, 50, { 1, 3, 64 } },   { 3, 1, { 1, 3, 1 } },      { 3, 2, { 1, 3, 3 } },     { 3, 100, { 1, 3, 127 } },
        { 14, 37, { 1, 14, 47 } }, { 19, -20, { 1, 19, 0 } },  { 23, 20, { 1, 23, 40 } }, { 24, -95, { 1, 24, 0 } },
        { 24, 0, { 1, 24, 95 } },  { 35, 12, { 1, 35, 107 } }, { 2, 30, { 1, 2, 30 } },   { 27, 0, { 1, 27, 0 } },
    };
    for (const auto& r : sliders)
    {
        // The synchronous notification runs the slider's listener inside this call, so the report
        // is already queued when the next line drains the mailbox.
        slider (*page, r.parameter)->setValue (r.value, juce::sendNotificationSync);
        EXPECT_EQ (mailbox().drain(), std::vector<Bytes> { r.report }) << r.parameter << " " << r.value;
    }

    for (int p : { 0, 5, 6, 16, 17, 18, 25 })
    {
        auto* b = button (*page, p);
        // buttonClicked is called directly, so nothing flips the toggle as a real click would. It
        // has to be set first, and silently, for the page to read 0 and for a single report to go
        // out.
        b->setToggleState (false, juce::dontSendNotification);
        page->buttonClicked (b);
        EXPECT_EQ (mailbox().drain(), std::vector<Bytes> ({ { 1, p, 0 } })) << p;
    }

    struct BoxRow
    {
        int parameter, id;
        std::vector<Bytes> reports;
    };
    // Item ids are one above the value sent, since JUCE keeps id 0 for "nothing selected": id 3
    // sends 2 and id 129 sends 128. The rows share one page and run in order, which the repeated
    // preset row depends on.
    const BoxRow boxes[] = {
        { 1, 3, { { 1, 1, 2 } } },
        { 26, 8, { { 1, 26, 7 } } },
        { 38, 129, { { 1, 38, 128 } } },
        { 38, 5, { { 1, 38, 4 } } },
        { 38, 5, {} }, // the same preset again: unchanged, nothing sent
        { 1, 0, {} },  // a cleared box sends nothing
        { 26, 0, {} },
    };
    for (const auto& r : boxes)
    {
        auto* b = box (*page, r.parameter);
        b->setSelectedId (r.id, juce::dontSendNotification);
        page->comboBoxChanged (b);
        EXPECT_EQ (mailbox().drain(), r.reports) << r.parameter << " id " << r.id;
    }

    // The mute button sends the opposite of the device's value.
    setMirror (36, 0);
    page->buttonClicked (button (*page, 36));
    EXPECT_EQ (mailbox().drain(), std::vector<Bytes> ({ { 1, 36, 1 } }));

    // The microphone box (13) comes with the cabinet column.
    for (int p = 0; p < lumo::numParameterControls; ++p)
        if (p != lumo::Microphone)
        {
            // Checked in both directions: a control that is missing and a control that should not
            // be there both fail, with the parameter number in the output.
            EXPECT_EQ (page->getParameterControl (p) != nullptr, lumo::mainViewCarriesParameter (p)) << p;
        }
}

// Each row is reached by two routes that must agree: a page built with the values already in
// place, and a page that gets them from the device through the tick.
TEST_F (LumoPage, CoversFollowConstructionDeviceAndClick)
{
    struct Row
    {
        int ampOn, model, simulation, eq, reverb;
        bool ampCover, presenceCover, presence, reverbBox;
    };
    // With the amplifier on, models 0 and 3 have the presence knob covered and hidden, while 4 and
    // 7 show it. With the amplifier off, only the amplifier's own cover is shown, whatever the
    // model, and a freshly built page shows the knob even for model 2.
    const Row rows[] = {
        { 1, 0, 1, 1, 1, false, true, false, true }, { 1, 3, 1, 1, 1, false, true, false, true },
        { 1, 4, 1, 1, 1, false, false, true, true }, { 1, 7, 1, 1, 1, false, false, true, true },
        { 0, 2, 0, 0, 0, true, false, true, false }, { 0, 6, 1, 0, 1, true, false, true, true },
    };
    auto check = [] (LumoComponent& page, const Row& r, const char* how)
    {
        EXPECT_EQ (shown (page, "Power Amp Cover"), r.ampCover) << how << r.model;
        EXPECT_EQ (shown (page, "Presence Cover"), r.presenceCover) << how << r.model;
        // With the amplifier off the presence knob keeps whatever it showed before.
        if (r.ampOn == 1 || std::string (how) == "built ")
        {
            EXPECT_EQ (shown (page, "Power Amp Presence"), r.presence) << how << r.model;
        }
        EXPECT_EQ (shown (page, "Cabinet Cover"), r.simulation == 0) << how;
        EXPECT_EQ (shown (page, "EQ Cover"), r.eq == 0) << how;
        EXPECT_EQ (shown (page, "Reverb Cover"), r.reverb == 0) << how;
        EXPECT_EQ (shown (page, "Reverb type ComboBox"), r.reverbBox) << how;
    };
    for (const auto& r : rows)
    {
        // These must be set before makePage, because the "built" check runs without a single tick
        // and so sees only what construction made of them.
        setMirror (0, r.ampOn), setMirror (1, r.model), setMirror (6, r.simulation), setMirror (17, r.eq),
            setMirror (25, r.reverb);
        auto page = makePage();
        check (*page, r, "built ");

        // The device turns everything the other way, then back.
        auto other = makePage();
        // Every value really changes here: anything other than 0 becomes 0, and 0 becomes 1. The
        // loop after the tick changes all five again, so neither tick can pass by finding nothing
        // to do. Model 3, for example, goes to 0 and back to 3.
        for (auto [p, v] :
             { std::pair { 0, r.ampOn }, { 1, r.model }, { 6, r.simulation }, { 17, r.eq }, { 25, r.reverb } })
            deviceSets (p, v == 0 ? 1 : 0);
        other->timerCallback();
        for (auto [p, v] :
             { std::pair { 0, r.ampOn }, { 1, r.model }, { 6, r.simulation }, { 17, r.eq }, { 25, r.reverb } })
            deviceSets (p, v);
        other->timerCallback();
        check (*other, r, "device ");
        // Neither building the two pages nor following the device may send anything, or the page
        // would echo the device's own changes back to it.
        EXPECT_TRUE (mailbox().drain().empty());
    }
    // A click: amplifier off hides the presence cover, the presence knob keeps its state.
    setMirror (0, 1), setMirror (1, 2);
    auto page = makePage();
    auto* amp = button (*page, 0);
    amp->setToggleState (false, juce::dontSendNotification);
    page->buttonClicked (amp);
    EXPECT_TRUE (shown (*page, "Power Amp Cover"));
    EXPECT_FALSE (shown (*page, "Presence Cover"));
    // Model 2 with the amplifier on had the knob hidden, and the click leaves it so. A page built
    // with the same model and the amplifier already off shows it, as the fifth row above expects.
    EXPECT_FALSE (shown (*page, "Power Amp Presence"));
}

TEST_F (LumoPage, TheTickFollowsTheDeviceAndSendsNothingBack)
{
    // 63 of 127 is 49.6 percent, shown as 50. 64 is 50.4 percent and rounds to 50 as well, so the
    // later change must not move the knob.
    setMirror (3, 63);
    auto page = makePage();
    auto* presence = slider (*page, 3);
    ASSERT_EQ (presence->getValue(), 50.0);

    deviceSets (3, 64); // still 50 on screen
    deviceSets (24, 40);
    deviceSets (1, 9);
    deviceSets (26, -1);
    page->timerCallback();
    EXPECT_EQ (presence->getValue(), 50.0);
    // 40 less the offset of 95.
    EXPECT_EQ (slider (*page, 24)->getValue(), -55.0);
    // The value 9 would be id 10, past the end of the list; the box settles on id 8, the last
    // model.
    EXPECT_EQ (box (*page, 1)->getSelectedId(), 8);
    EXPECT_EQ (box (*page, 26)->getSelectedId(), 8); // -1 is skipped
    EXPECT_TRUE (mailbox().drain().empty());

    // The value box shown by the change goes at the 16th tick.
    auto* volumeBox = valueBox (*page, 24);
    ASSERT_NE (volumeBox, nullptr);
    EXPECT_TRUE (volumeBox->isVisible());
    int ticks = 0;
    // The limit of 40 ends the loop if the value box never hides; the count below then fails
    // instead of the test hanging.
    while (volumeBox->isVisible() && ticks < 40)
        page->timerCallback(), ++ticks;
    EXPECT_EQ (ticks, 16);
    EXPECT_FALSE (valueBox (*page, 3)->isVisible()); // the presence knob did not move

    // The arcade flag follows parameter 34 for the slot playing.
    c->setDevicePresetSelected (true);
    setMirror (38, 5);
    deviceSets (34, 1);
    page->timerCallback();
    EXPECT_TRUE (c->arcadePreset());
    // The flag is stored under the raw value of parameter 38, counted from 0, not under the box's
    // item id, which is one higher.
    EXPECT_EQ (c->presetArcade (5), 1);

    // A size chosen in the View menu is applied at the next tick.
    c->setGuiSize (0.75f);
    page->timerCallback();
    EXPECT_EQ (slider (*page, 2)->getBounds(), juce::Rectangle<int> (232, 220, 51, 78));
}

// Parameter 38 is used as an index into the 128 stored flags. With -1 or 200 the flag of the
// current preset must still follow parameter 34, but no slot may be written.
TEST_F (LumoPage, ArcadeFlagsWithoutAPresetNumberWriteNothing)
{
    auto page = makePage();
    c->setDevicePresetSelected (true);
    for (int p : { -1, 200 })
    {
        setMirror (38, p);
        deviceSets (34, 1);
        page->timerCallback();
        for (int i = 0; i < 128; ++i)
            ASSERT_EQ (c->presetArcade (i), 0) << p;
        EXPECT_TRUE (c->arcadePreset());
        // Takes the flag back to 0 with a tick in between, so that the next number again sees it
        // go from 0 to 1.
        deviceSets (34, 0);
        page->timerCallback();
    }
    // 128 is one past the last slot, 127. It is a valid value here and lands in the flag for the
    // sound being edited, not in a slot.
    setMirror (38, 128);
    deviceSets (34, 1);
    page->timerCallback();
    EXPECT_TRUE (c->editorArcadeMode());
}

TEST_F (LumoPage, PresetBoxFollowsTheDevice)
{
    c->setPresetName (4, "CLEAN");
    c->setDevicePresetSelected (true);
    auto page = makePage();
    deviceSets (38, 4);
    page->timerCallback();
    // The text counts from 1 with two digits, so value 4 reads S05, followed by the stored name.
    EXPECT_EQ (box (*page, 38)->getText(), "S05 CLEAN");
    // With 38 at 128 there is no slot number in 38 itself; the text takes slot 4 from 39, giving
    // S05 again, now with a star. Both values are in place before the tick that notices 38
    // changing.
    setMirror (39, 4), setMirror (40, 1);
    deviceSets (38, 128);
    page->timerCallback();
    EXPECT_EQ (box (*page, 38)->getText(), "S05* CLEAN");
}

TEST_F (LumoPage, MetersClipAndSilence)
{
    auto page = makePage();
    MainTraitement::setSetupValue (0, 255), MainTraitement::setSetupValue (1, 0);
    MainTraitement::setSetupValue (2, 1), MainTraitement::setSetupValue (3, 0);
    page->timerCallback();
    auto* in = dynamic_cast<BrevionVUMeter*> (page->getChild ("Input Meter Left"));
    auto* out = dynamic_cast<BrevionVUMeter*> (page->getChild ("Output Meter Right"));
    ASSERT_TRUE (in != nullptr && out != nullptr);
    EXPECT_TRUE (in->isLedLit (1));
    EXPECT_FALSE (out->isLedLit (1));
    EXPECT_TRUE (in->isLedLit (0)); // clip

    // The silence label is checked with the cabinet location at 2 and setup value 5 at 1. Putting
    // only value 5 back to 0 hides it again at the next tick.
    c->editCurrentCabinet ([&] (auto& edited) { edited.location = 2; });
    MainTraitement::setSetupValue (5, 1);
    page->timerCallback();
    EXPECT_TRUE (page->isSilenceShown());
    EXPECT_TRUE (shown (*page, "Silence Label"));
    MainTraitement::setSetupValue (5, 0);
    page->timerCallback();
    EXPECT_FALSE (shown (*page, "Silence Label"));
}

TEST_F (LumoPage, SaveRefusedOrOnePanel)
{
    auto page = makePage();
    auto* save = page->getChild ("Save Button");
    // Location 1 makes the page refuse with a message and open no panel; location 0, set further
    // down, lets the save go on.
    c->editCurrentCabinet ([&] (auto& edited) { edited.location = 1; });
    page->buttonClicked (static_cast<juce::Button*> (save));
    EXPECT_EQ (windows->log.joinIntoString ("|"), "message You can't save this preset");

    windows->log.clear();
    c->editCurrentCabinet ([&] (auto& edited) { edited.location = 0; });
    page->buttonClicked (static_cast<juce::Button*> (save));
    page->buttonClicked (static_cast<juce::Button*> (save));
    EXPECT_EQ (windows->log.joinIntoString ("|"), "save panel");
    // Counts by name over all children because getChild gives back just one component and could
    // not reveal a second panel.
    int panels = 0;
    for (auto* child : page->getChildren())
        panels += child->getName() == "SavePresetComp" ? 1 : 0;
    EXPECT_EQ (panels, 1);
}

TEST_F (LumoPage, ConvertSendsTheFlagAndLeavesThePageToTheShell)
{
    auto page = makePage();
    // With this on, the click asks before converting. The scripted answer 1 means go ahead, and 0
    // would be a cancel.
    c->setShowConvertPreset (true);
    windows->conversionAnswer = 1;
    page->buttonClicked (static_cast<juce::Button*> (page->getChild ("Convert")));
    EXPECT_EQ (mailbox().drain(), std::vector<Bytes> ({ { 1, 34, 1 } }));
    EXPECT_TRUE (c->arcadePreset());
    // The order matters as well: the question comes first, and the cover is asked for after it.
    EXPECT_EQ (windows->log.joinIntoString ("|"), "question Preset conversion|cover");
}

TEST_F (LumoPage, ALostDeviceDuringTheQuestionCancels)
{
    auto page = makePage();
    c->setShowConvertPreset (true);
    windows->conversionAnswer = 1;
    // Runs while the question is open. The answer is still 1, so the page has to look at the
    // device again after the question returns, and not rely on the answer alone.
    windows->duringQuestion = [this] { c->setDeviceLost (true); };
    page->buttonClicked (static_cast<juce::Button*> (page->getChild ("Convert")));
    EXPECT_FALSE (PageModalScope::isActive());
    EXPECT_TRUE (mailbox().drain().empty());
    EXPECT_FALSE (c->arcadePreset());
    // Put back so that the fixture is taken down with the device present.
    c->setDeviceLost (false);
}

TEST_F (LumoPage, APageDeletedDuringTheQuestionIsLeftAlone)
{
    auto page = makePage();
    c->setShowConvertPreset (true);
    windows->duringQuestion = [&page] { page.reset(); };
    // Fetched before the click, since the page pointer is null once the question has run.
    auto* convert = static_cast<juce::Button*> (page->getChild ("Convert"));
    // The page is destroyed while its own buttonClicked is still on the stack. When the question
    // returns, the handler must notice this before it touches any member, including the button it
    // was given.
    page->buttonClicked (convert);
    EXPECT_EQ (page, nullptr);
    EXPECT_TRUE (mailbox().drain().empty());
}

TEST_F (LumoPage, StoreLoginAnsweredYesWhileLoggedOutIsAbandoned)
{
    auto page = makePage();
    gUserLoggedIn = false;
    windows->loginAnswer = 1;
    auto* store = static_cast<juce::Button*> (page->getChild ("Vendory Button"));
    // Imitates the state a real click leaves behind. The login is answered yes but gUserLoggedIn
    // stays false, so the page has to turn the button off again and request nothing.
    store->setToggleState (true, juce::dontSendNotification);
    page->buttonClicked (store);
    EXPECT_FALSE (store->getToggleState());
    EXPECT_FALSE (c->vendoryRequested());
    EXPECT_EQ (windows->log.joinIntoString ("|"), "login");
}

TEST_F (LumoPage, AMessageClosedAfterThePageIsGoneTouchesNothing)
{
    // The program's windows, whose message runs its loop after the click has
    // returned; the page goes while the message is open.
    setLumoWindows (nullptr);
    windows = nullptr;
    auto page = makePage();
    ActDuringMessage runner;
    runner.during = [&page] { page.reset(); };
    dialogs::setRunner (&runner);
    c->editCurrentCabinet ([&] (auto& edited) { edited.location = 1; });
    page->buttonClicked (static_cast<juce::Button*> (page->getChild ("Save Button")));
    // The message only opens once the message loop runs, so the click returns with no call
    // recorded. Pumping lets it open, and the runner then deletes the page in the middle of it.
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return ! runner.calls.isEmpty(); }, 3000));
    dialogs::setRunner (nullptr);
    EXPECT_EQ (page, nullptr);
    EXPECT_TRUE (runner.scopeOpen);
    EXPECT_TRUE (runner.calls[0].startsWith ("message You can't save this preset|"));
}

TEST_F (LumoPage, PresetFilesGoodBadAndVanished)
{
    ScopedScriptedDialogs dialogs;
    auto page = makePage();
    c->setDevicePresetSelected (true);
    const auto good = juce::File (RX310_TEST_DATA_DIR).getChildFile ("presets/lumo_kvd_golden.brp");
    const auto bad = dataHome().getChildFile ("broken.brp");
    // The folder has to exist before the file can be written into it.
    bad.getParentDirectory().createDirectory();
    bad.replaceWithText ("not a preset");

    {
        // The capture lives only in this block, so the later loads are not recorded.
        rx310test::LogCapture log;
        page->choosePresetFile (bad);
        EXPECT_TRUE (log.contains ("LumoComponent::comboBoxChanged() Error reading preset"));
    }
    EXPECT_EQ (windows->log.joinIntoString ("|"), "message Error");
    EXPECT_TRUE (c->devicePresetSelected());
    EXPECT_TRUE (mailbox().drain().empty());

    windows->log.clear();
    // A file that is no longer there is passed over silently: no window and no report, unlike the
    // unreadable one above.
    page->choosePresetFile (dataHome().getChildFile ("gone.brp"));
    EXPECT_TRUE (windows->log.isEmpty());
    EXPECT_TRUE (mailbox().drain().empty());

    // No link here: nothing goes out, a window says so, and the page stays
    // with what the device plays (a file that reaches a linked device is
    // shown end to end).
    const auto shown = box (*page, 38)->getText();
    page->choosePresetFile (good);
    EXPECT_TRUE (c->devicePresetSelected());
    EXPECT_NE (c->currentPresetFile(), good);
    EXPECT_EQ (box (*page, 38)->getText(), shown);
    EXPECT_TRUE (mailbox().drain().empty());
    EXPECT_EQ (dialogs.calls.joinIntoString ("\n"),
               "notice Load preset|The preset \"lumo_kvd_golden\" could not be loaded into the sound being edited: "
               "the device did not take it in time.\nNone of it went out: the device still plays the sound it "
               "played before.|OK");

    // Arrows step the power-amp box with wrap-around; its listener sends.
    auto* amp = box (*page, 1);
    // 8 is the last model, so one step forward must come round to id 1.
    amp->setSelectedId (8, juce::dontSendNotification);
    page->buttonClicked (static_cast<juce::Button*> (
        page->getChildren()[page->getIndexOfChildComponent (page->getChild ("Arrows")) + 1]));
    // The new selection may arrive through the message loop. The result of the wait is ignored
    // because the next line checks the same thing and prints the actual id on failure.
    rx310test::pumpUntil ([&] { return amp->getSelectedId() == 1; }, 2000);
    EXPECT_EQ (amp->getSelectedId(), 1);
}

TEST_F (LumoPage, LoginAnswerAndFilterFlag)
{
    struct Row
    {
        bool reachable, loggedIn;
        const char* picture;
    };
    // Being logged in is not enough: the first row has a user logged in but no reachable server,
    // and must still show the "out" picture.
    const Row rows[] = { { false, true, "out" }, { true, true, "in" }, { true, false, "out" } };
    auto page = makePage();
    auto* account = dynamic_cast<juce::ImageComponent*> (page->getChild ("Online Component"));
    ASSERT_NE (account, nullptr);
    for (const auto& r : rows)
    {
        gServerReachable = r.reachable;
        gUserLoggedIn = r.loggedIn;
        page->internetInfosThreadFinished();
        page->timerCallback();
        // juce::Image compares by shared pixel data, not by content, so this holds only when the
        // page shows the very image that lumoPicture returns.
        EXPECT_EQ (account->getImage() == lumoPicture ("online2_png"), std::string (r.picture) == "in")
            << r.reachable << r.loggedIn;
    }
    gServerReachable = false;
    gUserLoggedIn = false;

    // The filter thread's callback only raises the flag the tick reads.
    page->filterThreadFinished (&onlineThreads().filter);
    EXPECT_TRUE (page->hasFilterResult());
}

TEST_F (LumoPage, PresetBoxMenusFilesAndSelectDirectory)
{
    ScopedScriptedDialogs dialogs;
    const auto folder = dataHome().getChildFile ("Presets");
    folder.createDirectory();
    const auto golden = juce::File (RX310_TEST_DATA_DIR).getChildFile ("presets/lumo_kvd_golden.brp");
    golden.copyFileTo (folder.getChildFile ("a.brp"));
    golden.copyFileTo (folder.getChildFile ("b.brp"));
    c->setPresetFolder (folder);
    c->setDevicePresetSelected (true);
    setMirror (38, 2);
    bool chooserAsked = false;
    // The comma expression notes the call and then returns false, so the page is told that no
    // folder was chosen.
    c->setFolderChooser ([&chooserAsked] (const juce::File&, juce::File&) { return chooserAsked = true, false; });
    auto page = makePage();
    auto* presets = dynamic_cast<SubMenuComboBox*> (box (*page, 38));
    ASSERT_NE (presets, nullptr);
    EXPECT_EQ (presets->getMenu().getNumItems(), 2); // "Brevion" and "Computer"
    EXPECT_EQ (presets->getText(), "S03 ");

    // A file of the "Computer" menu.
    presets->mChoiceFromPathList = true;
    // Flag, path and id together imitate a pick from the submenu. The id is written through the
    // Value and the page's callback is then called by hand, so the test needs no open menu.
    presets->mSelectedPath = folder.getChildFile ("b.brp").getFullPathName();
    presets->getSelectedIdAsValue().setValue (-1);
    page->comboBoxChanged (presets);
    // No link here: the load says so in a notice of its own, and the box
    // shows again the device preset that plays.
    EXPECT_EQ (presets->getText(), "S03 ");
    // The preset's stored name is empty, so the box reads "S03" with a trailing space while the
    // tooltip has none. The text put back after "Select directory..." has none either.
    EXPECT_EQ (presets->getTooltip(), "S03");
    EXPECT_TRUE (c->devicePresetSelected());
    EXPECT_EQ (dialogs.calls.size(), 1);
    EXPECT_TRUE (dialogs.calls[0].startsWith ("notice Load preset|The preset \"b\" could not be loaded"))
        << dialogs.calls[0];

    // "Select directory..." puts the shown text back, then asks for the folder.
    presets->mChoiceFromPathList = true;
    presets->getSelectedIdAsValue().setValue (5000);
    page->comboBoxChanged (presets);
    EXPECT_EQ (presets->getText(), "S03");
    EXPECT_TRUE (chooserAsked);
}

TEST_F (LumoPage, PagesComeAndGoWhileTheFilterCallsBack)
{
    // Each page registers with the filter thread; a pass ending while the page
    // is being destroyed must not reach it after its destructor.
    for (int round = 0; round < 20; ++round)
    {
        auto page = makePage();
        // Alternates between 0 and 1, and deletes the page straight after the start, when the pass
        // may still be running.
        onlineThreads().filter.startFiltering (round % 2);
        page.reset();
    }
    EXPECT_TRUE (rx310test::pumpUntil ([] { return onlineThreads().filter.mState != 1; }, 10000));
    // With the last pass over, an empty first entry shows that the destroyed pages have taken
    // themselves off the listener list.
    EXPECT_EQ (onlineThreads().filter.getListener (0), nullptr);
}

TEST_F (LumoPage, TheProgramsQuestionEndsAsCancelWhenTheDeviceGoes)
{
    setLumoWindows (nullptr); // the program's own windows, with their real nested loop
    windows = nullptr;
    auto page = makePage();
    page->addToDesktop (0);
    c->setShowConvertPreset (true);
    bool scopeSeen = false;
    // What the shell's tick does when the device goes during a page's loop.
    juce::Timer::callAfterDelay (300,
                                 [this, &scopeSeen]
                                 {
                                     scopeSeen = PageModalScope::isActive();
                                     c->setDeviceLost (true);
                                     PageModalScope::cancelAll();
                                 });
    page->buttonClicked (static_cast<juce::Button*> (page->getChild ("Convert")));
    EXPECT_TRUE (scopeSeen);
    EXPECT_FALSE (PageModalScope::isActive());
    EXPECT_TRUE (mailbox().drain().empty());
    EXPECT_FALSE (c->arcadePreset());
    c->setDeviceLost (false);
}

TEST_F (LumoPage, WheelOverTheAmplifierPictureStepsTheModel)
{
    setMirror (1, 3);
    auto page = makePage();
    auto* picture = page->getChild ("pwAmpMenuComponent");
    ASSERT_NE (picture, nullptr);
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = -1.0f; // down: the next model
    const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                              picture, picture, juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1,
                              false);
    // The page's handler is called directly, so the event itself has to name the picture as the
    // component under the mouse.
    page->mouseWheelMove (e, wheel);
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return box (*page, 1)->getSelectedId() != 4; }, 2000));
    // Waits a little longer so that a second report from the same step would also be caught by the
    // size check.
    rx310test::pumpFor (50);
    const auto sent = mailbox().drain();
    ASSERT_EQ (sent.size(), 1u);
    // Which model follows is left open. The report must match whatever the box now shows, one
    // below its id.
    EXPECT_EQ (sent[0], (Bytes { 1, 1, box (*page, 1)->getSelectedId() - 1 }));
}

TEST_F (LumoPage, TheStoreLoginNeverLogsThePassword)
{
    auto page = makePage();
    gUserLoggedIn = false;
    gUserLogin = juce::String ("player@example.com");
    gUserPassword = juce::String ("s3cret-Pass");
    windows->loginAnswer = 1;
    // The login succeeds while the window is open, so the click goes down the logged-in path,
    // unlike the test where the answer is yes but nobody is logged in.
    windows->duringQuestion = [] { gUserLoggedIn = true; };
    onlineThreads().internetInfos.mSuccess = true;
    rx310test::LogCapture log;
    auto* store = static_cast<juce::Button*> (page->getChild ("Vendory Button"));
    store->setToggleState (true, juce::dontSendNotification);
    page->buttonClicked (store);
    page->internetInfosThreadFinished();
    page->timerCallback();
    for (const auto& line : log.lines())
        EXPECT_FALSE (line.contains ("s3cret-Pass")) << line;
    // Shows that the login was really asked for; without this, the loop above would also pass if
    // nothing had run.
    EXPECT_TRUE (windows->log.contains ("login"));
    gUserLoggedIn = false;
    onlineThreads().internetInfos.mSuccess = false;
    gUserPassword = juce::String();
    gUserLogin = juce::String();
}

namespace
{
// The program's windows (the default LumoWindows) answered by scripted dialogs.
class LumoProgramWindows : public PageFixture
{
protected:
    void SetUp() override
    {
        // The base goes first, and its scripted windows are then taken out again, so the program's
        // own windows reach the runner.
        PageFixture::SetUp();
        setLumoWindows (nullptr);
        windows = nullptr;
        dialogs::setRunner (&runner);
    }
    void TearDown() override
    {
        // The runner is a member and dies with the fixture, so the pointer to it is withdrawn
        // before anything else is taken down.
        dialogs::setRunner (nullptr);
        PageFixture::TearDown();
    }
    rx310test::ScriptedDialogs runner;
};
} // namespace

TEST_F (LumoProgramWindows, TheConversionQuestionAndItsToggle)
{
    struct Case
    {
        int answer;
        bool toggle;
        bool sent, askAgain;
    };
    // The two inputs are independent: the answer alone decides whether the report is sent, and the
    // toggle alone decides whether the question comes up next time. A cancelled question with the
    // toggle set therefore still turns it off.
    for (const auto& k : { Case { 1, false, true, true }, Case { 1, true, true, false }, Case { 0, true, false, false },
                           Case { 0, false, false, true } })
    {
        SCOPED_TRACE (juce::String (k.answer) + (k.toggle ? " with the toggle" : ""));
        auto page = makePage();
        // The controller outlives each round, and an earlier case may have turned the question off
        // or set the flag, so all of it is reset before the next click.
        c->setShowConvertPreset (true);
        c->setArcadePreset (false);
        setMirror (34, 0);
        runner.calls.clear();
        runner.script ({ k.answer, {}, k.toggle, 0 });
        page->buttonClicked (static_cast<juce::Button*> (page->getChild ("Convert")));
        // An assertion and not an expectation, because the next line reads the first entry.
        ASSERT_EQ (runner.calls.size(), 1);
        EXPECT_EQ (runner.calls[0],
                   "message Preset conversion|" + lumo::conversionQuestion (true).message + "|Cancel,Continue");
        EXPECT_EQ (mailbox().drain(), k.sent ? std::vector<Bytes> ({ { 1, 34, 1 } }) : std::vector<Bytes>());
        EXPECT_EQ (c->arcadePreset(), k.sent);
        EXPECT_EQ (c->showConvertPreset(), k.askAgain);
    }
}

// The question's toggle sits under its message and clear of both buttons.
TEST_F (LumoProgramWindows, TheConversionQuestionsToggleClearsItsButtons)
{
    for (bool toArcade : { true, false })
    {
        const auto window = dialogs::makeMessageWindow (lumo::conversionRequest (lumo::conversionQuestion (toArcade)));
        ASSERT_NE (window->mDontShowAgainToggle, nullptr);
        const auto toggle = window->mDontShowAgainToggle->getBounds();
        const auto message = window->mMessageLabel->getBounds();
        EXPECT_FALSE (toggle.intersects (window->mLeftButton->getBounds())) << toggle.toString();
        EXPECT_FALSE (toggle.intersects (window->mRightButton->getBounds())) << toggle.toString();
        EXPECT_FALSE (toggle.intersects (message)) << message.toString();
        EXPECT_GE (toggle.getY(), message.getBottom());
        // getBottom is the first row below a rectangle, so the toggle may touch the message above
        // and the buttons below without overlapping them.
        EXPECT_LE (toggle.getBottom(), window->mLeftButton->getY());
        EXPECT_EQ (toggle.getX(), message.getX()); // aligned with the text
    }
}

TEST_F (LumoProgramWindows, SavePanelAndStoreModeAreTheProgramsOwn)
{
    auto page = makePage();
    c->editCurrentCabinet ([&] (auto& edited) { edited.location = 0; });
    page->buttonClicked (static_cast<juce::Button*> (page->getChild ("Save Button")));
    auto* panel = page->getChild ("SavePresetComp");
    EXPECT_NE (dynamic_cast<SavePresetComp*> (panel), nullptr);
    // A panel closed by its own Cancel is opened again by the next click.
    panel->setVisible (false);
    page->buttonClicked (static_cast<juce::Button*> (page->getChild ("Save Button")));
    // Looked up again by name instead of using the old pointer, since the click may show the
    // hidden panel or replace it.
    ASSERT_NE (page->getChild ("SavePresetComp"), nullptr);
    EXPECT_TRUE (page->getChild ("SavePresetComp")->isVisible());

    // The store mode goes through the controller: the device hears it.
    getLumoWindows().setVendoryMode (true);
    EXPECT_TRUE (c->vendoryActive());
    // This report is queued at once; the one for the mode follows only while the message loop
    // runs, so it is waited for below.
    EXPECT_EQ (mailbox().drain(), std::vector<Bytes> ({ { 28 } }));
    ASSERT_TRUE (rx310test::pumpUntil (
        [this]
        {
            // Each pass empties the mailbox, and reports other than the awaited one are dropped.
            for (const auto& b : mailbox().drain())
                if (b == Bytes { 25, 1 })
                    return true;
            return false;
        },
        2000));
}
