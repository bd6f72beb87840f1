#pragma once

#include "analysis/sample/FilterModel.h"

#include <vector>

namespace VeskSampleImport
{
/** The resonance read where no peak is accepted. */
constexpr float unpeakedResonance = 0.1f;

/** Whether the spectrum shows a resonant peak at the filter cutoff, and the
    filter resonance it stands for. */
struct ResonancePeak
{
    float resonance = unpeakedResonance; // 0..0.65; unpeakedResonance when no peak is accepted
    float prominenceDb = 0.0f;        // 0 when not measured
    bool rejected = false;            // tall enough, but the spectrum is too jagged to trust it
    bool accepted = false;
};

/** The cutoff the peak is looked for at: the moving filter's at `frame`,
    else 1.6 x the centroid there; 0 when the frame has no value. */
double resonanceCutoff (const FilterModelFit& filter, const std::vector<float>& centroid, int frame);

/** Compares the level around `cutoffHz` with the surrounding spectrum of the
    16384 samples centred on `centre`: the harmonics of f0 (stretched by b)
    when f0 > 1 Hz, else 200 log-spaced bands. A cutoff below 40 Hz or above
    0.45 x the rate is not measured. */
ResonancePeak estimateResonance (const std::vector<float>& signal, int centre, double sampleRate, double cutoffHz,
                                 double f0, double b);

/** Whether a filter at `resonance` has a peak that stands over its
    passband (a quality of 2 or more). */
bool peaksOverPassband (double resonance) noexcept;

/** Magnitude response of a filter (kind 0 low-pass, 1 band-pass, 2 high-pass,
    3 notch) at cutoffHz over the 8192 bins of a 16384-point spectrum,
    relative to its largest gain between 90 Hz and 0.35 x the rate and
    limited to 0.05..1 for a filter whose peak stands over its passband
    (quality 2 or more), to 0.01..1 for one without; bin 0 is 1. Under a
    low-pass's peak the curve is its passband as it stands, however far
    under the peak. */
std::vector<float> filterResponseCurve (int kind, bool fourPole, double resonance, double cutoffHz,
                                        double sampleRate);

/** The same curve for the fitted filter as it is played (its sections
    included); `largestGain`, where given, gets the gain the curve is read
    against (1 is the filter's passband). */
std::vector<float> filterResponseCurve (const FilterModelFit& fit, double cutoffHz, double sampleRate,
                                        double* largestGain = nullptr);

/** A cutoff (Hz) the filter passes through within a window, with the share
    of the window's power heard at it. */
struct WeightedCutoff
{
    double hz = 0.0, weight = 0.0;
};

/** The same curve for the fitted filter heard over a window while its
    cutoff moves: the power response averaged over `cutoffs` by their
    weights (`largestGain` as above). Empty when no cutoff carries weight. */
std::vector<float> filterResponseCurveOver (const FilterModelFit& fit, const std::vector<WeightedCutoff>& cutoffs,
                                            double sampleRate, double* largestGain = nullptr);
} // namespace VeskSampleImport
