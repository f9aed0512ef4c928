#pragma once

#include "model/CabinetInfo.h"

#include <optional>

// The ".qrl" data package: a 32-bit little-endian length n, then n enciphered
// bytes holding the 216-byte header and the 216 bytes of deciphering
// material, then the plain payload. Only the n-byte block is enciphered.
namespace CabinetCipher
{
struct Block
{
    CabinetHeaderBlock header {};
    CabinetHeaderBlock material {};
};

struct Opened
{
    Block block;
    size_t payloadOffset = 0; // 4 + n
};

// Size of the enciphered block (n).
size_t encipheredBlockSize();

// The key every package is enciphered with; a setting, defaulting to ours.
void setPackageKey (const juce::MemoryBlock& key);
juce::MemoryBlock defaultPackageKey();

juce::MemoryBlock encipherBlock (const Block& block);
std::optional<Block> decipherBlock (const void* data, size_t size);

// A whole package: length, enciphered block, payload.
juce::MemoryBlock makePackage (const Block& block, const void* payload, size_t payloadSize);

// Reads the length and deciphers the block of a package in memory, or of the
// first bytes of a file. Nothing when the length is wrong or the block does
// not decipher.
std::optional<Opened> openPackage (const void* data, size_t size);
std::optional<Opened> openPackageFile (const juce::File& file);

// Byte 1 is 216, the layout code at most 128, open-back and instrument 0 or 1.
bool isValidHeader (const CabinetHeaderBlock& header);

// A header with the given name, layout, open-back flag and instrument.
CabinetHeaderBlock makeHeader (const juce::String& name, int sizeCode, bool openBack, int instrument);

// The name text of a header (bytes 2..59, ended by a zero byte).
juce::String headerName (const CabinetHeaderBlock& header);

// Takes what makeHeader writes back out of a header: the layout code, the
// open-back flag and the instrument (a signed byte).
void readHeaderLayout (const CabinetHeaderBlock& header, CabinetInfo& info);
} // namespace CabinetCipher
