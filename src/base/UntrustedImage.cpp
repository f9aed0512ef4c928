/*
 * Turns PNG bytes into a JUCE image, with an invalid image for every refusal. The stream overload
 * gathers a bounded number of bytes and passes them to the memory overload, which reads the
 * header, checks the dimensions, decodes to RGBA and copies the pixels over.
 */
#include "base/UntrustedImage.h"

#include <png.h>

#include <vector>

juce::Image decodeUntrustedPng (const void* data, size_t size)
{
    if (data == nullptr || size == 0)
        return {};

    png_image png {};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory (&png, data, size) == 0)
        return {};
    // Checked before the pixel buffer is allocated, which bounds it to 4096 * 4096 * 4 bytes, or
    // 64 MiB.
    if (png.width == 0 || png.height == 0 || png.width > (png_uint_32) kMaxUntrustedImageSide
        || png.height > (png_uint_32) kMaxUntrustedImageSide)
    {
        png_image_free (&png);
        return {};
    }

    png.format = PNG_FORMAT_RGBA;
    const int width = (int) png.width, height = (int) png.height;
    std::vector<png_byte> rgba ((size_t) width * (size_t) height * 4);
    if (png_image_finish_read (&png, nullptr, rgba.data(), 0, nullptr) == 0)
    {
        png_image_free (&png);
        return {};
    }

    // The image is not cleared first, since the loop below writes every pixel.
    juce::Image image (juce::Image::ARGB, width, height, false);
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y)
    {
        const auto* row = rgba.data() + (size_t) y * (size_t) width * 4;
        for (int x = 0; x < width; ++x)
        {
            const auto* p = row + 4 * x;
            // PixelARGB takes alpha first, and JUCE's ARGB images hold premultiplied colour: red
            // 255 at alpha 128 is stored as about half.
            juce::PixelARGB pixel (p[3], p[0], p[1], p[2]);
            pixel.premultiply();
            *reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y)) = pixel;
        }
    }
    return image;
}

juce::Image decodeUntrustedPng (juce::InputStream& in)
{
    // A picture of the largest size, uncompressed, with room for its chunks.
    constexpr juce::int64 maxBytes = (juce::int64) kMaxUntrustedImageSide * kMaxUntrustedImageSide * 4 + 65536;
    // A negative length means the stream does not know its size; the read is then capped at
    // maxBytes.
    const auto length = in.getTotalLength();
    if (length > maxBytes)
        return {};
    juce::MemoryBlock bytes;
    in.readIntoMemoryBlock (bytes, length >= 0 ? (juce::int64) length : maxBytes);
    return decodeUntrustedPng (bytes.getData(), bytes.getSize());
}
