#include "analysis/sample/FineLevel.h"

#include <algorithm>
#include <cmath>

namespace VeskSampleImport
{
FineLevel::FineLevel (const std::vector<float>& mono, double sampleRate, double fundamentalHz)
    : rate (sampleRate)
{
    const bool pitched = fundamentalHz >= 20.0 && fundamentalHz <= 5000.0;
    length = std::max (1, (int) std::lround (pitched ? sampleRate / fundamentalHz : 0.005 * sampleRate));
    step = std::max (1, (int) std::lround (0.00025 * sampleRate));
    energy.resize (mono.size() + 1);
    energy[0] = 0.0;
    for (size_t i = 0; i < mono.size(); ++i)
        energy[i + 1] = energy[i] + (double) mono[i] * mono[i];
}

double FineLevel::at (long long endSample) const noexcept
{
    const long long end = std::clamp (endSample, 0LL, size());
    const long long begin = std::clamp (endSample - length, 0LL, size());
    return std::sqrt (std::max (energy[(size_t) end] - energy[(size_t) begin], 0.0) / length);
}

double FineLevel::span (long long from, long long to) const noexcept
{
    const long long begin = std::clamp (from, 0LL, size()), end = std::clamp (to, 0LL, size());
    if (end <= begin)
        return 0.0;
    return std::sqrt (std::max (energy[(size_t) end] - energy[(size_t) begin], 0.0) / (double) (end - begin));
}

namespace
{
/** Fraction of full power a linear rise of `ramp` seconds, starting at 0,
    shows through a trailing window of `window` seconds at time t. */
double rampPower (double ramp, double window, double t)
{
    const auto integral = [ramp] (double x) {
        if (x <= 0.0)
            return 0.0;
        if (x >= ramp)
            return ramp / 3.0 + (x - ramp);
        return x * x * x / (3.0 * ramp * ramp);
    };
    return (integral (t) - integral (t - window)) / window;
}

/** The time the windowed rise first reaches `power`. */
double crossing (double ramp, double window, double power)
{
    double lo = 0.0, hi = ramp + window;
    for (int k = 0; k < 60; ++k)
    {
        const double mid = 0.5 * (lo + hi);
        (rampPower (ramp, window, mid) < power ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

double windowedRise (double ramp, double window)
{
    return crossing (ramp, window, 0.81) - crossing (ramp, window, 0.01);
}
} // namespace

double rampForRise (double riseSeconds, double windowSeconds)
{
    if (! (windowSeconds > 0.0) || riseSeconds <= windowedRise (0.0, windowSeconds))
        return 0.0;
    double lo = 0.0, hi = riseSeconds / 0.8 + windowSeconds;
    for (int k = 0; k < 60; ++k)
    {
        const double mid = 0.5 * (lo + hi);
        (windowedRise (mid, windowSeconds) < riseSeconds ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

double measuredAttack (const FineLevel& level, long long peakSample)
{
    const long long end = std::min (peakSample, level.size());
    const long long hop = level.hop();
    if (end <= hop)
        return -1.0;
    std::vector<double> track;
    for (long long s = end % hop; s <= end; s += hop)
        track.push_back (level.at (s));
    // The rise ends at the first point within 90 % of the highest level up
    // to a little after it; looking ahead in proportion to the rise so far
    // keeps a later swell (the beating of a detuned stack) out of the top.
    std::vector<double> highest (track.size());
    for (size_t i = 0; i < track.size(); ++i)
        highest[i] = std::max (track[i], i > 0 ? highest[i - 1] : 0.0);
    const double overall = highest.back();
    if (! (overall > 0.0))
        return -1.0;
    size_t start = 0, onset = 0;
    while (track[start] < 0.1 * overall)
        ++start;
    while (onset < start && track[onset] < 0.01 * overall)
        ++onset;
    const auto ahead = (size_t) std::llround (0.005 * level.sampleRate() / (double) hop);
    size_t high = start;
    double top = overall;
    for (; high < track.size(); ++high)
    {
        top = highest[std::min (track.size() - 1, high + ahead + (high - onset) / 2)];
        if (track[high] >= 0.9 * top)
            break;
    }
    high = std::min (high, track.size() - 1);
    size_t low = high;
    while (low > 0 && track[low] >= 0.1 * top)
        --low;
    if (track[low] >= 0.1 * top)
        return -1.0;

    // Crossing times between the steps, read off linearly.
    const auto crossingAt = [&track] (size_t i, double threshold) {
        const double a = track[i - 1], b = track[i];
        return (double) i - 1.0 + (b > a ? std::clamp ((threshold - a) / (b - a), 0.0, 1.0) : 1.0);
    };
    const double t90 = high == 0 ? 0.0 : crossingAt (high, 0.9 * top);
    const double t10 = crossingAt (low + 1, 0.1 * top);
    const double rise = std::max (0.0, t90 - t10) * (double) hop / level.sampleRate();
    return rampForRise (rise, level.window() / level.sampleRate());
}
} // namespace VeskSampleImport
