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

/** The same read from the note itself, for a note whose analysed moment
    does not speak for its hold: a stack whose copies keep to no even step
    (detuned unevenly, each with its own vibrato, or a recorded section), or
    a struck string whose partials die at their own rates, or a held note
    whose harmonics swing on their own (a section, a choir). For harmonics
    1..`count` of fundamental `f0`, each
    harmonic's mean amplitude over Hann windows of `window` samples a
    quarter window apart over samples `from`..`to` of `mono` (the held
    note), as a share of all of theirs, over its share in the window centred
    on `centre` (the analysed moment), within 0.25..4. Each harmonic's band
    reaches halfway to its neighbours, or, with `partialsBetween` (a
    sub-octave sounding at half the fundamental's odd multiples), halfway to
    those partials. Empty when the hold has room for fewer than three
    windows. */
std::vector<double> heldHarmonicGains (const std::vector<float>& mono, double sampleRate, double f0, int centre,
                                       int window, int from, int to, int count, bool partialsBetween);
} // namespace VeskSampleImport
