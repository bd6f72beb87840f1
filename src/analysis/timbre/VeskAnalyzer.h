#pragma once

#include "analysis/timbre/PhaseFit.h"
#include "engine/wavetable/Fft.h"
#include "engine/wavetable/TableParams.h"

#include <vector>

/** Turns one single cycle (4096 samples holding two periods of 2048; harmonic
    k in bin 2k) into the timbre settings of a wavetable engine and a noise
    amount. Holds its transform and the diagnostics of the last call, so one
    analyser serves one thread. */
class VeskAnalyzer
{
public:
    static constexpr int cycleSize = 4096;

    VeskAnalyzer();

    /** `harmonicCount` (clamped to 1..256) limits the harmonics read; with
        `fit` the values are refined by fitting a harmonic model, using
        `fundamentalHz` (0 when unknown) for the high-frequency roll-off. */
    VeskEngineParams estimate (const float* cycle, float& noiseGain, int harmonicCount, bool fit, double fundamentalHz);

    /** Six fitted descriptor values (0..1) and the fit's error. */
    struct DescFit
    {
        double bright = 0.5, soft = 0.0, full = 0.5, jag = 0.0, formant = 0.0, hfRoll = 0.0, error = 0.0;
    };

    /** One harmonic of the descriptor fit. */
    struct Point
    {
        double lnTemplate, lnK, log2K, lnMag, k, weightedMag, freqSq;
        bool even;
    };

    // Diagnostics of the last estimate.
    int lastHarmonics = 256, lastCount = 1, lastDivisor = 1;
    double lastFlatness = 0.0, lastPhaseResidual = 0.0, lastPhaseCurvature = 0.0, lastSlope = 0.0, lastTilt = 0.0,
           lastWarp = 0.0;

private:
    vesktable::Fft fft { 12 };
    std::vector<vesktable::Complex> timeBuffer, spectrumBuffer;
};

namespace VeskAnalysis
{
/** The harmonic model fit behind `estimate`'s refinement: the descriptor
    values that best explain the points' log magnitudes over the template.
    Returns the refined direct values. */
VeskAnalyzer::DescFit fitDescriptors (const std::vector<VeskAnalyzer::Point>& points, const VeskAnalyzer::DescFit& direct,
                                      bool fullMoves, bool hfRollMoves, bool startFullFromDirect);

/** Least-squares slope of ln values against ln k over k = 1..last, weighted
    by the values, using only values above 1e-6; 0 when degenerate. */
double logLogSlope (const HarmonicArray& values, int last) noexcept;
} // namespace VeskAnalysis
