/*
 * Checks how files are sorted into kinds by extension, first on names alone and then on real files
 * in temporary folders. The predicates tested first serve as the filter for the folder listing
 * tested next, and the last test covers finding a file from its stem. The two tests that touch the
 * disk make their own folder and delete it at the end.
 */
#include <gtest/gtest.h>

#include "base/FileKinds.h"
#include "support/TestEnvironment.h"

// One rule for the kinds of the computer's files: the extension from the last
// dot, in any case; nothing else of the name counts.
TEST (FileKinds, EachExtensionInAnyCaseAndNothingElse)
{
    const struct
    {
        const char* name;
        // The kinds overlap: a BRU file is also an impulse and a BRP file also a preset, while a
        // QRL file is neither.
        bool impulse, bru, wav, aiff, preset, brp, qrl;
    } rows[] = {
        { "Room.wav", true, false, true, false, false, false, false },
        { "Room.WAV", true, false, true, false, false, false, false },
        { "Hall.BRU", true, true, false, false, false, false, false },
        { "Amp.AIF", true, false, false, true, false, false, false },
        { "Amp.aIfF", true, false, false, true, false, false, false },
        { "Lead.BRP", false, false, false, false, true, true, false },
        { "Rack.Ppx", false, false, false, false, true, false, false },
        { "Old.PRESET", false, false, false, false, true, false, false },
        { "Big Box.QRL", false, false, false, false, false, false, true },
        { "Room.wav.txt", false, false, false, false, false, false, false },
        { "Room.wave", false, false, false, false, false, false, false },
        { "wav", false, false, false, false, false, false, false },
        { "Room.", false, false, false, false, false, false, false },
        { "brp.qrl.BrP", false, false, false, false, true, true, false },
    };
    // The files do not exist, so the answers have to come from the name.
    const auto folder = juce::File ("/nowhere");
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const auto file = folder.getChildFile (row.name);
        EXPECT_EQ (filekinds::isUserImpulseFile (file), row.impulse);
        EXPECT_EQ (filekinds::isBruFile (file), row.bru);
        EXPECT_EQ (filekinds::isWavFile (file), row.wav);
        EXPECT_EQ (filekinds::isAiffFile (file), row.aiff);
        EXPECT_EQ (filekinds::isPresetFile (file), row.preset);
        EXPECT_EQ (filekinds::isBrpFile (file), row.brp);
        EXPECT_EQ (filekinds::isQrlFile (file), row.qrl);
    }
}

TEST (FileKinds, ChildFilesTakesTheKindInAnyCaseAndNoFolder)
{
    const auto folder = rx310test::makeUniqueTemporaryFolder ("kinds");
    // The last entry makes a folder that itself ends in .brp; neither it nor the file inside may
    // be listed.
    for (const char* name : { "a.brp", "B.BRP", "c.Ppx", "d.txt", "Sub.brp/e.brp" })
    {
        const auto f = folder.getChildFile (name);
        f.getParentDirectory().createDirectory();
        f.create();
    }
    auto found = filekinds::childFiles (folder, filekinds::isPresetFile);
    juce::StringArray names;
    for (const auto& f : found)
        names.add (f.getFileName());
    // Sorting without regard to case gives a fixed order, since a folder listing promises none.
    names.sort (true);
    EXPECT_EQ (names.joinIntoString ("|"), "a.brp|B.BRP|c.Ppx");
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE (filekinds::childFiles (folder.getChildFile ("missing"), filekinds::isPresetFile).isEmpty());
    folder.deleteRecursively();
}

// A file named by its stem and kind: the spelling asked for first, then any
// other spelling of the extension, and the one asked for when none is there.
TEST (FileKinds, ChildWithExtensionFindsTheExtensionInAnyCase)
{
    const auto folder = rx310test::makeUniqueTemporaryFolder ("kinds");
    // "Both" exists in two spellings to show which one wins, and .qrlx shows that a longer
    // extension is no match.
    for (const char* name : { "Studio 1x12.QRL", "Both.qrl", "Both.QRL", "Mixed.qRl", "Other.qrlx" })
        folder.getChildFile (name).create();
    const struct
    {
        // "Studio 1x12" has no .qrl file, so its .QRL is returned. "Other" and "Missing" have no
        // match, so the result is a path that does not exist; a caller still has to check for it.
        const char* stem;
        const char* found;
    } rows[] = {
        { "Studio 1x12", "Studio 1x12.QRL" },
        { "Both", "Both.qrl" },
        { "Mixed", "Mixed.qRl" },
        { "Other", "Other.qrl" },
        { "Missing", "Missing.qrl" },
    };
    for (const auto& row : rows)
        EXPECT_EQ (filekinds::qrlFileIn (folder, row.stem), folder.getChildFile (row.found)) << row.stem;
    folder.deleteRecursively();
}
