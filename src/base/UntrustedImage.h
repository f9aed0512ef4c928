#pragma once

#include <juce_graphics/juce_graphics.h>

// Decodes a PNG that came from outside (cabinet packages and their pictures)
// with libpng's own checked reader. JUCE's PNG reader, built against the
// system libpng, returns from libpng's error handler and so jumps into a dead
// stack frame on a damaged file. An invalid image when the data is not a PNG,
// is damaged, or is larger than kMaxUntrustedImageSide on a side.
constexpr int kMaxUntrustedImageSide = 4096;

juce::Image decodeUntrustedPng (const void* data, size_t size);
juce::Image decodeUntrustedPng (juce::InputStream& in);
