/*
 * Fits timbre settings to a tone's measured harmonics by minimising the weighted variance of the
 * log level error. fitDescriptors bundles the points and two switches into a Context, which each
 * search hands to modelError for every trial. The plain fit has to come first, since the jag and
 * formant searches start from it and the joint search starts from their results. No state outlives
 * a call.
 */
#include "analysis/timbre/VeskAnalyzer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>

// The descriptor refinement: a coordinate search over the model of a
// harmonic's log amplitude, from several starts, then the choice between the
// plain fit and those with JAG and FORMANT.

namespace VeskAnalysis
{
namespace
{
using DescFit = VeskAnalyzer::DescFit;
using Point = VeskAnalyzer::Point;

// The values index both `field` and the `moves` array in `search`, so a new entry needs a case in
// `field` and must stand before numFields.
enum Field { bright, soft, full, jag, formant, hfRoll, numFields };

double& field (DescFit& f, int index)
{
    switch (index)
    {
        case bright: return f.bright;
        case soft: return f.soft;
        case full: return f.full;
        case jag: return f.jag;
        case formant: return f.formant;
        default: return f.hfRoll;
    }
}

struct Context
{
    // Held by reference, so the points must outlive the Context.
    const std::vector<Point>& points;
    bool fullMoves;
    bool hfRollMoves;
};

double modelError (const Context& context, const DescFit& f)
{
    // Bright 0.5 leaves the template's slope alone; 0 gives a factor of -1.1 and 1 gives 1.
    double tiltFactor = 2.0 * (f.bright - 0.5);
    tiltFactor = tiltFactor < 0.0 ? tiltFactor * 1.1 : std::pow (tiltFactor, 1.6);
    // The corner in octaves above the fundamental: soft 0 puts it at 8, soft 0.5 near 3, soft 1 at
    // 0.
    const double cut = 8.0 * std::pow (1.0 - f.soft, 1.4);
    // Full 0.5 is neutral (ln 1), 1 triples the even harmonics, and 0 stops at ln 0.0001 rather
    // than minus infinity.
    const double evenGain = std::log (std::max (1.0e-4, f.full < 0.5 ? 2.0 * f.full : 1.0 + 4.0 * (f.full - 0.5)));

    double sw = 0.0, sr = 0.0, srr = 0.0;
    for (const auto& p : context.points)
    {
        double y = p.lnTemplate + tiltFactor * p.lnK;
        if (p.log2K > cut)
            y -= (p.log2K - cut) * (p.log2K - cut) / 8.0;
        if (context.fullMoves && p.even)
            y += evenGain;
        if (context.hfRollMoves)
            y -= f.hfRoll * p.freqSq / (15000.0 * 15000.0);
        if (f.jag > 1.0e-4)
            y = std::log (std::max (1.0e-30, std::exp (y) * (1.0 + 4.0 * f.jag * std::min (p.k / 32.0, 1.0))
                                                 + std::min (16.0 / p.k, 1.0) * std::min (p.k / 16.0, 1.0) * 0.02 * f.jag));
        if (f.formant > 0.01)
        {
            // One value sets both place and height: formant 0.5 centres the bump on harmonic 14
            // with a gain of 5.5.
            const double d = p.k - (2.0 + 24.0 * f.formant);
            y += std::log (1.0 + 9.0 * f.formant * std::exp (-d * d / 14.0));
        }
        const double r = y - p.lnMag;
        sw += p.weightedMag;
        sr += p.weightedMag * r;
        srr += p.weightedMag * r * r;
    }
    // Without weight every setting ties at 0, so searches stay where they start.
    if (sw <= 0.0)
        return 0.0;
    // Taking out the mean frees the fit from overall level: a residual of 0.3 at every point gives
    // an error of 0.
    const double mean = sr / sw;
    return srr / sw - mean * mean;
}

/** Coordinate search from `start` over bright and the free fields. */
DescFit search (const Context& context, DescFit start, bool jagFree, bool formantFree, bool softFree)
{
    std::array<bool, numFields> moves {};
    moves[bright] = true;
    moves[soft] = softFree;
    moves[full] = context.fullMoves;
    moves[jag] = jagFree;
    moves[formant] = formantFree;
    moves[hfRoll] = context.hfRollMoves;

    start.error = modelError (context, start);
    double step = 0.25;
    // The step halves only after a pass without gain, so the last size tried is 0.0078125; the
    // pass cap also counts passes that improve.
    for (int pass = 0; pass < 60 && step > 0.004; ++pass)
    {
        bool improved = false;
        for (int f = 0; f < numFields; ++f)
        {
            if (! moves[(size_t) f])
                continue;
            for (const double direction : { -1.0, 1.0 })
            {
                DescFit trial = start;
                const double before = field (trial, f);
                field (trial, f) = std::clamp (before + direction * step, 0.0, 1.0);
                if (field (trial, f) == before)
                    continue;
                trial.error = modelError (context, trial);
                // The small margin stops rounding noise from counting as progress and holding the
                // step up.
                if (trial.error < start.error - 1.0e-12)
                {
                    start = trial;
                    improved = true;
                }
            }
        }
        if (! improved)
            step *= 0.5;
    }
    return start;
}

// Leaves `error` as measured before the fields were zeroed.
void dropSmall (DescFit& f)
{
    if (f.jag < 0.08)
        f.jag = 0.0;
    if (f.formant < 0.08)
        f.formant = 0.0;
}
} // namespace

VeskAnalyzer::DescFit fitDescriptors (const std::vector<VeskAnalyzer::Point>& points, const VeskAnalyzer::DescFit& direct,
                                      bool fullMoves, bool hfRollMoves, bool startFullFromDirect)
{
    const Context context { points, fullMoves, hfRollMoves };
    // Where `fullMoves` is false, this value comes back unchanged in the result.
    const double startFull = startFullFromDirect ? direct.full : 0.5;

    DescFit base;
    bool haveBase = false;
    const std::array<std::pair<double, double>, 7> starts { { { direct.bright, direct.soft }, { 0.5, 0.0 }, { 0.2, 0.0 },
                                                               { 0.8, 0.0 }, { 0.5, 0.5 }, { 0.8, 0.5 }, { 0.2, 0.5 } } };
    for (const auto& [b, s] : starts)
    {
        DescFit start;
        start.bright = b;
        start.soft = s;
        start.full = startFull;
        const auto fitted = search (context, start, false, false, true);
        if (! haveBase || fitted.error < base.error)
        {
            base = fitted;
            haveBase = true;
        }
    }

    // From the best base, one field started at each of the given values.
    const auto bestStartingAt = [&] (int startField, std::initializer_list<double> values)
    {
        DescFit best;
        bool have = false;
        for (const double v : values)
        {
            DescFit start = base;
            field (start, startField) = v;
            const auto fitted = search (context, start, startField == jag, startField == formant, true);
            if (! have || fitted.error < best.error)
            {
                best = fitted;
                have = true;
            }
        }
        return best;
    };
    const DescFit bestJag = bestStartingAt (jag, { 0.25, 0.6 });
    // The bump's centre moves with the value, so small steps can miss a distant peak; these starts
    // centre it on harmonics 4.4, 9.2, 14, 18.8 and 23.6.
    const DescFit bestFormant = bestStartingAt (formant, { 0.1, 0.3, 0.5, 0.7, 0.9 });

    DescFit jointStart = bestJag;
    jointStart.formant = bestFormant.formant;
    const auto joint = search (context, jointStart, true, true, true);

    // A richer fit replaces the plain one only when it explains clearly more.
    DescFit chosen = base;
    double e = base.error;
    // Reads `e` by reference, so each accepted fit raises the bar for the next. From 0.010 a fit
    // must get below 0.006; under 0.0005 the fixed 0.0002 gain is the stricter test.
    const auto better = [&e] (const DescFit& f) { return f.error < 0.6 * e && f.error < e - 0.0002; };
    if (better (bestJag) && bestJag.jag >= 0.08)
    {
        chosen = bestJag;
        e = bestJag.error;
    }
    if (better (bestFormant) && bestFormant.formant >= 0.08)
    {
        chosen = bestFormant;
        e = bestFormant.error;
    }
    if (better (joint) && joint.jag >= 0.08 && joint.formant >= 0.08)
        chosen = joint;
    dropSmall (chosen);

    if (chosen.soft > 0.0)
    {
        DescFit start = chosen;
        start.soft = 0.0;
        // Soft is pinned at 0 while the other fields resettle, and a jag or formant already at
        // zero stays there.
        const auto softless = search (context, start, chosen.jag != 0.0, chosen.formant != 0.0, false);
        // Soft survives only if doing without it costs clearly more: at a chosen error of 0.010
        // the softless fit must exceed 0.020, at 0.001 it must exceed 0.003.
        const bool keepSoft = softless.error > chosen.error + 0.002 && chosen.error < 0.5 * softless.error;
        if (! keepSoft)
        {
            chosen = softless;
            dropSmall (chosen);
        }
    }
    return chosen;
}
} // namespace VeskAnalysis
