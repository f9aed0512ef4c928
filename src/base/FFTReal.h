#pragma once

#include <cmath>
#include <complex>
#include <vector>

// Inverse transform of a real signal's spectrum, N a power of two. The
// spectrum comes packed: f[0..N/2] the real parts of bins 0..N/2, f[N/2+k]
// minus the imaginary part of bin k (k = 1..N/2-1). All tables are made by the
// constructor; a transform allocates nothing (and is not reentrant).
template <typename T> class FFTReal
{
public:
    explicit FFTReal (int length) : mLength (length), mBitReversed ((size_t) length), mWork ((size_t) length)
    {
        while ((1 << mBits) < length)
            ++mBits;
        for (int i = 0; i < length; ++i)
        {
            int r = 0;
            for (int b = 0; b < mBits; ++b)
                r |= ((i >> b) & 1) << (mBits - 1 - b);
            mBitReversed[(size_t) i] = r;
        }
        const double pi = 3.14159265358979323846;
        mTwiddles.resize ((size_t) std::max (1, length / 2));
        for (int k = 0; k < length / 2; ++k)
            mTwiddles[(size_t) k] = std::polar (1.0, 2.0 * pi * k / length);
    }
    virtual ~FFTReal() = default;

    int getLength() const { return mLength; }

    // samples[n] = sum over k of X[k] e^(+j 2 pi k n / N), without a 1/N factor.
    void inverseTransform (const T* packed, T* samples)
    {
        const int n = mLength;
        const int half = n / 2;
        for (int k = 0; k < n; ++k)
        {
            std::complex<double> x;
            if (n == 1)
                x = packed[0];
            else if (k == 0 || k == half)
                x = (double) packed[k];
            else if (k < half)
                x = { (double) packed[k], -(double) packed[half + k] };
            else
                x = { (double) packed[n - k], (double) packed[half + n - k] };
            mWork[(size_t) mBitReversed[(size_t) k]] = x;
        }
        for (int size = 2; size <= n; size <<= 1)
        {
            const int step = n / size;
            for (int start = 0; start < n; start += size)
                for (int j = 0; j < size / 2; ++j)
                {
                    const auto w = mTwiddles[(size_t) (j * step)];
                    auto& a = mWork[(size_t) (start + j)];
                    auto& b = mWork[(size_t) (start + j + size / 2)];
                    const auto t = w * b;
                    b = a - t;
                    a = a + t;
                }
        }
        for (int i = 0; i < n; ++i)
            samples[i] = (T) mWork[(size_t) i].real();
    }

private:
    int mLength;
    int mBits = 0;
    std::vector<int> mBitReversed;
    std::vector<std::complex<double>> mTwiddles;
    std::vector<std::complex<double>> mWork;
};

class Fix_2048_FFT : public FFTReal<float>
{
public:
    Fix_2048_FFT() : FFTReal<float> (2048) {}
};
