#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "../presets/PresetTestSupport.h"
#include "../presets/RecordingPresetLink.h"
#include "devicelink/LinkThreads.h"
#include "devicelink/USBThread.h"
#include "dialogs/DialogRunner.h"
#include "dialogs/SavePresetComp.h"
#include "support/LinkTestSupport.h"
#include "support/ScriptedDialogs.h"
#include "support/TextLines.h"
#include "ui/lookandfeel/BrevionComboBox.h"
#include "ui/lookandfeel/BrevionDrawableButton.h"
#include "ui/lookandfeel/BrevionLookAndFeel.h"
#include "ui/lookandfeel/TextContrast.h"

using namespace presettest;

namespace
{
class SavePanel : public rx310test::ControllerFixture
{
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        setPresetDeviceLink (&link);
    }
    void TearDown() override
    {
        setPresetDeviceLink (nullptr);
        ControllerFixture::TearDown();
    }

    MainTraitement& device (int type)
    {
        auto& c = controller();
        c.setDeviceType (type);
        c.setDevicePresetSelected (true);
        for (int i = 0; i < 129; ++i)
            c.setPresetName (i, "Slot " + juce::String (i) + "   ");
        // The device has reported the sound being edited and the tables
        // its cabinet names come from.
        for (int i = 0; i < 2 * usb::rxValuesPerPreset; ++i)
            MainTraitement::setParameterMirror (i, 0);
        c.setMemoryTableReceived (MemoryTables::cabinetTable, true);
        c.setMemoryTableReceived (MemoryTables::firstUserImpulseTable, true);
        return c;
    }

    static void click (juce::Button& b)
    {
        b.triggerClick();
        rx310test::pumpFor (20);
    }

    // An editor page of its own on the screen, for the panel to open over.
    struct OnScreen : juce::Component
    {
        OnScreen()
        {
            setSize (400, 400);
            addToDesktop (juce::ComponentPeer::windowIsTemporary);
            setVisible (true);
        }
    };

    RecordingPresetLink link;
};
} // namespace

TEST_F (SavePanel, SlotListsAndOfferedNameByFamily)
{
    struct Row
    {
        int type, mirrorIndex, current, source;
        int items, selectedId;
        const char* firstItem;
        const char* offered;
    };
    const Row rows[] = {
        { 3, 38, 128, 5, 128, 6, "01 Slot 0", "Slot 5" }, // working preset: its source slot
        { 4, 38, 12, -1, 128, 13, "01 Slot 0", "Slot 12" },
        { 1, 93, 7, -1, 100, 8, "00 Slot 0", "Slot 7" },
        { 6, 93, 100, -1, 100, 0, "00 Slot 0", "Slot 100" }, // no item for the working preset
    };
    for (const auto& row : rows)
    {
        device (row.type);
        MainTraitement::setParameterMirror (row.mirrorIndex, row.current);
        if (row.source >= 0)
            MainTraitement::setParameterMirror (39, row.source);
        SavePresetComp panel;
        EXPECT_EQ (panel.mPresetComboBox->getNumItems(), row.items);
        EXPECT_EQ (panel.mPresetComboBox->getItemText (0), row.firstItem);
        EXPECT_EQ (panel.mPresetComboBox->getSelectedId(), row.selectedId) << row.type;
        EXPECT_EQ (panel.mRenameEditor->getText(), row.offered) << row.type;
        EXPECT_TRUE (panel.mPresetComboBox->isVisible());
    }
}

TEST_F (SavePanel, LumoSaveSendsTheNameThenStoresTheSlot)
{
    auto& c = device (3);
    MainTraitement::setParameterMirror (38, 0);
    SavePresetComp panel;
    panel.setVisible (true);
    panel.mRenameEditor->setText ("lead tone", false);
    click (*panel.mOkButton);
    EXPECT_FALSE (panel.isVisible());
    EXPECT_TRUE (c.presetSaved());
    EXPECT_EQ (c.getPresetName (0), "LEAD TONE");
    ASSERT_GE (link.calls.size(), 2u);
    EXPECT_EQ (link.calls.front().what, "name");
    EXPECT_EQ (link.calls.front().index, 128);
    EXPECT_EQ (link.calls.front().text, "LEAD TONE");
    EXPECT_EQ (link.calls.front().count, 32);
    EXPECT_EQ (link.calls.back().bytes, (std::vector<uint8_t> { 115, 0 }));
}

TEST_F (SavePanel, DualSaveSendsNameValuesBothCabinetsThenStore)
{
    auto& c = device (1);
    MainTraitement::setParameterMirror (93, 4);
    // Channel A plays cabinet slot 2, channel B user impulse 3.
    MainTraitement::setParameterMirror (7, 1);
    MainTraitement::setParameterMirror (8, 2);
    MainTraitement::setParameterMirror (39 + 7, 0);
    MainTraitement::setParameterMirror (39 + 9, 3);
    const auto putName = [] (uint8_t* record, const char* name) { std::copy_n (name, std::strlen (name), record + 3); };
    auto cabinets = *c.rxCabinetTable().snapshot();
    auto impulses = *c.userImpulseTable().snapshot();
    putName (cabinets.data() + 2 * MemoryTables::cabinetRecordSize, "Greenback");
    putName (impulses.data() + 3 * MemoryTables::userImpulseRecordSize, "MyIR");
    c.writableRXCabinetTable().setShown (cabinets);
    c.writableUserImpulseTable().setShown (impulses);

    SavePresetComp panel;
    panel.setVisible (true);
    panel.mRenameEditor->setText ("crunch", false);
    click (*panel.mOkButton);
    ASSERT_EQ (link.sequence(), "name dual wait message wait message wait message");
    EXPECT_EQ (link.calls[0].index, 4);
    EXPECT_EQ (link.calls[0].count, 13);
    EXPECT_EQ (link.calls[1].values[7], 1);
    const auto& a = link.calls[3].bytes;
    const auto& b = link.calls[5].bytes;
    ASSERT_EQ (a.size(), 61u);
    EXPECT_EQ (std::vector<uint8_t> (a.begin(), a.begin() + 3), (std::vector<uint8_t> { 15, 4, 0 }));
    EXPECT_EQ (juce::String (reinterpret_cast<const char*> (a.data() + 3), 9), "Greenback");
    EXPECT_EQ (std::vector<uint8_t> (b.begin(), b.begin() + 3), (std::vector<uint8_t> { 15, 4, 1 }));
    EXPECT_EQ (juce::String (reinterpret_cast<const char*> (b.data() + 3), 4), "MyIR");
    EXPECT_EQ (link.calls.back().bytes, (std::vector<uint8_t> { 115 }));
    EXPECT_EQ (c.getPresetName (4), "CRUNCH");
    // A busy machine may hold the mailbox up: each wait allows a second.
    for (const auto& call : link.calls)
        if (call.what == "wait")
        {
            EXPECT_EQ (call.count, 1000);
        }
}

// The mailbox takes nothing (a link gone quiet): the panel says the save could
// not go out and that none of it reached the slot, in a window that outlives
// the page, and the slot list keeps its old name.
TEST_F (SavePanel, ASaveThatCannotGoOutSaysSo)
{
    rx310test::ScriptedDialogs windows;
    dialogs::setRunner (&windows);
    link.mailboxStuck = true;
    struct Row
    {
        int type, slot;
        const char* slotSays;
        const char* listed;
    };
    const Row rows[] = {
        { 3, 4, "None of it went out: slot 05 still holds \"Slot 4\".", "Slot 4   " },
        { 1, 4, "None of it went out: slot 04 still holds \"Slot 4\".", "Slot 4   " },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.type);
        windows.calls.clear();
        auto& c = device (row.type);
        c.setPresetSaved (false);
        MainTraitement::setParameterMirror (isLumoFamily (row.type) ? 38 : 93, row.slot);
        SavePresetComp panel;
        panel.setVisible (true);
        panel.mRenameEditor->setText ("crunch", false);
        click (*panel.mOkButton);
        EXPECT_FALSE (panel.isVisible());
        ASSERT_EQ (windows.calls.size(), 1);
        EXPECT_TRUE (
            windows.calls[0].startsWith ("notice Save preset|The preset \"CRUNCH\" could not be saved into slot "))
            << windows.calls[0];
        EXPECT_TRUE (windows.calls[0].contains (row.slotSays)) << windows.calls[0];
        EXPECT_FALSE (c.presetSaved());
        EXPECT_EQ (c.getPresetName (row.slot), row.listed);
    }
    dialogs::setRunner (nullptr);
}

TEST_F (SavePanel, RefusesWithoutASlotOrWithANameTheDeviceCannotHold)
{
    device (1);
    MainTraitement::setParameterMirror (93, 100); // the working preset: no slot chosen
    SavePresetComp panel;
    panel.setVisible (true);
    click (*panel.mOkButton);
    EXPECT_EQ (panel.mOkButton->getTooltip(), "Please choose a slot first");
    EXPECT_TRUE (panel.isVisible());

    panel.mPresetComboBox->setSelectedId (3, juce::dontSendNotification);
    const std::pair<const char*, const char*> refused[] = {
        { "My_Preset(2)", "A-Z, 0-9, blanks" },
        { "fourteen chars", "Name too long" },
        { "fourteen_chars", "A-Z, 0-9, blanks" }, // what to mend first
    };
    const juce::String rule ("This name cannot be stored in the device: a preset name holds at most 13 letters, "
                             "digits and blanks.");
    for (const auto& [name, says] : refused)
    {
        panel.mRenameEditor->setText (name, false); // as a file name would arrive
        click (*panel.mOkButton);
        EXPECT_TRUE (panel.isVisible()) << name;
        EXPECT_EQ (panel.mRenameLabel->getText(), says) << name;
        EXPECT_EQ (panel.mOkButton->getTooltip(), rule) << name;
        EXPECT_EQ (panel.mRenameLabel->getTooltip(), rule) << name;
    }
    EXPECT_TRUE (link.calls.empty());

    // Typing keeps to what the device holds.
    panel.mRenameEditor->setText ({}, false);
    panel.mRenameEditor->insertTextAtCaret ("ab_c.d 1234567890xyz");
    EXPECT_EQ (panel.mRenameEditor->getText(), "abcd 12345678");
    click (*panel.mOkButton);
    EXPECT_FALSE (panel.isVisible());
}

// No name is no save, on either family: the panel asks for one in its own
// words, where it says what else it refuses.
TEST_F (SavePanel, AnEmptyNameIsAskedForAndNothingIsSent)
{
    for (const int type : { 3, 1 })
        for (const char* typed : { "", "   " })
        {
            SCOPED_TRACE (juce::String (type) + " \"" + typed + "\"");
            device (type);
            MainTraitement::setParameterMirror (isLumoFamily (type) ? 38 : 93, 2);
            SavePresetComp panel;
            panel.setVisible (true);
            ASSERT_EQ (panel.mPresetComboBox->getSelectedId(), 3);
            panel.mRenameEditor->setText (typed, false);
            click (*panel.mOkButton);
            EXPECT_TRUE (panel.isVisible());
            EXPECT_EQ (panel.mOkButton->getTooltip(), "Type a name");
            EXPECT_EQ (panel.mRenameLabel->getText(), "Type a name");
            EXPECT_EQ (controller().getPresetName (2), "Slot 2   ");
        }
    EXPECT_TRUE (link.calls.empty());
}

// Each refusal reads whole in the rename label at every size: its text, in
// the label's font, narrowed no further than the toolkit narrows a line
// (0.7), fits the label's 136 design pixels less its 5-pixel margins.
TEST_F (SavePanel, RefusalsFitTheRenameLabelAtEverySize)
{
    for (const int type : { 1, 3 })
        for (const float scale : { 0.5f, 0.75f, 1.0f })
            for (const char* name : { "", "Lead_2 (live)", "a name much too long for any slot of either family" })
            {
                SCOPED_TRACE (juce::String (type) + " " + juce::String (scale) + " \"" + name + "\"");
                device (type).setGuiSize (scale);
                MainTraitement::setParameterMirror (isLumoFamily (type) ? 38 : 93, 2);
                SavePresetComp panel;
                panel.setVisible (true);
                panel.resized();
                panel.mRenameEditor->setText (name, false);
                click (*panel.mOkButton);
                const auto& label = *panel.mRenameLabel;
                ASSERT_NE (label.getText(), "RENAME :");
                const float room = 136.0f * scale - 2 * 5.0f;
                EXPECT_LE (label.getFont().getStringWidthFloat (label.getText()) * 0.7f, room) << label.getText();
                EXPECT_NEAR (label.getFont().getHeight(), 18.0f * scale, 0.01f);
            }
}

// The slot list reads at every size: a slot's name stands at least seven
// pixels of ink tall (its capitals as tall as the captions of the page at
// 0.5), and "(Choose a slot)", fainter than a name, reads whole and still
// contrasts 3:1 at its letters' cores, as every text of the pages must.
TEST_F (SavePanel, TheSlotListReadsAtEverySize)
{
    juce::LookAndFeel::setDefaultLookAndFeel (BrevionLookAndFeel::getInstance());
    for (const int type : { 1, 3 })
        for (const float scale : { 0.5f, 0.75f, 1.0f })
        {
            SCOPED_TRACE (juce::String (type) + " " + juce::String (scale));
            device (type).setGuiSize (scale);
            MainTraitement::setParameterMirror (isLumoFamily (type) ? 38 : 93, 2);
            SavePresetComp panel;
            panel.setVisible (true);
            panel.resized();
            auto& box = *panel.mPresetComboBox;
            ASSERT_TRUE (box.isVisible());
            box.setSelectedId (0, juce::dontSendNotification);
            box.setTextWhenNothingSelected ({});
            const auto runs = rx310test::inkRuns (
                box, [&box] (const juce::String& t) { box.setText (t, juce::dontSendNotification); }, "05 PRESET",
                box.getHeight());
            ASSERT_EQ (runs.size(), 1u);
            EXPECT_GE (runs.front().height(), 7);

            // The hint reads whole, narrowed no further than the toolkit narrows a line.
            const auto* label = dynamic_cast<juce::Label*> (box.getChildComponent (0));
            ASSERT_NE (label, nullptr);
            EXPECT_LE (label->getFont().getStringWidthFloat ("(Choose a slot)")
                           * juce::Font::getDefaultMinimumHorizontalScaleFactor(),
                       (float) label->getBorderSize().subtractedFrom (label->getBounds()).getWidth());

            // The hint's letters, their cores against the box behind them.
            box.setText ({}, juce::dontSendNotification);
            const auto empty = box.createComponentSnapshot (box.getLocalBounds(), false, 1.0f);
            box.setTextWhenNothingSelected ("(Choose a slot)");
            const auto hint = box.createComponentSnapshot (box.getLocalBounds(), false, 1.0f);
            std::vector<float> ratios;
            for (int y = 0; y < hint.getHeight(); ++y)
                for (int x = 0; x < hint.getWidth() - hint.getHeight(); ++x)
                    if (const auto a = hint.getPixelAt (x, y), b = empty.getPixelAt (x, y); a != b)
                        ratios.push_back (textcontrast::contrastRatio (a.withAlpha (1.0f), b.withAlpha (1.0f)));
            ASSERT_FALSE (ratios.empty());
            std::sort (ratios.begin(), ratios.end());
            EXPECT_GE (ratios[ratios.size() * 9 / 10], 3.0f);
        }
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

TEST_F (SavePanel, SavesToAFileOrLeavesEverythingWhenCancelled)
{
    TempFolder temp;
    for (const int type : { 3, 1 })
    {
        auto& c = device (type);
        c.setDevicePresetSelected (true);
        c.setPresetSaved (false);
        c.setCurrentPresetFolder (temp.folder);
        MainTraitement::setParameterMirror (type == 3 ? 38 : 93, 2);

        // Cancelled: nothing changes.
        {
            SavePresetComp panel;
            panel.setVisible (true);
            juce::File asked;
            panel.setFileAsker (
                [&asked] (const juce::File& start, auto done)
                {
                    asked = start;
                    done ({});
                });
            click (*panel.mSaveTargetButton);
            EXPECT_FALSE (panel.mRenameEditor->isVisible());
            click (*panel.mOkButton);
            EXPECT_EQ (asked, temp.folder.getChildFile ("Slot 2.brp"));
            EXPECT_FALSE (panel.isVisible());
            EXPECT_FALSE (c.presetSaved());
            EXPECT_TRUE (c.devicePresetSelected());
        }
        const auto target = temp.file ("Saved " + juce::String (type) + ".brp");
        SavePresetComp panel;
        panel.setVisible (true);
        panel.setFileAsker ([target] (const juce::File&, auto done) { done (target); });
        click (*panel.mSaveTargetButton);
        click (*panel.mOkButton);
        EXPECT_FALSE (panel.isVisible());
        EXPECT_TRUE (target.existsAsFile()) << type;
        EXPECT_TRUE (c.presetSaved());
        EXPECT_FALSE (c.devicePresetSelected());
        EXPECT_EQ (c.currentPresetFile(), target);
        EXPECT_EQ (c.currentPresetFolder(), temp.folder);
    }
}

// A file that cannot be written (here: its folder is a file) is reported,
// and neither the current file nor where the sound comes from changes.
TEST_F (SavePanel, FailedFileSaveSaysSoAndChangesNothing)
{
    TempFolder temp;
    const auto notAFolder = temp.file ("plain");
    ASSERT_TRUE (notAFolder.replaceWithText ("x"));
    const auto previous = temp.file ("Before.brp");
    rx310test::ScriptedDialogs windows;
    dialogs::setRunner (&windows);
    for (const int type : { 3, 1 })
    {
        SCOPED_TRACE (type);
        windows.calls.clear();
        auto& c = device (type);
        c.setPresetSaved (false);
        c.setCurrentPresetFile (previous);
        c.setCurrentPresetFolder (temp.folder);
        SavePresetComp panel;
        panel.setVisible (true);
        const auto target = notAFolder.getChildFile ("Saved.brp");
        panel.setFileAsker ([target] (const juce::File&, auto done) { done (target); });
        click (*panel.mSaveTargetButton);
        click (*panel.mOkButton);
        EXPECT_EQ (windows.calls.size(), 1);
        const auto said = windows.calls.isEmpty() ? juce::String() : windows.calls[0];
        EXPECT_TRUE (said.startsWith ("message Save preset|The preset could not be saved to")) << said;
        EXPECT_TRUE (said.contains (target.getFullPathName()));
        EXPECT_FALSE (target.exists());
        EXPECT_FALSE (c.presetSaved());
        EXPECT_TRUE (c.devicePresetSelected());
        EXPECT_EQ (c.currentPresetFile(), previous);
        EXPECT_EQ (c.currentPresetFolder(), temp.folder);
    }
    dialogs::setRunner (nullptr);
}

// On a simulated Lumo through the real link threads: the slot keeps the name
// typed, so the name reaches the device before the store message.
class SavePanelOnDevice : public rx310test::ControllerFixture
{
};

TEST_F (SavePanelOnDevice, LumoSlotTakesTheTypedName)
{
    // The link reports to the controller: it exists first.
    auto& c = controller();
    rx310test::SimulatedLink link (rx310test::SimulatedDevice::lumo());
    link.device().setLumoPresetAnswers (true);
    link.device().setPresetName (4, "OLD NAME");
    link.start();
    ASSERT_TRUE (link.waitLinked());
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return isLumoFamily (c.deviceType()); }));
    c.setDevicePresetSelected (true);
    MainTraitement::setParameterMirror (38, 4);

    SavePresetComp panel;
    panel.setVisible (true);
    ASSERT_TRUE (panel.mSaveToDevice);
    panel.mPresetComboBox->setSelectedId (5, juce::dontSendNotification); // slot 4
    panel.mRenameEditor->setText ("lead tone", false);
    // A resting link sends deposits made together in one pass, messages
    // first: the case where the order of the name and the store matters.
    auto* sender = linkthreads::getSendThread (false);
    ASSERT_NE (sender, nullptr);
    ASSERT_TRUE (rx310test::pumpUntil ([sender] { return sender->mIdleWait.load(); }));
    const auto before = link.device().received().size();
    panel.mOkButton->triggerClick();
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return ! panel.isVisible(); }));
    // The store has reached the device.
    const auto isStore = [] (const USBReport& r) { return r[0] == ReportCommand && r[1] == 115 && r[2] == 4; };
    ASSERT_TRUE (
        link.device().waitForReports ([&] (const std::vector<USBReport>& all)
                                      { return std::any_of (all.begin() + (long) before, all.end(), isStore); }));
    const auto all = link.device().received();
    const auto store = std::find_if (all.begin() + (long) before, all.end(), isStore);
    const auto name = std::find_if (all.begin() + (long) before, all.end(),
                                    [] (const USBReport& r) { return r[0] == ReportName && r[1] == 128; });
    EXPECT_LT (name - all.begin(), store - all.begin()) << "the name went out after the store";
    EXPECT_EQ (link.device().presetName (4).trimEnd(), "LEAD TONE");
}

TEST_F (SavePanel, SecondRequestBringsTheOpenPanelForward)
{
    device (3);
    juce::Component editor;
    editor.setSize (400, 400);
    std::unique_ptr<SavePresetComp> panel;
    auto& first = SavePresetComp::openOrRaise (editor, panel);
    juce::Component other;
    editor.addAndMakeVisible (other); // something opened above it since
    auto& second = SavePresetComp::openOrRaise (editor, panel);
    EXPECT_EQ (&first, &second);
    EXPECT_EQ (editor.getChildren().getLast(), panel.get());

    // A panel that has closed is replaced by a fresh one.
    panel->setVisible (false);
    auto& third = SavePresetComp::openOrRaise (editor, panel);
    EXPECT_TRUE (third.isVisible());
    EXPECT_EQ (editor.getChildren().getLast(), panel.get());
}

// On screen, as a user meets it: the rename field has the keyboard when the
// panel opens, and after one click on it while the window was not active.
TEST_F (SavePanel, RenameFieldTakesTheKeyboardOnOpeningAndOnOneClick)
{
    device (1);
    MainTraitement::setParameterMirror (93, 3);
    OnScreen editor;
    juce::TextEditor elsewhere;
    elsewhere.setBounds (300, 300, 80, 20);
    editor.addAndMakeVisible (elsewhere);
    auto* peer = editor.getPeer();
    ASSERT_NE (peer, nullptr);
    std::unique_ptr<SavePresetComp> owned;
    const auto renameHasKeyboard = [&] { return owned != nullptr && owned->mRenameEditor->hasKeyboardFocus (false); };
    // Other test programs share the display and may take its focus at any
    // moment: a step runs in the focused window, and again when it lost it.
    // A panel that does not ask for the keyboard fails every time.
    const auto inFocusedWindow = [&] (const std::function<void()>& step)
    {
        for (int attempt = 0; attempt < 5; ++attempt)
        {
            peer->grabFocus();
            if (! rx310test::pumpUntil ([peer] { return peer->isFocused(); }, 2000))
                continue;
            step();
            if (rx310test::pumpUntil (renameHasKeyboard, 2000))
                return true;
        }
        return false;
    };

    EXPECT_TRUE (inFocusedWindow (
        [&]
        {
            owned.reset();
            SavePresetComp::openOrRaise (editor, owned).setBounds (82, 82, 180, 222);
        }))
        << "on opening";
    ASSERT_NE (owned, nullptr);
    auto& panel = *owned;

    const auto at =
        editor.getLocalPoint (panel.mRenameEditor.get(), panel.mRenameEditor->getLocalBounds().getCentre()).toFloat();
    const auto source = juce::MouseInputSource::InputSourceType::mouse;
    EXPECT_TRUE (inFocusedWindow (
        [&]
        {
            elsewhere.grabKeyboardFocus();
            const auto now = juce::Time::currentTimeMillis();
            peer->handleMouseEvent (source, at, juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, now);
            // The press made the window active, which hands the keyboard back to what had it before.
            elsewhere.grabKeyboardFocus();
            peer->handleMouseEvent (source, at, juce::ModifierKeys(), 1.0f, 0.0f, now + 10);
        }))
        << "after one click";
    // Typing replaces the offered name.
    panel.mRenameEditor->keyPressed (juce::KeyPress ('x', 0, 'x'));
    EXPECT_EQ (panel.mRenameEditor->getText(), "x");
    owned.reset();
    editor.removeFromDesktop();
}

// A slot chosen in the slot box's popup: the box had the keyboard, and the
// window, active again once the popup has gone, gives the keyboard back to
// what had it last, after the click on the rename field. The field keeps the
// keyboard and takes the keys typed.
TEST_F (SavePanel, RenameFieldKeepsTheKeyboardAfterASlotFromThePopup)
{
    device (1);
    MainTraitement::setParameterMirror (93, 3);
    OnScreen editor;
    auto* peer = editor.getPeer();
    ASSERT_NE (peer, nullptr);
    std::unique_ptr<SavePresetComp> owned;
    SavePresetComp::openOrRaise (editor, owned).setBounds (82, 82, 180, 222);
    auto& panel = *owned;
    const auto at =
        editor.getLocalPoint (panel.mRenameEditor.get(), panel.mRenameEditor->getLocalBounds().getCentre()).toFloat();
    const auto source = juce::MouseInputSource::InputSourceType::mouse;
    // Other test programs share the display and may take its focus at any moment: the steps run in the
    // focused window, and again when it lost it.
    bool kept = false;
    for (int attempt = 0; attempt < 5 && ! kept; ++attempt)
    {
        peer->grabFocus();
        if (! rx310test::pumpUntil ([peer] { return peer->isFocused(); }, 2000))
            continue;
        panel.mPresetComboBox->grabKeyboardFocus(); // the click that opened the popup
        panel.mPresetComboBox->setSelectedId (9 + attempt, juce::sendNotificationSync); // the popup's answer
        peer->handleFocusLoss(); // the window, brought to the front again, loses the keyboard for a moment
        const auto now = juce::Time::currentTimeMillis();
        peer->handleMouseEvent (source, at, juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, now);
        peer->handleMouseEvent (source, at, juce::ModifierKeys(), 1.0f, 0.0f, now + 10);
        peer->handleFocusGain();
        kept = rx310test::pumpUntil ([&] { return panel.mRenameEditor->hasKeyboardFocus (false); }, 500);
    }
    EXPECT_TRUE (kept);
    panel.mRenameEditor->keyPressed (juce::KeyPress ('x', 0, 'x'));
    EXPECT_EQ (panel.mRenameEditor->getText(), "x");
    owned.reset();
    editor.removeFromDesktop();
}

// The chooser the panel opens (the toolkit's own, the desktop's put aside)
// in the program's look: its name field offers the preset's
// name, and a name typed there names the file.
TEST_F (SavePanel, SaveAsChooserNamesTheFile)
{
    TempFolder temp;
    juce::LookAndFeel::setDefaultLookAndFeel (BrevionLookAndFeel::getInstance());
    BrevionLookAndFeel::getInstance()->mScaleFactor = 1.0f; // as the editors set it
    auto& c = device (3);
    c.setCurrentPresetFolder (temp.folder);
    MainTraitement::setParameterMirror (38, 2);
    // JUCE's own chooser, whatever the desktop offers: its look is the test's.
    dialogs::setDesktopChoosers (false);

    // The chooser's loop runs inside the OK click: the test looks at the
    // window and answers it from within that loop.
    bool answered = false;
    const auto lookAndSave = [&] (juce::Component& box)
    {
        std::function<juce::FileBrowserComponent*(juce::Component&)> findBrowser = [&] (juce::Component& parent)
        {
            for (auto* child : parent.getChildren())
            {
                if (auto* b = dynamic_cast<juce::FileBrowserComponent*> (child))
                    return b;
                if (auto* b = findBrowser (*child))
                    return b;
            }
            return static_cast<juce::FileBrowserComponent*> (nullptr);
        };
        auto* browser = findBrowser (box);
        ASSERT_NE (browser, nullptr);
        juce::TextEditor* nameField = nullptr;
        for (auto* child : browser->getChildren())
            if (auto* te = dynamic_cast<juce::TextEditor*> (child))
                nameField = te;
        ASSERT_NE (nameField, nullptr);
        EXPECT_TRUE (nameField->isVisible());
        // Under the list, across the browser but for its label.
        const auto field = nameField->getBounds();
        EXPECT_FALSE (field.isEmpty());
        EXPECT_EQ (field.getBottom(), browser->getHeight());
        for (auto* child : browser->getChildren())
            if (dynamic_cast<juce::DirectoryContentsDisplayComponent*> (child) != nullptr)
            {
                EXPECT_LT (child->getBottom(), field.getY());
            }
        EXPECT_EQ (nameField->getText(), "Slot 2.brp");

        nameField->setText ("My Sound", true);
        juce::Button* save = nullptr;
        std::function<void (juce::Component&)> findSave = [&] (juce::Component& parent)
        {
            for (auto* child : parent.getChildren())
            {
                if (auto* button = dynamic_cast<juce::TextButton*> (child);
                    button != nullptr && button->getButtonText() == "Save")
                    save = button;
                findSave (*child);
            }
        };
        findSave (box);
        ASSERT_NE (save, nullptr);
        save->triggerClick();
        answered = true;
    };
    // Looks every 10 ms for the chooser; one that never shows is dismissed.
    // Its pending looks end with the test.
    auto whenShown = std::make_shared<std::function<void (int)>>();
    *whenShown = [&, weak = std::weak_ptr<std::function<void (int)>> (whenShown)] (int tries)
    {
        if (auto* box = dynamic_cast<juce::FileChooserDialogBox*> (
                juce::ModalComponentManager::getInstance()->getModalComponent (0)))
            return lookAndSave (*box);
        if (tries < 1000)
            return juce::Timer::callAfterDelay (10,
                                                [weak, tries]
                                                {
                                                    if (auto look = weak.lock())
                                                        (*look) (tries + 1);
                                                });
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    };

    SavePresetComp panel;
    panel.setVisible (true);
    click (*panel.mSaveTargetButton);
    (*whenShown) (0);
    click (*panel.mOkButton);
    whenShown.reset();
    dialogs::setDesktopChoosers (true);
    ASSERT_TRUE (answered) << "the chooser never showed";
    const auto written = temp.file ("My Sound.brp");
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return ! panel.isVisible(); }));
    EXPECT_TRUE (written.existsAsFile());
    EXPECT_FALSE (temp.file ("My Sound").exists());
    EXPECT_EQ (c.currentPresetFile(), written);
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

// A name typed without the extension gets it; when that file exists the panel
// asks first, since the chooser asked about the name as typed.
TEST_F (SavePanel, ANameTypedWithoutTheExtensionAsksBeforeReplacing)
{
    TempFolder temp;
    rx310test::ScriptedDialogs windows;
    dialogs::setRunner (&windows);
    const auto existing = temp.file ("Clean.brp");
    ASSERT_TRUE (existing.replaceWithText ("kept"));
    struct Row
    {
        const char* typed;
        int answer; // 0 Cancel, 1 Replace
        bool replaced;
    };
    // The extension typed in capitals is written as the lists read it.
    for (const auto& row : { Row { "Clean", 0, false }, Row { "Clean", 1, true }, Row { "Clean.BRP", 0, false },
                             Row { "Clean.BRP", 1, true } })
    {
        SCOPED_TRACE (juce::String (row.typed) + " " + juce::String (row.answer));
        ASSERT_TRUE (existing.replaceWithText ("kept"));
        windows.calls.clear();
        windows.script (row.answer);
        device (3);
        SavePresetComp panel;
        panel.setVisible (true);
        panel.setFileAsker ([&] (const juce::File&, auto done) { done (temp.file (row.typed)); });
        click (*panel.mSaveTargetButton);
        click (*panel.mOkButton);
        ASSERT_EQ (windows.calls.size(), 1);
        EXPECT_TRUE (windows.calls[0].startsWith ("question Save preset|A file named \"Clean.brp\" already exists."));
        EXPECT_EQ (existing.loadFileAsString() != "kept", row.replaced);
        EXPECT_FALSE (temp.file (row.typed).exists());
        EXPECT_FALSE (panel.isVisible());
    }
    dialogs::setRunner (nullptr);
}
