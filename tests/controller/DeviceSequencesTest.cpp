#include <gtest/gtest.h>

#include <functional>

#include "base/BrevionTables.h"
#include "base/DeviceWaits.h"
#include "base/KSActionBroadcaster.h"
#include "controller/DeviceCheckSequence.h"
#include "controller/FirmwareFiles.h"
#include "controller/MainTraitement.h"
#include "controller/PresetBackup.h"
#include "devicelink/LinkThreads.h"
#include "devicelink/USBThread.h"
#include "model/USBProtocol.h"
#include "online/CabinetPackage.h"
#include "online/OnlineThreads.h"
#include "support/CabinetFixtures.h"
#include "support/ControllerFixture.h"
#include "support/ImpulseFixtures.h"
#include "support/LinkTestSupport.h"
#include "support/SimulatedDevice.h"
#include "support/TestEnvironment.h"

using rx310test::SimulatedDevice;

namespace
{
juce::StringArray factoryNames()
{
    juce::StringArray names;
    for (const auto& n : gLumoFactoryCabinetNames)
        names.add (n);
    return names;
}

std::vector<std::vector<int>> commands (const std::vector<USBReport>& reports, std::initializer_list<int> ids)
{
    std::vector<std::vector<int>> out;
    for (const auto& r : reports)
        if (r[0] == ReportCommand && std::find (ids.begin(), ids.end(), (int) r[1]) != ids.end())
            out.push_back ({ r[1], r[2], r[3], r[4] });
    return out;
}
} // namespace

// --- Planning ---------------------------------------------------------------

namespace
{
juce::StringArray foreignNames (int count)
{
    juce::StringArray names;
    for (int i = 0; i < count; ++i)
        names.add ("Other " + juce::String (i));
    return names;
}

// The factory cabinets of the given places, in that order.
juce::StringArray factoryAt (std::initializer_list<int> places)
{
    juce::StringArray names;
    for (int f : places)
        names.add (gLumoFactoryCabinetNames[(size_t) f]);
    return names;
}

// The factory table with the given slots holding foreign cabinets instead.
juce::StringArray factoryWithForeign (std::initializer_list<int> foreignSlots)
{
    auto used = factoryNames();
    for (int s : foreignSlots)
        used.set (s, "Other " + juce::String (s));
    return used;
}
} // namespace

TEST (CheckPlan, ErasuresSendsAndTheOrderRepair)
{
    const auto factory = factoryNames();
    juce::StringArray tenUsed;
    for (int i = 0; i < 9; ++i)
        tenUsed.add (factory[i]);
    tenUsed.add ("Foreign");
    juce::Array<int> everySlot;
    for (int s = 0; s < 32; ++s)
        everySlot.add (s);

    // The sends start at the first free slot once the erasures have closed
    // their gaps (used - erasures), in factory order, and never pass slot 31.
    struct Row
    {
        const char* what;
        juce::StringArray used;
        juce::Array<int> foreign;
        int firstSend, sends;
    };
    const Row rows[] = {
        { "ten used, slot 9 foreign", tenUsed, { 9 }, 9, 23 },
        { "32 foreign", foreignNames (32), everySlot, 0, 32 },
        { "32 used, 5 foreign", factoryWithForeign ({ 2, 9, 17, 25, 31 }), { 2, 9, 17, 25, 31 }, 27, 5 },
        { "31 used, none foreign", juce::StringArray (factory.begin(), 31), {}, 31, 1 },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        const auto foreign = checkplan::foreignSlots (row.used, factory);
        EXPECT_EQ (foreign, row.foreign);
        const auto sends = checkplan::missingCabinets (row.used, factory, foreign.size());
        ASSERT_EQ (sends.size(), row.sends);
        int k = 0;
        for (int f = 0; f < factory.size(); ++f)
        {
            if (row.used.contains (factory[f]))
                continue;
            EXPECT_EQ (sends[k].cabinetName, factory[f]);
            EXPECT_EQ (sends[k].slot, row.firstSend + k);
            ++k;
        }
    }

    // A send that did not happen: the later ones take its slot.
    juce::Array<checkplan::CabinetSend> rest;
    rest.add ({ "B", 29 });
    rest.add ({ "C", 30 });
    checkplan::moveUpAfterSkip (rest);
    EXPECT_EQ (rest[0].slot, 28);
    EXPECT_EQ (rest[1].slot, 29);

    // Slots 3 and 7 swapped: bring factory cabinet 3 home from slot 7.
    auto swapped = factory;
    swapped.set (3, factory[7]);
    swapped.set (7, factory[3]);
    const auto move = checkplan::orderRepair (swapped, factory);
    ASSERT_TRUE (move.has_value());
    EXPECT_EQ (*move, std::make_pair (7, 3));
    EXPECT_FALSE (checkplan::orderRepair (factory, factory).has_value());
    // A cabinet that is not in the packed slots cannot be moved: in order as far as it goes.
    EXPECT_FALSE (checkplan::orderRepair (juce::StringArray (factory[0], "x"), factory).has_value());
}

TEST (CheckPlan, OnlyTheFactoryTableInOrderIsASuccess)
{
    const auto factory = factoryNames();
    auto swapped = factory;
    swapped.set (3, factory[7]);
    swapped.set (7, factory[3]);
    auto withoutTen = factory;
    withoutTen.remove (10);
    // 31 factory cabinets, 10 and 12 missing, a foreign one and a second copy of 3.
    auto mixed = factory;
    mixed.set (10, "Foreign");
    mixed.set (12, factory[3]);
    mixed.remove (31);
    const auto quoted = [] (const juce::String& name) { return "\"" + name + "\""; };
    // A long list names its first 8, then counts the rest.
    juce::StringArray first8;
    for (int i = 0; i < 8; ++i)
        first8.add (quoted (factory[i]));
    struct Row
    {
        const char* what;
        juce::StringArray used, alreadyNamed, why;
    };
    const Row rows[] = {
        { "factory order", factory, {}, {} },
        { "empty table",
          {},
          {},
          { "the device lacks the factory cabinets " + first8.joinIntoString (", ") + " and 24 more" } },
        { "one missing", withoutTen, {}, { "the device lacks the factory cabinet " + quoted (factory[10]) } },
        { "one missing, told already", withoutTen, { factory[10] }, {} },
        { "two swapped",
          swapped,
          {},
          { "the factory cabinets " + quoted (factory[3]) + " and " + quoted (factory[7])
            + " are not in their places" } },
        { "three missing, a foreign one and a copy",
          mixed,
          { factory[31] },
          { "the device lacks the factory cabinets " + quoted (factory[10]) + " and " + quoted (factory[12]),
            "the device holds 2 cabinets besides the factory cabinets" } },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        EXPECT_EQ (checkplan::tableShortfall (row.used, factory, row.alreadyNamed).joinIntoString ("|"),
                   row.why.joinIntoString ("|"));
    }
}

TEST (CheckPlan, NamesInAMessageAreQuotedAndALongListIsCounted)
{
    juce::StringArray ten;
    for (int i = 1; i <= 10; ++i)
        ten.add ("Cab " + juce::String (i));
    EXPECT_EQ (checkplan::quotedNames ({}), "");
    EXPECT_EQ (checkplan::quotedNames ({ "Cab 1" }), "\"Cab 1\"");
    EXPECT_EQ (checkplan::quotedNames ({ "Cab 1", "Cab 2", "Cab 3" }), "\"Cab 1\", \"Cab 2\" and \"Cab 3\"");
    EXPECT_EQ (checkplan::quotedNames (juce::StringArray (ten.begin(), 9)),
               "\"Cab 1\", \"Cab 2\", \"Cab 3\", \"Cab 4\", \"Cab 5\", \"Cab 6\", \"Cab 7\", \"Cab 8\" and \"Cab 9\"");
    EXPECT_EQ (checkplan::quotedNames (ten),
               "\"Cab 1\", \"Cab 2\", \"Cab 3\", \"Cab 4\", \"Cab 5\", \"Cab 6\", \"Cab 7\", \"Cab 8\" and 2 more");
}

namespace
{
// A report's opening, a part of what follows and its last words.
void expectReport (const juce::String& text, const char* opening, const char* says, const char* ending)
{
    EXPECT_TRUE (text.startsWith (opening)) << text;
    EXPECT_TRUE (text.contains (says)) << text;
    EXPECT_TRUE (text.endsWith (ending)) << text;
}
} // namespace

// What a cancel tells the user, by the phase the run had reached.
TEST (CheckCancel, TheReportSaysWhatTheDeviceHolds)
{
    using S = DeviceCheckSequence;
    struct Row
    {
        int state;
        bool cabinetsBack;
        const char* says;
    };
    const Row rows[] = {
        { S::stateNeverRun, true, "while the cabinets were being restored: the device may lack some" },
        { S::stateCabinets, true, "while the cabinets were being restored: the device may lack some" },
        { S::stateUserImpulses, true, "the factory cabinets are back, some user impulses may remain" },
        { S::stateUserImpulses, false, "not every factory cabinet is back, some user impulses may remain" },
        { S::statePresets, true, "and the user impulses are erased; only some presets are factory presets" },
        { S::statePresetsDone, true, "the factory presets are back; some setup values may be as they were" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.says);
        expectReport (S::cancelReportFor (row.state, row.cabinetsBack), "The factory reset was cancelled ", row.says,
                      "Run the factory reset again to finish it.");
    }
    EXPECT_EQ (S::cancelReportFor (S::stateFinished, true), "");
    EXPECT_EQ (S::cancelReportFor (S::stateFailed, true), "");
}

// What a run stopped on the way tells the user: why and where it stopped,
// what the device holds, and that a second run finishes it.
TEST (CheckStop, TheReportSaysWhatTheDeviceHoldsAndWhatWasNotReset)
{
    using S = DeviceCheckSequence;
    struct Row
    {
        int state, presetSlot;
        const char* says;
    };
    const Row rows[] = {
        { S::stateCabinets, -1,
          "did not finish: the device did not answer while the cabinets were being restored. The device may lack "
          "some" },
        { S::stateUserImpulses, -1,
          "answer while the user impulses were being erased. The factory cabinets are back, some user impulses may" },
        { S::statePresets, 5,
          "answer while preset 06 was being written. The factory cabinets are back and the user impulses are erased; "
          "presets 01 to 05 are factory presets again, and presets 06 to 128 and the setup were not reset." },
        { S::statePresets, 0, "erased; presets 01 to 128 and the setup were not reset." },
        { S::statePresets, 1, "erased; preset 01 is a factory preset again, and presets 02 to 128 and the setup" },
        { S::statePresets, 127, "presets 01 to 127 are factory presets again, and preset 128 and the setup were not" },
        { S::statePresets, -1, "while the presets were being written. The factory cabinets are back and the user" },
        { S::statePresetsDone, -1, "while the setup was being reset. The factory cabinets are back, the user" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.says);
        expectReport (S::stopReportFor ("the device did not answer", row.state, true, row.presetSlot),
                      "The factory reset did not finish: the device did not answer while ", row.says,
                      ". Run the factory reset again to finish it.");
    }
    EXPECT_TRUE (S::stopReportFor ("the device did not answer", S::statePresets, false, 5)
                     .contains ("answer while preset 06 was being written. Not every factory cabinet is back and"));
    EXPECT_EQ (S::stopReportFor ("the device did not answer", S::stateFinished, true, -1), "");

    // What fell short before the stop is named, each, before the way out.
    EXPECT_TRUE (
        S::stopReportFor ("the device did not answer", S::statePresetsDone, false, -1,
                          { "the device lacks the factory cabinet \"A\"", "the factory preset \"P\" could not "
                                                                          "be read" })
            .endsWith ("some setup values may be as they were. It also fell short: the device lacks "
                       "the factory cabinet \"A\"; the factory preset \"P\" could not be read. Run the factory "
                       "reset again to finish it."));
    // A run that did all its steps and fell short says each shortfall and the way out.
    EXPECT_EQ (S::shortfallReportFor ({ "the device lacks the factory cabinet \"A\"", "the factory preset \"P\" could "
                                                                                      "not be read" }),
               "The factory reset did all its steps, but the device is not wholly reset: the device lacks the factory "
               "cabinet \"A\"; the factory preset \"P\" could not be read. Run the factory reset again to finish it.");
    EXPECT_EQ (S::shortfallReportFor ({}), "");
}

// A run that cannot send the factory cabinets it would need does not start:
// the report names them, says that nothing was erased and where they come from.
TEST (CheckStart, TheReportNamesTheCabinetsThatAreNotAtHand)
{
    using S = DeviceCheckSequence;
    const auto factory = factoryNames();
    struct Row
    {
        const char* what;
        juce::StringArray missing, unreadable;
        const char* says;
    };
    const Row rows[] = {
        { "every one missing", factory, {}, "did not start: none of the 32 factory cabinets is on this computer. " },
        { "one missing", { "Blue" }, {}, "did not start: the factory cabinet \"Blue\" is not on this computer. " },
        { "two missing, one that does not read",
          { "Blue", "Green" },
          { "Red" },
          "did not start: the factory cabinets \"Blue\" and \"Green\" are not on this computer; the factory cabinet "
          "\"Red\" does not read on this computer. " },
        { "two that do not read", {}, { "Red", "Black" }, "the factory cabinets \"Red\" and \"Black\" do not read on" },
        // Both lists share the window's room for names.
        { "six missing, six that do not read",
          { "A", "B", "C", "D", "E", "F" },
          { "M", "N", "O", "P", "Q", "R" },
          "the factory cabinets \"A\", \"B\", \"C\", \"D\" and 2 more are not on this computer; the factory cabinets "
          "\"M\", \"N\", \"O\", \"P\" and 2 more do not read on this computer. " },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        const auto text = S::notStartedReportFor (row.missing, row.unreadable);
        expectReport (text, "The factory reset did not start: ", row.says, "then run the factory reset again.");
        EXPECT_TRUE (text.contains ("Nothing was erased: the device holds what it held.")) << text;
        EXPECT_TRUE (text.contains ("Kestrune cabinet installation")) << text;
        EXPECT_TRUE (text.contains ("signed in")) << text;
    }
    EXPECT_EQ (S::notStartedReportFor ({}, {}), "");
}

// --- Firmware lookup --------------------------------------------------------

class FirmwareLookupTable : public rx310test::ControllerFixture
{
};

TEST_F (FirmwareLookupTable, FindsANewerFileForTheConnectedFamilyOnly)
{
    auto& c = controller();
    const auto folder = dataHome().getChildFile ("bin");
    c.setBinariesFolder (folder);

    auto writeBfu = [&] (const juce::String& name, int type, int major, int minor)
    {
        juce::uint8 b[16] {};
        b[1] = (juce::uint8) (type ^ FirmwareFiles::headerKey);
        b[4] = (juce::uint8) (major ^ FirmwareFiles::headerKey);
        b[5] = (juce::uint8) (minor ^ FirmwareFiles::headerKey);
        folder.getChildFile (name).replaceWithData (b, sizeof (b));
    };
    auto touch = [&] (const juce::String& name) { folder.getChildFile (name).replaceWithText ("x"); };

    struct Row
    {
        const char* what;
        int type, major, minor;
        std::function<void()> files;
        int result, fileMajor, fileMinor;
    };
    const Row rows[] = {
        { "Lumo 3.14 is recent", DeviceTypeLumo, 3, 14, [] {}, 3, 0, 0 },
        { "Lumo 3.13 with a 3.14 file", DeviceTypeLumo, 3, 13, [&] { writeBfu ("a.bfu", 3, 3, 14); }, 1, 3, 14 },
        { "Lumo 3.13 with 3.13 and 2.40 only", DeviceTypeLumo, 3, 13,
          [&] { writeBfu ("a.bfu", 3, 3, 13), writeBfu ("b.bfu", 3, 2, 40); }, 2, 3, 13 },
        { "a K.V.D. file is not a Lumo's", DeviceTypeLumo, 3, 1, [&] { writeBfu ("k.bfu", 4, 3, 20); }, 2, 0, 0 },
        { "short .bfu skipped", DeviceTypeKVD, 3, 1, [&] { folder.getChildFile ("s.bfu").replaceWithData ("\x01", 1); },
          2, 0, 0 },
        { "RX 3.2 with a pair", DeviceTypeRX310, 3, 2,
          [&] { touch ("Brevion_RX310_v3_4.bfa"), touch ("Brevion_RX310_v3_4.bfb"); }, 1, 3, 4 },
        { "RX 3.2 without the .bfb", DeviceTypeRX310, 3, 2, [&] { touch ("Brevion_RX310_v3_4.bfa"); }, 2, 0, 0 },
        // Extensions in any letter case, the companion's too; the name's prefix keeps its case.
        { "RX pair in capitals", DeviceTypeRX310, 3, 2,
          [&] { touch ("Brevion_RX310_v3_6.BFA"), touch ("Brevion_RX310_v3_6.BFB"); }, 1, 3, 6 },
        { "RX .Bfa with a .bfb", DeviceTypeRX310, 3, 2,
          [&] { touch ("Brevion_RX310_v3_5.Bfa"), touch ("Brevion_RX310_v3_5.bfb"); }, 1, 3, 5 },
        { "RX .bfa with another name's .BFB", DeviceTypeRX310, 3, 2,
          [&] { touch ("Brevion_RX310_v3_5.bfa"), touch ("Brevion_RX310_v3_4.BFB"); }, 2, 0, 0 },
        { "Lumo .BFU", DeviceTypeLumo, 3, 13, [&] { writeBfu ("A.BFU", 3, 3, 14); }, 1, 3, 14 },
        { "a Zendra file beside an RX-310", DeviceTypeRX310, 3, 2,
          [&] { touch ("Brevion_Zendra_v3_9.bfa"), touch ("Brevion_Zendra_v3_9.bfb"); }, 2, 0, 0 },
        { "RX v4_0", DeviceTypeRX310, 1, 0, [&] { touch ("Brevion_RX310_v4_0.bfa"), touch ("Brevion_RX310_v4_0.bfb"); },
          1, 4, 0 },
        { "Zendra 3.3 is not above 3.3", DeviceTypeZendra, 3, 3, [] {}, 2, 0, 0 },
        { "no family", DeviceTypeNone, 1, 0, [] {}, 0, 0, 0 },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        folder.deleteRecursively();
        folder.createDirectory();
        row.files();
        c.setDeviceType (row.type);
        c.setFirmwareVersionMajor ((juce::uint8) row.major);
        c.setFirmwareVersionMinor ((juce::uint8) row.minor);
        c.setFirmwareFileMajor (99);
        EXPECT_EQ (c.findFirmwareFile(), row.result);
        EXPECT_EQ (c.firmwareFileMajor(), row.fileMajor);
        EXPECT_EQ (c.firmwareFileMinor(), row.fileMinor);
    }
}

// --- Backup names -----------------------------------------------------------

TEST (PresetBackupNames, OutsideTextStaysInsideTheBackupFolder)
{
    const auto root = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("backup-root");
    const juce::Time day (2015, 2, 7, 10, 0);
    EXPECT_EQ (presetbackup::backupFolderFor (root, "00012345", day),
               root.getChildFile ("00012345").getChildFile ("2015-3-7"));

    struct Row
    {
        juce::String serial, name, file;
    };
    const Row rows[] = {
        { "../x", "Clean", "5 Clean.brp" },
        { "", "", "5 .brp" },
        { "a/b", "AC/DC", "5 AC_DC.brp" },
        { "..", "..", "5 _..brp" },
        { juce::String ("x\ny"), juce::String ("Lead\x01") + "\n", "5 Lead_.brp" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.serial + " / " + row.name);
        const auto folder = presetbackup::backupFolderFor (root, row.serial, day);
        EXPECT_TRUE (folder.isAChildOf (root));
        EXPECT_EQ (folder.getParentDirectory().getParentDirectory(), root);
        const auto file = presetbackup::backupFileFor (folder, 5, row.name);
        EXPECT_EQ (file.getParentDirectory(), folder);
        EXPECT_EQ (file.getFileName(), row.file);
    }
}

namespace
{
// A device whose presets are named by the run ("run1 0", ...) and that stops
// answering at a given slot.
struct ScriptedBackupDevice : presetbackup::Device
{
    juce::String run;
    int silentFrom = 1000;
    int last = -1;
    bool fetchPreset (int slot) override
    {
        last = slot;
        return slot < silentFrom;
    }
    juce::String presetName (int slot) override { return run + " " + juce::String (slot); }
    bool saveLastDump (const juce::File& file) override { return file.replaceWithText (run); }
    void lastDumpValues (int* values) override { std::fill (values, values + 35, 0); }
};

juce::StringArray backupNames (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, "*.brp"))
        names.add (f.getFileName() + "=" + f.loadFileAsString());
    names.sort (false);
    return names;
}
} // namespace

TEST (PresetBackupRun, AFailedRunNeverCostsTheDaysEarlierBackup)
{
    struct Row
    {
        const char* what;
        bool earlier;
        int silentFrom;
        const char* blocked; // a target no move can replace (a folder in its place)
        bool ok;
        juce::StringArray expected, leftStaged;
    };
    const Row rows[] = {
        { "complete run replaces the earlier set",
          true,
          1000,
          nullptr,
          true,
          { "0 run2 0.brp=run2", "1 run2 1.brp=run2", "2 run2 2.brp=run2" },
          {} },
        { "failed run keeps the earlier set whole",
          true,
          1,
          nullptr,
          false,
          { "0 run1 0.brp=run1", "1 run1 1.brp=run1", "2 run1 2.brp=run1" },
          {} },
        { "failed first run keeps what it saved",
          false,
          2,
          nullptr,
          false,
          { "0 run2 0.brp=run2", "1 run2 1.brp=run2" },
          {} },
        { "a failing move keeps both sets",
          true,
          1000,
          "1 run2 1.brp",
          false,
          { "0 run1 0.brp=run1", "0 run2 0.brp=run2", "1 run1 1.brp=run1", "2 run1 2.brp=run1", "2 run2 2.brp=run2" },
          { "1 run2 1.brp=run2" } },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        juce::TemporaryFile root;
        const auto folder = root.getFile().getChildFile ("serial").getChildFile ("2026-12-13");
        const auto staging = folder.getSiblingFile (folder.getFileName() + ".incoming");
        std::atomic<int> position { 0 };
        ScriptedBackupDevice device;
        if (row.earlier)
        {
            device.run = "run1";
            ASSERT_TRUE (presetbackup::backupPresets (device, folder, 3, position));
        }
        if (row.blocked != nullptr)
        {
            ASSERT_TRUE (folder.getChildFile (row.blocked).getChildFile ("in the way").create());
        }
        device.run = "run2";
        device.silentFrom = row.silentFrom;
        EXPECT_EQ (presetbackup::backupPresets (device, folder, 3, position), row.ok);
        EXPECT_EQ (backupNames (folder), row.expected);
        // Nothing else beside the day's folder; files that could not move wait in the staging folder.
        EXPECT_EQ (backupNames (staging), row.leftStaged);
        EXPECT_EQ (folder.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories),
                   row.leftStaged.isEmpty() ? 1 : 2);
        root.getFile().deleteRecursively();
    }
}

// --- Against the simulated device -------------------------------------------

namespace
{
class DeviceSequences : public rx310test::ControllerFixture
{
protected:
    void TearDown() override
    {
        MainTraitement::deleteInstance();
        linkthreads::shutdown();
        ControllerFixture::TearDown();
    }

    std::shared_ptr<SimulatedDevice> plugAndLink (SimulatedDevice::Config config)
    {
        return link (std::make_shared<SimulatedDevice> (std::move (config)));
    }

    // Links the device and waits until its tables and preset names are in
    // (a device that never completes its names: its tables only).
    std::shared_ptr<SimulatedDevice> link (std::shared_ptr<SimulatedDevice> device, bool namesComplete = true)
    {
        platform->add (device);
        controller().start();
        auto& c = controller();
        const auto tablesIn = [&]
        {
            juce::String in;
            for (int t = 0; t < 5; ++t)
                in << (c.memoryTableReceived (t) ? '1' : '0');
            return in;
        };
        EXPECT_TRUE (rx310test::pumpUntil (
            [&]
            {
                return tablesIn() == "11111" && (c.presetNamesComplete() || ! namesComplete)
                       && MainTraitement::isLinkUp() && c.factoryPresetsType() == device->config().type;
            },
            20000))
            << "tables " << tablesIn() << ", names complete " << c.presetNamesComplete() << ", link up "
            << MainTraitement::isLinkUp() << ", factory presets of type " << c.factoryPresetsType() << " (device "
            << device->config().type << ", controller " << c.deviceType() << ")";
        return device;
    }

    // Links a Lumo whose cabinet slots hold the names, slot by slot.
    std::shared_ptr<SimulatedDevice> linkLumoHolding (const juce::StringArray& cabinets)
    {
        auto device = std::make_shared<SimulatedDevice> (SimulatedDevice::lumo());
        for (int s = 0; s < 32; ++s)
            device->setCabinetName (s, cabinets[s]);
        return link (device);
    }

    // Puts the named cabinets' packages on the computer and lists them.
    static void putPackages (const juce::StringArray& names)
    {
        for (const auto& name : names)
            rx310test::writeComputerCabinet (name);
        onlineThreads().cxrList.startListing();
        ASSERT_TRUE (rx310test::pumpUntil (
            [&] {
                return onlineThreads().cxrList.getNumCabinets() == names.size()
                       && ! onlineThreads().cxrList.isThreadRunning();
            },
            10000));
    }

    // A factory reset from start to end: the phases seen, from the first look
    // after the start.
    std::vector<int> runReset()
    {
        controller().setCheckCabinet (true);
        return followReset();
    }

    // The phases of the running reset until it has ended.
    std::vector<int> followReset()
    {
        auto& c = controller();
        std::vector<int> states;
        EXPECT_TRUE (rx310test::pumpUntil (
            [&]
            {
                const int st = c.getCheckState();
                if (states.empty() || states.back() != st)
                    states.push_back (st);
                return st == DeviceCheckSequence::stateFinished || st == DeviceCheckSequence::stateFailed;
            },
            300000));
        return states;
    }

    // The program ends as a run of the program does; the next row starts afresh.
    void endRun (const std::shared_ptr<SimulatedDevice>& device)
    {
        MainTraitement::deleteInstance();
        linkthreads::shutdown();
        platform->remove (device);
        gApplicationQuitting = false;
        KSActionBroadcaster::reopen();
        gCabinetsFolder.deleteRecursively();
    }

    rx310test::ScopedSimulatedPlatform platform;
};

// A Lumo-family preset slot as the device holds it: its name and 35 values.
using DeviceRecord = std::pair<juce::String, std::vector<int>>;
DeviceRecord recordOf (const SimulatedDevice& device, int slot)
{
    std::vector<int> values;
    for (int i = 0; i < 35; ++i)
        values.push_back (device.presetValue (slot, i));
    return { device.presetName (slot), values };
}

juce::StringArray cabinetTable (const SimulatedDevice& device)
{
    juce::StringArray names;
    for (int s = 0; s < 32; ++s)
        names.add (device.cabinetName (s));
    return names;
}

// 32 slot names: the given ones, then empty slots.
juce::StringArray padded (juce::StringArray names)
{
    while (names.size() < 32)
        names.add ({});
    return names;
}
} // namespace

namespace
{
// One test per plan: each links and resets on its own, beside the others.
class DeviceSequencePlans : public DeviceSequences, public ::testing::WithParamInterface<int>
{
};
} // namespace

// Each plan against the device's own slot rules: the run ends with the factory
// cabinets in order, or failed with the reason, and nothing else.
TEST_P (DeviceSequencePlans, EndWithTheFactoryTableOrAFailedRunWithItsReason)
{
    const auto factory = factoryNames();
    // 31 factory cabinets with a second copy of one in the middle, the last missing.
    juce::StringArray withCopy (factory.begin(), 31);
    withCopy.insert (10, factory[3]);
    struct Row
    {
        const char* what;
        juce::StringArray slots, packages;
        std::vector<int> slotsWritten;
        juce::StringArray endTable;
        juce::String failure;
    };
    const Row rows[] = {
        { "32 foreign", foreignNames (32), factory,
          []
          {
              std::vector<int> all;
              for (int s = 0; s < 32; ++s)
                  all.push_back (s);
              return all;
          }(),
          factory, "" },
        { "32 used, 5 foreign",
          factoryWithForeign ({ 2, 9, 17, 25, 31 }),
          factoryAt ({ 2, 9, 17, 25, 31 }),
          { 27, 28, 29, 30, 31 },
          factory,
          "" },
        { "a second copy of a factory cabinet", withCopy, factoryAt ({ 31 }), { 31 }, factory, "" },
    };
    const auto& row = rows[GetParam()];
    SCOPED_TRACE (row.what);
    controller(); // the data folders the packages go to
    putPackages (row.packages);
    auto device = linkLumoHolding (row.slots);
    device->clearReceived();

    const auto states = runReset();
    auto& c = controller();
    EXPECT_EQ (c.getCheckState(), row.failure.isEmpty() ? (int) DeviceCheckSequence::stateFinished
                                                        : (int) DeviceCheckSequence::stateFailed);
    EXPECT_EQ (c.getCheckFailure(), row.failure);
    std::vector<int> written;
    for (const auto& t : device->transfers())
    {
        written.push_back (t.headerB);
        EXPECT_EQ (t.error, "");
    }
    EXPECT_EQ (written, row.slotsWritten);
    EXPECT_EQ (cabinetTable (*device), row.endTable);
    // The rest of the reset ran either way.
    for (int s = 0; s < 128; ++s)
        EXPECT_EQ (device->presetName (s), c.factoryPresets()[s].name) << s;
    endRun (device);
}

INSTANTIATE_TEST_SUITE_P (Plans, DeviceSequencePlans, ::testing::Range (0, 3));

namespace
{
// What a reset sent that changes the device: erasures, moves, preset resets,
// preset names and values, transfers. Waits first for a report sent after the
// run's end, so nothing the run deposited is still on its way.
std::vector<juce::String> changesSent (SimulatedDevice& device)
{
    auto* out = linkthreads::currentSendThread();
    EXPECT_NE (out, nullptr);
    if (out != nullptr)
        out->queueMessage ({ MsgRequestPresetNames });
    EXPECT_TRUE (device.waitForReports ([] (const std::vector<USBReport>& reports)
                                        { return ! commands (reports, { MsgRequestPresetNames }).empty(); }));
    std::vector<juce::String> changes;
    for (const auto& c : commands (device.received(), { MsgEraseSlot, MsgMoveSlot, MsgErasePreset }))
        changes.push_back ("command " + juce::String (c[0]) + " " + juce::String (c[1]));
    for (const auto& r : device.received())
        if (r[0] == ReportPresetValues || r[0] == ReportName)
            changes.push_back ("preset report " + juce::String (r[0]) + " " + juce::String (r[1]));
    for (const auto& t : device.transfers())
        changes.push_back ("transfer into " + juce::String (t.headerB));
    return changes;
}
} // namespace

// A reset that would have to send factory cabinets this computer lacks, or
// whose packages do not read, stops before its first erase: the device keeps
// its cabinets, user impulses and presets, and the report names the cabinets.
TEST_F (DeviceSequences, AResetWithoutTheFactoryCabinetsAtHandErasesNothing)
{
    const auto factory = factoryNames();
    struct Row
    {
        const char* what;
        juce::StringArray slots, packages, damaged, missing, unreadable;
    };
    const Row rows[] = {
        { "32 foreign cabinets, none of the factory's on this computer", foreignNames (32), {}, {}, factory, {} },
        { "28 factory cabinets, the package of 29 missing",
          padded (juce::StringArray (factory.begin(), 28)),
          factoryAt ({ 28, 30, 31 }),
          {},
          { factory[29] },
          {} },
        { "5 foreign cabinets, one package that does not read and one missing",
          factoryWithForeign ({ 2, 9, 17, 25, 31 }),
          factoryAt ({ 2, 9, 17, 25 }),
          { factory[9] },
          { factory[31] },
          { factory[9] } },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        controller();
        putPackages (row.packages);
        // Cut short: listed (its header reads), but its data do not.
        for (const auto& name : row.damaged)
        {
            const auto qrl = gCabinetsFolder.getChildFile (name + ".qrl");
            juce::MemoryBlock bytes;
            ASSERT_TRUE (qrl.loadFileAsData (bytes));
            ASSERT_TRUE (qrl.replaceWithData (bytes.getData(), bytes.getSize() / 2));
        }
        auto device = linkLumoHolding (row.slots);
        const auto impulse = device->impulseName (0, 0);
        ASSERT_TRUE (impulse.isNotEmpty());
        std::vector<juce::String> presetNames;
        for (int s = 0; s < 128; ++s)
            presetNames.push_back (device->presetName (s));
        device->clearReceived();

        auto& c = controller();
        runReset();
        EXPECT_EQ (c.getCheckState(), (int) DeviceCheckSequence::stateFailed);
        const auto report = DeviceCheckSequence::notStartedReportFor (row.missing, row.unreadable);
        EXPECT_EQ (c.checkSequence().getEndReport(), report);
        EXPECT_EQ (c.checkSequence().getStopReport(), "") << "nothing was left half done";
        EXPECT_TRUE (report.contains ("Nothing was erased")) << report;

        EXPECT_EQ (changesSent (*device), std::vector<juce::String>());
        EXPECT_EQ (cabinetTable (*device), row.slots);
        EXPECT_EQ (device->impulseName (0, 0), impulse);
        for (int s = 0; s < 128; ++s)
            EXPECT_EQ (device->presetName (s), presetNames[(size_t) s]) << s;
        endRun (device);
    }
}

// The check reads the cabinets folder when it runs, not the listing made at
// start-up: files copied in since are found, a file cut short before the
// listing does not read (rather than be missing), and once the folder holds
// them all the run sends what it found there.
TEST_F (DeviceSequences, TheCheckFindsWhatTheFolderHoldsWhenItRuns)
{
    const auto factory = factoryNames();
    controller();
    // Cut short before the program listed the folder: too short for its header.
    rx310test::writeComputerCabinet (factory[30]);
    const auto cut = gCabinetsFolder.getChildFile (factory[30] + ".qrl");
    juce::MemoryBlock bytes;
    ASSERT_TRUE (cut.loadFileAsData (bytes));
    ASSERT_TRUE (cut.replaceWithData (bytes.getData(), 20));
    onlineThreads().cxrList.startListing();
    ASSERT_TRUE (rx310test::pumpUntil ([] { return ! onlineThreads().cxrList.isThreadRunning(); }, 10000));
    auto device = linkLumoHolding (padded (juce::StringArray (factory.begin(), 28)));
    // Copied in while the program runs.
    for (int f : { 28, 29 })
        rx310test::writeComputerCabinet (factory[f]);
    device->clearReceived();

    auto& c = controller();
    runReset();
    EXPECT_EQ (c.checkSequence().getEndReport(),
               DeviceCheckSequence::notStartedReportFor ({ factory[31] }, { factory[30] }));
    EXPECT_EQ (changesSent (*device), std::vector<juce::String>());

    // The rest copied in: the run sends the four from the folder.
    for (int f : { 30, 31 })
        rx310test::writeComputerCabinet (factory[f]);
    EXPECT_EQ (runReset().back(), (int) DeviceCheckSequence::stateFinished) << c.getCheckFailure();
    std::vector<int> written;
    for (const auto& t : device->transfers())
    {
        written.push_back (t.headerB);
        EXPECT_EQ (t.error, "");
    }
    EXPECT_EQ (written, (std::vector<int> { 28, 29, 30, 31 }));
    EXPECT_EQ (cabinetTable (*device), factory);
    endRun (device);
}

namespace
{
class DeviceResetFaults : public DeviceSequences, public ::testing::WithParamInterface<int>
{
};
} // namespace

// A fault on the way ends the run failed with its reason, soon after the fault
// and never as finished; a fault past the cabinets still lets the setup go back.
TEST_P (DeviceResetFaults, EndTheRunFailedWithTheReason)
{
    const auto factory = factoryNames();
    juce::StringArray first31 (factory.begin(), 31);
    struct Row
    {
        const char* what;
        juce::StringArray slots, packages;
        std::function<void (MainTraitement&, SimulatedDevice&)> arm;
        juce::String failure;
        int presetsWritten;
        bool setupBack;
        juce::String stopReport; // empty: the run did all its steps
    };
    const juce::String damaged = "Damaged";
    const Row rows[] = {
        { "the link fails the cabinet transfer",
          padded (first31),
          { factory[31] },
          [] (MainTraitement&, SimulatedDevice& d)
          {
              d.silenceAfterLastFrameOf (usb::BlockCabinet);
              linkthreads::currentSendThread()->transfer().setBounds (devicewaits::transferSilenceMs, 500);
          },
          "a factory cabinet could not be written into the device",
          0,
          false,
          DeviceCheckSequence::stopReportFor ("a factory cabinet could not be written into the device",
                                              DeviceCheckSequence::stateCabinets, true, -1) },
        { "a factory preset that does not read",
          factory,
          {},
          [&] (MainTraitement& c, SimulatedDevice&) {
              c.replaceFactoryPreset (5, { damaged, "<preset", 5 });
          },
          "the factory preset \"" + damaged + "\" could not be read",
          127,
          true,
          {} },
        // The writes fail from preset 06's values on (its name went out before),
        // until the run has ended: the link that the failure restarts cannot come
        // back while the write waits.
        { "a preset write breaks the link",
          factory,
          {},
          [] (MainTraitement&, SimulatedDevice& d)
          { d.failWriteOf ([] (const USBReport& r) { return r[0] == ReportPresetValues && r[1] == 5; }, true); },
          DeviceCheckSequence::connectionBroke,
          6,
          false,
          DeviceCheckSequence::stopReportFor (DeviceCheckSequence::connectionBroke, DeviceCheckSequence::statePresets,
                                              true, 5) },
        // Every shortfall is named, not only the first.
        { "no cabinet table and two factory presets that do not read",
          factory,
          {},
          [&] (MainTraitement& c, SimulatedDevice&)
          {
              c.setMemoryTableReceived (0, false);
              c.checkSequence().setBounds ({ 1000 });
              c.replaceFactoryPreset (5, { damaged, "<preset", 5 });
              c.replaceFactoryPreset (9, { damaged + " 2", "<preset", 9 });
          },
          "the device did not send its cabinet table; the factory presets \"" + damaged + "\" and \"" + damaged
              + " 2\" could not be read",
          126,
          true,
          {} },
        // The device answers no setup value: only the link can tell that one did not go out.
        { "a setup value the link does not get out",
          factory,
          {},
          [] (MainTraitement&, SimulatedDevice& d)
          { d.failWriteOf ([] (const USBReport& r) { return r[0] == ReportParameter && r[1] == 35; }); },
          "the device did not take the setup values",
          128,
          false,
          DeviceCheckSequence::stopReportFor ("the device did not take the setup values",
                                              DeviceCheckSequence::statePresetsDone, true, -1) },
    };
    const auto& row = rows[GetParam()];
    SCOPED_TRACE (row.what);
    auto& c = controller();
    putPackages (row.packages);
    auto device = linkLumoHolding (row.slots);
    row.arm (c, *device);

    // Well inside the run's own bounds (a transfer's is over two minutes).
    c.setCheckCabinet (true);
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return ! c.isCheckRunning(); }, 30000)) << c.getCheckState();
    EXPECT_EQ (c.getCheckState(), (int) DeviceCheckSequence::stateFailed);
    device->setWriteFailure (false);
    EXPECT_EQ (c.getCheckFailure(), row.failure);
    EXPECT_EQ (c.checkSequence().getStopReport(), row.stopReport);
    // What the progress window says: the report, or why a run that did all its steps fell short.
    auto shortfalls = juce::StringArray::fromTokens (row.failure, ";", "\"");
    shortfalls.trim();
    EXPECT_EQ (c.checkSequence().getEndReport(),
               row.stopReport.isNotEmpty() ? row.stopReport : DeviceCheckSequence::shortfallReportFor (shortfalls));
    int written = 0;
    for (int s = 0; s < 128; ++s)
        written += device->presetName (s) == c.factoryPresets()[s].name ? 1 : 0;
    EXPECT_EQ (written, row.presetsWritten);
    EXPECT_EQ (device->parameter (35) == 95, row.setupBack);
    endRun (device);
}

INSTANTIATE_TEST_SUITE_P (Faults, DeviceResetFaults, ::testing::Range (0, 5));

// A preset write that finds no link (it broke after the device took the
// preset before) goes out once the link is back; a link that stays down stops
// the run there. A preset that did not go out is never counted as written.
TEST_F (DeviceSequences, APresetWriteThatFindsNoLinkWaitsForItOrStopsTheRun)
{
    for (const bool linkComesBack : { true, false })
    {
        SCOPED_TRACE (linkComesBack ? "the link comes back" : "the link stays down");
        auto device = linkLumoHolding (factoryNames());
        auto& c = controller();
        // The answer to preset 06 is lost on the way: the run waits for it
        // while the link goes down.
        auto* simulated = device.get();
        device->setReportObserver (
            [simulated] (const USBReport& r)
            {
                if (r[0] == ReportPresetValues && r[1] == 4)
                    simulated->dropNextPresetWriteAnswer();
            });
        c.setCheckCabinet (true);
        ASSERT_TRUE (rx310test::pumpUntil (
            [&]
            {
                for (const auto& r : device->received())
                    if (r[0] == ReportPresetValues && r[1] == 5)
                        return true;
                return false;
            },
            30000));
        device->setReportObserver (nullptr);
        device->setWriteFailure (true);
        linkthreads::currentSendThread()->queueMessage ({ MsgRefreshLists });
        ASSERT_TRUE (rx310test::pumpUntil ([] { return ! MainTraitement::isLinkUp(); }, 5000));
        // The answer as it came in just before the link broke.
        KSActionBroadcaster::send ("CommandFinOperation");
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return c.factoryPresetIndex() >= 6; }, 5000));
        if (linkComesBack)
            device->setWriteFailure (false);

        followReset();
        device->setWriteFailure (false);
        int written = 0;
        for (int s = 0; s < 128; ++s)
            written += device->presetName (s) == c.factoryPresets()[s].name ? 1 : 0;
        if (linkComesBack)
        {
            EXPECT_EQ (c.getCheckState(), (int) DeviceCheckSequence::stateFinished) << c.getCheckFailure();
            EXPECT_EQ (c.checkSequence().getEndReport(), "");
            EXPECT_EQ (written, 128);
        }
        else
        {
            // The link judged lost, or (on a loaded machine, the link threads
            // trying again first) two writes the link did not take: either
            // stops the run there, said as it happened.
            const juce::String failure = c.getCheckFailure();
            const juce::String notTaken = "the device link did not take a write";
            EXPECT_TRUE (failure == DeviceCheckSequence::connectionBroke || failure == notTaken) << failure;
            EXPECT_EQ (c.checkSequence().getEndReport(),
                       DeviceCheckSequence::stopReportFor (failure, DeviceCheckSequence::statePresets, true, 6));
            EXPECT_EQ (written, 6);
        }
        endRun (device);
    }
}

// A device whose first preset has no name never reports its names complete:
// the reset, which needs no names to write presets, writes them all once the
// names have had their time.
TEST_F (DeviceSequences, ABlankDeviceGetsItsFactoryPresetsWhenTheNamesTimeOut)
{
    auto device = std::make_shared<SimulatedDevice> (SimulatedDevice::lumo());
    const auto factory = factoryNames();
    for (int s = 0; s < 32; ++s)
        device->setCabinetName (s, factory[s]);
    for (int s = 0; s < 128; ++s)
        device->setPresetName (s, {});
    link (device, false);
    auto& c = controller();
    ASSERT_FALSE (c.presetNamesComplete());
    c.checkSequence().setBounds ({ 1000, 3000, 3000 });

    runReset();
    EXPECT_EQ (c.getCheckState(), (int) DeviceCheckSequence::stateFinished) << c.getCheckFailure();
    for (int s = 0; s < 128; ++s)
        EXPECT_EQ (device->presetName (s), c.factoryPresets()[s].name) << s;
    endRun (device);
}

// A reset whose preset step comes before the list of the device's factory
// presets is in (the watch of the link loads it on its next pass after the
// identification; until then the list is the listed type's, which has none,
// or another model's after a change of device) writes the device's own
// factory presets all the same, every slot as a reset with the list in does.
TEST_F (DeviceSequences, AResetBeforeTheFactoryPresetListIsInWritesTheDevicesOwn)
{
    struct Row
    {
        const char* what;
        int type, listed;
    };
    const Row rows[] = { { "a Lumo, the list of the type it was listed with", DeviceTypeLumo, DeviceTypeRX310 },
                         { "a K.V.D., a Lumo's list", DeviceTypeKVD, DeviceTypeLumo } };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        auto device =
            std::make_shared<SimulatedDevice> (SimulatedDevice::lumo ("0006666" + juce::String (row.type), row.type));
        const auto factory = factoryNames();
        for (int s = 0; s < 32; ++s)
            device->setCabinetName (s, factory[s]);
        link (device);
        auto& c = controller();
        // What a reset with the list in leaves in every slot.
        ASSERT_EQ (runReset().back(), (int) DeviceCheckSequence::stateFinished) << c.getCheckFailure();
        std::vector<DeviceRecord> expected;
        for (int s = 0; s < 128; ++s)
        {
            expected.push_back (recordOf (*device, s));
            device->setPresetName (s, "OLD " + juce::String (s));
        }

        // Right after the watch's pass, which loaded the list again: the next
        // one is a whole period away, and the run meets the presets at once.
        c.loadFactoryPresetList (row.listed);
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return c.factoryPresetsType() == row.type; }, 5000));
        c.loadFactoryPresetList (row.listed);
        const auto states = runReset();
        EXPECT_EQ (states.back(), (int) DeviceCheckSequence::stateFinished) << c.getCheckFailure();
        int same = 0;
        for (int s = 0; s < 128; ++s)
            same += recordOf (*device, s) == expected[(size_t) s] ? 1 : 0;
        EXPECT_EQ (same, 128);
        endRun (device);
    }
}

namespace
{
// Hears the bus after the controller: a marker sent after a message arrives
// once the controller has handled that message.
struct BusMarker : juce::ActionListener
{
    BusMarker() { KSActionBroadcaster::getInstance()->addActionListener (this); }
    ~BusMarker() override { KSActionBroadcaster::getInstance()->removeActionListener (this); }
    void actionListenerCallback (const juce::String& message) override { heard = heard || message == marker; }
    bool passed()
    {
        KSActionBroadcaster::send (marker);
        return rx310test::pumpUntil ([this] { return heard; }, 5000);
    }
    const juce::String marker { "Test marker" };
    bool heard = false;
};
} // namespace

// A reset started while the computer's cabinets are still being listed (the
// listing at start-up, which unpacks packages in the folder) waits for the
// listing to end and then finds every cabinet.
TEST_F (DeviceSequences, AResetDuringTheCabinetListingWaitsForTheWholeList)
{
    const auto factory = factoryNames();
    juce::StringArray first29 (factory.begin(), 29), last3 (factory.begin() + 29, 3);
    controller();
    putPackages (last3);
    auto device = linkLumoHolding (padded (first29));
    auto& cabinets = onlineThreads().cxrList;
    // A listing under way: nothing listed yet.
    cabinets.clearCabinetList();
    cabinets.mState = ThreadRunRunning;
    BusMarker bus;
    auto& c = controller();
    c.setCheckCabinet (true);
    ASSERT_TRUE (bus.passed()); // the reset has taken its first look
    cabinets.mState = ThreadRunIdle;
    cabinets.startListing();

    followReset();
    EXPECT_EQ (c.getCheckState(), (int) DeviceCheckSequence::stateFinished) << c.getCheckFailure();
    EXPECT_EQ (cabinetTable (*device), factory);
    endRun (device);
}

// A transfer the device link does not take (another one still waits for the
// device) is the link's refusal, not a package that does not read.
TEST_F (DeviceSequences, ATransferTheLinkRefusesIsToldAsTheLinksRefusal)
{
    const auto factory = factoryNames();
    controller();
    putPackages ({ factory[31] });
    auto device = linkLumoHolding (padded (juce::StringArray (factory.begin(), 31)));
    auto* sender = linkthreads::currentSendThread();
    ASSERT_NE (sender, nullptr);
    device->setTransferAnswers (false);
    ASSERT_NE (sender->sendMemoryBlock (usb::BlockCabinet, juce::MemoryBlock (2000, true), 0, 31, "Other"), 0);
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return sender->transfer().isAwaitingReady(); }, 5000));

    auto& c = controller();
    c.setCheckCabinet (true);
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return ! c.isCheckRunning(); }, 60000)) << c.getCheckState();
    EXPECT_EQ (c.getCheckFailure(),
               "the device link refused to start the transfer of the factory cabinet \"" + factory[31] + "\"");
    device->setTransferAnswers (true);
    endRun (device);
}

// A second reset in one program run: the window must not see the first run's
// end while the second waits for the cabinet table.
TEST_F (DeviceSequences, ASecondResetStartsFromAFreshPhase)
{
    const auto factory = factoryNames();
    auto device = linkLumoHolding (factory);
    auto& c = controller();

    EXPECT_EQ (runReset().back(), (int) DeviceCheckSequence::stateFinished);
    c.setMemoryTableReceived (0, false);
    c.setCheckCabinet (true);
    EXPECT_EQ (c.getCheckState(), (int) DeviceCheckSequence::stateNeverRun);
    linkthreads::currentSendThread()->queueMessage ({ MsgReadMemory, 0 });
    const auto states = followReset();
    EXPECT_EQ (states.front(), (int) DeviceCheckSequence::stateNeverRun);
    EXPECT_EQ (c.getCheckState(), (int) DeviceCheckSequence::stateFinished) << c.getCheckFailure();
    EXPECT_EQ (cabinetTable (*device), factory);
}

// Cancel while the run is going: the report names the phase it reached; a
// stop after the run's end, or the next start, leaves none.
TEST_F (DeviceSequences, CancellingARunningResetLeavesTheReportOfItsPhase)
{
    linkLumoHolding (factoryNames());
    auto& c = controller();
    c.setCheckCabinet (true);
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return c.getCheckState() == DeviceCheckSequence::statePresets; }, 30000));
    c.setCheckCabinet (false);
    EXPECT_EQ (c.checkSequence().getCancelReport(),
               DeviceCheckSequence::cancelReportFor (DeviceCheckSequence::statePresets, true));
    EXPECT_EQ (c.checkSequence().getEndReport(), "") << "the cancel's own window says it";
    c.setCheckCabinet (false);
    EXPECT_EQ (c.checkSequence().getCancelReport(),
               DeviceCheckSequence::cancelReportFor (DeviceCheckSequence::statePresets, true));
    c.setCheckCabinet (true);
    EXPECT_EQ (c.checkSequence().getCancelReport(), "");
    c.setCheckCabinet (false);
}

// An operation's end that comes while the run waits for the cabinet table is
// not the table: the wait keeps its bound and the run ends with a message.
TEST_F (DeviceSequences, AStrayOperationEndDoesNotLiftTheTablesBound)
{
    const auto factory = factoryNames();
    auto swapped = factory;
    swapped.set (3, factory[7]);
    swapped.set (7, factory[3]);
    auto device = linkLumoHolding (swapped);
    auto& c = controller();
    c.checkSequence().setBounds ({ 3000, 1500, 3000 });
    // The device answers the lists' refresh after the move, then nothing more.
    auto* silenced = device.get();
    device->setReportObserver (
        [silenced] (const USBReport& r)
        {
            if (r[0] == ReportCommand && r[1] == MsgRefreshLists)
                silenced->setSilent (true);
        });
    device->clearReceived();
    c.setCheckCabinet (true);
    // The run's steps are messages: the loop runs while the move and the re-read go out.
    ASSERT_TRUE (rx310test::pumpUntil (
        [&]
        {
            const auto reports = device->received();
            return ! commands (reports, { MsgMoveSlot }).empty() && ! commands (reports, { MsgReadMemory }).empty();
        }));
    KSActionBroadcaster::send ("CommandFinOperation");
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return c.getCheckState() == DeviceCheckSequence::stateFailed; }, 15000));
    EXPECT_EQ (c.getCheckFailure(), "the device did not answer");
    device->setReportObserver (nullptr);
}

TEST_F (DeviceSequences, FactoryResetBringsALumoAndAKVDBack)
{
    for (int type : { (int) DeviceTypeLumo, (int) DeviceTypeKVD })
    {
        SCOPED_TRACE (type);
        const auto factory = factoryNames();
        auto& c = controller();
        auto config = SimulatedDevice::lumo ("0007777" + juce::String (type), type);
        auto device = std::make_shared<SimulatedDevice> (config);
        // Slots 0..29 factory, slot 5 foreign; 30, 31 empty. User impulses in banks 0 and 2.
        for (int s = 0; s < 32; ++s)
            device->setCabinetName (s, s < 30 ? factory[s] : juce::String());
        device->setCabinetName (5, "Foreign Box");
        device->setImpulseName (0, 4, "Kick");
        device->setImpulseName (2, 0, "Room A");
        device->setImpulseName (2, 1, "Room B");
        for (const auto& name : { factory[5], factory[30], factory[31] })
            rx310test::writeComputerCabinet (name);
        onlineThreads().cxrList.startListing();
        ASSERT_TRUE (rx310test::pumpUntil (
            [] { return onlineThreads().cxrList.getNumCabinets() == 3 && ! onlineThreads().cxrList.isThreadRunning(); },
            10000));

        platform->add (device);
        c.start();
        ASSERT_TRUE (rx310test::pumpUntil (
            [&]
            {
                for (int t = 0; t < 5; ++t)
                    if (! c.memoryTableReceived (t))
                        return false;
                return c.presetNamesComplete() && c.factoryPresetsType() == type;
            },
            20000));
        device->clearReceived();

        const auto states = runReset();
        ASSERT_EQ (c.getCheckState(), (int) DeviceCheckSequence::stateFinished) << c.getCheckFailure();
        // 2 and 4 pass within one message; the run never went back or failed.
        EXPECT_EQ (states, (std::vector<int> { 0, 1, 3, 5, 6, 8 }));
        EXPECT_GT (c.getCheckProgress(), 0.9);

        // The trace: the foreign slot erased, then three cabinets sent into 29, 30, 31,
        // the lists read again, factory cabinet 5 moved home, the impulses erased from
        // the end, bank by bank (bank 0 also holds the device's own "USER IR 1" in slot 0).
        const auto trace = commands (device->received(), { MsgEraseSlot, MsgMoveSlot, MsgRefreshLists, MsgReadMemory });
        const std::vector<std::vector<int>> expected = {
            { MsgEraseSlot, 5, 0, 0 },    { MsgRefreshLists, 0, 0, 0 }, { MsgReadMemory, 0, 0, 0 },
            { MsgMoveSlot, 29, 5, 0 },    { MsgRefreshLists, 0, 0, 0 }, { MsgReadMemory, 0, 0, 0 },
            { MsgEraseSlot, 1, 3, 0 },    { MsgEraseSlot, 0, 3, 0 },    { MsgRefreshLists, 0, 0, 0 },
            { MsgReadMemory, 3, 0, 0 },   { MsgEraseSlot, 4, 1, 0 },    { MsgEraseSlot, 0, 1, 0 },
            { MsgRefreshLists, 0, 0, 0 }, { MsgReadMemory, 1, 0, 0 },
        };
        ASSERT_GE (trace.size(), expected.size());
        EXPECT_EQ (std::vector<std::vector<int>> (trace.begin(), trace.begin() + (long) expected.size()), expected);
        const auto slotsWritten = [&]
        {
            std::vector<int> slots;
            for (const auto& t : device->transfers())
                slots.push_back (t.headerB);
            return slots;
        }();
        EXPECT_EQ (slotsWritten, (std::vector<int> { 29, 30, 31 }));

        // The end state on the device.
        for (int s = 0; s < 32; ++s)
            EXPECT_EQ (device->cabinetName (s), factory[s]) << s;
        for (int bank = 0; bank < 4; ++bank)
            for (int s = 0; s < 128; ++s)
                EXPECT_TRUE (device->impulseName (bank, s).isEmpty()) << bank << " " << s;
        for (int s = 0; s < 128; ++s)
            EXPECT_EQ (device->presetName (s), c.factoryPresets()[s].name) << s;
        EXPECT_EQ (device->parameter (35), 95);
        EXPECT_EQ (device->parameter (48), 16);
        EXPECT_EQ (device->parameter (type == DeviceTypeKVD ? 44 : 49), type == DeviceTypeKVD ? 7 : 3);

        MainTraitement::deleteInstance();
        linkthreads::shutdown();
        platform->remove (device);
        gApplicationQuitting = false;
        KSActionBroadcaster::reopen();
        gCabinetsFolder.deleteRecursively();
    }
}

TEST_F (DeviceSequences, ASilentDeviceOrAnUnplugEndsTheResetWithAMessage)
{
    for (bool unplug : { false, true })
    {
        SCOPED_TRACE (unplug ? "unplugged" : "silent");
        auto device = linkLumoHolding (factoryNames());
        auto& c = controller();
        c.checkSequence().setBounds ({ 3000, unplug ? 8000 : 1500, 3000 });
        c.setCheckCabinet (true);
        // Let it reach the presets, then take the device's answers away.
        ASSERT_TRUE (
            rx310test::pumpUntil ([&] { return c.getCheckState() == DeviceCheckSequence::statePresets; }, 30000))
            << c.getCheckState() << " " << c.getCheckFailure();
        if (unplug)
            device->unplug();
        else
            device->setSilent (true);
        ASSERT_TRUE (
            rx310test::pumpUntil ([&] { return c.getCheckState() == DeviceCheckSequence::stateFailed; }, 8000));
        EXPECT_EQ (c.getCheckFailure(), unplug ? DeviceCheckSequence::connectionBroke : "the device did not answer");
        EXPECT_FALSE (c.isCheckRunning());
        // Nothing more follows.
        const auto count = device->received().size();
        KSActionBroadcaster::send ("CommandFinOperation");
        rx310test::pumpFor (50);
        EXPECT_EQ (device->received().size(), count);

        MainTraitement::deleteInstance();
        linkthreads::shutdown();
        platform->remove (device);
        gApplicationQuitting = false;
        KSActionBroadcaster::reopen();
    }
}

TEST_F (DeviceSequences, BackupOfEveryPresetIsVerifiedAgainstTheDevice)
{
    auto config = SimulatedDevice::lumo ("../evil\nserial");
    auto device = plugAndLink (config);
    device->setPresetName (5, "Clean");
    device->setPresetName (7, "AC/DC");
    auto& c = controller();
    // Names as the device sends them again.
    linkthreads::currentSendThread()->queueMessage ({ MsgRequestPresetNames });
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return c.getPresetName (7) == "AC/DC"; }, 5000));

    ASSERT_TRUE (c.backupAllPresets());
    const auto root = c.folders().kestrune.getChildFile ("Presets").getChildFile ("Backup");
    const auto folder = c.getPresetBackupFolder();
    EXPECT_TRUE (folder.isAChildOf (root));
    EXPECT_EQ (folder.getParentDirectory().getParentDirectory(), root);
    EXPECT_TRUE (folder.getChildFile ("5 Clean.brp").existsAsFile());
    EXPECT_TRUE (folder.getChildFile ("7 AC_DC.brp").existsAsFile());
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false, "*.brp").size(), 100);

    EXPECT_TRUE (c.verifyPresetBackup (100, 0));
    EXPECT_TRUE (c.verifyPresetBackup (0, 0));

    // A changed value on the device fails the check; a changed cabinet selection does not.
    device->setPresetValue (3, 10, device->presetValue (3, 10) + 1);
    EXPECT_TRUE (c.verifyPresetBackup (5, 0));
    device->setPresetValue (3, 13, (device->presetValue (3, 13) + 1) % 8);
    EXPECT_FALSE (c.verifyPresetBackup (5, 0));

    // Presets that never come fail the backup instead of waiting for ever.
    device->setSilent (true);
    EXPECT_FALSE (c.backupAllPresets());
}

// A cabinet whose data package was copied from a system whose names ignore
// case ("Studio 1x12.QRL") is found by every place that looks for a cabinet's
// package by its name, as its listed file and not a missing lower-case one.
TEST_F (DeviceSequences, ADataPackageNamedInCapitalsIsFoundWhereverACabinetIsLookedFor)
{
    const auto factory = factoryNames();
    const auto name = factory[31];
    controller();
    putPackages (factory);
    const auto lower = gCabinetsFolder.getChildFile (name + ".qrl");
    const auto capitals = gCabinetsFolder.getChildFile (name + ".QRL");
    ASSERT_TRUE (lower.moveFileTo (capitals));
    // Its description says its data lie beside it already.
    const auto description = gCabinetsFolder.getChildFile (name + ".kscab");
    rx310test::PackageRecipe contents;
    contents.attributes = { { "Date", "2020-01-01" }, { "Size", "4" }, { "Instrument", "0" } };
    contents.withQrd = true;
    contents.qrdExt = "yes";
    const auto package = rx310test::makePackage (contents);
    ASSERT_TRUE (description.replaceWithData (package.getData(), package.getSize()));

    std::shared_ptr<SimulatedDevice> device;
    const struct
    {
        const char* place;
        std::function<bool()> finds;
    } places[] = {
        { "the package reader",
          [&] { return extractCabinetPackage (description, false) && description.existsAsFile(); } },
        { "the cabinet listing",
          [&]
          {
              onlineThreads().cxrList.startListing();
              EXPECT_TRUE (rx310test::pumpUntil ([] { return ! onlineThreads().cxrList.isThreadRunning(); }, 10000));
              for (const auto& cabinet : onlineThreads().cxrList.getCabinets())
                  if (cabinet.name == name)
                      return cabinet.packageFile == capitals;
              return false;
          } },
        { "the controller's package of a cabinet (memory manager, Lumo loads)",
          [&] { return MainTraitement::getQrlFile (name) == capitals; } },
        { "the factory reset's check",
          [&]
          {
              device = linkLumoHolding (padded (juce::StringArray (factory.begin(), 31)));
              runReset();
              return controller().getCheckState() == (int) DeviceCheckSequence::stateFinished
                     && cabinetTable (*device) == factory;
          } },
    };
    for (const auto& place : places)
        EXPECT_TRUE (place.finds()) << place.place;
    endRun (device);
}
