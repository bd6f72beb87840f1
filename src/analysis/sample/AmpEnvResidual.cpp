/*
 * Rebuilds the level the fitted stages in `info` would play at a given time and measures how far
 * the recorded level strays from it. The residual samples that model once per frame, on a clock
 * that starts at the onset, and both sides are compared with the peak at 1.
 */
#include "analysis/sample/AmpEnvResidual.h"

#include "analysis/sample/StageFits.h"

#include <algorithm>
#include <cmath>

namespace VeskSampleImport
{
namespace
{
double heldLevel (const Info& info, double t)
{
    const double attack = info.ampAttack, decay = info.ampDecay, sustain = info.ampSustain;
    if (t <= 0.0)
        return 0.0;
    if (t < attack)
        return stageRise (info.ampCurveKind[0], info.ampCurveBend[0], t / std::max (attack, 1.0e-4));
    // Moves from 1 towards sustain: with sustain 0.5 and a stage rise of 0.5 this gives 0.75.
    if (t < attack + decay)
        return 1.0 + stageRise (info.ampCurveKind[1], info.ampCurveBend[1], (t - attack) / std::max (decay, 1.0e-4))
                         * (sustain - 1.0);
    return sustain;
}
} // namespace

double ampModelLevel (const Info& info, double t, double releaseTime)
{
    if (t < releaseTime)
        return heldLevel (info, t);
    const double release = info.ampRelease, elapsed = t - releaseTime;
    // Also ends a zero-length release at once, since elapsed is then already 0 or more.
    if (elapsed >= release)
        return 0.0;
    // A note let go during its attack or decay falls from the level reached there, not from
    // sustain.
    const double start = releaseTime > 0.0 ? heldLevel (info, releaseTime) : 0.0;
    return start - stageRise (info.ampCurveKind[2], info.ampCurveBend[2], elapsed / std::max (release, 1.0e-4)) * start;
}

float ampEnvelopeResidual (const Envelopes& envelopes, int activeStart, int activeEnd, float onsetSeconds,
                           int releaseFrame, const Info& info)
{
    const auto& rms = envelopes.rms;
    if (activeEnd - activeStart < 16 || activeStart < 0 || activeEnd > (int) rms.size())
        return -1.0f;
    const int first = activeStart + 3, last = activeEnd - 1;
    double peak = 0.0;
    for (int i = first; i <= last; ++i)
        peak = std::max (peak, (double) rms[(size_t) i]);
    if (! (peak > 1.0e-9))
        return -1.0f;

    const auto frameTime = [&] (int i) { return (double) (envelopes.frameSeconds (i) - onsetSeconds); };
    // Without a release, the time lies beyond any real frame, so the held branch applies
    // throughout.
    const double releaseTime = releaseFrame >= 0 ? frameTime (releaseFrame) : 1.0e9;
    double sum = 0.0;
    for (int i = first; i <= last; ++i)
    {
        const double d = rms[(size_t) i] / peak - ampModelLevel (info, frameTime (i), releaseTime);
        sum += d * d;
    }
    // The divisor is the number of frames summed: range 10 to 30 covers 13 to 29, so 17.
    return (float) std::sqrt (sum / (double) (activeEnd - activeStart - 3));
}
} // namespace VeskSampleImport
