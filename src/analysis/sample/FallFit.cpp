#include "analysis/sample/FallFit.h"

#include "analysis/sample/ReleaseKnee.h"
#include "analysis/sample/StageFits.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace VeskSampleImport
{
namespace
{
constexpr double floorDb = -60.0;

/** Level in dB (relative to the start, limited to the floor) of a falling stage at x = elapsed / time. */
double fallDb (const Cand& shape, double x)
{
    if (x <= 0.0)
        return 0.0;
    if (x >= 1.0)
        return floorDb;
    if (shape.type == stagePower && shape.bend < 0.0f)
    {
        // (1 - x)^q: one logarithm, no power.
        const double q = 1.0 + 4.0 * std::abs ((double) shape.bend);
        return std::max (floorDb, 20.0 * q * std::log10 (1.0 - x));
    }
    const double remaining = stageFall (shape.type, shape.bend, x);
    return std::max (floorDb, 20.0 * std::log10 (std::max (remaining, 1.0e-6)));
}

/** The level in dB a falling stage shows through a trailing window of
    `window` seconds at `elapsed` seconds, the stage's start level standing
    before it: a fall over a few windows reads later than it falls. */
double windowedFallDb (const Cand& shape, double time, double window, double elapsed)
{
    if (elapsed <= 0.0)
        return 0.0;
    if (elapsed - window >= time)
        return floorDb;
    constexpr int looks = 8;
    double power = 0.0;
    for (int k = 0; k < looks; ++k)
    {
        const double u = elapsed - window * (k + 0.5) / looks;
        power += u <= 0.0 ? 1.0 : std::pow (10.0, fallDb (shape, u / time) / 10.0);
    }
    return std::max (floorDb, 10.0 * std::log10 (std::max (power / looks, 1.0e-12)));
}

double levelDb (double level, double held)
{
    return std::max (floorDb, 20.0 * std::log10 (std::max (level / held, 1.0e-6)));
}
} // namespace

FallFit fitRelease (const FineLevel& level, long long heldFrom, long long heldTo, long long searchFrom,
                    long long searchTo)
{
    const double held = level.span (heldFrom, heldTo);
    if (! (held > 0.0))
        return {};

    // The release is found where the level is first half way down; it
    // began at the last point before that still at the held level (the
    // envelope can only start its release at note-off).
    const long long hop = level.hop();
    long long half = -1;
    for (long long s = std::max (searchFrom, heldTo); s <= level.size(); s += hop)
        if (level.at (s) < 0.5 * held)
        {
            half = s;
            break;
        }
    if (half < 0)
        return {};
    long long noteOff = half;
    while (noteOff > heldTo && level.at (noteOff) < 0.97 * held)
        noteOff -= hop;
    if (noteOff > searchTo)
        return {};
    return fitFall (level, noteOff, held, level.size(), heardToWhereTheFallSlows (level, noteOff, held, level.size()));
}

long long heardToWhereTheFallSlows (const FineLevel& level, long long start, double reference, long long end)
{
    end = std::min (end, level.size());
    const auto firstUnder = [&] (long long from, double share) {
        for (long long s = from; s <= end; s += level.hop())
            if (level.at (s) <= share * reference)
                return s;
        return -1LL;
    };
    // A beat's trough would pass for the fall's first 20 dB.
    const long long heard = firstUnder (start, 0.1);
    if (heard < 0 || heldLevelBeats (level, start, reference))
        return -1;
    // Over the next 20 dB, or the next 0.3 s where it does not get there.
    const double rate = level.sampleRate();
    const long long within = std::min (end, heard + (long long) std::llround (0.3 * rate));
    const long long deeper = firstUnder (heard, 0.01);
    const double first = 20.0 / ((double) (heard - start) / rate);
    const double after = deeper >= 0 && deeper <= within ? 20.0 / ((double) (deeper - heard) / rate)
                         : within > heard ? -levelDb (level.at (within), 0.1 * reference) / ((double) (within - heard) / rate)
                                          : first;
    return first >= 1.5 * after ? heard : -1;
}

namespace
{
/** The best split of a fall in dB into two straight lines whose slopes
    pass `slopes` (before, after), with at least 8 points on each side:
    the point they meet at, or -1 where no such pair fits the fall in 0.3 of
    the misfit of one line. */
template <typename Slopes>
int twoLineKnee (const DbTrack& track, Slopes&& slopes)
{
    const int n = track.size();
    if (n < 24)
        return -1;
    double slope = 0.0;
    const double single = track.line (0, n, slope);
    double best = single;
    int knee = -1;
    for (int k = 8; k <= n - 8; ++k)
    {
        double before = 0.0, after = 0.0;
        const double error = track.line (0, k, before) + track.line (k, n, after);
        if (slopes (before, after) && error < best)
        {
            best = error;
            knee = k;
        }
    }
    return best > 0.3 * single ? -1 : knee;
}

/** The level in dB every 5 ms from `start`, down to 50 dB below the reference. */
DbTrack fallTrack (const FineLevel& level, long long start, double reference, double seconds)
{
    const long long step = std::max ((long long) level.hop(), (long long) std::llround (0.005 * level.sampleRate()));
    return { level, start, step, reference, -50.0, seconds };
}
} // namespace

long long findDamping (const FineLevel& level, long long start, double reference)
{
    const DbTrack track = fallTrack (level, start, reference, 10.0);
    const int knee = twoLineKnee (track, [] (double before, double after) { return before < 0.0 && after < 2.5 * before; });
    return knee < 0 ? -1 : track.sample (knee);
}

bool fallsFastThenRings (const FineLevel& level, long long start, double reference, long long end)
{
    const DbTrack track = fallTrack (level, start, reference, (double) (end - start) / level.sampleRate());
    return twoLineKnee (track, [] (double before, double after) { return after < 0.0 && before < 2.5 * after; }) >= 0;
}

FallFit fitFall (const FineLevel& level, long long start, double reference, long long end, long long heardTo)
{
    FallFit fit;
    const double rate = level.sampleRate();
    const long long hop = level.hop();
    if (! (reference > 0.0))
        return fit;

    // The tail, every 2 ms (coarser for a long one), until 0.3 s after it has
    // stayed below the floor, at most 10 s.
    const long long step = std::max (hop, (long long) std::llround (0.002 * rate));
    const long long lastSample = std::min ({ level.size(), end, start + (long long) std::llround (10.0 * rate) });
    std::vector<double> times, measured;
    long long quietSince = -1;
    for (long long s = start; s <= lastSample; s += step)
    {
        const double db = levelDb (level.at (s), reference);
        times.push_back ((double) (s - start) / rate);
        measured.push_back (db);
        if (db > floorDb)
            quietSince = -1;
        else if (quietSince < 0)
            quietSince = s;
        else if (s - quietSince > (long long) std::llround (0.3 * rate))
            break;
    }
    if (times.size() < 8)
        return fit;
    if (times.size() > 600)
    {
        // Long tails: keep every n-th point so the search stays quick.
        const size_t n = (times.size() + 599) / 600;
        size_t k = 0;
        for (size_t i = 0; i < times.size(); i += n, ++k)
        {
            times[k] = times[i];
            measured[k] = measured[i];
        }
        times.resize (k);
        measured.resize (k);
    }

    // Each point weighs by the square root of its level: the first 20 to
    // 30 dB of the fall are what is heard, and no shape of the family follows
    // an exponential fall all the way down, so the quiet end gives way to
    // them (weighing by the level itself would cut the tail short below that).
    std::vector<double> weights (times.size());
    double weightSum = 0.0;
    for (size_t i = 0; i < times.size(); ++i)
        weightSum += weights[i] = std::pow (10.0, measured[i] / 40.0) + 0.01;

    // The level is read through the follower's window; a stage of a few
    // windows is compared as the follower would read it.
    const double window = level.window() / rate;
    const auto error = [&] (const Cand& shape, double time) {
        const bool smeared = time < 20.0 * window;
        double sum = 0.0;
        for (size_t i = 0; i < times.size(); ++i)
        {
            const double model = smeared ? windowedFallDb (shape, time, window, times[i]) : fallDb (shape, times[i] / time);
            sum += weights[i] * std::abs (model - measured[i]);
        }
        return sum / weightSum;
    };

    double best = 1.0e30;
    Cand bestShape;
    double bestTime = 0.0;
    const auto consider = [&] (const Cand& shape, double time) {
        const double e = error (shape, time);
        if (e < best)
        {
            best = e;
            bestShape = shape;
            bestTime = time;
        }
    };
    if (heardTo > start)
    {
        // Each shape at the one time that brings it 20 dB down at `heardTo`.
        const double heard = (double) (heardTo - start) / rate;
        for (const auto& shape : fallShapes())
            consider (shape, heard / bisect (0.0, 1.0, 40, [&shape] (double x) { return fallDb (shape, x) > -20.0; }));
    }
    else
    {
        for (const auto& shape : fallShapes())
            for (int i = 0; i <= 130; ++i)
                consider (shape, 0.005 * std::pow (6000.0, i / 130.0));
        // A finer look around the best time of the best shape.
        const Cand shape = bestShape;
        const double coarse = bestTime;
        for (int k = -10; k <= 10; ++k)
            consider (shape, coarse * std::pow (2.0, k / 100.0));
    }

    fit.found = true;
    fit.start = start;
    fit.time = (float) std::clamp (bestTime, 0.001, 30.0);
    fit.kind = bestShape.type;
    fit.bend = bestShape.bend;
    fit.errorDb = (float) best;
    return fit;
}

FallFit fitFallOnto (const FineLevel& level, long long start, double reference, long long end, double arrive)
{
    FallFit fit;
    const double rate = level.sampleRate();
    if (! (reference > 0.0) || ! (arrive > 0.0 && arrive < 1.0) || end <= start)
        return fit;
    const double held = (double) (end - start) / rate;
    const long long step = std::max ((long long) level.hop(), (end - start) / 300);
    std::vector<double> times, measured;
    for (long long s = start; s <= end; s += step)
    {
        times.push_back ((double) (s - start) / rate);
        measured.push_back (levelDb (level.at (s), reference));
    }
    if (times.size() < 8)
        return fit;

    // Each moment of the hold is heard alike: the misfit is the mean over
    // the stretch, the stage passing through the level at its end.
    const auto error = [&] (const Cand& shape, double floor, double time) {
        double sum = 0.0;
        for (size_t i = 0; i < times.size(); ++i)
        {
            const double model = floor + (1.0 - floor) * stageFall (shape.type, shape.bend, times[i] / time);
            sum += std::abs (std::max (floorDb, 20.0 * std::log10 (std::max (model, 1.0e-6))) - measured[i]);
        }
        return sum / (double) times.size();
    };
    // Where along a fall of the shape the level has come to `remaining`.
    const auto progressAt = [] (const Cand& shape, double remaining) {
        double lo = 0.0, hi = 1.0;
        for (int k = 0; k < 40; ++k)
        {
            const double mid = 0.5 * (lo + hi);
            (stageFall (shape.type, shape.bend, mid) > remaining ? lo : hi) = mid;
        }
        return 0.5 * (lo + hi);
    };

    struct Trial
    {
        Cand shape;
        double floor = 0.0, time = 0.0, error = 1.0e30;
    };
    std::vector<Trial> trials;
    for (const double share : { 0.0, 0.05, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0 })
    {
        const double floor = share * arrive;
        for (const auto& shape : fallShapes())
        {
            const double x = share < 1.0 ? progressAt (shape, (arrive - floor) / (1.0 - floor)) : 1.0;
            if (! (x > 0.0))
                continue;
            const double time = held / x;
            trials.push_back ({ shape, floor, time, error (shape, floor, time) });
        }
    }
    if (trials.empty())
        return fit;
    const double best = std::min_element (trials.begin(), trials.end(), [] (const auto& a, const auto& b) {
                            return a.error < b.error;
                        })->error;
    // Trials run from the lowest level up: the first within reach of the best.
    const double reach = std::max (0.1, 0.1 * best);
    const auto chosen = std::find_if (trials.begin(), trials.end(), [&] (const auto& t) { return t.error <= best + reach; });
    fit.found = true;
    fit.start = start;
    fit.time = (float) std::clamp (chosen->time, 0.001, 30.0);
    fit.kind = chosen->shape.type;
    fit.bend = chosen->shape.bend;
    fit.floor = (float) chosen->floor;
    fit.errorDb = (float) chosen->error;
    return fit;
}
} // namespace VeskSampleImport
