/*
 * Works out one-pole coefficients for a sample rate, then averages the products of five band
 * responses over the spectrum, plain and weighted by the 700 Hz low-pass. The crossovers must be
 * set first, since the bin loop evaluates its filters from them.
 */
#include "engine/voice/MeshTables.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace veskmesh
{
void Tables::build (double sampleRate)
{
    using C = std::complex<double>;
    constexpr double pi = 3.14159265358979323846;
    constexpr double freqs[] = { 250.0, 700.0, 1800.0, 4500.0 };
    constexpr int bins = 256;

    rate = std::max (sampleRate, 8000.0);
    // At 48000 Hz the 250 Hz entry is 1 - exp(-0.0327), about 0.032.
    for (int f = 0; f < 4; ++f)
        crossover[(size_t) f] = (float) (1.0 - std::exp (-2.0 * pi * freqs[f] / rate));
    smoothing = { (float) (1.0 - std::exp (-1.0 / (0.004 * rate))), (float) (1.0 - std::exp (-1.0 / (0.003 * rate))) };

    std::array<double, 15> e {}, p {}, q {};
    double re700 = 0.0, pow700 = 0.0;

    for (int k = 0; k < bins; ++k)
    {
        const double w = (k + 0.5) * pi / bins;
        const C z = std::exp (C (0.0, -w));
        C h[4];
        for (int f = 0; f < 4; ++f)
        {
            const double a = (double) crossover[(size_t) f];
            h[f] = a / (1.0 - (1.0 - a) * z);
        }
        // The differences telescope, so at each frequency the five bands add up to 1, within
        // rounding.
        const C band[5] = { h[0], h[1] - h[0], h[2] - h[1], h[3] - h[2], C (1.0) - h[3] };
        const double r = h[1].real(), pw = std::norm (h[1]);

        int n = 0;
        // The real part is the same for (i, j) and (j, i), so each pair is stored once: (0, 4)
        // lands at n = 4, (1, 1) at 5 and (1, 2) at 6.
        for (int i = 0; i < 5; ++i)
            for (int j = i; j < 5; ++j, ++n)
            {
                const double cross = (band[i] * std::conj (band[j])).real();
                e[(size_t) n] += cross;
                p[(size_t) n] += r * cross;
                q[(size_t) n] += pw * cross;
            }
        re700 += r;
        pow700 += pw;
    }

    for (size_t n = 0; n < 15; ++n)
    {
        energy[n] = (float) (e[n] / bins);
        energyRe700[n] = (float) (p[n] / bins);
        energyPow700[n] = (float) (q[n] / bins);
    }
    meanRe700 = (float) (re700 / bins);
    meanPow700 = (float) (pow700 / bins);
}
} // namespace veskmesh
