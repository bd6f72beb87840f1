/*
 * Finds the partials that ring on after a note's onset and measures how fast each dies away and
 * how far its pitch wanders. Up to six spectra are taken at growing distances from the onset;
 * peaks are picked in the first only, then each is followed through all of them. The slope of its
 * level over time gives the decay, and its peak positions in the second to fourth spectra give the
 * drift. Weighted medians reduce these to one drift and one ring time per note. The literal bin
 * limits in the helpers depend on the transform size and have to change with it.
 */
#include "analysis/sample/ResoPartials.h"

#include "engine/wavetable/Fft.h"

#include <algorithm>
#include <cmath>

namespace VeskSampleImport
{
namespace
{
constexpr int fftSize = 16384;
// The window fills half of the transform and the rest stays zero, so the bins lie twice as close
// as the window alone would give: 2.93 Hz instead of 5.86 Hz at 48 kHz.
constexpr int windowSize = 8192;
constexpr int binCount = fftSize / 2 + 1;

using Spectrum = std::vector<float>;

const vesktable::Fft& transform()
{
    // Built on the first call and shared by later ones. 2^14 is fftSize, so the two change
    // together.
    static const vesktable::Fft fft { 14 };
    return fft;
}

// Needs start + windowSize <= x.size(), which findRingingPartials ensures through its limit.
Spectrum magnitudes (const std::vector<float>& x, long long start)
{
    std::vector<vesktable::Complex> in ((size_t) fftSize), out ((size_t) fftSize);
    for (int i = 0; i < windowSize; ++i)
    {
        const float w = 0.5f - 0.5f * std::cos (2.0f * (float) juce::MathConstants<double>::pi * (float) i / (float) (windowSize - 1));
        in[(size_t) i] = { w * x[(size_t) (start + i)], 0.0f };
    }
    transform().forward (in.data(), out.data());
    Spectrum m ((size_t) binCount);
    for (int k = 0; k < binCount; ++k)
        m[(size_t) k] = std::hypot (out[(size_t) k].real(), out[(size_t) k].imag());
    return m;
}

/** The upper median of the 81 bins around k (narrower at the edges). */
float localFloor (const Spectrum& x, int k)
{
    // The limits keep the range within bins 2..8190. Bin 3 gets bins 2..43, and of these 42 values
    // the 22nd smallest is returned.
    const int from = std::max (k, 42) - 40, to = std::min (k, 8150) + 40;
    std::vector<float> v (x.begin() + from, x.begin() + to + 1);
    std::nth_element (v.begin(), v.begin() + (long) v.size() / 2, v.end());
    return v[v.size() / 2];
}

/** Parabolic peak offset of bin k from the log magnitudes, -0.5..0.5. */
double peakOffset (const Spectrum& x, int k)
{
    // The offset leans towards the higher neighbour: logs of -1, 0 and -0.5 give den = -1.5 and
    // 0.5 * -0.5 / -1.5 = 0.17 bins upwards. The 1e-20 keeps the logarithm finite on empty bins.
    const float a = std::log (std::max (x[(size_t) k - 1], 1.0e-20f));
    const float b = std::log (std::max (x[(size_t) k], 1.0e-20f));
    const float c = std::log (std::max (x[(size_t) k + 1], 1.0e-20f));
    const float den = a - 2.0f * b + c;
    return std::abs (den) > 1.0e-12f ? std::clamp (0.5 * (a - c) / den, -0.5, 0.5) : 0.0;
}

bool isCandidate (const Spectrum& x, int k, float threshold)
{
    const float m = x[(size_t) k];
    if (m < threshold)
        return false;
    // A tie is allowed on the left but not on the right, so a run of equal bins yields one
    // candidate, its last bin. The reach of 3 bins is why callers keep k within 3..8188.
    for (int d = 1; d <= 3; ++d)
        if (m < x[(size_t) (k - d)] || m <= x[(size_t) (k + d)])
            return false;
    return 4.0f * localFloor (x, k) <= m;
}

/** The strongest peaks of the first spectrum, merged within 1.5 %, by frequency. */
std::vector<RingingPartial> pickPartials (const Spectrum& x, int lo, int hi, float largest, double binHz)
{
    struct C
    {
        int bin;
        float magnitude;
    };
    std::vector<C> candidates;
    for (int k = lo; k <= hi; ++k)
        if (isCandidate (x, k, 0.01f * largest))
            candidates.push_back ({ k, x[(size_t) k] });
    std::sort (candidates.begin(), candidates.end(),
               [] (const C& a, const C& b) { return a.magnitude > b.magnitude || (a.magnitude == b.magnitude && a.bin < b.bin); });
    // Cut before the merging below, so peaks that lie close together use up places and fewer than
    // 20 partials may remain.
    if (candidates.size() > 20)
        candidates.resize (20);

    std::vector<RingingPartial> parts;
    for (const auto& c : candidates)
        parts.push_back ({ (c.bin + peakOffset (x, c.bin)) * binHz, (double) c.magnitude });
    std::sort (parts.begin(), parts.end(), [] (const auto& a, const auto& b) { return a.frequency < b.frequency; });

    std::vector<RingingPartial> merged;
    for (const auto& p : parts)
    {
        // Compares with the partial kept so far, which moves when a stronger one replaces it.
        // After 100 Hz, a stronger 101 Hz takes its place and 102 Hz still joins it; a weaker 101
        // Hz leaves 100 Hz standing, and 102 Hz starts a new partial.
        if (! merged.empty() && p.frequency < 1.015 * merged.back().frequency)
        {
            if (p.magnitude > merged.back().magnitude)
                merged.back() = p;
            continue;
        }
        merged.push_back (p);
    }
    return merged;
}

struct Drift
{
    double cents, magnitude;
};

/** Slope of y over t by least squares, 0 when the times do not spread. */
double slopeOf (const std::vector<double>& t, const std::vector<double>& y)
{
    const double n = (double) t.size();
    double st = 0, sy = 0, stt = 0, sty = 0;
    for (size_t j = 0; j < t.size(); ++j)
    {
        st += t[j];
        sy += y[j];
        stt += t[j] * t[j];
        sty += t[j] * y[j];
    }
    const double den = n * stt - st * st;
    return std::abs (den) > 1.0e-12 ? (n * sty - st * sy) / den : 0.0;
}

/** Follows one partial through the spectra: sets its decay and adds the
    drift of the second to fourth spectra against the first. */
void trackPartial (RingingPartial& p, const std::vector<Spectrum>& spectra, const std::vector<double>& times,
                   double binHz, std::vector<Drift>& drift)
{
    const long kc = std::lround (p.frequency / binHz);
    // The search reaches 1.2 % (about 21 cents) to either side, but at least 3 bins, as 1.2 % of a
    // low frequency is less than one bin.
    const long hw = std::max (3L, std::lround (0.012 * p.frequency / binHz));
    const long from = std::max (kc - hw, 2L), to = std::min (kc + hw, 8190L);
    std::vector<double> levels;
    for (size_t s = 0; s < spectra.size(); ++s)
    {
        const auto& x = spectra[s];
        float peak = 0.0f;
        long at = kc;
        for (long b = from; b <= to; ++b)
            if (x[(size_t) b] > peak)
            {
                peak = x[(size_t) b];
                at = b;
            }
        const float floor = localFloor (x, (int) kc);
        // Levels stop at four times the local floor, so a partial that has died away reads as the
        // noise around it, not as a chance bin. A level is stored for each spectrum even then,
        // because slopeOf pairs levels and times by index.
        levels.push_back (20.0 * std::log10 (std::max (4.0f * floor, peak) + 1.0e-12));
        // Only peaks about 22 dB over the floor count towards the drift, and bins 3..8189 leave
        // peakOffset a neighbour on both sides.
        if (s >= 1 && s <= 3 && peak >= 12.0f * floor && at >= 3 && at <= 8189)
        {
            const double f = (at + peakOffset (x, (int) at)) * binHz;
            drift.push_back ({ std::abs (1200.0 * std::log2 (f / p.frequency)), (double) peak });
        }
    }
    // The lower limit turns a level that holds or rises into a very slow decay, and keeps the
    // later 60 / decay finite, at most 1200 s.
    p.decay = std::max (-slopeOf (times, levels), 0.05);
    p.level = 20.0 * std::log10 (p.magnitude + 1.0e-12);
}

// Sorts the caller's list, then returns the drift at which half of the summed magnitude is
// reached: 2, 5 and 30 cents with magnitudes 1, 3 and 1 give 5. Returns 0 when no peak qualified.
double weightedMedianDrift (std::vector<Drift>& drift)
{
    std::sort (drift.begin(), drift.end(), [] (const Drift& a, const Drift& b) {
        return a.cents < b.cents || (a.cents == b.cents && a.magnitude < b.magnitude);
    });
    double total = 0.0;
    for (const auto& d : drift)
        total += d.magnitude;
    double running = 0.0;
    for (const auto& d : drift)
    {
        running += d.magnitude;
        if (running >= 0.5 * total)
            return d.cents;
    }
    return 0.0;
}

double medianDecay (const std::vector<RingingPartial>& parts)
{
    std::vector<std::pair<double, double>> pairs;
    for (const auto& p : parts)
        pairs.emplace_back (p.decay, p.weight);
    std::sort (pairs.begin(), pairs.end());
    double running = 0.0;
    for (const auto& [rate, weight] : pairs)
    {
        running += weight;
        if (running >= 0.5)
            return rate;
    }
    return pairs.back().first;
}
} // namespace

RingingPartials findRingingPartials (const std::vector<float>& signal, double sampleRate, double f0, int onset,
                                     long long limit)
{
    RingingPartials out;
    limit = std::min (limit, (long long) signal.size());
    const long long first = onset + (long long) (0.005 * sampleRate);
    std::vector<Spectrum> spectra;
    std::vector<double> times;
    for (const double t : { 0.0, 0.15, 0.4, 0.8, 1.4, 2.2 })
    {
        const long long start = first + std::llround (t * sampleRate);
        // The times rise, so the first window past the limit ends the series. The three spectra
        // required below reach to 240 + 19200 + 8192 = 27632 samples after the onset at 48 kHz.
        if (start + windowSize > limit)
            break;
        spectra.push_back (magnitudes (signal, start));
        times.push_back (t);
    }
    if (spectra.size() < 3)
        return out;
    // Set before the remaining checks, so empty `parts` with `analysed` true means too few
    // partials, not too short a note.
    out.analysed = true;

    const double binHz = sampleRate / fftSize;
    // With f0 = 110 Hz at 48 kHz, lo is 13 and hi is 4096.
    const int lo = std::max ((int) std::floor (0.35 * f0 / binHz), 3);
    const int hi = std::min ((int) std::floor (std::min (0.4 * sampleRate, 12000.0) / binHz), 8188);
    if (lo > hi)
        return out;
    const auto& x = spectra.front();
    const float largest = *std::max_element (x.begin() + lo, x.begin() + hi + 1);
    if (largest <= 1.0e-6f)
        return out;

    auto parts = pickPartials (x, lo, hi, largest, binHz);
    if (parts.size() < 5)
        return out;
    std::vector<Drift> drift;
    double total = 0.0;
    for (auto& p : parts)
    {
        trackPartial (p, spectra, times, binHz, drift);
        total += p.magnitude;
    }
    // Needs its own pass, as the total is complete only after the loop above, and has to precede
    // medianDecay, which reads the weights.
    for (auto& p : parts)
        p.weight = p.magnitude / total;
    out.driftCents = weightedMedianDrift (drift);
    out.t60Median = 60.0 / medianDecay (parts);
    out.parts = std::move (parts);
    return out;
}
} // namespace VeskSampleImport
