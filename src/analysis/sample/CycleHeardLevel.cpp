#include "analysis/sample/CycleHeardLevel.h"

#include "analysis/cycle/CycleBuilder.h"

#include <cmath>

namespace VeskSampleImport
{
namespace
{
/** The harmonics a cycle of two periods in `cycleSize` samples holds. */
constexpr int cycleHarmonics = AnalysisContext::cycleSize / 4 - 1;

/** How far (as a gain) a filter's peak may stand over its passband for the
    level the note plays at through it to be told from one moment: 3 dB. */
constexpr double peakOverPassbandLimit = 1.4142;
} // namespace

std::vector<double> heardHarmonicGains (const AnalysisContext& c, double f0)
{
    const float* response = c.binResponse();
    // A body's curve is what it plays; a filter's is read against its
    // largest gain, its passband as the filter plays it where no peak
    // stands far over that.
    const bool body = ! c.bodyCurve.empty();
    const double scale = body ? 1.0 : c.filterResponseScale;
    if (response == nullptr || ! (f0 > 0.0) || ! (c.sampleRate > 0.0) || scale > peakOverPassbandLimit)
        return {};
    constexpr int spectrumSize = 16384;
    std::vector<double> gains ((size_t) cycleHarmonics, 0.0);
    for (int j = 1; j <= cycleHarmonics; ++j)
    {
        const auto bin = (long) std::lround (j * f0 * spectrumSize / c.sampleRate);
        if (bin >= spectrumSize / 2)
            break;
        gains[(size_t) j - 1] = scale * response[bin];
    }
    return gains;
}

double heardGainDb (const float* cycle, const std::vector<double>& gains)
{
    if (gains.empty())
        return 0.0;
    const int size = AnalysisContext::cycleSize;
    const double own = peakThroughHarmonicGains (cycle, size, std::vector<double> ((size_t) cycleHarmonics, 1.0));
    const double heard = peakThroughHarmonicGains (cycle, size, gains);
    return own > 0.0 && heard > 0.0 ? 20.0 * std::log10 (own / heard) : 0.0;
}
} // namespace VeskSampleImport
