#pragma once

#include <vector>

namespace VeskSampleImport
{
/** One ringing partial of a struck note. */
struct RingingPartial
{
    double frequency = 0.0; // Hz
    double magnitude = 0.0; // in the first spectrum
    double decay = 0.0;     // dB per second, at least 0.05
    double weight = 0.0;    // share of the summed magnitudes
    double level = 0.0;     // dB
};

/** The strongest partials after an onset, their decay and pitch drift. */
struct RingingPartials
{
    bool analysed = false;     // at least three spectra fitted before the end
    std::vector<RingingPartial> parts;
    double driftCents = 0.0;   // magnitude-weighted median drift of the later spectra
    double t60Median = 0.0;    // s, from the weight-median decay rate
};

/** Takes spectra of 8192 samples at 0, 0.15, 0.4, 0.8, 1.4 and 2.2 s after
    onset + 5 ms, while they end before `limit`, and follows the up to 20
    strongest peaks (above 0.35 f0) of the first through them. Fewer than 5
    partials leave `parts` empty. */
RingingPartials findRingingPartials (const std::vector<float>& signal, double sampleRate, double f0, int onset,
                                     long long limit);
} // namespace VeskSampleImport
