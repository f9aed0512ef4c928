/*
 * Turns device tables and filter snapshots into the cabinet entries the page shows, and turns a
 * chosen entry into the parameter changes that load it. resolveCurrentCabinet() goes from the
 * device's source and slots to an entry, preferring the snapshot's merged list and falling back to
 * the raw records for device memories. planLoad() goes the other way and returns a plan without
 * sending anything itself. CombinedList joins filtered entries and favourites under one run of
 * positions. The remaining helpers are stateless: record reading, name rules, item stepping,
 * pictures and label texts.
 */
#include "editors/lumo/CabinetUnit.h"

#include "base/BrevionTables.h"
#include "model/HeldNames.h"
#include "online/OnlineText.h"

namespace lumo::cabinet
{
juce::String layoutText (int code)
{
    // Ties the range check below to the name table: if either count changes alone, the build stops
    // instead of indexing past the table.
    static_assert (numLayoutCodes == kNumSpeakerLayouts);
    if (code < 0 || code >= numLayoutCodes)
        return {};
    return gSpeakerLayoutNames[code];
}

int layoutIndexOf (const juce::String& text, const juce::StringArray& layouts)
{
    // Empty text means an unknown layout and must not match an empty string in the list. The
    // lookup is case-sensitive.
    if (text.isEmpty())
        return -1;
    return layouts.indexOf (text, false);
}

// Gives a view into the table, not a copy, so the table must outlive the result. An index outside
// the table or a cut-off last record gives an empty span: with 32-byte records, index 2 covers
// bytes 64 to 95 and needs a table of at least 96.
std::span<const juce::uint8> recordAt (std::span<const juce::uint8> table, int index, int recordSize)
{
    if (index < 0 || recordSize <= 0)
        return {};
    const auto start = (size_t) index * (size_t) recordSize;
    if (start + (size_t) recordSize > table.size())
        return {};
    return table.subspan (start, (size_t) recordSize);
}

juce::String recordText (std::span<const juce::uint8> record, int offset, int length)
{
    if (offset < 0 || (size_t) offset >= record.size())
        return {};
    // Reading ends at the first zero byte, at the field length or at the record's end, whichever
    // comes first, so an unterminated name stays inside its record. Each byte becomes one
    // character, without UTF-8 decoding.
    const auto end = std::min (record.size(), (size_t) offset + (size_t) length);
    juce::String text;
    for (auto i = (size_t) offset; i < end && record[i] != 0; ++i)
        text += (juce::juce_wchar) record[i];
    return text;
}

bool isUsableCabinetName (const juce::String& name)
{
    return online::isSafeFileName (name);
}

//==============================================================================
CombinedList::CombinedList (std::shared_ptr<const FilterSnapshot> snapshot) : mSnapshot (std::move (snapshot)) {}

int CombinedList::numFiltered() const
{
    return mSnapshot != nullptr ? mSnapshot->mFilteredList.size() : 0;
}

int CombinedList::size() const
{
    return mSnapshot != nullptr ? mSnapshot->mFilteredList.size() + mSnapshot->mFilteredFavourites.size() : 0;
}

CabinetEntry CombinedList::entryAt (int position) const
{
    const auto n = numFiltered();
    if (mSnapshot == nullptr || position < 0 || position >= size())
        return {};
    // Favourites follow the filtered entries: with 10 filtered, position 12 is favourite 2. The
    // entry is returned as a copy, so it may outlive the snapshot.
    return position < n ? mSnapshot->mFilteredList.getReference (position)
                        : mSnapshot->mFilteredFavourites.getReference (position - n);
}

// Any overshoot lands on the opposite end rather than being carried over: with 5 entries, 7 gives
// 0 and -3 gives 4. An empty list gives -1.
int CombinedList::wrap (int position) const
{
    const auto total = size();
    if (total == 0)
        return -1;
    if (position >= total)
        return 0;
    if (position < 0)
        return total - 1;
    return position;
}

// Searches the filtered part and takes the first match; a name found solely among the favourites
// gives -1.
int CombinedList::locateByName (const juce::String& name) const
{
    if (mSnapshot == nullptr)
        return -1;
    for (int i = 0; i < mSnapshot->mFilteredList.size(); ++i)
        if (mSnapshot->mFilteredList.getReference (i).name == name)
            return i;
    return -1;
}

// Searches the merged list, so a cabinet hidden by the current filter is still found. Location is
// not compared: the first maker cabinet with that name wins, wherever it is stored.
std::optional<CabinetEntry> presetCabinetEntry (const FilterSnapshot* snapshot, int presetSource,
                                                const juce::String& name)
{
    if (snapshot == nullptr || snapshot->mState != filterPassFinished || presetSource != SourceDeviceSlot)
        return std::nullopt;
    for (const auto& e : snapshot->mMergedList)
        if (e.isMakerCabinet && e.name == name)
            return e;
    return std::nullopt;
}

// Returns 0 when nothing matches, which is also the id for no selection. Entries without a file
// are skipped.
int CombinedList::itemIdForPath (const juce::String& path) const
{
    if (path.isEmpty())
        return 0;
    if (mSnapshot == nullptr)
        return 0;
    for (int i = 0; i < mSnapshot->mFilteredList.size(); ++i)
    {
        const auto& e = mSnapshot->mFilteredList.getReference (i);
        if (e.file != juce::File() && e.file.getFullPathName() == path)
            return idForPosition (i);
    }
    return 0;
}

//==============================================================================
namespace
{
// An empty merged list counts as unfinished too, which sends callers to their fallbacks.
bool passFinished (const FilterSnapshot* s)
{
    return s != nullptr && s->mState == filterPassFinished && ! s->mMergedList.isEmpty();
}

// The pointer refers into the snapshot's own list and is valid only as long as that snapshot; the
// callers here copy the entry at once.
template <typename Pred> const CabinetEntry* searchMerged (const FilterSnapshot* s, Pred pred)
{
    if (! passFinished (s))
        return nullptr;
    for (const auto& e : s->mMergedList)
        if (pred (e))
            return &e;
    return nullptr;
}

bool validSlot (int slot, int count)
{
    return slot >= 0 && slot < count;
}

// Banks count from 0 here and lie one after another, so bank 2 starts after two full banks and
// needs three in the table. A table too short for the whole bank gives an empty span.
std::span<const juce::uint8> bankTable (std::span<const juce::uint8> impulses, int bank)
{
    const auto bankBytes = (size_t) impulseRecordSize * slotsPerBank;
    if (bank < 0 || bank >= numBanks || impulses.size() < bankBytes * (size_t) (bank + 1))
        return {};
    return impulses.subspan (bankBytes * (size_t) bank, bankBytes);
}

juce::String nameBeforeLastDot (const juce::String& name)
{
    const auto dot = name.lastIndexOfChar ('.');
    return dot < 0 ? name : name.substring (0, dot);
}
} // namespace

// Starts from the input's values and changes them only where the source calls for it. Device
// memories always yield a fresh entry, even a nameless one; a user file or computer cabinet is
// swapped for a copy stored in the device when one has the same name, and otherwise stays as it
// was.
Resolution resolveCurrentCabinet (const ResolveInput& in)
{
    Resolution r;
    r.current = in.current;
    r.selectedIndex = in.selectedIndex;
    r.source = in.source;
    const auto* s = in.snapshot;

    // Keeps the old selected index when the name is not in the filtered list, so a filter that
    // hides the current cabinet does not move the selection.
    auto locate = [&]
    {
        if (s == nullptr)
            return;
        for (int i = 0; i < s->mFilteredList.size(); ++i)
            if (s->mFilteredList.getReference (i).name == r.current.name)
            {
                r.selectedIndex = i;
                return;
            }
    };

    if (in.source == SourceDeviceSlot)
    {
        const auto slot = in.cabinetSlot;
        if (const auto* found =
                searchMerged (s, [&] (const CabinetEntry& e)
                              { return e.location == AtDevice && e.isMakerCabinet && e.deviceIndex == slot; }))
        {
            r.current = *found;
        }
        else
        {
            // Without a match in a finished pass, the entry is built from the device's raw record,
            // so the page can show a cabinet before any pass has run.
            CabinetEntry e;
            e.isMakerCabinet = true;
            e.location = AtDevice;
            // A slot the device does not have names nothing, so nothing is read for it.
            const auto record = validSlot (slot, numCabinetSlots) ? recordAt (in.cabinetSlots, slot, cabinetRecordSize)
                                                                  : std::span<const juce::uint8>();
            if (! record.empty())
            {
                e.deviceIndex = slot;
                e.name = recordText (record, recordNameOffset, deviceNameLength);
                e.layoutName = layoutText (record[recordLayoutOffset]);
                // The layout index refers to the snapshot's layout list, so without a snapshot
                // there is nothing to point into.
                e.layoutIndex = s != nullptr ? layoutIndexOf (e.layoutName, s->mLayoutNames) : -1;
                e.category = record[recordInstrumentOffset];
            }
            r.current = e;
        }
        r.changed = true;
        locate();
        return r;
    }

    if (in.source >= SourceBank0 && in.source < SourceBank0 + numBanks)
    {
        const auto bank = in.source - SourceBank0;
        const auto slot = in.bankSlots[(size_t) bank];
        if (const auto* found = searchMerged (s,
                                              [&] (const CabinetEntry& e) {
                                                  return e.location == AtDevice && ! e.isMakerCabinet
                                                         && e.userBank == bank && e.deviceIndex == slot;
                                              }))
        {
            r.current = *found;
        }
        else
        {
            CabinetEntry e;
            e.location = AtDevice;
            e.category = categoryUser;
            e.userBank = bank;
            // A bad slot or a short table leaves the name empty, which userImpulseText() then
            // shows as not found.
            if (validSlot (slot, slotsPerBank))
                e.name = recordText (recordAt (bankTable (in.impulseSlots, bank), slot, impulseRecordSize),
                                     recordNameOffset, deviceNameLength);
            r.current = e;
        }
        r.changed = true;
        locate();
        return r;
    }

    if (in.source == SourceUserFile)
    {
        // The current name may carry a file extension while names in the banks are compared
        // without one: "a.b.wav" looks for "a.b".
        const auto wanted = nameBeforeLastDot (in.current.name);
        const auto* found = searchMerged (s, [&] (const CabinetEntry& e)
                                          { return e.location == AtDevice && ! e.isMakerCabinet && e.name == wanted; });
        if (found == nullptr)
            return r;
        r.current = *found;
        r.changed = true;
        // Reports are made up only for indices the device has, so a bad entry cannot produce a
        // parameter outside the bank range.
        if (validSlot (found->userBank, numBanks) && validSlot (found->deviceIndex, slotsPerBank))
            r.reports = { { parameterSource, found->userBank + SourceBank0 },
                          { parameterFirstBankSlot + found->userBank, found->deviceIndex } };
        return r;
    }

    if (in.source == SourceComputerCabinet)
    {
        // Cabinet names are compared whole, with no extension removed, unlike the user file case
        // above.
        const auto* found =
            searchMerged (s, [&] (const CabinetEntry& e)
                          { return e.location == AtDevice && e.isMakerCabinet && e.name == in.current.name; });
        if (found == nullptr)
            return r;
        r.current = *found;
        r.changed = true;
        if (validSlot (found->deviceIndex, numCabinetSlots))
        {
            r.source = SourceDeviceSlot;
            r.reports = { { parameterSource, SourceDeviceSlot }, { parameterCabinetSlot, found->deviceIndex } };
        }
        return r;
    }

    return r;
}

//==============================================================================
LoadPlan planLoad (const CabinetEntry& entry, const MirrorSlots& mirror,
                   const std::function<juce::File (const juce::String&)>& qrlFile)
{
    LoadPlan plan;
    // The plan's source is always set, even when no report is needed.
    auto setSource = [&] (int v)
    {
        plan.source = v;
        if (mirror.source != v)
            plan.sourceReports.push_back ({ parameterSource, v });
    };

    if (entry.isMakerCabinet)
    {
        switch (entry.location)
        {
        case AtComputer:
            setSource (SourceComputerCabinet);
            plan.action = LoadAction::SendCurrentCabinet;
            plan.file = qrlFile != nullptr ? qrlFile (entry.name) : juce::File();
            plan.refresh = true;
            return plan;
        case AtCatalogue:
            setSource (SourcePreview);
            plan.action = LoadAction::LoadPreview;
            plan.refresh = true;
            return plan;
        case AtDevice:
            // Checked before setSource(), so an invalid slot leaves the source alone and yields a
            // plan with no action.
            if (! validSlot (entry.deviceIndex, numCabinetSlots))
                return plan;
            setSource (SourceDeviceSlot);
            plan.action = LoadAction::Parameters;
            if (entry.deviceIndex != mirror.cabinetSlot)
                plan.reports.push_back ({ parameterCabinetSlot, entry.deviceIndex });
            plan.refresh = true;
            return plan;
        default: return plan;
        }
    }

    // Set for any entry that is not a maker cabinet, including those that turn out to have nothing
    // to load.
    plan.switchInfoOff = true;
    if (entry.location == AtComputer)
    {
        setSource (SourceUserFile);
        plan.pauseAfterSource = true;
        plan.action = LoadAction::SendUserImpulse;
        plan.file = entry.file;
        plan.name = playedImpulseName (entry.file);
        plan.refresh = true;
        return plan;
    }
    if (entry.location == AtDevice)
    {
        // Both indices must hold before the bank is used: it selects the source, the slot
        // parameter and an element of mirror.bankSlots.
        if (! validSlot (entry.userBank, numBanks) || ! validSlot (entry.deviceIndex, slotsPerBank))
            return plan;
        setSource (SourceBank0 + entry.userBank);
        plan.pauseAfterSource = true;
        plan.action = LoadAction::Parameters;
        if (entry.deviceIndex != mirror.bankSlots[(size_t) entry.userBank])
            plan.reports.push_back ({ parameterFirstBankSlot + entry.userBank, entry.deviceIndex });
        plan.refresh = true;
    }
    return plan;
}

//==============================================================================
std::vector<std::pair<int, juce::String>> microphoneItems (const std::array<juce::String, numMicrophones>& names)
{
    std::vector<std::pair<int, juce::String>> items;
    for (int i = 0; i < numMicrophones; ++i)
        if (names[(size_t) i].isNotEmpty())
            items.emplace_back (i + 1, names[(size_t) i]);
    return items;
}

int stepItemIndex (int index, int count, bool forward)
{
    if (count <= 0)
        return -1;
    if (index < 0)
        return forward ? 0 : count - 1;
    // Adding count - 1 steps back without going negative: with 5 items, 0 back gives 4 % 5 = 4,
    // and 4 forward gives 5 % 5 = 0.
    return (index + (forward ? 1 : count - 1)) % count;
}

// A negative parameter means no microphone and stays -1, while one past the end falls on the last
// microphone.
int microphoneIndexFor (int parameter)
{
    return parameter < 0 ? -1 : std::min (parameter, numMicrophones - 1);
}

int clampMicrophoneType (int type)
{
    return juce::jlimit (0, highestMicType, type);
}

int findDescriptionIndex (const juce::StringArray& names, int computerIndex, const juce::String& name)
{
    // The given index is only a hint, used when the name there still agrees. Otherwise the search
    // runs from the end, so the last of several equal names wins.
    if (computerIndex >= 0 && computerIndex < names.size() && names[computerIndex] == name)
        return computerIndex;
    for (int i = names.size(); --i >= 0;)
        if (names[i] == name)
            return i;
    return -1;
}

void completePictures (CabinetInfo& info, const PictureLoader& loadPicture)
{
    // The pictures are treated as one set: if a single one is missing, all three are replaced and
    // the geometry returns to the default, so it never describes a picture that is gone.
    if (info.frontImage.isValid() && info.backImage.isValid() && info.topImage.isValid())
        return;
    info.geometry = kDefaultCabinetGeometry;
    if (info.name.isEmpty() || loadPicture == nullptr)
    {
        info.frontImage = info.backImage = info.topImage = {};
        return;
    }
    // A name that could leave the cabinets folder reads no file at all.
    const auto fileAllowed = isUsableCabinetName (info.name);
    // The loader is called even for a refused name and is told through fileAllowed not to read a
    // file.
    info.frontImage = loadPicture (info.name, PictureSide::Front, fileAllowed);
    info.backImage = loadPicture (info.name, PictureSide::Back, fileAllowed);
    info.topImage = loadPicture (info.name, PictureSide::Top, fileAllowed);
}

// An unusable name gives an empty address. The folder is appended directly, so dataAddress has to
// bring its own trailing separator.
juce::String previewAddressFor (const juce::String& dataAddress, const juce::String& cabinetName)
{
    if (! isUsableCabinetName (cabinetName))
        return {};
    return dataAddress + "qrl_preview_cabinets/" + online::escapePathSegment (cabinetName) + ".kscab";
}

//==============================================================================
juce::String availableItemsText (int numFiltered)
{
    return juce::String (std::max (0, numFiltered)) + " available items";
}

juce::String cabinetTypeText (const CabinetEntry& e)
{
    switch (e.category)
    {
    case categoryGuitar: return "Guitar " + e.layoutName;
    case categoryBass: return "Bass " + e.layoutName;
    case categoryUser: return "User ";
    default: return {};
    }
}

juce::String studioText (const juce::String& studio)
{
    return studio.isEmpty() ? juce::String() : "by " + studio;
}

juce::String favouriteTooltip (bool isFavourite)
{
    return isFavourite ? "Remove from favorites" : "Add to favorites";
}

juce::String userImpulseText (const CabinetEntry& e)
{
    if (e.name.isEmpty() && e.location == AtDevice)
        return impulseNotFoundText;
    return e.name;
}

ClearButtonLook clearButtonLook (const juce::String& searchText)
{
    if (searchText.isNotEmpty())
        return { true, { 591, 179, 15, 15 } };
    // The two boxes share a centre: 591 + 15 / 2 and 589 + 19 / 2 are both 598.5, so the button
    // does not shift when the text changes.
    return { false, { 589, 177, 19, 19 } };
}

juce::String heldImpulseName (const juce::String& name)
{
    return heldnames::uploadName (name);
}

juce::String deviceImpulseName (const juce::File& file)
{
    return heldImpulseName (file.getFileNameWithoutExtension());
}

juce::String playedImpulseName (const juce::File& file)
{
    return heldnames::playedName (file.getFileNameWithoutExtension());
}

// Strips trailing blanks but keeps order and count, empty names included, so an index still equals
// the bank slot.
juce::StringArray bankNamesAsRead (const juce::StringArray& bankNames)
{
    juce::StringArray names;
    for (const auto& b : bankNames)
        names.add (b.trimEnd());
    return names;
}

bool impulseNameInUse (const juce::String& name, const juce::StringArray& bankNames)
{
    // The name is first brought into the form used for upload, so names that differ only before
    // that conversion still count as the same.
    return heldnames::isNameIn (heldImpulseName (name), bankNames);
}

// A rename is asked for when the name is effectively blank or already taken in the bank;
// planImpulseTransfer() passes this on as renameAsked.
bool impulseNameAsked (const juce::String& name, const juce::StringArray& bankNames)
{
    return heldnames::namesNothing (name) || impulseNameInUse (name, bankNames);
}
} // namespace lumo::cabinet
