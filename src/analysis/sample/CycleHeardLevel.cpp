#include "analysis/sample/CycleHeardLevel.h"

#include "analysis/cycle/CycleBuilder.h"
#include "analysis/sample/PlayedFilterLevel.h"

#include <algorithm>
#include <cmath>

namespace VeskSampleImport
{
namespace
{
/** The harmonics a cycle of two periods in `cycleSize` samples holds. */
constexpr int cycleHarmonics = AnalysisContext::cycleSize / 4 - 1;

/** An amp envelope under this at the read moment (-80 dB) tells nothing of
    the level the moment stands at. */
constexpr double minimumAmp = 1.0e-4;

/** The step the amp envelope is read at over the read window. */
constexpr double ampStepSeconds = 0.001;
} // namespace

std::vector<double> heardHarmonicGains (const AnalysisContext& c, double f0)
{
    const float* response = c.binResponse();
    // A body's curve is what it plays; a filter's is read against its
    // largest gain, which a resonant peak can lift far over its passband.
    const double scale = c.bodyCurve.empty() ? c.filterResponseScale : 1.0;
    if (response == nullptr || ! (f0 > 0.0) || ! (c.sampleRate > 0.0))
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

double heardMomentDb (const AnalysisContext& c, const Info& info)
{
    const auto& x = c.mono;
    if (x.empty() || ! (c.sampleRate > 0.0))
        return 0.0;
    double loudest = 0.0, atTheMoment = 0.0;
    for (const auto v : x)
        loudest = std::max (loudest, (double) std::abs (v));
    const auto size = (long) x.size();
    const long from = std::clamp ((long) c.analysisCentreSample - c.analysisWindow / 2, 0L, size);
    const long to = std::clamp ((long) c.analysisCentreSample + c.analysisWindow / 2, from, size);
    for (long i = from; i < to; ++i)
        atTheMoment = std::max (atTheMoment, (double) std::abs (x[(size_t) i]));
    // The amp's top over the same window, read as finely as its stages move.
    const double start = playedFromSeconds (c);
    double amp = 0.0;
    for (long i = from; i < to; i += std::max (1L, (long) (ampStepSeconds * c.sampleRate)))
        amp = std::max (amp, playedAmpEnvelope (info, i / c.sampleRate - start));
    if (! (loudest > 0.0) || ! (atTheMoment > 0.0) || ! (amp > minimumAmp))
        return 0.0;
    return 20.0 * std::log10 (atTheMoment / loudest / amp);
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
