#pragma once

#include "analysis/cycle/CycleBuilder.h"

namespace VeskSampleImport
{
/** A noise colour played through filter 1 as a 12 dB low-pass: what the
    engines' one-pole colour alone cannot follow (a breath flat to a few kHz
    that falls steeply above). */
struct NoiseLowpass
{
    bool found = false;
    double cutoffHz = 0.0;
    float tone = 0.5f;
    float levelDb = -200.0f; // the noise level refitted through the filter
};

/** Fits the noise colour and the low-pass cutoff together to the measured
    gaps, the filter modelled at `resonance` as the engine plays it. Found
    only when the pair explains the floor clearly better than the colour
    alone and the harmonics above the cutoff carry almost nothing, so the
    filter leaves the tone as it is. */
NoiseLowpass fitNoiseLowpass (const CycleMeasure& measure, double f0, float resonance, double sampleRate);

/** The highest noise level (dB, as the measure's levels) at which noise of
    colour `tone`, through the low-pass at `cutoffHz` (0 open), stands no
    higher than the measured floor over the top third of the gaps (within
    3 dB, the spread of its reading). A level
    matched to the whole floor's energy is set by its loudest gaps; where the
    colour cannot follow a floor that falls away above them (the breath of a
    voice under its formants, the bow noise of a section), the noise would
    sound far over the floor up there and brighten the note. +inf when the
    gaps were not measured. */
double noiseLevelUnderUpperFloorDb (const CycleMeasure& measure, float tone, double cutoffHz, float resonance,
                                    double sampleRate);
} // namespace VeskSampleImport
