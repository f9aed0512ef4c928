#pragma once

#include <juce_core/juce_core.h>

#include <initializer_list>

// The computer's sound, cabinet and preset files, known by their extension
// whatever its case: packs made on systems whose file names ignore case carry
// names such as "Room.WAV", and every list, reader and sender takes them alike.
namespace filekinds
{
// The one rule: the name's part from its last dot equals one of the dot-led
// extensions, compared without regard to case. A name without a dot has none.
bool hasExtension (const juce::String& fileName, const juce::String& extension);
bool hasExtension (const juce::String& fileName, std::initializer_list<const char*> extensions);
bool hasExtension (const juce::File& file, std::initializer_list<const char*> extensions);

// User impulses: ".bru", ".wav", ".aif", ".aiff".
bool isUserImpulseFile (const juce::File& file);
bool isBruFile (const juce::File& file);
bool isWavFile (const juce::File& file);
bool isAiffFile (const juce::File& file);
// Presets: ".brp", ".ppx", ".preset".
bool isPresetFile (const juce::File& file);
bool isBrpFile (const juce::File& file);
// A plug-in cabinet (".qrl").
bool isQrlFile (const juce::File& file);

// The file in `folder` named `stem` + `extension`, the extension in any case:
// the spelling given when that file is there, else another spelling that is;
// the spelling given when none is (the name a new file gets).
juce::File childWithExtension (const juce::File& folder, const juce::String& stem, const juce::String& extension);
// A maker cabinet's data package in its folder: "Studio 1x12.qrl" or "Studio 1x12.QRL".
juce::File qrlFileIn (const juce::File& folder, const juce::String& cabinetName);

// Every file directly in a folder that passes `accept`, in the file system's
// order: the case-blind stand-in for a wildcard search.
juce::Array<juce::File> childFiles (const juce::File& folder, bool (*accept) (const juce::File&));
} // namespace filekinds
