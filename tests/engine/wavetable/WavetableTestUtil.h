#pragma once

#include "engine/wavetable/Fft.h"

#include <cmath>
#include <vector>

namespace wavetabletest
{
/** Magnitudes |X[k]| / (n / 2) of a real signal: a cosine of amplitude A
    at bin k reads A. */
inline std::vector<float> amplitudeSpectrum (const float* x, int n)
{
    const int order = (int) std::lround (std::log2 ((double) n));
    vesktable::Fft fft (order);
    std::vector<vesktable::Complex> in ((size_t) n), out ((size_t) n);
    for (int i = 0; i < n; ++i)
        in[(size_t) i] = { x[i], 0.0f };
    fft.forward (in.data(), out.data());
    std::vector<float> mags ((size_t) n / 2 + 1);
    for (int k = 0; k <= n / 2; ++k)
        mags[(size_t) k] = std::abs (out[(size_t) k]) / (k == 0 ? (float) n : n * 0.5f);
    return mags;
}

inline float peakOf (const float* x, int n)
{
    float p = 0.0f;
    for (int i = 0; i < n; ++i)
        p = std::max (p, std::abs (x[i]));
    return p;
}
} // namespace wavetabletest
