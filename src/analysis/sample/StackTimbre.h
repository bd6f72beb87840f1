#pragma once

#include <vector>

namespace VeskSampleImport
{
/** How a beating stack's harmonics sound on average: its copies add up at
    each harmonic as their phases stand at that moment, so one window of the
    note hears some harmonics swollen and others cancelled. For harmonics
    1..`count` of a stack of `voices` copies whose neighbours stand
    `phaseStep` periods apart at the onset and drift a period apart every
    `beatSeconds`, the amplitude over the beats over the amplitude a Hann
    window of `windowSeconds` centred `centreSeconds` after the onset hears
    (within 0.25..4). */
std::vector<double> stackHarmonicGains (double phaseStep, double centreSeconds, double windowSeconds,
                                        double beatSeconds, int voices, int count);
} // namespace VeskSampleImport
