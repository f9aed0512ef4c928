#include <gtest/gtest.h>

#include "model/HeldNames.h"

#include <vector>

namespace
{
std::vector<std::uint8_t> bytes (std::initializer_list<int> values)
{
    std::vector<std::uint8_t> out;
    for (int v : values)
        out.push_back ((std::uint8_t) v);
    return out;
}

// Each kind of name by its own rule: an entry's name byte for byte as the
// device reads it back (one character per byte), an upload's name printable
// ASCII, a new preset or memory name its own set.
TEST (HeldNames, EachKindOfNameKeepsItsOwnCharacters)
{
    struct Row
    {
        juce::String name;
        std::vector<std::uint8_t> entry; // six bytes of the field
        juce::String upload, memory;
    };
    const Row rows[] = {
        { "V30_SM57", bytes ({ 'V', '3', '0', '_', 'S', 'M' }), "V30_SM57", "V30 SM57" },
        { "It's 1", bytes ({ 'I', 't', '\'', 's', ' ', '1' }), "It's 1", "It s 1" },
        // Read back from the device as Latin-1: each character is its byte.
        { juce::String::fromUTF8 ("Caf\xc3\xa9 \xc3\xbf"), bytes ({ 'C', 'a', 'f', 0xE9, ' ', 0xFF }), "Caf",
          "Caf   " },
        // Above 255 no device name holds it: a blank, never the low byte.
        { juce::String::fromUTF8 ("\xc5\x81"
                                  "ab"),
          bytes ({ ' ', 'a', 'b', 0, 0, 0 }), "ab", " ab" },
        { "a\tb~", bytes ({ 'a', '\t', 'b', '~', 0, 0 }), "a b~", "a b " },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        std::vector<std::uint8_t> field (6, 0xAA);
        heldnames::putEntryName (row.name, field.data(), (int) field.size());
        EXPECT_EQ (field, row.entry);
        EXPECT_EQ (heldnames::uploadName (row.name), row.upload);
        EXPECT_EQ (heldnames::keepHeld (row.name, heldnames::memoryCharacters), row.memory);
    }
}

// A name taken from a file's name: what the device cannot hold is dropped, so
// no blank stands for it; a run of it between two readable parts leaves one
// blank. One table for each set of characters and the upload's plain name.
TEST (HeldNames, ANameFromAFileDropsWhatTheDeviceCannotHold)
{
    const auto cyrillic = juce::String::fromUTF8 ("\xd0\x9a\xd0\xb0\xd0\xb1\xd0\xb8\xd0\xbd\xd0\xb5\xd1\x82");
    const auto e = juce::String::fromUTF8 ("\xc3\xa9");
    struct Row
    {
        juce::String name;
        juce::String preset, memory, upload, played;
    };
    const Row rows[] = {
        { cyrillic + " 1", "1", "1", "1", "1" },
        { "Ab " + cyrillic, "Ab", "Ab", "Ab", "Ab" },
        { cyrillic, "", "", "", "User impulse" },
        { "Room" + e, "Room", "Room", "Room", "Room" },
        { "Room " + e + " 2", "Room 2", "Room 2", "Room 2", "Room 2" },
        { "Caf" + e + "_Room", "Caf Room", "Caf Room", "Caf _Room", "Caf _Room" },
        { "V30_SM57 (dark)", "V30 SM57 dark", "V30 SM57 dark", "V30_SM57 (dark)", "V30_SM57 (dark)" },
        // Blanks of the name itself stay between words, at its ends they name nothing.
        { "  Lead  2 ", "Lead  2", "Lead  2", "Lead  2", "Lead  2" },
        { "Hi-Gain", "Hi Gain", "Hi-Gain", "Hi-Gain", "Hi-Gain" },
        { "", "", "", "", "User impulse" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        EXPECT_EQ (heldnames::readableName (row.name, heldnames::presetCharacters, 32), row.preset);
        EXPECT_EQ (heldnames::readableName (row.name, heldnames::memoryCharacters, 57), row.memory);
        EXPECT_EQ (heldnames::uploadName (row.name), row.upload);
        EXPECT_EQ (heldnames::playedName (row.name), row.played);
    }

    // Cut to what the device keeps after the drop, with no blank at the cut.
    const auto longName = cyrillic + " " + juce::String::repeatedString ("a", 56) + " b";
    EXPECT_EQ (heldnames::uploadName (longName), juce::String::repeatedString ("a", 56));
    EXPECT_EQ (heldnames::readableName ("Abcdefghijkl mnop", heldnames::presetCharacters, 13), "Abcdefghijkl");
    EXPECT_EQ (juce::String (heldnames::uploadCharacters).length(), 0x7F - 0x20);
}

// Names an earlier build stored with a blank for each character the device
// cannot hold are the names the readable rule gives the same file now: a
// clash check must see them, and nothing but blanks may be overlooked.
TEST (HeldNames, NamesCompareWithTheirBlankRunsAsOne)
{
    struct Row
    {
        const char* a;
        const char* b;
        bool same;
    };
    const Row rows[] = {
        { "Room 2", "Room  2", true },
        { "Room", " Room", true },
        { "Room", "Room   ", true },
        { "  Hi  Gain  1 ", "Hi Gain 1", true },
        { "Room", "Room", true },
        { "", "   ", true },
        { "Room 2", "Room2", false },
        { "Room", "room", false },
        { "Room 2", "Room 3", false },
        { "Room-2", "Room 2", false },
        { "", "a", false },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String ("\"") + row.a + "\" / \"" + row.b + "\"");
        EXPECT_EQ (heldnames::sameName (row.a, row.b), row.same);
        EXPECT_EQ (heldnames::sameName (row.b, row.a), row.same);
        EXPECT_EQ (heldnames::isNameIn (row.a, { "Hall", row.b }), row.same);
    }
    EXPECT_FALSE (heldnames::isNameIn ("Room", {}));
}
} // namespace
