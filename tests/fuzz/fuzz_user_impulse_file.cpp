// The ".bru" reader over arbitrary bytes, every block index and both forms.
#include "controller/UserImpulseFile.h"
#include "FuzzSupport.h"

#include <array>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    silenceLog();
    static Fix_2048_FFT fft;
    static SpectrumInterpolator workspace;
    static std::vector<float> time (2048);
    std::array<float, 1792> block {};
    for (int index : { 0, 1, 2 })
        UserImpulseFile::readBlock (data, size, index, block.data(), [] (const float* m, const float* p, float* out) {
            UserImpulseFile::rebuildFromSpectrum (workspace, fft, time, m, p, out);
        });
    return 0;
}
