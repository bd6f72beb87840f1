#pragma once

#include "analysis/sample/PitchEnvelope.h"

#include <vector>

namespace VeskSampleImport
{
/** One point of the onset ridge: the spectral peak near the predicted pitch
    in a short zero-padded window. */
struct RidgePoint
{
    float time = 0.0f;        // seconds from the onset sample
    float cents = 0.0f;       // against the fundamental
    float level = 0.0f;       // peak magnitude / window sum
    float windowSec = 0.0f;   // window length in seconds
};

/** Follows the pitch backwards, one millisecond a step, from shortly after
    the attack (where the coarse `estimate` is reliable) to the onset with
    short FFTs that resolve fast drops the coarse track is too slow for.
    Points in ascending time; empty when the coarse track cannot seed it. */
std::vector<RidgePoint> ridgeTrack (const std::vector<float>& signal, double sampleRate, double f0, int onsetSample,
                                    const PitchEnvEstimate& estimate);

/** The coarse estimate with the onset ridge laid in, and the points the
    onset refit works on. */
struct OnsetRidge
{
    PitchEnvEstimate working;     // the estimate, with its ridge lists replaced by a long enough ridge
    std::vector<float> times;     // merged points; empty when the refit has too few short windows
    std::vector<float> cents;

    bool refitReady() const noexcept { return ! times.empty(); }
};

/** Lays a ridge of 24 points or more into a copy of `estimate`, and merges
    its short-window points (12 or more) with the coarse points outside
    their time span for the refit. */
OnsetRidge useRidge (const PitchEnvEstimate& estimate, const std::vector<RidgePoint>& ridge);
} // namespace VeskSampleImport
