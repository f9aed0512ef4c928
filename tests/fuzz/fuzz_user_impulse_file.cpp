// User impulse files over arbitrary bytes: WAV and AIFF (by their first bytes)
// through the audio reader, anything else through the ".bru" reader, every
// block index and both forms.
#include "base/UserImpulseFile.h"
#include "controller/MainTraitement.h"
#include "FuzzSupport.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
const char* audioExtension (const uint8_t* data, size_t size)
{
    if (size >= 4 && (std::memcmp (data, "RIFF", 4) == 0 || std::memcmp (data, "RF64", 4) == 0))
        return ".wav";
    if (size >= 4 && std::memcmp (data, "FORM", 4) == 0)
        return ".aif";
    return nullptr;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    silenceLog();
    std::array<float, 1792> block {};
    if (const auto* ext = audioExtension (data, size))
    {
        // The reader takes a file: one scratch file per process.
        static const auto scratch = juce::File::createTempFile ("");
        const auto file = scratch.withFileExtension (ext);
        file.replaceWithData (data, size);
        for (int rate : { 96000, 48000 })
            MainTraitement::readAudioFileImpulse (file, block.data(), rate);
        return 0;
    }

    static Fix_2048_FFT fft;
    static SpectrumInterpolator workspace;
    static std::vector<float> time (2048);
    for (int index : { 0, 1, 2 })
        UserImpulseFile::readBlock (data, size, index, block.data(),
                                    [] (const float* m, const float* p, float* out)
                                    { UserImpulseFile::rebuildFromSpectrum (workspace, fft, time, m, p, out); });
    return 0;
}
