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
} // namespace VeskSampleImport
