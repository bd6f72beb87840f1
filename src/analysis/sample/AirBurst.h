#pragma once

#include "analysis/sample/NoiseLowpass.h"
#include "analysis/sample/SampleInfo.h"

#include <array>
#include <vector>

namespace VeskSampleImport
{
/** A burst of noise at the start of a note that dies away into a quieter,
    steady noise floor. Amounts are engine noise amounts (0..1). */
struct BurstEstimate
{
    bool found = false;
    float peak = 0.0f;   // largest early noise amount
    float tail = 0.0f;   // median late noise amount
    float amount = 0.0f; // extrapolated to the onset, 0..1
    float tau = 0.0f;    // decay time constant, s
    float time = 0.0f;   // s
    std::vector<float> times;
    std::vector<float> amounts;
};

/** Probe times in seconds after the onset. */
inline constexpr std::array<float, 13> airBurstProbeTimes { 0.02f, 0.045f, 0.07f, 0.1f, 0.14f, 0.19f, 0.25f,
                                                            0.33f, 0.45f, 0.6f,  0.8f,  1.05f, 1.3f };

/** Fits a burst to the noise amounts probed at `times` (with each probe's
    noise peakiness in dB); fills peak, tail, amount, tau, time and found. */
void fitAirBurst (const std::vector<float>& times, const std::vector<float>& amounts,
                  const std::vector<float>& peakinessDb, BurstEstimate& burst);

/** Probes the noise-to-harmonic ratio of `mono` after the onset and fits the
    burst. f0 must lie in 60..1500 Hz; `inharmonicity` is B (0 when none).
    With `played`, each probe's amount is held to what that noise can play
    without standing over the probe's floor at the top of the band: gaps
    filled by partials moving into place at a slow onset (voices settling)
    are loudest under the harmonics, not up there. */
BurstEstimate estimateAirBurst (const std::vector<float>& mono, double sampleRate, int onset, double f0,
                                double inharmonicity, const PlayedNoise* played = nullptr);

/** How far from f0 a valid pitch envelope must settle for its settle to be
    carried into the fine tune. */
constexpr float settleIntoTuningCents = 15.0f;

/** The note's distance from the nearest equal-tempered pitch in whole cents
    (0 within 3 cents), with a settled pitch envelope offset of over
    `settleIntoTuningCents` added; `offsetInTune` tells whether it was. Less
    `pullCents`, by which the patch itself pulls the pitch as it plays: that
    pull is known, not read, so it is made up for however small the
    distance. */
float fineTuneCents (double f0, bool pitchEnvValid, float pitchEnvSettleCents, bool& offsetInTune,
                     double pullCents = 0.0) noexcept;

/** How far `f0` lies from the nearest equal-tempered pitch, in cents. */
double centsOffTheKey (double f0) noexcept;

/** The fine tune `written` corrected from what the patch was heard to play
    with it: by the whole cents the source's held pitch (`sourceCents`) lies
    from the render's (`playedCents`), both against the key. The correction
    is kept only where it leaves the played pitch nearer the source's. */
float fineTuneFromWhatPlays (float written, double sourceCents, double playedCents) noexcept;

/** The burst and fine-tune stage: lowers the engines' steady noise to the
    burst's tail when a burst is found. Where the held noise had to be
    lowered to the floor at the top of the band (`noiseOverTopFloor`), what
    fills the gaps is not noise up there, and the probes are held the same way.
    The tuning is written less `filterPullCents`, by which the patch's own
    moving filter pulls the fundamental as it plays. A noise whose level was
    matched to the floor over the whole hold (`noiseMatchedOverHold`) already
    stands where the note settles, in its own colour and filter, and is not
    lowered to the tail, which the probes read as a white ratio. */
void analyseAttackAndTuning (const std::vector<float>& mono, double sampleRate, int onset, bool complex, Info& info,
                             bool noiseOverTopFloor = false, double filterPullCents = 0.0,
                             bool noiseMatchedOverHold = false);
} // namespace VeskSampleImport
