#pragma once

#include <juce_core/juce_core.h>

// Writes data to a temporary file beside target (owner-only permissions),
// flushes it and renames it over target, so target is either the old or the
// new content, never half of one. False (target untouched) on any failure.
bool replaceFileContent (const juce::File& target, const void* data, size_t size);
bool replaceFileContent (const juce::File& target, const juce::String& text);

// Reads a whole file that holds at most maxBytes into data. False when it
// cannot be read or is larger: no more than one byte past the limit is read,
// so a huge file costs neither the time nor the memory of reading it.
bool loadFileUpTo (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& data);

// Creates folder (and its missing parents) readable and writable by the owner
// only; existing folders keep their permissions. ok when it exists afterwards.
juce::Result createPrivateDirectory (const juce::File& folder);

// Owner-only read/write permissions for a file of ours.
void makeFilePrivate (const juce::File& file);
