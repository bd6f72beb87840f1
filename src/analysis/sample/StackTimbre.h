#pragma once

#include <functional>
#include <vector>

namespace VeskSampleImport
{
/** The most the beat at one moment mends of a harmonic the moment heard in a
    cancellation (12 dB): what a window hears deeper than that is the
    copies' spread and the window's leakage more than the beat. */
constexpr double stackMomentGainLimit = 4.0;

/** How a beating stack's harmonics sound on average: its copies add up at
    each harmonic as their phases stand at that moment, so one window of the
    note hears some harmonics swollen and others cancelled. For harmonics
    1..`count` of a stack of `voices` copies (their levels falling to
    `outerLevel` at the outermost, as `stackBeatPower` plays them) whose
    neighbours stand `phaseStep` periods apart at the onset and drift a
    period apart every `beatSeconds`, the amplitude over the beats over the
    amplitude a Hann window of `windowSeconds` centred `centreSeconds` after
    the onset hears (within 0.25..stackMomentGainLimit). */
std::vector<double> stackHarmonicGains (double phaseStep, double centreSeconds, double windowSeconds,
                                        double beatSeconds, int voices, double outerLevel, int count);

/** How an evenly stepped stack beats: `voices` copies whose neighbours
    stand `phaseStep` periods apart at `onsetSample` and drift a period
    apart every `seconds`. */
struct StackBeat
{
    double phaseStep = -1.0;
    int onsetSample = 0;
    double seconds = 0.0;
    int voices = 1;
};

/** The same, read over the note's hold rather than from the beat at one
    moment alone, which cannot tell how deep a cancellation the moment
    heard: for harmonics 1..`count` of `f0`, each harmonic's copies' level
    (what Hann windows of `window` samples a quarter window apart over
    samples `from`..`to` of `mono` hear of its band, over the swell `beat`
    gives it in each window and the level the note holds at there, the two
    read in turns) over what the window centred on `centre` hears of it,
    scaled so that a harmonic the moment heard as the beat tells keeps the
    beat's own gain; within 0.1..10. Empty when the hold has room for fewer
    than three windows, the beat is not known, or the windows' readings of
    the lowest harmonics stray from the beat's by over 2 dB on average (the
    copies keep to no even step). */
std::vector<double> stackHeldHarmonicGains (const std::vector<float>& mono, double sampleRate, double f0, int centre,
                                            int window, int from, int to, int count, const StackBeat& beat);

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
    those partials. With `cycleRead` (index k: what the cycle read of
    harmonic k at the moment, for k up to `count` at least) the moment's
    share is taken on those readings, and each window hears a harmonic's
    band over the floor beside it, so that the power the hold spreads about
    a harmonic counts and the noise under its band does not. Empty when the
    hold has room for fewer than three windows. */
std::vector<double> heldHarmonicGains (const std::vector<float>& mono, double sampleRate, double f0, int centre,
                                       int window, int from, int to, int count, bool partialsBetween,
                                       const std::vector<double>& cycleRead = {});

/** The gain at `hz` of what the note is played through (a filter that moves
    as the note sounds) over the window centred on sample `at`. */
using HeardResponse = std::function<double (int at, double hz)>;

/** For a note played as one cycle through a filter that moves: the gains
    for the cycle's harmonics (their amplitudes in `cycleHarmonics`, the
    fundamental first) with which, played through `response` as it moves
    and at the level each window sounds at, they come out at the levels the
    note sounds them at over samples `from`..`to` of `mono`: each harmonic
    at its mean level in dB over Hann windows of `window` samples a quarter
    window apart, those where the filter passes under a tenth of it and
    those 30 dB or more under the loudest left out. A moment's cycle holds that
    moment's timbre for the whole note, and where the note's timbre moves
    in a way the filter does not play (a clipped pluck's harmonics settling
    from a square-like crush to their own balance as its level falls), the
    rest of the note is played in the wrong one. A harmonic moves only by
    what it differs beyond 0.3 dB (what one window's reading tells), within
    0.25..4; empty when the hold has room for fewer than three windows. */
std::vector<double> heldHarmonicGainsThrough (const std::vector<float>& mono, double sampleRate, double f0, int window,
                                              int from, int to, const std::vector<double>& cycleHarmonics,
                                              const HeardResponse& response);
} // namespace VeskSampleImport
