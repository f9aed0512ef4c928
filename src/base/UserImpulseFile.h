#pragma once

#include "base/FFTReal.h"
#include "base/SpectrumInterpolator.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

// The maker's user-impulse files (".bru"): 1792 time samples, or spectrum
// blocks turned back into samples.
namespace UserImpulseFile
{
// The largest file taken for one: its data are a few blocks of a few
// kilobytes; a file far larger is none.
constexpr juce::int64 maxFileBytes = 1 << 20;

using SpectrumRebuild = std::function<void (const float* magnitudes, const float* phases, float* block)>;

// Fills block (1792 samples) with block blockIndex of the file's bytes: 0 when
// read, 2 when the file is shorter than its data or has no phase scale.
int readBlock (const juce::uint8* bytes, size_t size, int blockIndex, float* block, const SpectrumRebuild& rebuild);

// Bins 0..1023 (bin 1024 silent) to time samples through the workspace and
// the inverse FFT, scaled by 1/N; the first 1792 go to block.
void rebuildFromSpectrum (SpectrumInterpolator& workspace, FFTReal<float>& fft, std::vector<float>& time,
                          const float* magnitudes, const float* phases, float* block);
} // namespace UserImpulseFile
