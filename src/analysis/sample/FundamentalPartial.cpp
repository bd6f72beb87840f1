#include "analysis/sample/FundamentalPartial.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>

namespace VeskSampleImport
{
namespace
{
constexpr double turnRadians = 6.283185307179586476925286766559;
/** The grid of 10-cent steps over a semitone each side, and the samples the phase is followed over. */
constexpr int partialGridSteps = 21, phaseAdvance = 256;

/** The windowed signal's component at `hz`, from `x` on. */
std::complex<double> windowedComponent (const float* x, const std::vector<double>& window, double hz, double sampleRate)
{
    const std::complex<double> step = std::polar (1.0, -turnRadians * hz / sampleRate);
    std::complex<double> turn { 1.0, 0.0 }, sum;
    for (size_t i = 0; i < window.size(); ++i)
    {
        sum += window[i] * (double) x[i] * turn;
        turn *= step;
        if ((i & 1023) == 1023)
            turn /= std::abs (turn);
    }
    return sum;
}
} // namespace

FundamentalPartial fundamentalPartial (const std::vector<float>& signal, int first, int last, double sampleRate, double f0)
{
    const FundamentalPartial none;
    if (! (f0 > 1.0) || ! (sampleRate > 0.0) || f0 * 1.06 >= 0.5 * sampleRate)
        return none;
    // About 85 ms, and four periods at the least, so that neither the next
    // partial nor the mirror image of this one leaks into its bins.
    int length = 1 << 12;
    while (length > 1024 && (double) length > 4096.0 * sampleRate / 48000.0 * 1.5)
        length /= 2;
    while ((double) length < 4096.0 * sampleRate / 48000.0 / 1.5 || length < 4.0 * sampleRate / f0)
        length *= 2;
    // The phase is followed over a period at the least: over less, the
    // skirts of the other partials turn it measurably on a low note.
    const int advance = std::max (phaseAdvance, (int) std::ceil (sampleRate / f0));
    std::vector<double> window ((size_t) length);
    for (int i = 0; i < length; ++i)
        window[(size_t) i] = 0.5 - 0.5 * std::cos (turnRadians * i / (length - 1));

    first = std::max (first, 0);
    last = std::min (last, (int) signal.size());
    const int hop = std::max (1, (int) std::lround (0.02 * sampleRate));
    std::vector<double> hz;
    double fundamental = 0.0, second = 0.0;
    for (int s = first; s + length + advance <= last; s += hop)
    {
        const float* x = signal.data() + s;
        double best = 0.0, bestHz = f0;
        std::complex<double> bestBin;
        for (int step = 0; step < partialGridSteps; ++step)
        {
            const double f = f0 * std::exp2 ((10.0 * step - 100.0) / 1200.0);
            const auto bin = windowedComponent (x, window, f, sampleRate);
            if (std::abs (bin) > best)
            {
                best = std::abs (bin);
                bestHz = f;
                bestBin = bin;
            }
        }
        if (! (best > 0.0))
            continue;
        fundamental += best;
        if (2.0 * bestHz < 0.5 * sampleRate)
            second += std::abs (windowedComponent (x, window, 2.0 * bestHz, sampleRate));
        const double turned = std::arg (windowedComponent (x + advance, window, bestHz, sampleRate) * std::conj (bestBin));
        const double off = std::remainder (turned - turnRadians * bestHz * advance / sampleRate, turnRadians);
        hz.push_back (bestHz + off * sampleRate / (turnRadians * advance));
    }
    // Under a second partial 3 dB or more above it (a voice under its
    // formants), the fundamental is not what the pitch is heard from.
    if (hz.size() < 3 || second > std::sqrt (2.0) * fundamental)
        return none;
    std::sort (hz.begin(), hz.end());
    return { hz[hz.size() / 2], 1200.0 * std::log2 (hz[(3 * hz.size()) / 4] / hz[hz.size() / 4]), (int) hz.size() };
}
} // namespace VeskSampleImport
