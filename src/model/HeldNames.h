#pragma once

#include <juce_core/juce_core.h>

// The characters the device holds in the names it stores, one set per kind of
// name, and the one way a name from elsewhere (a file's name, a cabinet name a
// file keeps) is brought into a set before it goes out: a character the set
// lacks would reach the device as the low byte of its code, a stray byte.
namespace heldnames
{
// Preset names: letters, digits and blanks; the device shows them in upper case.
inline constexpr const char* presetCharacters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ 1234567890";
// Names of the cabinets and user impulses in its memory: "-" as well, which
// the names the memory managers gave them keep.
inline constexpr const char* memoryCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789- ";

// The same length: every character outside the set becomes a blank.
juce::String keepHeld (const juce::String& name, const char* characters);
} // namespace heldnames
