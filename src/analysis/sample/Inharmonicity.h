#pragma once

#include <cstdint>
#include <vector>

namespace VeskSampleImport
{
/** How far the partials of a stiff string or bar are stretched above the
    harmonic series: fn = n f0 sqrt(1 + B n²). */
struct InharmonicityFit
{
    bool valid = false;            // the stretched law explains the partials clearly better
    float f0 = 0.0f;               // refined fundamental of the stretched law, Hz
    float b = 0.0f;                // stiffness coefficient, 0..0.003
    float stretchCents = 0.0f;     // stretch of the highest inlier harmonic
    float rmsFitCents = 0.0f;      // inliers against the stretched law
    float rmsHarmonicCents = 0.0f; // inliers against the best plain harmonic series
    float stretchSlope = 0.0f;     // weighted slope of ln(1 + B n²) over ln n
    int32_t inliers = 0;
    int32_t highestHarmonic = 0;
};

/** One partial found by the stiffness search. */
struct Pk
{
    int32_t n = 0;
    double hz = 0.0;
    double mag = 0.0;
};

/** Weighted fit of the stiff-string law to the partials; B limited to
    0..0.003 (f0 then recomputed under the limited B). False, with f0 and b
    untouched, when the partials cannot define the law. */
bool fitStiffLaw (const std::vector<Pk>& peaks, double& f0, double& b);

/** Tracks up to 60 partials of f0 in a Hann window of `windowLength`
    (1024..16384) samples centred on `centre` and fits the stiff-string law. */
InharmonicityFit estimateInharmonicity (const std::vector<float>& signal, int centre, double sampleRate, double f0,
                                        int windowLength);
} // namespace VeskSampleImport
