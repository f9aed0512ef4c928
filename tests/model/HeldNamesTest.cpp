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
        { juce::String::fromUTF8 ("Caf\xc3\xa9 \xc3\xbf"), bytes ({ 'C', 'a', 'f', 0xE9, ' ', 0xFF }), "Caf   ",
          "Caf   " },
        // Above 255 no device name holds it: a blank, never the low byte.
        { juce::String::fromUTF8 ("\xc5\x81"
                                  "ab"),
          bytes ({ ' ', 'a', 'b', 0, 0, 0 }), " ab", " ab" },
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
} // namespace
