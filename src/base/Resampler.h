#pragma once

#include <vector>

// One sample-rate conversion with a fixed factor, in place, over libresample.
class Resampler
{
public:
    Resampler() = default;
    ~Resampler();

    void setup (int inputRate, int outputRate, int inputLength, int outputLength);
    // Converts inputLength samples; samples then holds outputLength samples
    // (it must hold the larger of the two lengths).
    void process (float* samples);

private:
    void* mEngine = nullptr;
    int mInputLength = 0;
    int mOutputLength = 0;
    double mFactor = 1.0;
    std::vector<float> mOutput;

    Resampler (const Resampler&) = delete;
    Resampler& operator= (const Resampler&) = delete;
};
