/*
 * Holds the start values of the spectra and gains, and the step from output magnitude and phase to
 * packed cosine and sine parts.
 */
#include "base/SpectrumInterpolator.h"

#include <cmath>

void SpectrumInterpolator::reset()
{
    mData.fill (0.0f);
    mGains.fill (1.0f);
}

void SpectrumInterpolator::toCartesian()
{
    const float* m = spectrum (outputMagnitude);
    const float* p = spectrum (outputPhase);
    float* f = packed();
    f[0] = (float) ((double) m[0] * std::cos ((double) p[0]));
    f[1024] = (float) ((double) m[1024] * std::cos ((double) p[1024]));
    for (int k = 1; k < 1024; ++k)
    {
        f[k] = (float) ((double) m[k] * std::cos ((double) p[k]));
        // The sine part is stored negated: magnitude 2 at phase pi/2 gives about 0 at k and -2 at
        // 1024 + k.
        f[1024 + k] = (float) (-(double) m[k] * std::sin ((double) p[k]));
    }
}
