#pragma once

#include <vector>

namespace VeskSampleImport
{
struct SweepResult
{
    bool found = false;
    double settledHz = 0.0; // where the glide comes to rest
    double startHz = 0.0;   // the first tracked pitch
};

/** The frame constants of the sweep tracker at a sample rate. */
struct SweepFrames
{
    int length = 0; // L, samples per analysed frame
    int step = 0;   // H
    int fftSize = 0;
    int lowBin = 0;
    int highBin = 0;
    int lobeHalfWidth = 0; // K, bins
};

SweepFrames sweepFrames (double sampleRate);

/** Follows the one dominant spectral peak of a wide glide (a pitched drum, a
    riser) through the active frames and reports where it settles. Frames
    whose level is below 0.2 x the loudest are skipped. */
SweepResult trackSweep (const std::vector<float>& signal, double sampleRate, int activeStart, int activeEnd,
                        const std::vector<float>& rms, int hop, int frameSize);
} // namespace VeskSampleImport
