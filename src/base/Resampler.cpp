#include "base/Resampler.h"

#include <libresample.h>

#include <algorithm>

Resampler::~Resampler()
{
    if (mEngine != nullptr)
        resample_close (mEngine);
}

void Resampler::setup (int inputRate, int outputRate, int inputLength, int outputLength)
{
    mInputLength = std::max (0, inputLength);
    mOutputLength = std::max (0, outputLength);
    mFactor = inputRate > 0 ? (double) outputRate / (double) inputRate : 1.0;
    if ((int) mOutput.size() != mOutputLength)
        mOutput.assign ((size_t) mOutputLength, 0.0f);
}

void Resampler::process (float* samples)
{
    std::fill (mOutput.begin(), mOutput.end(), 0.0f);
    // libresample has no reset: a used engine is replaced by a fresh one.
    if (mEngine != nullptr)
        resample_close (mEngine);
    mEngine = resample_open (1, mFactor, mFactor);
    if (mEngine == nullptr)
        return;

    int consumed = 0, produced = 0;
    const int roomPerStep = (int) (mInputLength * mFactor + 10.0);
    // Every step either takes input or gives output; the bound only guards
    // against an engine that does neither.
    for (int step = 0; step < 100000; ++step)
    {
        const int room = std::min (mOutputLength - produced, roomPerStep);
        if (room <= 0)
            break;
        int used = 0;
        const int got = resample_process (mEngine, mFactor, samples + consumed, mInputLength - consumed, 1, &used,
                                          mOutput.data() + produced, room);
        if (got < 0)
            break;
        consumed += used;
        produced += got;
        if (got == 0 && consumed >= mInputLength)
            break;
    }
    std::copy (mOutput.begin(), mOutput.end(), samples);
}
