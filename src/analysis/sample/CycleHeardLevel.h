#pragma once

#include "analysis/sample/AnalysisContext.h"

#include <vector>

namespace VeskSampleImport
{
/** The gain the response the cycles were built against (a body, a filter
    as it stands at the read moment) plays each harmonic of `fundamentalHz`
    at, harmonic j at [j - 1], up to the last a cycle of two periods in
    `AnalysisContext::cycleSize` samples holds (0 past the band). Empty
    where the cycles were built against no response, or against a filter
    whose peak stands more than 3 dB over its passband: how loud the note
    plays through a peak turns on where the peak stands along the sweep,
    which one moment does not tell. */
std::vector<double> heardHarmonicGains (const AnalysisContext& context, double fundamentalHz);

/** How many dB louder a cycle of two periods in `AnalysisContext::cycleSize`
    samples must be played to be heard, through `gains`, as loud against its
    peak as it stands against its own. The engines play every frame at one
    peak, and a frame that stands far higher over its power than the wave
    heard through the response (a low-pass's top lifted back to the tone
    before it, every harmonic in phase) plays the note quieter by the ratio
    of the two peaks. 0 where `gains` is empty. */
double heardGainDb (const float* cycle, const std::vector<double>& gains);
} // namespace VeskSampleImport
