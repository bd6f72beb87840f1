/*
 * Picks the spectral peak that stands clearest of its neighbours and reads an attack time from
 * that partial's amplitude alone. The gap found with the peak sets the length of the reading
 * window, so the two must stay together. The rise measured on the signal is then matched by
 * computed ramps read through the same window and the same rise detector, which cancels the
 * window's smear. A result of -1 means no reading, while 0 means a rise no longer than an instant
 * start would show.
 */
#include "analysis/sample/PartialRise.h"

#include "analysis/sample/FineLevel.h"
#include "analysis/sample/HannWeight.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace VeskSampleImport
{
namespace
{
/** The window is this many of its bins long per gap: the neighbours fall on
    the Hann's fourth null, under its -45 dB sidelobes. */
constexpr double binsToNeighbour = 4.0;
// With four bins to the gap, this rules out partials closer than 40 Hz to a neighbour.
constexpr double longestWindowSeconds = 0.1;

std::vector<double> hann (int length)
{
    std::vector<double> w ((size_t) length);
    for (int i = 0; i < length; ++i)
        w[(size_t) i] = hannMidpointWeight (i, length);
    return w;
}

/** `count` readings, `hop` samples apart from `first`, of the magnitude of
    `value (sample)` summed under the window `w` centred on each point. */
template <typename Value>
std::vector<double> windowedTrack (const std::vector<double>& w, long long first, long long hop, int count, Value&& value)
{
    std::vector<double> track ((size_t) count);
    const auto half = (long long) w.size() / 2;
    for (int k = 0; k < count; ++k)
    {
        // This can be negative or run past the end, so `value` must accept any sample index.
        const long long from = first + k * hop - half;
        decltype (value (0LL)) sum {};
        for (size_t m = 0; m < w.size(); ++m)
            sum += w[m] * value (from + (long long) m);
        track[(size_t) k] = std::abs (sum);
    }
    return track;
}
} // namespace

IsolatedPartial mostIsolatedPartial (const std::vector<SpecPeak>& peaks, const std::vector<double>& notesHz)
{
    // Notes with a harmonic within one bin of the reading window about `hz`.
    const auto notesMeetingAt = [&notesHz] (double hz, double gapHz) {
        int count = 0;
        // The harmonic number is at least 1, so a peak far below a note is not matched to harmonic
        // 0. For notes at 200 and 300 Hz, a peak at 600 Hz with a gap of 100 Hz lies within 25 Hz
        // of a harmonic of both and counts 2.
        for (const double f : notesHz)
            if (f > 0.0 && std::abs (hz - f * std::max (1.0, std::round (hz / f))) < gapHz / binsToNeighbour)
                ++count;
        return count;
    };
    double strongest = 0.0;
    for (const auto& p : peaks)
        strongest = std::max (strongest, p.mag);
    IsolatedPartial best;
    double bestMag = 0.0;
    for (const auto& p : peaks)
    {
        if (p.hz <= 0.0 || p.mag < std::pow (10.0, -10.0 / 20.0) * strongest)
            continue;
        // The peak's mirror image at -hz is 2 * hz away, which caps the gap even for a lone peak.
        double gap = 2.0 * p.hz;
        for (const auto& q : peaks)
            if (&q != &p && q.mag >= std::pow (10.0, -26.0 / 20.0) * p.mag)
                gap = std::min (gap, std::abs (q.hz - p.hz));
        if (notesMeetingAt (p.hz, gap) > 1)
            continue;
        if (gap > best.gapHz || (gap == best.gapHz && p.mag > bestMag))
            best = { p.hz, gap }, bestMag = p.mag;
    }
    return best;
}

double partialRiseAttack (const std::vector<float>& mono, double sampleRate, IsolatedPartial partial, long long peakSample)
{
    if (! partial.found() || sampleRate <= 0.0)
        return -1.0;
    // A gap of 100 Hz at 48 kHz gives 1920 samples, or 40 ms.
    const double windowSamples = std::ceil (binsToNeighbour * sampleRate / partial.gapHz);
    if (! (windowSamples <= longestWindowSeconds * sampleRate))
        return -1.0;
    const auto length = (int) windowSamples;
    const long long end = std::min (peakSample, (long long) mono.size());
    // Readings lie about a quarter of a millisecond apart: 12 samples at 48 kHz, which makes
    // `ahead` 20 readings, or 5 ms.
    const long long hop = std::max (1LL, std::llround (0.00025 * sampleRate));
    const auto ahead = (size_t) std::llround (0.005 * sampleRate / (double) hop);
    const auto w = hann (length);

    // The first window lies before the signal, where samples read as zero, so the track starts
    // from silence even if the sound starts at sample 0.
    const long long first = -length / 2;
    const int count = (int) ((end - first) / hop) + 1;
    if (count < 2)
        return -1.0;
    // The signal turned down by the partial's frequency, so that it sits at 0 Hz.
    std::vector<std::complex<double>> turned ((size_t) std::max (0LL, std::min ((long long) mono.size(), end + length)));
    const double turn = juce::MathConstants<double>::twoPi * partial.hz / sampleRate;
    for (size_t n = 0; n < turned.size(); ++n)
        turned[n] = (double) mono[n] * std::polar (1.0, -turn * (double) n);
    const auto size = (long long) turned.size();
    const auto measured = firstRise (windowedTrack (w, first, hop, count, [&] (long long n) {
        return n >= 0 && n < size ? turned[(size_t) n] : std::complex<double> {};
    }), ahead);
    if (! measured.has_value())
        return -1.0;
    // Counted in readings, not samples; it is multiplied by `hop` further down.
    const double rise = measured->second - measured->first;

    // The same reading of a ramp of `ramp` samples from sample 0 on a steady
    // partial, summed in closed form from running sums of the window.
    std::vector<double> sumW (w.size() + 1, 0.0), sumMW (w.size() + 1, 0.0);
    for (size_t m = 0; m < w.size(); ++m)
    {
        sumW[m + 1] = sumW[m] + w[m];
        sumMW[m + 1] = sumMW[m] + (double) m * w[m];
    }
    const auto half = (long long) length / 2;
    const auto modelRise = [&] (double ramp) {
        const int steps = (int) std::ceil ((ramp + 2.0 * length) / (double) hop) + 2;
        std::vector<double> model ((size_t) steps);
        for (int k = 0; k < steps; ++k)
        {
            const long long base = -length + k * hop - half;
            // Window positions s0 to s1 fall on the ramp, and those from s1 on the steady part.
            // With a length of 100, a ramp of 50 and a base of -20, they are 20 and 70. The
            // running sums give both parts without a loop over the window.
            const auto s0 = (size_t) std::clamp (-base, 0LL, (long long) length);
            const auto s1 = (size_t) std::clamp ((long long) std::ceil (ramp) - base, (long long) s0, (long long) length);
            const double rising = ramp > 0.0 ? ((double) base * (sumW[s1] - sumW[s0]) + sumMW[s1] - sumMW[s0]) / ramp : 0.0;
            model[(size_t) k] = rising + sumW[(size_t) length] - sumW[s1];
        }
        const auto r = firstRise (model, ahead);
        return r.has_value() ? r->second - r->first : 0.0;
    };
    // Even an instant start shows a rise as wide as the window smears it, so nothing shorter can
    // be told apart from it.
    if (rise <= modelRise (0.0))
        return 0.0;
    // The test holds while the ramp is still too short, which relies on the model's rise growing
    // with the ramp. The upper limit leaves room for twice the measured rise plus two windows.
    const double samples = bisect (0.0, 2.0 * rise * (double) hop + 2.0 * length, 30,
                                   [&] (double ramp) { return modelRise (ramp) < rise; });
    return samples / sampleRate;
}
} // namespace VeskSampleImport
