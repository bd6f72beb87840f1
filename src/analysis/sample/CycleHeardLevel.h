#pragma once

#include "analysis/sample/AnalysisContext.h"
#include "analysis/sample/SampleInfo.h"

#include <vector>

namespace VeskSampleImport
{
/** The gain the response the cycles were built against (a body, a filter
    as it stands at the read moment, its peak over its passband as the
    patch plays it) plays each harmonic of `fundamentalHz` at, harmonic j at
    [j - 1], up to the last a cycle of two periods in
    `AnalysisContext::cycleSize` samples holds (0 past the band). Empty
    where the cycles were built against no response. */
std::vector<double> heardHarmonicGains (const AnalysisContext& context, double fundamentalHz);

/** How many dB the source at the read moment (its peak over the window the
    cycles were read from) stands under its loudest sample, against how far
    the fitted amp envelope plays under its top there (its highest over the
    same window). The cycle heard at that moment stands for the note only
    as loud as the moment is: a filter sweeping a resonant peak over the
    partials, or one closing as a pluck dies, leaves the moment well under
    the note's loudest, and the amp carries only its share of that. 0 where
    the amp plays nothing there. */
double heardMomentDb (const AnalysisContext& context, const Info& info);

/** How many dB louder a cycle of two periods in `AnalysisContext::cycleSize`
    samples must be played to be heard, through `gains`, as loud against its
    peak as it stands against its own. The engines play every frame at one
    peak, and a frame that stands far higher over its power than the wave
    heard through the response (a low-pass's top lifted back to the tone
    before it, every harmonic in phase), or far under it (a resonant peak
    lifting the partials under it), plays the note quieter or louder by the
    ratio of the two peaks. 0 where `gains` is empty. */
double heardGainDb (const float* cycle, const std::vector<double>& gains);
} // namespace VeskSampleImport
