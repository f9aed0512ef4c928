#pragma once

#include <juce_core/juce_core.h>

#include "model/MemoryTables.h"

#include <cstdint>

// Shapes and checksums of the images the devices store (user impulses and
// cabinets). An image is a header whose last three bytes are its sums,
// followed by impulse blocks that each end with a 4-byte trailer.
namespace DeviceImages
{
constexpr int impulseHeaderSize = 95;
constexpr int cabinetHeaderSize = 216;
constexpr int trailerSize = 4;
// A user impulse header starts with its two tag bytes, then the name field
// (58 bytes, NUL-terminated, so at most 57 bytes of text).
constexpr uint8_t impulseHeaderTag[2] = { 0x02, 0x5F };
constexpr int impulseNameAt = 2;
constexpr int impulseNameMaxBytes = MemoryTables::givenNameLength;
// Cabinet header byte that marks a cabinet written by the Lumo family's uploads.
constexpr int lumoWrittenCabinetByte = 64;

constexpr int rxImpulseSamples = 1792;
constexpr int lumoImpulseSamples = 896;
constexpr int rxImpulseBlocks = 3;
constexpr int rxImpulseImageSize = impulseHeaderSize + rxImpulseBlocks * (rxImpulseSamples * 3 + trailerSize); // 16,235
constexpr int lumoImpulseImageSize = impulseHeaderSize + lumoImpulseSamples * 3 + trailerSize;                 // 2,787

// Package payload: 8 mics x 2 positions x 4 groups x 3 blocks of 1992 samples.
constexpr int cabinetBlockSamples = 1992;
constexpr int cabinetBlockBytes = cabinetBlockSamples * 3 + trailerSize;            // 5,980
constexpr int cabinetGroupBytes = 3 * cabinetBlockBytes;                            // 17,940
constexpr int cabinetPositionBytes = 4 * cabinetGroupBytes;                         // 71,760
constexpr int cabinetMicBytes = 2 * cabinetPositionBytes;                           // 143,520
constexpr int cabinetPayloadSize = 8 * cabinetMicBytes;                             // 1,148,160
constexpr int decodedPackageSize = cabinetHeaderSize + cabinetPayloadSize;          // 1,148,376
constexpr int rxCurrentCabinetImageSize = cabinetHeaderSize + cabinetPositionBytes; // 71,976

constexpr int lumoCabinetSamples = 996;
constexpr int lumoCabinetBlockBytes = lumoCabinetSamples * 3 + trailerSize;                // 2,992
constexpr int lumoCurrentCabinetImageSize = cabinetHeaderSize + 4 * lumoCabinetBlockBytes; // 12,184
constexpr int lumoCabinetSlotImageSize = cabinetHeaderSize + 64 * lumoCabinetBlockBytes;   // 191,704

// Writes the trailer of the sampleBytes bytes at block right behind them.
void writeBlockTrailer (uint8_t* block, int sampleBytes);
// Writes the payload sum, its running sum and the header sum into the last
// three header bytes; the payload runs from headerSize to the end.
void writeHeaderSums (uint8_t* image, int size, int headerSize);

// A sample as the 24-bit little-endian two's complement of value.
inline void putSample24 (uint8_t* dest, int value)
{
    const auto v = (uint32_t) value;
    dest[0] = (uint8_t) v;
    dest[1] = (uint8_t) (v >> 8);
    dest[2] = (uint8_t) (v >> 16);
}

// The 24-bit little-endian sample in the upper bits of an int (its sign is the sample's).
inline int readSample24 (const uint8_t* bytes)
{
    return (int) (((uint32_t) bytes[2] << 24) | ((uint32_t) bytes[1] << 16) | ((uint32_t) bytes[0] << 8));
}

// Signed 24-bit little-endian value.
inline int readSigned24 (const uint8_t* bytes)
{
    return readSample24 (bytes) >> 8;
}

// The user-impulse image of numBlocks blocks of n samples each, every block
// scaled so that its peak is full scale. False when a block is silent.
bool buildUserImpulseImage (const float* samples, int numBlocks, int n, const juce::String& name,
                            juce::MemoryBlock& image);
} // namespace DeviceImages
