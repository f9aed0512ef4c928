/*
 * Builds the byte image of a user impulse: a header with tag, name and checksums, then equal-sized
 * blocks of 24-bit samples. Each block is scaled to its own peak, so level differences between
 * blocks are not kept. Block trailers come before the header sums, which cover them too.
 */
#include "controller/DeviceImages.h"

#include <cmath>
#include <cstring>

namespace DeviceImages
{
// Two running 16-bit sums go high byte first into the four bytes after the samples, which the
// caller must provide; bytes 1, 2 give 00 03 00 04.
void writeBlockTrailer (uint8_t* block, int sampleBytes)
{
    unsigned a = 0, b = 0;
    for (int i = 0; i < sampleBytes; ++i)
    {
        a = (a + block[i]) & 0xFFFF;
        b = (b + a) & 0xFFFF;
    }
    uint8_t* t = block + sampleBytes;
    t[0] = (uint8_t) (a >> 8);
    t[1] = (uint8_t) a;
    t[2] = (uint8_t) (b >> 8);
    t[3] = (uint8_t) b;
}

void writeHeaderSums (uint8_t* image, int size, int headerSize)
{
    unsigned sum = 0, running = 0;
    for (int i = headerSize; i < size; ++i)
    {
        sum = (sum + image[i]) & 0xFF;
        running = (running + sum) & 0xFF;
    }
    image[headerSize - 3] = (uint8_t) sum;
    image[headerSize - 2] = (uint8_t) running;
    unsigned header = 0;
    for (int i = 0; i < headerSize - 1; ++i)
        header = (header + image[i]) & 0xFF;
    // Comes last because it also covers the two body sums just stored.
    image[headerSize - 1] = (uint8_t) header;
}

bool buildUserImpulseImage (const float* samples, int numBlocks, int n, const juce::String& name,
                            juce::MemoryBlock& image)
{
    const int blockBytes = n * 3 + trailerSize;
    const int size = impulseHeaderSize + numBlocks * blockBytes;
    juce::MemoryBlock out ((size_t) size, true);
    auto* bytes = static_cast<uint8_t*> (out.getData());

    for (int k = 0; k < numBlocks; ++k)
    {
        const float* x = samples + k * n;
        float peak = 0.0f;
        for (int i = 0; i < n; ++i)
            peak = juce::jmax (peak, std::abs (x[i]));
        // A silent block would divide by zero below; the caller's image stays untouched on
        // failure.
        if (! (peak > 0.0f) || ! std::isfinite (peak))
            return false;
        uint8_t* block = bytes + impulseHeaderSize + k * blockBytes;
        for (int i = 0; i < n; ++i)
            putSample24 (block + 3 * i, (int) std::floor (x[i] / peak * 8388607.0f));
        writeBlockTrailer (block, n * 3);
    }

    bytes[0] = impulseHeaderTag[0];
    bytes[1] = impulseHeaderTag[1];
    // At most 57 bytes of UTF-8 and a zero, never a character cut in two.
    const char* utf8 = name.toRawUTF8();
    size_t length = std::strlen (utf8);
    if (length > (size_t) impulseNameMaxBytes)
    {
        length = (size_t) impulseNameMaxBytes;
        // Stops at a lead byte, which is then left out with its whole character.
        while (length > 0 && (((uint8_t) utf8[length]) & 0xC0) == 0x80)
            --length;
    }
    // No zero is copied: the buffer's zero fill ends the name.
    std::memcpy (bytes + impulseNameAt, utf8, length);
    writeHeaderSums (bytes, size, impulseHeaderSize);
    image = std::move (out);
    return true;
}
} // namespace DeviceImages
