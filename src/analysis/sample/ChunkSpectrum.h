#pragma once

#include "engine/wavetable/Fft.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace VeskSampleImport
{
constexpr int chunkSize = 16384;
constexpr int chunkBins = chunkSize / 2;

/** The Hann-windowed (single precision, size - 1 in the denominator) samples
    starting at `centre` - size / 2, zeros outside the signal, transformed
    forward with `fft` into `bins` (size = fft.size(), 16384 for a chunk). */
void transformChunk (const std::vector<float>& signal, int centre, const vesktable::Fft& fft,
                     std::vector<vesktable::Complex>& bins);

/** Magnitudes of bins 0..8191 of the 16384-point chunk centred on `centre`. */
void chunkSpectrum (const std::vector<float>& signal, int centre, std::vector<double>& out);

/** Offset (-0.5..0.5 bins) of a spectral peak from its bin, from a parabola
    through the log magnitudes of the bin and its two neighbours. */
inline double logParabolaOffset (double below, double at, double above)
{
    const double a = std::log (below + 1.0e-12), b = std::log (at + 1.0e-12), c = std::log (above + 1.0e-12);
    const double den = a - 2.0 * b + c;
    return std::abs (den) > 1.0e-9 ? std::clamp (0.5 * (a - c) / den, -0.5, 0.5) : 0.0;
}

/** re² + im² of a bin; infinite when either part is not finite, so a broken
    transform never passes for silence. */
inline double binPower (vesktable::Complex x) noexcept
{
    const double re = x.real(), im = x.imag();
    if (! std::isfinite (re) || ! std::isfinite (im))
        return HUGE_VAL;
    return re * re + im * im;
}

/** Square root of the summed squared magnitudes of the five bins around the
    bin nearest `hz` (only bins 1..8191 count); `power(k)` gives |X_k|². */
template <typename Power>
double bandEnergy (double hz, double sampleRate, Power&& power)
{
    const double position = hz * chunkSize / sampleRate;
    if (! std::isfinite (position) || std::abs (position) > 1.0e9)
        return 0.0;
    const long b = std::lround (position);
    double sum = 0.0;
    for (long k = b - 2; k <= b + 2; ++k)
        if (k >= 1 && k < chunkBins)
            sum += power ((int) k);
    return std::sqrt (sum);
}
} // namespace VeskSampleImport
