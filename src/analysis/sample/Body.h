#pragma once

#include "analysis/sample/SampleInfo.h"

#include <array>
#include <cstdint>
#include <vector>

namespace VeskSampleImport
{
/** Up to three fixed resonances of an instrument body; entries beyond
    `bandCount` are 0. */
struct BodyEstimate
{
    int32_t bandCount = 0;
    std::array<float, 3> bandHz {};
    std::array<float, 3> bandGain {};   // 0..1
};

/** Looks for up to three bumps between 200 Hz and 4.5 kHz that lift groups
    of harmonics above the smooth trend of the harmonic levels in the 16384
    samples centred on `centre`. `bodyCurve` receives 8192 per-bin gains that
    are 1 at the top of the strongest bump (all 1 when nothing is found). No
    band is taken inside exclusionLow..exclusionHigh (when exclusionHigh > 0).
    False, with no bands, for an unpitched, too high, noisy or rough tone. */
bool analyzeBody (const std::vector<float>& signal, int centre, double sampleRate, double f0,
                  std::vector<float>& bodyCurve, BodyEstimate& estimate, double inharmonicity, double exclusionLow,
                  double exclusionHigh);

/** Writes a found body into the record: the bands (500, 1500 and 2500 Hz
    with gain 0 for missing ones), Q 6 and amount 0.8. */
void applyBody (const BodyEstimate& estimate, Info& info);

/** The gain the body written in `info` plays at each of the 8192 bins of a
    16384-point spectrum at `sampleRate`: the dry tone plus its bands mixed
    in, as the voice's body runs them. A cycle divided by this curve comes
    back, through the body, with the harmonic levels it was read with; one
    divided by the bumps the bands were found at would come back short
    wherever the bands lift less than the bumps stood (a bump a few dB high
    and many harmonics wide, under a band of Q 6 mixed in at 0.8). */
std::vector<float> playedBodyCurve (const Info& info, double sampleRate);
} // namespace VeskSampleImport
