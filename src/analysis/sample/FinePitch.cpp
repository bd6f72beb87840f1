/*
 * Refines a rough fundamental to a fraction of a percent by reading the harmonics of a spectrum,
 * and picks which parts of a note to measure. A coarse scan of one chunk supplies the starting
 * pitch, then each stretch gets a zero-padded power spectrum whose harmonic clusters are fitted
 * iteratively, and the stretch results are averaged. Stretch centres, settling and the
 * sounding-pitch check share one stretch length that depends on f0, so they should be handed the
 * same f0 to look at the same samples. Apart from two transforms built once, the functions keep no
 * state, and on unusable input they hand back what they were given or NaN.
 */
#include "analysis/sample/FinePitch.h"

#include "analysis/sample/ChunkSpectrum.h"
#include "analysis/sample/PeriodicMod.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace VeskSampleImport
{
namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;
constexpr int paddedOrder = 16;
// Must be at least the longest stretch, since paddedPower writes `length` samples into a frame of
// this size. At 44100 Hz one bin is 44100 / 65536 = 0.67 Hz.
constexpr int paddedSize = 1 << paddedOrder;

/** The f0 with the highest sum of harmonic magnitudes within ±3 % (0.01 %
    steps) in the 16384-sample chunk around `centre`; f0 itself unless the
    best sum beats f0's by more than 2 %. */
double scanHarmonicSum (const std::vector<float>& signal, int centre, double sampleRate, double f0)
{
    static const vesktable::Fft fft { 14 };
    std::vector<vesktable::Complex> bins;
    transformChunk (signal, centre, fft, bins);
    std::vector<float> mag ((size_t) chunkBins);
    for (int k = 0; k < chunkBins; ++k)
        mag[(size_t) k] = std::abs (bins[(size_t) k]);

    // At 44100 Hz a 2000 Hz note sums floor (15435 / 2000) = 7 harmonics, while a 440 Hz note
    // would allow 35 and is held to 24.
    const int harmonics = std::clamp ((int) std::floor (0.35 * sampleRate / f0), 4, 24);
    auto score = [&] (double f) {
        double sum = 0.0;
        for (int h = 1; h <= harmonics; ++h)
        {
            // Harmonics fall between bins, so the magnitude is interpolated: 440 Hz at 44100 Hz
            // sits at bin 163.47, read 47 % of the way from bin 163 to 164. Without this the 0.01
            // % steps of the scan would mostly land on the same bins and score alike.
            const double position = chunkSize * h * f / sampleRate;
            const double bin = std::floor (position);
            // The upper limit keeps the read of mag[i + 1] at bin 8191 or below. Positions grow
            // with h, so no later harmonic could fit either.
            if (bin < 1.0 || bin > 8190.0)
                break;
            const auto i = (size_t) bin;
            sum += mag[i] + (position - bin) * (mag[i + 1] - mag[i]);
        }
        return sum;
    };

    const double baseline = score (f0);
    double best = f0, bestScore = baseline;
    for (int c = -300; c <= 300; ++c)
    {
        const double f = f0 * (1.0 + 0.0001 * c);
        if (const double s = score (f); s > bestScore)
        {
            bestScore = s;
            best = f;
        }
    }
    // In silence both sums are 0, the comparison fails and f0 stands.
    return bestScore > 1.02 * baseline ? best : f0;
}

/** Power of the Hann-windowed `length` samples around `centre` (zeros
    outside the signal), zero padded to 65536 points: bins 0..32767. */
std::vector<double> paddedPower (const std::vector<float>& signal, int centre, int length)
{
    static const vesktable::Fft fft { paddedOrder };
    std::vector<vesktable::Complex> frame ((size_t) paddedSize), bins ((size_t) paddedSize);
    const long long first = (long long) centre - length / 2;
    for (int i = 0; i < length; ++i)
    {
        const long long j = first + i;
        // Positions outside the signal keep the zeros the frame was created with, so a centre near
        // either end needs no special case.
        if (j >= 0 && j < (long long) signal.size())
            frame[(size_t) i] = { (float) (signal[(size_t) j] * (0.5 - 0.5 * std::cos (twoPi * i / (length - 1)))),
                                  0.0f };
    }
    fft.forward (frame.data(), bins.data());
    std::vector<double> power ((size_t) paddedSize / 2);
    for (size_t k = 0; k < power.size(); ++k)
        power[k] = (double) std::norm (bins[k]);
    return power;
}

/** The fundamental whose harmonics best match the power-weighted centre of
    the cluster around each of them, iterated from f: each cluster spans ±3 %
    of its harmonic (at least the window's main lobe, at most a third of f0).
    Clusters whose centre strays more than 0.4 % (or half a lobe) from the
    fit are partials of something else, such as the modes of a struck body,
    and are left out of a second fit. */
double harmonicClusterCentre (const std::vector<double>& power, double sampleRate, int length, double f)
{
    struct Cluster
    {
        int h;
        double power, hz;
    };
    const double binHz = sampleRate / paddedSize;
    const double lobeHz = 3.0 * sampleRate / length;
    std::vector<Cluster> clusters;
    for (int iteration = 0; iteration < 8; ++iteration)
    {
        clusters.clear();
        // Capping at a third of f keeps neighbouring clusters apart for low notes, and guarantees
        // that the lower bound of the clamp below does not exceed its upper one.
        const double half = std::min (0.33 * f, lobeHz);
        for (int h = 1; h <= 32 && h * f + half < 0.45 * sampleRate; ++h)
        {
            // For f = 100 Hz with a lobe of 8.07 Hz, the first harmonic's 3 Hz is raised to 8.07,
            // the fifth uses 15, and from the eleventh on the spread stays at 33 Hz.
            const double spread = std::clamp (0.03 * h * f, half, 0.33 * f);
            const auto lo = (size_t) std::max (1.0, std::ceil ((h * f - spread) / binHz));
            const auto hi = (size_t) std::min ((double) power.size() - 1.0, std::floor ((h * f + spread) / binHz));
            double p = 0.0, pk = 0.0;
            for (size_t k = lo; k <= hi; ++k)
            {
                p += power[k];
                pk += power[k] * (double) k;
            }
            if (p > 0.0)
                clusters.push_back ({ h, p, pk / p * binHz });
        }
        // Each cluster votes for a fundamental of hz / h, weighted by its power. With `around` at
        // 200 Hz and a lobe of 8.07 Hz, the first harmonic may stray 4.04 Hz (half a lobe) and the
        // tenth 8 Hz (0.4 %). NaN means no cluster took part.
        const auto fitWithin = [&clusters, lobeHz] (double around, bool all) {
            double num = 0.0, den = 0.0;
            for (const auto& c : clusters)
                if (all || std::abs (c.hz - c.h * around) <= std::max (0.004 * c.h * around, 0.5 * lobeHz))
                {
                    num += c.power * c.hz / c.h;
                    den += c.power;
                }
            return den > 0.0 ? num / den : std::numeric_limits<double>::quiet_NaN();
        };
        const double first = fitWithin (f, true);
        // With no power near any harmonic, the estimate reached so far is returned, which on the
        // first round is the caller's own f.
        if (! std::isfinite (first))
            return f;
        // The tolerance is measured from the fit over all clusters and not from f, so a starting
        // pitch that is slightly off does not throw out good harmonics.
        const double next = fitWithin (first, false);
        if (! std::isfinite (next))
            return f;
        const bool settled = std::abs (next - f) < 1.0e-7 * f;
        f = next;
        if (settled)
            break;
    }
    return f;
}
} // namespace

double refinePitch (const std::vector<float>& signal, int centre, double sampleRate, double f0)
{
    // The vector is spelled out because a bare { centre } would match the int overload better and
    // call this function without end.
    return refinePitch (signal, std::vector<int> { centre }, sampleRate, f0);
}

double refinePitch (const std::vector<float>& signal, const std::vector<int>& centres, double sampleRate, double f0)
{
    // The negated comparisons also catch NaN, which would pass a plain f0 <= 1.0 test.
    if (! (f0 > 1.0) || ! std::isfinite (f0) || ! (sampleRate > 0.0) || centres.empty())
        return f0;

    const double scanned = scanHarmonicSum (signal, centres.front(), sampleRate, f0);
    const int length = pitchStretchLength (f0);
    double logSum = 0.0;
    // Every stretch starts from the same scanned pitch, and averaging logarithms gives the
    // geometric mean, so equal intervals up and down cancel.
    for (int centre : centres)
        logSum += std::log (harmonicClusterCentre (paddedPower (signal, centre, length), sampleRate, length, scanned));
    const double refined = std::exp (logSum / (double) centres.size());
    // The limit is taken from f0, not from the scan: for 440 Hz, results outside 426.8 to 453.2 Hz
    // are dropped in favour of the scanned value.
    return std::isfinite (refined) && std::abs (refined / f0 - 1.0) <= 0.03 ? refined : scanned;
}

std::vector<int> settledCentres (const std::vector<float>& signal, const std::vector<int>& centres, double sampleRate,
                                 double f0)
{
    if (centres.size() < 2 || ! (f0 > 1.0) || ! std::isfinite (f0) || ! (sampleRate > 0.0))
        return centres;
    const double scanned = scanHarmonicSum (signal, centres.front(), sampleRate, f0);
    const int length = pitchStretchLength (f0);
    std::vector<double> cents;
    for (int centre : centres)
        cents.push_back (1200.0 * std::log2 (harmonicClusterCentre (paddedPower (signal, centre, length), sampleRate, length,
                                                                    scanned) / scanned));
    size_t first = 0;
    // Stopping at half the count also ensures that `later` below holds at least one value.
    while (first < centres.size() / 2)
    {
        // A copy, because nth_element reorders it while `cents` must stay in time order. For cents
        // of 6, 2.5, 0.3, 0.1, 0, 0.2 the medians of the later values are 0.2, 0.2 and 0.1, so the
        // first two stretches are dropped and the third is kept.
        std::vector<double> later (cents.begin() + (long) first + 1, cents.end());
        const auto middle = later.begin() + (long) (later.size() / 2);
        std::nth_element (later.begin(), middle, later.end());
        if (! (std::abs (cents[first] - *middle) > 1.0))
            break;
        ++first;
    }
    return { centres.begin() + (long) first, centres.end() };
}

double soundingPitchHz (const std::vector<float>& signal, const std::vector<int>& centres, double sampleRate, double f0,
                        double spread)
{
    constexpr double none = std::numeric_limits<double>::quiet_NaN();
    if (! (f0 > 1.0) || ! (sampleRate > 0.0) || centres.empty())
        return none;
    const int length = pitchStretchLength (f0);
    const double binHz = sampleRate / paddedSize;
    double num = 0.0, den = 0.0;
    for (int centre : centres)
    {
        const auto power = paddedPower (signal, centre, length);
        for (int h = 1; h <= 3 && h * f0 * (1.0 + spread + 0.03) < 0.45 * sampleRate; ++h)
        {
            // These bounds leave a neighbour on both sides of any peak, which the interpolation
            // below reads.
            const auto lo = (size_t) std::max (2.0, std::floor (h * f0 * (1.0 - spread - 0.03) / binHz));
            const auto hi = std::min (power.size() - 2, (size_t) std::ceil (h * f0 * (1.0 + spread + 0.03) / binHz));
            size_t best = lo;
            for (size_t k = lo; k <= hi; ++k)
                if (power[k] > power[best])
                    best = k;
            // A peak on the search's edge is the skirt of something else.
            if (best <= lo || best >= hi || ! (power[best] > 0.0))
                continue;
            // A parabola through the log powers finds the peak between bins; the tiny addend keeps
            // the logarithm finite for an empty neighbour. Logs of 2, 3 and 2.5 give a curve of
            // -1.5 and an offset of +0.17 bin, towards the stronger side.
            const double a = std::log (power[best - 1] + 1.0e-30), b = std::log (power[best]),
                         g = std::log (power[best + 1] + 1.0e-30);
            const double curve = a - 2.0 * b + g;
            const double offset = curve < 0.0 ? std::clamp (0.5 * (a - g) / curve, -0.5, 0.5) : 0.0;
            num += power[best] * ((double) best + offset) * binHz / h;
            den += power[best];
        }
    }
    return den > 0.0 ? num / den : none;
}

double nearerToSounding (const std::vector<float>& signal, const std::vector<int>& centres, double sampleRate,
                         double reading, double corrected)
{
    if (! (reading > 1.0) || ! (corrected > 1.0) || std::abs (corrected / reading - 1.0) > 0.03)
        return corrected;
    // The geometric middle lies equally far from both candidates in pitch, so the search favours
    // neither, and the spread passed on keeps both inside it.
    const double middle = std::sqrt (reading * corrected);
    const double sounding = soundingPitchHz (signal, centres, sampleRate, middle, std::abs (corrected / reading - 1.0));
    if (! std::isfinite (sounding))
        return corrected;
    return std::abs (std::log (corrected / sounding)) <= std::abs (std::log (reading / sounding)) ? corrected : reading;
}

int pitchStretchLength (double f0) noexcept { return f0 < 60.0 ? 2 * chunkSize : chunkSize; }

std::vector<int> heldStretchCentres (int centre, int first, int last, double f0)
{
    const int length = pitchStretchLength (f0);
    const int from = first + length / 2, to = last - length / 2;
    if (to < from)
        return { centre };
    std::vector<int> centres;
    // Over samples 0 to 100000 with a length of 16384, centres may run from 8192 to 91808, which
    // gives 1 + 83616 / 8192 = 11 of them. Once the cap of 12 applies, the centres spread further
    // apart and overlap less than half.
    const int count = std::min (12, 1 + (to - from) / (length / 2));
    // The product is formed in 64 bits because a long range times k could overflow an int. A
    // single stretch goes in the middle, which also avoids dividing by zero.
    for (int k = 0; k < count; ++k)
        centres.push_back (count == 1 ? (from + to) / 2 : from + (int) ((long long) (to - from) * k / (count - 1)));
    return centres;
}

int cutoffSettledFrame (const std::vector<float>& cutoffHz, int first, int last)
{
    if (first < 0 || last < first || last >= (int) cutoffHz.size() || ! (cutoffHz[(size_t) last] > 0.0f))
        return first;
    const float settled = cutoffHz[(size_t) last];
    int frame = last;
    // Walking back from the end means an early pass through the band does not count: 950, 300,
    // 1050, 980, 1000 settles at frame 2, although frame 0 is within 10 % as well.
    while (frame > first && std::abs (cutoffHz[(size_t) frame - 1] / settled - 1.0f) <= 0.1f)
        --frame;
    return frame;
}

double vibratoCentreCents (const std::vector<float>& cents, float stepSeconds)
{
    constexpr double none = std::numeric_limits<double>::quiet_NaN();
    const auto mod = detectPeriodicMod (cents, stepSeconds);
    if (! mod.found || mod.depth < 4.0f || ! (mod.rateHz > 0.0f))
        return none;

    // In track steps: 5 Hz at 0.01 s per step is 20 steps. A track of 110 values then holds 5
    // whole cycles, so 100 values are used, starting at index 5.
    const double period = 1.0 / ((double) mod.rateHz * stepSeconds);
    const auto n = (double) cents.size();
    const double cycles = std::floor (n / period);
    if (cycles < 1.0)
        return none;
    const auto used = (size_t) std::lround (cycles * period);
    // Rounding could make `used` exceed the track by a step, and the min keeps the unsigned
    // subtraction from wrapping round.
    const size_t first = (cents.size() - std::min (used, cents.size())) / 2;
    double sum = 0.0;
    int count = 0;
    for (size_t i = first; i < first + used && i < cents.size(); ++i)
        if (cents[i] != 0.0f)
        {
            sum += cents[i];
            ++count;
        }
    // Unsure values were skipped, so the mean needs at least 8 sure ones to count.
    return count >= 8 ? sum / count : none;
}
} // namespace VeskSampleImport
