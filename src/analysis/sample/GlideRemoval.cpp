/*
 * Takes a stored pitch glide back out of per-frame frequency tracks: a frame's time since the
 * onset gives an offset in cents, which becomes one factor applied to both tracks. Smoothing comes
 * last, so the median compares values with the glide already gone.
 */
#include "analysis/sample/GlideRemoval.h"

#include "analysis/sample/StageFits.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace VeskSampleImport
{
float glideOffsetCents (const Info& info, float t)
{
    const float attack = info.pitchEnvHasAttack ? info.pitchEnvAttack : 0.0f;
    // Stays 0 once the decay is over. With an attack of 0.02 s and a decay of 0.1 s, t = 0.05 lies
    // 0.3 into the decay, and from 0.12 on there is no offset.
    double value = 0.0;
    if (info.pitchEnvHasAttack && t < attack)
        value = stageRise (info.pitchEnvAttackShape, info.pitchEnvAttackBend, (double) t / attack);
    else if (const float u = t - attack; u < info.pitchEnvDecay)
        value = stageFall (info.pitchEnvDecayShape, info.pitchEnvDecayBend, (double) u / info.pitchEnvDecay);
    return (float) value * info.pitchEnvAmount;
}

namespace
{
std::vector<float> runningMedian5 (const std::vector<float>& x)
{
    const int last = (int) x.size() - 1;
    std::vector<float> out (x.size());
    for (int k = 0; k <= last; ++k)
    {
        std::array<float, 5> w {};
        // Edge values repeat, so the first and last frames fill three of their five places and
        // pass unchanged.
        for (int j = -2; j <= 2; ++j)
            w[(size_t) (j + 2)] = x[(size_t) std::clamp (k + j, 0, last)];
        std::nth_element (w.begin(), w.begin() + 2, w.end());
        out[(size_t) k] = w[2];
    }
    return out;
}
} // namespace

GlideFreeTracks removeGlide (const std::vector<float>& brightHz, const std::vector<float>& centroidHz,
                             const Info& info, int hop, int frameSize, double sampleRate, double onsetSeconds)
{
    GlideFreeTracks tracks;
    tracks.hasBrightTrack = info.pitched && brightHz.size() == centroidHz.size();
    tracks.bright = tracks.hasBrightTrack ? brightHz : centroidHz;
    tracks.centroid = centroidHz;

    if (! info.pitchEnvValid || tracks.centroid.empty())
        return tracks;
    const float onset = (float) onsetSeconds;
    for (size_t k = 0; k < tracks.centroid.size(); ++k)
    {
        const float centre = (float) (((double) k * hop + frameSize / 2) / sampleRate);
        const float t = (float) ((double) centre - (double) onset);
        // An offset of +1200 cents gives 0.5, turning 880 Hz into 440 Hz.
        const float factor = std::pow (2.0f, -glideOffsetCents (info, t) / 1200.0f);
        tracks.centroid[k] *= factor;
        if (k < tracks.bright.size())
            tracks.bright[k] *= factor;
    }
    // Without a brightness track, bright stays unsmoothed and so equal to the centroid.
    if (tracks.hasBrightTrack && tracks.bright.size() >= 5)
        tracks.bright = runningMedian5 (tracks.bright);
    return tracks;
}
} // namespace VeskSampleImport
