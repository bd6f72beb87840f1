#include "analysis/resynth/Refiner.h"

#include "engine/wavetable/Fft.h"
#include "engine/wavetable/FrameStages.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
constexpr int refineHarmonics = vesktable::frameHarmonics;
constexpr int frameLength = vesktable::frameLength;
constexpr float noDistance = std::numeric_limits<float>::max();
constexpr float floorDb = -140.0f; // below the total harmonic energy

/** The searched descriptors, in the order one pass visits them. */
constexpr float VeskEngineParams::*descriptors[] {
    &VeskEngineParams::stretch, &VeskEngineParams::drive, &VeskEngineParams::pw,  &VeskEngineParams::crush,
    &VeskEngineParams::full,    &VeskEngineParams::bright, &VeskEngineParams::soft, &VeskEngineParams::jag,
    &VeskEngineParams::warp,    &VeskEngineParams::formant,
};

/** Fixed starting timbres of the full mode, on top of the neutral record. */
struct Archetype
{
    float pw = 0.0f, crush = 0.0f, bright = 0.5f, drive = 0.0f, jag = 0.0f;
};
constexpr Archetype archetypes[] {
    { .pw = 0.8f }, { .crush = 0.6f }, { .bright = 0.7f, .drive = 0.6f }, { .bright = 0.9f }, { .bright = 0.7f, .jag = 0.6f },
};
} // namespace

std::unique_ptr<VeskRefiner> VeskRefiner::create()
{
    return std::unique_ptr<VeskRefiner> (new VeskRefiner());
}

VeskRefiner::VeskRefiner() : frameFft (vesktable::Fft::shared (12)) {}

void VeskRefiner::analyse (const float* frame, float* levels) noexcept
{
    const float peak = vesktable::peakOf (frame, frameLength);
    const float gain = peak < 1.0e-9f ? 1.0f : 1.0f / peak;
    for (int i = 0; i < frameLength; ++i)
        frameIn[(size_t) i] = { frame[i] * gain, 0.0f };
    frameFft.forward (frameIn.data(), frameOut.data());

    // Levels against the frame's harmonic energy rather than its peak: the
    // peak moves with the phases, and a recording's phases are not the
    // engine's, which would shift every level of one frame against the other.
    double energy = 0.0;
    for (int h = 1; h <= refineHarmonics; ++h)
        energy += (double) std::norm (frameOut[(size_t) (2 * h)]);
    const float energyDb = energy > 1.0e-20 && std::isfinite (energy) ? (float) (10.0 * std::log10 (energy)) : 0.0f;
    for (int h = 1; h <= refineHarmonics; ++h)
    {
        const float magnitude = std::abs (frameOut[(size_t) (2 * h)]);
        if (magnitude > 0.00001f)
            levels[h] = std::max (floorDb, 20.0f * std::log10 (magnitude) - energyDb);
        else
            levels[h] = floorDb;
    }
}

double VeskRefiner::centroid (const float* levels) const noexcept
{
    double sum = 0.0, weighted = 0.0;
    for (int h = 1; h <= comparedHarmonics; ++h)
    {
        const double amplitude = std::pow (10.0, (double) levels[h] / 20.0);
        sum += amplitude;
        weighted += h * amplitude;
    }
    return sum > 1.0e-12 ? weighted / sum : 1.0;
}

float VeskRefiner::distance (const VeskEngineParams& params)
{
    std::array<float, frameLength> frame;
    renderer.renderFrame (params, frame.data(), 0.0f, 0);
    std::array<float, refineHarmonics + 1> levels;
    analyse (frame.data(), levels.data());

    double mse = 0.0;
    for (int h = 1; h <= comparedHarmonics; ++h)
    {
        const double d = (double) levels[(size_t) h] - targetDb[(size_t) h];
        mse += d * d;
    }
    mse /= comparedHarmonics;
    const double c = std::log2 (std::max (1.0, centroid (levels.data()))) - std::log2 (std::max (1.0, targetCentroid));
    return (float) (mse + 200.0 * c * c);
}

double VeskRefiner::playedPower (const VeskEngineParams& params)
{
    std::array<float, frameLength> frame;
    renderer.renderFrame (params, frame.data(), 0.0f, 0);
    double power = 0.0;
    for (const float x : frame)
        power += (double) x * (double) x;
    power /= frameLength;
    return power > silentPower && std::isfinite (power) ? power : silentPower;
}

void VeskRefiner::descend (VeskEngineParams& params, float VeskEngineParams::*field)
{
    // Only a strictly smaller distance moves the value, so the current value
    // wins every tie and a NaN distance never wins.
    float best = params.*field;
    float bestD = distance (params);
    auto tryValue = [&] (float v)
    {
        params.*field = v;
        const float d = distance (params);
        if (d < bestD)
        {
            best = v;
            bestD = d;
        }
    };
    auto searchAround = [&] (float radius, int steps)
    {
        params.*field = best;
        bestD = distance (params);
        const float lo = std::max (0.0f, best - radius), hi = std::min (1.0f, best + radius);
        for (int k = 0; k <= steps; ++k)
            tryValue (lo + (hi - lo) * (float) k / (float) steps);
    };

    for (int k = 0; k <= 8; ++k)
        tryValue (0.125f * (float) k);
    searchAround (0.125f, 6);
    searchAround (0.03125f, 4);
    params.*field = best;
}

void VeskRefiner::coordinateDescent (VeskEngineParams& params, int passes)
{
    for (int pass = 0; pass < std::max (1, passes); ++pass)
        for (auto field : descriptors)
            descend (params, field);
}

VeskEngineParams VeskRefiner::refine (const float* target, const VeskEngineParams& start, bool full,
                                      int recordedHarmonics)
{
    std::array<float, frameLength> copy;
    std::copy (target, target + frameLength, copy.begin());
    vesktable::scaleToPeak (copy.data(), frameLength, 1.0f);
    analyse (copy.data(), targetDb.data());
    // A cycle taken from a recording stops at the harmonics its sample rate
    // left: above them it says nothing, and the engine's own harmonics there
    // (which playback band-limits anyway) must not outweigh the heard ones.
    // Below that band a missing harmonic is one the sound lacks: a sine's
    // cycle ends at its fundamental, and what a candidate adds above it is
    // heard, so the band comes from the source, never from where the
    // target's harmonics happen to end.
    comparedHarmonics = std::clamp (recordedHarmonics, 1, refineHarmonics);
    targetCentroid = centroid (targetDb.data());

    if (! full)
    {
        auto result = start;
        coordinateDescent (result, 3);
        return result;
    }

    // Survey the base shapes with one pass each; the lowest shape wins ties.
    int bestShape = -1;
    float bestShapeD = noDistance;
    for (int s = shapeSaw; s <= shapeSine; ++s)
    {
        auto candidate = start;
        candidate.shape = s;
        coordinateDescent (candidate, 1);
        const float d = distance (candidate);
        if (d < bestShapeD)
        {
            bestShape = s;
            bestShapeD = d;
        }
    }
    if (bestShape < 0)
        bestShape = std::clamp ((int) start.shape, (int) shapeSaw, (int) shapeSine);

    auto result = start;
    result.shape = bestShape;
    float bestD = noDistance;
    auto consider = [&] (VeskEngineParams candidate)
    {
        coordinateDescent (candidate, 3);
        const float d = distance (candidate);
        if (d < bestD)
        {
            result = candidate;
            bestD = d;
        }
    };

    consider (result);
    for (const auto& a : archetypes)
    {
        VeskEngineParams candidate; // the neutral record
        candidate.shape = bestShape;
        candidate.cycle = start.cycle;
        candidate.cyclekey = start.cyclekey;
        candidate.pw = a.pw;
        candidate.crush = a.crush;
        candidate.bright = a.bright;
        candidate.drive = a.drive;
        candidate.jag = a.jag;
        consider (candidate);
    }
    return result;
}
