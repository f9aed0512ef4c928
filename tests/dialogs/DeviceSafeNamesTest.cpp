#include <gtest/gtest.h>

#include "dialogs/DeviceSafeNames.h"

using namespace devicenames;

namespace
{
juce::String repeat (const char* c, int n)
{
    return juce::String::repeatedString (c, n);
}
} // namespace

TEST (DeviceSafeNames, FilterKeepsLengthAndBlanksEachForbiddenCharacter)
{
    EXPECT_EQ (filterNameCharacters ("Cab_1.wav"), "Cab 1 wav");
    EXPECT_EQ (filterNameCharacters (juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 it's"))), "Caf  it s");
    EXPECT_EQ (filterNameCharacters ("A-b 9"), "A-b 9");
    EXPECT_EQ (filterNameCharacters (""), "");
}

// The proposal is the name as the device keeps it (what it cannot hold
// dropped, no blank at either end), then one blank and a counter while that
// is in use; never longer than the 57 characters an upload keeps.
TEST (DeviceSafeNames, ProposalTable)
{
    EXPECT_EQ (maximumLength, 57);
    const auto cyrillic = juce::String::fromUTF8 ("\xd0\x9a\xd0\xb0\xd0\xb1\xd0\xb8\xd0\xbd\xd0\xb5\xd1\x82");
    const juce::StringArray used { "Marsh", "Marsh 1", "Dry", "Room" };
    struct Row
    {
        juce::String name;
        juce::StringArray inUse;
        juce::String expected;
    };
    const Row rows[] = {
        { "Clean", {}, "Clean" },             // no clash: unchanged
        { "Loud!", {}, "Loud" },              // what the device cannot hold is dropped
        { "Dry", used, "Dry 1" },             // one blank and 1
        { "Marsh", used, "Marsh 2" },         // next free counter
        { "Dry!", used, "Dry 1" },            // no blank stands for the "!"
        { "Room ", used, "Room 1" },          // a blank at the end names nothing
        { cyrillic + " Dry", used, "Dry 1" }, // nor one at the start
        { "dry", used, "dry" },               // other case does not clash
        // Names an earlier build stored with a blank for each character the
        // device cannot hold: the same names.
        { "Room 2", { "Room  2" }, "Room 2 1" },
        { "Room", { " Room", "Room 1 " }, "Room 2" },
        { "", {}, "" },                        // empty stays empty
        { "", juce::StringArray { "" }, "1" }, // empty entry in use
        { repeat ("a", 56), { repeat ("a", 56) }, repeat ("a", 56) + "1" },
        { repeat ("a", 55), { repeat ("a", 55) }, repeat ("a", 55) + " 1" },
        { repeat ("a", 57), { repeat ("a", 57) }, repeat ("a", 56) + "1" },
        { repeat ("a", 70), { repeat ("a", 57) }, repeat ("a", 56) + "1" }, // cut to 57 first
    };
    for (const auto& row : rows)
        EXPECT_EQ (makeUniqueDeviceName (row.name, maximumLength, row.inUse), row.expected) << row.name;
}

TEST (DeviceSafeNames, CounterPastNineShortensTheStem)
{
    const auto name = repeat ("b", 56);
    juce::StringArray used { name };
    for (int k = 1; k <= 9; ++k)
        used.add (name + juce::String (k));
    const auto proposal = makeUniqueDeviceName (name, maximumLength, used);
    EXPECT_EQ (proposal, repeat ("b", 55) + "10");
    EXPECT_LE (proposal.length(), maximumLength);
}

// A stem ending in "1": once cut, its candidates repeat earlier ones, and
// the proposal must still be a name nobody uses.
TEST (DeviceSafeNames, ProposalIsFreeWhenCutCandidatesRepeat)
{
    const auto stem = repeat ("c", 55);
    struct Row
    {
        juce::StringArray inUse;
        juce::String expected;
    };
    juce::StringArray teens { stem + "1" };
    for (int k = 10; k <= 19; ++k)
        teens.add (stem + juce::String (k));
    auto teensAndTwenty = teens;
    teensAndTwenty.add (stem + "20");
    const Row rows[] = {
        { teens, stem + "20" },
        { teensAndTwenty, stem + "21" },
    };
    for (const auto& row : rows)
    {
        const auto proposal = makeUniqueDeviceName (stem + "1", maximumLength, row.inUse);
        EXPECT_EQ (proposal, row.expected);
        EXPECT_FALSE (row.inUse.contains (proposal.trimEnd()));
        EXPECT_EQ (checkNewName (proposal, row.inUse), NewNameCheck::acceptable);
    }
}

TEST (DeviceSafeNames, CheckTable)
{
    const juce::StringArray used { "Marsh", "" };
    struct Row
    {
        juce::String typed;
        NewNameCheck expected;
    };
    const Row rows[] = {
        { "", NewNameCheck::invalid },           { "Marsh", NewNameCheck::inUse },
        { "Marsh  ", NewNameCheck::inUse },      { "  Marsh", NewNameCheck::inUse },
        { "marsh", NewNameCheck::acceptable },   { "   ", NewNameCheck::invalid },
        { "New one", NewNameCheck::acceptable },
    };
    for (const auto& row : rows)
        EXPECT_EQ (checkNewName (row.typed, used), row.expected) << "'" << row.typed << "'";
    // Blanks alone name nothing, in use or not.
    EXPECT_EQ (checkNewName ("   ", { "Marsh" }), NewNameCheck::invalid);
    EXPECT_EQ (checkText (NewNameCheck::invalid), "Invalid name.");
    EXPECT_EQ (checkText (NewNameCheck::inUse), "This name is already in use.");
    EXPECT_EQ (checkText (NewNameCheck::acceptable), "Do you want to rename this file ?");
}

TEST (DeviceSafeNames, ProposalIsNeverReportedInUse)
{
    const juce::StringArray used { "Cab", "Cab 1", "Cab 2", "X", "" };
    for (const auto* name : { "Cab", "X", "", "Cab 1", "New", " Cab " })
    {
        const auto proposal = makeUniqueDeviceName (name, maximumLength, used);
        EXPECT_NE (checkNewName (proposal, used), NewNameCheck::inUse) << name;
    }
}

TEST (DeviceSafeNames, BackupFileNamesStayInTheirFolder)
{
    struct Row
    {
        int index;
        const char* name;
        const char* expected;
    };
    const Row rows[] = {
        { 0, "CLEAN BALLADE   ", "0 CLEAN BALLADE.brp" },
        { 12, "../../etc/passwd", "12 etcpasswd.brp" },
        { 3, "..hidden", "3 hidden.brp" },
        { 4, "a\\b:c*d?", "4 abcd.brp" },
        { 99, "", "99 Preset.brp" },
        { 7, "   ", "7 Preset.brp" },
    };
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("backup");
    for (const auto& row : rows)
    {
        const auto name = backupPresetFileName (row.index, row.name);
        EXPECT_EQ (name, row.expected) << row.name;
        EXPECT_EQ (folder.getChildFile (name).getParentDirectory(), folder) << row.name;
    }
}
