#pragma once

#include <optional>
#include <utility>
#include <vector>

namespace VeskSampleImport
{
/** A level follower on the signal itself, for onsets and releases that one
    analysis frame would smear: the RMS over the `window` samples ending at a
    sample. The window is one period of the note (so a steady tone reads
    steady), or 5 ms for a sound without pitch. Samples before the start of
    the file count as silence, and so does the one value a file starts on
    for a millisecond or more (silence moved off zero by an offset taken off
    the whole file). */
class FineLevel
{
public:
    FineLevel (const std::vector<float>& mono, double sampleRate, double fundamentalHz);
    /** A follower with a window of this many samples. */
    FineLevel (const std::vector<float>& mono, double sampleRate, int window);

    /** RMS of the window that ends just before `endSample`. */
    double at (long long endSample) const noexcept;
    /** RMS of the samples from..to - 1 (clipped to the signal; 0 when empty). */
    double span (long long from, long long to) const noexcept;

    int window() const noexcept { return length; }
    /** The follower's step for tracks read from it: a quarter millisecond. */
    int hop() const noexcept { return step; }
    double sampleRate() const noexcept { return rate; }
    long long size() const noexcept { return (long long) energy.size() - 1; }

private:
    std::vector<double> energy;   // running sum of squares, energy[0] = 0
    int length = 1, step = 1;
    double rate = 44100.0;
};

/** The value a file holds over its first millisecond or more when it holds
    one value there: the silence before the note, which taking the mean of a
    note with an offset of its own off the whole file has moved off zero.
    0 when the file does not start so. */
double leadingOffset (const std::vector<float>& mono, double sampleRate);

/** The point between lo and hi where a rising `below` turns false, halving the interval `steps` times. */
template <typename Below>
double bisect (double lo, double hi, int steps, Below below)
{
    for (int k = 0; k < steps; ++k)
    {
        const double mid = 0.5 * (lo + hi);
        (below (mid) ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

/** The 10 % and 90 % points (in steps, read between them linearly) of the
    first rise of a level track. The rise ends at the first point within 90 %
    of the highest level up to a little after it (`ahead` steps, and more in
    proportion to the rise so far), which keeps a later swell (the beating of
    a detuned stack) out of the top. Nothing when the track never starts
    below 10 %. */
std::optional<std::pair<double, double>> firstRise (const std::vector<double>& track, size_t ahead);

/** The time of a linear rise that, read through a trailing window of
    `windowSeconds`, climbs from 10 % to 90 % of its top in `riseSeconds`
    (0 when the window alone accounts for the rise). */
double rampForRise (double riseSeconds, double windowSeconds);

/** The attack time of the rise that ends at the first point reaching 90 % of
    the highest level up to a little after it (no later than `peakSample`),
    from the last point below 10 % of that level before it, with the window's
    own smear taken out; negative when there is no such rise. With
    `toNotePeak` the rise runs on to 90 % of the note's own peak, the highest
    level over 50 ms up to `peakSample`, when it gets there later: a note that
    sounds at once part of the way up is heard to swell until it is full.
    `mono` is the signal the follower reads. */
double measuredAttack (const FineLevel& level, const std::vector<float>& mono, long long peakSample, bool toNotePeak = false);
} // namespace VeskSampleImport
