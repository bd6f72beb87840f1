/*
 * Works out what the fitted envelopes in Info do when played, as opposed to what the filter model
 * measured. Time since the note's start becomes an envelope value, then a normalised cutoff, then
 * hertz. That cutoff feeds two results: the pitch pull on a partial, from the turn of the filter's
 * phase, and the power of the main cycle through the filter at each frame. The share at the end
 * divides that power by the model's own level path.
 */
#include "analysis/sample/PlayedFilterLevel.h"

#include "analysis/cycle/DoubleRealFft.h"
#include "analysis/sample/FilterEnvelope.h"
#include "analysis/sample/FilterModel.h"
#include "analysis/sample/HeardAttack.h"
#include "analysis/sample/StageFits.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace VeskSampleImport
{
namespace
{
/** The value (0..1) an envelope of these stages plays `t` seconds after
    the note starts, while the note is held: its rise, hold, and fall onto
    its sustain, each stage on its own curve. */
double heldStages (const std::array<int, 3>& kinds, const std::array<float, 3>& bends, float attackSeconds,
                   float holdSeconds, float decaySeconds, float sustainLevel, double t)
{
    // The 1 ms floors here and on the decay keep the divisions finite when a stage is fitted as
    // zero.
    const double attack = std::max (0.001f, attackSeconds);
    if (t < attack)
        return stageRise (kinds[0], bends[0], t / attack);
    // From here t counts from the start of the decay. With an attack of 0.01 s, a hold of 0.1 s
    // and a decay of 0.2 s, a time of 0.21 s is halfway down the fall.
    t -= attack + std::max (0.0f, holdSeconds);
    if (t <= 0.0)
        return 1.0;
    const double sustain = std::clamp (sustainLevel, 0.0f, 1.0f);
    return sustain + (1.0 - sustain) * stageFall (kinds[1], bends[1], t / std::max (0.001f, decaySeconds));
}
} // namespace

double playedFilterEnvelope (const Info& info, double t)
{
    // The patch's filter envelope has no hold: a plateau read at the top of
    // the path is not played, and its decay starts where its attack ends.
    return heldStages (info.filterCurveKind, info.filterCurveBend, info.filterAttack, 0.0f, info.filterDecay,
                       info.filterSustain, t);
}

double playedAmpEnvelope (const Info& info, double t)
{
    return heldStages (info.ampCurveKind, info.ampCurveBend, info.ampAttack, info.ampHold, info.ampDecay, info.ampSustain, t);
}

double playedCutoffNormalised (const Info& info, double t)
{
    // A base of 0.3 and an amount of 0.5 with the envelope at 0.4 give 0.5. Times before the note
    // start are read as 0, which callers rely on for early frames and for the window's left edge.
    return std::clamp (info.filterEnvBase + info.filterEnvAmount * playedFilterEnvelope (info, std::max (0.0, t)), 0.0, 1.0);
}

bool playsTwoFilterSections (const Info& info)
{
    return info.filterTwoSections && info.filterKind == 0 && ! info.resoFitAccepted;
}

double playedCutoffHz (const Info& info, double t)
{
    return cutoffHzOfNormalised (playedCutoffNormalised (info, t));
}

double playedFilterPullCents (const Info& info, double hz, double fromSeconds, double toSeconds, double sampleRate)
{
    // The check that the stretch has a positive length also ensures at least one reading, which
    // the median below needs.
    if (! info.filterEnvValid || ! info.filterMoving || ! (info.filterEnvAmount != 0.0f) || info.brightMsegValid
        || ! (hz > 0.0) || ! (toSeconds > fromSeconds))
        return 0.0;
    const auto phaseAt = [&] (double t) {
        return filterPolePhase (info.filterFourPole != 0, info.filterTwoSections, hz, playedCutoffHz (info, t),
                                info.resonance, sampleRate);
    };
    // Read as the ear reads a held pitch: over the stretch, every 20 ms, on
    // the turn over a window of 40 ms.
    constexpr double step = 0.02, half = 0.02;
    std::vector<double> cents;
    for (double t = fromSeconds; t <= toSeconds; t += step)
    {
        // Radians per second over the 40 ms window. For a partial at 100 Hz, a phase falling by
        // 0.0628 rad gives -1.57 rad/s, a ratio of 0.9975, or about 4.3 cents flat.
        const double turn = (phaseAt (t + half) - phaseAt (t - half)) / (2.0 * half);
        cents.push_back (1200.0 * std::log2 (std::max (1.0e-6, 1.0 + turn / (2.0 * 3.141592653589793 * hz))));
    }
    std::nth_element (cents.begin(), cents.begin() + (std::ptrdiff_t) (cents.size() / 2), cents.end());
    return cents[cents.size() / 2];
}

double playedFromSeconds (const AnalysisContext& c)
{
    // Where a rise starts is read on the samples alone; no pitch enters it.
    return (double) riseStart (HeardSignal (c.mono, c.sampleRate, 0.0), c.onsetSample) / c.sampleRate;
}

std::vector<float> playedFilterPower (const AnalysisContext& c, const Info& info, int from, int noteOff)
{
    const auto& model = c.filterModel;
    const int frames = c.envelopes.frameCount();
    const double f0 = info.fundamentalHz;
    // Past this test from and noteOff are valid frame indices in order, so the fills at the end
    // can copy from them.
    if (! model.moving || ! info.filterEnvValid || ! (info.filterEnvAmount > 0.0f) || info.brightMsegValid
        || from < 0 || noteOff < from || noteOff >= frames || ! (f0 > 0.0))
        return {};

    // The cycle holds two periods of the fundamental: harmonic h is its bin 2h.
    const auto& cycle = c.cycleA;
    int order = 1;
    while ((1 << order) < (int) cycle.size())
        ++order;
    if ((1 << order) != (int) cycle.size())
        return {};
    const DoubleRealFft fft (order);
    std::vector<double> bins (cycle.begin(), cycle.end());
    // The transform works in place and leaves real and imaginary parts side by side, so it needs
    // two more values than the cycle. Bin 2h therefore sits at 4h and 4h + 1; with 2048 samples
    // the last harmonic allowed is 512, ending at index 2049, the last one.
    bins.resize (cycle.size() + 2, 0.0);
    fft.forward (bins.data());
    std::vector<double> harmonicPower;
    for (size_t h = 1; (double) h * f0 < 0.45 * c.sampleRate && 2 * h <= cycle.size() / 2; ++h)
        harmonicPower.push_back (bins[4 * h] * bins[4 * h] + bins[4 * h + 1] * bins[4 * h + 1]);
    // The cycle's spectrum stays fixed, so the power changes from frame to frame only through the
    // cutoff.
    const auto through = [&] (double cutoffHz) {
        double power = 0.0;
        for (size_t k = 0; k < harmonicPower.size(); ++k)
            power += harmonicPower[k] * std::pow (10.0, modelResponseDb (model, (double) (k + 1) * f0, cutoffHz, c.sampleRate) / 10.0);
        return power;
    };
    // Frame times count from the start of the file and the envelope from the note's rise, so this
    // is taken off each.
    const double onsetSeconds = playedFromSeconds (c);
    const auto played = [&] (int e) {
        return (float) through (playedCutoffHz (info, (double) c.envelopes.frameSeconds (e) - onsetSeconds));
    };
    std::vector<float> power ((size_t) frames);
    for (int e = from; e <= noteOff; ++e)
        power[(size_t) e] = played (e);
    for (int e = 0; e < from; ++e)
        power[(size_t) e] = power[(size_t) from];
    for (int e = noteOff + 1; e < frames; ++e)
        power[(size_t) e] = power[(size_t) noteOff];
    return power;
}

std::vector<float> playedFilterShare (const AnalysisContext& c, const Info& info, int from, int noteOff)
{
    const auto& comp = c.filterModel.levelComp;
    const int frames = c.envelopes.frameCount();
    if (comp.size() != (size_t) frames)
        return {};
    const auto played = playedFilterPower (c, info, from, noteOff);
    // An empty result also covers indices out of range, so it must be ruled out before from is
    // used below.
    if (played.empty())
        return {};
    const double playedAtFrom = played[(size_t) from], modelAtFrom = comp[(size_t) from];
    if (! (playedAtFrom > 0.0) || ! (modelAtFrom > 0.0))
        return {};
    std::vector<float> share ((size_t) frames, 1.0f);
    // Taking each path against its own value at from cancels any constant difference in scale. If
    // the played power falls to 0.25 of its start while the model's path falls to 0.5, the share
    // is 0.5.
    for (int e = from + 1; e <= noteOff; ++e)
        share[(size_t) e] = (float) ((played[(size_t) e] / playedAtFrom) / (comp[(size_t) e] / modelAtFrom));
    for (int e = noteOff + 1; e < frames; ++e)
        share[(size_t) e] = share[(size_t) noteOff];
    return share;
}
} // namespace VeskSampleImport
