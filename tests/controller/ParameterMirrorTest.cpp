/*
 * Checks the mirror of the device's parameters: values are limited by device type when stored, and
 * flagged as changed until a reader clears what it has read. For a Lumo, storing certain entries
 * also updates the controller's preset state, and outgoing percent values are scaled to the
 * device's range. Clamping and the preset rules depend on the device type held by the controller,
 * so tests select a type before they store. A reset empties the mirror but leaves the stored
 * preset values.
 */
#include <gtest/gtest.h>

#include "support/ControllerFixture.h"

#include <vector>

namespace
{
class ParameterMirror : public rx310test::ControllerFixture
{
};

struct ClampCase
{
    int deviceType, index, value, expected;
};

TEST_F (ParameterMirror, ClampsByFamilyAndChannel)
{
    auto& c = controller();
    // The lower limit is 0 in these cases, while the upper one depends on both type and index: 200
    // at index 38 becomes 128 for a Lumo but 127 with no device.
    const ClampCase cases[] = {
        { DeviceTypeRX310, 40, 5, 2 },      { DeviceTypeRX310, 1, 5, 1 },       { DeviceTypeRX310, 59, 9, 3 },
        { DeviceTypeRX310, 20, 9, 2 },      { DeviceTypeRX310, 100, 300, 127 }, { DeviceTypeZendra, 47, 60, 49 },
        { DeviceTypeZendra, 74, 200, 107 }, { DeviceTypeRX310, 3, -4, 0 },      { DeviceTypeLumo, 38, 200, 128 },
        { DeviceTypeLumo, 8, 40, 31 },      { DeviceTypeKVD, 45, -7, 0 },       { DeviceTypeKVD, 24, 120, 107 },
        { DeviceTypePX606, 0, 200, 127 },   { DeviceTypeNone, 38, 200, 127 },
    };
    for (const auto& tc : cases)
    {
        SCOPED_TRACE (testing::Message() << "type " << tc.deviceType << " index " << tc.index);
        c.setDeviceType (tc.deviceType);
        // The clamp is static and takes no type; it reads the one just set on the controller.
        EXPECT_EQ (MainTraitement::clampParameterValue (tc.index, tc.value), tc.expected);
    }
}

TEST_F (ParameterMirror, StoresClampedValuesWithTheChangedFlag)
{
    auto& c = controller();
    c.setDeviceType (DeviceTypeRX310);
    MainTraitement::setParameterMirror (5, -1);
    // A stored -1 becomes 0, which keeps it apart from the -1 that an entry holds after a reset.
    EXPECT_EQ (MainTraitement::getParameterMirrorAt (5).value, 0);
    EXPECT_TRUE (MainTraitement::getParameterMirrorAt (5).changed);

    MainTraitement::setParameterMirror (42, 17);
    // Flat index 42 and the pair (3, 1) reach the same entry, so a store or a clear through one is
    // seen through the other.
    EXPECT_EQ (MainTraitement::getParameterMirror (3, 1).value, 17);
    MainTraitement::clearParameterChanged (42, MainTraitement::getParameterMirrorAt (42));
    EXPECT_FALSE (MainTraitement::getParameterMirror (3, 1).changed);

    MainTraitement::setStoredPresetValue (7, 300);
    // Stored preset values are not clamped: 300 stays 300.
    EXPECT_EQ (gStoredPresetValues.get (7).value, 300);
}

// A view reads a value, the receive thread stores a newer one, then the view
// clears what it read: the newer store must stay flagged, even one repeating the
// number (a preset chosen again), or the view misses it.
TEST_F (ParameterMirror, ClearingWhatWasReadKeepsALaterStoreFlagged)
{
    controller().setDeviceType (DeviceTypeRX310);
    const int entry = 42;
    // The value 9 differs from the 5 already read, and 5 repeats it. The second round fails if
    // clearing compares the numbers alone.
    for (const int later : { 9, 5 })
    {
        SCOPED_TRACE (testing::Message() << "later value " << later);
        MainTraitement::setParameterMirror (entry, 5);
        const auto seen = MainTraitement::getParameterMirrorAt (entry);
        ASSERT_TRUE (seen.changed);

        MainTraitement::setParameterMirror (entry, later);
        // seen is out of date here, so the clear must do nothing. Clearing with the fresh reading
        // further down does take the flag away.
        MainTraitement::clearParameterChanged (entry, seen);
        const auto after = MainTraitement::getParameterMirrorAt (entry);
        EXPECT_EQ (after.value, later);
        EXPECT_TRUE (after.changed);

        MainTraitement::clearParameterChanged (entry, after);
        EXPECT_FALSE (MainTraitement::getParameterMirrorAt (entry).changed);
    }
}

TEST_F (ParameterMirror, LumoPresetRulesFollowTheSelectedPreset)
{
    auto& c = controller();
    c.setDeviceType (DeviceTypeLumo);
    c.setDevicePresetSelected (true);
    c.setPresetName (12, "Clean");
    c.setPresetArcade (12, 1);
    c.setPresetListChanged (false);
    c.setPresetModeKnown (false);

    // SetupPreset 128 means "a preset from the source list"; nothing changes yet.
    MainTraitement::setParameterMirror (38, 128);
    EXPECT_FALSE (c.presetModeKnown());

    MainTraitement::setParameterMirror (34, 1);
    // Entry 38 still holds 128, so entry 39 names the preset. The rules run for preset 12, and its
    // arcade mark reaches both the editor mode and the arcade state.
    MainTraitement::setParameterMirror (39, 12);
    EXPECT_TRUE (c.presetListChanged());
    EXPECT_TRUE (c.presetModeKnown());
    EXPECT_TRUE (c.parametersChanged());
    EXPECT_TRUE (c.editorArcadeMode());
    EXPECT_TRUE (c.arcadePreset());

    // Cleared so that the next store has to set it again. This time 38 holds 12, which names the
    // preset directly and not through 39.
    c.setArcadePreset (false);
    MainTraitement::setParameterMirror (38, 12);
    EXPECT_TRUE (c.arcadePreset());

    // Not selected from the device: the rules stay silent.
    c.setDevicePresetSelected (false);
    c.setArcadePreset (false);
    MainTraitement::setParameterMirror (38, 12);
    EXPECT_FALSE (c.arcadePreset());
}

// Kept at namespace scope because the free function below, installed as the sender, cannot capture
// a local.
std::vector<std::pair<int, int>> gSent;
void recordSent (int index, int value)
{
    gSent.emplace_back (index, value);
}

TEST_F (ParameterMirror, LumoPercentParametersAreScaledBeforeSending)
{
    controller();
    gSent.clear();
    MainTraitement::setParameterSender (&recordSent);
    MainTraitement::sendLumoParameter (14, 50);
    MainTraitement::sendLumoParameter (2, 50);
    MainTraitement::sendLumoParameter (27, 100);
    MainTraitement::sendLumoParameter (3, 2);
    MainTraitement::setParameterSender (nullptr);
    // Scaling is percent * 127 / 100, rounded: 50 gives 63.5 and so 64, 100 gives 127, and 2 at
    // index 3 gives 2.54 and so 3. Index 2 is not a percent parameter, so its 50 goes out
    // unchanged.
    const std::vector<std::pair<int, int>> expected { { 14, 64 }, { 2, 50 }, { 27, 127 }, { 3, 3 } };
    EXPECT_EQ (gSent, expected);
    EXPECT_EQ (MainTraitement::lumoPercentToDevice (1), 1);
    EXPECT_EQ (MainTraitement::lumoPercentToDevice (99), 126);
}

TEST_F (ParameterMirror, ResetForgetsTheDeviceButKeepsStoredPresets)
{
    auto& c = controller();
    c.setDeviceType (DeviceTypeLumo);
    c.setDeviceName ("Stage");
    MainTraitement::setParameterMirror (3, 40);
    MainTraitement::setSetupValue (4, 9);
    MainTraitement::setStoredPresetValue (3, 11);
    c.setPresetName (5, "Lead");
    c.resetDeviceData();

    EXPECT_EQ (c.getDeviceModelName(), "");
    for (int i = 0; i < ParameterTable::size; ++i)
    {
        // -1 means that nothing has been received for the entry; a stored value cannot look like
        // this because of the clamp at 0.
        EXPECT_EQ (MainTraitement::getParameterMirrorAt (i).value, -1);
        EXPECT_EQ (MainTraitement::getSetupValue (i), -1);
    }
    EXPECT_EQ (gStoredPresetValues.get (3).value, 11);
    EXPECT_TRUE (c.getPresetName (5).isEmpty());
    EXPECT_TRUE (c.cabinetCheckPending());
    EXPECT_EQ (c.firmwareVersionMajor(), 255);
    // Receive buffers of the cabinet tables read as "nothing sent" (layout code 8).
    EXPECT_EQ (c.rxCabinetTable().incomingCopy().record (0)[61], 8);
    EXPECT_EQ (c.userImpulseTable().entry (0)->state(), 0xFF);
}
} // namespace
