#pragma once

#include "editors/lumo/CabinetFacts.h"
#include "model/CabinetEntry.h"
#include "model/CabinetInfo.h"
#include "model/HeldNames.h"
#include "online/account/FilterThread.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// The cabinet column of both Lumo pages as plain code: which cabinet the
// device plays, the combined list the box and the arrows browse, what loading
// an entry sends, and the microphones of a slot record. Pages feed it copies of
// the controller's tables and one filter snapshot and act on what it returns.
namespace lumo::cabinet
{
// A parameter value sent to the device.
struct Report
{
    int parameter = 0;
    int value = 0;
    bool operator== (const Report&) const = default;
};

using Reports = std::vector<Report>;

// Layout text of a device slot code; empty for a code outside 0..21.
juce::String layoutText (int code);
// Index of a layout text in the snapshot's sorted layouts; -1 for none or empty.
int layoutIndexOf (const juce::String& text, const juce::StringArray& layouts);

// Record `index` of a table of `recordSize`-byte records; empty when the index
// lies outside the table (mirror values and list indexes are not trusted).
std::span<const juce::uint8> recordAt (std::span<const juce::uint8> table, int index, int recordSize);
// Text of `length` bytes from `offset`, ended early by a zero byte.
juce::String recordText (std::span<const juce::uint8> record, int offset, int length);

// A name that may become part of a file path or an address: the online layer's
// check (no separators, "..", leading "." or control characters).
bool isUsableCabinetName (const juce::String& name);

// The filtered list followed by the favourites, as one list of positions. Box
// item ids are position + 1. Reads one snapshot only.
class CombinedList
{
public:
    CombinedList() = default;
    explicit CombinedList (std::shared_ptr<const FilterSnapshot> snapshot);

    int size() const;
    int numFiltered() const;
    bool isEmpty() const { return size() == 0; }
    const FilterSnapshot* snapshot() const { return mSnapshot.get(); }

    static int idForPosition (int position) { return position + 1; }
    static int positionForId (int id) { return id - 1; }

    // The entry at a position; a new (empty) entry outside the list.
    CabinetEntry entryAt (int position) const;
    // T and above → 0, below 0 → T - 1; -1 for an empty list.
    int wrap (int position) const;
    // First filtered entry of exactly this name; -1 when none.
    int locateByName (const juce::String& name) const;
    // Item id of the filtered user file with exactly this path; 0 when none.
    // The folder chooser's id passes through unchanged.
    int itemIdForPath (const juce::String& path) const;

private:
    std::shared_ptr<const FilterSnapshot> mSnapshot;
};

// The cabinet a preset file names when the preset plays a maker cabinet from a
// device slot (source 0): the first maker entry of the merged list with exactly
// that name. None for another source, an unknown name or before a finished pass.
std::optional<CabinetEntry> presetCabinetEntry (const FilterSnapshot* snapshot, int presetSource,
                                                const juce::String& name);

// What the pages know when they resolve the current cabinet.
struct ResolveInput
{
    int source = -1;
    int cabinetSlot = -1;                   // parameter 8
    std::array<int, numBanks> bankSlots {}; // parameters 9..12
    const FilterSnapshot* snapshot = nullptr;
    std::span<const juce::uint8> cabinetSlots; // the controller's slot table
    std::span<const juce::uint8> impulseSlots; // four banks of impulse records
    CabinetEntry current;
    int selectedIndex = -1;
};

struct Resolution
{
    bool changed = false; // `current` is a new current cabinet
    CabinetEntry current;
    int selectedIndex = -1;
    int source = -1; // the page's source afterwards
    Reports reports; // to send, in order
};

// Main page: which cabinet the device plays for its source and slots.
Resolution resolveCurrentCabinet (const ResolveInput& in);

// What loading an entry does.
enum class LoadAction
{
    Nothing,            // stopped early: no refresh either
    Parameters,         // only the reports
    SendCurrentCabinet, // upload `file` as the current cabinet
    SendUserImpulse,    // upload `file` as the current impulse
    LoadPreview         // the catalogue preview path
};

struct LoadPlan
{
    LoadAction action = LoadAction::Nothing;
    bool switchInfoOff = false;    // before anything else
    int source = -1;               // the page's source afterwards (-1 unchanged)
    Reports sourceReports;         // sent first
    bool pauseAfterSource = false; // sourceSwitchPauseMs before the rest
    Reports reports;               // after the pause
    juce::File file;
    juce::String name;    // impulse name sent with the file
    bool refresh = false; // panel and menu afterwards
};

struct MirrorSlots
{
    int source = -1;
    int cabinetSlot = -1;
    std::array<int, numBanks> bankSlots { -1, -1, -1, -1 };
};

// Main page. `qrlFile` gives a computer cabinet's package by name.
LoadPlan planLoad (const CabinetEntry& entry, const MirrorSlots& mirror,
                   const std::function<juce::File (const juce::String&)>& qrlFile);

using SlotMicrophone = CabinetMicrophone;

// The eight microphones of a 217-byte slot record (the shared record reader).
inline CabinetMicrophones readMicrophones (std::span<const juce::uint8> record)
{
    return microphonesOfRecord (record);
}

// Box items for microphone names: the non-empty ones, id = index + 1.
std::vector<std::pair<int, juce::String>> microphoneItems (const std::array<juce::String, numMicrophones>& names);
// The item a step back or forward lands on among `count` items, wrapping;
// from no selection (-1) a step forward lands on the first, back on the last.
int stepItemIndex (int index, int count, bool forward);
// Microphone index for parameter 13: -1 when not received, 7 at most.
int microphoneIndexFor (int parameter);
int clampMicrophoneType (int type);

// Which description of the computer's list belongs to a cabinet: the one at
// `computerIndex` when its name matches, else the last of that name; -1 none.
int findDescriptionIndex (const juce::StringArray& names, int computerIndex, const juce::String& name);

// Pictures of a description: when any is missing, the default geometry and all
// three reloaded through `loadPicture` (name + "F", "B", "T"), which may answer
// an empty picture for the fall-back. Unusable names get the fall-backs only.
enum class PictureSide
{
    Front,
    Back,
    Top
};
using PictureLoader = std::function<juce::Image (const juce::String& name, PictureSide side, bool fileAllowed)>;
void completePictures (CabinetInfo& info, const PictureLoader& loadPicture);

// Address of a catalogue cabinet's preview package under the data address;
// empty for a name that is no safe path segment (nothing is requested).
// One call site, so the shared address builder can replace it.
juce::String previewAddressFor (const juce::String& dataAddress, const juce::String& cabinetName);

// Panel texts.
juce::String availableItemsText (int numFiltered);
juce::String cabinetTypeText (const CabinetEntry& e);
juce::String studioText (const juce::String& studio);
juce::String favouriteTooltip (bool isFavourite);
juce::String userImpulseText (const CabinetEntry& e);
constexpr const char* impulseNotFoundText = "Impulse not found!";
constexpr const char* loadingCabinetText = "Loading cabinet...";
constexpr const char* connectingText = "Connecting to server...";

// The search field's clear button: picture and unscaled bounds by text.
struct ClearButtonLook
{
    bool clearPicture = false; // the cross, else the magnifier
    juce::Rectangle<int> bounds;
};
ClearButtonLook clearButtonLook (const juce::String& searchText);

// The name the device will hold for an impulse the column names: the upload
// rule (heldnames::uploadName), empty when nothing readable is left.
juce::String heldImpulseName (const juce::String& name);
// The same of an impulse file's name without its extension.
juce::String deviceImpulseName (const juce::File& file);
// A file played from the computer is named in its image as an upload would
// name it; one whose name the device keeps nothing of gets a plain name, as
// nobody is asked for one.
juce::String playedImpulseName (const juce::File& file);
constexpr const char* plainImpulseName = heldnames::plainImpulseName;
// A bank's names as the column compares them: blanks at their end are not
// seen ("Room ", as earlier uploads stored a name, reads "Room").
juce::StringArray bankNamesAsRead (const juce::StringArray& bankNames);
// A bank name that reads the same as the held name.
bool impulseNameInUse (const juce::String& name, const juce::StringArray& bankNames);
// A new name is asked for when the one the device would store is in use in
// the bank, or is blanks only (nothing to read it by).
bool impulseNameAsked (const juce::String& name, const juce::StringArray& bankNames);
} // namespace lumo::cabinet
