/*
 * Checks the cabinet browser's logic without a device or a window: which cabinet is current, what
 * a load would send, how menus are shaped and how names and pictures are treated. Small builders
 * make entries, a filter snapshot and raw slot tables, which go into functions such as
 * resolveCurrentCabinet, planLoad and buildCabinetMenu, and the plain values that come back are
 * compared. One numbering runs through the list and menu tests: filtered entries come first,
 * favourites follow, and an item id is the position plus one. Each test builds its own data, so
 * the tests can run in any order.
 */
#include "editors/lumo/CabinetUnit.h"
#include "base/BrevionTables.h"
#include "editors/lumo/CabinetMenu.h"
#include "editors/lumo/LumoArcadePictures.h"
#include "editors/lumo/LumoPictureTables.h"

#include <gtest/gtest.h>

using namespace lumo::cabinet;

namespace
{
// The slot lands in just one of two index fields, chosen by location, and the other is set to -1.
// A catalogue entry gets -1 in both, whatever slot is passed, so maker ("Online", AtCatalogue, 0)
// has no slot at all.
CabinetEntry maker (const juce::String& name, int location, int slot, int layout = 0, int category = categoryGuitar)
{
    CabinetEntry e;
    e.name = name;
    e.isMakerCabinet = true;
    e.location = location;
    e.deviceIndex = location == AtDevice ? slot : -1;
    e.computerIndex = location == AtComputer ? slot : -1;
    e.layoutIndex = layout;
    e.category = category;
    return e;
}

// A user impulse stored in one of the device's banks. Bank and slot are taken unchecked, which
// lets tests build entries the device cannot have, such as bank 4 or slot 200. isMakerCabinet is
// not set here, and the list test uses that to tell an impulse from a maker cabinet of the same
// name.
CabinetEntry impulse (const juce::String& name, int bank, int slot)
{
    CabinetEntry e;
    e.name = name;
    e.location = AtDevice;
    e.category = categoryUser;
    e.userBank = bank;
    e.deviceIndex = slot;
    return e;
}

// The name keeps its extension, so "/u/room.wav" appears in lists as "room.wav". Neither a bank
// nor a slot is set, since the file lives on the computer.
CabinetEntry userFile (const juce::String& path)
{
    CabinetEntry e;
    e.file = juce::File (path);
    e.name = e.file.getFileName();
    e.location = AtComputer;
    e.category = categoryUser;
    return e;
}

// Builds what a filter pass leaves behind. Passing state 0 stands for a pass that has not
// finished, which makes the resolver turn to the device tables. Both vectors are taken by value,
// so marking favourites below never touches the caller's entries.
std::shared_ptr<FilterSnapshot> snapshotOf (std::vector<CabinetEntry> filtered,
                                            std::vector<CabinetEntry> favourites = {}, int state = filterPassFinished)
{
    auto s = std::make_shared<FilterSnapshot>();
    s->mState = state;
    // The comma keeps both adds inside the loop body, so the filtered and merged lists hold the
    // same entries in the same order. Favourites go into neither.
    for (auto& e : filtered)
        s->mFilteredList.add (e), s->mMergedList.add (e);
    for (auto& e : favourites)
        e.isFavourite = true, s->mFilteredFavourites.add (e);
    // Layout indices 0 and 1 are therefore valid for entries made by maker. A test that needs
    // other layouts replaces the list after this call.
    s->mLayoutNames = { "1x12", "4x12" };
    return s;
}

// Slot records as the device sends them.
struct Tables
{
    // Both tables start zero-filled, so a slot that no test names reads back as an empty name.
    std::vector<juce::uint8> cabinets = std::vector<juce::uint8> ((size_t) cabinetRecordSize * numCabinetSlots);
    std::vector<juce::uint8> impulses = std::vector<juce::uint8> ((size_t) impulseRecordSize * slotsPerBank * numBanks);

    // Copies the characters without a terminating zero and leaves it to the zero fill to end the
    // name. Use it once per slot with a name that fits its field: a second, shorter name would
    // keep the tail of the first.
    void nameCabinet (int slot, const char* name, int layout, int instrument)
    {
        auto* r = cabinets.data() + cabinetRecordSize * slot;
        std::memcpy (r + recordNameOffset, name, strlen (name));
        r[recordLayoutOffset] = (juce::uint8) layout;
        r[recordInstrumentOffset] = (juce::uint8) instrument;
    }
    // Impulse records lie bank after bank, so bank 2, slot 7 is record slotsPerBank * 2 + 7.
    void nameImpulse (int bank, int slot, const char* name)
    {
        auto* r = impulses.data() + impulseRecordSize * (slotsPerBank * bank + slot);
        std::memcpy (r + recordNameOffset, name, strlen (name));
    }
};
} // namespace

// Runs one set of slots against several sources. Device slots and banks resolve whether the pass
// is finished or not, by way of the tables when it is not. User files and computer cabinets are
// looked up by name, and only in a finished snapshot; without a match the current entry stays as
// it was and nothing is reported.
TEST (CabinetResolution, SourcesByPassStateAndMatch)
{
    Tables t;
    t.nameCabinet (3, "Slot Three", 1, 1);
    t.nameImpulse (2, 7, "Room");
    t.nameImpulse (0, 4, "Hall");
    // Layout 1 and the bass category repeat what the table holds for slot 3, so the snapshot and
    // the table describe the same cabinet.
    const auto devCab = maker ("Slot Three", AtDevice, 3, 1, categoryBass);
    const auto roomInBank = impulse ("Room", 2, 7);
    const auto cabInSlot5 = maker ("Moved", AtDevice, 5);
    const auto finished = snapshotOf ({ maker ("Other", AtDevice, 0), devCab, roomInBank, cabInSlot5 });
    // An empty, unfinished snapshot: a name that still comes out for a device source can only have
    // been read from the tables.
    const auto running = snapshotOf ({}, {}, 0);

    // In the reports the first number is the parameter and the second its value. "Room.wav"
    // matches "Room" in bank 2, slot 7, giving { 7, 3 } for the source and { 11, 7 } for the slot,
    // while the resulting source stays 5. "Moved" is found in cabinet slot 5, giving { 7, 0 } and
    // { 8, 5 }, and there the resulting source does change, to 0.
    struct Row
    {
        int source;
        const FilterSnapshot* snapshot;
        juce::String currentName;
        bool changed;
        juce::String name;
        Reports reports;
        int sourceAfter;
    };
    const Row rows[] = {
        { SourceDeviceSlot, finished.get(), {}, true, "Slot Three", {}, 0 },
        { SourceDeviceSlot, running.get(), {}, true, "Slot Three", {}, 0 },
        { SourceBank0 + 2, finished.get(), {}, true, "Room", {}, 3 },
        { SourceBank0, running.get(), {}, true, "Hall", {}, 1 },
        { SourceUserFile, finished.get(), "Room.wav", true, "Room", { { 7, 3 }, { 11, 7 } }, 5 },
        { SourceUserFile, finished.get(), "Nowhere.wav", false, "Nowhere.wav", {}, 5 },
        { SourceUserFile, running.get(), "Room.wav", false, "Room.wav", {}, 5 },
        { SourceComputerCabinet, finished.get(), "Moved", true, "Moved", { { 7, 0 }, { 8, 5 } }, 0 },
        { SourceComputerCabinet, finished.get(), "Elsewhere", false, "Elsewhere", {}, 6 },
        { SourceComputerCabinet, running.get(), "Moved", false, "Moved", {}, 6 },
        { SourcePreview, finished.get(), "Cat", false, "Cat", {}, 7 },
        { 9, finished.get(), "Cat", false, "Cat", {}, 9 },
    };
    for (const auto& r : rows)
    {
        ResolveInput in;
        in.source = r.source;
        in.cabinetSlot = 3;
        // One slot per bank: bank 0 points at slot 4, "Hall", and bank 2 at slot 7, "Room",
        // matching the names put into the table above.
        in.bankSlots = { 4, 0, 7, 0 };
        in.snapshot = r.snapshot;
        in.cabinetSlots = t.cabinets;
        in.impulseSlots = t.impulses;
        // Serves two purposes: it is the name searched for when the source is a file or a computer
        // cabinet, and the name that must survive when nothing is found.
        in.current.name = r.currentName;
        const auto res = resolveCurrentCabinet (in);
        SCOPED_TRACE (r.source);
        EXPECT_EQ (res.changed, r.changed);
        EXPECT_EQ (res.current.name, r.name);
        EXPECT_EQ (res.reports, r.reports);
        EXPECT_EQ (res.source, r.sourceAfter);
    }
}

// With the pass unfinished, the current cabinet is read from its slot record. The layout byte
// selects a name from gSpeakerLayoutNames, and layoutIndex is then that name's position in the
// snapshot's own layout list, so the two numbers can differ: byte 1 becomes index 0 here.
TEST (CabinetResolution, DeviceTableFallbackReadsLayoutInstrumentAndChecksRanges)
{
    Tables t;
    t.nameCabinet (3, "Slot Three", 1, 1);
    t.nameCabinet (4, "Odd Layout", 30, 0);
    auto running = snapshotOf ({}, {}, 0);
    running->mLayoutNames = { gSpeakerLayoutNames[1] };
    // This entry is a guitar cabinet, while the record for slot 3 says bass. The result must be
    // bass, which shows that the list serves only to find the selected index and the details come
    // from the table.
    running->mFilteredList.add (maker ("Slot Three", AtDevice, 3));

    auto resolve = [&] (int source, int slot)
    {
        ResolveInput in;
        in.source = source;
        in.cabinetSlot = slot;
        // The same slot goes to all four banks, so one helper can test a cabinet slot or any bank
        // by changing the source alone.
        in.bankSlots = { slot, slot, slot, slot };
        in.snapshot = running.get();
        in.cabinetSlots = t.cabinets;
        in.impulseSlots = t.impulses;
        // A starting value no list position here can produce. It becomes 0 when the cabinet is
        // found in the filtered list and stays 9 when it is not, as with "Odd Layout".
        in.selectedIndex = 9;
        return resolveCurrentCabinet (in);
    };
    auto r = resolve (SourceDeviceSlot, 3);
    EXPECT_EQ (r.current.layoutName, gSpeakerLayoutNames[1]);
    EXPECT_EQ (r.current.layoutIndex, 0);
    EXPECT_EQ (r.current.category, categoryBass);
    EXPECT_EQ (r.current.deviceIndex, 3);
    EXPECT_EQ (r.selectedIndex, 0);

    r = resolve (SourceDeviceSlot, 4);
    EXPECT_EQ (r.current.name, "Odd Layout");
    // Layout 30 has no name, so the text is empty and the index -1, yet the cabinet's own name is
    // still read.
    EXPECT_EQ (r.current.layoutName, "");
    EXPECT_EQ (r.current.layoutIndex, -1);
    EXPECT_EQ (r.selectedIndex, 9);

    // Mirror slots the device cannot have read nothing.
    for (int slot : { 40, -1, 32 })
    {
        r = resolve (SourceDeviceSlot, slot);
        EXPECT_TRUE (r.current.name.isEmpty()) << slot;
        EXPECT_EQ (r.current.deviceIndex, -1) << slot;
        // Slot 32 is the first one past the cabinets but still an ordinary slot in a bank, so the
        // bank check uses 128 in its place.
        r = resolve (SourceBank0 + 3, slot == 32 ? 128 : slot);
        EXPECT_TRUE (r.current.name.isEmpty()) << slot;
    }
    // A short table is not read past its end.
    ResolveInput in;
    in.source = SourceDeviceSlot;
    in.cabinetSlot = 3;
    // Three records cover slots 0 to 2. Slot 3 would begin exactly at the end of the span, the
    // tightest case for the length check.
    in.cabinetSlots = std::span<const juce::uint8> (t.cabinets).first (cabinetRecordSize * 3);
    EXPECT_TRUE (resolveCurrentCabinet (in).current.name.isEmpty());
}

// A match by name is not enough: the slot found must also exist on the device before it is
// reported. Slot 200 in a bank and cabinet slot 40 do not, so no reports come out and the computer
// cabinet's source stays as it was, where a match in slot 5 would have changed it to 0.
TEST (CabinetResolution, FoundEntriesWithSlotsOutsideTheDeviceSendNothing)
{
    auto bad = impulse ("Room", 2, 200);
    auto badCab = maker ("Moved", AtDevice, 40);
    const auto s = snapshotOf ({ bad, badCab });
    ResolveInput in;
    in.snapshot = s.get();
    in.source = SourceUserFile;
    in.current.name = "Room.wav";
    EXPECT_TRUE (resolveCurrentCabinet (in).reports.empty());
    in.source = SourceComputerCabinet;
    in.current.name = "Moved";
    const auto r = resolveCurrentCabinet (in);
    EXPECT_TRUE (r.reports.empty());
    EXPECT_EQ (r.source, SourceComputerCabinet);
}

TEST (CabinetCombinedList, IdsPositionsWrapAndLocate)
{
    // Three filtered entries take positions 0 to 2 and two favourites take 3 and 4. The first two
    // share the name "A" on purpose, to fix which one a search by name returns.
    const auto s = snapshotOf ({ maker ("A", AtDevice, 0), impulse ("A", 0, 1), userFile ("/u/x.wav") },
                               { maker ("F1", AtComputer, 0), maker ("F2", AtCatalogue, -1) });
    CombinedList list (s);
    EXPECT_EQ (list.size(), 5);
    EXPECT_EQ (list.entryAt (3).name, "F1");
    EXPECT_EQ (list.entryAt (4).name, "F2");
    // A position outside the list gives a default entry with an empty name and slot -1, so callers
    // can read the result without checking the range first.
    EXPECT_EQ (list.entryAt (5).name, "");
    EXPECT_EQ (list.entryAt (-1).deviceIndex, -1);
    // Stepping past either end continues at the other: with five entries, 5 becomes 0 and -1
    // becomes 4.
    EXPECT_EQ (list.wrap (5), 0);
    EXPECT_EQ (list.wrap (-1), 4);
    EXPECT_EQ (list.wrap (2), 2);
    EXPECT_TRUE (list.entryAt (0).isMakerCabinet); // first of two of that name
    EXPECT_EQ (list.locateByName ("A"), 0);
    // "F1" exists only among the favourites, and the search by name does not find it there.
    EXPECT_EQ (list.locateByName ("F1"), -1);
    // The file is at position 2, so its id is 3; id 0 means no match. Paths are compared as exact
    // text, so a different case or a trailing slash is enough to miss.
    EXPECT_EQ (list.itemIdForPath ("/u/x.wav"), 3);
    EXPECT_EQ (list.itemIdForPath ("/u/X.wav"), 0);
    EXPECT_EQ (list.itemIdForPath ("/u/x.wav/"), 0);

    // With nothing filtered, the favourites start at position 0 and take ids from 1, so the
    // conversion from id to position must not assume that filtered entries exist.
    CombinedList onlyFavourites (
        snapshotOf ({}, { maker ("F1", AtDevice, 1), maker ("F2", AtDevice, 2), maker ("F3", AtDevice, 3) }));
    EXPECT_EQ (onlyFavourites.entryAt (CombinedList::positionForId (1)).name, "F1");
    EXPECT_EQ (onlyFavourites.entryAt (CombinedList::positionForId (3)).name, "F3");

    CombinedList empty (snapshotOf ({}));
    // An empty list has no position to wrap to, so the answer is -1 instead of a division by zero.
    // A list built without any snapshot must also report size 0.
    EXPECT_EQ (empty.wrap (0), -1);
    EXPECT_EQ (CombinedList().size(), 0);
}

// The plan splits its reports in two: sourceReports switch the source and reports carry the slot.
// Each is left out when the mirror already holds that value. The mirror is what the editor
// believes the device is set to, so these rows fix when a load stays silent as much as what it
// sends.
TEST (CabinetLoad, KindByLocationGivesSourceReportsAndUploads)
{
    // Stands in for the lookup from a maker cabinet's name to its file, so the plan can be checked
    // without any such file on disk.
    auto qrl = [] (const juce::String& name) { return juce::File ("/qrl/" + name + ".qrl"); };
    struct Row
    {
        CabinetEntry entry;
        MirrorSlots mirror;
        LoadAction action;
        int source;
        Reports first, after;
        bool infoOff, pause;
    };
    // The three mirrors differ only in their first value, the source. Each has cabinet slot 2 and
    // slot 0 in the four banks.
    const MirrorSlots at0 { 0, 2, { 0, 0, 0, 0 } };
    const MirrorSlots at6 { 6, 2, { 0, 0, 0, 0 } };
    const MirrorSlots at7 { 7, 2, { 0, 0, 0, 0 } };
    // Loading device slot 5 from source 0 sends only { 8, 5 }; from source 6 it needs { 7, 0 }
    // first; slot 2 from source 0 sends nothing, though the action and refresh remain. A cabinet
    // slot of 40, a bank of 4 or a bank slot of 128 gives Nothing and source -1. User impulses
    // switch the info off even when refused, but the pause belongs only to those that go ahead.
    const Row rows[] = {
        { maker ("D", AtDevice, 5), at0, LoadAction::Parameters, 0, {}, { { 8, 5 } }, false, false },
        { maker ("D", AtDevice, 5), at6, LoadAction::Parameters, 0, { { 7, 0 } }, { { 8, 5 } }, false, false },
        { maker ("D", AtDevice, 2), at0, LoadAction::Parameters, 0, {}, {}, false, false },
        { maker ("D", AtDevice, 40), at0, LoadAction::Nothing, -1, {}, {}, false, false },
        { maker ("C", AtComputer, 1), at0, LoadAction::SendCurrentCabinet, 6, { { 7, 6 } }, {}, false, false },
        { maker ("O", AtCatalogue, -1), at0, LoadAction::LoadPreview, 7, { { 7, 7 } }, {}, false, false },
        { maker ("O", AtCatalogue, -1), at7, LoadAction::LoadPreview, 7, {}, {}, false, false },
        { impulse ("I", 2, 9), at0, LoadAction::Parameters, 3, { { 7, 3 } }, { { 11, 9 } }, true, true },
        { impulse ("I", 4, 9), at0, LoadAction::Nothing, -1, {}, {}, true, false },
        { impulse ("I", 1, 128), at0, LoadAction::Nothing, -1, {}, {}, true, false },
        { userFile ("/u/Room.wav"), at0, LoadAction::SendUserImpulse, 5, { { 7, 5 } }, {}, true, true },
    };
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.entry.name + " " + juce::String (r.entry.location));
        const auto plan = planLoad (r.entry, r.mirror, qrl);
        EXPECT_EQ (plan.action, r.action);
        EXPECT_EQ (plan.source, r.source);
        EXPECT_EQ (plan.sourceReports, r.first);
        EXPECT_EQ (plan.reports, r.after);
        EXPECT_EQ (plan.switchInfoOff, r.infoOff);
        EXPECT_EQ (plan.pauseAfterSource, r.pause);
        // The refresh follows the action, not the reports: a load with nothing to send still
        // refreshes, and a refused one does not.
        EXPECT_EQ (plan.refresh, r.action != LoadAction::Nothing);
    }
    EXPECT_EQ (planLoad (maker ("C", AtComputer, 1), at0, qrl).file.getFullPathName(), "/qrl/C.qrl");
    const auto file = planLoad (userFile ("/u/Room.wav"), at0, qrl);
    // The extension is dropped from the name to be sent, while the file keeps its full path for
    // reading.
    EXPECT_EQ (file.name, "Room");
    EXPECT_EQ (file.file.getFullPathName(), "/u/Room.wav");
    // The previewed impulse's name as an upload names it, never raw UTF-8.
    EXPECT_EQ (planLoad (userFile (juce::String::fromUTF8 ("/u/Caf\xc3\xa9_Room.wav")), at0, qrl).name, "Caf _Room");
}

TEST (CabinetMicrophones, SlotRecordTypesNamesAndBox)
{
    std::vector<juce::uint8> record (cabinetRecordSize, 0);
    // Types run from 0 to 3 and larger bytes are held at 3, so 4, 7 and 255 should all come back
    // as 3.
    const juce::uint8 types[] = { 0, 1, 2, 3, 4, 7, 255, 2 };
    for (int i = 0; i < numMicrophones; ++i)
        record[(size_t) (recordMicTypeOffset + i)] = types[i];
    // The names cover an empty one in the middle of the row, which the menu must skip, and a
    // twelve-character one that must come back whole.
    const char* names[] = { "SM57", "", "Ribbon121", "TwelveChars!", "Short", "", "U87", "MD421" };
    for (int i = 0; i < numMicrophones; ++i)
        std::memcpy (record.data() + recordMicNameOffset + micNameLength * i, names[i], strlen (names[i]));
    // A zero byte ends a name early even with bytes after it.
    record[(size_t) (recordMicNameOffset + 2)] = 0;

    const auto mics = readMicrophones (record);
    const int expectedTypes[] = { 0, 1, 2, 3, 3, 3, 3, 2 };
    for (int i = 0; i < numMicrophones; ++i)
        EXPECT_EQ (mics[(size_t) i].type, expectedTypes[i]) << i;
    EXPECT_EQ (mics[0].name, "SM");
    EXPECT_EQ (mics[3].name, "TwelveChars!");
    // A record too short to hold the names gives empty names and no read past its end.
    EXPECT_EQ (readMicrophones (std::span<const juce::uint8> (record).first (216))[0].name, "");

    std::array<juce::String, numMicrophones> boxNames;
    for (int i = 0; i < numMicrophones; ++i)
        boxNames[(size_t) i] = mics[(size_t) i].name;
    // Empty names are left out, but each remaining item keeps the id of its microphone, index plus
    // one. Of eight names two are empty, leaving six items: the second is index 2 with id 3, and
    // the fifth is index 6 with id 7.
    const auto items = microphoneItems (boxNames);
    ASSERT_EQ (items.size(), 6u);
    EXPECT_EQ (items[1].first, 3);
    EXPECT_EQ (items[4].first, 7);

    struct Row
    {
        int parameter, index;
    };
    // An index above the last microphone is held at 7, but -1 passes through unchanged, so a
    // negative value is not turned into the first microphone.
    for (const auto& r : { Row { 7, 7 }, Row { 9, 7 }, Row { -1, -1 }, Row { 0, 0 } })
        EXPECT_EQ (microphoneIndexFor (r.parameter), r.index) << r.parameter;
    EXPECT_EQ (clampMicrophoneType (-2), 0);
    EXPECT_EQ (clampMicrophoneType (9), 3);
}

// The given index is only a hint, used when the name at that place matches. Otherwise the names
// are searched: "A" with hint 1 is found at 2, a hint of 9 outside the list does no harm, and an
// unknown name gives -1.
TEST (CabinetDescription, LookupAndPictureFallbacks)
{
    const juce::StringArray names { "A", "B", "A", "C" };
    EXPECT_EQ (findDescriptionIndex (names, 1, "B"), 1);
    EXPECT_EQ (findDescriptionIndex (names, 1, "A"), 2);
    EXPECT_EQ (findDescriptionIndex (names, 9, "C"), 3);
    EXPECT_EQ (findDescriptionIndex (names, -1, "Z"), -1);

    juce::Image pic (juce::Image::ARGB, 4, 4, true);
    std::vector<std::pair<juce::String, bool>> asked;
    // Records each request and whether a file on disk may be used, and returns a valid picture for
    // any name, so an image that stays invalid shows that the loader's picture was not used.
    auto loader = [&] (const juce::String& n, PictureSide, bool fileAllowed)
    {
        asked.emplace_back (n, fileAllowed);
        return pic;
    };
    CabinetInfo info;
    info.name = "Box";
    // Only the back picture is missing, yet the loader is asked three times: an incomplete set is
    // replaced as a whole, and the geometry with it, so hauteur goes from 1 to 208. Keeping the
    // old geometry would place the microphones against a different picture.
    info.frontImage = info.topImage = pic;
    info.geometry.hauteur = 1;
    completePictures (info, loader);
    EXPECT_EQ (asked.size(), 3u);
    const int geometry[] = { info.geometry.hauteur, info.geometry.hauteurCm, info.geometry.offsetY,
                             info.geometry.crdMicX, info.geometry.crdMicY,   info.geometry.crdMicXB,
                             info.geometry.crdMicYB };
    const int expected[] = { 208, 76, 265, 120, 200, 220, 200 };
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (geometry[i], expected[i]) << i;
    EXPECT_TRUE (info.backImage.isValid());

    // Complete pictures are kept with their own geometry.
    asked.clear();
    info.geometry.hauteur = 5;
    completePictures (info, loader);
    EXPECT_TRUE (asked.empty());
    EXPECT_EQ (info.geometry.hauteur, 5);

    // Names that could leave the cabinets folder read only the embedded pictures.
    for (const char* bad : { "../x", "a/b", "a\\b", ".hidden", "tab\there" })
    {
        asked.clear();
        CabinetInfo i2;
        i2.name = bad;
        completePictures (i2, loader);
        // Stops the test here if the count is wrong, since the next line reads the first request
        // and would otherwise index an empty vector.
        ASSERT_EQ (asked.size(), 3u) << bad;
        EXPECT_FALSE (asked[0].second) << bad;
    }
    CabinetInfo unnamed;
    completePictures (unnamed, loader);
    // Without a name the front stays empty, even though this loader would have supplied a picture.
    EXPECT_FALSE (unnamed.frontImage.isValid());
}

TEST (CabinetPanel, TextsAndClearButton)
{
    EXPECT_EQ (availableItemsText (0), "0 available items");
    EXPECT_EQ (availableItemsText (12), "12 available items");
    EXPECT_EQ (studioText (""), "");
    EXPECT_EQ (studioText ("Abbey"), "by Abbey");
    EXPECT_EQ (favouriteTooltip (true), "Remove from favorites");
    EXPECT_EQ (favouriteTooltip (false), "Add to favorites");
    auto e = maker ("X", AtDevice, 0, 0, categoryBass);
    e.layoutName = "4x10";
    EXPECT_EQ (cabinetTypeText (e), "Bass 4x10");
    e.category = categoryUser;
    // A user entry drops its layout, here still "4x10", but keeps the blank after the category. A
    // category outside the known ones gives no text at all.
    EXPECT_EQ (cabinetTypeText (e), "User ");
    e.category = 7;
    EXPECT_EQ (cabinetTypeText (e), "");
    EXPECT_EQ (userImpulseText (impulse ("", 0, 0)), "Impulse not found!");
    EXPECT_EQ (userImpulseText (impulse ("R", 0, 0)), "R");

    EXPECT_TRUE (clearButtonLook ("ab").clearPicture);
    // The two looks differ in size but share a centre at 598.5, 186.5, so the button does not
    // appear to jump when text is typed or removed.
    EXPECT_EQ (clearButtonLook ("ab").bounds, juce::Rectangle<int> (591, 179, 15, 15));
    EXPECT_FALSE (clearButtonLook ("").clearPicture);
    EXPECT_EQ (clearButtonLook ("").bounds, juce::Rectangle<int> (589, 177, 19, 19));
    EXPECT_EQ (layoutText (30), "");
    EXPECT_EQ (layoutText (-1), "");
    EXPECT_EQ (layoutText (21), gSpeakerLayoutNames[21]);
}

// The cabinet's name becomes one part of an address. A blank, "?" or "#" is escaped, as the last
// two would otherwise start a query or a fragment. Names that contain a separator or control
// character, begin with a dot or are empty give an empty address, which callers must take as
// nothing to fetch.
TEST (CabinetPreviewAddress, NamesAreOneEscapedSegmentOrNothing)
{
    const juce::String data ("http://127.0.0.1:8080/kestrune_data/qrl/");
    EXPECT_EQ (previewAddressFor (data, "Blue 4x12"), data + "qrl_preview_cabinets/Blue%204x12.kscab");
    EXPECT_EQ (previewAddressFor (data, "A?b#c"), data + "qrl_preview_cabinets/A%3Fb%23c.kscab");
    for (const char* bad : { "../x", "a/b", "a\\b", ".hidden", "", "x\ny" })
        EXPECT_EQ (previewAddressFor (data, bad), "") << bad;
}

TEST (CabinetImpulseName, ClashIsTestedOnTheNameTheDeviceStores)
{
    // The image ends the name with a zero in its 58 bytes: 57 characters stay.
    const juce::String stored = juce::String::repeatedString ("n", 57);
    // The name is 59 characters long, two more than are kept, so "XY" is cut off and the file
    // clashes with the name already stored.
    const juce::File longFile ("/u/" + stored + "XY.wav");
    EXPECT_EQ (deviceImpulseName (longFile), stored);
    EXPECT_TRUE (impulseNameInUse (deviceImpulseName (longFile), { "a", stored }));
    // The comparison shortens the name it is given too, so a caller passing the full name gets the
    // same answer. It does tell upper from lower case: "Room" and "room" can both exist.
    EXPECT_TRUE (impulseNameInUse (stored + "XY", { stored }));
    EXPECT_FALSE (impulseNameInUse ("Room", { "room" }));

    // A character the device cannot hold at the end leaves a blank, which
    // nobody reads: the name is held without it and clashes with "Room", as
    // a name typed into the rename window would; so does a bank name that
    // ends in blanks.
    const juce::File roomE (juce::String::fromUTF8 ("/u/Room\xc3\xa9.wav"));
    EXPECT_EQ (deviceImpulseName (roomE), "Room");
    EXPECT_TRUE (impulseNameAsked (deviceImpulseName (roomE), { "Room" }));
    EXPECT_TRUE (impulseNameInUse ("Room", { "Room  " }));
    // Earlier builds stored a blank for each character the device cannot hold.
    EXPECT_TRUE (impulseNameInUse ("Room 2", { "Room  2" }));
    EXPECT_TRUE (impulseNameInUse ("Room", { " Room" }));
    // Only blanks at the end are removed when bank names are read. The one in front of "Hall"
    // stays, although the clash test above ignores it.
    EXPECT_EQ (bankNamesAsRead ({ "Room ", " Hall", "Plate" }), juce::StringArray ({ "Room", " Hall", "Plate" }));
    EXPECT_EQ (heldImpulseName ("Room b "), "Room b");

    // The file's name as it stands, but for characters outside printable
    // ASCII, which the device would read back as other characters: dropped,
    // never blanks that stand for nothing.
    for (const auto& [path, held] : std::initializer_list<std::pair<const char*, const char*>> {
             { "/u/V30_SM57.wav", "V30_SM57" },
             { "/u/Ardent's (1).wav", "Ardent's (1)" },
             { "/u/\xd0\x9a\xd0\xbe\xd0\xbc-2 (DI).wav", "-2 (DI)" },
             { "/u/\xd0\x9a\xd0\xbe\xd0\xbc 1.wav", "1" },
             { "/u/Caf\xc3\xa9\t1.wav", "Caf 1" } })
        EXPECT_EQ (deviceImpulseName (juce::File (juce::String::fromUTF8 (path))), juce::String (held)) << path;

    // A file played from the computer is named as it would be stored; one
    // whose name the device keeps nothing of gets a plain name, never blanks.
    EXPECT_EQ (playedImpulseName (juce::File ("/u/Plate.wav")), "Plate");
    EXPECT_EQ (playedImpulseName (juce::File (juce::String::fromUTF8 ("/u/Room\xc3\xa9.wav"))), "Room");
    EXPECT_EQ (playedImpulseName (juce::File (
                   juce::String::fromUTF8 ("/u/\xd0\x9a\xd0\xbe\xd0\xbc\xd0\xbd\xd0\xb0\xd1\x82\xd0\xb0.wav"))),
               "User impulse");
}

TEST (CabinetMenu, ShapesFromOneSnapshot)
{
    // Empty filtered list with three favourites: ids 1..3.
    {
        const auto s =
            snapshotOf ({}, { maker ("F1", AtDevice, 1), maker ("F2", AtComputer, 0), maker ("F3", AtDevice, 3) });
        // The current cabinet is itself a favourite and nothing is filtered, so the box must be
        // filled from the favourites alone.
        const auto shape = buildCabinetMenu (*s, maker ("F2", AtComputer, 0), {});
        ASSERT_EQ (shape.comboItems.size(), 3u);
        EXPECT_EQ (shape.comboItems[0].first, 1);
        EXPECT_EQ (shape.comboItems[2].first, 3);
    }
    // One layout of guitar cabinets and the user tree switched off: a flat list.
    {
        const auto s = snapshotOf ({ maker ("G1", AtDevice, 0, 1), maker ("G2", AtComputer, 0, 1) });
        // Other toggles keep their defaults. Switching off the user tree leaves a single category
        // with a single layout, and the menu then drops both levels and lists the cabinets
        // directly.
        MenuToggles t;
        t.computer = false;
        const auto shape = buildCabinetMenu (*s, maker ("G2", AtComputer, 0, 1), t);
        ASSERT_EQ (shape.menu.children.size(), 2u);
        EXPECT_EQ (shape.menu.children[0].kind, MenuNode::Kind::Item);
        EXPECT_EQ (shape.menu.children[1].icon, MenuNode::Icon::Computer);
        EXPECT_TRUE (shape.menu.children[1].ticked);
        EXPECT_EQ (shape.selectedId, 2);
        EXPECT_EQ (shape.shownText, "G2");
    }
    // The current cabinet a favourite: only the favourite and "Favorites" are ticked.
    {
        auto fav = maker ("G1", AtDevice, 0, 1);
        const auto s = snapshotOf ({ fav, maker ("B1", AtDevice, 1, 0, categoryBass) }, { fav });
        // snapshotOf marked only its own copy, so the current entry needs the flag as well. With
        // it the selection is the favourite, id 3 after two filtered entries, and the same
        // cabinet's ordinary entry stays unticked.
        fav.isFavourite = true;
        const auto shape = buildCabinetMenu (*s, fav, {});
        // A std::function captured by reference, because the lambda has to call itself to reach
        // the sub-menus.
        std::function<int (const MenuNode&)> countTicks = [&] (const MenuNode& n)
        {
            int c = n.ticked ? 1 : 0;
            for (const auto& k : n.children)
                c += countTicks (k);
            return c;
        };
        ASSERT_FALSE (shape.menu.children.empty());
        const auto& favourites = shape.menu.children.back();
        EXPECT_EQ (favourites.text, "Favorites");
        EXPECT_TRUE (favourites.ticked);
        EXPECT_EQ (countTicks (shape.menu), 2);
        EXPECT_EQ (shape.selectedId, 3);
    }
    // A computer user file is a box item only; the tree lists its path.
    {
        auto s = snapshotOf ({ maker ("G1", AtDevice, 0, 1), userFile ("/u/room.wav"), impulse ("Bank", 1, 0) });
        // The snapshot builder does not fill this list. The tree takes user files from these paths
        // and the box from the filtered entries, so both are needed.
        s->mFilteredUserFilePaths.add ("/u/room.wav");
        const auto shape = buildCabinetMenu (*s, CabinetEntry(), {});
        ASSERT_EQ (shape.comboItems.size(), 3u);
        EXPECT_EQ (shape.comboItems[1], std::make_pair (2, juce::String ("room.wav")));
        // The current entry is empty, so the text is the one for a missing impulse and no id is
        // selected.
        EXPECT_EQ (shape.shownText, "Impulse not found!");
        EXPECT_EQ (shape.selectedId, 0);
        ASSERT_EQ (shape.menu.children.size(), 2u);
        const auto& user = shape.menu.children[1];
        EXPECT_EQ (user.text, "User");
        ASSERT_EQ (user.children.size(), 2u);
        EXPECT_EQ (user.children[0].text, "Brevion"); // one bank: the bank's items directly
        EXPECT_EQ (user.children[0].children[0].kind, MenuNode::Kind::Item);
        EXPECT_EQ (user.children[1].kind, MenuNode::Kind::UserFiles);
        EXPECT_EQ (user.children[1].userFilePaths, juce::StringArray ("/u/room.wav"));
    }
    // A cabinet in no list shows its name; no layouts: nothing is rebuilt.
    {
        auto s = snapshotOf ({ maker ("G1", AtDevice, 0, 1) });
        const auto shape = buildCabinetMenu (*s, maker ("Ghost", AtDevice, 9), {});
        EXPECT_EQ (shape.selectedId, 0);
        EXPECT_EQ (shape.shownText, "Ghost");
        // Without layout names there is nothing to group by, so the shape is marked as not built
        // and a caller must not use it.
        s->mLayoutNames.clear();
        EXPECT_FALSE (buildCabinetMenu (*s, maker ("G1", AtDevice, 0), {}).built);
    }
}

// The arcade ticks a favourite only while the box's selection is among the
// favourites, and its popup carries the negative icons for the browser's
// entries and the plain ones for the favourites.
TEST (CabinetMenu, ArcadeFavouriteTickAndIcons)
{
    // The catalogue and computer entries appear in both lists, so each has two ids: 1 and 4 for
    // "Online", 2 and 5 for "Local".
    const auto online = maker ("Online", AtCatalogue, 0), local = maker ("Local", AtComputer, 0);
    const auto s = snapshotOf ({ online, local, maker ("Slot", AtDevice, 0) }, { online, local });
    MenuToggles arcade;
    arcade.user = false;
    arcade.favouriteTickNeedsFavourite = true;
    struct Case
    {
        bool favouriteSelected;
        int selectedId;
    };
    for (const auto c : { Case { false, 1 }, Case { true, 4 } })
    {
        auto cur = online;
        // Both cases use the same cabinet. Only this flag decides whether the selection is id 1
        // among the filtered entries or id 4 among the favourites.
        cur.isFavourite = c.favouriteSelected;
        const auto shape = buildCabinetMenu (*s, cur, arcade);
        EXPECT_EQ (shape.selectedId, c.selectedId) << c.favouriteSelected;
        ASSERT_FALSE (shape.menu.children.empty());
        const auto& favourites = shape.menu.children.back();
        ASSERT_EQ (favourites.text, "Favorites");
        EXPECT_EQ (favourites.ticked, c.favouriteSelected);
        EXPECT_EQ (favourites.children[0].ticked, c.favouriteSelected);
    }

    const auto shape = buildCabinetMenu (*s, online, arcade);
    const CombinedList list (s);
    // The 3 is the number of filtered entries: items up to that id get the negative icons, those
    // after it the plain ones.
    const auto popup = toPopupMenu (shape.menu, list, [] (const MenuNode& item) { return arcadeMenuIcon (item, 3); });
    std::map<int, juce::Image> icons;
    // The iterator covers one menu level, so sub-menus are entered by hand and their own headings
    // are not recorded. An item without a picture is stored with an empty image, which lets the
    // device slot, id 3, be checked for having none.
    std::function<void (const juce::PopupMenu&)> collect = [&] (const juce::PopupMenu& menu)
    {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            if (item.subMenu != nullptr)
                collect (*item.subMenu);
            else if (auto* picture = dynamic_cast<const juce::DrawableImage*> (item.image.get()))
                icons[item.itemID] = picture->getImage();
            else
                icons[item.itemID] = {};
        }
    };
    collect (popup);
    const std::map<int, juce::Image> expected { { 1, lumoPicture ("charriot_neg_png") },
                                                { 2, lumoPicture ("computer2_neg_png") },
                                                { 3, {} },
                                                { 4, lumoPicture ("charriot_png") },
                                                { 5, lumoPicture ("computer2_png") } };
    // The sizes must agree first, because looking up a missing id below would quietly add an empty
    // image to the map.
    ASSERT_EQ (icons.size(), expected.size());
    for (const auto& [id, picture] : expected)
    {
        EXPECT_EQ (icons[id].isValid(), picture.isValid()) << id;
        // JUCE compares images by the pixel data they share, not pixel by pixel, so this holds
        // only when lumoPicture hands out the same image again for the same name.
        EXPECT_TRUE (icons[id] == picture) << id;
    }
}

// The simulation page's menu: the plain location icons, and the user files
// under "Select directory..." and a separator, one sub-menu per folder below
// the user folder (files elsewhere at the top), the playing file and its
// folders ticked.
TEST (CabinetMenu, UserFilesByFolderAndLocationIcons)
{
    const auto root = juce::File ("/u");
    const auto a = userFile ("/u/a.wav"), b = userFile ("/u/Live/b.wav"), c = userFile ("/u/Live/Old/c.wav"),
               d = userFile ("/elsewhere/d.wav");
    auto s = snapshotOf (
        { maker ("Cart", AtCatalogue, 0), maker ("Here", AtComputer, 0), maker ("Slot", AtDevice, 0), a, b, c, d });
    for (const auto& e : { a, b, c, d })
        s->mFilteredUserFilePaths.add (e.file.getFullPathName());
    // The file in "/u/Live" is the current one, so its folder and "User" should be ticked with it,
    // but not "Old", which lies below that folder. The root decides where the folder levels begin.
    const auto shape = buildCabinetMenu (*s, b, {}, root);
    const auto popup = toPopupMenu (shape.menu, CombinedList (s), simulationMenuIcon);

    // Each level as "text[id]" rows, ticks marked with "*", separators as "-".
    std::function<juce::String (const juce::PopupMenu&)> rows = [&] (const juce::PopupMenu& menu)
    {
        juce::StringArray out;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            if (item.isSeparator)
                out.add ("-");
            else if (item.subMenu != nullptr)
                out.add (item.text + (item.isTicked ? "*" : "") + "(" + rows (*item.subMenu) + ")");
            else
                out.add (item.text + "[" + juce::String (item.itemID) + "]" + (item.isTicked ? "*" : ""));
        }
        return out.joinIntoString (" ");
    };
    // Ids follow the snapshot's order, not the menu's: three cabinets take 1 to 3 and the files a,
    // b, c and d take 4 to 7. Within a folder the sub-folders come before the files, so "Old"
    // stands before "b.wav". "Select directory..." has id 5000, well away from the list's ids.
    EXPECT_EQ (rows (popup), "Guitar(Cart[1] Here[2] Slot[3]) "
                             "User*(Select directory...[5000] - Live*(Old(c.wav[6]) b.wav[5]*) a.wav[4] d.wav[7])");

    // Only items that carry a picture are entered, with whether it is the right one. The final
    // comparison therefore also shows that the device slot and the user files have no icon.
    std::map<int, bool> icons;
    std::function<void (const juce::PopupMenu&)> collect = [&] (const juce::PopupMenu& menu)
    {
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
            if (it.getItem().subMenu != nullptr)
                collect (*it.getItem().subMenu);
            else if (auto* picture = dynamic_cast<const juce::DrawableImage*> (it.getItem().image.get()))
                icons[it.getItem().itemID] =
                    picture->getImage() == lumoPicture (it.getItem().itemID == 1 ? "charriot_png" : "computer2_png");
    };
    collect (popup);
    EXPECT_EQ (icons, (std::map<int, bool> { { 1, true }, { 2, true } }));
}
