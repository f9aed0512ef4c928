/*
 * Covers the translation between what the sound controls show and what the device uses. On the way
 * out, rxSend, lumoSend and rxSliderSends turn a control's number and value into one or two
 * DeviceSend records holding a message flag, an index and a whole value. On the way back, the
 * ShouldMove functions decide whether a received value may move a control, and slot bytes become
 * microphone names and types. Channel B's entries lie 39 above channel A's, a rule that many of
 * the expected indices rest on. The remaining tests cover preset and cabinet labels.
 */
#include "catalogue/CatalogueSound.h"
#include "base/BrevionTables.h"

#include <gtest/gtest.h>

using namespace catalogue;

TEST (CatalogueSound, PercentTables)
{
    // 50 * 127 / 100 is 63.5 and rounds to 64; back, 64 * 100 / 127 is 50.4 and rounds to 50. One
    // percent is 1.27 raw steps, so no two percents share a raw value.
    EXPECT_EQ (rawFromPercent (50), 64);
    EXPECT_EQ (percentFromRaw (64), 50);
    EXPECT_EQ (rawFromPercent (33), 42);
    EXPECT_EQ (percentFromRaw (42), 33);
    EXPECT_EQ (rawFromPercent (100), 127);
    EXPECT_EQ (percentFromRaw (127), 100);
    EXPECT_EQ (percentFromRaw (-1), -1) << "a value not received stays -1";
    EXPECT_EQ (rawFromPercent (250), 127);
    // Every percent survives the round trip.
    for (int p = 0; p <= 100; ++p)
        EXPECT_EQ (percentFromRaw (rawFromPercent (p)), p) << p;
}

TEST (CatalogueSound, SendsTable)
{
    struct Row
    {
        const char* what;
        DeviceSend got, expected;
    };
    // The third argument of rxSend picks the channel: 0 follows the flag after it, 1 stays on A
    // and 2 means B. So 4 becomes 43 while B is edited, but 3 with selector 1 stays 3, and 89 is
    // shared by both channels and never shifts. Entries 4 and 11 are percents and get scaled to
    // 127, while entry 3 passes its number on. Lumo levels arrive with 95 already added, so -10 is
    // sent as 85.
    const Row rows[] = {
        { "RX presence 50 on A", rxSend (4, 50.0f, 0, false), { false, 4, 64 } },
        { "RX presence 50 on B", rxSend (4, 50.0f, 0, true), { false, 43, 64 } },
        { "RX distance 33", rxSend (11, 33.0f, 0, false), { false, 11, 42 } },
        { "RX selector 1 while editing B", rxSend (3, 7.0f, 1, true), { false, 3, 7 } },
        { "RX global stays", rxSend (89, 1.0f, 2, true), { false, 89, 1 } },
        { "RX preset as message", rxSend (93, 5.0f, 0, true), { true, 101, 5 } },
        { "RX compare as message", rxSend (96, 1.0f, 0, false), { true, 116, 1 } },
        { "RX truncates toward zero", rxSend (3, 9.9f, 0, false), { false, 3, 9 } },
        { "Lumo output -10", lumoSend (24, -10.0f + 95.0f), { false, 24, 85 } },
        { "Lumo setup 12", lumoSend (35, 12.0f + 95.0f), { false, 35, 107 } },
        { "Lumo depth 100", lumoSend (4, 100.0f), { false, 4, 127 } },
    };
    for (const auto& r : rows)
        EXPECT_EQ (r.got, r.expected) << r.what << ": got " << r.got.index << "=" << r.got.value;

    EXPECT_EQ (rxEntryIndex (10, 0, true), 49);
    // Adding 39 again would give 88, an entry of something else.
    EXPECT_EQ (rxEntryIndex (49, 0, true), 49) << "already channel B's number";
    EXPECT_EQ (rxEntryIndex (10, 2, false), 49);
}

TEST (CatalogueSound, LevelSlidersAndShift)
{
    const auto one = rxSliderSends (36, -20.0, -95.0, false, false);
    ASSERT_EQ (one.size(), 1u);
    // The value sent is the distance from the slider's minimum: -20 - (-95) = 75.
    EXPECT_EQ (one[0], (DeviceSend { false, 36, 75 }));
    const auto both = rxSliderSends (36, -20.0, -95.0, false, true);
    ASSERT_EQ (both.size(), 2u);
    EXPECT_EQ (both[0], (DeviceSend { false, 36, 75 }));
    // The two 75s are unrelated: the index is 36 + 39 and the value is the level above the
    // minimum.
    EXPECT_EQ (both[1], (DeviceSend { false, 75, 75 }));
    const auto fromB = rxSliderSends (35, 3.0, 0.0, true, true);
    ASSERT_EQ (fromB.size(), 2u);
    // With shift held, the channel being edited is sent first and the other one second.
    EXPECT_EQ (fromB[0].index, 74);
    EXPECT_EQ (fromB[1].index, 35);

    EXPECT_EQ (rxInputVolumeRange (6), juce::Range<int> (0, 20));
    EXPECT_EQ (rxInputVolumeRange (1), juce::Range<int> (-95, 12));
    // The same entry 35 sends 20 when its range starts at 0, whereas 12 in a range from -95 sends
    // 107, so the minimum passed must match the current range.
    const auto zendra = rxSliderSends (35, 20.0, 0.0, false, false);
    EXPECT_EQ (zendra[0], (DeviceSend { false, 35, 20 }));
    EXPECT_EQ (rxSliderSends (35, 12.0, -95.0, false, false)[0].value, 107);
}

TEST (CatalogueSound, RefreshPassMovesOnlyOnAFlag)
{
    struct Row
    {
        const char* what;
        bool moves, expected;
    };
    // Without the flag no control moves, even if the value differs. A slider compares raw value
    // plus minimum with what it shows: 30 - 95 = -65 against -75 moves, 20 - 95 = -75 does not.
    // Combo items count from 1, so received 0 equals item 1, and 40 is limited to item 8, which is
    // already selected.
    const Row rows[] = {
        { "changed slider", sliderShouldMove (true, 30, -95 + 20, -95, 1), true },
        { "no flag", sliderShouldMove (false, 30, -95 + 20, -95, 1), false },
        { "equal value", sliderShouldMove (true, 20, -95 + 20, -95, 1), false },
        { "not received", sliderShouldMove (true, -1, 0, 0, 1), false },
        { "toggle on", toggleShouldMove (true, 1, false), true },
        { "toggle same", toggleShouldMove (true, 1, true), false },
        { "toggle no flag", toggleShouldMove (false, 0, true), false },
        { "combo new", comboShouldMove (true, 3, 1, 8), true },
        { "combo same", comboShouldMove (true, 0, 1, 8), false },
        { "combo past the list clamps", comboShouldMove (true, 40, 8, 8), false },
        { "combo no flag", comboShouldMove (false, 3, 1, 8), false },
    };
    for (const auto& r : rows)
        EXPECT_EQ (r.moves, r.expected) << r.what;
}

TEST (CatalogueSound, MicrophonesFromSlotBytes)
{
    // Zero-filled, so names shorter than twelve characters end in a NUL without one being copied.
    juce::MemoryBlock slot (217, true);
    auto* bytes = static_cast<char*> (slot.getData());
    const char* names[] = { "SM57", "MD421", "R121 Ribbon!", "U87", "Fat Dyn" };
    for (int i = 0; i < 5; ++i)
    {
        // Names are fixed fields of twelve bytes from offset 84, and the types are single bytes
        // from offset 76. "R121 Ribbon!" fills its field completely, so a reader that looked only
        // for a NUL would run on into "U87".
        std::memcpy (bytes + 84 + 12 * i, names[i], std::min<size_t> (12, strlen (names[i])));
        bytes[76 + i] = (char) (i == 4 ? 9 : i);
    }
    const auto mics = microphonesOfSlot (slot);
    EXPECT_EQ (mics[0].name, "SM57");
    EXPECT_EQ (mics[2].name, "R121 Ribbon!") << "twelve characters with no NUL";
    EXPECT_EQ (mics[4].type, 3) << "type limited to 3";
    EXPECT_EQ (mics[5].name, "");
    EXPECT_EQ (microphoneItems (mics).size(), 5) << "five names give five items";

    // Twenty bytes end before the first type at offset 76, so the names stay empty.
    EXPECT_EQ (microphonesOfSlot (juce::MemoryBlock (20, true))[0].name, "") << "short record";
    // Slots run from 0 to 49 and microphones from 0 to 7; other numbers become -1. A type is
    // instead limited to 0 to 3.
    EXPECT_EQ (validCabinetSlot (-1), -1);
    EXPECT_EQ (validCabinetSlot (49), 49);
    EXPECT_EQ (validCabinetSlot (50), -1);
    EXPECT_EQ (validMicrophone (-1), -1);
    EXPECT_EQ (validMicrophone (7), 7);
    EXPECT_EQ (validMicrophone (8), -1);
    EXPECT_EQ (microphoneType (-2), 0);
    EXPECT_EQ (microphoneType (5), 3);
}

TEST (CatalogueSound, PresetTexts)
{
    juce::StringArray names;
    // 129 names make 128 the last valid index, which the Lumo checks below try from both sides.
    for (int i = 0; i < 129; ++i)
        names.add ("P" + juce::String (i));
    EXPECT_EQ (rxPresetText (7, 0, names), "7 P7");
    EXPECT_EQ (rxPresetText (100, 12, names), "12* P12");
    // The list does hold a name for 100, so the empty text comes from the number itself: 100 only
    // points to the second argument, whose preset is shown with a star.
    EXPECT_EQ (rxPresetText (100, 100, names), "");
    EXPECT_EQ (rxPresetText (100, -1, names), "");
    EXPECT_EQ (rxPresetText (-1, 3, names), "");
    EXPECT_EQ (lumoPresetText (-1, names), "");
    EXPECT_EQ (lumoPresetText (128, names), "P128");
    EXPECT_EQ (lumoPresetText (129, names), "");
}

TEST (CatalogueSound, PreviewCabinetLabel)
{
    EXPECT_EQ (previewCabinetLabel (5, "Big Box"), " 2x12 : Big Box");
    // Neither 22 nor -1 has a cabinet type name, so the separator text takes its place.
    EXPECT_EQ (previewCabinetLabel (22, "Big Box"), " " + gListSeparator + " : Big Box");
    EXPECT_EQ (previewCabinetLabel (-1, "Big Box"), " " + gListSeparator + " : Big Box");
}
