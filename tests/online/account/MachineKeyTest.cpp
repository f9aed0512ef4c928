/*
 * Pins the key that scrambles the account store to known values, so that a change in how it is
 * built shows at once. FakeMachine supplies the serial, vendor and computer name; the tests change
 * its fields between calls, and the next key follows them. Variant 0 is built without the computer
 * name, variants 1 and 2 with it. The last test uses the identity of the real machine.
 */
#include "AccountTestSupport.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

TEST (MachineKeyTest, KnownAnswersPerVariant)
{
    FakeMachine machine;
    EXPECT_EQ (buildUserStoreKey (0), "644332d662fdef530e13054fbab0470a");
    EXPECT_EQ (buildUserStoreKey (1), "f0b5db7af000010d400dc732a64f411e");
    // Blanks and apostrophes of the computer name become hyphens.
    EXPECT_EQ (buildUserStoreKey (2), "b3ab3ea2fad78e09cf26ceffb95b5022");
    EXPECT_EQ (getUserStoreKey(), buildUserStoreKey (0));

    // No serial: the fallback serial stands in.
    machine.serial = {};
    machine.vendor = "AuthenticAMD";
    EXPECT_EQ (getMachineSerial(), kFallbackMachineSerial);
    EXPECT_EQ (buildUserStoreKey (0), "d19cd63b6bc3492148e1d36e37d746ee");

    // A non-ASCII character gives the low byte of its code.
    machine.computer = juce::String::fromUTF8 ("studio-\xc3\xa9");
    // The accented letter is two bytes in UTF-8 but one character, code 0xE9, and adds the single
    // byte E9. The name has no blank or apostrophe, so variants 1 and 2 agree.
    EXPECT_EQ (buildUserStoreKey (1), "66451ed4a0ff4a9500edde8fe340b2c0");
    EXPECT_EQ (buildUserStoreKey (1), buildUserStoreKey (2));

    // No host name: only vendor and system.
    machine.computer = {};
    EXPECT_EQ (buildUserStoreKey (1), "760e68bffcf204b89f0de9467a451c98");
}

TEST (MachineKeyTest, HostNameChangesOnlyTheNameVariants)
{
    FakeMachine machine;
    const auto before = std::make_tuple (buildUserStoreKey (0), buildUserStoreKey (1), buildUserStoreKey (2));
    machine.computer = "other";
    EXPECT_EQ (buildUserStoreKey (0), std::get<0> (before));
    EXPECT_NE (buildUserStoreKey (1), std::get<1> (before));
    EXPECT_NE (buildUserStoreKey (2), std::get<2> (before));
}

TEST (MachineKeyTest, OtherVariantsLogAndGiveNoKey)
{
    FakeMachine machine;
    rx310test::LogCapture log;
    EXPECT_EQ (buildUserStoreKey (3), "");
    EXPECT_EQ (buildUserStoreKey (-1), "");
    EXPECT_EQ (log.count ("Err 1001"), 2);
}

TEST (MachineKeyTest, LocalSuffixIsCutAtItsLastOccurrence)
{
    // The cut need not be at the end of the name: in "studio.localdomain" everything from ".local"
    // on goes.
    const std::pair<const char*, const char*> cases[] = {
        { "studio.local", "studio" }, { "studio.LOCAL", "studio" },       { "a.local.b.local", "a.local.b" },
        { "studio", "studio" },       { "studio.localdomain", "studio" }, { "", "" },
    };
    for (const auto& [host, expected] : cases)
        EXPECT_EQ (cutLocalSuffix (host), expected) << host;
}

TEST (MachineKeyTest, SystemIdentityGivesAStableKey)
{
    setMachineIdentity (nullptr);
    const auto key = buildUserStoreKey (0);
    // The real machine's key can't be known here, so only its form is checked: 16 bytes as 32
    // lower-case digits.
    EXPECT_EQ (key.length(), 32);
    EXPECT_TRUE (key.containsOnly ("0123456789abcdef"));
    EXPECT_EQ (buildUserStoreKey (0), key);
}
