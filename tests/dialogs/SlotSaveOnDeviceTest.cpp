#include <gtest/gtest.h>

#include "devicelink/USBThread.h"
#include "dialogs/DialogRunner.h"
#include "dialogs/SavePresetComp.h"
#include "model/MemoryTables.h"
#include "model/RXParameters.h"
#include "support/ControllerFixture.h"
#include "support/LinkTestSupport.h"
#include "support/ScriptedDialogs.h"
#include "support/TestEnvironment.h"
#include "ui/lookandfeel/BrevionComboBox.h"
#include "ui/lookandfeel/BrevionDrawableButton.h"

#include <array>
#include <cstring>

// A save into a device slot through the panel and the real link threads, with
// one write the bus drops at each report of the save: the slot ends up holding
// the whole new preset and the window says nothing; with every write failing
// from that report on, the window says the save failed and what the slot holds.
namespace
{
using rx310test::SimulatedDevice;
using Match = rx310test::ReportMatch;
const auto reportOf = rx310test::reportStartingWith;

class SlotSaveOnDevice : public rx310test::ControllerFixture
{
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        // The link reports to the controller: it exists first.
        controller();
        dialogs::setRunner (&windows);
    }
    void TearDown() override
    {
        panel.reset();
        dialogs::setRunner (nullptr);
        ControllerFixture::TearDown();
    }

    // Links and waits until the controller holds the sound being edited.
    bool linkUp (rx310test::SimulatedLink& link)
    {
        const int lastIndex = link.device().config().type == 1 ? 77 : 33;
        auto& c = controller();
        link.start();
        const int type = link.device().config().type;
        return link.waitLinked() && rx310test::pumpUntil ([&] { return c.deviceType() == type; })
               && rx310test::pumpUntil ([&] { return MainTraitement::getParameterMirrorAt (lastIndex).value >= 0; });
    }

    // Opens the panel on the slot (named as the device listed it), types the
    // name and clicks OK.
    void clickSave (int slot, const juce::String& oldName, const char* name)
    {
        auto& c = controller();
        c.setPresetName (slot, oldName);
        c.setDevicePresetSelected (true);
        panel = std::make_unique<SavePresetComp>();
        panel->setVisible (true);
        panel->mPresetComboBox->setSelectedId (slot + 1, juce::dontSendNotification);
        panel->mRenameEditor->setText (name, false);
        panel->mOkButton->triggerClick();
    }

    // The same; true once the panel has closed.
    bool save (int slot, const juce::String& oldName, const char* name)
    {
        clickSave (slot, oldName, name);
        return rx310test::pumpUntil ([&] { return ! panel->isVisible(); }, 30000);
    }

    // The RX-310's sound being edited: channel A on cabinet slot 2 ("Greenback"),
    // B on user impulse 3 ("MyIR") with the given source; the slot is "OLD SIX".
    static void prepareRXSound (SimulatedDevice& device, int slot, int sourceOfB)
    {
        device.setPresetName (slot, "OLD SIX");
        std::vector<int> a (39), b (39);
        for (int i = 0; i < 39; ++i)
            a[(size_t) i] = (i * 7 + 3) % 50, b[(size_t) i] = (i * 5 + 11) % 50;
        a[7] = 1, a[8] = 2, b[7] = sourceOfB, b[9] = 3;
        device.setCurrentSound (0, a);
        device.setCurrentSound (1, b);
        device.setCabinetName (2, "Greenback");
        device.setImpulseName (0, 3, "MyIR");
    }

    // The device's memory tables, asked for as the program asks: they name the
    // cabinet and impulse slots the channels play. True once both are in.
    bool receiveTables()
    {
        auto* sender = MainTraitement::getUSBThread();
        if (sender == nullptr)
            return false;
        sender->queueMessage ({ (uint8_t) MsgReadMemory, everyTable });
        auto& c = controller();
        return rx310test::pumpUntil (
            [&]
            {
                return c.memoryTableReceived (MemoryTables::cabinetTable)
                       && c.memoryTableReceived (MemoryTables::firstUserImpulseTable);
            },
            10000);
    }
    static constexpr uint8_t everyTable = 7;

    // The sound as the program holds it, both channels.
    static std::array<int, 78> heldSound()
    {
        std::array<int, 78> held {};
        for (int i = 0; i < 78; ++i)
            held[(size_t) i] = MainTraitement::getParameterMirrorAt (i).value;
        return held;
    }

    juce::String said() const { return windows.calls.joinIntoString ("\n"); }

    // "crunch" saved into slot 6 ("OLD SIX") while the device has not reported
    // what the save needs: the panel says so and stays.
    void clickSaveBeforeTheDeviceHasReported()
    {
        clickSave (6, "OLD SIX", "crunch");
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return windows.calls.size() == 1; }, 5000));
        EXPECT_EQ (said(), "message Save preset|The preset \"CRUNCH\" cannot be saved into slot 06 yet: the device "
                           "has not reported all of the sound being edited.\nNothing was sent: slot 06 still holds "
                           "\"OLD SIX\". Save it again in a moment.|OK");
        EXPECT_TRUE (panel->isVisible());
        EXPECT_EQ (controller().getPresetName (6), "OLD SIX");
    }

    // The same click once the device has reported it: slot 6 holds the sound
    // as reported, with the names of the slots its channels play.
    void clickAgainAndFindTheSound (SimulatedDevice& device, const std::array<int, 78>& reported)
    {
        panel->mOkButton->triggerClick();
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return ! panel->isVisible(); }, 30000));
        ASSERT_TRUE (rx310test::pumpUntil ([&] { return device.presetRecord (6).name.trimEnd() == "CRUNCH"; }));
        const auto held = device.presetRecord (6);
        EXPECT_EQ (held.values, reported);
        EXPECT_EQ (held.cabinetNames[0], "Greenback");
        EXPECT_EQ (held.cabinetNames[1], "MyIR");
    }

    rx310test::ScriptedDialogs windows;
    std::unique_ptr<SavePresetComp> panel;
};

struct Row
{
    const char* step;
    Match report;
};
} // namespace

TEST_F (SlotSaveOnDevice, RXSlotTakesTheWholePresetAfterOneFailedWriteAtAnyStep)
{
    constexpr int slot = 6;
    const Row rows[] = {
        { "name", reportOf ({ ReportName, slot }) },
        { "values of A", reportOf ({ ReportPresetValues, slot, 0 }) },
        { "values of B", reportOf ({ ReportPresetValues, slot, 1 }) },
        { "cabinet name of A", reportOf ({ ReportCommand, MsgCabinetName, slot, 0 }) },
        { "cabinet name of B", reportOf ({ ReportCommand, MsgCabinetName, slot, 1 }) },
        { "store", reportOf ({ ReportCommand, MsgSavePreset }) },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.step);
        windows.calls.clear();
        rx310test::SimulatedLink link (SimulatedDevice::rx310());
        auto& device = link.device();
        prepareRXSound (device, slot, 0); // B's source off
        ASSERT_TRUE (linkUp (link));
        ASSERT_TRUE (receiveTables());
        device.failWriteOf (row.report);

        // Each value inside its range.
        const auto edited = heldSound();
        ASSERT_NE (edited, device.presetRecord (slot).values);
        const int opens = device.opensSoFar();
        ASSERT_TRUE (save (slot, "OLD SIX", "crunch"));
        EXPECT_GT (device.opensSoFar(), opens) << "the write did not fail";
        EXPECT_EQ (said(), "");
        const auto held = device.presetRecord (slot);
        EXPECT_EQ (held.name.trimEnd(), "CRUNCH");
        EXPECT_EQ (held.values, edited);
        EXPECT_EQ (held.cabinetNames[0], "Greenback");
        EXPECT_EQ (held.cabinetNames[1], "MyIR");
    }
}

TEST_F (SlotSaveOnDevice, LumoSlotTakesThePresetAfterOneFailedWriteAtAnyStep)
{
    constexpr int slot = 4;
    const Row rows[] = {
        { "name", reportOf ({ ReportName, 128 }) },
        { "store", reportOf ({ ReportCommand, MsgSavePreset, slot }) },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.step);
        windows.calls.clear();
        rx310test::SimulatedLink link (SimulatedDevice::lumo());
        auto& device = link.device();
        device.setLumoPresetAnswers (true);
        device.setPresetName (slot, "OLD FOUR");
        device.setCurrentValue (3, 77);
        ASSERT_TRUE (linkUp (link));
        device.failWriteOf (row.report);
        const int opens = device.opensSoFar();
        ASSERT_TRUE (save (slot, "OLD FOUR", "lead tone"));
        EXPECT_GT (device.opensSoFar(), opens) << "the write did not fail";
        EXPECT_EQ (said(), "");
        EXPECT_EQ (device.presetName (slot).trimEnd(), "LEAD TONE");
        EXPECT_EQ (device.presetValue (slot, 3), 77);
    }
}

// The device keeps refusing writes from one report of the save on: the save
// gives up after the second attempt and says what the slot holds.
TEST_F (SlotSaveOnDevice, ASaveThatCannotCompleteSaysWhatTheSlotHolds)
{
    struct Case
    {
        SimulatedDevice::Config config;
        int slot;
        Match from;
        const char* oldName;
        const char* slotSays;
    };
    const Case cases[] = {
        { SimulatedDevice::rx310(), 6, reportOf ({ ReportPresetValues, 6, 1 }), "OLD SIX",
          "Only part of it went out: slot 06 may now hold part of it and part of \"OLD SIX\"." },
        // Whichever report of the save comes first is refused: nothing reached the slot.
        { SimulatedDevice::rx310(), 6,
          [] (const USBReport& r)
          {
              return reportOf ({ ReportName, 6 }) (r) || reportOf ({ ReportPresetValues, 6 }) (r)
                     || reportOf ({ ReportCommand, MsgCabinetName, 6 }) (r);
          },
          "OLD SIX", "None of it went out: slot 06 still holds \"OLD SIX\"." },
        { SimulatedDevice::lumo(), 4, reportOf ({ ReportCommand, MsgSavePreset, 4 }), "OLD FOUR",
          "None of it went out: slot 05 still holds \"OLD FOUR\"." },
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE (row.oldName);
        windows.calls.clear();
        rx310test::SimulatedLink link (row.config);
        link.device().setLumoPresetAnswers (true);
        link.device().setPresetName (row.slot, row.oldName);
        link.device().setCurrentValue (3, 77);
        // Both channels of an RX-310 on a cabinet of the device: a preview's file is never saved.
        if (row.config.type == DeviceTypeRX310)
            for (int channel = 0; channel < 2; ++channel)
                link.device().setCurrentValue (rx::entryOf (rx::SimuMode, channel), rx::SimulationCabinet);
        ASSERT_TRUE (linkUp (link));
        link.device().failWriteOf (row.from, true);
        ASSERT_TRUE (save (row.slot, row.oldName, "new tone"));
        ASSERT_EQ (windows.calls.size(), 1);
        // A window of its own: the device lost meanwhile does not take it away.
        EXPECT_TRUE (said().startsWith ("notice Save preset|The preset \"NEW TONE\" could not be saved into slot "))
            << said();
        EXPECT_TRUE (said().contains (row.slotSays)) << said();
        EXPECT_FALSE (controller().presetSaved());
        // What the window says of an untouched slot is what the device and the list hold.
        if (juce::String (row.slotSays).contains ("still holds"))
        {
            EXPECT_EQ (link.device().presetName (row.slot).trimEnd(), row.oldName);
            EXPECT_NE (controller().getPresetName (row.slot).trimEnd(), "NEW TONE");
        }
        link.device().setWriteFailure (false);
    }
}

// Until the device has reported the whole sound being edited (a link holds -1
// for a value from its start until the device's answer), a save into a slot
// sends nothing, says so, and the panel stays for another try; once the
// device has reported it, the save stores what it reported, with the names
// of the cabinet and impulse slots the channels play.
TEST_F (SlotSaveOnDevice, RXSaveWaitsForTheDevicesReport)
{
    constexpr int slot = 6;
    struct Case
    {
        const char* what;
        int entry;
    };
    const Case cases[] = {
        { "the cabinet slot of A", rx::entryOf (rx::Cabinet, 0) },
        { "the impulse slot of B", rx::entryOf (rx::Wave, 1) },
        { "the output level of B", rx::entryOf (rx::OutputVol, 1) },
    };
    const auto isSaveReport = [] (const USBReport& r)
    {
        return reportOf ({ ReportName, slot }) (r) || reportOf ({ ReportPresetValues, slot }) (r)
               || reportOf ({ ReportCommand, MsgCabinetName, slot }) (r)
               || reportOf ({ ReportCommand, MsgSavePreset }) (r);
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE (row.what);
        windows.calls.clear();
        rx310test::SimulatedLink link (SimulatedDevice::rx310());
        auto& device = link.device();
        prepareRXSound (device, slot, rx::SimulationUserImpulse);
        ASSERT_TRUE (linkUp (link));
        ASSERT_TRUE (receiveTables());
        const auto reported = heldSound();

        // As from a link's start until the device answers.
        gParameterMirror.set (row.entry, -1, false);
        device.clearReceived();
        ASSERT_NO_FATAL_FAILURE (clickSaveBeforeTheDeviceHasReported());
        for (const auto& r : device.received())
            EXPECT_FALSE (isSaveReport (r)) << (int) r[0] << " " << (int) r[1] << " " << (int) r[2];

        // The device reports it; the same click saves.
        device.turnKnob (row.entry, reported[(size_t) row.entry]);
        ASSERT_TRUE (rx310test::pumpUntil (
            [&] { return MainTraitement::getParameterMirrorAt (row.entry).value == reported[(size_t) row.entry]; }));
        ASSERT_NO_FATAL_FAILURE (clickAgainAndFindTheSound (device, reported));
        EXPECT_EQ (windows.calls.size(), 1);
    }
}

// A save before the device has sent its memory tables: the sound is reported,
// the names of the cabinet and impulse slots the channels play are not (the
// tables hold no names yet). Nothing is sent, the panel says so and stays;
// once the tables are in, the same click stores both names.
TEST_F (SlotSaveOnDevice, RXSaveWaitsForTheTablesItsChannelsName)
{
    constexpr int slot = 6;
    rx310test::SimulatedLink link (SimulatedDevice::rx310());
    auto& device = link.device();
    prepareRXSound (device, slot, rx::SimulationUserImpulse);
    ASSERT_TRUE (linkUp (link));
    auto& c = controller();
    const auto reported = heldSound();
    // The device asks for its tables before it reports its sound; a link that
    // starts again empties them. Here the sound is in and the tables as the
    // program holds them until they come: no names, not received.
    RXCabinetTable noCabinets;
    UserImpulseTable erased;
    erased.bytes.fill (MemoryTables::stateErased);
    c.writableRXCabinetTable().setShown (noCabinets);
    c.writableUserImpulseTable().setShown (erased);
    c.setMemoryTableReceived (MemoryTables::cabinetTable, false);
    c.setMemoryTableReceived (MemoryTables::firstUserImpulseTable, false);
    device.clearReceived();

    ASSERT_NO_FATAL_FAILURE (clickSaveBeforeTheDeviceHasReported());

    ASSERT_TRUE (receiveTables());
    ASSERT_NO_FATAL_FAILURE (clickAgainAndFindTheSound (device, reported));
    // Only the one save reached the slot: the first click sent nothing.
    int names = 0;
    for (const auto& r : device.received())
        names += reportOf ({ ReportName, slot }) (r) ? 1 : 0;
    EXPECT_EQ (names, 1);
    EXPECT_EQ (windows.calls.size(), 1);
}
