#pragma once

#include <functional>
#include <vector>

namespace VeskSampleImport
{
/** A note's samples as the heard-attack readings take them: the level the
    file's opening silence stands at (an offset taken off the whole file
    moves it off zero) is read once here and taken off every sample they
    read. */
struct HeardSignal
{
    HeardSignal (const std::vector<float>& samples, double rate, double fundamental);

    const std::vector<float>& mono;
    double sampleRate, fundamentalHz;
    double offset;
};

/** The peak a rise is read to: the highest level averaged over 50 ms
    spans that lie whole after the onset, or over spans about each point
    where a point near the onset averages only what of its span follows the
    onset (the peak as the ear takes it in a note that falls from its start). */
enum class HeardTop
{
    wholeSpans,
    fromOnset
};

/** The shortest window the level of a rise is read over (seconds). */
constexpr double shortestHeardWindowSeconds = 0.005;

/** Where the note's sound starts: the first sample from 20 ms before
    `roughOnset` on that stands 80 dB or less under the loudest off the
    silence the file starts on (a file whose silence holds noise over that
    starts at the search's start, in its silence). */
long long soundStart (const HeardSignal& note, long long roughOnset);

/** Where the rise the note's sound starts with began: `soundStart`, or,
    when the note already sounds where that search starts (a slow rise, or
    one whose loudest moments come late, puts the rough onset far into
    it), back from there while the note sounds over what the file's
    opening holds, to before a gap of 20 ms. */
long long riseStart (const HeardSignal& note, long long roughOnset);

/** The first sample that stands at a thousandth of the loudest (60 dB
    under it): where a note's first sound begins, however slowly the note
    swells in after it; the signal's end when none does. */
long long firstAudibleSample (const std::vector<float>& mono);

/** The rise of a note as it is heard: its level (the RMS over a window of
    two periods, 5 ms at least, centred on each point, read every quarter
    millisecond from the onset, nothing before it counting) from 10 % to
    90 % of the note's own peak, the highest that level gets averaged over
    50 ms before `heldEnd` (samples). A hammer's or a pick's flash over
    that peak counts as the note being up; a swell within the held span
    counts as its rise. Seconds; negative when there is no span to read or
    it is silent. `heldShare`, when given, gets what
    `heldShareOfHeardPeak` reads, from the same pass over the level. */
double heardRiseSeconds (const HeardSignal& note, long long onset, long long heldEnd, double* heldShare = nullptr,
                         HeardTop topOf = HeardTop::wholeSpans);

/** The level the note holds over the second half of the span to
    `heldEnd`, as a share of the peak `heardRiseSeconds` rises to (both read
    on its level); negative where that reading cannot be made. */
double heldShareOfHeardPeak (const HeardSignal& note, long long onset, long long heldEnd);

/** The linear ramp whose rise, laid over the note's own later periods
    (from `after` seconds past `onset` on) and read as `heardRiseSeconds`
    reads it, lasts `rise` seconds: the attack to play for that rise.
    Negative when the file holds too little past there to try ramps on,
    when no ramp up to the longest that could read so can reach it, or when
    the trials come near their top only well after their ramps (the later
    periods swell). */
double rampForHeardRise (const HeardSignal& note, long long onset, double after, double rise);

/** The gain of a rising stage at x (0..1) of its time; linear when empty. */
using RampShape = std::function<double (double)>;

/** The ramp whose rise, laid over `played` (the note as the engine plays it
    from its first sample) in `shape` (linear when empty) and read as
    `heardRiseSeconds` reads it, lasts `rise` seconds; negative as
    `rampForHeardRise` is, or when `played` is too short to try the ramps on. */
double rampForPlayedRise (const std::vector<float>& played, double sampleRate, double fundamentalHz, double rise,
                          const RampShape& shape = {}, HeardTop topOf = HeardTop::wholeSpans);
} // namespace VeskSampleImport
