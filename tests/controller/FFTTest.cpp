/*
 * Checks the inverse real FFT against a slow direct sum, then the controller step that turns
 * magnitudes and phases into an impulse block. The first part feeds random packed spectra of
 * several lengths, then four-point cases worked by hand. The second part goes through the
 * fixture's controller and reads a workspace afterwards, so the packed values it checks are those
 * of the last spectrum sent in.
 */
#include <gtest/gtest.h>

#include "base/FFTReal.h"
#include "base/SpectrumInterpolator.h"
#include "controller/MainTraitement.h"
#include "support/ControllerFixture.h"

#include <cmath>
#include <random>

namespace
{
// x[n] = sum over k of X[k] e^(+j 2 pi k n / N), X from the packed layout.
std::vector<double> naiveInverse (const std::vector<float>& f)
{
    const int n = (int) f.size(), half = n / 2;
    std::vector<double> x ((size_t) n, 0.0);
    for (int t = 0; t < n; ++t)
    {
        double sum = 0.0;
        for (int k = 0; k < n; ++k)
        {
            // Bins above the middle are not stored: bin k reads its mirror n - k and takes the
            // opposite imaginary sign. With n = 8, k = 6 uses bin 2.
            const int kk = k <= half ? k : n - k;
            const double re = f[(size_t) kk];
            // Imaginary parts are stored negated, starting at half + 1; bins 0 and half have none.
            // For { 0, 0, 0, 1 } bin 1 is -j, and x[1] comes to 2.
            double im = (kk == 0 || kk == half) ? 0.0 : -(double) f[(size_t) (half + kk)];
            if (k > half)
                im = -im;
            const double a = 2.0 * juce::MathConstants<double>::pi * k * t / n;
            sum += re * std::cos (a) - im * std::sin (a);
        }
        x[(size_t) t] = sum;
    }
    return x;
}
} // namespace

TEST (FFT, InverseTransformMatchesTheNaiveSum)
{
    std::mt19937 random (7);
    std::uniform_real_distribution<float> value (-1.0f, 1.0f);
    for (int n : { 1, 2, 4, 8, 64, 2048 })
    {
        SCOPED_TRACE (n);
        std::vector<float> f ((size_t) n);
        for (auto& v : f)
            v = value (random);
        const auto expected = naiveInverse (f);
        FFTReal<float> fft (n);
        std::vector<float> x ((size_t) n);
        const auto before = f;
        fft.inverseTransform (f.data(), x.data());
        EXPECT_EQ (f, before);
        // The sum is not divided by n, so values grow with the length and the tolerance grows with
        // them, to about 0.045 at 2048 points.
        for (int t = 0; t < n; ++t)
            EXPECT_NEAR (x[(size_t) t], expected[(size_t) t], 1e-3 * std::sqrt ((double) n)) << t;
    }
    // The four-point cases.
    struct Case
    {
        std::vector<float> in, out;
    };
    FFTReal<float> four (4);
    for (const auto& c : { Case { { 1, 0, 0, 0 }, { 1, 1, 1, 1 } }, Case { { 0, 1, 0, 0 }, { 2, 0, -2, 0 } },
                           Case { { 0, 0, 0, 1 }, { 0, 2, 0, -2 } } })
    {
        std::vector<float> x (4);
        four.inverseTransform (c.in.data(), x.data());
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR (x[(size_t) i], c.out[(size_t) i], 1e-6);
    }
}

class SpectrumRebuild : public rx310test::ControllerFixture
{
};

TEST_F (SpectrumRebuild, OneBinGivesItsScaledCosine)
{
    auto& c = controller();
    ASSERT_EQ (c.fft().getLength(), c.fftSize());
    std::vector<float> m (1024, 0.0f), p (1024, 0.0f), block (1792);
    m[0] = 1.0f;
    c.impulseFromSpectrum (m.data(), p.data(), block.data());
    // Bin 0 has no mirror and counts once, hence 1 / 2048 here and 2 / 2048 for the bins below.
    for (int t = 0; t < 1792; t += 101)
        EXPECT_NEAR (block[(size_t) t], 1.0 / 2048.0, 1e-9);

    for (int k : { 1, 17, 1023 })
    {
        // Only the magnitudes are cleared; phases left by earlier bins do nothing, since their
        // magnitude is zero.
        std::fill (m.begin(), m.end(), 0.0f);
        m[(size_t) k] = 1.0f;
        p[(size_t) k] = 0.4f;
        c.impulseFromSpectrum (m.data(), p.data(), block.data());
        for (int t = 0; t < 1792; t += 53)
            EXPECT_NEAR (block[(size_t) t],
                         2.0 / 2048.0 * std::cos (2.0 * juce::MathConstants<double>::pi * k * t / 2048.0 + 0.4), 1e-6);
    }
    // The packed spectrum of workspace 0 is m e^(j p), bin 1024 zero.
    const auto* packed = c.spectrumWorkspaces()[0].packed();
    // These indices hold because the loop above ends on k = 1023.
    EXPECT_NEAR (packed[1023], std::cos (0.4), 1e-6);
    EXPECT_NEAR (packed[1024 + 1023], -std::sin (0.4), 1e-6);
    EXPECT_EQ (packed[1024], 0.0f);
}

TEST_F (SpectrumRebuild, WorkspacesAndMicrophoneTablesStartEmpty)
{
    auto& c = controller();
    SpectrumInterpolator fresh;
    EXPECT_EQ (fresh.mGains[7], 1.0f);
    EXPECT_EQ (fresh.spectrum (129)[1024], 0.0f);
    for (const auto& table : c.microphoneTables())
        for (const auto& mic : table)
            EXPECT_TRUE (mic.name.isEmpty() && mic.secondName.isEmpty() && mic.extra.isEmpty());
    EXPECT_EQ (c.timeBuffers()[2].size(), 2048u);
}
