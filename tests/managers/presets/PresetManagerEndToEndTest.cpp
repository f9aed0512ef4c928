#include "managers/presets/PresetManagerPage.h"

#include "devicelink/LinkThreads.h"
#include "devicelink/USBThread.h"
#include "devicelink/USBThreadR.h"
#include "managers/RXChannelChange.h"
#include "model/LumoParameters.h"
#include "model/RXParameters.h"
#include "presets/LumoPresetRecord.h"
#include "presets/PresetFormat.h"
#include "presets/RXPresetFile.h"
#include "ScriptedPresetPrompts.h"
#include "support/ControllerFixture.h"
#include "support/LinkTestSupport.h"
#include "support/NameSamples.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using rx310test::ScriptedPresetPrompts;
using rx310test::SimulatedDevice;
using rx310test::SimulatedLink;
using Record = SimulatedDevice::PresetRecord;

namespace rx310test
{
void PrintTo (const SimulatedDevice::PresetRecord& r, std::ostream* os)
{
    *os << "{" << r.name << " | " << r.cabinetNames[0] << " | " << r.cabinetNames[1] << " | arcade " << r.arcade
        << " |";
    for (int v : r.values)
        *os << " " << v;
    *os << "}";
}
} // namespace rx310test

namespace
{
// A page of each family on a simulated device whose presets are all distinct.
class PresetManagerEndToEnd : public rx310test::ControllerFixture, public ::testing::WithParamInterface<bool>
{
protected:
    bool lumo() const { return GetParam(); }
    int slots() const { return lumo() ? 128 : 100; }

    void SetUp() override
    {
        ControllerFixture::SetUp();
        auto& c = controller();
        presetFolder = rx310test::makeUniqueTemporaryFolder ("presetmgr").getChildFile ("Presets");
        c.setPresetFolder (presetFolder);
        c.setShowWelcomePresetManager (false);
        link = std::make_unique<SimulatedLink> (lumo() ? SimulatedDevice::lumo() : SimulatedDevice::rx310());
        link->device().useDistinctPresets();
        link->start();
        ASSERT_TRUE (link->waitLinked());
        askForNames();
        prompts = std::make_shared<ScriptedPresetPrompts>();
        if (lumo())
            page = std::make_unique<LumoPresetManager> (prompts);
        else
            page = std::make_unique<RXPresetManager> (prompts);
    }

    void TearDown() override
    {
        page.reset();
        rx310test::pumpFor (20);
        link.reset();
        presetFolder.getParentDirectory().deleteRecursively();
        ControllerFixture::TearDown();
    }

    void askForNames()
    {
        auto* r = linkthreads::currentReceiveThread();
        ASSERT_NE (r, nullptr);
        r->mAllNamesReceived = false;
        linkthreads::getSendThread (false)->queueMessage ({ MsgRequestPresetNames });
        ASSERT_TRUE (rx310test::pumpUntil ([r] { return r->mAllNamesReceived.load(); }, 5000));
    }

    std::vector<Record> deviceState() const
    {
        std::vector<Record> out;
        for (int i = 0; i < slots(); ++i)
            out.push_back (link->device().presetRecord (i));
        return out;
    }

    void selectRows (int first, int last)
    {
        auto* list = page->getDeviceList();
        list->deselectAllRows();
        for (int i = first; i <= last; ++i)
            list->selectRow (i, false, false);
    }

    void dropOnList (int row, bool fromSelf, bool insert)
    {
        auto* list = page->getDeviceList();
        list->mTargetRow = row;
        list->mMovedWithin = fromSelf;
        list->mInsertMode = insert;
        list->mDropped = true;
    }

    // Device rows first..last saved as files into the folder, made first.
    bool backUp (int first, int last, const juce::File& folder)
    {
        if (! folder.createDirectory())
            return false;
        selectRows (first, last);
        return page->dropDeviceRowsOnTree (folder) && runQueue();
    }

    bool runQueue (int timeoutMs = 60000)
    {
        rx310test::pumpUntil ([this] { return page->queueState().isRunning(); }, 2000);
        return rx310test::pumpUntil ([this] { return ! page->queueState().isRunning(); }, timeoutMs);
    }

    // The file of a slot read back, in the device's terms.
    Record readBack (const juce::File& file) const
    {
        Record r;
        r.name = file.getFileNameWithoutExtension();
        if (lumo())
        {
            LumoPresetRecord record;
            EXPECT_EQ (record.readFile (file), 0) << file.getFullPathName();
            for (int p = 0; p < 34; ++p)
                r.values[(size_t) p] = record.getParameter (p);
            r.arcade = record.getHeaderByte (12) != 0;
            r.values[34] = r.arcade ? 1 : 0;
            r.cabinetNames[0] = record.getCabinetName();
            return r;
        }
        juce::String text;
        EXPECT_TRUE (loadPresetText (file, text));
        auto root = parsePresetDocument (text);
        EXPECT_NE (root, nullptr);
        RXPresetImage image;
        if (root != nullptr)
            readRXPresetDocument (*root, image, DeviceTypeRX310);
        for (int c = 0; c < 2; ++c)
        {
            for (int p = 0; p < kRXChannelParameterCount; ++p)
                r.values[(size_t) (c * 39 + p)] = image.values[c][p];
            r.cabinetNames[(size_t) c] = image.cabinetNames[c];
        }
        return r;
    }

    juce::Array<juce::File> filesIn (const juce::File& folder) const
    {
        return folder.findChildFiles (juce::File::findFiles, false, "*");
    }

    juce::File presetFolder;
    std::unique_ptr<SimulatedLink> link;
    std::shared_ptr<ScriptedPresetPrompts> prompts;
    std::unique_ptr<PresetManagerPage> page;
};

// What a move {from -> to} does to a list of presets.
void modelMove (std::vector<Record>& v, int from, int to)
{
    const auto r = v[(size_t) from];
    v.erase (v.begin() + from);
    v.insert (v.begin() + to, r);
}
} // namespace

TEST_P (PresetManagerEndToEnd, BackUpResetAndRestoreEveryPresetByteForByte)
{
    const auto before = deviceState();
    EXPECT_EQ (page->getDeviceList()->mItems.size(), slots());
    EXPECT_EQ (page->getDeviceList()->mItems[5].mName, before[5].name);

    // Back up: every row dragged onto a folder of the tree.
    const auto backup = presetFolder.getChildFile ("Backup");
    ASSERT_TRUE (backUp (0, slots() - 1, backup));
    const auto files = filesIn (backup);
    ASSERT_EQ (files.size(), slots());
    for (int slot = 0; slot < slots(); ++slot)
    {
        const auto file = backup.getChildFile (before[(size_t) slot].name + ".brp");
        ASSERT_TRUE (file.existsAsFile()) << slot;
        auto expected = before[(size_t) slot];
        EXPECT_EQ (readBack (file), expected) << slot;
    }

    // Reset every preset.
    prompts->yesNo = { true };
    selectRows (0, slots() - 1);
    page->erasePresets (1);
    ASSERT_TRUE (runQueue());
    for (const auto& r : deviceState())
        ASSERT_EQ (r.name, "INIT PRESET");

    // Restore: the folder dropped on row 0.
    page->useSelection ({ backup });
    prompts->yesNo = { true };
    dropOnList (0, false, false);
    ASSERT_TRUE (runQueue());
    const auto after = deviceState();
    for (int slot = 0; slot < slots(); ++slot)
        EXPECT_EQ (after[(size_t) slot], before[(size_t) slot]) << slot;
    EXPECT_EQ (prompts->count ("message"), 0);
    EXPECT_EQ (page->getDeviceList()->mItems[slots() - 1].mName, before[(size_t) slots() - 1].name);
}

// A device that sends no cabinet names with its dumps, while the receive
// side still holds the names of the sound playing: each backed-up file names
// the cabinets of its own preset, and the restore puts each preset back on
// its own cabinet slots.
TEST_P (PresetManagerEndToEnd, BackedUpFilesNameTheirOwnCabinetsAndRestoreKeepsTheSlots)
{
    auto& device = link->device();
    device.sendNamesWithDumps (false);
    for (int k = 0; k < 8; ++k)
        device.setCabinetName (k, "SLOT CAB " + juce::String (k));
    constexpr int n = 4, restoredFrom = 20;
    const int channels = lumo() ? 1 : 2;
    // Channel c of preset slot s plays cabinet slot s + 2 + c.
    const auto cabinetOf = [] (int slot, int channel) { return slot + 2 + channel; };
    for (int slot = 0; slot < n; ++slot)
        for (int c = 0; c < channels; ++c)
        {
            if (lumo())
                device.setPresetValue (slot, lumoparam::Cabinet, cabinetOf (slot, c));
            else
            {
                device.setPresetValue (slot, c * 39 + rx::SimuMode, rx::SimulationCabinet);
                device.setPresetValue (slot, c * 39 + rx::Cabinet, cabinetOf (slot, c));
            }
        }
    auto* receiver = linkthreads::currentReceiveThread();
    ASSERT_NE (receiver, nullptr);
    const auto tableTime = receiver->mTableReceivedTime[0].load();
    linkthreads::getSendThread (false)->queueMessage ({ MsgReadMemory, 0 });
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return receiver->mTableReceivedTime[0].load() > tableTime; }, 10000));
    // Names an earlier report left: those of the sound playing.
    receiver->mCabinetName = juce::String ("PLAYING");
    receiver->mCabinetNameA = juce::String ("PLAYING A");
    receiver->mCabinetNameB = juce::String ("PLAYING B");
    const auto before = deviceState();

    const auto backup = presetFolder.getChildFile ("Backup");
    ASSERT_TRUE (backUp (0, n - 1, backup));
    for (int slot = 0; slot < n; ++slot)
    {
        const auto file = backup.getChildFile (before[(size_t) slot].name + ".brp");
        ASSERT_TRUE (file.existsAsFile()) << slot;
        const auto saved = readBack (file);
        for (int c = 0; c < channels; ++c)
            EXPECT_EQ (saved.cabinetNames[(size_t) c], "SLOT CAB " + juce::String (cabinetOf (slot, c)))
                << slot << " " << c;
    }

    page->useSelection ({ backup });
    prompts->yesNo = { true };
    dropOnList (restoredFrom, false, false);
    ASSERT_TRUE (runQueue());
    const auto after = deviceState();
    const int cabinetIndex = lumo() ? (int) lumoparam::Cabinet : (int) rx::Cabinet;
    for (int slot = 0; slot < n; ++slot)
    {
        const auto& restored = after[(size_t) (restoredFrom + slot)];
        EXPECT_EQ (restored.name, before[(size_t) slot].name);
        for (int c = 0; c < channels; ++c)
        {
            EXPECT_EQ (restored.values[(size_t) (c * 39 + cabinetIndex)], cabinetOf (slot, c)) << slot << " " << c;
            EXPECT_EQ (restored.cabinetNames[(size_t) c], "SLOT CAB " + juce::String (cabinetOf (slot, c)))
                << slot << " " << c;
        }
    }
}

TEST_P (PresetManagerEndToEnd, MovesCopiesAndResetsDoWhatThePlanSays)
{
    auto model = deviceState();

    // Rows 2 and 3 moved to the insert position 6.
    selectRows (2, 3);
    dropOnList (6, true, true);
    ASSERT_TRUE (runQueue());
    modelMove (model, 3, 5);
    modelMove (model, 2, 4);
    ASSERT_EQ (deviceState(), model);

    // Rows 5 and 6 copied onto row 1.
    selectRows (5, 6);
    prompts->yesNo = { true };
    dropOnList (1, true, false);
    ASSERT_TRUE (runQueue());
    model[1] = model[5];
    model[2] = model[6];
    ASSERT_EQ (deviceState(), model);

    // Two presets reset.
    selectRows (8, 9);
    prompts->yesNo = { true };
    page->erasePresets (1);
    ASSERT_TRUE (runQueue());
    auto state = deviceState();
    EXPECT_EQ (state[8].name, "INIT PRESET");
    EXPECT_EQ (state[9].name, "INIT PRESET");
    state[8] = model[8];
    state[9] = model[9];
    EXPECT_EQ (state, model);
    EXPECT_EQ (page->getDeviceList()->mItems[8].mName, "INIT PRESET");
}

// The RX queue leaves the receive side's end of operation cleared; the page
// gives it back when it goes, so the editor's channel change does not wait.
TEST_P (PresetManagerEndToEnd, TheRXPageGivesTheEndOfOperationBackWhenItCloses)
{
    if (lumo())
        GTEST_SKIP() << "the Lumo editor does not wait for it";
    selectRows (4, 4);
    prompts->yesNo = { true };
    page->erasePresets (1);
    ASSERT_TRUE (runQueue());
    page.reset();
    rx310test::expectRXChannelChangeGoesOn();
}

TEST_P (PresetManagerEndToEnd, AnUnplugMidBackupOrRestoreLosesNothingWritten)
{
    const auto before = deviceState();
    constexpr int n = 6;

    link->device().unplugAtPresetRequest (n);
    selectRows (0, 19);
    ASSERT_TRUE (page->dropDeviceRowsOnTree (std::nullopt));
    ASSERT_TRUE (rx310test::pumpUntil ([this] { return ! link->device().isPlugged(); }, 10000));
    rx310test::pumpFor (50);
    // The main window takes the page away when the device goes.
    page.reset();
    ASSERT_TRUE (rx310test::pumpUntil ([this] { return prompts->count ("message") > 0; }, 2000));
    EXPECT_EQ (prompts->count ("message"), 1);
    EXPECT_TRUE (prompts->shown.back().message.startsWith (
        "The preset manager closed before its work was done.\nNot saved: 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, "
        "18, 19, 20"))
        << prompts->shown.back().message;

    const auto files = filesIn (presetFolder);
    EXPECT_EQ (files.size(), n - 1);
    for (const auto& f : files)
    {
        EXPECT_EQ (f.getFileExtension(), ".brp") << f.getFileName();
        const int slot = f.getFileNameWithoutExtension().getTrailingIntValue() - 1;
        EXPECT_EQ (readBack (f), before[(size_t) slot]);
    }
}

TEST_P (PresetManagerEndToEnd, AnUnplugMidRestoreLeavesTheSlotsNotReachedAlone)
{
    // Files of slots 40..49 written by a first backup.
    const auto backup = presetFolder.getChildFile ("Backup");
    ASSERT_TRUE (backUp (40, 49, backup));
    const auto before = deviceState();

    constexpr int n = 4;
    link->device().unplugAtPresetWrite (n);
    page->useSelection ({ backup });
    prompts->yesNo = { true };
    dropOnList (0, false, false);
    ASSERT_TRUE (rx310test::pumpUntil ([this] { return ! link->device().isPlugged(); }, 10000));
    rx310test::pumpFor (50);
    page.reset();
    ASSERT_TRUE (rx310test::pumpUntil ([this] { return prompts->count ("message") > 0; }, 2000));
    EXPECT_TRUE (prompts->shown.back().message.startsWith ("The preset manager closed before its work was done.\n"))
        << prompts->shown.back().message;

    const auto after = deviceState();
    for (int slot = 0; slot < n - 1; ++slot)
        EXPECT_EQ (after[(size_t) slot], before[(size_t) (40 + slot)]) << slot;
    for (int slot = n - 1; slot < slots(); ++slot)
        EXPECT_EQ (after[(size_t) slot], before[(size_t) slot]) << slot;
}

// Files copied into slots, with one write the bus drops at each report of the
// second file: its write goes out again once the link is back, every slot
// ends up holding its file and nothing is said. Writes that keep failing from
// a report of the second file on: its row fails, and the one message says
// what reached each slot.
TEST_P (PresetManagerEndToEnd, AFileCopyThatMeetsAFailedWriteCompletesOrSaysSo)
{
    constexpr int n = 3, second = 1;
    const auto backup = presetFolder.getChildFile ("Backup");
    ASSERT_TRUE (backUp (40, 40 + n - 1, backup));
    const auto files = deviceState();
    const auto restore = [&]
    {
        page->useSelection ({ backup });
        prompts->yesNo = { true };
        dropOnList (0, false, false);
        return runQueue();
    };
    std::vector<std::pair<const char*, rx310test::ReportMatch>> steps { { "name", rx310test::reportStartingWith (
                                                                                      { ReportName, second }) } };
    if (lumo())
    {
        steps.push_back ({ "cabinet name", rx310test::reportStartingWith ({ ReportCommand, MsgCabinetName }) });
        steps.push_back ({ "values", rx310test::reportStartingWith ({ ReportPresetValues, second }) });
    }
    else
    {
        steps.push_back (
            { "cabinet name of A", rx310test::reportStartingWith ({ ReportCommand, MsgCabinetName, second, 0 }) });
        steps.push_back (
            { "cabinet name of B", rx310test::reportStartingWith ({ ReportCommand, MsgCabinetName, second, 1 }) });
        steps.push_back ({ "values of A", rx310test::reportStartingWith ({ ReportPresetValues, second, 0 }) });
        steps.push_back ({ "values of B", rx310test::reportStartingWith ({ ReportPresetValues, second, 1 }) });
    }
    for (const auto& [step, report] : steps)
    {
        SCOPED_TRACE (step);
        prompts->shown.clear();
        for (int slot = 0; slot < n; ++slot)
            link->device().setPresetRecord (slot, files[(size_t) (slots() - 1 - slot)]);
        const int opens = link->device().opensSoFar();
        link->device().failWriteOf (report);
        ASSERT_TRUE (restore());
        EXPECT_GT (link->device().opensSoFar(), opens) << "the write did not fail";
        const auto after = deviceState();
        for (int slot = 0; slot < n; ++slot)
            EXPECT_EQ (after[(size_t) slot], files[(size_t) (40 + slot)]) << slot;
        EXPECT_EQ (prompts->count ("message"), 0) << (prompts->shown.empty() ? "" : prompts->shown.back().message);
    }

    // Every write refused from the second file's values on.
    prompts->shown.clear();
    link->device().failWriteOf (rx310test::reportStartingWith ({ ReportPresetValues, second }), true);
    ASSERT_TRUE (restore());
    ASSERT_TRUE (rx310test::pumpUntil ([this] { return prompts->count ("message") > 0; }, 20000));
    const auto said = prompts->shown.back().message;
    const auto fileName = [&] (int slot) { return files[(size_t) (40 + slot)].name + ".brp"; };
    EXPECT_TRUE (said.contains (fileName (second)
                                + ": the connection broke and only part of it went out: slot 2 may "
                                  "hold part of it and part of what it held."))
        << said;
    EXPECT_TRUE (said.contains (fileName (second + 1)
                                + ": the device did not take it and none of it went out: "
                                  "slot 3 holds what it held."))
        << said;
    EXPECT_EQ (deviceState()[0], files[40]);
    link->device().setWriteFailure (false);
}

// Every report of a file went out and the slot holds it; only the device's
// last answer never came: the message says so, not that it was not loaded.
TEST_P (PresetManagerEndToEnd, AFileCopyWhoseAnswerIsLostSaysItWentOutWhole)
{
    const auto backup = presetFolder.getChildFile ("Backup");
    ASSERT_TRUE (backUp (40, 40, backup));
    const auto file = deviceState()[40];

    link->device().dropNextPresetWriteAnswer();
    page->useSelection ({ backup });
    prompts->yesNo = { true };
    dropOnList (6, false, false);
    ASSERT_TRUE (runQueue());
    ASSERT_EQ (prompts->count ("message"), 1);
    EXPECT_EQ (prompts->shown.back().message,
               "The Brevion device did not answer.\nSent whole, not confirmed by the device: " + file.name
                   + ".brp (slot 7)");
    EXPECT_EQ (deviceState()[6], file);
}

// The page goes while its queue waits for the device (a page change the
// user agreed to, a lost link): the step that went out is carried on by the
// link, and the one message says once what became of each preset. A copy
// the device made is not "not copied"; a file that went out whole and whose
// answer is lost is not also counted among presets not loaded.
TEST_P (PresetManagerEndToEnd, APageClosedMidQueueSaysOneTrueThingPerPreset)
{
    const auto backup = presetFolder.getChildFile ("Backup");
    ASSERT_TRUE (backUp (40, 40, backup));
    const auto file = deviceState()[40];
    struct Row
    {
        const char* what;
        bool copies;
        juce::String message;
    };
    const Row rows[] = {
        { "two copies, the first one's answer late", true,
          "The preset manager closed before its work was done.\nNot copied: 3" },
        { "a file whose answer is lost", false,
          "The preset manager closed before its work was done.\nSent whole, not confirmed by the device: " + file.name
              + ".brp (slot 7)" },
    };
    auto& device = link->device();
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        prompts->shown.clear();
        auto expected = deviceState();
        if (row.copies)
        {
            expected[1] = expected[5];
            device.setReportObserver (
                [&device] (const USBReport& r)
                {
                    if (r[0] == ReportCommand && r[1] == MsgCopyPresetOver)
                        device.holdReplies (true);
                });
            selectRows (5, 6);
            prompts->yesNo = { true };
            dropOnList (1, true, false);
            ASSERT_TRUE (rx310test::pumpUntil (
                [&]
                {
                    for (const auto& r : device.received())
                        if (r[0] == ReportCommand && r[1] == MsgCopyPresetOver)
                            return true;
                    return false;
                },
                10000));
        }
        else
        {
            expected[6] = file;
            device.dropNextPresetWriteAnswer();
            page->useSelection ({ backup });
            prompts->yesNo = { true };
            dropOnList (6, false, false);
            ASSERT_TRUE (rx310test::pumpUntil ([&] { return deviceState()[6] == file; }, 10000));
        }
        page.reset();
        device.setReportObserver ({});
        device.holdReplies (false);
        ASSERT_TRUE (rx310test::pumpUntil ([this] { return prompts->count ("message") > 0; }, 10000));
        EXPECT_EQ (prompts->shown.back().message, row.message);
        EXPECT_EQ (deviceState(), expected);
        rx310test::pumpFor (50);
        EXPECT_EQ (prompts->count ("message"), 1);
        if (lumo())
            page = std::make_unique<LumoPresetManager> (prompts);
        else
            page = std::make_unique<RXPresetManager> (prompts);
        askForNames();
    }
}

// A file's name is a new name for the slot: it reaches the slot in the save
// panel's characters; what the slot cannot hold is dropped, never a run of
// blanks that stands for nothing, and what is left is cut to the slot's
// length. The file keeps its name.
TEST_P (PresetManagerEndToEnd, AFileCopiedIntoASlotGoesOutInTheCharactersTheDeviceHolds)
{
    const auto backup = presetFolder.getChildFile ("Backup");
    ASSERT_TRUE (backUp (40, 40, backup));
    const auto fetched = backup.getChildFile (deviceState()[40].name + ".brp");
    const auto cyrillic = rx310test::namesamples::cabinet();
    struct Row
    {
        juce::String name;
        const char* held;
    };
    const Row rows[] = {
        { cyrillic + " 1", "1" },
        { "Ab " + cyrillic, "AB" },
        // Dropped characters take no room in the slot.
        { rx310test::namesamples::cleanOverdrive2(), "2" },
        { rx310test::namesamples::warmCleanOverdrive2(), "2" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const auto file = backup.getChildFile (row.name + ".brp");
        ASSERT_TRUE (fetched.copyFileTo (file));
        prompts->shown.clear();
        page->useSelection ({ file });
        prompts->yesNo = { true };
        dropOnList (6, false, false);
        ASSERT_TRUE (runQueue());
        EXPECT_EQ (prompts->count ("message"), 0);
        EXPECT_EQ (link->device().presetName (6), row.held);
        EXPECT_TRUE (file.existsAsFile());
        ASSERT_TRUE (file.deleteFile());
    }
}

// A file whose name leaves nothing readable for the slot is named in the
// memory managers' rename dialog: the slot takes the sound under the name
// typed. Without a name the file is refused, saying what the device keeps of
// a name and to rename the file, and nothing of it goes out; the file after
// it goes into its slot either way.
TEST_P (PresetManagerEndToEnd, AFileWhoseNameTheDeviceCannotHoldIsNamedOrRefused)
{
    const auto backup = presetFolder.getChildFile ("Backup");
    ASSERT_TRUE (backUp (40, 40, backup));
    const auto fetched = backup.getChildFile (deviceState()[40].name + ".brp");
    const auto named = backup.getChildFile ("Lead 2.brp");
    ASSERT_TRUE (fetched.moveFileTo (named));
    const auto sound = deviceState()[40];
    const juce::String refusal ("This name cannot be stored in the device: a preset name keeps only Latin letters, "
                                "digits and blanks, and it holds no Latin letter or digit. Nothing was sent: slot 7 "
                                "holds what it held. Rename the file, then copy it again.");
    for (const auto& name : { rx310test::namesamples::cabinet(), juce::String ("_ - _") })
    {
        for (const bool typed : { true, false })
        {
            SCOPED_TRACE (name + (typed ? ", named" : ", no name"));
            const auto file = backup.getChildFile (name + ".brp");
            ASSERT_TRUE (named.copyFileTo (file));
            const auto before = deviceState();
            link->device().clearReceived();
            prompts->shown.clear();
            page->useSelection ({ file, named });
            prompts->yesNo = { true };
            if (typed)
                prompts->slotNames = { "Den 2" };
            dropOnList (6, false, false);
            ASSERT_TRUE (runQueue());
            EXPECT_EQ (prompts->count ("rename unheld"), 1);
            if (typed)
            {
                EXPECT_EQ (prompts->count ("message"), 0);
                auto expected = sound;
                expected.name = "DEN 2";
                EXPECT_EQ (deviceState()[6], expected);
            }
            else
            {
                ASSERT_EQ (prompts->count ("message"), 1);
                EXPECT_EQ (prompts->shown.back().message,
                           "Some presets could not be transferred.\n" + file.getFileName() + ": " + refusal);
                EXPECT_EQ (deviceState()[6], before[6]);
                for (const auto& r : link->device().received())
                    EXPECT_FALSE (r[0] == ReportName && r[1] == 6) << "a name went out for slot 7";
            }
            EXPECT_EQ (link->device().presetName (7), "LEAD 2");
            EXPECT_TRUE (file.existsAsFile());
            ASSERT_TRUE (file.deleteFile());
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Families, PresetManagerEndToEnd, ::testing::Values (true, false),
                          [] (const auto& p) { return p.param ? std::string ("Lumo") : std::string ("RX"); });
