#include "analysis/sample/FilterModel.h"

#include "analysis/sample/FilterEnvelope.h"
#include "analysis/sample/HannWeight.h"
#include "analysis/sample/PeriodicMod.h"

#include <algorithm>
#include <optional>
#include <array>
#include <cmath>
#include <limits>

namespace VeskSampleImport
{
namespace
{
constexpr int gridSize = 64;
constexpr std::array<float, 5> resonances { 0.0f, 0.15f, 0.3f, 0.45f, 0.6f };

/** The band levels of the analysis frames, floored 50 dB under each frame's
    loudest band; only cells at or above that floor take part. */
struct Values
{
    int frames = 0, bands = 0;
    std::vector<double> v;
    std::vector<char> valid;

    double at (int j, int b) const noexcept { return v[(size_t) (j * bands + b)]; }
    bool ok (int j, int b) const noexcept { return valid[(size_t) (j * bands + b)] != 0; }
};

/** The cutoffs a path steps over: from 40 Hz to 0.45 of the sample rate
    in equal ratios. */
std::vector<double> cutoffGrid (double sampleRate)
{
    std::vector<double> grid (gridSize);
    for (int c = 0; c < gridSize; ++c)
        grid[(size_t) c] = 40.0 * std::pow (0.45 * sampleRate / 40.0, c / 63.0);
    return grid;
}

Values buildValues (const Envelopes& env, const std::vector<int>& frames)
{
    Values values;
    values.frames = (int) frames.size();
    values.bands = env.bandCount;
    values.v.resize ((size_t) (values.frames * values.bands));
    values.valid.resize (values.v.size());
    for (int j = 0; j < values.frames; ++j)
    {
        const float* row = env.bandDb.data() + (size_t) frames[(size_t) j] * (size_t) env.bandCount;
        const double floorDb = *std::max_element (row, row + env.bandCount) - 50.0;
        for (int b = 0; b < values.bands; ++b)
        {
            values.v[(size_t) (j * values.bands + b)] = std::max ((double) row[b], floorDb);
            values.valid[(size_t) (j * values.bands + b)] = row[b] >= floorDb ? 1 : 0;
        }
    }
    return values;
}

float flatModelError (const Values& x)
{
    std::vector<double> gain ((size_t) x.frames, 0.0), shape ((size_t) x.bands, 0.0);
    for (int pass = 0; pass < 4; ++pass)
    {
        for (int b = 0; b < x.bands; ++b)
        {
            double sum = 0.0;
            int count = 0;
            for (int j = 0; j < x.frames; ++j)
                if (x.ok (j, b))
                {
                    sum += x.at (j, b) - gain[(size_t) j];
                    ++count;
                }
            shape[(size_t) b] = count > 0 ? sum / count : 0.0;
        }
        for (int j = 0; j < x.frames; ++j)
        {
            double sum = 0.0;
            int count = 0;
            for (int b = 0; b < x.bands; ++b)
                if (x.ok (j, b))
                {
                    sum += x.at (j, b) - shape[(size_t) b];
                    ++count;
                }
            gain[(size_t) j] = count > 0 ? sum / count : 0.0;
        }
    }
    double squares = 0.0;
    int count = 0;
    for (int j = 0; j < x.frames; ++j)
        for (int b = 0; b < x.bands; ++b)
            if (x.ok (j, b))
            {
                const double e = x.at (j, b) - gain[(size_t) j] - shape[(size_t) b];
                squares += e * e;
                ++count;
            }
    return count > 0 ? (float) std::sqrt (squares / count) : 0.0f;
}

std::vector<double> frameLoudness (const Values& x)
{
    std::vector<double> loudness ((size_t) x.frames, 0.0);
    for (int j = 0; j < x.frames; ++j)
    {
        double sum = 0.0;
        int count = 0;
        for (int b = 0; b < x.bands; ++b)
            if (x.ok (j, b))
            {
                sum += std::pow (10.0, x.at (j, b) / 10.0);
                ++count;
            }
        loudness[(size_t) j] = count > 0 ? 10.0 * std::log10 (sum / count) : 0.0;
    }
    return loudness;
}

struct CandidateFit
{
    double error = 1.0e9;
    float resonance = 0.1f;
    std::vector<int> path;
    std::vector<double> body;
};

/** Where the power below the bands is taken to lie. */
constexpr double belowBandsHz = 50.0;

/** The body level of the power below the bands, where a low note's
    fundamental lies: the median over the frames that hear it of its level
    with the frame's gain and the filter's effect taken out (the gain is what
    the fit leaves over the frame's bands). NaN when no frame hears it. */
double belowBandsBody (const Envelopes& env, const Values& x, const std::vector<int>& frames, const CandidateFit& fit,
                       int candidate, const std::vector<double>& grid, double sampleRate)
{
    if ((int) env.belowBandsDb.size() < env.frameCount() || fit.path.size() != frames.size())
        return std::numeric_limits<double>::quiet_NaN();
    std::vector<double> levels;
    for (int j = 0; j < x.frames; ++j)
    {
        const double cutoff = grid[(size_t) fit.path[(size_t) j]];
        double gain = 0.0, loudest = -1.0e300;
        int count = 0;
        for (int b = 0; b < x.bands; ++b)
        {
            loudest = std::max (loudest, x.at (j, b));
            if (x.ok (j, b))
            {
                gain += x.at (j, b) - fit.body[(size_t) b]
                        - filterTemplateDb (candidate, env.bandCenterHz[(size_t) b], cutoff, fit.resonance, sampleRate);
                ++count;
            }
        }
        const double level = env.belowBandsDb[(size_t) frames[(size_t) j]];
        if (count > 0 && level >= loudest - 50.0)
            levels.push_back (level - gain / count
                              - filterTemplateDb (candidate, belowBandsHz, cutoff, fit.resonance, sampleRate));
    }
    if (levels.empty())
        return std::numeric_limits<double>::quiet_NaN();
    std::nth_element (levels.begin(), levels.begin() + (long) levels.size() / 2, levels.end());
    return levels[levels.size() / 2];
}

/** One candidate at one resonance: alternate a smooth cutoff path (Viterbi
    over the grid), per-frame gains and a fixed body, eight times. */
class PathFit
{
public:
    PathFit (const Values& values, const std::vector<double>& loudness, const std::vector<double>& grid,
             const std::vector<float>& centres, double sampleRate)
        : x (values), loud (loudness), fc (grid), centre (centres), rate (sampleRate)
    {
        table.resize ((size_t) (gridSize * x.bands));
        offset.resize ((size_t) (x.frames * gridSize));
        cost.resize (offset.size());
        total.resize (offset.size());
        from.resize (offset.size());
    }

    /** `flatStart` starts from a body without shape instead of the brightest
        frame's: a low-pass that opens and then holds leaves its final slope
        in every bright frame, and a body started from them keeps that slope
        while the cutoff runs off to the top. */
    void fit (int candidate, float r, CandidateFit& best, bool flatStart = false)
    {
        for (int c = 0; c < gridSize; ++c)
            for (int b = 0; b < x.bands; ++b)
                table[(size_t) (b * gridSize + c)] = filterTemplateDb (candidate, centre[(size_t) b], fc[(size_t) c], r, rate);

        std::vector<double> body ((size_t) x.bands, 0.0);
        for (int b = 0; b < x.bands && ! flatStart; ++b)
        {
            double highest = 0.0;
            bool any = false;
            for (int j = 0; j < x.frames; ++j)
                if (x.ok (j, b))
                {
                    const double d = x.at (j, b) - loud[(size_t) j];
                    highest = any ? std::max (highest, d) : d;
                    any = true;
                }
            body[(size_t) b] = any ? highest : 0.0;
        }

        std::vector<int> path ((size_t) x.frames, 32);
        std::vector<double> gain ((size_t) x.frames, 0.0);
        for (int pass = 0; pass < 8; ++pass)
        {
            measureCosts (body);
            tracePath (path);
            for (int j = 0; j < x.frames; ++j)
                gain[(size_t) j] = offset[(size_t) (j * gridSize + path[(size_t) j])];
            for (int b = 0; b < x.bands; ++b)
            {
                double sum = 0.0;
                int count = 0;
                for (int j = 0; j < x.frames; ++j)
                    if (x.ok (j, b))
                    {
                        sum += x.at (j, b) - gain[(size_t) j] - T (path[(size_t) j], b);
                        ++count;
                    }
                if (count > 0)
                    body[(size_t) b] = sum / count;
            }
        }

        double squares = 0.0;
        int count = 0;
        for (int j = 0; j < x.frames; ++j)
            for (int b = 0; b < x.bands; ++b)
                if (x.ok (j, b))
                {
                    const double e = x.at (j, b) - gain[(size_t) j] - body[(size_t) b] - T (path[(size_t) j], b);
                    squares += e * e;
                    ++count;
                }
        const double residual = count > 0 ? std::sqrt (squares / count) : 1.0e9;
        if (residual < best.error)
        {
            best.error = residual;
            best.resonance = r;
            best.path = path;
            best.body = body;
        }
    }

private:
    double T (int c, int b) const noexcept { return table[(size_t) (b * gridSize + c)]; }

    /** Each frame's cells that take part, with the body taken out, less
        each of the grid's cutoffs' template: their mean is the frame's gain
        at that cutoff and the squares about it its cost. The sums run over
        the frame's bands in order, for all the cutoffs at once. */
    void measureCosts (const std::vector<double>& body)
    {
        std::vector<double> level ((size_t) x.bands);
        std::vector<int> band ((size_t) x.bands);
        for (int j = 0; j < x.frames; ++j)
        {
            int heard = 0;
            for (int b = 0; b < x.bands; ++b)
                if (x.ok (j, b))
                {
                    level[(size_t) heard] = x.at (j, b) - body[(size_t) b];
                    band[(size_t) heard] = b;
                    ++heard;
                }
            std::array<double, gridSize> sum {}, squares {};
            for (int i = 0; i < heard; ++i)
            {
                const double cell = level[(size_t) i];
                const double* column = table.data() + (size_t) (band[(size_t) i] * gridSize);
                for (int c = 0; c < gridSize; ++c)
                    sum[(size_t) c] += cell - column[c];
            }
            std::array<double, gridSize> mean;
            for (int c = 0; c < gridSize; ++c)
                mean[(size_t) c] = heard > 0 ? sum[(size_t) c] / heard : 0.0;
            for (int i = 0; i < heard; ++i)
            {
                const double cell = level[(size_t) i];
                const double* column = table.data() + (size_t) (band[(size_t) i] * gridSize);
                for (int c = 0; c < gridSize; ++c)
                {
                    const double e = cell - column[c] - mean[(size_t) c];
                    squares[(size_t) c] += e * e;
                }
            }
            std::copy (mean.begin(), mean.end(), offset.begin() + (std::ptrdiff_t) (j * gridSize));
            std::copy (squares.begin(), squares.end(), cost.begin() + (std::ptrdiff_t) (j * gridSize));
        }
    }

    void tracePath (std::vector<int>& path)
    {
        for (int c = 0; c < gridSize; ++c)
            total[(size_t) c] = cost[(size_t) c];
        for (int j = 1; j < x.frames; ++j)
        {
            const double* previous = total.data() + (size_t) ((j - 1) * gridSize);
            const bool nearOnly = findNearSteps (previous);
            for (int c = 0; c < gridSize; ++c)
            {
                const auto [lowest, arg] = nearOnly && near[(size_t) c].count > 0 ? nearStep (previous, c) : anyStep (previous, c);
                total[(size_t) (j * gridSize + c)] = cost[(size_t) (j * gridSize + c)] + lowest;
                from[(size_t) (j * gridSize + c)] = arg;
            }
        }
        const int last = x.frames - 1;
        int end = 0;
        for (int c = 1; c < gridSize; ++c)
            if (total[(size_t) (last * gridSize + c)] < total[(size_t) (last * gridSize + end)])
                end = c;
        path[(size_t) last] = end;
        for (int j = last; j > 0; --j)
            path[(size_t) j - 1] = from[(size_t) (j * gridSize + path[(size_t) j])];
    }

    struct Step
    {
        double lowest;
        int arg;
    };

    /** The cheapest step into cutoff `c`: the least of the previous totals
        plus half a grid step per step moved, and the first cutoff that
        reaches it (0 when none is below 1e300). */
    static Step anyStep (const double* previous, int c) noexcept
    {
        // Every step's cost first, then their least and the first step that
        // reaches it: no branch in the loops that do the work, and the same
        // step as a running search would keep.
        std::array<double, gridSize> d;
        for (int p = 0; p < gridSize; ++p)
            d[(size_t) p] = previous[p] + 0.5 * std::abs (c - p);
        double lowest = 1.0e300;
        for (int p = 0; p < gridSize; ++p)
            lowest = d[(size_t) p] < lowest ? d[(size_t) p] : lowest;
        int arg = 0;
        if (lowest < 1.0e300)
            while (! (d[(size_t) arg] == lowest))
                ++arg;
        return { lowest, arg };
    }

    /** The same step as anyStep, from the few cutoffs findNearSteps kept for `c`. */
    Step nearStep (const double* previous, int c) const noexcept
    {
        Step best { 0.0, -1 };
        const auto& kept = near[(size_t) c];
        for (int i = 0; i < kept.count; ++i)
        {
            const int p = kept.at[(size_t) i];
            const double d = previous[p] + 0.5 * std::abs (c - p);
            if (best.arg < 0 || d < best.lowest || (d == best.lowest && p < best.arg))
                best = { d, p };
        }
        return best;
    }

    /** For each cutoff c, the earlier cutoffs p whose step into c can be the
        cheapest: below c, the step costs previous[p] - p / 2 + c / 2, so only
        the p whose previous[p] - p / 2 lies within a rounding margin of the
        least of it over p <= c can win or tie; above c alike with
        previous[p] + p / 2. Each step's own rounded sum is then compared
        among those alone. A c with more than a few such p keeps none (count
        0) and tries them all. False, and nothing kept, unless every total is
        finite and well under anyStep's ceiling. */
    bool findNearSteps (const double* previous) noexcept
    {
        double largest = 0.0;
        for (int p = 0; p < gridSize; ++p)
        {
            if (! (std::abs (previous[p]) < 1.0e299))
                return false;
            largest = std::max (largest, std::abs (previous[p]));
        }
        // Far more than the few roundings between the sums compared here and
        // the step costs themselves, and far less than any real difference.
        const double margin = (largest + gridSize) * 1.0e-13;
        for (auto& kept : near)
            kept.count = 0;
        for (const int direction : { 1, -1 })
        {
            std::array<int, gridSize> run;
            std::array<double, gridSize> level;
            int running = 0;
            double least = 0.0;
            for (int i = 0; i < gridSize; ++i)
            {
                const int c = direction > 0 ? i : gridSize - 1 - i;
                level[(size_t) c] = previous[c] - 0.5 * direction * c;
                least = i == 0 ? level[(size_t) c] : std::min (least, level[(size_t) c]);
                int keptRun = 0;
                for (int r = 0; r < running; ++r)
                    if (level[(size_t) run[(size_t) r]] <= least + margin)
                        run[(size_t) keptRun++] = run[(size_t) r];
                running = keptRun;
                if (level[(size_t) c] <= least + margin)
                    run[(size_t) running++] = c;
                auto& kept = near[(size_t) c];
                if (kept.count < 0)
                    continue;
                if (kept.count + running > (int) kept.at.size())
                {
                    kept.count = -1;
                    continue;
                }
                for (int r = 0; r < running; ++r)
                    kept.at[(size_t) kept.count++] = run[(size_t) r];
            }
        }
        for (auto& kept : near)
            kept.count = std::max (kept.count, 0);
        return true;
    }

    struct NearSteps
    {
        int count = 0;
        std::array<int, 8> at {};
    };

    const Values& x;
    const std::vector<double>& loud;
    const std::vector<double>& fc;
    const std::vector<float>& centre;
    double rate;
    std::vector<double> table, offset, cost, total;
    std::vector<int> from;
    std::array<NearSteps, gridSize> near;
};

/** The frames from `lo` to `hi` loud enough to read the filter on: at
    least a tenth of the loudest in level, up to 60 of them spread evenly.
    With `filterShare` (the share of each frame's power the filter itself
    makes, one per envelope frame) the loudest is judged with the filter's
    lift over the note's own level taken out. */
std::vector<int> analysisFrames (const Envelopes& env, int lo, int hi, const std::vector<float>& filterShare)
{
    const float loudest = loudestWithoutLift (env.rms, filterShare, lo, hi);
    std::vector<int> frames;
    if (loudest <= 1.0e-9f)
        return frames;
    for (int i = lo; i <= hi; ++i)
        if (env.rms[(size_t) i] >= 0.1f * loudest)
            frames.push_back (i);
    if (frames.size() > 60)
    {
        std::vector<int> kept (60);
        for (size_t k = 0; k < 60; ++k)
            kept[k] = frames[k * frames.size() / 60];
        frames = std::move (kept);
    }
    return frames;
}

/** The centre of the lowest band that sounds (within 20 dB of the loudest
    band of its frame), the median over the first `n` of `frames`: where the
    note's lowest partial stands. Under a cutoff beneath it every partial
    lies over the cutoff, and the bands keep one shape whatever it is. */
double lowestSoundingBandHz (const Envelopes& env, const std::vector<int>& frames, size_t n)
{
    constexpr float sounding = 20.0f;
    std::vector<float> lowest;
    for (size_t j = 0; j < n; ++j)
    {
        const float* db = env.bandDb.data() + (size_t) frames[j] * (size_t) env.bandCount;
        const float loudest = *std::max_element (db, db + env.bandCount);
        int b = 0;
        while (b + 1 < env.bandCount && db[b] < loudest - sounding)
            ++b;
        lowest.push_back (env.bandCenterHz[(size_t) b]);
    }
    if (lowest.empty())
        return 0.0;
    std::nth_element (lowest.begin(), lowest.begin() + (std::ptrdiff_t) (lowest.size() / 2), lowest.end());
    return lowest[lowest.size() / 2];
}

/** The last of the opening frames in which a resonant low-pass that starts
    under the fundamental leaves its cutoff unread, or 0. With every partial
    over the cutoff the bands keep the slope's one shape whatever the cutoff,
    so the path holds near the bottom of the bands (wavering by a grid step
    between two cells) while the filter opens; only the level tells it: the
    level climbs as the cutoff rises onto the fundamental and peaks where the
    resonance meets it. A held cutoff over a held level raises no level, so a
    climb of 6 dB or more, in the first half of the frames, to a peak that no
    earlier frame's cutoff lies a grid step above, marks the frames up to the
    peak as the filter opening from below the lowest bands, where the path
    at the peak still stands within an octave of the bands' bottom or of the
    lowest band that sounds: a note above the lowest bands has nothing under
    its fundamental for the bands to place the cutoff on either. */
size_t openingUnderTheFundamental (const std::vector<float>& path, const std::vector<int>& frames, const Envelopes& env,
                                   size_t n)
{
    constexpr double oneStep = 1.11, climb = 2.0, bottomOfTheBands = 2.0;
    if (n < 4 || env.bandCenterHz.empty())
        return 0;
    size_t peak = 0;
    for (size_t j = 1; j < n / 2; ++j)
        if (env.rms[(size_t) frames[j]] > env.rms[(size_t) frames[peak]])
            peak = j;
    const double unreadUnder = bottomOfTheBands * std::max ((double) env.bandCenterHz.front(), lowestSoundingBandHz (env, frames, n));
    if (peak == 0 || ! (env.rms[(size_t) frames[peak]] >= climb * env.rms[(size_t) frames[0]])
        || ! (path[peak] <= unreadUnder))
        return 0;
    for (size_t j = 0; j < peak; ++j)
        if (path[j] > oneStep * path[peak])
            return 0;
    return peak;
}

/** A low-pass that opens from low down leaves almost nothing over its
    cutoff in the first frames, so the fitted path cannot follow it there and
    holds its first value until the rise shows. With a resonance that start
    decides how loud the onset rings (its peak sits on the lowest
    harmonics), so the held run is carried back along the rise that follows
    it: log-linear in the frame, at the rise's mean slope up to its top. */
int extendOpeningRise (std::vector<float>& path, const std::vector<int>& frames, const Envelopes& env)
{
    const size_t n = std::min (path.size(), frames.size());
    size_t start = 0;
    while (start + 1 < n && path[start + 1] <= path[0])
        ++start;
    const size_t opening = openingUnderTheFundamental (path, frames, env, n);
    start = std::max (start, opening);
    if (start == 0 || start + 1 >= n)
        return -1;
    const size_t top = (size_t) (std::max_element (path.begin() + (std::ptrdiff_t) start, path.begin() + (std::ptrdiff_t) n)
                                 - path.begin());
    const int span = frames[top] - frames[start];
    if (span <= 0 || path[top] <= path[start])
        return -1;
    const double slope = std::log ((double) path[top] / path[start]) / span;
    for (size_t j = 0; j < start; ++j)
        path[j] = (float) std::max (40.0, path[start] * std::exp (-slope * (frames[start] - frames[j])));
    return opening > 0 ? frames[opening] : -1;
}

} // namespace

std::vector<float> expandCutoffTrack (const std::vector<float>& path, const std::vector<int>& knotFrames, int frameCount)
{
    std::vector<float> curve ((size_t) std::max (frameCount, 0), 0.0f);
    const size_t knots = std::min (path.size(), knotFrames.size());
    if (path.empty())
        return curve;
    const auto begin = knotFrames.begin(), end = knotFrames.begin() + (std::ptrdiff_t) knots;
    for (int i = 0; i < frameCount; ++i)
    {
        const auto j = (size_t) (std::lower_bound (begin, end, i) - begin);
        if (j == 0)
            curve[(size_t) i] = path.front();
        else if (j == knots)
            curve[(size_t) i] = path[knots - 1];
        else
        {
            const int span = knotFrames[j] - knotFrames[j - 1];
            const double l = span <= 0 ? 0.0 : (double) (i - knotFrames[j - 1]) / span;
            curve[(size_t) i] = (float) std::exp (std::log ((double) path[j - 1]) * (1.0 - l) + std::log ((double) path[j]) * l);
        }
    }
    return curve;
}

double filterResponseDb (int kind, bool fourPole, double f, double fc, double r, double sampleRate) noexcept
{
    const double q = 24.0 * r * r + 0.5;
    const double wc = std::tan (juce::MathConstants<double>::pi * std::min (fc, 0.49 * sampleRate) / sampleRate);
    const double wb = std::tan (juce::MathConstants<double>::pi * std::min (f, 0.49 * sampleRate) / sampleRate);
    const double x = (wb / wc) * (wb / wc);
    const double d = (1.0 - x) * (1.0 - x);
    const double numerator = kind == 0 ? 1.0 : kind == 1 ? x : kind == 2 ? x * x : d;
    double db = 10.0 * std::log10 (numerator / (x / (q * q) + d + 1.0e-30) + 1.0e-30);
    if (fourPole)
        db += 10.0 * std::log10 (numerator / (d + 1.9999999999912461 * x + 1.0e-30) + 1.0e-30);
    return db;
}

double filterPolePhase (bool fourPole, bool twoSections, double f, double fc, double r, double sampleRate) noexcept
{
    const double q = 24.0 * r * r + 0.5;
    const double wc = std::tan (juce::MathConstants<double>::pi * std::min (fc, 0.49 * sampleRate) / sampleRate);
    const double w = std::tan (juce::MathConstants<double>::pi * std::min (f, 0.49 * sampleRate) / sampleRate) / wc;
    const double section = -std::atan2 (w / q, 1.0 - w * w);
    if (twoSections)
        return 2.0 * section;
    return fourPole ? section - std::atan2 (1.4142135623730951 * w, 1.0 - w * w) : section;
}

float filterTemplateDb (int candidate, double f, double fc, double r, double sampleRate) noexcept
{
    const double db = candidate == twoSectionLowpass ? 2.0 * filterResponseDb (0, false, f, fc, r, sampleRate)
                                                     : filterResponseDb (candidate / 2, candidate % 2 == 1, f, fc, r, sampleRate);
    return (float) std::max (db, -50.0);
}

namespace
{
/** The share of the level the moving filter leaves at each frame of its
    cutoff curve, against its body: 0.03 up to the resonant peak. */
std::vector<float> filterLevelShares (const FilterModelFit& fit, const Envelopes& env, double sampleRate)
{
    const auto& level = fit.levelModel;
    const int frames = (int) fit.cutoffCurve.size();
    if (level.bodyDb.size() != (size_t) env.bandCount)
        return std::vector<float> ((size_t) frames, 1.0f);
    const double belowPower = std::isfinite (level.belowDb) ? std::pow (10.0, level.belowDb / 10.0) : 0.0;
    double bodyPower = belowPower;
    for (const double db : level.bodyDb)
        if (std::isfinite (db))
            bodyPower += std::pow (10.0, db / 10.0);
    bodyPower = std::max (bodyPower, 1.0e-30);
    // A resonant filter lifts the harmonics near its cutoff over the body's
    // own level; that boost is the filter's too, so it is taken out of the
    // level, up to what the fitted resonance can give at its peak.
    const double resonantPeak = std::max (1.0, std::pow (10.0, modelResponseDb (fit, 1000.0, 1000.0, sampleRate) / 10.0));
    // Read from the bands, a filter is not trusted with more than 15 dB of
    // the level; one carried on down the line it closed on past what the
    // bands can tell takes the fall it makes there, down to 40 dB (a pluck
    // whose filter has closed past its fundamental well before the key is
    // let go), or the amp would be read on that fall and play it twice.
    const double leastShare = fit.carriedOn ? 1.0e-4 : 0.03;
    std::vector<float> shares ((size_t) frames);
    for (int e = 0; e < frames; ++e)
    {
        const double fc = fit.cutoffCurve[(size_t) e];
        double power = belowPower > 0.0
                           ? std::pow (10.0, (filterTemplateDb (level.shape, belowBandsHz, fc, fit.resonance, sampleRate) + level.belowDb) / 10.0)
                           : 0.0;
        for (int b = 0; b < env.bandCount; ++b)
            if (const double db = level.bodyDb[(size_t) b]; std::isfinite (db))
                power += std::pow (10.0, (filterTemplateDb (level.shape, env.bandCenterHz[(size_t) b], fc, fit.resonance, sampleRate) + db) / 10.0);
        shares[(size_t) e] = (float) std::clamp (power / bodyPower, leastShare, resonantPeak);
    }
    return shares;
}
} // namespace

double resonanceBuildUpSeconds (const FilterModelFit& fit, double hz) noexcept
{
    if (! (hz > 0.0))
        return 0.0;
    const double q = 24.0 * (double) fit.resonance * (double) fit.resonance + 0.5;
    const double sections = fit.fourPole || fit.twoSections ? 2.0 : 1.0;
    return sections * q / (juce::MathConstants<double>::pi * hz);
}

double cutoffKeeping (const FilterModelFit& fit, double f, double sampleRate) noexcept
{
    // Walked down from far above, in steps of a semitone, while the filter
    // still passes `f` within 2 dB either way (a resonant peak lifting it is
    // as much a change of its level as a slope taking it away).
    constexpr double withinDb = 2.0, step = 1.0594630943592953;
    const double top = 0.45 * sampleRate;
    double fc = std::min (top, 64.0 * f);
    if (! (f > 0.0) || fc <= f)
        return f;
    while (fc / step >= f && std::abs (modelResponseDb (fit, f, fc / step, sampleRate)) <= withinDb)
        fc /= step;
    return fc;
}

bool raiseClosingPathTo (FilterModelFit& fit, double fundamentalHz, const Envelopes& env, double sampleRate)
{
    auto& curve = fit.cutoffCurve;
    if (! fit.moving || fit.kind != 0 || curve.empty() || ! (fundamentalHz > 0.0))
        return false;
    // Only the closing after the path's highest point is raised: a low-pass
    // opening from under the fundamental onto it (a swell, a sweep) is heard
    // so. One whose top stays under the fundamental leaves every partial on
    // its slope all the while: opening or closing there, it moves only their
    // level, which the note's own level already shows, and is held at its
    // top throughout.
    const auto top = std::max_element (curve.begin(), curve.end());
    const bool reachesTheFundamental = ! (*top < fundamentalHz);
    const auto from = reachesTheFundamental ? top : curve.begin();
    const auto lowest = std::min_element (from, curve.end());
    // A path that never opens past where it keeps the fundamental only
    // moves the fundamental's level as it closes: it is held at its top.
    const double floorHz = std::min ((double) *top, cutoffKeeping (fit, fundamentalHz, sampleRate));
    if (! (*lowest < floorHz))
        return false;
    // A resonant low-pass that opened from under there onto the fundamental
    // before it closed is a filter heard sweeping over the partials, its
    // ring and all; one that only closes from where it starts is the note's
    // modes dying away.
    if (reachesTheFundamental && fit.movesResonant() && *std::min_element (curve.begin(), top + 1) < floorHz)
        return false;
    for (auto at = from; at != curve.end(); ++at)
        *at = std::max (*at, (float) floorHz);
    fit.minCutoff = std::max (fit.minCutoff, (float) floorHz);
    fit.keptAboveHz = (float) floorHz;
    fit.levelComp = filterLevelShares (fit, env, sampleRate);
    return true;
}

bool raiseOpeningPathPast (FilterModelFit& fit, double fundamentalHz, const Envelopes& env, double sampleRate)
{
    // Past the lowest band's double the bands read the cutoff again; under
    // it the partials over the cutoff keep one slope whatever it is.
    constexpr double bottomOfTheBands = 2.0, lowestCutoffHz = 40.0;
    auto& curve = fit.cutoffCurve;
    const int peak = fit.openingPeakFrame;
    if (! fit.moving || fit.kind != 0 || peak < 0 || peak >= (int) curve.size() || ! (fundamentalHz > 0.0)
        || env.bandCenterHz.empty() || ! (curve[(size_t) peak] < fundamentalHz))
        return false;
    // The level peaks where the resonance meets the fundamental: the cutoff
    // stands on it there, and climbs from it to where the bands see it.
    const double seenFrom = std::max (fundamentalHz, bottomOfTheBands * env.bandCenterHz.front());
    int seen = peak + 1;
    while (seen < (int) curve.size() && ! (curve[(size_t) seen] >= seenFrom))
        ++seen;
    if (seen >= (int) curve.size())
        return false;
    const double slope = std::log (curve[(size_t) seen] / fundamentalHz) / (seen - peak);
    if (! (slope > 0.0))
        return false;
    for (int e = 0; e < seen; ++e)
        curve[(size_t) e] = std::max (curve[(size_t) e],
                                      (float) std::max (lowestCutoffHz, fundamentalHz * std::exp (slope * (e - peak))));
    fit.minCutoff = *std::min_element (curve.begin(), curve.end());
    fit.levelComp = filterLevelShares (fit, env, sampleRate);
    return true;
}

bool carryClosingPathOn (FilterModelFit& fit, double fundamentalHz, int toFrame, const Envelopes& env, double sampleRate,
                         CarriedLine line)
{
    auto& curve = fit.cutoffCurve;
    const int first = fit.firstFrame, last = std::min (fit.lastFrame, (int) curve.size() - 1);
    toFrame = std::min (toFrame, (int) curve.size() - 1);
    if (! fit.moving || fit.kind != 0 || fit.keptAboveHz > 0.0f || env.hop <= 0 || first < 0 || toFrame <= last)
        return false;
    std::vector<float> normalised;
    normalised.reserve (curve.size());
    for (const float hz : curve)
        normalised.push_back (normalisedLogCutoff (hz));
    const auto landing = closingLanding (normalised, first, last, (float) ((double) env.hop / sampleRate), (float) fundamentalHz);
    if (! landing.found)
        return false;
    const double atLanding = landing.start + landing.slope * landing.lands - line.lowered;
    for (int k = landing.lands; k <= toFrame; ++k)
    {
        const double n = atLanding + line.steeper * landing.slope * (k - landing.lands);
        curve[(size_t) k] = std::min (curve[(size_t) k], (float) cutoffHzOfNormalised (std::max (0.0, n)));
    }
    fit.minCutoff = *std::min_element (curve.begin(), curve.end());
    fit.lastFrame = toFrame;
    fit.carriedOn = true;
    fit.levelComp = filterLevelShares (fit, env, sampleRate);
    return true;
}

double modelResponseDb (const FilterModelFit& fit, double f, double fc, double sampleRate) noexcept
{
    if (fit.twoSections)
        return 2.0 * filterResponseDb (0, false, f, fc, fit.resonance, sampleRate);
    return filterResponseDb (fit.kind, fit.fourPole != 0, f, fc, fit.resonance, sampleRate);
}

int chooseFilterCandidate (const std::array<float, FilterModelFit::candidateCount>& errors, bool& preferTwoPole) noexcept
{
    int best = 0;
    for (int t = 1; t < FilterModelFit::candidateCount; ++t)
        if (errors[(size_t) t] < errors[(size_t) best])
            best = t;
    preferTwoPole = false;
    if (best % 2 == 1 && errors[(size_t) best] * 1.03f >= errors[(size_t) best - 1])
    {
        preferTwoPole = true;
        --best;
    }
    return best;
}

namespace
{
/** The best fit of one candidate over the given resonances. The body and a
    low-pass cutoff trade off against each other; of two nearly equal
    low-pass fits (within a quarter of a dB or 5 %) the one whose filter
    carries the slope wins. */
template <typename Resonances>
void fitCandidate (PathFit& pathFit, int candidate, const Resonances& rs, CandidateFit& best)
{
    for (float r : rs)
        pathFit.fit (candidate, r, best);
    if (candidate / 2 != 0 && candidate != twoSectionLowpass)
        return;
    CandidateFit flat;
    for (float r : rs)
        pathFit.fit (candidate, r, flat, true);
    const double first = best.error;
    if (flat.error <= std::max (1.05 * first, first + 0.25))
        best = std::move (flat);
}

/** The two-section low-pass at the resonance that fits best: a coarse
    grid, then halved steps around the best of it. */
CandidateFit fitTwoSections (PathFit& pathFit)
{
    CandidateFit best;
    const auto tryAt = [&] (float r) {
        if (r < 0.0f || r > 0.5f)
            return;
        CandidateFit one;
        fitCandidate (pathFit, twoSectionLowpass, std::array<float, 1> { r }, one);
        if (one.error < best.error)
            best = std::move (one);
    };
    for (const float r : { 0.05f, 0.15f, 0.25f, 0.35f, 0.45f })
        tryAt (r);
    for (const float step : { 0.05f, 0.025f })
    {
        const float centre = best.resonance;
        tryAt (centre - step);
        tryAt (centre + step);
    }
    return best;
}

/** Whether a cutoff path jumps further than a filter is swept between two
    neighbouring frames. Harmonics that beat (two ranks or copies of one
    partial swelling and cancelling, each pair at its own pace) dip one
    band, then another: a band-pass, high-pass or notch fitted to them
    jumps from one harmonic's band to another's, and rests anywhere it
    touches nothing in between, where a filter that is really swept glides. */
bool leapsBetweenFrames (const std::vector<float>& pathHz)
{
    constexpr float widestStep = 4.0f; // two octaves
    for (size_t j = 1; j < pathHz.size(); ++j)
    {
        const float a = pathHz[j - 1], b = pathHz[j];
        if (std::max (a, b) > widestStep * std::min (a, b))
            return true;
    }
    return false;
}

/** Whether a path's leaps keep time with one steady swing held over
    several of its cycles: a vibrato carries a partial onto a narrow
    resonance and off it again each cycle, and the band its level leaps to
    follows, where beating pairs each keep their own pace. That movement is
    the resonance's, which a moving filter plays. */
bool leapsInOneSwing (const std::vector<float>& pathHz, const std::vector<int>& frames, int hop, double sampleRate)
{
    if (pathHz.size() < 8 || frames.size() != pathHz.size() || frames.back() <= frames.front())
        return false;
    std::vector<float> octaves;
    octaves.reserve (pathHz.size());
    for (float hz : pathHz)
        octaves.push_back (std::log2 (std::max (hz, 1.0f)));
    const auto stepSeconds = (float) ((double) (frames.back() - frames.front()) / (double) (frames.size() - 1) * hop / sampleRate);
    return detectPeriodicMod (octaves, stepSeconds).found;
}

std::vector<float> pathInHz (const std::vector<int>& path, const std::vector<double>& grid)
{
    std::vector<float> hz;
    for (int p : path)
        hz.push_back ((float) grid[(size_t) p]);
    return hz;
}

/** The path, its opening, the cutoff per envelope frame, the body the level
    is read against and the share of the level the filter makes, for the
    candidate `chosen` fitted along `frames`. */
void settleOnPath (FilterModelFit& fit, int index, const CandidateFit& chosen, int shape, const std::vector<int>& frames,
                   const Values& values, const std::vector<double>& grid, const Envelopes& env, double sampleRate)
{
    auto& path = fit.paths[(size_t) index];
    path = pathInHz (chosen.path, grid);
    if (fit.kind == 0 && fit.resonance > 0.0f)
        fit.openingPeakFrame = extendOpeningRise (path, frames, env);
    fit.cutoffCurve = expandCutoffTrack (path, frames, env.frameCount());

    // Only bands heard in some frame carry level: a band under every frame's
    // floor has a body value no measurement backs.
    std::vector<char> heard ((size_t) values.bands, 0);
    for (int j = 0; j < values.frames; ++j)
        for (int b = 0; b < values.bands; ++b)
            heard[(size_t) b] = heard[(size_t) b] || values.ok (j, b);
    auto& level = fit.levelModel;
    level.shape = shape;
    level.bodyDb.assign ((size_t) env.bandCount, std::numeric_limits<double>::quiet_NaN());
    for (int b = 0; b < env.bandCount; ++b)
        if (heard[(size_t) b])
            level.bodyDb[(size_t) b] = chosen.body[(size_t) b];
    level.belowDb = belowBandsBody (env, values, frames, chosen, shape, grid, sampleRate);
    fit.levelComp = filterLevelShares (fit, env, sampleRate);
}

/** The bands cannot tell apart the resonances of two sections near the
    best: the third-octave bands average the peak's height away. Of the
    resonances next to the best that fit the bands nearly as well, the one
    `misfit` finds closest to the note along the best one's path (lower is
    closer) is kept, on that path: a path fitted at another resonance may
    lose the opening the best one follows. A misfit left
    above `nothingClose` dB by every resonance shows the path, not the
    resonance, as what misses the note, and changes nothing. */
void pickResonance (FilterModelFit& fit, CandidateFit& chosen, const std::vector<int>& frames, const Values& values,
                    const std::vector<double>& grid, const Envelopes& env, double sampleRate, PathFit& pathFit,
                    const ResonanceMisfit& misfit)
{
    constexpr double bandsAlike = 1.05, nothingClose = 3.0;
    const auto alongTheBestPath = [&fit, &misfit] (float r) {
        auto trial = fit;
        trial.resonance = r;
        return misfit (trial);
    };
    double closest = alongTheBestPath (chosen.resonance);
    if (! std::isfinite (closest))
        return;
    std::optional<float> picked;
    for (const float step : { -0.05f, -0.025f, 0.025f, 0.05f })
    {
        const float r = chosen.resonance + step;
        if (r < 0.0f || r > 0.5f)
            continue;
        CandidateFit one;
        fitCandidate (pathFit, twoSectionLowpass, std::array<float, 1> { r }, one);
        if (one.path.size() != frames.size() || ! (one.error <= bandsAlike * chosen.error))
            continue;
        if (const double off = alongTheBestPath (r); off < closest)
        {
            closest = off;
            picked = r;
        }
    }
    if (! picked || ! (closest <= nothingClose))
        return;
    chosen.resonance = *picked;
    fit.resonance = chosen.resonance;
    settleOnPath (fit, 1, chosen, twoSectionLowpass, frames, values, grid, env, sampleRate);
}
} // namespace

FilterModelFit fitFilterModel (const Envelopes& env, int firstFrame, int lastFrame, double sampleRate, int onsetSample,
                               const std::vector<float>& filterShare)
{
    FilterModelFit fit;
    const int envelopeFrames = env.frameCount();
    const int lo = std::min (firstFrame + 3, env.activeEnd);
    const int hi = std::min (std::max (lastFrame - 3, firstFrame + 3), envelopeFrames - 1);
    if (env.bandCount < 8 || lo < 0 || hi - lo < 14)
        return fit;

    auto frames = analysisFrames (env, lo, hi, filterShare);
    if (frames.size() < 12)
        return fit;

    auto values = buildValues (env, frames);
    const auto loudness = frameLoudness (values);
    const auto grid = cutoffGrid (sampleRate);

    std::array<CandidateFit, FilterModelFit::candidateCount> best;
    PathFit pathFit (values, loudness, grid, env.bandCenterHz, sampleRate);
    for (int t = 0; t < FilterModelFit::candidateCount; ++t)
    {
        fitCandidate (pathFit, t, resonances, best[(size_t) t]);
        fit.errors[(size_t) t] = (float) best[(size_t) t].error;
        fit.paths[(size_t) t] = pathInHz (best[(size_t) t].path, grid);
    }

    fit.flatError = flatModelError (values);
    const int chosen = chooseFilterCandidate (fit.errors, fit.preferTwoPole);
    // A four-pole low-pass may be two resonant sections as well as one over
    // a flat one: the two place their peak and its breadth differently, and
    // the one that fits the bands clearly better is the filter heard.
    if (chosen == 1)
    {
        auto sections = fitTwoSections (pathFit);
        if (sections.error < 0.97 * best[1].error)
        {
            fit.twoSections = true;
            best[1] = std::move (sections);
            fit.paths[1] = pathInHz (best[1].path, grid);
        }
    }
    const int shape = fit.twoSections ? twoSectionLowpass : chosen;
    fit.found = true;
    fit.kind = chosen / 2;
    fit.fourPole = chosen % 2;
    fit.resonance = best[(size_t) chosen].resonance;
    fit.bestError = (float) best[(size_t) chosen].error;
    fit.lowpassError = fit.errors[0];
    fit.frameCount = (int) frames.size();
    fit.frames = frames;

    fit.lowpassOk = fit.errors[0] <= 0.6f * fit.flatError && fit.errors[0] <= 2.5f;
    if (fit.lowpassOk)
        fit.lowpassCurve = expandCutoffTrack (fit.paths[0], frames, envelopeFrames);

    fit.minCutoff = 1.0e9f;
    fit.maxCutoff = 0.0f;
    for (float c : fit.paths[(size_t) chosen])
    {
        fit.minCutoff = std::min (fit.minCutoff, c);
        fit.maxCutoff = std::max (fit.maxCutoff, c);
    }
    // Another kind of filter has to beat the plain low-pass clearly; a
    // low-pass itself has to beat the model without a filter, or a swept
    // low-pass could never count as moving.
    const bool lowpass = chosen / 2 == 0;
    const float reference = lowpass ? fit.flatError : fit.errors[0];
    const float chosenError = fit.bestError;
    // A resonant low-pass sweeping over sparse harmonics leaves more residual
    // than the grid of resonances can take out, though it explains most of
    // the bands' movement: one that leaves no more than 40 % of the flat
    // model's error moves too.
    const float errorCap = lowpass ? std::max (3.2f, 0.4f * reference) : 3.2f;
    // Harmonics that beat are told by a band-pass, high-pass or notch that
    // explains the bands' movement clearly better than a low-pass does, on
    // a path that leaps from frame to frame at no one pace (see
    // `leapsInOneSwing`); whether or not it would pass
    // for a moving filter, the movement is no filter's. Where such a kind
    // barely beats the low-pass, its path says nothing of the movement.
    const bool explainsMovement = reference >= 1.5f && chosenError <= 0.7f * reference;
    const auto& path = fit.paths[(size_t) chosen];
    if (! lowpass && explainsMovement && leapsBetweenFrames (path) && ! leapsInOneSwing (path, frames, env.hop, sampleRate))
    {
        fit.beats = true;
        return fit;
    }
    if (! (0.55f * reference >= chosenError && chosenError <= errorCap && reference >= 1.5f
           && fit.maxCutoff >= 1.4f * fit.minCutoff))
        return fit;

    fit.moving = true;
    int followedFrom = lo;
    // A note already sounding when its first frame starts (the frame holds
    // no silence from before the onset) has no step from silence to skip:
    // its filter is followed from there, where a pluck's filter is at its
    // most open, instead of held at the value it has a few frames in. A
    // frame that reaches back over the onset mixes silence into its bands
    // however far the note is into the file. A quiet stretch at the window's
    // very start, where it weighs next to nothing (a wave setting in at a
    // zero crossing, a resonance building up), is no such step. The kind
    // and the movement were chosen on the settled frames; the resonance is
    // chosen again with the path, as it is for a note after a silence, whose
    // first frames count: held at what the later frames alone gave, the same
    // note would read a filter of another shape, and so another share of its
    // level, depending on where it starts in the file.
    constexpr double unheardSilenceShare = 0.01;
    const double silenceBefore = (double) onsetSample - (double) firstFrame * env.hop;
    const bool soundingInFirstFrame = env.fftSize > 0 && hannShareBefore (silenceBefore / env.fftSize) < unheardSilenceShare;
    if (firstFrame >= 0 && firstFrame == env.activeStart && soundingInFirstFrame && lo > firstFrame)
    {
        auto early = analysisFrames (env, firstFrame, hi, filterShare);
        auto earlyValues = buildValues (env, early);
        const auto earlyLoudness = frameLoudness (earlyValues);
        PathFit earlyFit (earlyValues, earlyLoudness, grid, env.bandCenterHz, sampleRate);
        CandidateFit refit;
        if (fit.twoSections)
            refit = fitTwoSections (earlyFit);
        else
            fitCandidate (earlyFit, shape, resonances, refit);
        if (refit.path.size() == early.size())
        {
            fit.resonance = refit.resonance;
            best[(size_t) chosen] = std::move (refit);
            fit.paths[(size_t) chosen] = pathInHz (best[(size_t) chosen].path, grid);
            frames = std::move (early);
            values = std::move (earlyValues);
            fit.frames = frames;
            fit.frameCount = (int) frames.size();
            const auto& path = fit.paths[(size_t) chosen];
            const auto [lowest, highest] = std::minmax_element (path.begin(), path.end());
            fit.minCutoff = *lowest;
            fit.maxCutoff = *highest;
            followedFrom = firstFrame;
        }
    }
    fit.firstFrame = followedFrom;
    fit.lastFrame = hi;
    settleOnPath (fit, chosen, best[(size_t) chosen], shape, frames, values, grid, env, sampleRate);
    return fit;
}

void pickResonanceByMisfit (FilterModelFit& fit, const Envelopes& env, double sampleRate, const ResonanceMisfit& misfit)
{
    if (! misfit || ! fit.moving || ! fit.twoSections || ! (fit.resonance > 0.0f) || fit.frames.empty())
        return;
    // The bands along the fit's own frames, and its chosen two-section fit
    // at its resonance, as the fit was settled on them.
    const auto frames = fit.frames;
    const auto values = buildValues (env, frames);
    const auto loudness = frameLoudness (values);
    const auto grid = cutoffGrid (sampleRate);
    PathFit pathFit (values, loudness, grid, env.bandCenterHz, sampleRate);
    CandidateFit chosen;
    fitCandidate (pathFit, twoSectionLowpass, std::array<float, 1> { fit.resonance }, chosen);
    if (chosen.path.size() != frames.size())
        return;
    pickResonance (fit, chosen, frames, values, grid, env, sampleRate, pathFit, misfit);
}

float loudestWithoutLift (const std::vector<float>& rms, const std::vector<float>& filterShare, int lo, int hi)
{
    const bool shared = filterShare.size() == rms.size();
    float loudest = 0.0f;
    for (int i = std::max (lo, 0); i <= hi && i < (int) rms.size(); ++i)
        loudest = std::max (loudest, shared ? rms[(size_t) i] / std::sqrt (std::max (filterShare[(size_t) i], 1.0f)) : rms[(size_t) i]);
    return loudest;
}
} // namespace VeskSampleImport
