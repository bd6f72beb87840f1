#include "analysis/sample/PitchStages.h"

#include "analysis/sample/AirBurst.h"
#include "analysis/sample/AnalysisContext.h"
#include "analysis/sample/AnalysisFrame.h"
#include "analysis/sample/FinePitch.h"
#include "analysis/sample/FundamentalPartial.h"
#include "analysis/sample/GlideRemoval.h"
#include "analysis/sample/Inharmonicity.h"
#include "analysis/sample/ModulationTracks.h"
#include "analysis/sample/OnsetPitchRefit.h"
#include "analysis/sample/HarmonicCentroid.h"
#include "analysis/sample/HeldFloor.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace VeskSampleImport
{
void intakePitchEnvelope (AnalysisContext& c, Info& info)
{
    if (! info.pitched)
        return;
    const long long lastActive = (long long) c.frameSize / 2 + (long long) c.hop * c.activeEnd;
    const auto end = (int) std::min (lastActive, (long long) c.mono.size() - 1);
    c.pitchEnv = estimatePitchEnvelope (c.mono, c.sampleRate, info.fundamentalHz, c.onsetSample, end);

    const auto& e = c.pitchEnv;
    info.pitchEnvFitR2 = e.fitR2;
    info.pitchEnvTailRms = e.tailRmsCents;
    info.pitchEnvSettleCents = e.settleCents;
    info.pitchEnvPointCount = e.pointCount;
    info.pitchEnvTimes = e.times;
    info.pitchEnvCents = e.cents;
    info.pitchSpreadCents = e.spreadCents;
    if (e.pointCount < 16)
        return;

    c.pitchRidgeRan = true;
    c.onsetRidge = useRidge (e, ridgeTrack (c.mono, c.sampleRate, info.fundamentalHz, c.onsetSample, e));
}

void refitOnsetPitch (AnalysisContext& c, Info& info)
{
    if (info.pitched)
        commitPitchEnvelope (c.pitchEnv, c.pitchRidgeRan ? &c.onsetRidge : nullptr, info);
}

void removeGlideAndChooseFrame (AnalysisContext& c, Info& info)
{
    auto tracks = removeGlide (c.envelopes.brightHz, c.envelopes.centroidHz, info, c.hop, c.frameSize, c.sampleRate,
                               (double) c.onsetSample / c.sampleRate);
    c.glideFreeBright = std::move (tracks.bright);
    c.glideFreeCentroid = std::move (tracks.centroid);
    c.hasBrightTrack = tracks.hasBrightTrack;

    // The cycle holds only the note's harmonics. A held note with a heard
    // floor between them (breath, a bow) whose brightest spectrum lies
    // before its hold may owe that brightness to the floor: a breath
    // brightest in the attack over harmonics that are still growing. Where
    // its harmonics alone are brightest later, the cycle is read there.
    // Struck notes, notes without such a floor and notes brightest in their
    // hold choose as before. The glide's factor is the same for both
    // centroids.
    auto choice = chooseAnalysisFrame (c, info, c.glideFreeCentroid);
    const auto& s = c.structure;
    if (s.found && ! s.shortHold && choice.frame < s.sustainStart)
    {
        const auto harmonics = harmonicCentroidTrack (c.mono, c.envelopes, info.pitched ? info.fundamentalHz : 0.0);
        std::vector<float> harmonicBrightness = c.glideFreeCentroid;
        for (size_t k = 0; k < harmonicBrightness.size() && k < harmonics.size(); ++k)
            if (c.envelopes.centroidHz[k] > 0.0f)
                harmonicBrightness[k] *= harmonics[k] / c.envelopes.centroidHz[k];
        const auto byHarmonics = chooseAnalysisFrame (c, info, harmonicBrightness);
        const int from = byHarmonics.frame * c.hop + c.frameSize / 2;
        const int to = (s.hasRelease ? s.releaseStart : c.activeEnd) * c.hop + c.frameSize / 2;
        const double floorDb = heldFloorDb (c.mono, c.sampleRate, from, to, info.fundamentalHz, 0.0);
        if (byHarmonics.frame > choice.frame && floorDb >= heldFloorHeardDb)
            choice = byHarmonics;
    }
    c.analysisFrame = choice.frame;
    c.analysisWindow = choice.window;
    c.analysisCentreSample = choice.centre;
}

namespace
{
/** Centres of the stretches a note without a held part is measured over:
    from the analysis frame to the end of its ringing, less the first ones
    while its pitch still settles after the strike, since the ear hears
    where it rings. */
std::vector<int> ringingCentres (const AnalysisContext& c, double f0)
{
    const int last = std::min ((int) c.mono.size() - 1, c.activeEnd * c.hop + c.frameSize / 2);
    return settledCentres (c.mono,
                           heldStretchCentres (c.analysisCentreSample, c.analysisCentreSample - pitchStretchLength (f0) / 2,
                                               last, f0),
                           c.sampleRate, f0);
}

/** The pitch of the lowest partials where a moving filter has settled
    between frames `from` and `to` (not before sample `earliest`): the
    partials near the cutoff are the ones it turns fastest (sharp while a
    low-pass opens, flat while it closes), and a resonance makes them the
    loudest, so a fit over all the harmonics leans on them. The stretches'
    centres are handed back; NaN when the partials are not found within a
    semitone of `f0`. */
double pitchUnderMovingFilter (const AnalysisContext& c, int from, int to, int earliest, double f0,
                               std::vector<int>& centres)
{
    const auto sampleOf = [&c] (int frame) { return frame * c.hop + c.frameSize / 2; };
    const auto& cutoff = c.filterModel.cutoffCurve;
    const int stretch = pitchStretchLength (f0);
    int last = std::min ((int) c.mono.size() - 1, sampleOf (to));
    int first = std::clamp (sampleOf (cutoffSettledFrame (cutoff, from, to)), earliest, std::max (earliest, last - stretch));
    // Never settling, it turns the partials least where its cutoff stands
    // highest above them all through a stretch: one stretch is read there.
    // A path that leaps up for a frame or two (where the level dips between
    // two partials the resonance crosses) is not open over a stretch.
    if (last - first <= stretch && from >= 0 && to < (int) cutoff.size() && from < to)
    {
        const int span = std::clamp (stretch / std::max (c.hop, 1), 1, to - from + 1);
        int start = from;
        float highestLow = -1.0f;
        for (int s0 = from; s0 + span - 1 <= to; ++s0)
        {
            const float low = *std::min_element (cutoff.begin() + s0, cutoff.begin() + s0 + span);
            if (low > highestLow)
                highestLow = low, start = s0;
        }
        first = std::clamp (sampleOf (start), earliest, std::max (earliest, last - stretch));
        last = std::min (last, first + stretch);
    }
    centres = heldStretchCentres (c.analysisCentreSample, first, last, f0);
    const double sounding = soundingPitchHz (c.mono, centres, c.sampleRate, f0, 0.03);
    return std::isfinite (sounding) && std::abs (sounding / f0 - 1.0) <= 0.06 ? sounding : std::numeric_limits<double>::quiet_NaN();
}

/** The stiffness fit or the fine pitch of the held part; true when the pitch
    needs no check on the lowest partials over the hold: it came from the
    centre of a vibrato, which no steady partial shows, or from those
    partials already, where a moving filter has settled. */
bool stiffnessOrFinePitch (AnalysisContext& c, Info& info)
{
    const auto fit = estimateInharmonicity (c.mono, c.analysisCentreSample, c.sampleRate, info.fundamentalHz,
                                            c.analysisWindow);
    if (fit.valid)
    {
        info.fundamentalHz = fit.f0;
        info.inharmonic = true;
        info.inharmonicityB = fit.b;
        info.stretchCents = fit.stretchCents;
        info.stiffRmsCents = fit.rmsFitCents;
        info.harmonicRmsCents = fit.rmsHarmonicCents;
        info.stretchExponent = fit.stretchSlope;
        info.partialCount = fit.inliers;
        info.highestPartial = fit.highestHarmonic;
        return false;
    }

    // A vibrato smears the harmonics into bands whose edges are their
    // strongest part; its centre comes from the pitch over whole cycles.
    const auto& s = c.structure;
    if (! s.found)
    {
        // A filter sweeping over the whole note leaves no plateau in its
        // level, and a resonance crossing the lowest partials turns them off
        // their pitch as it passes: they are read where it has settled, or
        // where it stands highest over them.
        if (c.filterModel.moving)
        {
            std::vector<int> centres;
            if (const double f = pitchUnderMovingFilter (c, c.activeStart, c.activeEnd, c.onsetSample, info.fundamentalHz, centres);
                std::isfinite (f))
            {
                info.fundamentalHz = (float) f;
                return true;
            }
        }
        info.fundamentalHz = (float) refinePitch (c.mono, ringingCentres (c, info.fundamentalHz), c.sampleRate, info.fundamentalHz);
        return false;
    }
    if (! s.shortHold)
    {
        c.heldPitch = trackPitchCents (c.mono, c.envelopes, s.sustainStart, s.sustainEnd, info.fundamentalHz);
        c.heldPitchHz = info.fundamentalHz;
        const double cents = vibratoCentreCents (c.heldPitch.cents, c.heldPitch.stepSeconds);
        // The vibrato is read up to the release: a level still falling or
        // swelling while the key is held ends the plateau early, and the
        // vibrato sounds on to the end.
        if (s.hasRelease && s.releaseStart - 1 > s.sustainEnd)
            c.heldPitch = trackPitchCents (c.mono, c.envelopes, s.sustainStart, s.releaseStart - 1, c.heldPitchHz);
        if (std::isfinite (cents))
        {
            info.fundamentalHz = (float) (info.fundamentalHz * std::exp2 (cents / 1200.0));
            return true;
        }
    }
    // Measured over the whole hold, past an onset glide, so that the note's
    // own tuning is the settled pitch; a short hold too, since a filter still
    // closing after a pluck pulls the partials flat near the onset.
    const auto sampleOf = [&c] (int frame) { return frame * c.hop + c.frameSize / 2; };
    int last = sampleOf (s.sustainEnd);
    int first = sampleOf (s.sustainStart);
    // A glide that is still settling when the hold ends is measured on the
    // hold's last stretch, its most settled part, not at the analysis frame.
    if (info.pitchEnvValid)
        first = std::clamp (c.onsetSample + (int) (1.5 * info.pitchEnvDecay * c.sampleRate), first,
                            std::max (first, last - pitchStretchLength (info.fundamentalHz)));
    // A filter still moving over the hold is read on its lowest partials
    // where it has settled, up to the note's release (or the end of the
    // sound without one), since the level may well go on falling after a
    // pluck while the key is held.
    std::vector<int> centres;
    if (c.filterModel.moving)
    {
        const int end = s.hasRelease ? std::max (s.sustainEnd, s.releaseStart - 1) : std::max (s.sustainEnd, c.activeEnd);
        if (const double f = pitchUnderMovingFilter (c, s.sustainStart, end, first, info.fundamentalHz, centres); std::isfinite (f))
        {
            info.fundamentalHz = (float) f;
            return true;
        }
    }
    else
        centres = heldStretchCentres (c.analysisCentreSample, first, last, info.fundamentalHz);
    info.fundamentalHz = (float) refinePitch (c.mono, centres, c.sampleRate, info.fundamentalHz);
    return false;
}
} // namespace

std::pair<int, int> heardPitchSpan (const AnalysisContext& c)
{
    const auto& s = c.structure;
    const auto sampleOf = [&c] (int frame) { return frame * c.hop + c.frameSize / 2; };
    const int last = s.found ? sampleOf (s.hasRelease ? s.releaseStart : s.sustainEnd) : sampleOf (c.activeEnd);
    const int from = s.found ? sampleOf (s.sustainStart) : c.onsetSample;
    return { std::max (from, c.onsetSample + (last - c.onsetSample) / 4), last };
}

std::pair<int, int> playedPitchSpan (const AnalysisContext& c)
{
    const auto& s = c.structure;
    if (s.found && s.hasRelease)
        return heardPitchSpan (c);
    const auto& rms = c.envelopes.rms;
    if (rms.empty())
        return heardPitchSpan (c);
    const float floor = 0.01f * *std::max_element (rms.begin(), rms.end());
    int end = (int) rms.size() - 1;
    while (end > 0 && ! (rms[(size_t) end] > floor))
        --end;
    const int last = std::max (heardPitchSpan (c).second, end * c.hop + c.frameSize / 2);
    const int from = s.found ? s.sustainStart * c.hop + c.frameSize / 2 : c.onsetSample;
    return { std::max (from, c.onsetSample + (last - c.onsetSample) / 4), last };
}

namespace
{
/** The pitch the note's fundamental partial holds over the held part (or,
    without one, over all of its ringing), past its first quarter while it settles
    from the onset and past an onset glide: each step before weighs partials (upper ones, several
    copies of each) the ear does not take the pitch from. A stiff string's
    law puts that partial a little above its f0. Its median is taken only
    where it is sure to within 2.5 cents (copies of like level, drifting
    against each other, scatter it too widely for a short hold), and after
    a vibrato's centre was read over its cycles only a partial that holds
    still overrules it: a swing read from a steady tone. */
void heardOnFundamentalPartial (AnalysisContext& c, Info& info, bool vibratoCentre)
{
    // A chord's root and a sweep's settled pitch are read by their own
    // steps; a note whose pitch glides through an envelope is heard where
    // the glide has settled.
    if (info.chordDetected || info.sweepDetected)
        return;
    auto [first, last] = heardPitchSpan (c);
    if (info.pitchEnvValid)
        first = std::clamp (c.onsetSample + (int) (1.5 * info.pitchEnvDecay * c.sampleRate), first, std::max (first, last - 1));
    const auto partial = fundamentalPartial (c.mono, first, last, c.sampleRate, info.fundamentalHz);
    const double heard = partial.hz;
    if (! std::isfinite (heard) || partial.uncertaintyCents() > 2.5 || (vibratoCentre && partial.scatterCents > 4.0)
        || std::abs (std::log2 (heard / info.fundamentalHz)) > 0.5 / 12.0)
        return;
    const double stretch = info.inharmonic ? std::sqrt (1.0 + (double) info.inharmonicityB) : 1.0;
    info.fundamentalHz = (float) (heard / stretch);
}

/** The stiffness fit or the fine pitch, kept no farther from the lowest
    partials than the first reading; true when it read a vibrato's centre. */
bool stiffnessOrFinePitchTowardSounding (AnalysisContext& c, Info& info)
{
    const float reading = info.fundamentalHz;
    if (stiffnessOrFinePitch (c, info))
        return true;
    // The stiffness law and the harmonic clusters each weigh the upper
    // partials, which a stiff string stretches and a moving filter turns; the
    // ear hears the lowest ones. Neither step may move a reading away from them.
    const auto& s = c.structure;
    const auto sampleOf = [&c] (int frame) { return frame * c.hop + c.frameSize / 2; };
    const auto centres = s.found ? heldStretchCentres (c.analysisCentreSample, sampleOf (s.sustainStart),
                                                       sampleOf (s.sustainEnd), reading)
                                 : ringingCentres (c, reading);
    info.fundamentalHz = (float) nearerToSounding (c.mono, centres, c.sampleRate, reading, info.fundamentalHz);
    return false;
}

/** A glide read to settle well off the pitch the note holds is no glide of
    the note's: the track, which starts where the pitch has settled, slipped
    there onto a lag a ringing partial makes (a resonance over the note's
    end correlates nearly as well a period short by that partial's own), and
    its settle, carried into the tuning, would play the whole note that far
    off. It is dropped where the lowest partials over the hold sound nearer
    to the pitch read than to where the glide settles. */
void dropGlideSettlingOffTheHeldPitch (const AnalysisContext& c, Info& info)
{
    if (! info.pitchEnvValid || ! (std::abs (info.pitchEnvSettleCents) > settleIntoTuningCents) || ! (info.fundamentalHz > 0.0f))
        return;
    const double f0 = info.fundamentalHz, settled = f0 * std::exp2 (info.pitchEnvSettleCents / 1200.0);
    const auto [first, last] = heardPitchSpan (c);
    const double sounding = soundingPitchHz (c.mono, heldStretchCentres (c.analysisCentreSample, first, last, f0), c.sampleRate, f0,
                                             std::abs (settled / f0 - 1.0));
    if (std::isfinite (sounding) && std::abs (std::log (sounding / f0)) < std::abs (std::log (sounding / settled)))
        info.pitchEnvValid = false;
}
} // namespace

void estimateStiffnessAndFinePitch (AnalysisContext& c, Info& info)
{
    if (! info.pitched)
        return;
    const bool vibratoCentre = stiffnessOrFinePitchTowardSounding (c, info);
    heardOnFundamentalPartial (c, info, vibratoCentre);
    dropGlideSettlingOffTheHeldPitch (c, info);
}
} // namespace VeskSampleImport
