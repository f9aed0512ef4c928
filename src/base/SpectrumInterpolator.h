#pragma once

#include <array>

// Magnitude and phase spectra (1025 bins) of measured microphone positions,
// and the output spectrum in the packed form the inverse FFT reads.
class SpectrumInterpolator
{
public:
    static constexpr int bins = 1025;
    static constexpr int numSpectra = 130;
    static constexpr int outputMagnitude = 128;
    static constexpr int outputPhase = 129;

    SpectrumInterpolator() { reset(); }

    void reset();
    float* spectrum (int index) { return mData.data() + bins * index; }
    const float* spectrum (int index) const { return mData.data() + bins * index; }
    // 2048 packed values (of 2050 held).
    float* packed() { return mData.data() + bins * numSpectra; }
    const float* packed() const { return mData.data() + bins * numSpectra; }

    // The packed spectrum of X[k] = m[k] e^(j p[k]) from the output spectra.
    void toCartesian();

    std::array<float, 8> mGains {};

private:
    std::array<float, bins * numSpectra + 2 * bins> mData {};
};
