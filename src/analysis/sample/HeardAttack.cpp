#include "analysis/sample/HeardAttack.h"

#include "analysis/sample/FineLevel.h"

#include <algorithm>
#include <cmath>

namespace VeskSampleImport
{
namespace
{
long long heardWindow (double sampleRate, double fundamentalHz)
{
    const double periods = fundamentalHz >= 20.0 && fundamentalHz <= 5000.0 ? 2.0 * sampleRate / fundamentalHz : 0.0;
    return std::max ((long long) std::llround (shortestHeardWindowSeconds * sampleRate), (long long) std::ceil (periods));
}

/** The centred level every `hop` samples from sample 0 (the onset: the
    energy holds nothing before it) to `end`, and the 10 % to 90 % rise in
    seconds to the highest that level gets over 50 ms; `heldShare` gets the
    mean level over the second half of the track against that top. */
double riseOf (const std::vector<double>& energy, long long window, long long hop, long long end, double sampleRate,
               double* topReached = nullptr, double* heldShare = nullptr, HeardTop topOf = HeardTop::wholeSpans)
{
    const auto size = (long long) energy.size() - 1;
    end = std::min (end, size);
    std::vector<double> level;
    for (long long c = 0; c <= end; c += hop)
    {
        const long long a = std::clamp (c - window / 2, 0LL, size), b = std::clamp (c + window / 2, 0LL, size);
        level.push_back (std::sqrt (std::max (0.0, energy[(size_t) b] - energy[(size_t) a]) / (double) window));
    }
    const int n = (int) level.size();
    const int half = std::max (1, (int) std::lround (0.025 * sampleRate / (double) hop));
    if (n < 2 * half + 2)
        return -1.0;
    // The mean over 50 ms, run along the track: from the first point whose
    // span lies whole after the onset, or from the onset, where a point
    // nearer it than half the span averages what of the span follows it.
    const int first = topOf == HeardTop::fromOnset ? 0 : half;
    double sum = 0.0, top = 0.0;
    for (int i = 0; i < first + half; ++i)
        sum += level[(size_t) i];
    for (int i = first; i + half < n; ++i)
    {
        sum += level[(size_t) (i + half)];
        if (i - half - 1 >= 0)
            sum -= level[(size_t) (i - half - 1)];
        top = std::max (top, sum / (double) (std::min (i, half) + half + 1));
    }
    if (! (top > 0.0))
        return -1.0;
    const auto crossing = [&] (double threshold) {
        for (int i = 1; i < n; ++i)
            if (level[(size_t) i] >= threshold)
            {
                const double a = level[(size_t) i - 1], b = level[(size_t) i];
                return (i - 1 + std::clamp ((threshold - a) / (b - a), 0.0, 1.0)) * (double) hop;
            }
        return -1.0;
    };
    const double low = level.front() >= 0.1 * top ? 0.0 : crossing (0.1 * top), high = crossing (0.9 * top);
    if (topReached != nullptr)
        *topReached = high;
    if (heldShare != nullptr)
    {
        double held = 0.0;
        for (int i = n / 2; i < n; ++i)
            held += level[(size_t) i];
        *heldShare = held / (double) (n - n / 2) / top;
    }
    return low >= 0.0 && high >= low ? (high - low) / sampleRate : -1.0;
}

std::vector<double> energyOf (const float* x, long long count, double offset)
{
    std::vector<double> energy ((size_t) count + 1, 0.0);
    for (long long i = 0; i < count; ++i)
        energy[(size_t) i + 1] = energy[(size_t) i] + ((double) x[i] - offset) * ((double) x[i] - offset);
    return energy;
}

/** Where a rise already sounding at `at` began: the rough onset of a slow
    rise, or of one whose loudest moments come late, stands far into it.
    Back from `at` while the note still sounds over what the file's opening
    holds (a gap of 20 ms ends the walk), never into a silence holding noise. */
long long riseStartBefore (const HeardSignal& note, long long at, double loudest)
{
    const auto& [mono, sampleRate, fundamentalHz, offset] = note;
    const auto peakOf = [&] (long long from, long long count) {
        double peak = 0.0;
        for (long long i = std::max (0LL, from); i < std::min ((long long) mono.size(), from + count); ++i)
            peak = std::max (peak, std::abs ((double) mono[(size_t) i] - offset));
        return peak;
    };
    const auto block = std::max (1LL, (long long) std::llround (0.001 * sampleRate));
    const auto gap = std::max (1LL, (long long) std::llround (0.02 * sampleRate));
    const double level = std::max (1.0e-4 * loudest, 4.0 * peakOf (0, gap));
    long long start = at;
    for (long long b = at - block; b >= 0 && start - b <= gap; b -= block)
        if (peakOf (b, block) >= level)
            start = b;
    return start;
}
} // namespace

HeardSignal::HeardSignal (const std::vector<float>& samples, double rate, double fundamental)
    : mono (samples), sampleRate (rate), fundamentalHz (fundamental), offset (leadingOffset (samples, rate))
{
}

long long soundStart (const HeardSignal& note, long long roughOnset)
{
    const auto& [mono, sampleRate, fundamentalHz, offset] = note;
    double loudest = 0.0;
    for (auto v : mono)
        loudest = std::max (loudest, std::abs ((double) v - offset));
    const auto size = (long long) mono.size();
    const long long from = std::clamp (roughOnset - (long long) std::llround (0.02 * sampleRate), 0LL, size);
    for (long long i = from; i < size; ++i)
        if (std::abs ((double) mono[(size_t) i] - offset) >= 1.0e-4 * loudest)
            return i;
    return from;
}

long long riseStart (const HeardSignal& note, long long roughOnset)
{
    const auto start = soundStart (note, roughOnset);
    double loudest = 0.0;
    for (auto v : note.mono)
        loudest = std::max (loudest, std::abs ((double) v - note.offset));
    const long long from = std::clamp (roughOnset - (long long) std::llround (0.02 * note.sampleRate), 0LL,
                                       (long long) note.mono.size());
    return start == from ? riseStartBefore (note, start, loudest) : start;
}

long long firstAudibleSample (const std::vector<float>& mono)
{
    float loudest = 0.0f;
    for (const float v : mono)
        loudest = std::max (loudest, std::abs (v));
    const auto sounds
        = std::find_if (mono.begin(), mono.end(), [loudest] (float v) { return std::abs (v) >= 0.001f * loudest; });
    return (long long) (sounds - mono.begin());
}

namespace
{
/** `riseOf` on the note's own level from `onset` to `heldEnd`. */
double riseFromOnset (const HeardSignal& note, long long onset, long long heldEnd, double* heldShare, HeardTop topOf)
{
    const auto& [mono, sampleRate, fundamentalHz, offset] = note;
    const auto size = (long long) mono.size();
    if (onset < 0 || onset >= size || heldEnd <= onset)
        return -1.0;
    const auto energy = energyOf (mono.data() + onset, size - onset, offset);
    const long long hop = std::max (1LL, (long long) std::llround (0.00025 * sampleRate));
    return riseOf (energy, heardWindow (sampleRate, fundamentalHz), hop, heldEnd - onset, sampleRate, nullptr, heldShare,
                   topOf);
}
} // namespace

double heardRiseSeconds (const HeardSignal& note, long long onset, long long heldEnd, double* heldShare, HeardTop topOf)
{
    double share = -1.0;
    const double rise = riseFromOnset (note, onset, heldEnd, &share, topOf);
    if (heldShare != nullptr)
        *heldShare = rise < 0.0 ? -1.0 : share;
    return rise;
}

double heldShareOfHeardPeak (const HeardSignal& note, long long onset, long long heldEnd)
{
    double share = -1.0;
    heardRiseSeconds (note, onset, heldEnd, &share);
    return share;
}

namespace
{
/** The ramp whose rise over `later` (from its first sample on, less
    `offset`) lasts `rise`, as `rampForHeardRise` finds it; `available`
    tells how many samples `later` holds. */
double rampOver (const float* later, long long available, double offset, double sampleRate, double fundamentalHz,
                 double rise, const RampShape& shape = {}, HeardTop topOf = HeardTop::wholeSpans)
{
    const long long window = heardWindow (sampleRate, fundamentalHz);
    const long long hop = std::max (1LL, (long long) std::llround (0.00025 * sampleRate));
    const double longest = rise / 0.8 + (double) window / sampleRate;
    // A trial: the later periods under a ramp from its first sample on,
    // long enough past the ramp for the 50 ms peak.
    const long long length = (long long) std::ceil ((longest + 0.1) * sampleRate) + window;
    if (length > available)
        return -1.0;
    std::vector<float> trial ((size_t) length);
    double reached = 0.0;
    const auto riseFor = [&] (double ramp) {
        const double samples = ramp * sampleRate;
        for (long long n = 0; n < length; ++n)
        {
            const double x = samples > 0.0 ? std::min (1.0, (double) n / samples) : 1.0;
            const double gain = shape ? shape (x) : x;
            trial[(size_t) n] = (float) (gain * ((double) later[n] - offset));
        }
        return riseOf (energyOf (trial.data(), length, 0.0), window, hop, length, sampleRate, &reached, nullptr, topOf);
    };
    // A trial whose level comes near its top only well after its ramp is
    // done took that top from a swell of the later periods (a tremolo, a
    // crescendo), which the envelope after an attack, falling or holding,
    // never plays: such trials tell nothing.
    const auto fits = [&] (double ramp) { return reached <= ramp * sampleRate + (double) window; };
    const double quickest = riseFor (0.0);
    if (! (quickest >= 0.0) || ! fits (0.0))
        return -1.0;
    if (rise <= quickest)
        return 0.0;
    if (riseFor (longest) < rise)
        return -1.0;
    const double ramp = bisect (0.0, longest, 24, [&] (double r) { return riseFor (r) < rise; });
    riseFor (ramp);
    return fits (ramp) ? ramp : -1.0;
}
} // namespace

double rampForHeardRise (const HeardSignal& note, long long onset, double after, double rise)
{
    const auto& [mono, sampleRate, fundamentalHz, offset] = note;
    const long long laterFrom = onset + (long long) std::llround (after * sampleRate);
    if (laterFrom < 0 || laterFrom >= (long long) mono.size())
        return -1.0;
    return rampOver (mono.data() + laterFrom, (long long) mono.size() - laterFrom, offset, sampleRate, fundamentalHz,
                     rise);
}

double rampForPlayedRise (const std::vector<float>& played, double sampleRate, double fundamentalHz, double rise,
                          const RampShape& shape, HeardTop topOf)
{
    return rampOver (played.data(), (long long) played.size(), 0.0, sampleRate, fundamentalHz, rise, shape, topOf);
}
} // namespace VeskSampleImport
