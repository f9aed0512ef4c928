/*
 * Checks the page's rules as plain functions, without building a page: value conversions, the
 * preset list, the save rule, preset conversion and the way into the store. Most tests walk a
 * table of inputs and expected results. The two longer procedures run against recording hosts,
 * which answer questions from preset fields and write each logged action to a list. That list is
 * joined with "|" and compared as one string, so a missing, extra or reordered step fails the row.
 */
#include "base/BrevionTables.h"
#include "controller/MainTraitement.h"
#include "editors/lumo/LumoEditorFacts.h"
#include "editors/lumo/LumoMessages.h"
#include "editors/lumo/LumoPageActions.h"
#include "editors/lumo/LumoPictureTables.h"
#include "editors/lumo/LumoPresetBox.h"

#include <gtest/gtest.h>

using namespace lumo;

// There are more device values than percents, so no two percents may share one. For example, 50 is
// sent as 64 and must read back as 50, and 37 goes out as 47.
TEST (LumoPercent, EveryPercentSurvivesTheRoundTrip)
{
    for (int i = 0; i <= 100; ++i)
        EXPECT_EQ (deviceToPercent (MainTraitement::lumoPercentToDevice (i)), i) << i;
}

// Only -1 passes through, as the mark of a value not received; -2 is clamped to 0 and everything
// from 127 up gives 100. Several device values can share a percent, as 2 and 3 both read 2, so the
// way back from device to percent and out again need not return the same number.
TEST (LumoPercent, DeviceValuesAreClampedAndUnreceivedStaysUnreceived)
{
    struct Row
    {
        int device, percent;
    };
    const Row rows[] = { { -1, -1 }, { -2, 0 },    { 0, 0 },     { 2, 2 },     { 3, 2 },
                         { 64, 50 }, { 127, 100 }, { 128, 100 }, { 255, 100 }, { 100000, 100 } };
    for (const auto& r : rows)
        EXPECT_EQ (deviceToPercent (r.device), r.percent) << r.device;
}

TEST (LumoControlValue, SlidersSendValueMinusMinimumAtTheirEnds)
{
    struct Row
    {
        int parameter;
        double value;
        int sent;
    };
    // Percent rows give the percent here; the controller maps it (checked below).
    const Row rows[] = { { EqGain1, -20, 0 },     { EqGain5, 20, 40 },        { OutputVolume, -95, 0 },
                         { OutputVolume, 0, 95 }, { OutputVolume, -55, 40 },  { SetupLevel, 12, 107 },
                         { SetupLevel, -95, 0 },  { PowerAmpVolume, 30, 30 }, { PowerAmpPresence, 50, 50 } };
    // The device counts from zero, so the table's minimum is subtracted. With a minimum of -95, an
    // output volume of -55 is sent as -55 + 95 = 40, and a setup level of 12 as 107.
    for (const auto& r : rows)
        EXPECT_EQ (controlToDeviceValue (r.value, gLumoParameterTable[r.parameter].minimum), r.sent) << r.parameter;
    // The expected numbers are the percent times 1.27, rounded to the nearest whole: 1.27 gives 1,
    // 2.54 gives 3 and 63.5 gives 64.
    EXPECT_EQ (MainTraitement::lumoPercentToDevice (50), 64);
    EXPECT_EQ (MainTraitement::lumoPercentToDevice (1), 1);
    EXPECT_EQ (MainTraitement::lumoPercentToDevice (2), 3);
    EXPECT_EQ (MainTraitement::lumoPercentToDevice (37), 47);
    EXPECT_EQ (MainTraitement::lumoPercentToDevice (100), 127);
}

TEST (LumoControlValue, ParameterNumbersCarriedByTheMainView)
{
    for (int p = 0; p < numParameterControls; ++p)
    {
        // Spells out the carried numbers independently of the code under test, so adding a
        // parameter to the main view means changing this line as well.
        const bool expected = (p >= 0 && p <= 6) || (p >= 13 && p <= 27) || p == 35 || p == 36 || p == 38;
        EXPECT_EQ (mainViewCarriesParameter (p), expected) << p;
    }
    for (int p : { 3, 4, 14, 15, 27 })
        EXPECT_TRUE (isPercentParameter (p));
    EXPECT_FALSE (isPercentParameter (2));
}

TEST (LumoIndexBoxes, DeviceValuesToItemIdsAndBack)
{
    struct Row
    {
        int device, id;
    };
    // Item ids start at 1 because a JUCE ComboBox uses 0 for no selection. Device value 6 is
    // therefore item 7, negative values select nothing, and values past the last index stay on
    // item 8.
    const Row rows[] = { { -1, 0 }, { -5, 0 }, { 0, 1 }, { 6, 7 }, { 7, 8 }, { 9, 8 }, { 255, 8 } };
    for (const auto& r : rows)
        EXPECT_EQ (indexItemIdFor (r.device), r.id) << r.device;

    struct IdRow
    {
        int id, maxId;
        std::optional<int> device;
    };
    // The way back does not clamp: an id outside 1 to maxId gives no value, so nothing wrong can
    // be sent. With 129 items the last one gives 128, the slot number that stands for the edited
    // preset.
    const IdRow ids[] = { { 0, 8, std::nullopt },
                          { -1, 8, std::nullopt },
                          { 1, 8, 0 },
                          { 8, 8, 7 },
                          { 9, 8, std::nullopt },
                          { 129, 129, 128 },
                          { 130, 129, std::nullopt },
                          { 5000, 129, std::nullopt } };
    for (const auto& r : ids)
        EXPECT_EQ (deviceValueForItemId (r.id, r.maxId), r.device) << r.id;
}

TEST (LumoArcadeFlags, OnlySlotsAndTheEditedPresetHaveAFlag)
{
    std::array<std::atomic<std::uint8_t>, 128> flags {};
    flags[5] = 1;
    struct Row
    {
        int slot;
        bool edited;
        std::optional<bool> flag;
    };
    // Slots 0 to 127 read the flag array and ignore the edited preset's flag, as slot 4 shows:
    // edited is true but the answer is false. Slot 128 uses only the edited flag. Any other number
    // has no flag at all, which differs from a false one.
    const Row rows[] = { { 5, false, true },          { 4, true, false },         { 128, true, true },
                         { 128, false, false },       { -1, true, std::nullopt }, { 129, true, std::nullopt },
                         { 255, false, std::nullopt } };
    for (const auto& r : rows)
        EXPECT_EQ (arcadeFlagOfSlot (r.slot, flags, r.edited), r.flag) << r.slot;
}

TEST (LumoPresetBox, NumbersHaveAtLeastTwoDigits)
{
    EXPECT_EQ (formatPresetNumber (1), "01");
    EXPECT_EQ (formatPresetNumber (9), "09");
    EXPECT_EQ (formatPresetNumber (10), "10");
    EXPECT_EQ (formatPresetNumber (128), "128");
}

// The edited preset is an extra row with id 129, placed right after its source slot and labelled
// with that slot's number and name plus a star. With source slot 3 it lands at index 4 as "04*
// Clean", and its letter follows the edited preset's own kind, A for arcade and S for simulation.
// The state is reused from row to row, so each row sets every field it depends on.
TEST (LumoPresetBox, RowsForTheEditedPresetCases)
{
    PresetBoxState s;
    s.names[3] = "Clean";
    s.names[4] = "Lead";
    s.slotArcade[4] = true;

    struct Row
    {
        int slot, source, modified;
        bool fromDevice, editedArcade;
        int count, selected;
        int editedAt;
        const char* editedText;
    };
    const Row rows[] = {
        { 4, 3, 0, true, false, 128, 5, -1, "" },             // no edit: no item 129 whatever 39 holds
        { 128, 3, 1, true, true, 129, 129, 4, "A04* Clean" }, // right after item 4, name of slot 3
        { 128, 3, 0, true, false, 128, 129, -1, "" },         // 38 = 128 before 40 arrives: nothing to select
        { 4, 3, 1, false, false, 129, -1, 4, "S04* Clean" },  // a file plays: nothing selected
    };
    for (const auto& r : rows)
    {
        s.slot = r.slot;
        s.sourceSlot = r.source;
        s.modified = r.modified;
        s.fromDevice = r.fromDevice;
        s.editedArcade = r.editedArcade;
        const auto box = buildPresetBoxRows (s);
        ASSERT_EQ ((int) box.items.size(), r.count) << r.slot;
        EXPECT_EQ (box.selectedId, r.selected);
        int ticked = 0;
        for (const auto& item : box.items)
            ticked += item.ticked ? 1 : 0;
        // Id 129 can be the selected id before its row exists, so a tick is expected there only
        // once the modified flag is set. For the other rows a positive id means one ticked item,
        // and -1 means none.
        const bool selectable = r.selected == 129 ? r.modified != 0 : r.selected > 0;
        EXPECT_EQ (ticked, selectable ? 1 : 0);
        if (r.editedAt >= 0)
        {
            EXPECT_EQ (box.items[(size_t) r.editedAt].id, 129);
            EXPECT_EQ (box.items[(size_t) r.editedAt].text, r.editedText);
        }
    }
    // Without the edited row the indexes match the slots again, so index 4 is slot 4 with its own
    // name.
    s.modified = 0;
    const auto box = buildPresetBoxRows (s);
    EXPECT_EQ (box.items[3].text, "S04 Clean");
    EXPECT_EQ (box.items[4].text, "A05 Lead");
    EXPECT_EQ (box.items[6].text, "S07 "); // an empty name keeps the blank
    // The edited row stands for its source slot, here 3. Any other id is simply the slot plus one,
    // so item 5 is slot 4.
    EXPECT_EQ (slotOfPresetItem (129, 3), 3);
    EXPECT_EQ (slotOfPresetItem (5, 3), 4);
}

TEST (LumoPictures, EntriesInsideTheTablesOnly)
{
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ (powerAmpPicture (i).getWidth(), 140) << i;
        EXPECT_EQ (roomPicture (i).getWidth(), 524) << i;
        EXPECT_EQ (roomPicture (i).getHeight(), 405) << i;
    }
    // These are the first indexes outside the tables on either side, and -1 is also what an
    // unreceived parameter holds. Both must give a null image rather than read past a table.
    for (int i : { -1, 8 })
    {
        EXPECT_TRUE (powerAmpPicture (i).isNull());
        EXPECT_TRUE (roomPicture (i).isNull());
    }
}

TEST (LumoSaveRule, RefusedUnlessTheCabinetIsInTheDevice)
{
    EXPECT_FALSE (saveRefusal (0, "Lumo", false).has_value());
    for (int location : { 1, 2 })
        for (bool arcade : { false, true })
        {
            const auto m = saveRefusal (location, "Lumo", arcade);
            ASSERT_TRUE (m.has_value());
            EXPECT_EQ (m->windowTitle, "Save Preset");
            // The arcade title begins with a space, and the comparison is exact.
            EXPECT_EQ (m->title, arcade ? " You can't save this preset" : "You can't save this preset");
            // The model is named twice.
            const int first = m->message.indexOf ("your Brevion Lumo");
            EXPECT_GE (first, 0);
            // The search starts one character after the first mention, so it can only find a later
            // one. A missing second mention returns -1, which is not greater than the first
            // position and fails the check.
            EXPECT_GT (m->message.indexOf (first + 1, "your Brevion Lumo,"), first);
        }
}

namespace
{
// Only actions and the question itself are logged. Whether to ask and whether the page is alive
// are answered silently, so the expected logs do not show how often the code looks.
struct RecordingConversion : ConversionHost
{
    bool ask = true, alive = true, tick = false;
    int answer = 1;
    juce::StringArray log;
    bool askBeforeConverting() override { return ask; }
    int askConversion (const PageMessage& q, bool& dontShowAgain) override
    {
        log.add ("ask " + q.title);
        // The tick is reported whatever the answer is, so Cancel can come with a tick too.
        dontShowAgain = tick;
        return answer;
    }
    void stopAskingBeforeConverting() override { log.add ("stop asking"); }
    bool pageAlive() override { return alive; }
    void sendParameter (int p, int v) override { log.add ("send " + juce::String (p) + "=" + juce::String (v)); }
    void setPresetArcade (bool a) override { log.add (a ? "arcade" : "simulation"); }
    void showWaitCover() override { log.add ("cover"); }
};
} // namespace

// The tick is saved before anything else is decided, so it survives both a cancel and a page that
// has gone. After that, a conversion goes ahead only if the page is still alive and the answer was
// 1; when no question is asked, the answer field plays no part. The parameter is sent before the
// preset's kind is changed, and the cover comes last.
TEST (LumoConversion, AskedOrNotCancelledOrContinued)
{
    struct Row
    {
        bool ask, tick;
        int answer;
        bool alive;
        const char* log;
    };
    const Row rows[] = {
        { true, false, 1, true, "ask Preset conversion|send 34=1|arcade|cover" },
        { true, true, 0, true, "ask Preset conversion|stop asking" }, // toggle + Cancel: setting saved, nothing sent
        { true, false, 0, true, "ask Preset conversion" },
        { false, false, 0, true, "send 34=1|arcade|cover" },
        { true, false, 1, false, "ask Preset conversion" },            // page gone during the question
        { true, true, 1, false, "ask Preset conversion|stop asking" }, // gone, the tick still saved
    };
    for (const auto& r : rows)
    {
        RecordingConversion host;
        host.ask = r.ask;
        host.tick = r.tick;
        host.answer = r.answer;
        host.alive = r.alive;
        convertPreset (host, true);
        EXPECT_EQ (host.log.joinIntoString ("|"), r.log);
    }
    RecordingConversion back;
    // The other direction sends 0 for the same parameter 34 and marks the preset as a simulation.
    back.ask = false;
    convertPreset (back, false);
    EXPECT_EQ (back.log.joinIntoString ("|"), "send 34=0|simulation|cover");
}

TEST (LumoStore, VersionTexts)
{
    struct Row
    {
        const char* text;
        int major, minor, revision;
    };
    // A missing part or one that is not a number counts as 0 without moving the others: "2.x.7"
    // keeps 7 as its revision.
    const Row rows[] = { { "2.4.0", 2, 4, 0 }, { "3", 3, 0, 0 }, { "2.x.7", 2, 0, 7 }, { "", 0, 0, 0 } };
    for (const auto& r : rows)
    {
        const auto v = parseVersion (r.text);
        EXPECT_EQ (v.major, r.major);
        EXPECT_EQ (v.minor, r.minor);
        EXPECT_EQ (v.revision, r.revision);
    }
}

namespace
{
// The defaults let every check pass: logged in, online, lists read, and an app version equal to
// the required one. A row therefore changes only what it is about.
struct RecordingStore : StoreHost
{
    bool shown = false, mode = false, online = true, logged = true, refused = false, listsRead = true, running = false,
         alive = true, loginSets = true;
    // Answers are used up from the front, and an empty list answers 0, the cancel. A login asked
    // for once too often therefore ends instead of repeating for ever.
    std::vector<int> loginAnswers;
    int waitAnswer = 1, upgradeAnswer = 0;
    juce::String required = "2.4.0";
    Version app { 2, 4, 0 };
    juce::StringArray log;

    bool storePageShown() override { return shown; }
    bool storeModeOn() override { return mode; }
    bool checkOnlineAccess() override
    {
        log.add ("online");
        return online;
    }
    bool loggedIn() override { return logged; }
    int runLoginWindow() override
    {
        log.add ("login");
        const int r = loginAnswers.empty() ? 0 : loginAnswers.front();
        if (! loginAnswers.empty())
            loginAnswers.erase (loginAnswers.begin());
        // The window's answer and the account's state are kept apart, so a test can have the
        // window say yes while nobody is logged in.
        if (r == 1 && loginSets)
            logged = true;
        return r;
    }
    void closeLoginWindow() override { log.add ("close login"); }
    void loginWindowDone() override {}
    void notifyLogin() override { log.add ("notify"); }
    void showLoggedIn() override { log.add ("picture"); }
    bool catalogueLoginRefused() override { return refused; }
    bool catalogueListsRead() override { return listsRead; }
    bool catalogueReadingRunning() override { return running; }
    void startCatalogueReading() override { log.add ("read lists"); }
    int runWaitWindow() override
    {
        log.add ("wait");
        return waitAnswer;
    }
    juce::String requiredAppVersion() override { return required; }
    Version appVersion() override { return app; }
    int showUpgradeNotice() override
    {
        log.add ("upgrade");
        return upgradeAnswer;
    }
    void startUpdate() override { log.add ("update"); }
    void enterStoreMode() override { log.add ("store"); }
    bool pageAlive() override { return alive; }
};
} // namespace

// The rows follow the checks in their order: page already shown, store mode, login, online access,
// catalogue, app version. Each early exit has a log that stops at the step that ended it. After a
// fresh login the notice goes out before the online check, and someone already logged in starts at
// the online check.
TEST (LumoStore, ChecksOfTheMainView)
{
    struct Row
    {
        const char* name;
        std::function<void (RecordingStore&)> setUp;
        StoreResult result;
        const char* log;
    };
    const Row rows[] = {
        { "page shown", [] (RecordingStore& h) { h.shown = true; }, StoreResult::alreadyShown, "" },
        { "store mode already on", [] (RecordingStore& h) { h.mode = true; }, StoreResult::opened, "store" },
        { "offline", [] (RecordingStore& h) { h.online = false; }, StoreResult::abandoned, "online" },
        { "log-in cancelled",
          [] (RecordingStore& h)
          {
              h.logged = false;
              h.loginAnswers = { 0 };
          },
          StoreResult::abandoned, "login|close login" },
        { "signed in",
          [] (RecordingStore& h)
          {
              h.logged = false;
              h.loginAnswers = { 1 };
          },
          StoreResult::opened, "login|notify|online|close login|picture|store" },
        { "window says yes, account says no",
          [] (RecordingStore& h)
          {
              h.logged = false;
              h.loginSets = false;
              // A yes from the window is not enough: the account is looked at again, and the
              // attempt ends without any notice being sent.
              h.loginAnswers = { 1 };
          },
          StoreResult::abandoned, "login" },
        { "catalogue refused", [] (RecordingStore& h) { h.refused = true; }, StoreResult::abandoned,
          "online|close login|picture" },
        { "wait cancelled",
          [] (RecordingStore& h)
          {
              h.listsRead = false;
              h.waitAnswer = 0;
          },
          StoreResult::abandoned, "online|close login|picture|read lists|wait" },
        { "lists arrive from the run under way",
          [] (RecordingStore& h)
          {
              h.listsRead = false;
              // With a reading already running, the wait begins without a second "read lists". The
              // row below it has no run, so one is started first.
              h.running = true;
          },
          StoreResult::opened, "online|close login|picture|wait|store" },
        { "a run that ended without the lists starts again", [] (RecordingStore& h) { h.listsRead = false; },
          StoreResult::opened, "online|close login|picture|read lists|wait|store" },
        { "too old",
          [] (RecordingStore& h) {
              // The minor number decides here: 2.3.9 is older than 2.4.0 although its revision is
              // higher. A required "3" reads as 3.0.0 and so refuses 2.4.0 as well.
              h.app = { 2, 3, 9 };
          },
          StoreResult::abandoned, "online|close login|picture|upgrade" },
        { "too old, update",
          [] (RecordingStore& h)
          {
              h.app = { 2, 3, 9 };
              // Choosing the update starts it, but the store still does not open, so the result
              // stays abandoned.
              h.upgradeAnswer = 1;
          },
          StoreResult::abandoned, "online|close login|picture|upgrade|update" },
        { "major only", [] (RecordingStore& h) { h.required = "3"; }, StoreResult::abandoned,
          "online|close login|picture|upgrade" },
        { "page gone in the wait",
          [] (RecordingStore& h)
          {
              h.listsRead = false;
              // The wait itself answers 1, yet the result is pageGone: the page's life is checked
              // after the window closes, before anything more is done with the page.
              h.alive = false;
          },
          StoreResult::pageGone, "online|close login|picture|read lists|wait" },
    };
    for (const auto& r : rows)
    {
        // A new host for each row keeps the log and the used-up login answers from carrying over.
        RecordingStore host;
        r.setUp (host);
        EXPECT_EQ (openStoreFromMainView (host), r.result) << r.name;
        EXPECT_EQ (host.log.joinIntoString ("|"), r.log) << r.name;
    }
}
