#pragma once

#include "engine/wavetable/TableParams.h"

#include <array>

namespace VeskSampleResynth
{
/** How far an engine's rendered harmonic levels are from a target cycle's,
    once the overall level difference is taken out. All zero (a good fit)
    when fewer than three target harmonics lie within 45 dB of the strongest. */
struct DrawFit
{
    float rmsDb = 0.0f;    ///< RMS of the per-harmonic dB differences about their mean
    float maxDevDb = 0.0f; ///< largest absolute deviation about the mean, dB
    int harmonics = 0;     ///< harmonics compared
    int outliers = 0;      ///< harmonics within 30 dB of the strongest that deviate by more than 9 dB
    bool addsHarmonics = false; ///< the render sounds harmonics above those the target ends at
    int filledGaps = 0;    ///< harmonics in runs of three or more 45 dB or more under the target's strongest, below the last it sounds, that the render sounds within 30 dB of its own
    bool poor = false;     ///< the engine cannot reproduce the target; play it drawn instead
};

/** |bin 2h| of a 4096-sample two-period frame into mags[h], h = 1..256;
    mags[0] is left alone. */
void harmonicMags (const float* frame, std::array<double, 257>& mags);

/** Renders params (no RANDOM, seed 0, empty drawn cycles) and compares its
    first maxHarmonics (1..64) harmonics with those of target: poor when
    their shapes differ, the render is brighter or darker by over 10 %, or
    it fills three or more harmonics of the target's gaps (`filledGaps`).
    With `keptHarmonics` above 0 the target's tone ends there although its
    band would hold harmonics up to `roomHarmonics`: the render is poor too
    when it puts over 1 % of its amplitude on the harmonics in between where
    the target puts under a tenth of that, since it would add harmonics the
    source lacks; and when, up to `keptHarmonics`, the harmonics it does
    not compare one by one (past the first `maxHarmonics`, or 45 dB or more
    under the strongest past the last it compared, where they reach a fifth
    beyond it) carry over twice or under half the target's share of the
    amplitude. */
DrawFit measureDrawFit (const float* target, const VeskEngineParams& params, int maxHarmonics, int keptHarmonics = 0,
                        int roomHarmonics = 0);
} // namespace VeskSampleResynth
