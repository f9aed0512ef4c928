/*
 * Checks how microphones are read from a cabinet's slot record and which geometry is used for
 * drawing. The records are built byte by byte by a helper here, so the expected offsets don't come
 * from the code under test. The same microphones are read from the whole record and from the
 * header that follows its state byte, and input that is too short must give empty entries.
 */
#include <gtest/gtest.h>

#include "model/CabinetGeometry.h"

#include <cstring>
#include <vector>

namespace
{
// A 217-byte slot record written by hand: state byte, then the package header
// with ids at 66, types at 76 and 12-byte names from 84 (record offsets).
struct Mic
{
    const char* name;
    int type;
    int id;
};

// Microphone k gets its id at 66 + k, its type at 76 + k and its name at 84 + 12 * k. Eight is the
// most that fit: the eighth type is at 83, and a ninth would land on the first name at 84.
std::vector<uint8_t> slotRecord (std::initializer_list<Mic> mics, size_t size = 217)
{
    std::vector<uint8_t> r (217, 0);
    r[0] = 1;
    int k = 0;
    for (const auto& m : mics)
    {
        r[(size_t) (66 + k)] = (uint8_t) m.id;
        r[(size_t) (76 + k)] = (uint8_t) m.type;
        // Copies at most twelve characters and no end byte, so a longer name can't run into the
        // next field. Shorter names end at the zeros the record was filled with.
        std::memcpy (r.data() + 84 + 12 * k, m.name, std::min<size_t> (12, std::strlen (m.name)));
        ++k;
    }
    // Shortened only after it has been filled, so a record of 216 bytes still holds valid
    // microphones and is turned down for its length alone.
    r.resize (size);
    return r;
}

TEST (CabinetMicrophones, ReadFromASlotRecord)
{
    struct Row
    {
        const char* what;
        std::vector<uint8_t> record;
        int mic;
        const char* name;
        int type, id;
    };
    const Row rows[] = {
        { "first of a full record", slotRecord ({ { "SM57", 1, 11 }, { "R121", 2, 12 } }), 0, "SM57", 1, 11 },
        { "second", slotRecord ({ { "SM57", 1, 11 }, { "R121", 2, 12 } }), 1, "R121", 2, 12 },
        { "fewer microphones: the rest are empty", slotRecord ({ { "SM57", 1, 11 } }), 7, "", 0, 0 },
        { "type 4 reads as 3", slotRecord ({ { "Tube", 4, 1 } }), 0, "Tube", 3, 1 },
        { "type 255 reads as 3", slotRecord ({ { "Tube", 255, 1 } }), 0, "Tube", 3, 1 },
        { "empty name keeps its type", slotRecord ({ { "", 2, 5 } }), 0, "", 2, 5 },
        { "twelve characters, no end byte", slotRecord ({ { "", 0, 0 }, { "TwelveChars!Extra", 0, 0 } }), 1,
          "TwelveChars!", 0, 0 },
        { "eighth microphone",
          slotRecord ({ { "", 0, 0 },
                        { "", 0, 0 },
                        { "", 0, 0 },
                        { "", 0, 0 },
                        { "", 0, 0 },
                        { "", 0, 0 },
                        { "", 0, 0 },
                        { "Last", 3, 8 } }),
          7, "Last", 3, 8 },
        { "one byte short holds none", slotRecord ({ { "SM57", 1, 11 } }, 216), 0, "", 0, 0 },
        { "empty record holds none", {}, 0, "", 0, 0 },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        const auto mics = microphonesOfRecord (row.record);
        EXPECT_EQ (mics[(size_t) row.mic].name, juce::String (row.name));
        EXPECT_EQ (mics[(size_t) row.mic].type, row.type);
        EXPECT_EQ (mics[(size_t) row.mic].id, row.id);
    }
}

TEST (CabinetMicrophones, NamesAreDeviceTextAndTheHeaderReadsAsItsRecord)
{
    auto record = slotRecord ({ { "Caf", 1, 3 }, { "Ribbon", 2, 4 } });
    // "Caf" fills bytes 84 to 86, so this sets its fourth character. Byte E9 is the character
    // U+00E9, which is C3 A9 in the UTF-8 text expected below.
    record[84 + 3] = 0xE9;   // one byte a character
    // The second name starts at 96, so byte 98 is its third character and "Ribbon" is read as
    // "Ri".
    record[84 + 12 + 2] = 0; // an end byte cuts the name short
    const auto mics = microphonesOfRecord (record);
    EXPECT_EQ (mics[0].name, juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9")));
    EXPECT_EQ (mics[1].name, "Ri");

    const auto header = std::span<const uint8_t> (record).subspan (1);
    const auto fromHeader = microphonesOfHeader (header);
    for (size_t m = 0; m < mics.size(); ++m)
    {
        EXPECT_EQ (fromHeader[m].name, mics[m].name) << m;
        EXPECT_EQ (fromHeader[m].type, mics[m].type) << m;
        EXPECT_EQ (fromHeader[m].id, mics[m].id) << m;
    }
    // The header is the 217-byte record without its state byte, 216 bytes; one byte less must give
    // empty entries.
    EXPECT_EQ (microphonesOfHeader (header.first (215))[0].name, "");
}

// A height that is zero or negative, in either of the two fields, replaces the whole geometry with
// the defaults; 1 and 1 are still usable.
TEST (CabinetGeometry, UnusableHeightDrawsWithTheDefaults)
{
    const CabinetGeometry own { 300, 90, 250, 100, 180, 210, 190 };
    const CabinetGeometry defaults { 208, 76, 265, 120, 200, 220, 200 };
    struct Row
    {
        int hauteur, hauteurCm;
        bool own;
    };
    for (const auto& r : { Row { 300, 90, true }, Row { 0, 90, false }, Row { 300, 0, false }, Row { -1, 90, false },
                           Row { 1, 1, true } })
    {
        SCOPED_TRACE (juce::String (r.hauteur) + " / " + juce::String (r.hauteurCm));
        auto g = own;
        g.hauteur = r.hauteur;
        g.hauteurCm = r.hauteurCm;
        // Compares all fields at once. For 0 / 90 the usable 90 isn't kept either: the defaults
        // are taken together, not mixed with the cabinet's own values.
        EXPECT_EQ (drawableGeometry (g), r.own ? g : defaults);
    }
}
} // namespace
