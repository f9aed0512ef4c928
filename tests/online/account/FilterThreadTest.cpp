/*
 * Drives a FilterThread through its sources, filters, search, favourites, listeners and restart,
 * and checks the snapshots it publishes. A typical test hands over tables and files, calls
 * waiter.run and inspects the returned snapshot; a changed filter or search text shows up in the
 * lists after the next pass. Mode 0 rebuilds the merged list from the sources, while mode 1
 * filters the one already built. The search matcher is also tested directly, without a pass.
 */
#include "FilterTestSupport.h"

#include "controller/MainTraitement.h"
#include "support/CabinetFixtures.h"
#include "support/LogCapture.h"
#include "support/TestEnvironment.h"

#include <unistd.h>

using namespace filtertest;

class FilterThreadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A folder per test keeps the files of one test out of another's scan, and leaves room
        // beside "cabinets" for a file that picture lookup must not reach.
        folder = rx310test::makeUniqueTemporaryFolder ("filter");
        cabinets = folder.getChildFile ("cabinets");
        users = folder.getChildFile ("users");
        cabinets.createDirectory();
        users.createDirectory();
        gCabinetsFolder = cabinets;
        // The device type decides whether a bank number is searchable: with 3 the text "bank 3"
        // finds an impulse, with 1 it would not.
        filter.mSearchDeviceType = 3;
    }

    void TearDown() override
    {
        // The folder is a global that outlives the fixture, so it is cleared before the directory
        // it names is deleted.
        gCabinetsFolder = juce::File();
        folder.deleteRecursively();
    }

    // The sources of most tests: a catalogue, the computer's packages, the
    // device's slots and banks, and a user folder.
    void loadSources()
    {
        // The last argument, productId, comes back as catalogueId in the merged entry, so Zeta 212
        // is recognised by 41. "Alpha 412" is also on the computer and "Zeta 212" also on the
        // device, to exercise merging by name.
        ASSERT_TRUE (
            filter.setOnlineCabinets ({ info ("Zeta 212", 5, 0, "2x12", 41), info ("Alpha 412", 6, 0, "4x12", 42),
                                        info ("Bass 810", 3, 1, "8x10", 43) }));
        ASSERT_TRUE (filter.setComputerCabinets (
            { info ("Dev Comp", 5, 0), info ("Alpha 412", 6, 0), info ("comp 212", 5, 0) }));
        // States 1, 2 and 3 count as used cabinet slots, 0 and 255 do not, so four of the six
        // names survive. Layout 200 has no text of its own and falls back to " -- ".
        const auto device = cabinetTable ({ { 1, "Dev Comp" },
                                            { 0, "Erased" },
                                            { 3, "Only Dev" },
                                            { 255, "Empty" },
                                            { 2, "Zeta 212" },
                                            { 1, "Wide", 200 } });
        ASSERT_TRUE (filter.setDeviceCabinets (device.data(), 6));
        // Impulse slots are stricter than cabinet slots: state 2 is dropped here, which leaves a
        // gap between "IR one" and "IR two".
        const auto banks =
            impulseBanks ({ { { 1, "IR one" }, { 2, "Not used" }, { 1, "IR two" } }, {}, {}, { { 1, "IR four" } } });
        // The pointer stays at the start of the whole table for each call; the bank number selects
        // the part to read.
        for (int b = 0; b < 4; ++b)
            ASSERT_TRUE (filter.setDeviceUserImpulses (banks.data(), b));
        // Two of these four files qualify: one at the top and one in a subfolder with an
        // upper-case extension.
        users.getChildFile ("a.wav").create();
        users.getChildFile ("sub").createDirectory();
        users.getChildFile ("sub/b.WAV").create();
        users.getChildFile ("sub/c.txt").create();
        users.getChildFile (".hidden.wav").create();
        filter.setUserFolder (users);
    }

    juce::File folder, cabinets, users;
    FilterThread filter;
    // Declared after filter so that it is destroyed first and can still remove itself from a
    // living thread.
    PassWaiter waiter { filter };
    rx310test::LogCapture log;
};

TEST_F (FilterThreadTest, MergedListOrderIndexesAndLocations)
{
    // Twelve entries result: maker cabinets at 0 to 6, bank impulses at 7 to 9 and user files at
    // 10 and 11.
    loadSources();
    const auto snap = waiter.run (0);
    ASSERT_EQ (snap->mState, 2);

    // Guitar then bass; by layout text (" -- " sorts first); catalogue,
    // computer, device-only.
    const juce::StringArray makers { "Wide", "Zeta 212", "comp 212", "Dev Comp", "Only Dev", "Alpha 412", "Bass 810" };
    ASSERT_EQ (snap->mNumMakerEntries, makers.size());
    for (int i = 0; i < makers.size(); ++i)
        EXPECT_EQ (snap->mMergedList[i].name, makers[i]);
    // The index must equal the position, because toggleFavourite uses it to find the merged entry
    // to mark.
    for (int i = 0; i < snap->mMergedList.size(); ++i)
        EXPECT_EQ (snap->mMergedList[i].mergedIndex, i);

    const auto& m = snap->mMergedList;
    // Here -1 means the entry is absent from that source. Device wins over computer and computer
    // over online for the location, but the other indexes stay: Dev Comp is located on the device
    // and keeps computerIndex 0, and Alpha 412 is located on the computer and keeps catalogue id
    // 42.
    struct Expect
    {
        int index, location, deviceIndex, computerIndex, catalogueId;
        const char* layout;
    };
    // Device names keep slot order: Dev Comp 0, Only Dev 1, Zeta 212 2, Wide 3.
    const Expect expected[] = { { 0, LocationDevice, 3, -1, -1, " -- " },   { 1, LocationDevice, 2, -1, 41, "2x12" },
                                { 2, LocationComputer, -1, 2, -1, "2x12" }, { 3, LocationDevice, 0, 0, -1, "2x12" },
                                { 4, LocationDevice, 1, -1, -1, "2x12" },   { 5, LocationComputer, -1, 1, 42, "4x12" },
                                { 6, LocationOnline, -1, -1, 43, "8x10" } };
    for (const auto& e : expected)
    {
        SCOPED_TRACE (m[e.index].name);
        EXPECT_EQ (m[e.index].location, e.location);
        EXPECT_EQ (m[e.index].deviceIndex, e.deviceIndex);
        EXPECT_EQ (m[e.index].computerIndex, e.computerIndex);
        EXPECT_EQ (m[e.index].catalogueId, e.catalogueId);
        EXPECT_EQ (snap->mLayoutNames[m[e.index].layoutIndex], e.layout);
        EXPECT_TRUE (m[e.index].isMakerCabinet);
        // The cabinets folder is empty in this test, so a valid picture has to be supplied even
        // when no file exists for the cabinet.
        EXPECT_TRUE (m[e.index].picture.isValid());
    }
    // Only Dev has no catalogue entry, so it shows a notice as its description. Zeta 212 takes its
    // studio from the catalogue although it sits on the device.
    EXPECT_EQ (m[4].description, "You must be logged to a Kestrune Account to get Kestrune cabinet descriptions.");
    EXPECT_EQ (m[1].studioName, "Studio K");

    // Bank impulses in slot order with their position among used slots.
    EXPECT_EQ (m[7].name, "IR one");
    EXPECT_EQ (m[8].name, "IR two");
    // "IR two" is in slot 2, but slot 1 is not in use, so its position among used slots is 1.
    EXPECT_EQ (m[8].deviceIndex, 1);
    EXPECT_EQ (m[9].userBank, 3);
    EXPECT_EQ (m[9].location, LocationDevice);

    // User files: the wave files only, hidden ones skipped, numbered in scan order.
    ASSERT_EQ (m.size(), 12);
    // Directory scan order is up to the file system, so the names are sorted before they are
    // compared.
    juce::StringArray files { m[10].name, m[11].name };
    files.sort (true);
    EXPECT_EQ (files, juce::StringArray ({ "a.wav", "b.WAV" }));
    EXPECT_EQ (m[10].computerIndex, 0);
    EXPECT_EQ (m[11].computerIndex, 1);
    EXPECT_EQ (m[11].location, LocationComputer);
    EXPECT_EQ (m[11].category, CabinetUser);
    EXPECT_EQ (snap->mDeviceCabinetNames, juce::StringArray ({ "Dev Comp", "Only Dev", "Zeta 212", "Wide" }));
    EXPECT_EQ (snap->mUserBankLists[0].size(), 2);
}

TEST_F (FilterThreadTest, FiltersByLocationCategoryAndFavourites)
{
    loadSources();
    filter.setCategoryFilter (CabinetBass, false);
    // Filtering goes by the one resolved location: Dev Comp stays because it counts as a device
    // entry although the computer has it too, while comp 212 and Alpha 412 drop out.
    filter.setLocationFilter (LocationComputer, false);
    auto snap = waiter.run (0);
    EXPECT_EQ (namesOf (snap->mFilteredList),
               juce::StringArray ({ "Wide", "Zeta 212", "Dev Comp", "Only Dev", "IR one", "IR two", "IR four" }));
    EXPECT_EQ (namesOf (snap->mFilteredMakerList), juce::StringArray ({ "Wide", "Zeta 212", "Dev Comp", "Only Dev" }));
    EXPECT_TRUE (snap->mFilteredUserFilePaths.isEmpty());

    filter.setLocationFilter (LocationComputer, true);
    // Bass is still off from above, so with guitar off too only the user category remains, and
    // switching the device off then removes the bank impulses.
    filter.setCategoryFilter (CabinetGuitar, false);
    filter.setLocationFilter (LocationDevice, false);
    snap = waiter.run (1);
    EXPECT_EQ (snap->mMode, 1);
    EXPECT_EQ (namesOf (snap->mFilteredList).size(), 2); // the two user files
    EXPECT_EQ (snap->mFilteredUserFilePaths.size(), 2);
    EXPECT_TRUE (snap->mFilteredMakerList.isEmpty());

    // Out of range indexes change nothing.
    filter.setCategoryFilter (7, true);
    filter.setLocationFilter (-1, true);
    EXPECT_FALSE (filter.getCategoryFilter (7));
    EXPECT_FALSE (filter.getLocationFilter (-1));
}

TEST_F (FilterThreadTest, StoredFavouritesResolveOnceAndToggle)
{
    loadSources();
    auto stored = [] (const juce::String& name, int category, int bank = -1, juce::File file = {})
    {
        CabinetEntry e;
        e.name = name;
        e.category = category;
        e.userBank = bank;
        e.file = file;
        return e;
    };
    // Three of the seven resolve. "Comp 212" repeats the first when case is ignored, bank 1 holds
    // no "IR four", "Missing" matches nothing, and Bass 810 is a bass cabinet stored as guitar.
    // The file is found although its path differs in case.
    filter.setStoredFavourites ({ stored ("comp 212", CabinetGuitar), stored ("Comp 212", CabinetGuitar),
                                  stored ("IR four", CabinetUser, 1), stored ("IR four", CabinetUser, 3),
                                  stored ("b.WAV", CabinetUser, -1, users.getChildFile ("SUB/b.wav")),
                                  stored ("Missing", CabinetGuitar), stored ("Bass 810", CabinetGuitar) });
    auto snap = waiter.run (0);
    EXPECT_EQ (namesOf (snap->mFavourites), juce::StringArray ({ "comp 212", "IR four", "b.WAV" }));
    for (const auto& f : snap->mFavourites)
        EXPECT_TRUE (snap->mMergedList[f.mergedIndex].isFavourite) << f.name;
    EXPECT_EQ (snap->mFilteredFavourites.size(), 3);

    // This switch empties the filtered favourites alone; the main filtered list still equals the
    // merged list.
    filter.setFavouritesFilter (false);
    snap = waiter.run (1);
    EXPECT_TRUE (snap->mFilteredFavourites.isEmpty());
    EXPECT_EQ (snap->mFilteredList.size(), snap->mMergedList.size());

    // Toggling adds, then removes, and marks the merged entry.
    auto entry = snap->mMergedList[1];
    // The return value is true when a favourite was removed and false when it was added. The
    // passed entry is updated as well.
    EXPECT_FALSE (filter.toggleFavourite (entry));
    EXPECT_TRUE (entry.isFavourite);
    filter.setFavouritesFilter (true);
    snap = waiter.run (1);
    EXPECT_TRUE (snap->mMergedList[1].isFavourite);
    EXPECT_EQ (snap->mFilteredFavourites.size(), 4);
    EXPECT_TRUE (filter.toggleFavourite (entry));
    snap = waiter.run (1);
    EXPECT_FALSE (snap->mMergedList[1].isFavourite);
    EXPECT_EQ (snap->mFavourites.size(), 3);

    // Without a valid merged index the merged entry cannot be marked and an error is logged, yet
    // the favourite itself is still added. False therefore means "added" here, and the count goes
    // from 3 to 4.
    entry.mergedIndex = -1;
    EXPECT_FALSE (filter.toggleFavourite (entry));
    EXPECT_TRUE (log.contains ("FilterThread Err 05 Arg = -1"));
    EXPECT_EQ (filter.getFavourites().size(), 4);

    // A full pass keeps what was toggled: a rebuilt list never undoes a star.
    snap = waiter.run (0);
    EXPECT_EQ (snap->mFavourites.size(), 4);
    EXPECT_TRUE (snap->mMergedList[1].isFavourite);
    // Taken afresh from the snapshot because the old copy still carries the index -1.
    entry = snap->mMergedList[1];
    EXPECT_TRUE (filter.toggleFavourite (entry));
    snap = waiter.run (0);
    EXPECT_EQ (snap->mFavourites.size(), 3);
    EXPECT_FALSE (snap->mMergedList[1].isFavourite);
}

// A favourite belongs to its bank (or file): starring a slot of another bank
// with the same name adds that one and keeps the first, in what the store saves too.
TEST_F (FilterThreadTest, FavouritesArePerBankAndFile)
{
    // Banks 0 and 2 share the name "Room", and bank 1 has a slot named exactly like the user file,
    // so a name alone cannot tell these entries apart.
    const auto banks = impulseBanks ({ { { 1, "Room" } }, { { 1, "a.wav" } }, { { 1, "Room" } }, {} });
    for (int b = 0; b < 4; ++b)
        ASSERT_TRUE (filter.setDeviceUserImpulses (banks.data(), b));
    users.getChildFile ("a.wav").create();
    filter.setUserFolder (users);
    CabinetEntry bank0;
    bank0.name = "Room";
    bank0.category = CabinetUser;
    bank0.userBank = 0;
    filter.setStoredFavourites ({ bank0 });
    auto snap = waiter.run (0);
    ASSERT_EQ (snap->mFavourites.size(), 1);

    // The snapshot is captured by reference, so each lookup sees the one from the latest pass. A
    // miss is recorded as a failure and yields an empty entry.
    const auto entryOf = [&snap] (const juce::String& name, int bank, bool file)
    {
        for (const auto& e : snap->mMergedList)
            if (e.name == name && e.userBank == bank && (e.file != juce::File()) == file)
                return e;
        ADD_FAILURE() << name << " " << bank;
        return CabinetEntry();
    };
    // Sorting ignores case, so "a.wav" comes before "Room"; the expected rows are written in that
    // order.
    const auto saved = [this]
    {
        juce::StringArray out;
        for (const auto& f : filter.getStoredFavourites())
            out.add (f.name + (f.file != juce::File() ? juce::String (" file") : " bank " + juce::String (f.userBank)));
        out.sort (true);
        return out.joinIntoString (", ");
    };
    struct Row
    {
        const char* what;
        const char* name;
        int bank;
        bool file;
        bool removed;
        juce::StringArray after;
    };
    // The rows build on each other and must stay in this order: from one favourite the count goes
    // to 2, 3, 4, then back to 3 and 2.
    const Row rows[] = {
        { "another bank's slot of that name", "Room", 2, false, false, { "Room bank 0", "Room bank 2" } },
        { "a bank slot named like a file", "a.wav", 1, false, false, { "a.wav bank 1", "Room bank 0", "Room bank 2" } },
        { "the file named like a bank slot",
          "a.wav",
          -1,
          true,
          false,
          { "a.wav bank 1", "a.wav file", "Room bank 0", "Room bank 2" } },
        { "the second bank's off again", "Room", 2, false, true, { "a.wav bank 1", "a.wav file", "Room bank 0" } },
        { "the bank slot off again", "a.wav", 1, false, true, { "a.wav file", "Room bank 0" } },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.what);
        auto e = entryOf (r.name, r.bank, r.file);
        EXPECT_EQ (filter.toggleFavourite (e), r.removed);
        EXPECT_EQ (saved(), r.after.joinIntoString (", "));
        // The full pass resolves the saved favourites against a rebuilt list; a favourite confused
        // with its namesake would change the count.
        snap = waiter.run (0);
        EXPECT_EQ (snap->mFavourites.size(), r.after.size());
    }
}

TEST_F (FilterThreadTest, SearchTable)
{
    // An entry's layoutIndex points into this list, so index 1 makes "2x12" searchable.
    const juce::StringArray layouts { " -- ", "2x12", "4x12" };
    auto maker = [] (const juce::String& name, int category, int layout)
    {
        CabinetEntry e;
        e.name = name;
        e.category = category;
        e.layoutIndex = layout;
        e.isMakerCabinet = true;
        e.location = LocationComputer;
        e.studioName = "Blackbird Studio";
        e.microphoneNames = { "Ribbon 121" };
        e.categoryTags = { "Vintage" };
        e.description = "Warm and dark";
        return e;
    };
    // Has a bank number but none of the studio, microphone, tag or description texts, so a match
    // must come from the name, category, location or bank.
    auto impulse = [] (const juce::String& name, int location, int bank)
    {
        CabinetEntry e;
        e.name = name;
        e.category = CabinetUser;
        e.location = location;
        e.userBank = bank;
        return e;
    };
    struct Case
    {
        CabinetEntry entry;
        const char* text;
        int deviceType;
        bool expected;
    };
    // Words are split at whitespace, compared without case, and each must match, though in
    // different fields if need be: "blackbird ribbon vintage warm" draws on studio, microphone,
    // tag and description. Layout index 9 is outside the list and matches no layout. "computer"
    // finds an impulse but not a maker cabinet, and bank 7 has no bank text. Text of spaces alone
    // is taken literally, so three spaces match "a   b" but not "ab", while empty text matches.
    const Case cases[] = {
        { maker ("Ardent", CabinetBass, 1), "2x12 bass", 3, true },
        { maker ("Ardent", CabinetGuitar, 1), "2x12 bass", 3, false },
        { maker ("Ardent", CabinetBass, 1), "2x12  bass", 3, true },
        { maker ("Ardent", CabinetBass, 1), " \t2X12 BASS\n", 3, true },
        { maker ("Ardent", CabinetGuitar, 2), "blackbird ribbon vintage warm", 1, true },
        { maker ("Ardent", CabinetGuitar, 9), "4x12", 1, false },
        { maker ("Ardent", CabinetGuitar, 1), "computer", 1, false },
        { impulse ("Mine", LocationComputer, -1), "computer", 1, true },
        { impulse ("Mine", LocationDevice, 1), "bank 1", 3, true },
        { impulse ("Mine", LocationDevice, 1), "bank 1", 4, true },
        { impulse ("Mine", LocationDevice, 1), "bank 1", 1, false },
        { impulse ("Mine", LocationDevice, 1), "bank 2", 3, false },
        { impulse ("Mine", LocationDevice, 7), "bank", 3, false },
        { impulse ("a   b", LocationDevice, 0), "   ", 1, true },
        { impulse ("ab", LocationDevice, 0), "   ", 1, false },
        { impulse ("ab", LocationDevice, 0), "", 1, true },
        { impulse ("ab", LocationDevice, 0), "user", 1, true },
    };
    for (const auto& c : cases)
        EXPECT_EQ (filterMatchesSearch (c.entry, c.text, layouts, c.deviceType), c.expected)
            << c.entry.name << " / '" << c.text << "' / type " << c.deviceType;
}

TEST_F (FilterThreadTest, SearchTextFiltersThePass)
{
    loadSources();
    filter.setSearchText ("bass 8x10");
    auto snap = waiter.run (0);
    EXPECT_EQ (namesOf (snap->mFilteredList), juce::StringArray ({ "Bass 810" }));
    // Bank numbers in the search text count from 0, so "bank 3" means the last of the four banks.
    filter.setSearchText ("bank 3");
    snap = waiter.run (1);
    EXPECT_EQ (namesOf (snap->mFilteredList), juce::StringArray ({ "IR four" }));
}

TEST_F (FilterThreadTest, LayoutTextsAndDeviceSlots)
{
    // The order matters: the catalogue adds the layout text "3x7", and the device table loaded
    // next resets the layout list.
    ASSERT_TRUE (filter.setOnlineCabinets ({ info ("Odd", 5, 0, "3x7") }));
    const auto device = cabinetTable ({ { 1, "A", 21 } });
    ASSERT_TRUE (filter.setDeviceCabinets (device.data(), 1));
    auto snap = waiter.run (0);
    // The list is sorted as text, so a device's layout byte is a code and not an index into it:
    // code 5 stands for "2x12", which is at index 8 here.
    EXPECT_EQ (snap->mLayoutNames, juce::StringArray ({ " -- ", "1x10", "1x12", "1x15", "1x18", "1x6",  "1x8",  "2x10",
                                                        "2x12", "2x15", "2x18", "2x6",  "2x8",  "4x10", "4x12", "4x15",
                                                        "4x6",  "4x8",  "6x10", "8x10", "9x10", "ERR",  "Mixed" }));
    // The catalogue's own layout text went with the device table's reset of the list.
    EXPECT_EQ (namesOf (snap->mMergedList), juce::StringArray ({ "A" }));
    // With "3x7" gone from the list, "Odd" was left out of the merge. Handing the catalogue over
    // again after the device table brings back both the text and the cabinet.
    ASSERT_TRUE (filter.setOnlineCabinets ({ info ("Odd", 5, 0, "3x7") }));
    snap = waiter.run (0);
    EXPECT_TRUE (snap->mLayoutNames.contains ("3x7"));
    EXPECT_EQ (namesOf (snap->mMergedList), juce::StringArray ({ "Odd", "A" }));

    // Out of range banks are refused.
    const auto banks = impulseBanks ({});
    EXPECT_FALSE (filter.setDeviceUserImpulses (banks.data(), 4));
    EXPECT_FALSE (filter.setDeviceUserImpulses (banks.data(), -1));
    // Neither refused call may count towards the loaded banks.
    EXPECT_FALSE (filter.areUserBanksLoaded());
}

TEST_F (FilterThreadTest, HostileDeviceNamesStayInsideTheirFolder)
{
    // A full 58-byte name without terminator, with bytes above 127 (Latin-1).
    std::string longName (58, 'x');
    longName[0] = '\xe9';
    // The picture's size tells which file was loaded: width 9 is the one outside the cabinets
    // folder, width 7 the one inside. A picture file is named after the cabinet with "C" appended,
    // so "../escape" would lead to the outer file.
    const auto outsidePng = rx310test::makePng (juce::Colours::red, 9, 9);
    folder.getChildFile ("escapeC").replaceWithData (outsidePng.getData(), outsidePng.getSize());
    const auto insidePng = rx310test::makePng (juce::Colours::blue, 7, 5);
    cabinets.getChildFile ("InsideC").replaceWithData (insidePng.getData(), insidePng.getSize());
    cabinets.getChildFile ("BrokenC").replaceWithText ("not a picture");

    auto table = cabinetTable ({ { 1, "../escape" }, { 1, longName }, { 1, "Inside" }, { 1, "Broken" } });
    table[217 + 60] = 'y'; // the byte after the name field is never read as name
    ASSERT_TRUE (filter.setDeviceCabinets (table.data(), 4));
    const auto snap = waiter.run (0);
    ASSERT_EQ (snap->mMergedList.size(), 4);
    // The merged list is sorted, so entries are recognised by name and not by slot.
    for (const auto& e : snap->mMergedList)
    {
        if (e.name == "../escape")
        {
            EXPECT_NE (e.picture.getWidth(), 9);
        }
        if (e.name.startsWith (juce::String::charToString (0xe9)))
        {
            EXPECT_EQ (e.name.length(), 58);
        }
        if (e.name == "Inside")
        {
            EXPECT_EQ (e.picture.getWidth(), 7);
        }
        if (e.name == "Broken")
        {
            // A file that exists but cannot be decoded leaves the picture invalid.
            EXPECT_FALSE (e.picture.isValid());
        }
    }
    // The layout byte that follows holds 5, so reading past the field would give a 59th character.
    EXPECT_EQ (deviceSlotName (table.data() + 217).length(), 58);
}

TEST_F (FilterThreadTest, LinkCycleInTheUserFolderEndsTheScan)
{
    users.getChildFile ("a.wav").create();
    users.getChildFile ("deep").createDirectory();
    users.getChildFile ("deep/b.aiff").create();
    // This link leads from the subfolder back to the root, so a scan that followed links blindly
    // would not end.
    ASSERT_EQ (
        ::symlink (users.getFullPathName().toRawUTF8(), users.getChildFile ("deep/loop").getFullPathName().toRawUTF8()),
        0);
    // A second way into "deep"; b.aiff must still be listed once.
    ASSERT_EQ (::symlink (users.getChildFile ("deep").getFullPathName().toRawUTF8(),
                          users.getChildFile ("back").getFullPathName().toRawUTF8()),
               0);
    filter.setUserFolder (users);
    const auto snap = waiter.run (0);
    auto names = namesOf (snap->mMergedList);
    names.sort (true);
    EXPECT_EQ (names, juce::StringArray ({ "a.wav", "b.aiff" }));
}

TEST_F (FilterThreadTest, SnapshotsStayAsTheyWere)
{
    loadSources();
    // Held across the next pass: a new pass publishes a new snapshot and must leave this one's
    // lists untouched.
    const auto first = waiter.run (0);
    const auto size = first->mFilteredList.size();
    filter.setSearchText ("nothing matches this");
    const auto second = waiter.run (1);
    EXPECT_EQ (first->mFilteredList.size(), size);
    EXPECT_TRUE (second->mFilteredList.isEmpty());
    EXPECT_GT (second->mPassNumber, first->mPassNumber);
    EXPECT_EQ (filter.mState.load(), 2);

    // Mode 1 on an empty merged list builds it first.
    FilterThread fresh;
    // Like the fixture's waiter, it is declared after its thread so that it unregisters before the
    // thread is destroyed.
    PassWaiter freshWaiter (fresh);
    fresh.setUserFolder (users);
    EXPECT_EQ (freshWaiter.run (1)->mMergedList.size(), 2);
}

TEST_F (FilterThreadTest, ResetAndClearing)
{
    loadSources();
    waiter.run (0);
    // With true the sources survive and only the state goes back to 0, so the next full pass finds
    // the same seven maker cabinets.
    filter.reset (true);
    EXPECT_EQ (filter.mState.load(), 0);
    EXPECT_TRUE (filter.mComputerCabinetsLoaded);
    EXPECT_EQ (waiter.run (0)->mNumMakerEntries, 7);

    // With false the computer and catalogue lists go, but what came from the device stays.
    filter.reset (false);
    EXPECT_FALSE (filter.mComputerCabinetsLoaded);
    EXPECT_FALSE (filter.mOnlineCabinetsLoaded);
    EXPECT_TRUE (filter.mDeviceCabinetsLoaded);
    EXPECT_TRUE (filter.areUserBanksLoaded());
    // Zeta 212 now sorts after the other "2x12" cabinets because it has lost its catalogue rank.
    // The text is cut at the first impulse, which leaves the maker names.
    EXPECT_EQ (namesOf (waiter.run (0)->mMergedList).joinIntoString (",").upToFirstOccurrenceOf (",IR", false, false),
               "Wide,Dev Comp,Only Dev,Zeta 212");

    filter.clearAllLists();
    // Read without a pass, since clearing has to empty the published snapshot itself.
    EXPECT_TRUE (filter.getSnapshot()->mMergedList.isEmpty());
    EXPECT_TRUE (filter.getStoredFavourites().isEmpty());
}

namespace
{
// Appends its tag on each call to a list shared with other listeners, under the caller's lock;
// both must outlive it.
struct CountingListener : FilterThread::Listener
{
    void filterThreadFinished (FilterThread*) override
    {
        const juce::ScopedLock sl (lock);
        order.add (tag);
    }
    juce::CriticalSection& lock;
    juce::StringArray& order;
    juce::String tag;
    CountingListener (juce::CriticalSection& l, juce::StringArray& o, const char* t) : lock (l), order (o), tag (t) {}
};
} // namespace

TEST_F (FilterThreadTest, ListenersInRegistrationOrderOncePerPass)
{
    juce::CriticalSection lock;
    juce::StringArray order;
    CountingListener a (lock, order, "A"), b (lock, order, "B");
    filter.addListener (&b);
    filter.addListener (&a);
    // The repeated and the null registration are ignored. With the fixture's waiter in first place
    // there are three listeners, so index 3 is past the end.
    filter.addListener (&b);
    filter.addListener (nullptr);
    EXPECT_TRUE (filter.hasListener (&a));
    EXPECT_EQ (filter.getListener (3), nullptr);
    waiter.run (0);
    filter.removeListener (&b);
    // Removing a listener that is no longer registered has no effect. The second pass then adds
    // just one more "A".
    filter.removeListener (&b);
    waiter.run (1);
    filter.removeListener (&a);
    const juce::ScopedLock sl (lock);
    EXPECT_EQ (order, juce::StringArray ({ "B", "A", "A" }));
}

TEST_F (FilterThreadTest, RequestsDuringAPassAreNeverLost)
{
    // Many requests in a row: every change lands in the last snapshot.
    loadSources();
    for (int i = 0; i < 20; ++i)
    {
        // The periods of 2 and 3 pair both texts with both modes within six rounds.
        filter.setSearchText (i % 2 == 0 ? "IR" : "Zeta");
        filter.startFiltering (i % 3 == 0 ? 0 : 1);
    }
    filter.setSearchText ("IR four");
    waiter.run (1);
    // The waiter may have been signalled by an earlier pass that was still running, so the
    // returned snapshot is not used. The test waits for state 2, the finished state, and reads the
    // current snapshot.
    ASSERT_TRUE (rx310test::pumpUntil ([&] { return filter.mState == 2; }, 10000));
    EXPECT_EQ (namesOf (filter.getSnapshot()->mFilteredList), juce::StringArray ({ "IR four" }));
}

TEST_F (FilterThreadTest, AnIdleThreadEndsWhenToldAndStartsAgainForTheNextRequest)
{
    loadSources();
    waiter.run (0);
    ASSERT_TRUE (filter.isThreadRunning());
    // It sleeps between passes with no tick of its own: the request to end must
    // wake it well before its sleep's own bound.
    filter.signalThreadShouldExit();
    // A third of the idle wait is too short for the sleep to run out on its own, so success shows
    // that the thread was woken.
    EXPECT_TRUE (filter.waitForThreadToExit (FilterThread::kIdleWaitMs / 3));

    filter.setSearchText ("IR four");
    // The request has to start the ended thread again, and the lists it had built must still be
    // there for a mode 1 pass to give this result.
    EXPECT_EQ (namesOf (waiter.run (1)->mFilteredList), juce::StringArray ({ "IR four" }));
    EXPECT_TRUE (filter.isThreadRunning());
}
