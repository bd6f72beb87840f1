#include "analysis/sample/HarmonicSeries.h"

#include "analysis/sample/HannWeight.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace VeskSampleImport
{
namespace
{

/** The partials of each series asked, at most: above them the copies of a
    detuned stack spread over much of the spacing, and one series' points
    fall among the other's copies. */
constexpr int seriesPartials = 12;

double powerAt (const std::vector<float>& windowed, double hz, double sampleRate)
{
    const std::complex<double> step = std::polar (1.0, -6.283185307179586 * hz / sampleRate);
    std::complex<double> turn { 1.0, 0.0 }, sum;
    for (size_t i = 0; i < windowed.size(); ++i)
    {
        sum += (double) windowed[i] * turn;
        turn *= step;
        if ((i & 1023) == 1023)
            turn /= std::abs (turn);
    }
    return std::norm (sum);
}

/** The power of the middle one of `powers`, 0 when there are none. */
double middleOf (std::vector<double> powers)
{
    if (powers.empty())
        return 0.0;
    const auto middle = powers.begin() + (long) powers.size() / 2;
    std::nth_element (powers.begin(), middle, powers.end());
    return *middle;
}

/** The power at each point of a series, and at its own points. Each is
    taken by its middle value: a few own points may fall in the skirts of
    the other series' partials, or where one of them cancels. */
struct SeriesPower
{
    std::vector<double> own, all;
};

/** The power at the points of `hz`'s series, and at those of them that lie
    at least `clearHz` from every point of `otherHz`'s series. */
SeriesPower seriesPower (const std::vector<float>& windowed, double sampleRate, double hz, double otherHz, double clearHz)
{
    SeriesPower s;
    const double top = 0.45 * sampleRate;
    for (int k = 1; k <= seriesPartials && k * hz < top; ++k)
    {
        const double f = k * hz;
        const double p = powerAt (windowed, f, sampleRate);
        s.all.push_back (p);
        const double nearest = std::max (1.0, std::round (f / otherHz)) * otherHz;
        if (std::abs (f - nearest) >= clearHz)
            s.own.push_back (p);
    }
    return s;
}
} // namespace

bool partialsStandOnSeries (const std::vector<float>& signal, long long centre, double sampleRate, double heldHz,
                            double readHz)
{
    if (! (sampleRate > 0.0) || ! (heldHz > 0.0) || ! (readHz > 0.0))
        return false;
    // Sixteen periods of the lower pitch set points an eighth of its spacing
    // apart clear of each other's main lobes; a tenth of a second at most,
    // over which a pitch that moves still holds its partials in place (a
    // low note's series too close to part over it are not told apart).
    const int length = (int) std::min ({ std::ceil (16.0 * sampleRate / std::min (heldHz, readHz)), 0.1 * sampleRate,
                                         (double) signal.size() });
    if (length < 16)
        return false;
    const long long first = std::clamp (centre - length / 2, 0LL, (long long) signal.size() - length);
    const float* x = signal.data() + first;
    std::vector<float> windowed ((size_t) length);
    for (int i = 0; i < length; ++i)
        windowed[(size_t) i] = (float) (hannWeight ((double) i / (length - 1)) * x[i]);
    // A Hann window's main lobe reaches two bins each side: a point nearer a
    // partial of the other series than that takes its power as well.
    const double clearHz = 2.0 * sampleRate / length;
    const auto held = seriesPower (windowed, sampleRate, heldHz, readHz, clearHz);
    const auto read = seriesPower (windowed, sampleRate, readHz, heldHz, clearHz);
    if (held.own.empty() || read.all.empty())
        return false;
    const double heldOwn = middleOf (held.own), readOwn = middleOf (read.own), readAll = middleOf (read.all);
    // Under -30 dB of the read series' partials a point holds no more than
    // a neighbour's side lobes leak (-31 dB two bins off): nothing stands
    // there. The held series must hold twice the read one's own power.
    return heldOwn >= 2.0 * std::max (readOwn, 0.001 * readAll);
}
} // namespace VeskSampleImport
