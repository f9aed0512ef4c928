/*
 * Runs the application's periodic tick, runMainTick(), without a window or a device and checks
 * what it decides. A tick takes a snapshot of the inputs, a state that lives on between ticks, and
 * an effects interface through which it asks questions and acts. The tests build a snapshot,
 * mostly with connected(), change the fields under test, run one or more ticks, and compare the
 * recorded calls, the chosen page and text, and the state left behind. Table tests use a fresh
 * state and recorder per row where rows must not influence each other; tests of once-only
 * behaviour keep the state on purpose. The window title builder is also tested directly.
 */
#include <gtest/gtest.h>

#include "app/MainTick.h"
#include "app/ShellCodes.h"
#include "controller/MainTraitement.h"
#include "online/DownloadUpdateThread.h"
#include "ui/Navigator.h"

#include <algorithm>

namespace
{
// Records what a tick does; answers the queries from its settings.
struct RecordingEffects : MainTickEffects
{
    // Settings
    int firmwareState = 3, cabinetMemoryState = 2, factoryCabinets = 0, defaultCabinetsAnswer = 1;
    // openSerialWriter() and closeSerialWriter() only log and leave this flag alone, so a test
    // that needs the writer open or closed on the next tick must set it itself.
    bool newerFirmware = false, serialWriterOpen = false;
    int newerMajor = 0, newerMinor = 0;
    // Opening an update or contacting window sets both flags, but nothing in the recorder clears
    // them, not even endDialog(). A test plays the user closing the window by setting them back to
    // false.
    bool dialogStored = false, dialogOpen = false;

    // Record
    juce::StringArray calls;
    // Stays -1 until setView() is called, which lets a test tell a tick that ended early from one
    // that chose a page.
    int view = -1;
    juce::String text, title;
    // Both stay -1 as long as the tick leaves the stored setting alone, so -1 in an expectation
    // means "not written".
    int launchMode = -1, migrationStep = -1;

    // Entries keep the order of the calls and carry the arguments in their text, for example
    // "startTimer 100". Changing a format here means changing the expected strings in the tests.
    void log (const juce::String& s) { calls.add (s); }
    // Matches a whole entry, case included, and says nothing about how often or in what order it
    // came. Tests that care about either look at calls directly.
    bool called (const juce::String& s) const { return calls.contains (s); }

    // Not recorded, like the view, text and title setters, which keep only their last value.
    // Expectations that calls is empty therefore speak only of the logged effects.
    void followPageSize() override {}
    bool isSerialWriterOpen() override { return serialWriterOpen; }
    void openSerialWriter() override { log ("openSerialWriter"); }
    void closeSerialWriter() override { log ("closeSerialWriter"); }
    void setView (int v) override { view = v; }
    void setIdleText (const juce::String& t) override { text = t; }
    void setWindowTitle (const juce::String& t) override { title = t; }
    void setNormalCursor() override { log ("normalCursor"); }
    void stopTimer() override { log ("stopTimer"); }
    void startTimer (int ms) override { log ("startTimer " + juce::String (ms)); }
    bool isDialogStored() override { return dialogStored; }
    bool isDialogOpen() override { return dialogOpen; }
    void endDialog (int r) override { log ("endDialog " + juce::String (r)); }
    void endConnectionWindow() override { log ("endConnectionWindow"); }
    void setDialogMessage (const juce::String& t) override { log ("message " + t); }
    void showUpdateWindow (int kind, bool toggle, int code) override
    {
        // Gives for example "update 4 plain 15" for kind 4, no toggle, code 15.
        log ("update " + juce::String (kind) + (toggle ? " toggle " : " plain ") + juce::String (code));
        // The window counts as still up on the next tick with this recorder, which is what holds
        // back further offers.
        dialogStored = dialogOpen = true;
    }
    void showContactingWindow (int code) override
    {
        log ("contacting " + juce::String (code));
        dialogStored = dialogOpen = true;
    }
    // Unlike the update and contacting windows this leaves the dialog flags alone, so a following
    // tick is not held back by it.
    void openModalWindow (int n) override { log ("window " + juce::String (n)); }
    void openDialogChain (int code) override { log ("chain " + juce::String (code)); }
    // The comma operator logs first and then yields the answer. Answer 0 loads the default
    // cabinets; the preset answer 1 leads to the memory manager instead.
    int askDefaultCabinets() override { return log ("askDefaultCabinets"), defaultCabinetsAnswer; }
    int runMigrationWindow() override { return log ("migration"), 0; }
    // In the firmware tests 1 leads to the text asking for an update and 2 to the one asking for a
    // download. With the default 3 a device with firmware 4.0 gets through to its page.
    int findFirmwareFile() override { return firmwareState; }
    bool findNewerFirmwareFile (int& major, int& minor) override
    {
        // The version is written even when the answer is false, so the tick has to go by the
        // return value and not by the numbers.
        major = newerMajor;
        minor = newerMinor;
        return newerFirmware;
    }
    int getCabinetMemoryState() override { return cabinetMemoryState; }
    int checkFactoryCabinets() override { return log ("checkFactoryCabinets"), factoryCabinets; }
    void startPresetBackupCheck (int count, int first) override
    {
        log ("startPresetBackupCheck " + juce::String (count) + " " + juce::String (first));
    }
    void fillFactoryCabinetLists (bool rx) override { log (rx ? "fill RX" : "fill Lumo"); }
    void setLaunchMode (int m) override { launchMode = m; }
    void clearCabinetCheckPending() override { log ("clearCabinetCheckPending"); }
    void clearSignInRequested() override { log ("clearSignInRequested"); }
    void setMigrationStep (int step) override { migrationStep = step; }
    void requestApplicationUpdateCheck() override { log ("requestApplication"); }
    void requestFirmwareUpdateCheck() override { log ("requestFirmware"); }
    void startUpdateThread() override { log ("startUpdateThread"); }
    void setFirmwareItemVersion (const juce::String& v) override { log ("version " + v); }
};

// A device of the type, identified long ago, with firmware 4.0 in normal mode.
MainTickSnapshot connected (int type, int major = 4, int minor = 0)
{
    MainTickSnapshot s;
    // Large enough that a test can go back 60000 ms and still get a positive time. This matters
    // because a firstReportTime of 0 stands for "no report yet".
    s.now = 1000000;
    s.numDevices = 1;
    s.serial = "S1";
    s.deviceName = "Unit";
    s.deviceType = type;
    // 2 is normal mode; the tests use 1 for update mode.
    s.deviceMode = 2;
    s.deviceSeen = true;
    s.firmwareMajor = major;
    s.firmwareMinor = minor;
    // Ten seconds ago, well beyond the two seconds after which an RX-310 goes on even with
    // incomplete data.
    s.firstReportTime = s.now - 10000;
    // Entry 0 is the cabinet table, which the default cabinet question depends on.
    s.memoryTableReceived = { true, true, true, true, true };
    s.presetNamesComplete = true;
    // Without it a Lumo stays on the waiting text however complete the rest is.
    s.lumoParameterReceived = true;
    // Without it a Lumo gets the idle page unless the store is active.
    s.presetModeKnown = true;
    return s;
}

// Effects whose firmware folder holds (or not) a newer file of that version.
RecordingEffects withNewerFirmwareFile (bool found, int major, int minor)
{
    // The other settings keep their defaults, so the firmware check still lets a connected()
    // device through to the offers.
    RecordingEffects effects;
    effects.newerFirmware = found;
    effects.newerMajor = major;
    effects.newerMinor = minor;
    return effects;
}

// GoogleTest builds a new fixture for each test, so state and fx start from their defaults every
// time. Within one test they carry over from tick to tick, and a test that pairs state with a
// local recorder still passes on what earlier ticks left in it.
class MainTick : public ::testing::Test
{
protected:
    void tick (const MainTickSnapshot& s) { runMainTick (s, state, fx); }

    MainTickState state;
    RecordingEffects fx;
};

constexpr const char* waiting = "Waiting for connection...";

TEST_F (MainTick, NoDeviceKeepsTheBareTitleAndWaits)
{
    MainTickSnapshot s;
    tick (s);
    // The trailing space is part of the expected title. With no device connected the tick uses
    // this text and not the "Brevion Remote" that buildWindowTitle() returns for DeviceTypeNone.
    EXPECT_EQ (fx.title, "Brevion Remote RX310 ");
    EXPECT_EQ (fx.view, ViewIdle);
    EXPECT_EQ (fx.text, waiting);
}

TEST_F (MainTick, IdentificationWaitByFamily)
{
    struct Case
    {
        int type;
        juce::int64 sinceFirstReport;
        bool complete;
        int expectedView;
    };
    // The two second limit is inclusive: 1999 ms still waits, 2000 ms goes on. Complete data skips
    // the wait for every family listed, while an incomplete Zendra, Lumo or KVD is still waiting
    // after a minute.
    const Case cases[] = {
        { DeviceTypeRX310, 1999, false, ViewIdle },   // too early
        { DeviceTypeRX310, 2000, false, ViewEditor }, // the RX-310 goes on after 2 s
        { DeviceTypeRX310, 500, true, ViewEditor },   // complete: no need to wait
        { DeviceTypeZendra, 60000, false, ViewIdle }, // the others wait for their tables
        { DeviceTypeLumo, 60000, false, ViewIdle },    { DeviceTypeKVD, 60000, false, ViewIdle },
        { DeviceTypeZendra, 60000, true, ViewEditor }, { DeviceTypeKVD, 2500, true, ViewEditor },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.type) + " after " + juce::String (c.sinceFirstReport));
        RecordingEffects effects;
        MainTickState st;
        auto s = connected (c.type);
        // For 1999 ms this gives 1000000 - 1999 = 998001 as the time of the first report.
        s.firstReportTime = s.now - c.sinceFirstReport;
        // Only the preset names decide completeness here; the memory tables stay received as
        // connected() set them.
        s.presetNamesComplete = c.complete;
        runMainTick (s, st, effects);
        EXPECT_EQ (effects.view, c.expectedView);
        // Reaching a page also has to empty the idle text, or an old waiting message would remain.
        EXPECT_EQ (effects.text, c.expectedView == ViewIdle ? waiting : "");
    }

    // No report yet, no serial, not seen: waiting, whatever else holds.
    for (int variant = 0; variant < 3; ++variant)
    {
        // Starts from a device that would reach the editor, so the one field removed is the sole
        // cause of the wait.
        auto s = connected (DeviceTypeRX310);
        if (variant == 0)
            s.firstReportTime = 0;
        else if (variant == 1)
            s.serial = {};
        else
            s.deviceSeen = false;
        RecordingEffects effects;
        runMainTick (s, state, effects);
        EXPECT_EQ (effects.text, waiting) << variant;
    }
}

TEST_F (MainTick, BlankSerialAndUpdateMode)
{
    auto s = connected (DeviceTypeLumo);
    // This serial is not empty, so it gets its own text; an empty one counts as not identified and
    // gives the waiting text.
    s.serial = "FFFFFFFF";
    tick (s);
    EXPECT_EQ (fx.text, "No serial...");
    EXPECT_FALSE (fx.called ("openSerialWriter"));

    // The writer opens only on request, and opening it uses up the request, so a later tick does
    // not open it again.
    state.mSerialWriterRequested = true;
    tick (s);
    EXPECT_TRUE (fx.called ("openSerialWriter"));
    EXPECT_FALSE (state.mSerialWriterRequested);

    // While the writer is open nothing else happens; a real serial closes it.
    fx.serialWriterOpen = true;
    // Clears the traces of the earlier ticks, so that an empty list and a view of -1 prove that
    // this tick did nothing.
    fx.calls.clear();
    fx.view = -1;
    tick (s);
    EXPECT_TRUE (fx.calls.isEmpty());
    EXPECT_EQ (fx.view, -1);
    s.serial = "S1";
    tick (s);
    EXPECT_TRUE (fx.called ("closeSerialWriter"));

    // In update mode every device gets the firmware update page.
    for (int type : { DeviceTypeRX310, DeviceTypeZendra, DeviceTypeLumo, DeviceTypeKVD })
    {
        RecordingEffects effects;
        // Firmware 1.0, the blank serial and the missing names would each stop a device in normal
        // mode. Update mode has to win over all of them, since a device in that state still needs
        // the update page.
        auto u = connected (type, 1, 0);
        u.serial = "FFFFFFFF";
        u.deviceMode = 1;
        u.presetNamesComplete = false;
        // Three seconds since the first report, so the two second wait is not what is being
        // tested.
        u.firstReportTime = u.now - 3000;
        runMainTick (u, state, effects);
        EXPECT_EQ (effects.view, ViewFirmwareUpdate) << type;
    }
}

TEST_F (MainTick, FirmwareGates)
{
    struct Case
    {
        int type, major, minor, firmwareState;
        const char* text;
        bool migration;
    };
    const char* download = "Incompatible firmware version.\nPlease download a new firmware and update your Brevion.";
    const char* update = "Incompatible firmware version.\nPlease update your Brevion.";
    const char* migrate = "You need to update your firmware to use this Remote version...";
    // The Lumo limit lies between 2.28, which must migrate, and 2.29, which goes on to the general
    // compatibility rule. There the firmware file state picks the text. A version of 255.255 gives
    // the waiting text and not an incompatibility message, even for a Lumo.
    const Case cases[] = {
        { DeviceTypeLumo, 2, 28, 3, migrate, true }, // old Lumo: migration first
        { DeviceTypeKVD, 1, 40, 3, migrate, true },
        { DeviceTypeLumo, 2, 29, 2, download, false }, // passes the gate, meets the rule
        { DeviceTypeLumo, 2, 29, 1, update, false },
        { DeviceTypeRX310, 3, 3, 2, download, false },
        { DeviceTypeRX310, 1, 9, 3, update, false }, // major 0 or 1 of the RX family
        { DeviceTypeZendra, 255, 255, 3, waiting, false },
        { DeviceTypeLumo, 255, 255, 3, waiting, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.type) + " " + juce::String (c.major) + "." + juce::String (c.minor));
        RecordingEffects effects;
        effects.firmwareState = c.firmwareState;
        MainTickState st;
        runMainTick (connected (c.type, c.major, c.minor), st, effects);
        // Each gate ends on the idle page, so only the text and the migration call tell them
        // apart.
        EXPECT_EQ (effects.view, ViewIdle);
        EXPECT_EQ (effects.text, c.text);
        EXPECT_EQ (effects.called ("migration"), c.migration);
    }

    // The required-firmware window once per run, with the normal cursor, no toggle.
    fx.firmwareState = 1;
    tick (connected (DeviceTypeRX310, 3, 2));
    EXPECT_TRUE (fx.called ("normalCursor"));
    EXPECT_TRUE (fx.called ("update 4 plain 15"));
    fx.calls.clear();
    // With the window closed again, only what state remembers can keep the second tick from
    // showing it once more. Left open, the flags could hide a broken once-per-run rule.
    fx.dialogOpen = fx.dialogStored = false;
    tick (connected (DeviceTypeRX310, 3, 2));
    EXPECT_FALSE (fx.called ("update 4 plain 15"));

    // Migration step 1 shows the text without a new window.
    RecordingEffects effects;
    auto s = connected (DeviceTypeLumo, 2, 10);
    s.migrationStep = 1;
    runMainTick (s, state, effects);
    EXPECT_EQ (effects.text, migrate);
    EXPECT_FALSE (effects.called ("migration"));
}

TEST_F (MainTick, MigrationReturn)
{
    // Back from the critical update: 3.11 and later need no backup check.
    auto s = connected (DeviceTypeLumo, 3, 11);
    // Step 7 is the return from the update. From 3.11 on the tick moves straight to step 9 and
    // opens the migration window; 3.10 has to pass the backup check first.
    s.migrationStep = 7;
    tick (s);
    EXPECT_EQ (fx.migrationStep, 9);
    EXPECT_FALSE (fx.called ("startPresetBackupCheck 64 64"));
    EXPECT_TRUE (fx.called ("migration"));

    // Older: the check runs off the message thread, started once; the
    // window follows its outcome.
    for (const bool matches : { false, true })
    {
        RecordingEffects effects;
        s = connected (DeviceTypeLumo, 3, 10);
        s.migrationStep = 7;
        // Two ticks in a row show that a check already started is not started again while its
        // result is pending.
        runMainTick (s, state, effects);
        runMainTick (s, state, effects);
        EXPECT_EQ (std::count (effects.calls.begin(), effects.calls.end(), "startPresetBackupCheck 64 64"), 1);
        EXPECT_EQ (effects.text, MainTickTexts::checkingPresets);
        EXPECT_FALSE (effects.called ("migration"));
        // The test plays the background check by writing its outcome into the state. The next tick
        // turns a pass into step 9 and a failure into step 10.
        state.mPresetCheck = matches ? PresetCheckPassed : PresetCheckFailed;
        runMainTick (s, state, effects);
        EXPECT_EQ (effects.migrationStep, matches ? 9 : 10);
        EXPECT_TRUE (effects.called ("migration"));
        // The outcome must be used up, or the next return from an update would take the old result
        // instead of starting its own check. The second round of this loop, which shares the
        // state, relies on it.
        EXPECT_EQ (state.mPresetCheck, PresetCheckNone);
    }

    RecordingEffects after;
    s = connected (DeviceTypeLumo);
    // Step 11 also ends in step 9, but shows the preset manager.
    s.migrationStep = 11;
    runMainTick (s, state, after);
    EXPECT_EQ (after.migrationStep, 9);
    EXPECT_EQ (after.view, ViewPresetManager);
}

TEST_F (MainTick, DefaultCabinetQuestion)
{
    auto s = connected (DeviceTypeLumo);
    s.cabinetCheckPending = true;
    // An occupied slot settles the matter: the pending flag is cleared and no question is asked.
    s.cabinetSlot0Empty = false;
    tick (s);
    EXPECT_TRUE (fx.called ("clearCabinetCheckPending"));
    EXPECT_FALSE (fx.called ("askDefaultCabinets"));

    // A slot being written: no check at all yet.
    RecordingEffects busy;
    busy.cabinetMemoryState = 3;
    // The slot is empty now, so the question would be due. The flag has to stay pending, or the
    // question would be lost once the write is over.
    s.cabinetSlot0Empty = true;
    runMainTick (s, state, busy);
    EXPECT_FALSE (busy.called ("clearCabinetCheckPending"));

    // Load default cabinets: the family's lists, then launch mode 1, which the
    // same tick's page choice checks.
    RecordingEffects yes;
    yes.defaultCabinetsAnswer = 0;
    // A result of 1 keeps the installation pending and shows the memory manager, as the launch
    // mode test below checks for each result.
    yes.factoryCabinets = 1;
    runMainTick (s, state, yes);
    EXPECT_TRUE (yes.called ("askDefaultCabinets"));
    EXPECT_TRUE (yes.called ("fill Lumo"));
    EXPECT_EQ (yes.launchMode, 1);
    // The recorder does not write launch mode 1 back into the snapshot, so the tick must carry its
    // own new value on to this check and not read the snapshot again.
    EXPECT_TRUE (yes.called ("checkFactoryCabinets"));
    EXPECT_EQ (yes.view, ViewMemoryManager);

    // An RX-310 identified before its cabinet table came in (a slow link):
    // the slot that reads empty is not yet the device's; the check waits.
    state.mShowMemoryManager = false;
    auto rx = connected (DeviceTypeRX310);
    rx.cabinetCheckPending = rx.cabinetSlot0Empty = true;
    rx.memoryTableReceived[0] = false;
    RecordingEffects early;
    runMainTick (rx, state, early);
    EXPECT_FALSE (early.called ("clearCabinetCheckPending"));
    EXPECT_FALSE (early.called ("askDefaultCabinets"));

    // Manually: the memory manager.
    rx.memoryTableReceived[0] = true;
    // The recorder's preset answer 1 means setting the cabinets up by hand, so no list is filled.
    RecordingEffects no;
    runMainTick (rx, state, no);
    EXPECT_TRUE (no.called ("askDefaultCabinets"));
    EXPECT_FALSE (no.called ("fill RX"));
    EXPECT_TRUE (state.mShowMemoryManager);
    EXPECT_EQ (no.view, ViewMemoryManager);

    // Not asked without compatible firmware.
    RecordingEffects old;
    // The device reports 4.0, but the firmware file state alone is enough to hold the question
    // back.
    old.firmwareState = 1;
    runMainTick (rx, state, old);
    EXPECT_FALSE (old.called ("askDefaultCabinets"));
}

// A factory reset empties the cabinet slots on its way: the question waits
// while it runs and while its window says how it ended, and comes after.
TEST_F (MainTick, DefaultCabinetQuestionWaitsForTheFactoryReset)
{
    auto s = connected (DeviceTypeLumo);
    s.cabinetCheckPending = s.cabinetSlot0Empty = true;
    s.checkState = CheckPresetsRunning;
    s.checkRunning = true;
    // The number tells which window is up, and the dialog flags tell whether one is up at all.
    state.mOpenWindowNumber = WindowFactoryResetRunning;
    fx.dialogStored = fx.dialogOpen = true;
    tick (s);
    EXPECT_FALSE (fx.called ("askDefaultCabinets"));
    EXPECT_FALSE (fx.called ("clearCabinetCheckPending"));

    // Over: its window still says how.
    s.checkState = CheckFailed;
    s.checkRunning = false;
    RecordingEffects ended;
    ended.dialogStored = ended.dialogOpen = true;
    runMainTick (s, state, ended);
    EXPECT_FALSE (ended.called ("askDefaultCabinets"));
    EXPECT_FALSE (ended.called ("clearCabinetCheckPending"));

    // Closed: the device still has no cabinet, the question comes.
    RecordingEffects closed;
    // The test leaves mOpenWindowNumber as it is and changes only the dialog flags. A number left
    // from a closed window must not go on blocking the question.
    runMainTick (s, state, closed);
    EXPECT_TRUE (closed.called ("clearCabinetCheckPending"));
    EXPECT_TRUE (closed.called ("askDefaultCabinets"));
}

// Every window of the reset holds the question, the report after a Cancel
// too; another window does not.
TEST_F (MainTick, DefaultCabinetQuestionWaitsForEveryWindowOfTheFactoryReset)
{
    auto s = connected (DeviceTypeLumo);
    s.cabinetCheckPending = s.cabinetSlot0Empty = true;
    s.checkState = CheckFailed;
    // The second value tells whether the question is asked while that window is open. A new window
    // of the factory reset needs a row here.
    const std::pair<int, bool> windows[] = {
        { WindowFactoryResetIntro, false },     { WindowFactoryResetConfirm, false },
        { WindowFactoryResetRunning, false },   { WindowFactoryResetDone, false },
        { WindowFactoryResetCancelled, false }, { WindowAbout, true },
    };
    for (const auto& [window, asked] : windows)
    {
        SCOPED_TRACE (window);
        MainTickState st;
        st.mOpenWindowNumber = window;
        RecordingEffects up;
        up.dialogStored = up.dialogOpen = true;
        runMainTick (s, st, up);
        EXPECT_EQ (up.called ("askDefaultCabinets"), asked);
        EXPECT_EQ (up.called ("clearCabinetCheckPending"), asked);
    }
}

TEST_F (MainTick, PendingInstallationIsCheckedWhileLaunchModeIsOne)
{
    for (int result = 0; result <= 5; ++result)
    {
        SCOPED_TRACE (result);
        // The state is shared by all rounds, so a manager shown for result 0 would otherwise still
        // be set for result 2.
        state.mShowMemoryManager = false;
        RecordingEffects effects;
        effects.factoryCabinets = result;
        auto s = connected (DeviceTypeZendra);
        s.launchMode = 1;
        runMainTick (s, state, effects);
        EXPECT_EQ (state.mShowMemoryManager, result <= 1);
        // Results 0 and 1 leave launch mode 1 in place, so a later tick checks again. From 2 on
        // the mode is set to 0 and the checking ends.
        EXPECT_EQ (effects.launchMode, result >= 2 ? 0 : -1);
    }
}

TEST_F (MainTick, PageChoice)
{
    struct Case
    {
        int type;
        bool memory, preset, setup, firmwareUpdate, store, known, arcade;
        int expected;
    };
    // Read downwards, the rows give the precedence: memory manager, preset manager, setup manager,
    // store, then the arcade page or the editor. A requested firmware update keeps the setup
    // manager ahead of the store. A Lumo whose preset mode is unknown gets the idle page, though
    // the store still opens.
    const Case cases[] = {
        { DeviceTypeRX310, false, false, false, false, false, true, false, ViewEditor },
        { DeviceTypeRX310, true, true, true, false, true, true, false, ViewMemoryManager },
        { DeviceTypeRX310, false, true, true, false, true, true, false, ViewPresetManager },
        { DeviceTypeZendra, false, false, true, true, true, true, false, ViewSetupManager },
        { DeviceTypeRX310, false, false, false, true, true, true, false, ViewSetupManager }, // kept
        { DeviceTypeRX310, false, false, false, false, true, true, false, ViewStore },
        { DeviceTypeLumo, false, false, false, false, false, true, true, ViewArcade },
        { DeviceTypeKVD, false, false, false, false, false, true, false, ViewEditor },
        { DeviceTypeLumo, false, false, false, false, false, false, true, ViewIdle },
        { DeviceTypeLumo, false, false, false, false, true, false, false, ViewStore },
    };
    for (const auto& c : cases)
    {
        // The distance from the start of the table is the row index, which names the failing row.
        SCOPED_TRACE (&c - cases);
        auto s = connected (c.type);
        s.firmwareUpdateRequested = c.firmwareUpdate;
        s.vendoryActive = c.store;
        s.presetModeKnown = c.known;
        s.arcadePreset = c.arcade;
        RecordingEffects effects;
        MainTickState st;
        st.mShowMemoryManager = c.memory;
        st.mShowPresetManager = c.preset;
        st.mShowSetupManager = c.setup;
        // All rows start with the setup manager requested, so the ones expecting another page also
        // show that an old request does not stick. Only the row marked as kept lives off this
        // value.
        st.mRequestedView = ViewSetupManager;
        runMainTick (s, st, effects);
        EXPECT_EQ (effects.view, c.expected);
        // The chosen page is written back, so the next tick starts from what is really shown.
        EXPECT_EQ (st.mRequestedView, c.expected);
    }

    // A Lumo without a parameter report yet waits and forgets its request.
    auto s = connected (DeviceTypeLumo);
    s.lumoParameterReceived = false;
    state.mRequestedView = ViewEditor;
    tick (s);
    EXPECT_EQ (fx.text, waiting);
    EXPECT_EQ (state.mRequestedView, ViewIdle);

    // Other types outside normal mode: the idle page.
    RecordingEffects other;
    // The four types tested above get the firmware update page in this mode; a PX-606 does not,
    // yet its title still names it.
    auto px = connected (DeviceTypePX606);
    px.deviceMode = 1;
    px.firstReportTime = px.now - 3000;
    runMainTick (px, state, other);
    EXPECT_EQ (other.view, ViewIdle);
    EXPECT_EQ (other.title, "Brevion PX-606 - Unit");
}

TEST_F (MainTick, UpdateChecksOncePerRunAndDevice)
{
    auto s = connected (DeviceTypeRX310);
    // The alert setting allows the automatic checks. Application and firmware are requested
    // separately, but one thread start serves both.
    s.updateAlert = true;
    tick (s);
    EXPECT_TRUE (fx.called ("requestApplication"));
    EXPECT_TRUE (fx.called ("requestFirmware"));
    EXPECT_TRUE (fx.called ("startUpdateThread"));

    struct Case
    {
        bool alert, appAsked, firmwareAsked, running;
        int launchMode, migrationStep;
        bool expectStart;
    };
    // The first row starts a run for the firmware alone, since the application was already asked
    // for. In the fourth both are still due, but a second run must not start beside a busy one.
    const Case cases[] = {
        { true, true, false, false, 0, 0, true },    { true, true, true, false, 0, 0, false },
        { false, false, false, false, 0, 0, false }, { true, false, false, true, 0, 0, false }, // a run is busy: later
        { true, false, false, false, 2, 0, false },                                             // launched for a device
        { true, false, false, false, 0, 8, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (&c - cases);
        auto v = connected (DeviceTypeLumo);
        v.updateAlert = c.alert;
        v.appUpdateCheckRequested = c.appAsked;
        v.firmwareCheckRequested = c.firmwareAsked;
        v.updateThreadRunning = c.running;
        v.launchMode = c.launchMode;
        v.migrationStep = c.migrationStep;
        RecordingEffects effects;
        MainTickState st;
        runMainTick (v, st, effects);
        EXPECT_EQ (effects.called ("startUpdateThread"), c.expectStart);
        // A start is not enough: an application check already asked for in this run must not be
        // requested again.
        EXPECT_EQ (effects.called ("requestApplication"), c.expectStart && ! c.appAsked);
    }
}

TEST_F (MainTick, OffersInOrder)
{
    struct Case
    {
        int app, firmware;
        bool newerFile;
        const char* expected;
    };
    // The application comes first, with status 3 or 1. Next is a newer firmware file on the
    // computer, for firmware status 3 or 0, and last the firmware download for status 1. Status 3
    // without such a file offers nothing, and neither do the 4 and 5 used here.
    const Case cases[] = {
        { 3, 1, true, "update 1 toggle 13" },
        { 1, 1, true, "update 0 toggle 12" },
        { 0, 3, true, "update 3 toggle 15" },
        { 0, 3, false, nullptr },
        { 0, 0, true, "update 3 toggle 15" },
        { 0, 0, false, nullptr },
        { 0, 1, false, "update 2 toggle 14" },
        { 5, 4, true, nullptr },
        { 0, 5, true, nullptr },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (&c - cases);
        auto s = connected (DeviceTypeRX310);
        s.applicationItemStatus = c.app;
        s.firmwareItemStatus = c.firmware;
        // Version 3.5 is lower than the connected 4.0. The offer still comes, because the tick
        // relies on the effect's answer and does not compare the versions itself.
        auto effects = withNewerFirmwareFile (c.newerFile, 3, 5);
        MainTickState st;
        st.mUpdateResultsReady = true;
        runMainTick (s, st, effects);
        if (c.expected != nullptr)
        {
            EXPECT_TRUE (effects.called (c.expected)) << effects.calls.joinIntoString (", ");
            EXPECT_TRUE (st.mUpdateResultsReady); // the rest waits for a later tick
            EXPECT_EQ (effects.view, -1);         // the tick ended
        }
        else
        {
            EXPECT_FALSE (st.mUpdateResultsReady);
            EXPECT_EQ (effects.view, ViewEditor);
        }
        // The minor number is padded to two digits, so 3.5 becomes "3.05". The version is set only
        // when the firmware had no item of its own (status 0), a file was found and no application
        // offer ended the tick before that.
        EXPECT_EQ (effects.called ("version 3.05"), c.firmware == 0 && c.newerFile && c.app != 3 && c.app != 1);
    }
}

TEST_F (MainTick, UserRequestedCheckCountsItsWindows)
{
    auto s = connected (DeviceTypeRX310);
    s.applicationItemStatus = 1;
    s.firmwareItemStatus = 1;
    state.mUpdateResultsReady = true;
    // 1 marks a check the user asked for and 0 an automatic one. Each offer window adds 1, so
    // anything above 1 means that something has already been shown.
    state.mUpdateCheckCounter = 1;

    tick (s);
    EXPECT_TRUE (fx.called ("update 0 toggle 12"));
    EXPECT_EQ (state.mUpdateCheckCounter, 2);

    // The window is open: nothing more until it closes.
    fx.calls.clear();
    tick (s);
    EXPECT_TRUE (fx.calls.isEmpty());

    // Closed (the window declined its item): the firmware offer follows.
    fx.dialogOpen = fx.dialogStored = false;
    // Status 5 is no longer offered, which lets the next tick move on to the firmware.
    s.applicationItemStatus = 5;
    tick (s);
    EXPECT_TRUE (fx.called ("update 2 toggle 14"));
    EXPECT_EQ (state.mUpdateCheckCounter, 3);

    // Nothing left: no "No update available." since something was offered.
    fx.dialogOpen = fx.dialogStored = false;
    fx.calls.clear();
    s.firmwareItemStatus = 5;
    tick (s);
    EXPECT_FALSE (fx.called ("update 5 toggle 0"));
    // Back to 0 with the results used up, so the next automatic check is not taken for a requested
    // one.
    EXPECT_EQ (state.mUpdateCheckCounter, 0);
    EXPECT_FALSE (state.mUpdateResultsReady);

    // A requested check that finds nothing says so once; an automatic one says nothing.
    for (int counter : { 1, 0 })
    {
        // Both items still have status 5 from above, so there is nothing to offer and only the
        // counter decides whether a message appears.
        RecordingEffects effects;
        MainTickState st;
        st.mUpdateResultsReady = true;
        st.mUpdateCheckCounter = counter;
        runMainTick (s, st, effects);
        EXPECT_EQ (effects.called ("update 5 toggle 0"), counter == 1);
        EXPECT_EQ (st.mUpdateCheckCounter, 0);
    }
}

// Help, "Check for updates" without a device, or before the device is
// seen: the connection windows and the application's offer or "No update
// available." come all the same; firmware waits for a device. A device being
// identified is waited for: the check then ends with its firmware result.
TEST_F (MainTick, RequestedCheckIsAnsweredWithoutADevice)
{
    auto unseen = connected (DeviceTypeLumo);
    unseen.deviceSeen = false;
    auto identifying = connected (DeviceTypeLumo);
    // Seen and with a serial, but without a first report: this is the device whose identification
    // is still to come.
    identifying.firstReportTime = 0;
    const std::pair<const char*, MainTickSnapshot> rows[] = { { "no device", MainTickSnapshot() },
                                                              { "not seen", unseen },
                                                              { "identifying", identifying } };
    for (const auto& [what, device] : rows)
    {
        SCOPED_TRACE (what);
        for (int result : { 0, 1 })
        {
            RecordingEffects effects;
            MainTickState st;
            st.mConnectResult = result;
            runMainTick (device, st, effects);
            EXPECT_TRUE (effects.called (result == 0 ? "window 6" : "window 7"));
            EXPECT_EQ (effects.text, waiting);
        }

        struct Case
        {
            int counter, application, firmware;
            const char* shown;
        };
        // For this row a check without an application offer may not end yet, because the firmware
        // result is still open.
        const bool held = juce::String (what) == "identifying";
        // An empty string means that the tick logs nothing at all. Counter 2 with nothing left
        // stays silent because a window was already shown, and counter 0 stays silent even though
        // an application update is there.
        for (const auto& c :
             { Case { 1, 1, 1, "update 0 toggle 12" }, Case { 1, 3, 0, "update 1 toggle 13" },
               Case { 1, 0, 1, held ? "" : "update 5 toggle 0" }, Case { 2, 5, 0, "" }, Case { 0, 1, 0, "" } })
        {
            auto s = device;
            s.applicationItemStatus = c.application;
            s.firmwareItemStatus = c.firmware;
            RecordingEffects effects;
            MainTickState st;
            st.mUpdateResultsReady = true;
            st.mUpdateCheckCounter = c.counter;
            runMainTick (s, st, effects);
            const auto shown = effects.calls.joinIntoString ("|");
            // Compares the whole log, so an unexpected extra call fails as well as a missing one.
            EXPECT_EQ (shown, c.shown) << c.counter << " " << c.application;
            EXPECT_EQ (effects.text, waiting);
            // An automatic check's results wait for a device, and a user's for an identification.
            const bool offered =
                juce::String (c.shown).startsWith ("update 0") || juce::String (c.shown).startsWith ("update 1");
            EXPECT_EQ (st.mUpdateResultsReady.load(), c.counter == 0 || offered || held);
            // An offer takes counter 1 to 2. While the identification is awaited the counter keeps
            // its value, so the check is still known as the user's. Otherwise the check is over
            // and it returns to 0.
            EXPECT_EQ (st.mUpdateCheckCounter, offered ? c.counter + 1 : held ? c.counter : 0);
        }
    }
}

// A user's check that ends while the device is being identified waits for
// the identification and then ends with the device's firmware result; one
// that never completes ends without it after the bound.
TEST_F (MainTick, RequestedCheckWaitsForTheIdentification)
{
    struct Case
    {
        const char* what;
        int firmwareStatus;
        bool newerFile;
        juce::int64 identifiedAfter; // ms after the check ended; -1: never
        const char* shown;
    };
    const Case cases[] = {
        { "firmware to download", DownloadItemToFetch, false, 3000, "update 2 toggle 14" },
        { "firmware on the computer", DownloadItemNone, true, 3000, "version 4.07|update 3 toggle 15" },
        { "nothing for this device", DownloadItemNone, false, 3000, "update 5 toggle 0" },
        { "never identified", DownloadItemToFetch, false, -1, "update 5 toggle 0" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto s = connected (DeviceTypeLumo);
        s.presetNamesComplete = false; // a Lumo waits for its names
        s.firmwareItemStatus = c.firmwareStatus;
        // Both checks count as already asked for, so no tick starts a new one. Its log entry would
        // end the loop below too early.
        s.appUpdateCheckRequested = s.firmwareCheckRequested = true;
        auto effects = withNewerFirmwareFile (c.newerFile, 4, 7);
        MainTickState st;
        st.mUpdateResultsReady = true;
        st.mUpdateCheckCounter = 1;
        const auto ended = s.now;
        // Moves the clock in steps of 100 ms and stops at the first logged call. The extra 200 ms
        // beyond the bound leaves room for the tick that gives up waiting; if none does, the log
        // stays empty and the comparison after the loop fails.
        for (juce::int64 t = 0; t <= checkWaitsForIdentificationMs + 200 && effects.calls.isEmpty(); t += 100)
        {
            s.now = ended + t;
            // For 3000 the names are missing up to t = 2900 and complete from t = 3000. With -1
            // they never arrive.
            s.presetNamesComplete = c.identifiedAfter >= 0 && t >= c.identifiedAfter;
            runMainTick (s, st, effects);
            // The tick that answers may already have moved on to a page, so the waiting text is
            // only required of the ticks before it.
            if (effects.calls.isEmpty())
            {
                EXPECT_EQ (effects.text, waiting) << t;
            }
        }
        EXPECT_EQ (effects.calls.joinIntoString ("|"), c.shown);
        if (c.identifiedAfter < 0)
        {
            // s.now still holds the time of the tick that answered, so this catches an answer
            // given before the bound is reached.
            EXPECT_GE (s.now - ended, checkWaitsForIdentificationMs) << "held up to the bound";
        }
    }
}

TEST_F (MainTick, ConnectionResultsAndWatch)
{
    auto s = connected (DeviceTypeRX310);
    state.mConnectResult = 1;
    fx.dialogStored = true;
    tick (s);
    EXPECT_FALSE (fx.called ("window 7"));
    // A stored dialog only delays the result: it stays in the state until a window can be shown.
    EXPECT_EQ (state.mConnectResult, 1);
    fx.dialogStored = false;
    tick (s);
    EXPECT_TRUE (fx.called ("window 7"));
    // -1 means no result is waiting, so each result opens its window once.
    EXPECT_EQ (state.mConnectResult, -1);
    state.mConnectResult = 0;
    tick (s);
    EXPECT_TRUE (fx.called ("window 6"));

    // The contacting window after 2 s of a running check, ended when it finishes.
    s.connectState = 1;
    // The limit is exclusive: exactly 2000 ms shows nothing yet, 2001 ms opens the window.
    s.connectStartTime = s.now - 2000;
    fx.calls.clear();
    tick (s);
    EXPECT_FALSE (fx.called ("contacting 16"));
    s.connectStartTime = s.now - 2001;
    tick (s);
    EXPECT_TRUE (fx.called ("contacting 16"));
    // The state has to remember this window, so that the end of the check closes it through
    // endConnectionWindow() and not through a plain endDialog().
    EXPECT_TRUE (state.mConnectionWindowShown);
    s.connectState = 2;
    tick (s);
    EXPECT_TRUE (fx.called ("endConnectionWindow"));
    EXPECT_FALSE (fx.called ("endDialog 0"));
}

TEST_F (MainTick, SignInRequestRunsTheChainWithTheTimerStopped)
{
    auto s = connected (DeviceTypeRX310);
    s.signInRequested = true;
    tick (s);
    // The request is cleared only after the chain, so the timer has to be off until then. A tick
    // arriving in between could find the request still set and open the chain again.
    const juce::StringArray expected { "stopTimer", "chain 20", "clearSignInRequested", "startTimer 100" };
    juce::StringArray seen;
    // Drops unrelated calls but keeps order and repeats, so a second stop or start of the timer
    // would fail the comparison.
    for (const auto& c : fx.calls)
        if (expected.contains (c))
            seen.add (c);
    EXPECT_EQ (seen, expected);
    EXPECT_EQ (fx.view, ViewEditor); // the tick goes on
}

TEST_F (MainTick, CheckSequenceProgressInTheResetWindow)
{
    // A null text means that the tick must log nothing for that check state. State 8 closes the
    // window with result 1, while 9 leaves it open.
    const std::tuple<int, const char*> cases[] = {
        { 1, "message Kestrune Cabinet Processing..." },
        { 2, nullptr },
        { 3, "message User Cabinet Erasing..." },
        { 5, "message Preset Processing..." },
        { 7, "message Setup Checking..." },
        { 8, "endDialog 1" },
        // Ended early: the window itself shows that the run is over and why.
        { 9, nullptr },
    };
    for (const auto& [checkState, expected] : cases)
    {
        SCOPED_TRACE (checkState);
        auto s = connected (DeviceTypeLumo);
        s.checkState = checkState;
        RecordingEffects effects;
        effects.dialogStored = true;
        MainTickState st;
        // Progress goes only to the window with this number, and only while a dialog is stored.
        st.mOpenWindowNumber = 19;
        runMainTick (s, st, effects);
        if (expected == nullptr)
            EXPECT_TRUE (effects.calls.isEmpty());
        else
            EXPECT_EQ (effects.calls, juce::StringArray (expected));

        // Another window, or none stored: untouched.
        RecordingEffects other;
        // The same check state with another window up must neither change its message nor close
        // it, not even for state 8.
        st.mOpenWindowNumber = 21;
        other.dialogStored = true;
        runMainTick (s, st, other);
        EXPECT_TRUE (other.calls.isEmpty());
    }
}

TEST (WindowTitle, ByTypeAndLogin)
{
    // Types without a title of their own fall back to "Brevion Remote" and leave out the unit
    // name, but a login is still added.
    const std::tuple<int, const char*, const char*> cases[] = {
        { DeviceTypeLumo, "", "Brevion Lumo - Unit" },
        { DeviceTypeKVD, "", "Brevion K.V.D. - Unit" },
        { DeviceTypeRX310, "a@b.c", "Brevion RX-310 - Unit - a@b.c" },
        { DeviceTypeZendra, "", "Brevion Zendra - Unit" },
        { DeviceTypePX606, "", "Brevion PX-606 - Unit" },
        { DeviceTypeNone, "", "Brevion Remote" },
        { DeviceTypeFandor, "a@b.c", "Brevion Remote - a@b.c" },
        { DeviceTypePedalB, "", "Brevion Remote" },
    };
    for (const auto& [type, login, expected] : cases)
        EXPECT_EQ (buildWindowTitle (type, "Unit", login), expected);
    // No unit name known: no separator left over.
    EXPECT_EQ (buildWindowTitle (DeviceTypeLumo, "", ""), "Brevion Lumo");
    // Unit name and login each bring their own separator, so a missing name leaves a single dash
    // before the login.
    EXPECT_EQ (buildWindowTitle (DeviceTypeRX310, "", "a@b.c"), "Brevion RX-310 - a@b.c");
}

// The title names the kind the device identified itself as, while the tick's
// own choices follow the type in use.
TEST_F (MainTick, TitleNamesTheIdentifiedKind)
{
    auto s = connected (DeviceTypeRX310);
    s.firstReportTime = 0; // its link opens again
    // connected() leaves this field unset, and the title then follows deviceType, as the PX-606
    // title in PageChoice shows. Once set, it changes the title only.
    s.shownDeviceType = DeviceTypeLumo;
    tick (s);
    EXPECT_EQ (fx.title, "Brevion Lumo - Unit");
    EXPECT_EQ (fx.text, waiting);
}
} // namespace
