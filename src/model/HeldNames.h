#pragma once

#include "model/MemoryTables.h"

#include <juce_core/juce_core.h>

#include <cstdint>

// How a name reaches the device, which keeps each byte of a name and is read
// back one character per byte. A name that points at an entry the device
// holds goes out as the device reported it; a new name the program gives is
// brought into its own set first, so no stray byte names a new entry.
namespace heldnames
{
// Preset names: letters, digits and blanks; the device shows them in upper case.
inline constexpr const char* presetCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ 1234567890";
// The names the memory managers give the cabinets and user impulses they
// store: "-" as well.
inline constexpr const char* memoryCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789- ";

// The same length: every character outside the set becomes a blank.
juce::String keepHeld (const juce::String& name, const char* characters);

// A name that points at an entry in the device (a cabinet or impulse a
// preset names), as the device holds it: every character up to 255 is its
// own byte; one above, which no name in the device can hold, becomes a blank.
juce::String entryName (const juce::String& name);
// The entry name's bytes into a field of `size` bytes, zeros after its end.
void putEntryName (const juce::String& name, std::uint8_t* field, int size);

// What an upload's name keeps: printable ASCII.
inline constexpr const char* uploadCharacters =
    " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~";

// The one rule for a name the program takes from a file's name: characters
// outside `characters` are dropped, so none becomes a blank that stands for
// nothing; a run of them between two readable parts leaves one blank (with
// the blanks beside it), at either end none. Cut to maximumLength, no blank
// at the end. Empty when nothing readable is left: such a name is never sent.
juce::String readableName (const juce::String& fileName, const char* characters, int maximumLength);

// The name an upload (a user impulse) takes from its file's name: printable
// ASCII, as many characters as an image keeps; empty when nothing is left.
juce::String uploadName (const juce::String& fileName);
// A sound played from the computer, which nobody is asked to name, goes under
// a plain name when nothing readable is left of its file's: one rule for the
// impulses and the presets of the editors.
inline constexpr const char* plainImpulseName = "User impulse";
inline constexpr const char* plainPresetName = "User preset";
juce::String orPlainName (const juce::String& readable, const char* plainName);
// An impulse played from the computer: its upload name, or the plain one.
juce::String playedName (const juce::String& fileName);

// A name of blanks alone: held by the device, it would name an entry with
// nothing to read it by, so the user is asked for another.
bool namesNothing (const juce::String& name);

// Whether two names the device holds name the same entry: blanks at either
// end and the length of a run of blanks do not count, since earlier builds
// stored a blank for each character the device cannot hold ("Room  2",
// " Room"). Every clash check compares names this way.
bool sameName (const juce::String& a, const juce::String& b);
// Whether `names` holds one that is the same name as `name`.
bool isNameIn (const juce::String& name, const juce::StringArray& names);
} // namespace heldnames
