#pragma once

#include "analysis/sample/FilterModel.h"

#include <vector>

namespace VeskSampleImport
{
/** How far (dB) the fundamental `f0` of `mono` stands, at its loudest
    over the frames the filter `fit` was followed on, over where it stands
    once that filter has opened well past it (its cutoff 4 x `f0` and more,
    after the loudest): the lift a resonance opening from under the
    fundamental gives it as its peak crosses. The same figure for a steady
    sine at `f0` from `fromSample` through `fit` as it plays (its sections
    at its resonance, along its cutoff) with `simulated`. NaN where the
    filter never opens that far past the fundamental. */
double openingLiftDb (const std::vector<float>& mono, double sampleRate, double f0, const FilterModelFit& fit,
                      const Envelopes& env, int fromSample, bool simulated);
} // namespace VeskSampleImport
