#include "analysis/sample/OnsetPitchRefit.h"

#include "analysis/sample/StageFits.h"

#include <array>
#include <cmath>

namespace VeskSampleImport
{
namespace
{
constexpr std::array<float, 12> attackTimes { 0.001f, 0.002f, 0.003f, 0.004f, 0.006f, 0.008f,
                                              0.011f, 0.015f, 0.020f, 0.028f, 0.040f, 0.060f };
constexpr std::array<Cand, 4> attackShapes { { { stageLinear, 0.0f }, { stagePower, -0.5f },
                                               { stagePower, -1.0f }, { stagePower, 0.5f } } };

/** An attack below this is an instant start. */
constexpr float instantLimit = 0.0015f;

struct GlideModel
{
    double amount = 0.0;
    float attack = 0.001f, decay = 0.0f;
    Cand rise, fall;
    double error = 1e300;

    /** Offset of the glide at t, as a fraction of its amount. */
    double at (double t) const
    {
        if (t < attack)
            return stageRise (rise.type, rise.bend, t / attack);
        if (t < (double) attack + decay)
            return stageFall (fall.type, fall.bend, (t - attack) / decay);
        return 0.0;
    }
};

/** How much of the coarse glide the onset ridge hears on the fundamental
    partial: the ridge's least-squares amplitude along the glide's own fall,
    over the ridge points inside it, as a share of the glide's amount. The
    coarse track reads the period, and on a note whose partials lie off the
    harmonic places (a struck bar, a bell) the strong upper modes of the
    strike pull that reading away from the fundamental until they die, which
    draws a slow fall the fundamental never makes. 1 when too few ridge
    points lie inside the glide to tell. */
double ridgeShareOfGlide (const PitchEnvEstimate& estimate)
{
    const double start = estimate.attackModel ? (double) estimate.attackTime : 0.0;
    const double end = start + (double) estimate.decayTime;
    double gg = 0.0, rg = 0.0;
    int inside = 0;
    for (size_t i = 0; i < estimate.ridgeTimes.size() && i < estimate.ridgeCents.size(); ++i)
    {
        const double t = (double) estimate.ridgeTimes[i];
        if (t < start || t >= end || (! estimate.times.empty() && t < (double) estimate.times.front()))
            continue;
        const double g = (double) estimate.amountCents
                         * stageFall (estimate.decayShape, estimate.decayBend, (t - start) / (double) estimate.decayTime);
        gg += g * g;
        rg += g * (double) estimate.ridgeCents[i];
        ++inside;
    }
    return inside >= 8 && gg > 1e-9 ? rg / gg : 1.0;
}

/** Below this share the fundamental does not make the coarse glide. */
constexpr double heardGlideShare = 0.5;
} // namespace

bool refineOnsetPitchEnv (PitchEnvEstimate& working, const std::vector<float>& times, const std::vector<float>& cents)
{
    const size_t count = std::min (times.size(), cents.size());
    double energy = 0.0;
    for (size_t i = 0; i < count; ++i)
        energy += (double) cents[i] * cents[i];
    if (energy < 1e-6)
        return false;

    GlideModel instant, twoStage;
    GlideModel m;
    for (const float attack : attackTimes)
        for (size_t a = 0; a < (attack < instantLimit ? 1 : attackShapes.size()); ++a)
            for (const float decay : glideDecayTimes())
                for (const auto& fall : glideDecayShapes())
                {
                    m.attack = attack;
                    m.decay = decay;
                    m.rise = attackShapes[a];
                    m.fall = fall;
                    double ss = 0.0, sc = 0.0;
                    for (size_t i = 0; i < count; ++i)
                    {
                        const double v = m.at (times[i]);
                        ss += v * v;
                        sc += v * cents[i];
                    }
                    if (ss < 1e-9)
                        continue;
                    m.amount = sc / ss;
                    m.error = energy - sc * m.amount;
                    auto& best = attack < instantLimit ? instant : twoStage;
                    if (m.error < best.error)
                        best = m;
                }

    const bool useTwoStage = twoStage.error <= 0.1 * energy && twoStage.error < 0.5 * instant.error
                             && twoStage.attack >= 0.0025f;
    GlideModel chosen = useTwoStage ? twoStage : instant;
    if (! useTwoStage)
    {
        chosen.attack = 0.001f;
        chosen.rise = {};
    }

    int inGlide = 0, late = 0;
    double lateSquares = 0.0;
    const double glideEnd = (double) chosen.attack + chosen.decay;
    for (size_t i = 0; i < count; ++i)
    {
        if (times[i] < glideEnd)
            ++inGlide;
        if (times[i] > (double) chosen.attack + 1.3 * chosen.decay)
        {
            lateSquares += (double) cents[i] * cents[i];
            ++late;
        }
    }
    const float tailRms = late > 0 ? (float) std::sqrt (lateSquares / late) : 0.0f;
    working.relativeError = { (float) (instant.error / energy), (float) (twoStage.error / energy) };

    const float amount = (float) chosen.amount;
    const float r2 = (float) (1.0 - chosen.error / energy);
    if (! (std::abs (amount) >= 50.0f && inGlide >= 8 && r2 >= 0.75f && tailRms <= 0.35f * std::abs (amount)
           && (useTwoStage || working.valid)))
        return false;

    working.valid = true;
    working.amountCents = amount;
    working.decayTime = chosen.decay;
    working.decayShape = chosen.fall.type;
    working.decayBend = chosen.fall.bend;
    working.fitR2 = r2;
    working.tailRmsCents = tailRms;
    working.pointsInGlide = inGlide;
    working.attackTime = chosen.attack;
    working.attackShape = chosen.rise.type;
    working.attackBend = chosen.rise.bend;
    working.attackModel = useTwoStage;
    working.refined = true;
    return true;
}

void commitPitchEnvelope (PitchEnvEstimate& estimate, OnsetRidge* ridge, Info& info)
{
    if (ridge != nullptr)
    {
        auto& w = ridge->working;
        if (ridge->refitReady() && refineOnsetPitchEnv (w, ridge->times, ridge->cents))
            estimate = std::move (w);
        else
        {
            estimate.ridgeTimes = std::move (w.ridgeTimes);
            estimate.ridgeCents = std::move (w.ridgeCents);
            estimate.relativeError = w.relativeError;
            // A coarse glide the refit could not confirm stands only where
            // the fundamental's own ridge makes it too.
            if (estimate.valid && ridgeShareOfGlide (estimate) < heardGlideShare)
                estimate.valid = false;
        }
        info.pitchRidgeTimes = estimate.ridgeTimes;
        info.pitchRidgeCents = estimate.ridgeCents;
        info.pitchEnvFitR2 = estimate.fitR2;
        info.pitchEnvTailRms = estimate.tailRmsCents;
        *ridge = {};
    }
    if (! estimate.valid)
        return;
    info.pitchEnvValid = true;
    info.pitchEnvAmount = estimate.amountCents;
    info.pitchEnvDecay = estimate.decayTime;
    info.pitchEnvDecayShape = estimate.decayShape;
    info.pitchEnvDecayBend = estimate.decayBend;
    info.pitchEnvAttack = estimate.attackTime;
    info.pitchEnvAttackShape = estimate.attackShape;
    info.pitchEnvAttackBend = estimate.attackBend;
    info.pitchEnvHasAttack = estimate.attackModel;
    info.pitchEnvRefined = estimate.refined;
}
} // namespace VeskSampleImport
