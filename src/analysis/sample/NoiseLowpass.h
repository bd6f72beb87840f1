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

/** |H(f)|² of filter 1's 12 dB low-pass at `cutoffHz` and `resonance` as
    the engine plays it; 1 for an open filter (cutoff 0). */
double lowpassGain (double f, double cutoffHz, float resonance, double sampleRate);

/** A two-pole section y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2. */
struct BiquadSection
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
};

/** That low-pass as a section whose |H(f)|² is `lowpassGain`; passes the
    signal unchanged for an open filter (cutoff 0). */
BiquadSection lowpassSection (double cutoffHz, float resonance, double sampleRate);

/** Whether filter 1's low-pass at `cutoffHz` leaves the tone's harmonics
    (f0 apart, as the measure read them) as they are: they carry almost
    nothing above it. */
bool lowpassLeavesHarmonics (const CycleMeasure& measure, double f0, double cutoffHz);

/** Fits the noise colour and the low-pass cutoff together to the measured
    gaps, the filter modelled at `resonance` as the engine plays it, over
    the cutoffs above which the harmonics carry almost nothing, so the
    filter leaves the tone as it is. Found only when the pair explains the
    floor clearly better than the colour alone. The level is taken from the
    measure's own (its colour's where one was accepted, else the plain
    ratio); a floor whose colour was not accepted gets its level elsewhere. */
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

/** As `noiseLevelUnderUpperFloorDb`, but held under the floor where it
    stands lowest against the noise's colour over the top third of the
    gaps, read in runs half as wide as that third: where the colour
    cannot follow the floor at all (a voice's floor, lifted under its
    formants and sunk between them and above its last partials), the mean
    of the top third is set by its loudest gaps and the noise still sounds
    far over the floor around them. +inf when the gaps were not measured. */
double noiseLevelUnderLowestUpperRunDb (const CycleMeasure& measure, float tone, double cutoffHz, float resonance,
                                        double sampleRate);

/** Where the floor between the partials comes down to within `overTopDb`
    of where it stands over the top third of the gaps and stays there (the
    knee of a dark floor over a flat hiss): the lowest gap from which every
    run of gaps above stands within it. 0 where the floor still stands over
    that in the top third, or the gaps were not measured. */
double floorKneeHz (const CycleMeasure& measure, double overTopDb);

/** How the noise is read from a stretch of a signal: the window length, f0 and the stiffness. */
struct NoiseReading
{
    int window = 0;
    double f0 = 0.0;
    double inharmonicity = 0.0;
};

/** The median, over windows stepped half a window apart through samples
    `from` .. `to`, of the noise-to-harmonic ratio of the top third of the
    gaps (dB): where the floor stands up there against the tone over the
    whole stretch, not at one moment of it. +inf when fewer than three
    windows measured it. */
double upperFloorOverDb (const std::vector<float>& signal, double sampleRate, int from, int to, const NoiseReading& reading);

/** How the engines play their noise: its colour, the low-pass it goes
    through (0 open) and that filter's resonance. */
struct PlayedNoise
{
    float tone = 0.5f;
    double lowpassHz = 0.0;
    float resonance = 0.1f;
};
} // namespace VeskSampleImport
