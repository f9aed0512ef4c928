#pragma once

#include <juce_core/juce_core.h>

namespace resgen
{
struct Block
{
    juce::String name; // identifier in the program
    juce::File file;   // bytes to embed
};

// Puts the blocks in the program's order: the first picture, then the factory
// presets of each model in slot order, then everything else by name.
// Returns an error text, empty on success.
juce::String orderBlocks (const juce::Array<Block>& pictures, const juce::Array<Block>& presets,
                          const juce::Array<Block>& typefaces, juce::Array<Block>& ordered);

// Writes EmbeddedResources.h and .cpp into outDir; error text or empty.
juce::String writeEmbeddingSources (const juce::Array<Block>& ordered, const juce::File& outDir);
} // namespace resgen
