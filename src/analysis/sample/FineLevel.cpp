#include "analysis/sample/FineLevel.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace VeskSampleImport
{
namespace
{
int windowFor (double sampleRate, double fundamentalHz)
{
    const bool pitched = fundamentalHz >= 20.0 && fundamentalHz <= 5000.0;
    return std::max (1, (int) std::lround (pitched ? sampleRate / fundamentalHz : 0.005 * sampleRate));
}
} // namespace

double leadingOffset (const std::vector<float>& mono, double sampleRate)
{
    const auto needed = (size_t) std::max (1.0, std::round (0.001 * sampleRate));
    if (mono.size() <= needed)
        return 0.0;
    const float first = mono.front();
    for (size_t i = 1; i < needed; ++i)
        if (std::abs (mono[i] - first) > 1.0e-6f)
            return 0.0;
    return first;
}

FineLevel::FineLevel (const std::vector<float>& mono, double sampleRate, double fundamentalHz)
    : FineLevel (mono, sampleRate, windowFor (sampleRate, fundamentalHz))
{
}

FineLevel::FineLevel (const std::vector<float>& mono, double sampleRate, int window)
    : length (std::max (1, window)), rate (sampleRate)
{
    step = std::max (1, (int) std::lround (0.00025 * sampleRate));
    const double offset = leadingOffset (mono, sampleRate);
    energy.resize (mono.size() + 1);
    energy[0] = 0.0;
    for (size_t i = 0; i < mono.size(); ++i)
        energy[i + 1] = energy[i] + ((double) mono[i] - offset) * ((double) mono[i] - offset);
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
    return bisect (0.0, ramp + window, 60, [&] (double t) { return rampPower (ramp, window, t) < power; });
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
    return bisect (0.0, riseSeconds / 0.8 + windowSeconds, 60,
                   [&] (double ramp) { return windowedRise (ramp, windowSeconds) < riseSeconds; });
}

namespace
{
/** The 10 % and 90 % points of a rise to `top` that first reaches 90 % of it
    at `high`, from the last point below 10 % before it. */
std::optional<std::pair<double, double>> riseTo (const std::vector<double>& track, size_t high, double top)
{
    size_t low = high;
    while (low > 0 && track[low] >= 0.1 * top)
        --low;
    if (track[low] >= 0.1 * top)
        return std::nullopt;

    const auto crossingAt = [&track] (size_t i, double threshold) {
        const double a = track[i - 1], b = track[i];
        return (double) i - 1.0 + (b > a ? std::clamp ((threshold - a) / (b - a), 0.0, 1.0) : 1.0);
    };
    return std::make_pair (crossingAt (low + 1, 0.1 * top), high == 0 ? 0.0 : crossingAt (high, 0.9 * top));
}
} // namespace

std::optional<std::pair<double, double>> firstRise (const std::vector<double>& track, size_t ahead)
{
    if (track.size() < 2)
        return std::nullopt;
    std::vector<double> highest (track.size());
    for (size_t i = 0; i < track.size(); ++i)
        highest[i] = std::max (track[i], i > 0 ? highest[i - 1] : 0.0);
    const double overall = highest.back();
    if (! (overall > 0.0))
        return std::nullopt;
    size_t start = 0, onset = 0;
    while (track[start] < 0.1 * overall)
        ++start;
    while (onset < start && track[onset] < 0.01 * overall)
        ++onset;
    size_t high = start;
    double top = overall;
    for (; high < track.size(); ++high)
    {
        top = highest[std::min (track.size() - 1, high + ahead + (high - onset) / 2)];
        if (track[high] >= 0.9 * top)
            break;
    }
    return riseTo (track, std::min (high, track.size() - 1), top);
}

namespace
{
/** The first rise of `track`, ending where it first comes within 90 % of
    `heardTop` (the note's own peak, as heard over some 50 ms; 0 for none)
    when that is `share` of the rise or more before the first rise ends and
    the rise so read still lasts `shortest` steps (what the follower can
    part from its own smear): a strike or a pluck can flash over its level
    for a few milliseconds as it sounds (a hammer, a pick), and the note is
    heard to be up once it is near its own level, not that flash's.
    `flashed` tells whether it did so. */
std::optional<std::pair<double, double>> heardRise (const std::vector<double>& track, size_t ahead, double heardTop,
                                                    double share, double shortest, bool& flashed)
{
    flashed = false;
    auto rise = firstRise (track, ahead);
    if (! rise.has_value() || ! (heardTop > 0.0))
        return rise;
    size_t high = 0;
    while (high < track.size() && track[high] < 0.9 * heardTop)
        ++high;
    if (high == 0 || (double) high >= rise->second)
        return rise;
    const auto heard = riseTo (track, high, heardTop);
    if (! heard.has_value() || ! (heard->second - heard->first > shortest)
        || rise->second - heard->second < share * (rise->second - rise->first))
        return rise;
    flashed = true;
    return heard;
}

std::vector<double> trackOf (const FineLevel& level, long long from, long long to)
{
    std::vector<double> track;
    for (long long s = from; s <= to; s += level.hop())
        track.push_back (level.at (s));
    return track;
}

/** The ramp time whose rise, laid over the note's own later periods and
    read through the same follower, matches the measured rise `from`..`to`
    (samples): a period's energy is not spread evenly, so the plain window
    model misreads rises of a few periods. The trial is read as the note
    was, to its heard peak `heardTop`. Nothing when the file does not reach
    far enough past the rise. */
std::optional<double> rampBySynthesis (const FineLevel& level, const std::vector<float>& mono, double from, double to,
                                       double heardTop)
{
    const long long window = level.window(), hop = level.hop();
    const double rise = to - from;
    const auto begin = (long long) std::floor (from - rise - 2.0 * window);
    const auto end = (long long) std::ceil (to + 2.0 * window);
    const long long shift = window * ((end - begin) / window + 2);
    if (begin + shift < 0 || end + shift >= (long long) mono.size())
        return std::nullopt;
    const auto ahead = (size_t) std::llround (0.005 * level.sampleRate() / (double) hop);

    std::vector<float> y ((size_t) (end - begin + 1));
    const auto simulate = [&] (double ramp, double start) -> std::optional<std::pair<double, double>> {
        for (long long n = begin; n <= end; ++n)
        {
            const double t = (double) n - start;
            const double gain = ramp > 0.0 ? std::clamp (t / ramp, 0.0, 1.0) : (t >= 0.0 ? 1.0 : 0.0);
            y[(size_t) (n - begin)] = (float) gain * mono[(size_t) (n + shift)];
        }
        const FineLevel simulated (y, level.sampleRate(), (int) window);
        bool flashed = false;
        const auto r = heardRise (trackOf (simulated, 0, (long long) y.size() - 1), ahead, heardTop, 0.0, 0.0, flashed);
        if (! r.has_value())
            return std::nullopt;
        return std::make_pair ((double) begin + r->first * (double) hop, (double) begin + r->second * (double) hop);
    };
    const auto riseFor = [&] (double ramp) {
        double start = from - 0.1 * ramp - 0.5 * (double) window;
        auto r = simulate (ramp, start);
        if (! r.has_value())
            return 0.0;
        start += from - r->first;
        r = simulate (ramp, start);
        return r.has_value() ? r->second - r->first : 0.0;
    };
    if (rise <= riseFor (0.0))
        return 0.0;
    // Where no trial ramp up to the longest that could read so long rises as
    // far (a wave whose level the follower reads unevenly), the trials tell
    // nothing.
    const double longest = rise / 0.8 + 2.0 * (double) window;
    if (riseFor (longest) < rise)
        return std::nullopt;
    return bisect (0.0, longest, 30, [&] (double ramp) { return riseFor (ramp) < rise; }) / level.sampleRate();
}
/** The note's own peak: the highest level over about 50 ms (whole windows
    of the follower, so a wave whose energy is uneven over its period reads
    steady) of the track that starts at sample `first`. */
double heardPeak (const FineLevel& level, const std::vector<double>& track, long long first)
{
    const long long window = level.window();
    const long long span = window * std::max (1LL, std::llround (0.05 * level.sampleRate() / (double) window));
    double top = 0.0;
    for (size_t i = 0; i < track.size(); ++i)
        if (const long long at = first + (long long) i * level.hop(); at >= span)
            top = std::max (top, level.span (at - span, at));
    return top;
}

/** The 10 % and 90 % points (in steps of `track`, read between them
    linearly) of the rise to the note's own peak: the highest level over
    about 50 ms (whole windows of the follower, so a wave whose energy is
    uneven over its period reads steady) up to the end of the track, which a
    ripple or a beat does not lift and a slow creep to full level after a
    fast start does. Nothing unless the level at `firstEnd` (a step of the
    track, where its first rise ended) is under 80 % of that peak: a note
    at full level by then has no swell after it. */
std::optional<std::pair<double, double>> riseToNotePeak (const FineLevel& level, const std::vector<double>& track,
                                                         long long first, double firstEnd)
{
    const double top = heardPeak (level, track, first);
    const auto reached = std::min (track.size() - 1, (size_t) std::ceil (firstEnd));
    if (! (top > 0.0) || track[reached] >= 0.8 * top)
        return std::nullopt;
    size_t high = 0;
    while (high < track.size() && track[high] < 0.9 * top)
        ++high;
    if (high == 0 || high >= track.size())
        return std::nullopt;
    return riseTo (track, high, top);
}
} // namespace

double measuredAttack (const FineLevel& level, const std::vector<float>& mono, long long peakSample, bool toNotePeak)
{
    const long long end = std::min (peakSample, level.size());
    const long long hop = level.hop();
    if (end <= hop)
        return -1.0;
    const long long first = end % hop;
    const auto track = trackOf (level, first, end);
    // The trial ramps of a note that flashes over its level are read to
    // that level too: the later periods they are laid over can hold the
    // flash.
    bool flashed = false;
    double heardTop = heardPeak (level, track, first);
    auto rise = heardRise (track, (size_t) std::llround (0.005 * level.sampleRate() / (double) hop), heardTop, 0.2,
                           (double) level.window() / (double) hop, flashed);
    if (! flashed)
        heardTop = 0.0;
    if (! rise.has_value())
        return -1.0;
    bool swells = false;
    if (const auto toPeak = toNotePeak ? riseToNotePeak (level, track, first, rise->second) : std::nullopt;
        toPeak.has_value() && toPeak->second > rise->second)
        rise = toPeak, swells = true;
    const double from = (double) first + rise->first * (double) hop, to = (double) first + rise->second * (double) hop;
    const double seconds = std::max (0.0, to - from) / level.sampleRate();
    const double windowSeconds = level.window() / level.sampleRate();
    // Rises of many periods read true through the plain window model. A
    // note still swelling after its first rise has no steady stretch past
    // it to lay a trial ramp over.
    if (seconds < 20.0 * windowSeconds && ! swells)
        if (const auto ramp = rampBySynthesis (level, mono, from, to, heardTop))
            return *ramp;
    return rampForRise (seconds, windowSeconds);
}
} // namespace VeskSampleImport
