#include "analysis/sample/OnsetRidge.h"

#include "engine/wavetable/Fft.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <mutex>

namespace VeskSampleImport
{
namespace
{
/** Transforms of every order a ridge step can need, made on first use and
    kept for the process; only the import thread uses them. */
const vesktable::Fft& ridgeFft (int order)
{
    static std::array<std::unique_ptr<vesktable::Fft>, 16> ffts;
    static std::mutex guard;
    const std::lock_guard<std::mutex> lock (guard);
    auto& fft = ffts[(size_t) order];
    if (fft == nullptr)
        fft = std::make_unique<vesktable::Fft> (order);
    return *fft;
}

struct RidgeRecord
{
    int step;
    double semitones, level, windowSeconds;
};

/** The share of the loudest ridge step a step must reach to be kept. */
constexpr double keptShareOfLoudest = 0.05;
/** The share of the loudest step walked so far a step must reach to steer
    the walk: 20 dB under it, a peak's pitch is read off its neighbours'
    skirts as much as off itself. */
constexpr double steeringShareOfLoudest = 0.1;

double semitonesOf (double hz) { return 12.0 * std::log2 (hz); }

/** The strongest peak near the predicted pitch in a window around
    sample `position`; false when the band spans fewer than three bins or
    holds no peak inside it. */
bool ridgeStep (const std::vector<float>& signal, double sampleRate, long long position, double predicted,
                RidgeRecord& record)
{
    const double fc = predicted < semitonesOf (20.0) ? 20.0 : std::pow (2.0, predicted / 12.0);
    const double fLo = fc * std::pow (2.0, -7.0 / 12.0);
    const double fHi = std::min (fc * std::pow (2.0, 7.0 / 12.0), 0.47 * sampleRate);

    int length = 4096;
    for (const int l : { 64, 128, 256, 512, 1024, 2048 })
        if ((double) l >= 3.0 * sampleRate / fc)
        {
            length = l;
            break;
        }
    const int size = 8 * length;
    const int lo = std::max (1, (int) std::floor (size * fLo / sampleRate));
    const int hi = std::min ((int) std::ceil (size * fHi / sampleRate), size / 2 - 1);
    if (lo + 2 >= hi)
        return false;

    std::vector<vesktable::Complex> frame ((size_t) size), bins ((size_t) size);
    double windowSum = 0.0;
    for (int j = 0; j < length; ++j)
    {
        const float w = 0.5f - 0.5f * std::cos (6.2831855f * (float) j / (float) (length - 1));
        windowSum += w;
        const long long n = position - length / 2 + j;
        if (n >= 0 && n < (long long) signal.size())
            frame[(size_t) j] = { signal[(size_t) n] * w, 0.0f };
    }
    windowSum = std::max (windowSum, 1.0);
    ridgeFft ((int) std::lround (std::log2 (size))).forward (frame.data(), bins.data());
    auto mag = [&] (int b) { return std::hypot ((double) bins[(size_t) b].real(), (double) bins[(size_t) b].imag()); };

    int peak = -1;
    double peakMag = -1.0;
    for (int b = lo; b <= hi; ++b)
        if (mag (b) > peakMag)
        {
            peakMag = mag (b);
            peak = b;
        }
    // The strongest bin at an edge of the band is the skirt of a partial
    // beyond it (the one followed has faded under it): no peak of the band.
    if (peak == lo || peak == hi)
        return false;
    const double a = std::log (mag (peak - 1) + 1e-12), b = std::log (peakMag + 1e-12), c = std::log (mag (peak + 1) + 1e-12);
    double offset = 0.5 * (a - c) / (a - 2.0 * b + c - 1e-12);
    offset = std::isfinite (offset) ? std::clamp (offset, -0.5, 0.5) : 0.0;
    const double hz = (peak + offset) * sampleRate / size;
    if (! (hz > 0.0))
        return false;
    record.semitones = semitonesOf (hz);
    record.level = peakMag / windowSum;
    record.windowSeconds = length / sampleRate;
    return true;
}
} // namespace

std::vector<RidgePoint> ridgeTrack (const std::vector<float>& signal, double sampleRate, double f0, int onsetSample,
                                    const PitchEnvEstimate& estimate)
{
    if (estimate.pointCount < 16 || ! (f0 >= 18.0) || estimate.times.empty() || ! (sampleRate > 0.0))
        return {};
    const double t0 = std::min (0.5 * (double) estimate.times.back(), 0.12);
    if (t0 < 0.04)
        return {};

    double sum = 0.0;
    int count = 0;
    for (size_t i = 0; i < estimate.times.size() && i < estimate.cents.size(); ++i)
        if (estimate.times[i] >= t0 && estimate.times[i] < t0 + 0.03)
        {
            sum += (double) estimate.cents[i] + (double) estimate.settleCents;
            ++count;
        }
    if (count == 0)
        return {};
    const double ratio = std::pow (2.0, sum / count / 1200.0);
    const int step = std::max (1, (int) std::lround (0.001 * sampleRate));
    if (! (f0 >= 15.0 && f0 * ratio >= 15.0))
        return {};
    const int steps = (int) std::floor (t0 * sampleRate / step);
    if (steps < 8)
        return {};

    // Walk back from the settled end, predicting each step's pitch from the
    // last two, so a fast fall is followed up to its start.
    const double ceiling = semitonesOf (0.45 * sampleRate);
    double newest = semitonesOf (f0 * ratio), older = newest;
    // A step whose peak stands far under the ridge walked so far has lost
    // the partial (copies of a detuned stack cancelling each other out, a
    // gap in the tone): what it finds is a side lobe or a neighbouring
    // partial's skirt, so it neither counts nor steers the walk, which would
    // otherwise climb onto another harmonic from there.
    double loudestSoFar = 0.0;
    std::vector<RidgeRecord> records;
    for (int k = steps; k >= 1; --k)
    {
        const double predicted = std::min (newest + std::clamp (newest - older, -6.0, 6.0), ceiling);
        RidgeRecord record { k, 0.0, 0.0, 0.0 };
        if (! ridgeStep (signal, sampleRate, (long long) onsetSample + (long long) k * step, predicted, record))
            continue;
        if (record.level < steeringShareOfLoudest * loudestSoFar)
            continue;
        loudestSoFar = std::max (loudestSoFar, record.level);
        records.push_back (record);
        older = newest;
        newest = record.semitones;
    }

    double loudest = 0.0;
    for (const auto& r : records)
        loudest = std::max (loudest, r.level);
    std::vector<RidgePoint> points;
    const double reference = semitonesOf (f0);
    for (auto r = records.rbegin(); r != records.rend(); ++r)
        if (r->level >= keptShareOfLoudest * loudest)
            points.push_back ({ (float) (r->step * step / sampleRate), (float) (100.0 * (r->semitones - reference)),
                                (float) r->level, (float) r->windowSeconds });
    return points;
}

OnsetRidge useRidge (const PitchEnvEstimate& estimate, const std::vector<RidgePoint>& ridge)
{
    OnsetRidge result { estimate, {}, {} };
    if (ridge.size() < 24)
        return result;

    auto& w = result.working;
    w.ridgeTimes.clear();
    w.ridgeCents.clear();
    float tMin = 1e9f, tMax = -1e9f;
    int shortWindows = 0;
    for (const auto& p : ridge)
    {
        w.ridgeTimes.push_back (p.time);
        w.ridgeCents.push_back (p.cents - estimate.settleCents);
        if (p.windowSec <= 0.012f)
        {
            ++shortWindows;
            tMin = std::min (tMin, p.time);
            tMax = std::max (tMax, p.time);
        }
    }
    if (shortWindows < 12)
        return result;

    tMin -= 0.002f;
    tMax += 0.002f;
    for (const auto& p : ridge)
        if (p.windowSec <= 0.012f)
        {
            result.times.push_back (p.time);
            result.cents.push_back (p.cents - estimate.settleCents);
        }
    for (size_t i = 0; i < estimate.times.size() && i < estimate.cents.size(); ++i)
        if (estimate.times[i] < tMin || estimate.times[i] > tMax)
        {
            result.times.push_back (estimate.times[i]);
            result.cents.push_back (estimate.cents[i]);
        }
    return result;
}
} // namespace VeskSampleImport
